/*
 * Builds the two-page settings dialog and carries its outcome to the open maps. run_configuration
 * copies the settings, lets the pages edit the live ones, and after OK compares the copy with the
 * result to choose between a reload and a mere redraw.
 */
#include "desk/app/property_sheet_configuration.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desk/app/CMainFrame.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/map_document.h"
#include "desk/app/page_appearance.h"
#include "desk/app/page_settings.h"
#include "desk/app/window_help.h"

namespace quill {

property_sheet_configuration::property_sheet_configuration(quill_settings& settings, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Configuration");
    m_settingsPage = new page_settings(settings, this);
    m_appearancePage = new page_appearance(settings, this);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_settingsPage, m_settingsPage->windowTitle());
    m_tabs->addTab(m_appearancePage, m_appearancePage->windowTitle());
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_settingsPage, &page_settings::help_requested, this, &property_sheet_configuration::help_requested);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
}

void property_sheet_configuration::accept()
{
    // Both pages store their values before the base call ends exec(), so the comparison in
    // run_configuration sees the finished settings.
    m_settingsPage->save();
    m_appearancePage->save();
    QDialog::accept();
}

configuration_change compare_configuration(const quill_settings& before, const quill_settings& after)
{
    configuration_change change;
    change.folders = before.tiger_dir != after.tiger_dir || before.data_dir != after.data_dir;
    // A changed folder forces a reload too, so folders is never true while reload is false.
    // std::equal walks the length of before.layer_on, so after.layer_on must hold at least as many
    // entries.
    change.reload = change.folders || before.state_boundaries != after.state_boundaries ||
                    before.display_cutoff != after.display_cutoff ||
                    !std::equal(std::begin(before.layer_on), std::end(before.layer_on), std::begin(after.layer_on));
    return change;
}

int run_configuration(app_quilldesk& app)
{
    // This has to be a copy taken before the sheet exists: the sheet works on the live settings,
    // and a reference would compare them with themselves.
    const quill_settings before = app.settings();
    property_sheet_configuration sheet(app.settings(), app.main_frame());
    QObject::connect(&sheet, &property_sheet_configuration::help_requested, &app,
                     [&app] { app.help_window()->show_topic("configuration"); });
    const int result = sheet.exec();
    if (result != QDialog::Accepted)
        return result;
    const configuration_change change = compare_configuration(before, app.settings());
    for (map_document* document : app.documents()) {
        // The reload comes first so that the views draw the newly loaded data.
        if (change.reload)
            document->doc().reload_map(change.folders);
        document->update_all_views();
    }
    return result;
}

}  // namespace quill
