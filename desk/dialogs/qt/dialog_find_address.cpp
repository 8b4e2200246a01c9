/*
 * Lets the user search the map's address table and act on a match. A search fills m_matches and
 * the result list in the same order, and the row number is the only link between the two. View and
 * Add Waypoint both fetch their match through selected_match, change the document and have its
 * views updated. The dialog stays open after either, and m_changed tells the caller afterwards
 * that something was done.
 */
#include "desk/dialogs/qt/dialog_find_address.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "desk/dialogs/qt/list_dialog_parts.h"
#include "desk/display/qt/map_text.h"
#include "desk/display/qt/view_quilldesk.h"
#include "desk/routes/waypoint.h"

namespace quill {

namespace {
constexpr size_t shown_matches = 20;
constexpr double street_level_metres = 400;
}  // namespace

dialog_find_address::dialog_find_address(QWidget* parent, doc_quilldesk& document, const view_quilldesk* map_window,
                                         map_addresses& addresses, std::string& remembered_text)
    : QDialog(parent), m_document(document), m_mapWindow(map_window), m_addresses(addresses),
      m_lastText(remembered_text)
{
    setWindowTitle("Find Address");
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText("1600 Pennsylvania Ave NW, Washington, DC 20500");
    m_find = make_button(this, "Find", 4);
    // As the default button, Find also answers Enter in the address field.
    m_find->setDefault(true);
    m_results = new QTreeWidget(this);
    m_results->setColumnCount(3);
    m_results->setHeaderLabels({"Address", "Precision", "Score"});
    m_results->setRootIsDecorated(false);
    m_results->setAllColumnsShowFocus(true);
    m_results->header()->setStretchLastSection(false);
    m_results->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_results->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_results->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_reason = new QLabel(this);
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reason->hide();
    m_view = make_button(this, "&View", 1064);
    m_waypoint = make_button(this, "Add &Waypoint", 3);
    m_close = make_button(this, "Close", 2);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Address:", this), 0, 0);
    layout->addWidget(m_address, 0, 1);
    layout->addWidget(m_find, 0, 2);
    layout->addWidget(m_results, 1, 0, 1, 3);
    layout->addWidget(m_reason, 2, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_view);
    buttons->addWidget(m_waypoint);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 3, 0, 1, 3);
    resize(dialog_units(340, 160));

    m_address->setText(QString::fromStdString(m_lastText));
    // The list is still empty here, so View and Add Waypoint start disabled. The remembered text
    // is only shown, not searched for.
    update_buttons();

    connect(m_find, &QPushButton::clicked, this, &dialog_find_address::find);
    connect(m_view, &QPushButton::clicked, this, &dialog_find_address::view_selected);
    connect(m_waypoint, &QPushButton::clicked, this, &dialog_find_address::add_waypoint);
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, &dialog_find_address::view_selected);
    connect(m_results, &QTreeWidget::currentItemChanged, this, &dialog_find_address::update_buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void dialog_find_address::find()
{
    const std::string typed = m_address->text().trimmed().toStdString();
    // m_lastText refers to the caller's string, so the text outlives the dialog. It is stored
    // before the search and thus kept even if nothing is found.
    m_lastText = typed;
    m_results->clear();
    m_matches.clear();
    std::string why;
    // The table is chosen by the document's current tiger_dir at every search. Without one,
    // m_matches stays empty and the reason comes from why_none instead of the search.
    if (const loaded_addresses* loaded = m_addresses.of_map(m_document.settings().tiger_dir))
        m_matches = loaded->search.find(typed, shown_matches, &why);
    else
        why = m_addresses.why_none();
    // Rows are added in the order of m_matches and must stay so: sorting the list would make
    // selected_match return the wrong address.
    for (const address_match& match : m_matches) {
        auto* item = new QTreeWidgetItem(m_results);
        item->setText(0, QString::fromStdString(match.address));
        item->setText(1, QString::fromUtf8(precision_text(match.precision)));
        item->setText(2, QString::number(match.score));
        item->setTextAlignment(2, Qt::AlignRight);
    }
    m_reason->setText(QString::fromStdString(why));
    // The reason shows only when there are no matches; a search that finds some hides the label
    // again.
    m_reason->setVisible(m_matches.empty());
    if (!m_matches.empty())
        m_results->setCurrentItem(m_results->topLevelItem(0));
    update_buttons();
}

const address_match* dialog_find_address::selected_match() const
{
    const int row = m_results->indexOfTopLevelItem(m_results->currentItem());
    // Without a current item the row is -1 and the result is null. The pointer leads into
    // m_matches, so it is good only until the next search.
    return row >= 0 && size_t(row) < m_matches.size() ? &m_matches[size_t(row)] : nullptr;
}

void dialog_find_address::update_buttons()
{
    const bool chosen = selected_match() != nullptr;
    m_view->setEnabled(chosen);
    m_waypoint->setEnabled(chosen);
}

void dialog_find_address::view_selected()
{
    const address_match* match = selected_match();
    // A double click arrives here without passing the button's enabled state, so the selection is
    // checked again.
    if (!match)
        return;
    // Set before the views are updated, so that they redraw with the new point.
    m_document.found_address = match->point;
    // The map pane's drawing rectangle gives box_around the window to fit; without a pane it gets
    // an empty one.
    const device_rect window = m_mapWindow ? m_mapWindow->geometry().m_drawRect : device_rect{};
    m_document.load_view(box_around(match->point, street_level_metres, window), nullptr);
    m_document.update_all_views();
    m_changed = true;
}

void dialog_find_address::add_waypoint()
{
    const address_match* match = selected_match();
    if (!match)
        return;
    // Comments keep Latin-1 where they can, as typed ones do.
    append_waypoint(m_document.waypoints, match->point.y, match->point.x,
                    map_bytes(QString::fromStdString(match->address)));
    m_document.update_all_views();
    m_changed = true;
}

}  // namespace quill
