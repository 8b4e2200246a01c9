/*
 * Writes records as text in fixed columns: each record builder starts from a line of blanks at
 * full width, and put_columns overwrites one column range at a time, so what is not set stays
 * blank.
 */
#pragma once
// Builders of TIGER/Line type 1 and type 2 records for the import tests.
#include <string>
#include <vector>

#include "common/geo_types.h"
#include "common/text_format.h"

namespace quill::test {

// The tests fill this by position in braces, so the order of the members matters. Coordinates are
// micro-degrees: an x of -77000000 is 77 degrees west.
struct tiger_chain {
    long tlid;
    std::string name;
    std::string cfcc = "A41";
    std::string feature_type = "St";
    geo_point from, to;
    int state_left = 19, county_left = 169, state_right = 19, county_right = 169;
};

// Puts text into 1-based columns first..last (left-aligned, or right-aligned).
inline void put_columns(std::string& line, size_t first, size_t last, const std::string& text, bool right = false)
{
    const size_t width = last - first + 1;
    // Text that is too long loses its end, so the padding widths below cannot drop under zero.
    std::string field = text.substr(0, width);
    if (right)
        field = std::string(width - field.size(), ' ') + field;
    else
        field += std::string(width - field.size(), ' ');
    // The field has exactly the width it replaces, so the columns after it stay in place.
    line.replace(first - 1, width, field);
}

inline std::string blank_or(int value, int digits)
{
    // With two digits 1 gives "01"; 0 gives an empty text, which put_columns turns into blanks.
    return value == 0 ? std::string() : format_text("%0*d", digits, value);
}

inline std::string chain_line(const tiger_chain& c)
{
    std::string line(228, ' ');
    line[0] = '1';
    put_columns(line, 2, 5, "0301");
    put_columns(line, 6, 15, std::to_string(c.tlid), true);
    put_columns(line, 20, 49, c.name);
    put_columns(line, 50, 53, c.feature_type);
    put_columns(line, 56, 58, c.cfcc);
    // Both states come before both counties here, unlike in the order of the members.
    put_columns(line, 131, 132, blank_or(c.state_left, 2));
    put_columns(line, 133, 134, blank_or(c.state_right, 2));
    put_columns(line, 135, 137, blank_or(c.county_left, 3));
    put_columns(line, 138, 140, blank_or(c.county_right, 3));
    put_columns(line, 191, 200, format_text("%+d", c.from.x), true);
    put_columns(line, 201, 209, format_text("%+d", c.from.y), true);
    put_columns(line, 210, 219, format_text("%+d", c.to.x), true);
    put_columns(line, 220, 228, format_text("%+d", c.to.y), true);
    return line;
}

// One type 2 record with up to 10 points; unused places are written as zero
// coordinates, as the Census files do.
inline std::string shape_line(long tlid, int sequence, const std::vector<geo_point>& points)
{
    std::string line(208, ' ');
    line[0] = '2';
    put_columns(line, 2, 5, "0301");
    put_columns(line, 6, 15, std::to_string(tlid), true);
    put_columns(line, 16, 18, std::to_string(sequence), true);
    // A place is 19 columns wide, ten for x and nine for y: the first takes 19 to 37, the tenth
    // 190 to 208, the end of the line. Points after the tenth are not written.
    for (size_t k = 0; k < 10; ++k) {
        const geo_point p = k < points.size() ? points[k] : geo_point{};
        put_columns(line, 19 + 19 * k, 28 + 19 * k, format_text("%+010d", p.x));
        put_columns(line, 29 + 19 * k, 37 + 19 * k, format_text("%+09d", p.y));
    }
    return line;
}

inline std::string lines_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

}  // namespace quill::test
