#pragma once
// The layout the Trail and Waypoints dialogs share: the count line on top,
// the list of points (several lines may be selected) and beside it OK and
// the dialog's own buttons.
#include <vector>

class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace quill {

QListWidget* lay_out_point_list(QDialog& dialog, QLabel* count, const std::vector<QPushButton*>& buttons,
                                int list_width);

// The selected rows of a list, ascending.
std::vector<int> selected_rows(const QListWidget& list);

}  // namespace quill
