/*
 * Lists the document's loaded streets and resolves a row back to its street by walking the same
 * lists again. m_layer ties the two together: fill uses it to make the rows, show_tlid and
 * select_street to look them up. The document's layers must therefore stay unchanged while the
 * rows are shown.
 */
#include "desk/dialogs/qt/dialog_street_list.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/road_layer.h"
#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/dialogs/street_rows.h"
#include "desk/display/qt/map_text.h"

namespace quill {

dialog_street_list::dialog_street_list(QWidget* parent, doc_quilldesk& document, user_interaction& ui)
    : QDialog(parent), m_document(document), m_ui(ui)
{
    setWindowTitle("Streets and Highways");
    m_list = new QListWidget(this);
    set_control_id(m_list, 1026);
    m_layers = new QButtonGroup(this);
    auto* radios = new QVBoxLayout;
    // The loop index serves as button id and layer number, with 0 for all layers; layer 3, for
    // example, gets control id 1034.
    for (int k = 0; k <= layer_count; ++k) {
        auto* button = new QRadioButton(k == 0 ? "Show All Layers" : layer_title(k), this);
        set_control_id(button, 1031 + k);
        m_layers->addButton(button, k);
        radios->addWidget(button);
    }
    m_tlid = new QLabel(this);
    set_control_id(m_tlid, 1039);
    radios->addWidget(m_tlid);
    radios->addStretch();
    m_select = make_button(this, "Select", 1063);
    m_ok = make_button(this, "OK", 1);
    m_ok->setDefault(true);
    radios->addWidget(m_select);
    radios->addWidget(m_ok);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(radios);
    resize(dialog_units(326, 152));

    // idClicked comes from user clicks, not from setChecked, so show_layer can check a button
    // without being called again.
    connect(m_layers, &QButtonGroup::idClicked, this, [this](int k) { show_layer(k == 0 ? -1 : k); });
    connect(m_list, &QListWidget::currentRowChanged, this, &dialog_street_list::show_tlid);
    connect(m_select, &QPushButton::clicked, this, &dialog_street_list::select_street);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_layers->button(0)->setChecked(true);
    fill();
}

QRadioButton* dialog_street_list::layer_button(int index) const
{
    return qobject_cast<QRadioButton*>(m_layers->button(index));
}

void dialog_street_list::show_layer(int layer)
{
    // Set before fill, which reads it to build the rows.
    m_layer = layer;
    m_layers->button(layer < 0 ? 0 : layer)->setChecked(true);
    fill();
}

void dialog_street_list::fill()
{
    fill_rows(m_list, street_list_rows(m_document.layers, m_layer));
    // show_tlid leaves the label alone when no street is found, so the old TLID has to be cleared
    // here.
    m_tlid->clear();
}

void dialog_street_list::show_tlid()
{
    const street_row_ref found = street_at_row(m_document.layers, m_layer, m_list->currentRow());
    if (found.street)
        m_tlid->setText(map_text(street_tlid_text(*found.street)));
}

void dialog_street_list::select_street()
{
    const street_row_ref found = street_at_row(m_document.layers, m_layer, selected_row(m_list));
    if (!found.street) {
        m_ui.show_message("A highway must be selected");
        return;
    }
    // The document changes at once, and OK only closes the dialog. m_added is never reset, so
    // added() covers every Select since the dialog opened.
    m_document.add_to_selection(*found.street, found.layer);
    m_added = true;
}

}  // namespace quill
