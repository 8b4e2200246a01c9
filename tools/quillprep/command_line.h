#pragma once
// quillprep's command line: the global folders, the command with its words,
// and the options each command takes. A usage error names what was wrong.
#include <optional>
#include <string>
#include <vector>

namespace quill {

extern const char quillprep_usage[];

struct quillprep_options {
    std::string tiger_dir, data_dir;
    bool append = false;
    long cutoff = -1;              // -1: the setting
    std::string layers_off;        // empty: the settings' switches
    std::vector<std::string> box;  // route: LEFT TOP RIGHT BOTTOM, or empty
    bool likely = false;           // route: the greedy search
    bool shortest = false;         // route: the shortest route only
    long memory_mb = 0;            // route: the search's memory; 0: the setting
    bool files = false;            // route: candidates from the layer files
    std::string size;              // render: WxH, or empty
    long dpi = 96;                 // render
    std::string file;              // geocode: the file of addresses, "-" standard input
    std::vector<std::string> words;  // the command and its arguments
};

// Reads argv into o. Answers the exit status when the program ends here:
// after --help or --version, or after a usage error said on standard error
// ("unknown option --frobnicate", "view needs 4 numbers..."); empty when
// words[0] is to run.
std::optional<int> parse_command_line(int argc, const char* const* argv, quillprep_options& o);

// A usage error found after the command line was read, said as those are.
int usage_error(const std::string& what);

// A directory name as the map folders are joined: with a trailing "/".
std::string as_directory(std::string dir);

}  // namespace quill
