#pragma once
// The rows of the index list ("View Index Range && Streets"): the document's
// limits and view box, the county index entries that match the view, and the
// loaded streets (about a hundred of them).
#include <string>
#include <vector>

#include "desk/document/doc_quilldesk.h"

namespace quill {

// scale: the map view's m_scale (0 when no window shows the document).
std::vector<std::string> index_list_rows(const doc_quilldesk& document, double scale);

}  // namespace quill
