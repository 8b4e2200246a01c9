/*
 * Turns fixed columns of text lines into numbers, one record per call, from a reader the caller
 * has opened. Only boundary_read::record means the outputs hold a whole record. A boundary record
 * spans several lines: the count in its header decides how many point lines are consumed, so that
 * the next call starts at a header.
 */
#include "desk/prep/boundary_files.h"

#include "desk/prep/fixed_columns.h"

namespace quill {

boundary_read read_area_record(text_line_reader& file, area_record& record, std::string& report)
{
    std::string_view line;
    if (!file.read_line(line, 132))
        return file.not_text() ? boundary_read::not_text : boundary_read::end;
    if (line.empty())
        return boundary_read::end;
    if (line.size() < 90) {
        report += "ERROR, header string < 90 characters\r\n";
        return boundary_read::end;
    }
    record.area = long(column_number(line, 14, 23));
    record.code = long(column_number(line, 24, 33));
    return boundary_read::record;
}

boundary_read read_geo_line(text_line_reader& file, state_outline& outline, long& left, long& right,
                            std::string& report)
{
    // Callers pass the same outline for each line; points left in it would count towards this
    // line's total.
    outline.reset();
    std::string_view line;
    if (!file.read_line(line, 79))
        return file.not_text() ? boundary_read::not_text : boundary_read::end;
    if (line.size() < 46) {
        report += "ERROR, header string < 46 characters\r\n";
        return boundary_read::end;
    }
    left = long(column_number(line, 24, 33));
    right = long(column_number(line, 34, 43));
    const long declared = long(column_number(line, 44, 46));  // three columns: at most 999
    // A negative count becomes 0: no point line is read and the record has empty bounds.
    const size_t count = declared > 0 ? size_t(declared) : 0;
    outline.points.reserve(count);
    while (outline.points.size() < count) {
        std::string_view points;
        if (!file.read_line(points, 131)) {
            outline.reset();
            if (file.not_text())
                return boundary_read::not_text;
            report += "ERROR, geo file ends inside a boundary line\r\n";
            return boundary_read::cut;
        }
        // Four points to a line: a count of 10 takes lines of 4, 4 and 2.
        const size_t on_line = std::min<size_t>(4, count - outline.points.size());
        for (size_t i = 0; i < on_line; ++i) {
            const int32_t x = int32_t(column_number(points, 1 + 20 * i, 10 + 20 * i));
            const int32_t y = int32_t(column_number(points, 11 + 20 * i, 20 + 20 * i));
            outline.points.push_back({x, y});
        }
    }
    outline.compute_bounds();
    return boundary_read::record;
}

}  // namespace quill
