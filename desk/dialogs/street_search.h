#pragma once
// Find Street: the streets of the view area that carry a given name, read
// afresh from the layer files, and the rows that list them.
#include <cstddef>
#include <string>
#include <vector>

#include "common/progress.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/street_layers.h"

namespace quill {

constexpr size_t street_search_max = 30;     // bytes of the typed name that count
constexpr long street_search_cutoff = 500000;  // streets per layer file
constexpr int any_layer = -1;

// The typed name as the search takes it: its first 30 bytes.
std::string street_search_text(const std::string& typed);

// Whole names, letter case ignored for the ASCII letters only: no prefix,
// no pattern. An empty text matches the unnamed streets.
bool street_name_matches(const char* name, const std::string& text);

struct street_search_outcome {
    int found = 0;
    bool cancelled = false;    // Cancel was pressed; the layers after it were not read
    bool read_failed = false;  // a layer file could not be opened or holds a damaged record
};

// Empties results and rows, then searches layer (1..7) or, for any_layer,
// the layers 1 to 7 in turn: the layer file's streets of the counties that
// meet the document's view box and that overlap it (at most 500000 per
// layer), in file order. Each match is copied to results[layer - 1] and
// gets one row, so the rows follow the seven lists one after another. The
// readers' lines (log and errors) are appended to error_text.
street_search_outcome find_streets(const doc_quilldesk& document, const std::string& text, int layer,
                                   street_layers& results, std::vector<std::string>& rows, std::string& error_text,
                                   progress_sink* progress);

// "%d %d %s": state, county, name.
std::string found_street_row(const tiger_street& street);

}  // namespace quill
