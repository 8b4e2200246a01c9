#pragma once
// Small pieces every find and list dialog uses: control ids, sizes in dialog
// units, and list boxes filled from rows of map text.
#include <string>
#include <vector>

#include <QSize>

class QListWidget;
class QPushButton;
class QWidget;

namespace quill {

// The control's id, kept as its object name ("1017").
void set_control_id(QWidget* control, int id);

// A dialog's template size in dialog units, in pixels of the default font.
QSize dialog_units(int width, int height);

// A push button with its caption and id that never takes Enter for itself,
// so that Enter reaches the dialog's default button.
QPushButton* make_button(QWidget* parent, const char* caption, int id);

// Empties the list and adds one item per row, in order.
void fill_rows(QListWidget* list, const std::vector<std::string>& rows);

// The selected rows, ascending.
std::vector<int> selected_rows(const QListWidget* list);

// The selected row of a single-selection list, or -1.
int selected_row(const QListWidget* list);

}  // namespace quill
