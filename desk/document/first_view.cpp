#include "desk/document/first_view.h"

#include <algorithm>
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

}  // namespace

bool bundled_first_view(const settings_store& store, const quill_settings& settings, const county_list& counties,
                        const std::string& bundled_dir, geo_box& box)
{
    for (const char* key : {"Left", "Top", "Right", "Bottom"})
        if (store.has(view_section, key))
            return false;
    if (!same_folder(settings.tiger_dir, bundled_dir) || !same_folder(settings.data_dir, bundled_dir))
        return false;
    geo_box covered{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    bool any = false;
    for (const county_index_entry& e : counties) {
        if (e.min_x > e.max_x || e.min_y > e.max_y)
            continue;  // a county without streets has no box
        any = true;
        covered.left = std::min(covered.left, e.min_x);
        covered.right = std::max(covered.right, e.max_x);
        covered.top = std::max(covered.top, e.max_y);
        covered.bottom = std::min(covered.bottom, e.min_y);
    }
    if (any)
        box = covered;
    return any;
}

}  // namespace quill
