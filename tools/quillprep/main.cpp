// quillprep: the map data preparation commands of quilldesk for batch work,
// over the same code as the program's commands.
#include <QSettings>
#include <QString>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console_interaction.h"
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
    "  info FILE...                what a map file holds\n"
    "\n"
    "The street layer files are in the tiger directory, the other map files in the data\n"
    "directory; both default to the settings of quilldesk, then to the bundled map.\n";

struct options {
    std::string tiger_dir, data_dir;
    bool append = false;
    std::vector<std::string> words;
};

std::string as_directory(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// The bundled map: installed beside the program, or built in the build tree.
std::string bundled_map_dir(const char* argv0)
{
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec)
        exe = fs::absolute(argv0, ec);
    const fs::path bin = exe.parent_path();
    for (const fs::path& candidate : {bin / ".." / "share" / "quilldesk" / "Map Data", bin / ".." / ".." / "Map Data"})
        if (fs::is_directory(candidate, ec))
            return as_directory(fs::weakly_canonical(candidate, ec).string());
    return "";
}

std::string setting_or(const char* key, const std::string& fallback)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Larchmere", "quilldesk");
    const QString value = settings.value(QString("Settings/") + key).toString();
    return value.isEmpty() ? fallback : as_directory(value.toStdString());
}

bool parse(int argc, char** argv, options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--tiger-dir" || a == "--data-dir") && i + 1 < argc)
            (a == "--tiger-dir" ? o.tiger_dir : o.data_dir) = as_directory(argv[++i]);
        else if (a == "--append")
            o.append = true;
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
    layer_lists layers;
    std::string report;
    const bool ok = import_tiger(kind, chosen, o.tiger_dir, layers, report, ui);
    ui.show_errors("Tiger imported", "", report);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string bundled = bundled_map_dir(argv[0]);
    if (o.tiger_dir.empty())
        o.tiger_dir = setting_or("BinaryTigerDir", bundled);
    if (o.data_dir.empty())
        o.data_dir = setting_or("BinaryDataDir", bundled);

    console_interaction ui;
    const std::string& command = o.words[0];
    const size_t args = o.words.size() - 1;
    if (command == "import-county" && args == 1)
        return run_import(tiger_import_kind::one_file, o.words[1], o, ui);
    if (command == "import-dir" && args == 1)
        return run_import(o.append ? tiger_import_kind::append_all_in_directory : tiger_import_kind::all_in_directory,
                          (fs::path(o.words[1]) / "county.bw1").string(), o, ui);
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
