/*
 * Looks up addresses one at a time in a map's address table and prints a tab-separated row for
 * each. Addresses from the command line come first; without them the lines of a file are read, and
 * both go through the same geocoder. An address that is not found does not stop the run, it only
 * turns the exit status to 1.
 */
#include "geocode_command.h"

#include <cstdio>
#include <filesystem>

#include "desk/address/address_file.h"
#include "desk/address/address_search.h"
#include "desk/prep/text_line_reader.h"

namespace quill {

namespace {

// Longer than any address (the search refuses those past 256 characters).
constexpr size_t max_line_chars = 1024;

class geocoder {
public:
    explicit geocoder(const address_table& table) : search_(table) {}

    // One line of output for one address; false when it was not found.
    bool write(long line, std::string_view address)
    {
        // Tabs become spaces in the echoed copy only, so the address stays one column; the search
        // gets it as given.
        std::string input(address);
        for (char& c : input)
            if (c == '\t')
                c = ' ';
        std::string why;
        const std::vector<address_match> found = search_.find(address, 1, &why);
        if (found.empty()) {
            // Keeps all six columns, with position, score and found address empty.
            std::printf("%s\t\t\tnone\t\t\n", input.c_str());
            // Sends the row out before its reason appears on standard error.
            std::fflush(stdout);
            std::fprintf(stderr, "quillprep: line %ld: %s\n", line, why.c_str());
            return false;
        }
        const address_match& m = found.front();
        // Points are in micro-degrees, latitude in y: 40712800 prints as 40.712800.
        std::printf("%s\t%.6f\t%.6f\t%s\t%d\t%s\n", input.c_str(), m.point.y / 1e6, m.point.x / 1e6,
                    std::string(precision_text(m.precision)).c_str(), m.score, m.address.c_str());
        return true;
    }

private:
    address_search search_;
};

bool is_blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

int run_geocode(const std::string& map_dir, const std::vector<std::string>& addresses, const std::string& file)
{
    const std::string path = map_dir + address_file_name;
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr,
                     "quillprep: the map in %s has no address table (%s); import its counties again to make one\n",
                     map_dir.c_str(), address_file_name);
        return 1;
    }
    address_table table;
    std::string why;
    if (!read_address_file(path, table, why)) {
        std::fprintf(stderr, "quillprep: %s\n", why.c_str());
        return 1;
    }
    geocoder geocode(table);
    bool all_found = true;
    if (!addresses.empty()) {
        // write() stands left of && so that it still runs after an earlier miss.
        for (size_t i = 0; i < addresses.size(); ++i)
            all_found = geocode.write(long(i + 1), addresses[i]) && all_found;
        return all_found ? 0 : 1;
    }
    text_line_reader lines;
    if (!lines.open(file == "-" ? "/dev/stdin" : file)) {
        std::fprintf(stderr, "quillprep: cannot read %s\n", file.c_str());
        return 1;
    }
    std::string_view text;
    long line = 0;
    while (lines.read_line(text, max_line_chars)) {
        // Blank lines count too, so reported numbers match the file.
        ++line;
        if (!is_blank(text))
            all_found = geocode.write(line, text) && all_found;
    }
    // The line that stopped the reading was not counted, hence line + 1. Rows of earlier lines are
    // already printed.
    if (lines.not_text()) {
        std::fprintf(stderr, "quillprep: line %ld of %s: %s\n", line + 1, file.c_str(), lines.not_text());
        return 1;
    }
    return all_found ? 0 : 1;
}

}  // namespace quill
