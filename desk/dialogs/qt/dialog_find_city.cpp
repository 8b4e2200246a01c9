/*
 * Runs a name search and loads the map around a chosen match. search() fills m_results and the
 * list from the same places in the same order, and view_selected() uses the row number as an index
 * into m_results, so the list must not be sorted or filtered by itself.
 */
#include "desk/dialogs/qt/dialog_find_city.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "desk/dialogs/place_rows.h"
#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/display/qt/map_text.h"

namespace quill {

dialog_find_city::dialog_find_city(QWidget* parent, doc_quilldesk& document, user_interaction& ui)
    : QDialog(parent), m_document(document), m_ui(ui)
{
    setWindowTitle("Find City");
    m_name = new QLineEdit(this);
    set_control_id(m_name, 1017);
    m_search = make_button(this, "Search", 4);
    m_search->setDefault(true);
    m_resultsList = new QListWidget(this);
    set_control_id(m_resultsList, 1041);
    m_view = make_button(this, "View City", 1064);
    m_close = make_button(this, "Close", 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Name:", this), 0, 0);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_search, 0, 2);
    layout->addWidget(m_resultsList, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_view);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 2, 0, 1, 3);
    resize(dialog_units(221, 138));

    connect(m_search, &QPushButton::clicked, this, &dialog_find_city::search);
    connect(m_view, &QPushButton::clicked, this, &dialog_find_city::view_selected);
    connect(m_resultsList, &QListWidget::itemDoubleClicked, this, &dialog_find_city::view_selected);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void dialog_find_city::search()
{
    // Old rows go first: find_cities() empties m_results even when it finds nothing, and a row
    // left behind would have no place to match it.
    m_resultsList->clear();
    if (!find_cities(m_document.settings().data_dir, map_bytes(m_name->text()), m_results)) {
        m_ui.show_message("No such city found in any state.");
        return;
    }
    fill_rows(m_resultsList, found_city_rows(m_results));
}

void dialog_find_city::view_selected()
{
    const int row = selected_row(m_resultsList);
    // Without a selected row, for instance on View City before a search, nothing happens and the
    // dialog stays open.
    const place_point* place = row >= 0 ? m_results.at(row) : nullptr;
    if (!place)
        return;
    // Loading comes before accept(), since the caller redraws as soon as exec() returns Accepted.
    m_document.load_view(city_view_box(*place), nullptr);
    accept();
}

}  // namespace quill
