#pragma once
// The boundary files in fixed-column text form: an area file (".are") that
// gives each area (polygon) number its state, or its state and county, and a
// geometry file (".geo") of boundary lines with the areas on their left and
// right and their points.
#include <cstdint>
#include <string>

#include "desk/mapdata/state_outline.h"
#include "desk/prep/text_line_reader.h"

namespace quill {

struct area_record {
    long area = 0;
    long code = 0;  // state, or state * 1000 + county
};

// How the reading of one record of a boundary file ended.
enum class boundary_read {
    record,    // one was read
    end,       // the end of the file or of its records
    not_text,  // bytes of no text (text_line_reader::not_text says which)
    cut,       // the file ends inside a boundary line (with a report line)
};

// One area line. The end of the area file is the end of the file, an empty
// line, or a line shorter than 90 characters (which adds a report line).
boundary_read read_area_record(text_line_reader& file, area_record& record, std::string& report);

// One boundary line: its header and point lines. The end of the geometry
// file is the end of the file or a header shorter than 46 characters (which
// adds a report line). The outline gets the points and their bounds.
boundary_read read_geo_line(text_line_reader& file, state_outline& outline, long& left, long& right,
                            std::string& report);

}  // namespace quill
