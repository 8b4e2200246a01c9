/*
 * Looks up streets by name and lets the user put the matches into the document's selection.
 * search() has find_streets fill m_results together with one text row per match, and shows those
 * rows; add_selected() turns the position of the selected row back into a street of m_results. The
 * list box and m_results must therefore change together. The last search text goes back to the
 * caller through a reference, which has to outlive the dialog.
 */
#include "desk/dialogs/qt/dialog_find_street.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/road_layer.h"
#include "desk/widgets/dialog_progress.h"
#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/dialogs/street_rows.h"
#include "desk/dialogs/street_search.h"
#include "desk/display/qt/map_text.h"

namespace quill {

namespace {
constexpr int any_layer_item = layer_count;  // "(match any layer)", after the seven titles
}

dialog_find_street::dialog_find_street(QWidget* parent, doc_quilldesk& document, std::string& remembered_text,
                                       user_interaction& ui)
    : QDialog(parent), m_lastText(remembered_text), m_document(document), m_ui(ui)
{
    setWindowTitle("Find Street");
    m_name = new QLineEdit(this);
    m_name->setMaxLength(int(street_search_max));
    set_control_id(m_name, 1017);
    m_search = make_button(this, "Search", 4);
    m_search->setDefault(true);
    m_layerList = new QComboBox(this);
    set_control_id(m_layerList, 1018);
    m_resultsList = new QListWidget(this);
    set_control_id(m_resultsList, 1041);
    m_add = make_button(this, "Add to Selection", 3);
    m_close = make_button(this, "Close", 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Name:", this), 0, 0);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_search, 0, 2);
    layout->addWidget(new QLabel("Layer:", this), 1, 0);
    layout->addWidget(m_layerList, 1, 1);
    layout->addWidget(m_resultsList, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 3, 0, 1, 3);
    resize(dialog_units(221, 138));

    if (!m_lastText.empty())
        m_name->setText(map_text(m_lastText));
    // Item k - 1 stands for layer k, and search() relies on this order when it turns the current
    // item back into a layer.
    for (int k = first_layer; k <= last_layer; ++k)
        m_layerList->addItem(layer_title(k));
    m_layerList->addItem(any_layer_title);
    m_layerList->setCurrentIndex(m_layer == any_layer ? any_layer_item : m_layer - 1);

    connect(m_search, &QPushButton::clicked, this, &dialog_find_street::search);
    connect(m_add, &QPushButton::clicked, this, &dialog_find_street::add_selected);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void dialog_find_street::set_controls_enabled(bool enabled)
{
    // While a search runs the progress window handles events, so add_selected must not read
    // m_results half filled, nor Close end the dialog.
    for (QWidget* control : std::initializer_list<QWidget*>{m_name, m_search, m_layerList, m_resultsList, m_add,
                                                            m_close})
        control->setEnabled(enabled);
}

void dialog_find_street::search()
{
    const std::string text = street_search_text(map_bytes(m_name->text()));
    const int item = m_layerList->currentIndex();
    // Items 0 to 6 give layers 1 to 7; the last item, or no current item (-1), searches them all.
    const int layer = item >= 0 && item < layer_count ? item + 1 : any_layer;

    std::string error_text;
    std::vector<std::string> rows;
    street_search_outcome outcome;
    {
        // The progress window belongs to this dialog, so that this modal
        // dialog does not block its Cancel; the controls here wait.
        dialog_progress progress;
        progress.setParent(this, progress.windowFlags());
        progress.create(nullptr, true);
        progress.hide_bar();
        // Disabling the controls takes the focus away, and it can be given back only once they are
        // enabled again.
        QWidget* focus = focusWidget();
        set_controls_enabled(false);
        m_resultsList->clear();
        outcome = find_streets(m_document, text, layer, m_results, rows, error_text, &progress);
        set_controls_enabled(true);
        if (focus)
            focus->setFocus();
    }
    fill_rows(m_resultsList, rows);
    // After Cancel the layers not read may still hold the street.
    if (outcome.found == 0 && !outcome.cancelled)
        m_ui.show_message("The street was not found in the view area.");
    // error_text also holds the readers' ordinary log lines, so it is shown only when a layer
    // failed to read.
    if (outcome.read_failed)
        m_ui.show_errors("Find Street", "", error_text);
    m_lastText = text;
}

void dialog_find_street::add_selected()
{
    // Counting over all layers also works after a search of one, because find_streets empties the
    // other lists. With two matches in layer 1 and three in layer 4, row 3 is the second street of
    // layer 4.
    const street_row_ref found = street_at_row(m_results, all_layers_shown, selected_row(m_resultsList));
    if (!found.street)
        return;
    m_document.add_to_selection(*found.street, found.layer);
    m_added = true;
}

}  // namespace quill
