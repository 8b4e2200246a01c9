/*
 * Builds the Configuration page and moves values between its controls and the settings. Most
 * controls pass through add with a numeric id, by which control finds them again; load fills them
 * and save reads them back, so an id has to agree in all these places. Edits wait in the widgets
 * until save, except the user name and the pilot directory, which enter the settings at once. An
 * empty map folder stands for the bundled map both when loading and when saving.
 */
#include "desk/app/page_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desk/app/file_choosers.h"
#include "platform/install_paths.h"

namespace quill {

namespace {

// Load and save use the position in this list as an index into device_memory_sizes, so both must
// keep the same order and length.
const char* const memory_texts[] = {"256K (1000)", "512K (1000 or Personal)",
                                    "1024K (5000, Personal, or Professional)", "2048K (Palm III)"};

// The first 11 characters of an edit as "%ld" reads them; false when they do
// not start with a number.
bool read_number(const QLineEdit* edit, int32_t& value)
{
    // Eleven characters hold a sign and ten digits, which covers every int32 but also larger
    // numbers such as 9999999999, so the result is saturated before it is stored. On false, value
    // is left alone.
    long read = 0;
    if (!read_leading_long(edit->text().left(11).toStdString(), read))
        return false;
    value = saturate_int32(read);
    return true;
}

// A folder setting ends with the separator; an empty one is the bundled map.
std::string map_folder(const QString& text)
{
    // "/maps" becomes "/maps/", and a text of blanks counts as empty.
    std::string dir = text.trimmed().toStdString();
    if (dir.empty())
        return bundled_map_dir();
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

page_settings::page_settings(quill_settings& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    setWindowTitle("Configuration");

    auto* display = new QGroupBox("Display", this);
    auto* display_layout = new QGridLayout(display);
    display_layout->addWidget(add(1005, new QCheckBox("Label Roads", display)), 0, 0);
    display_layout->addWidget(add(1006, new QCheckBox("Show City Locations", display)), 1, 0);
    display_layout->addWidget(add(1033, new QCheckBox("Waypoints connected by lines", display)), 2, 0);
    // The three buttons exclude one another because they share the parent display; under different
    // parents several could be checked at once.
    display_layout->addWidget(add(1027, new QRadioButton("No State Boundaries", display)), 0, 1);
    display_layout->addWidget(add(1028, new QRadioButton("Crude State Boundaries", display)), 1, 1);
    display_layout->addWidget(add(1029, new QRadioButton("Detailed State Boundaries", display)), 2, 1);
    auto* cutoff_row = new QHBoxLayout;
    cutoff_row->addWidget(new QLabel("Display Saturation Cutoff (decrease to speed wide-area browsing)", display));
    cutoff_row->addWidget(add(1042, new QLineEdit(display)));
    display_layout->addLayout(cutoff_row, 3, 0, 1, 2);
    auto* trail_row = new QHBoxLayout;
    trail_row->addWidget(new QLabel("Trail Labels:", display));
    trail_row->addWidget(add(1032, new QCheckBox("Endpoints Only, or every", display)));
    trail_row->addWidget(add(1030, new QLineEdit(display)));
    trail_row->addWidget(new QLabel("breadcrumbs.", display));
    trail_row->addStretch();
    display_layout->addLayout(trail_row, 4, 0, 1, 2);

    auto* pilot = new QGroupBox("PalmPilot", this);
    auto* pilot_layout = new QGridLayout(pilot);
    auto* memory = add(1020, new QComboBox(pilot));
    for (const char* text : memory_texts)
        memory->addItem(text);
    pilot_layout->addWidget(new QLabel("Device Memory:", pilot), 0, 0);
    pilot_layout->addWidget(memory, 0, 1, 1, 2);
    pilot_layout->addWidget(new QLabel("Username:", pilot), 1, 0);
    pilot_layout->addWidget(add(1021, new QLineEdit(pilot)), 1, 1, 1, 2);
    pilot_layout->addWidget(new QLabel("Pilot Directory:", pilot), 2, 0);
    pilot_layout->addWidget(add(1022, new QLabel("Dir", pilot)), 2, 1);
    auto* browse = add(3, new QPushButton("Browse", pilot));
    pilot_layout->addWidget(browse, 2, 2);
    pilot_layout->addWidget(new QLabel("Conduit Directory:", pilot), 3, 0);
    pilot_layout->addWidget(add(1023, new QLabel("Dir", pilot)), 3, 1, 1, 2);
    auto* help = add(9, new QPushButton("Help", pilot));
    pilot_layout->addWidget(help, 4, 2);
    pilot_layout->setColumnStretch(1, 1);

    // The folders of the map files, where a user keeps the counties he imports.
    auto* map_data = new QGroupBox("Map Data", this);
    auto* map_layout = new QGridLayout(map_data);
    // These fields have no id and are kept as members, which the slots below and load and save use
    // directly.
    m_tigerDir = new QLineEdit(map_data);
    m_dataDir = new QLineEdit(map_data);
    m_tigerBrowse = new QPushButton("Browse", map_data);
    m_dataBrowse = new QPushButton("Browse", map_data);
    map_layout->addWidget(new QLabel("Street Files:", map_data), 0, 0);
    map_layout->addWidget(m_tigerDir, 0, 1);
    map_layout->addWidget(m_tigerBrowse, 0, 2);
    map_layout->addWidget(new QLabel("Map Files:", map_data), 1, 0);
    map_layout->addWidget(m_dataDir, 1, 1);
    map_layout->addWidget(m_dataBrowse, 1, 2);
    map_layout->addWidget(new QLabel("Leave a folder empty for the map that comes with the program.", map_data), 2,
                          0, 1, 3);
    // The placeholder is more than a hint: browse_map_folder starts from it when the field is
    // empty.
    m_tigerDir->setPlaceholderText(QString::fromStdString(bundled_map_dir()));
    m_dataDir->setPlaceholderText(QString::fromStdString(bundled_map_dir()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(display);
    layout->addWidget(pilot);
    layout->addWidget(map_data);
    layout->addStretch();

    // Runs before the signals are connected, so filling in the user name does not write it back to
    // the settings. For the same reason load itself has to enable or disable the breadcrumb count.
    load();

    auto* ends_only = control<QCheckBox>(1032);
    connect(ends_only, &QCheckBox::toggled, this,
            [this](bool checked) { control<QLineEdit>(1030)->setEnabled(!checked); });
    // The name is the user's at once, kept even when the sheet is cancelled.
    connect(control<QLineEdit>(1021), &QLineEdit::textChanged, this, [this](const QString& name) {
        m_settings.pilot_name = name.toStdString();
        refresh_directories();
    });
    connect(browse, &QPushButton::clicked, this, &page_settings::browse_pilot_dir);
    connect(help, &QPushButton::clicked, this, &page_settings::help_requested);
    connect(static_cast<QPushButton*>(m_tigerBrowse), &QPushButton::clicked, this,
            [this] { browse_map_folder(m_tigerDir); });
    connect(static_cast<QPushButton*>(m_dataBrowse), &QPushButton::clicked, this,
            [this] { browse_map_folder(m_dataDir); });
}

void page_settings::load()
{
    const quill_settings& s = m_settings;
    control<QCheckBox>(1005)->setChecked(s.road_labels);
    control<QCheckBox>(1006)->setChecked(s.show_points);
    control<QCheckBox>(1033)->setChecked(s.connected_waypoints);
    control<QCheckBox>(1032)->setChecked(s.crumb_ends_only);
    // 0 and 1 have buttons of their own, and any other value shows as the detailed one.
    const int boundary_id = s.state_boundaries == 0 ? 1027 : s.state_boundaries == 1 ? 1028 : 1029;
    control<QRadioButton>(boundary_id)->setChecked(true);
    // The user can't choose this button, but a stored 2 still shows as checked, and save writes 2
    // again unless another button is picked.
    control<QRadioButton>(1029)->setEnabled(false);
    control<QLineEdit>(1030)->setText(QString::number(s.crumb_label_every));
    control<QLineEdit>(1042)->setText(QString::number(s.display_cutoff));
    auto* memory = control<QComboBox>(1020);
    // Starts with nothing selected. A stored budget that matches no entry stays that way, and save
    // then leaves the setting as it is.
    memory->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(device_memory_sizes)); ++i)
        if (device_memory_sizes[i].budget == s.device_memory)
            memory->setCurrentIndex(i);
    control<QLineEdit>(1021)->setText(QString::fromStdString(s.pilot_name));
    refresh_directories();
    control<QLineEdit>(1030)->setEnabled(!s.crumb_ends_only);
    // The bundled map shows as an empty folder.
    const std::string bundled = bundled_map_dir();
    // The comparison is exact, down to the trailing separator. It finds the bundled folder again
    // because map_folder stores it just as bundled_map_dir returns it.
    m_tigerDir->setText(s.tiger_dir == bundled ? QString() : QString::fromStdString(s.tiger_dir));
    m_dataDir->setText(s.data_dir == bundled ? QString() : QString::fromStdString(s.data_dir));
}

// The label 1022 is not only for show: save reads the pilot directory back from it, so it must
// hold the exact text of the setting. It therefore has to be refreshed whenever pilot_dir changes.
void page_settings::refresh_directories()
{
    control<QLabel>(1022)->setText(QString::fromStdString(m_settings.pilot_dir));
    control<QLabel>(1023)->setText(QString::fromStdString(m_settings.trail_dir()));
}

void page_settings::save()
{
    quill_settings& s = m_settings;
    s.road_labels = control<QCheckBox>(1005)->isChecked();
    s.show_points = control<QCheckBox>(1006)->isChecked();
    s.state_boundaries = control<QRadioButton>(1027)->isChecked() ? 0 : control<QRadioButton>(1028)->isChecked() ? 1 : 2;
    // The result is ignored here and on the next line: a text that does not start with a number
    // leaves the old setting in place without a message.
    read_number(control<QLineEdit>(1030), s.crumb_label_every);
    read_number(control<QLineEdit>(1042), s.display_cutoff);
    s.crumb_ends_only = control<QCheckBox>(1032)->isChecked();
    s.connected_waypoints = control<QCheckBox>(1033)->isChecked();
    // The index is -1 when nothing is selected, and the stored budget is then kept.
    const int memory = control<QComboBox>(1020)->currentIndex();
    if (memory >= 0 && memory < int(std::size(device_memory_sizes)))
        s.device_memory = device_memory_sizes[memory].budget;
    s.pilot_dir = control<QLabel>(1022)->text().toStdString();
    s.pilot_name = control<QLineEdit>(1021)->text().toStdString();
    s.tiger_dir = map_folder(m_tigerDir->text());
    s.data_dir = map_folder(m_dataDir->text());
}

// A cancelled choice changes nothing. Otherwise the folder is stored with a trailing separator,
// and an empty result becomes "/".
void page_settings::browse_pilot_dir()
{
    QString dir = QString::fromStdString(m_settings.pilot_dir);
    if (!choose_directory(dir, this))
        return;
    std::string chosen = dir.toStdString();
    if (chosen.empty() || chosen.back() != '/')
        chosen += '/';
    // Taken at once, as the user name is.
    m_settings.pilot_dir = chosen;
    refresh_directories();
}

// Unlike the pilot directory, the chosen folder goes only into the edit, and the setting changes
// when save runs. The separator is added here so that the field shows the form save would store.
void page_settings::browse_map_folder(QLineEdit* edit)
{
    QString dir = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (!choose_directory(dir, this))
        return;
    if (!dir.endsWith('/'))
        dir += '/';
    edit->setText(dir);
}

}  // namespace quill
