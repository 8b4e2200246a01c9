/*
 * Turns a trail file into numbered text lines: the file is read whole and closed first, then its
 * breadcrumbs are formatted in order, and the first failure ends the work with a reason added to
 * error_text.
 */
#include "handheld_lines.h"

#include <cstdio>
#include <ctime>

#include "common/text_format.h"
#include "desk/routes/trail_file.h"

namespace quill::gps {

bool handheld_lines_from_trail(const std::string& path, std::vector<std::string>& lines, std::string& error_text)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error_text += "Unable to open " + path + ".\n";
        return false;
    }
    trail_list trail;
    std::string read_error;
    const bool whole = read_trail(file, path, trail, read_error);
    std::fclose(file);
    if (!whole) {
        error_text += path + ": " + read_error;
        return false;
    }
    int number = 0;
    for (const breadcrumb& crumb : trail) {
        std::tm fields{};
        // A failure here leaves the lines already appended in place, so use them only after a true
        // return.
        if (!local_time_fields(crumb.time, fields)) {
            error_text += path + ": a breadcrumb's time cannot be shown in local time.\n";
            return false;
        }
        // A first crumb at 09:05:07 local time, latitude 41500000, longitude -93600000 gives
        // *1,0,090507,41500000,-93600000 and the line end.
        lines.push_back(format_text("*%d,0,%02d%02d%02d,%ld,%ld\r\n", ++number, fields.tm_hour, fields.tm_min,
                                    fields.tm_sec, long(crumb.lat), long(crumb.lon)));
    }
    return true;
}

}  // namespace quill::gps
