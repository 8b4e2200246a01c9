// quillprep: the map data preparation commands of quilldesk for batch work,
// over the same code as the program's commands.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console_interaction.h"
#include "desk/mapdata/county_index.h"
#include "desk/mapdata/doc_quilldesk.h"
#include "desk/prep/index_list_rows.h"
#include "platform/qt/qsettings_store.h"
#include "desk/mapdata/place_point.h"
#include "desk/prep/boundary_processing.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/tiger_import.h"
#include "map_file_info.h"

namespace fs = std::filesystem;
using namespace quill;

namespace {

const char usage[] =
    "usage: quillprep [--tiger-dir DIR] [--data-dir DIR] COMMAND ARGUMENTS\n"
    "\n"
    "  import-county FILE          import one TIGER/Line county (FILE.bw1 or FILE.RT1 with its\n"
    "                              shape-point file), replacing the street layer files\n"
    "  import-dir DIR [--append]   import every county file of DIR, the first replacing the\n"
    "                              layer files (with --append: every one appending)\n"
    "  get-points FILE             the places list FILE into Points.binary, each place in the\n"
    "                              county of County.index whose box holds it\n"
    "  state-boundaries FILE.are   the state outline files from FILE.are and FILE.geo\n"
    "  county-boundaries FILE.are FILE.geo\n"
    "                              widens the county boxes of County.index by the county lines\n"
    "  build-index                 County.index from the layer files and Points.binary\n"
    "  export-index FILE           County.index as comma-separated text\n"
    "  info FILE...                what a map file holds\n"
    "  view LEFT TOP RIGHT BOTTOM [--cutoff N] [--layers-off LIST]\n"
    "                              loads that box as a map window would and lists what it\n"
    "                              holds (degrees with a decimal point, else micro-degrees;\n"
    "                              LIST: layer numbers such as 5,6,7)\n"
    "\n"
    "The street layer files are in the tiger directory, the other map files in the data\n"
    "directory; both default to the settings of quilldesk, then to the bundled map.\n";

struct options {
    std::string tiger_dir, data_dir;
    bool append = false;
    long cutoff = -1;         // -1: the setting
    std::string layers_off;  // empty: the settings' switches
    std::vector<std::string> words;
};

std::string as_directory(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool parse(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--tiger-dir" || a == "--data-dir") && i + 1 < argc)
            (a == "--tiger-dir" ? o.tiger_dir : o.data_dir) = as_directory(argv[++i]);
        else if (a == "--append")
            o.append = true;
        else if (a == "--cutoff" && i + 1 < argc)
            o.cutoff = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--layers-off" && i + 1 < argc)
            o.layers_off = argv[++i];
        else if (a == "--help" || a == "-h")
            return false;
        else if (a.size() > 2 && a.rfind("--", 0) == 0)
            return false;
        else
            o.words.push_back(a);
    }
    return !o.words.empty();
}

int run_import(tiger_import_kind kind, const std::string& chosen, const options& o, console_interaction& ui)
{
    street_layers layers;
    std::string report;
    const bool ok = import_tiger(kind, chosen, o.tiger_dir, layers, report, ui);
    ui.show_errors("Tiger imported", "", report);
    return ok ? 0 : 1;
}

// The county index as a map document holds it: read from the data
// directory when there is one.
void load_index(county_list& index, const options& o)
{
    std::string errors;
    load_county_index(index, o.data_dir + county_index_file_name, errors);
}

// The boundary commands end quietly on a missing area file, as the program's
// do; on a console that needs saying.
bool readable(const std::string& path, console_interaction& ui)
{
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        return true;
    ui.show_message("Unable to open file " + path);
    return false;
}

int run_get_points(const std::string& input, const options& o, console_interaction& ui)
{
    county_list index;
    load_index(index, o);
    if (index.empty()) {
        ui.show_message("Must read US Route Indices first");
        return 1;
    }
    return process_points(input, o.data_dir + points_file_name, index, ui) ? 0 : 1;
}

int run_county_boundaries(const std::string& area, const std::string& geo, const options& o,
                          console_interaction& ui)
{
    if (!readable(area, ui) || !readable(geo, ui))
        return 1;
    county_list index;
    load_index(index, o);
    const bool ok = process_county_boundaries(area, geo, index, ui);
    const long written = save_county_index(index, o.data_dir + county_index_file_name, ui);
    return ok && written == long(index.count()) ? 0 : 1;
}

// A coordinate argument: degrees when it has a decimal point, else micro-degrees.
bool coordinate(const std::string& text, int32_t& value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return false;
    value = int32_t(text.find('.') != std::string::npos ? std::lround(v * 1e6) : std::lround(v));
    return true;
}

int run_view(const std::vector<std::string>& words, const options& o, quill_settings& settings,
             console_interaction& ui)
{
    geo_box box;
    if (!coordinate(words[1], box.left) || !coordinate(words[2], box.top) || !coordinate(words[3], box.right) ||
        !coordinate(words[4], box.bottom)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (o.cutoff >= 0)
        settings.display_cutoff = int32_t(o.cutoff);
    if (!o.layers_off.empty()) {
        for (bool& on : settings.layer_on)
            on = true;
        for (const char* p = o.layers_off.c_str(); *p; ++p)
            if (*p >= '1' && *p <= '7')
                settings.layer_on[*p - '1'] = false;
    }
    // The document keeps its view box in a store of its own, so looking at a
    // box here never moves the program's next window.
    memory_settings_store document_store;
    doc_quilldesk document(settings, document_store, ui);
    document.open_county_index();
    const int shown_before = ui.messages_shown;
    document.load_view(box, nullptr);
    std::printf("layers_shown %d\n", int(document.layers_shown));
    for (const std::string& row : index_list_rows(document, 0.0))
        std::printf("%s\n", row.c_str());
    return ui.messages_shown == shown_before ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    // The program's settings; without them the folders are the bundled map's.
    quill_settings settings;
    {
        qsettings_store store;
        load_settings(store, settings);
    }
    if (o.tiger_dir.empty())
        o.tiger_dir = as_directory(settings.tiger_dir);
    if (o.data_dir.empty())
        o.data_dir = as_directory(settings.data_dir);
    settings.tiger_dir = o.tiger_dir;
    settings.data_dir = o.data_dir;

    console_interaction ui;
    const std::string& command = o.words[0];
    const size_t args = o.words.size() - 1;
    if (command == "import-county" && args == 1)
        return run_import(tiger_import_kind::one_file, o.words[1], o, ui);
    if (command == "import-dir" && args == 1)
        return run_import(o.append ? tiger_import_kind::append_all_in_directory : tiger_import_kind::all_in_directory,
                          (fs::path(o.words[1]) / "county.bw1").string(), o, ui);
    if (command == "get-points" && args == 1)
        return run_get_points(o.words[1], o, ui);
    if (command == "state-boundaries" && args == 1)
        return readable(o.words[1], ui) &&
                       process_state_boundaries(o.words[1], fs::path(o.words[1]).replace_extension("geo").string(),
                                        o.data_dir, ui)
                   ? 0
                   : 1;
    if (command == "county-boundaries" && args == 2)
        return run_county_boundaries(o.words[1], o.words[2], o, ui);
    if (command == "build-index" && args == 0) {
        county_list index;
        load_index(index, o);
        return build_indices(index, o.tiger_dir, o.data_dir, ui) ? 0 : 1;
    }
    if (command == "export-index" && args == 1) {
        county_list index;
        load_index(index, o);
        return export_county_indices(index, o.words[1], ui) ? 0 : 1;
    }
    if (command == "view" && args == 4)
        return run_view(o.words, o, settings, ui);
    if (command == "info" && args >= 1) {
        bool ok = true;
        for (size_t i = 1; i < o.words.size(); ++i) {
            std::string text;
            ok = describe_map_file(o.words[i], text) && ok;
            std::fputs(text.c_str(), stdout);
        }
        return ok ? 0 : 1;
    }
    std::fputs(usage, stderr);
    return 2;
}
