/*
 * Turns argv into quillprep_options in stages: the four words of --box become one, the parser
 * separates options from words, and the command's row in a table decides which options and how
 * many words it may have. Values are copied and numbers checked only after the command is known.
 * The first check that fails ends the parse with an exit status, and the options may be partly
 * filled by then. An empty answer means that the command has a row and its word count fits, which
 * run_command in main.cpp relies on when it indexes the words.
 */
#include "command_line.h"

#include <climits>
#include <initializer_list>
#include <sstream>

#include <QStringList>

#include "platform/qt/command_line_parser.h"

namespace quill {

// Nothing ties this text to the command table below: a command or option added there has to be
// written here by hand too.
const char quillprep_usage[] =
    "usage: quillprep [--tiger-dir DIR] [--data-dir DIR] COMMAND ARGUMENTS\n"
    "       quillprep --help | --version\n"
    "\n"
    "  import-county FILE [--append]\n"
    "                              import one TIGER/Line county (FILE.bw1 or FILE.RT1 with its\n"
    "                              shape-point file, or the EDGES shapefile FILE.shp or its\n"
    "                              FILE.zip), replacing the street layer files (with --append:\n"
    "                              adding the county to them)\n"
    "  import-dir DIR [--append]   import every county file of DIR (*.bw1, *.RT1, *_edges.zip,\n"
    "                              *_edges.shp), the first replacing the layer files (with\n"
    "                              --append: every one appending)\n"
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
    "  route LAT1 LON1 LAT2 LON2 [--box LEFT TOP RIGHT BOTTOM] [--likely | --shortest] [--files]\n"
    "        [--memory MB]         the routes between two points, as the route dialog searches\n"
    "                              one leg: the box (by default the points' box and a quarter\n"
    "                              of it on every side) is loaded, both points snap to the\n"
    "                              nearest street node, every route is searched (--likely: the\n"
    "                              greedy search; --shortest: only the shortest route) through\n"
    "                              the streets in memory (--files: read from the layer files);\n"
    "                              the search holds at most MB megabytes (default: a quarter of\n"
    "                              the memory, at most 4096) and stops there with exit status 3;\n"
    "                              takes --cutoff and --layers-off too\n"
    "  render LEFT TOP RIGHT BOTTOM OUT.png|OUT.svg|OUT.pdf [--size WxH] [--dpi N]\n"
    "                              draws the box as a map window of WxH pixels (default\n"
    "                              1024x768) at N dots per inch (default 96) would show it,\n"
    "                              into a PNG image, an SVG picture or a PDF page; takes\n"
    "                              --cutoff and --layers-off too\n"
    "  reverse LAT LON             the address at the point: the nearest street side of the\n"
    "                              map's address table (Addresses.binary beside the layer\n"
    "                              files), then the chain's TLID and its distance in metres\n"
    "  gpx-to-trail IN.gpx OUT.csv the track points of a GPX file as a trail file\n"
    "  trail-to-gpx IN.csv OUT.gpx a trail file as the track of a GPX file\n"
    "  geocode ADDRESS... | --file FILE\n"
    "                              looks up addresses (or those of FILE's lines, - for standard\n"
    "                              input; blank lines passed over) in the map's address table\n"
    "                              and writes a tab-separated line each: the address, latitude,\n"
    "                              longitude, precision (house number, street, ZIP, city; none\n"
    "                              when not found, the reason on standard error), score and the\n"
    "                              address found; exit status 1 when one was not found\n"
    "\n"
    "The street layer files are in the tiger directory, the other map files in the data\n"
    "directory; both default to the settings of quilldesk, then to the bundled map.\n"
    "Exit status: 0 done, 1 the command failed, 2 a usage error, 3 a route search stopped at\n"
    "its memory limit.\n";

namespace {

// What a command is given: how many words after its name (max -1: any
// number from min on), what they are, and the options it takes.
struct command_rule {
    // Compared with words[0] as a whole, so abbreviations are not accepted.
    const char* name;
    int min_words, max_words;
    const char* words;  // for the message: "1 file", "4 numbers"
    // Spelled with the leading dashes, as takes() compares them. The list only refers to its
    // array, which lives as long as the table because each row is a plain aggregate; a constructor
    // taking the list would leave it dangling.
    std::initializer_list<const char*> options;
};

// A new row also needs a branch in run_command in main.cpp, where a name without one is handled as
// info. The row of geocode allows no words because --file can stand in for them;
// parse_command_line checks that pair at its end.
const command_rule commands[] = {
    {"import-county", 1, 1, "1 county file", {"--append"}},
    {"import-dir", 1, 1, "1 folder", {"--append"}},
    {"get-points", 1, 1, "1 places file", {}},
    {"state-boundaries", 1, 1, "1 area file", {}},
    {"county-boundaries", 2, 2, "2 files (area and geometry)", {}},
    {"build-index", 0, 0, "no arguments", {}},
    {"export-index", 1, 1, "1 output file", {}},
    {"info", 1, -1, "at least 1 file", {}},
    {"view", 4, 4, "4 numbers (LEFT TOP RIGHT BOTTOM)", {"--cutoff", "--layers-off"}},
    {"route", 4, 4, "4 numbers (LAT1 LON1 LAT2 LON2)", {"--cutoff", "--layers-off", "--box", "--likely", "--shortest", "--files", "--memory"}},
    {"render", 5, 5, "4 numbers (LEFT TOP RIGHT BOTTOM) and an output file",
     {"--cutoff", "--layers-off", "--size", "--dpi"}},
    {"reverse", 2, 2, "2 numbers (LAT LON)", {}},
    {"gpx-to-trail", 2, 2, "2 files (GPX in, trail out)", {}},
    {"trail-to-gpx", 2, 2, "2 files (trail in, GPX out)", {}},
    {"geocode", 0, -1, "addresses or --file FILE", {"--file"}},
};

// The folders, which every command takes.
const char* const global_options[] = {"--tiger-dir", "--data-dir"};

// --box takes the four words after it; the parser takes one word for a
// value, so they are joined into one.
QStringList join_box_words(int argc, const char* const* argv)
{
    // Example: --box -100.5 40 -99 39 becomes the single argument "--box=-100.5 40 -99 39". With
    // the "=" a LEFT that begins with a minus sign stays part of the value.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString word = QString::fromLocal8Bit(argv[i]);
        // With fewer than four words left, --box goes through as it stands, and parse_command_line
        // counts the words of its value later. The four words are taken whatever they are;
        // run_route refuses those that are not numbers.
        if (word == "--box" && i + 4 < argc) {
            QStringList box;
            for (int j = 1; j <= 4; ++j)
                box << QString::fromLocal8Bit(argv[i + j]);
            arguments << "--box=" + box.join(' ');
            // Passes the four values; the loop's own step then passes --box itself.
            i += 4;
        } else {
            arguments << word;
        }
    }
    return arguments;
}

// The row of a command, or null for an unknown name. It points into the static table, so it stays
// valid for the whole run.
const command_rule* find_command(const std::string& name)
{
    for (const command_rule& r : commands)
        if (name == r.name)
            return &r;
    return nullptr;
}

// Whether a command may be given an option, spelled with its dashes: the folder options pass for
// every command, others only when the command's row lists them.
bool takes(const command_rule& rule, const std::string& option)
{
    for (const char* name : global_options)
        if (option == name)
            return true;
    for (const char* name : rule.options)
        if (option == name)
            return true;
    return false;
}

}  // namespace

// Map paths are made by plain concatenation, so "map" must become "map/". An empty name stays
// empty: main takes that as "not given" and turns to the settings, while a "/" added here would
// name the root directory.
std::string as_directory(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// The result is the exit status, so a caller can return the call itself; in parse_command_line it
// becomes a filled optional, which ends the program.
int usage_error(const std::string& what)
{
    return report_usage_error("quillprep", what, quillprep_usage);
}

std::optional<int> parse_command_line(int argc, const char* const* argv, quillprep_options& o)
{
    command_line_parser line("quillprep", quillprep_usage);
    // Names stand here without dashes. Apart from the two folders, an option added here must also
    // be listed in a command's row, or every command refuses it.
    line.add_options({{"tiger-dir", "", "DIR"},
                      {"data-dir", "", "DIR"},
                      {"append", ""},
                      {"cutoff", "", "N"},
                      {"layers-off", "", "LIST"},
                      {"box", "", "LEFT TOP RIGHT BOTTOM"},
                      {"likely", ""},
                      {"shortest", ""},
                      {"files", ""},
                      {"memory", "", "MB"},
                      {"size", "", "WxH"},
                      {"dpi", "", "N"},
                      {"file", "", "FILE"}});
    // Nothing has been stored in o yet when the parser ends the program here.
    if (const auto status = line.parse(join_box_words(argc, argv)))
        return status;

    o.words = line.positional();
    if (o.words.empty())
        return usage_error("no command given");
    // A reference into o.words, which must not be changed while command is in use below.
    const std::string& command = o.words[0];
    const command_rule* rule = find_command(command);
    if (!rule)
        return usage_error("unknown command " + command);
    // Options of other commands are refused, not ignored.
    for (const std::string& option : line.options_given())
        if (!takes(*rule, option))
            return usage_error(command + " does not take " + option);

    // main replaces either folder with the one from the settings when it comes out empty.
    o.tiger_dir = as_directory(line.value("tiger-dir"));
    o.data_dir = as_directory(line.value("data-dir"));
    o.append = line.is_set("append");
    o.likely = line.is_set("likely");
    o.shortest = line.is_set("shortest");
    o.files = line.is_set("files");
    o.layers_off = line.value("layers-off");
    o.size = line.value("size");
    o.file = line.value("file");
    // The lower bound of 0 leaves -1 free to mean "the setting" in o.cutoff.
    if (const auto status = line.read_number("cutoff", 0, LONG_MAX, "a number of streets", o.cutoff))
        return status;
    // Starts at 1, since 0 in o.memory_mb means "the setting".
    if (const auto status = line.read_number("memory", 1, LONG_MAX, "a number of megabytes", o.memory_mb))
        return status;
    // Any long passes here; run_render narrows it to 1 to 2400.
    if (const auto status = line.read_number("dpi", LONG_MIN, LONG_MAX, "a number", o.dpi))
        return status;
    if (line.is_set("box")) {
        // Two boxes are refused rather than one being picked silently.
        if (line.values("box").size() > 1)
            return usage_error("--box given twice");
        // Undoes join_box_words by splitting at white space. The words are appended, so o.box has
        // to come in empty.
        std::istringstream words(line.value("box"));
        for (std::string word; words >> word;)
            o.box.push_back(word);
        // Only the count is checked here; run_route reads the words as coordinates.
        if (o.box.size() != 4)
            return usage_error("--box needs 4 numbers (LEFT TOP RIGHT BOTTOM)");
    }
    // Only route can get this far with either switch, since takes() has refused them for the other
    // commands.
    if (o.likely && o.shortest)
        return usage_error("route takes --likely or --shortest, not both");
    // words[0] is the command and does not count: render with its box and output file has six
    // entries, so 5 words here. A negative max_words, as for info, leaves only the lower limit.
    const int words = int(o.words.size()) - 1;
    if (words < rule->min_words || (rule->max_words >= 0 && words > rule->max_words))
        return usage_error(command + " needs " + rule->words);
    // True when both or neither are given: no words and no file compare as true == true, two words
    // and a file as false == false. Exactly one source passes.
    if (command == "geocode" && (words == 0) == o.file.empty())
        return usage_error("geocode needs addresses or --file FILE, one of the two");
    return std::nullopt;
}

}  // namespace quill
