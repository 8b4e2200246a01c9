/*
 * Builds test input in fixed columns, counted from 1 with both ends included, by writing numbers
 * into blank lines with put_columns.
 */
#pragma once
// Builders of area (".are") and geometry (".geo") lines.
#include <string>
#include <vector>

#include "common/geo_types.h"
#include "prep/tiger_fixture.h"

namespace quill::test {

inline std::string area_line(long area, long code)
{
    // 90 characters is the shortest area line the import accepts.
    std::string line(90, ' ');
    put_columns(line, 14, 23, std::to_string(area), true);
    put_columns(line, 24, 33, std::to_string(code), true);
    return line + "\r\n";
}

// Writes a 46-character header, then the points four to a row, so nine points take rows of 4, 4
// and 1. A coordinate may have at most 10 characters, sign included, or the padding length wraps
// around.
inline std::string geo_lines(long left, long right, const std::vector<geo_point>& points)
{
    std::string header(46, ' ');
    put_columns(header, 1, 10, "1", true);
    put_columns(header, 24, 33, std::to_string(left), true);
    put_columns(header, 34, 43, std::to_string(right), true);
    put_columns(header, 44, 46, std::to_string(points.size()), true);
    std::string text = header + "\r\n";
    for (size_t i = 0; i < points.size(); i += 4) {
        std::string line;
        for (size_t j = i; j < points.size() && j < i + 4; ++j) {
            std::string x = std::to_string(points[j].x), y = std::to_string(points[j].y);
            line += x + std::string(10 - x.size(), ' ') + y + std::string(10 - y.size(), ' ');
        }
        text += line + "\r\n";
    }
    return text;
}

}  // namespace quill::test
