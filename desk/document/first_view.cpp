#include "desk/document/first_view.h"

#include <filesystem>

namespace quill {

namespace {

// The same folder however it is written ("a/b", "a/b/", "a/./b/").
bool same_folder(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    auto normal = [](const std::string& dir) {
        std::string text = fs::path(dir).lexically_normal().string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    return !a.empty() && normal(a) == normal(b);
}

// A run in a layer file and a box; places alone give a box too.
bool has_streets(const county_index_entry& e)
{
    if (e.min_x > e.max_x || e.min_y > e.max_y)
        return false;
    for (int file = 1; file < data_file_count; ++file)
        if (e.offsets[file] != no_offset)
            return true;
    return false;
}

}  // namespace

bool bundled_first_view(const settings_store& store, const quill_settings& settings, const county_list& counties,
                        const std::string& bundled_dir, geo_box& box)
{
    for (const char* key : {"Left", "Top", "Right", "Bottom"})
        if (store.has(view_section, key))
            return false;
    if (!same_folder(settings.tiger_dir, bundled_dir) || !same_folder(settings.data_dir, bundled_dir))
        return false;
    for (const county_index_entry& e : counties)
        if (has_streets(e)) {
            box = geo_box{e.min_x, e.max_y, e.max_x, e.min_y};
            return true;
        }
    return false;
}

}  // namespace quill
