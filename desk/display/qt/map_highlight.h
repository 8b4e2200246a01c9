#pragma once
// Removing the yellow highlight of selected streets from a drawn map without
// drawing it all again: the highlight is painted over in white, and what it
// covered (the shown streets, waypoints and placed labels there) is drawn
// again on top.
#include <QPainter>

#include "desk/display/map_geometry.h"
#include "desk/display/map_label.h"
#include "desk/document/doc_quilldesk.h"

namespace quill {

// Of one street (a selected copy).
void erase_street_highlight(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                            const label_list& labels, const tiger_street& street);
// Of every selected street.
void erase_highlight(QPainter& dc, int dpi, const doc_quilldesk& doc, const detail_geometry& geometry,
                     const label_list& labels);

}  // namespace quill
