/*
 * Turns the argument list into a quillprep_options and a verdict: run, help, version or error with
 * its message. One pass sorts the arguments into words and options, converting some values as it
 * goes. Only after that pass is the command known, so the checks of its options and word count
 * against the tables come last. Those tables and the parser's branches must agree, as the tables
 * say what is accepted and the branches store it.
 */
#include "command_line.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace quill {

const char quillprep_usage[] =
    "usage: quillprep [--tiger-dir DIR] [--data-dir DIR] COMMAND ARGUMENTS\n"
    "       quillprep --help | --version\n"
    "\n"
    "  import-county FILE [--append]\n"
    "                              import one TIGER/Line county (FILE.bw1 or FILE.RT1 with its\n"
    "                              shape-point file), replacing the street layer files (with\n"
    "                              --append: adding the county to them)\n"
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
    "  gpx-to-trail IN.gpx OUT.csv the track points of a GPX file as a trail file\n"
    "  trail-to-gpx IN.csv OUT.gpx a trail file as the track of a GPX file\n"
    "\n"
    "The street layer files are in the tiger directory, the other map files in the data\n"
    "directory; both default to the settings of quilldesk, then to the bundled map.\n"
    "Exit status: 0 done, 1 the command failed, 2 a usage error, 3 a route search stopped at\n"
    "its memory limit.\n";

namespace {

// What a command is given: how many words after its name (max -1: any
// number from min on), what they are, and the options it takes.
struct command_rule {
    const char* name;
    int min_words, max_words;
    const char* words;  // for the message: "1 file", "4 numbers"
    // An option met on the command line but absent from this list is refused for the command.
    std::initializer_list<const char*> options;
};

// The word counts leave out the command's own name. The two folder options are not listed, because
// the parser takes them before it consults any table and so for every command.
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
    {"gpx-to-trail", 2, 2, "2 files (GPX in, trail out)", {}},
    {"trail-to-gpx", 2, 2, "2 files (trail in, GPX out)", {}},
};

// The command options with the number of values each takes.
struct option_rule {
    const char* name;
    int values;
};
// A new option needs an entry here, a branch in parse_command_line that stores it, and a place in
// the list of each command that takes it. The number of values decides how many arguments the
// parser skips.
const option_rule command_options[] = {{"--append", 0}, {"--cutoff", 1}, {"--layers-off", 1}, {"--box", 4},
                                       {"--likely", 0}, {"--files", 0},  {"--size", 1},       {"--dpi", 1},
                                       {"--shortest", 0}, {"--memory", 1}};

// Succeeds only when the digits run to the end of the text: "12" passes, while "12x" and "" fail.
// The value is written even on failure.
bool whole_number(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

// An empty name stays empty, since adding the separator would turn it into the root folder. "maps"
// becomes "maps/" and "maps/" is unchanged.
std::string as_directory(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Options and words may come in any order, before or after the command. On an error the options
// may already be partly filled, so the caller should use them only when the result is run.
command_line_result parse_command_line(int argc, const char* const* argv, quillprep_options& o, std::string& error)
{
    std::vector<std::string> given;  // the command options met, for the check against the command
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Answers at once, so mistakes further along the line do not matter, though one met
        // earlier is still reported.
        if (a == "--help" || a == "-h")
            return command_line_result::help;
        if (a == "--version")
            return command_line_result::version;
        // The next argument is taken as the folder whatever it looks like, and a later use
        // replaces an earlier one.
        if (a == "--tiger-dir" || a == "--data-dir") {
            if (i + 1 >= argc) {
                error = a + " needs a folder";
                return command_line_result::error;
            }
            (a == "--tiger-dir" ? o.tiger_dir : o.data_dir) = as_directory(argv[++i]);
            continue;
        }
        // A dash followed by a digit or a point is a number: "-75.5" and "-.5" are words,
        // "--files" is an option, and a lone "-" is a word.
        if (a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9') || a[1] == '.') {
            o.words.push_back(a);  // a word, negative numbers included
            continue;
        }
        const option_rule* rule = nullptr;
        for (const option_rule& r : command_options)
            if (a == r.name)
                rule = &r;
        if (!rule) {
            error = "unknown option " + a;
            return command_line_result::error;
        }
        // The last value sits at i + values and must be below argc. With --box at 3 the values
        // fill 4 to 7, so argc must be at least 8.
        if (i + rule->values >= argc) {
            error = a + (rule->values == 1 ? " needs a value" : " needs 4 numbers (LEFT TOP RIGHT BOTTOM)");
            return command_line_result::error;
        }
        given.push_back(a);
        if (a == "--append") {
            o.append = true;
        } else if (a == "--likely") {
            o.likely = true;
        } else if (a == "--files") {
            o.files = true;
        } else if (a == "--shortest") {
            o.shortest = true;
        } else if (a == "--memory") {
            // Zero is refused here, whereas --cutoff below accepts it.
            if (!whole_number(argv[i + 1], o.memory_mb) || o.memory_mb <= 0) {
                error = std::string("--memory needs a number of megabytes, not ") + argv[i + 1];
                return command_line_result::error;
            }
        } else if (a == "--cutoff") {
            if (!whole_number(argv[i + 1], o.cutoff) || o.cutoff < 0) {
                error = std::string("--cutoff needs a number of streets, not ") + argv[i + 1];
                return command_line_result::error;
            }
        } else if (a == "--layers-off") {
            // Kept as text, like --size; nothing here checks its form.
            o.layers_off = argv[i + 1];
        } else if (a == "--size") {
            o.size = argv[i + 1];
        } else if (a == "--dpi") {
            if (!whole_number(argv[i + 1], o.dpi)) {
                error = std::string("--dpi needs a number, not ") + argv[i + 1];
                return command_line_result::error;
            }
        } else if (a == "--box") {
            // A second box is an error, while the other options with a value let the last one win.
            if (!o.box.empty()) {
                error = "--box given twice";
                return command_line_result::error;
            }
            // The end is exclusive, so this copies the four arguments from i + 1 to i + 4.
            o.box.assign(argv + i + 1, argv + i + 5);
        }
        // Steps over the values so they are not read as words; the loop's own increment passes the
        // option itself.
        i += rule->values;
    }
    if (o.words.empty()) {
        error = "no command given";
        return command_line_result::error;
    }
    // The first word is the command wherever it stands, even after options.
    const std::string& command = o.words[0];
    const command_rule* rule = nullptr;
    for (const command_rule& r : commands)
        if (command == r.name)
            rule = &r;
    if (!rule) {
        error = "unknown command " + command;
        return command_line_result::error;
    }
    // For "info a.bin --dpi 96" the option itself parses, but info lists none, so the message is
    // "info does not take --dpi".
    for (const std::string& option : given) {
        bool taken = false;
        for (const char* name : rule->options)
            taken = taken || option == name;
        if (!taken) {
            error = command + " does not take " + option;
            return command_line_result::error;
        }
    }
    // Route is the only command that lists both options, so any other has been refused above and
    // the message can name it.
    if (o.likely && o.shortest) {
        error = "route takes --likely or --shortest, not both";
        return command_line_result::error;
    }
    // The command itself is not counted. "view 1 2 3" has 3 words where 4 are needed and gives
    // "view needs 4 numbers (LEFT TOP RIGHT BOTTOM)". A max_words of -1 skips the upper check.
    const int words = int(o.words.size()) - 1;
    if (words < rule->min_words || (rule->max_words >= 0 && words > rule->max_words)) {
        error = command + " needs " + rule->words;
        return command_line_result::error;
    }
    return command_line_result::run;
}

}  // namespace quill
