/*
 * Drives the route dialog as a thin view over a model that holds the steps, the phase of the
 * current leg and the results. A leg goes from getting candidates to searching among them to
 * adding a chosen route, and each slot calls the model first and then redraws from it. Enabled
 * controls follow the model's phase, so enable_controls() runs after the actions that can change
 * it. List signals also fire while lists are being refilled, and a shared flag silences their
 * slots during that time.
 */
#include "desk/routes/qt/dialog_route.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/user_interaction.h"

namespace quill {

namespace {

QPushButton* plain_button(const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    // Buttons in a QDialog are auto-default, so Return would click one of them. Switched off, the
    // key is left to keyPressEvent().
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit* read_only_text(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

// The route texts end their lines with "\r\n"; the edit wants "\n".
QString edit_text(const std::string& text)
{
    // Only the carriage returns go, so "a\r\nb" becomes two lines without a blank one between
    // them.
    QString shown = QString::fromStdString(text);
    shown.remove('\r');
    return shown;
}

}  // namespace

dialog_route::dialog_route(QWidget* parent, doc_quilldesk& document, user_interaction& ui, bool show_routes)
    : QDialog(parent), m_model(document, show_routes), m_ui(ui)
{
    setWindowTitle("Route Selection");
    m_stepLabel = new QLabel(this);
    m_legLabel = new QLabel(this);
    m_snapLabel = new QLabel(this);
    m_candidates = new QListWidget(this);
    m_routes = new QListWidget(this);
    m_getCandidates = plain_button("1. Get Candidates", this);
    m_removeCandidate = plain_button("Remove Candidate", this);
    m_search = plain_button("2. Search for Route", this);
    m_addToSelection = plain_button("3a. Add to Selection", this);
    m_addToWaypoints = plain_button("3b. Add to Waypoints", this);
    m_previous = plain_button("Previous Step", this);
    m_next = plain_button("Next Step", this);
    m_likely = new QCheckBox("Use only likely streets", this);
    m_memoryOnly = new QCheckBox("Use only streets currently in memory", this);
    m_shortest = new QCheckBox("Shortest route only", this);
    m_intersections = read_only_text(this);
    m_description = read_only_text(this);
    // The boxes are set before the signals are connected, so no slot runs on a half-built dialog.
    m_likely->setChecked(m_model.likely);
    m_memoryOnly->setChecked(m_model.memory_only());
    m_shortest->setChecked(m_model.shortest);

    connect(m_getCandidates, &QPushButton::clicked, this, &dialog_route::get_candidates);
    connect(m_removeCandidate, &QPushButton::clicked, this, &dialog_route::remove_candidate);
    connect(m_search, &QPushButton::clicked, this, &dialog_route::search);
    connect(m_addToSelection, &QPushButton::clicked, this, &dialog_route::add_to_selection);
    connect(m_addToWaypoints, &QPushButton::clicked, this, &dialog_route::add_to_waypoints);
    connect(m_previous, &QPushButton::clicked, this, &dialog_route::previous_step);
    connect(m_next, &QPushButton::clicked, this, &dialog_route::next_step);
    // Reacts to clicked, which only a user's action sends, while the shortest box uses toggled and
    // so follows changes made by code too.
    connect(m_memoryOnly, &QCheckBox::clicked, this, &dialog_route::memory_only_clicked);
    connect(m_shortest, &QCheckBox::toggled, this, &dialog_route::enable_controls);
    connect(m_candidates, &QListWidget::currentRowChanged, this, &dialog_route::candidate_selected);
    connect(m_routes, &QListWidget::currentRowChanged, this, &dialog_route::route_selected);

    auto* left = new QVBoxLayout;
    left->addWidget(m_stepLabel);
    left->addWidget(m_legLabel);
    left->addWidget(m_snapLabel);
    left->addWidget(m_getCandidates);
    left->addWidget(m_candidates, 1);
    left->addWidget(m_removeCandidate);
    left->addWidget(new QLabel("Intersections", this));
    left->addWidget(m_intersections, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_likely);
    right->addWidget(m_memoryOnly);
    right->addWidget(m_shortest);
    right->addWidget(m_search);
    right->addWidget(m_routes, 1);
    right->addWidget(m_description, 1);
    auto* adds = new QHBoxLayout;
    adds->addWidget(m_addToSelection);
    adds->addWidget(m_addToWaypoints);
    right->addLayout(adds);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* steps = new QHBoxLayout;
    steps->addStretch();
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(steps);
    resize(720, 520);

    show_leg();
    // The model may start with routes already found; they are listed at once, without a new
    // search.
    if (m_model.phase() == phase_routes)
        fill_routes();
    enable_controls();
}

void dialog_route::keyPressEvent(QKeyEvent* event)
{
    // Return accepts the dialog whichever step it is on. Other keys keep the QDialog behaviour,
    // such as Escape to reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void dialog_route::show_leg()
{
    m_stepLabel->setText(QString::fromStdString(m_model.step_text()));
    m_legLabel->setText(QString::fromStdString(m_model.leg_text()));
    m_snapLabel->setText(QString::fromStdString(m_model.snap_text()));
}

// Candidates and routes are never enabled together. After a search leaves the model in
// phase_routes, the route list and both add buttons come on, while Search and the candidate
// controls go off.
void dialog_route::enable_controls()
{
    const int phase = m_model.phase();
    m_removeCandidate->setEnabled(phase == phase_candidates);
    m_search->setEnabled(phase == phase_candidates);
    m_addToSelection->setEnabled(phase == phase_routes);
    m_addToWaypoints->setEnabled(phase == phase_routes);
    m_candidates->setEnabled(phase == phase_candidates);
    m_routes->setEnabled(phase == phase_routes);
    m_previous->setEnabled(m_model.step() > 0);
    m_next->setText(m_model.on_last_leg() ? "Close" : "Next Step");
    // The shortest route is one search of its own; the likely choice waits.
    m_likely->setEnabled(!m_shortest->isChecked());
}

void dialog_route::fill_candidates()
{
    // Clearing moves the current row, and without the flag candidate_selected() would overwrite
    // the intersections text.
    m_filling = true;
    m_candidates->clear();
    for (const std::string& line : m_model.candidate_lines())
        m_candidates->addItem(QString::fromStdString(line));
    m_filling = false;
}

void dialog_route::fill_routes()
{
    m_filling = true;
    m_routes->clear();
    for (const std::string& line : m_model.route_lines())
        m_routes->addItem(QString::fromStdString(line));
    // Lowered before the row is set, so that route_selected() runs. The clearing left no current
    // row, so even row 0 counts as a change.
    m_filling = false;
    const int best = m_model.selected_index();
    if (best >= 0)
        m_routes->setCurrentRow(best);  // shows its description
    else
        m_description->clear();
}

void dialog_route::get_candidates()
{
    // A leg that cannot be searched leaves the lists and texts as they are.
    if (!m_model.leg_searchable())
        return;
    m_model.get_candidates();
    // The old routes belong to the previous candidates. Clearing the list can run
    // route_selected(), which writes the description, so the description is emptied afterwards.
    m_routes->clear();
    m_description->clear();
    fill_candidates();
    enable_controls();
}

void dialog_route::candidate_selected()
{
    if (m_filling)
        return;
    m_intersections->setPlainText(edit_text(m_model.intersections_text(m_candidates->currentRow())));
}

void dialog_route::remove_candidate()
{
    const QList<QListWidgetItem*> chosen = m_candidates->selectedItems();
    if (chosen.isEmpty())
        return;
    // The list is rebuilt only when the model did remove the candidate, which keeps its rows equal
    // to the model's indexes.
    if (m_model.remove_candidate(m_candidates->row(chosen.first())))
        fill_candidates();  // the intersections text stays as it was
}

void dialog_route::search()
{
    // These two boxes reach the model only here, so ticking them has no effect until the next
    // search. The memory-only box is passed on at once.
    m_model.likely = m_likely->isChecked();
    m_model.shortest = m_shortest->isChecked();
    m_model.search(m_ui);
    fill_routes();
    enable_controls();
}

void dialog_route::route_selected()
{
    if (m_filling)
        return;
    // The choice goes to the model first, because the description is that of the selected route.
    m_model.select_route(m_routes->currentRow());
    m_description->setPlainText(edit_text(m_model.description()));
}

void dialog_route::add_to_selection()
{
    // The call stands on the left so that it runs even when something has already changed; the
    // other way round, the second addition would be skipped. Once set, the flag stays set.
    m_changed = m_model.add_to_selection() || m_changed;
}

void dialog_route::add_to_waypoints()
{
    m_changed = m_model.add_to_waypoints() || m_changed;
}

void dialog_route::leg_changed()
{
    // Lists are cleared before texts, since clearing a list can run its slot and write a text once
    // more.
    m_candidates->clear();
    m_routes->clear();
    m_description->clear();
    m_intersections->clear();
    show_leg();
    enable_controls();
}

void dialog_route::previous_step()
{
    m_model.previous_step();
    leg_changed();
}

void dialog_route::next_step()
{
    // The model refuses to go past the last leg, and that refusal is what closes the dialog.
    // Additions already made are not taken back here.
    if (!m_model.next_step()) {
        reject();  // "Close" ends the dialog as Cancel does
        return;
    }
    leg_changed();
}

void dialog_route::memory_only_clicked(bool checked)
{
    // Read before the setting changes, so the test below concerns what was on screen. In phase_leg
    // there are no results to discard, otherwise the display is emptied.
    const int phase = m_model.phase();
    m_model.set_memory_only(checked);
    if (phase != phase_leg)
        leg_changed();
}

}  // namespace quill
