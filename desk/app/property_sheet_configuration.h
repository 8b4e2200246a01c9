#pragma once
// The Configuration sheet: two pages on the application's settings, stored
// when it ends with OK (the user name and the pilot folder as they change).
#include <QDialog>

#include "desk/mapdata/quill_settings.h"

class QDialogButtonBox;
class QTabWidget;

namespace quill {

class app_quilldesk;
class page_appearance;
class page_settings;

class property_sheet_configuration : public QDialog {
    Q_OBJECT
public:
    property_sheet_configuration(quill_settings& settings, QWidget* parent = nullptr);

    page_settings* settings_page() const { return m_settingsPage; }
    page_appearance* appearance_page() const { return m_appearancePage; }
    QTabWidget* tabs() const { return m_tabs; }
    QDialogButtonBox* buttons() const { return m_buttons; }

    void accept() override;

signals:
    void help_requested();

private:
    page_settings* m_settingsPage;
    page_appearance* m_appearancePage;
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
};

// What a change of the settings asks of the open maps.
struct configuration_change {
    bool folders = false;  // the map files are read from other folders
    bool reload = false;   // the loaded streets, places or outlines differ
};
configuration_change compare_configuration(const quill_settings& before, const quill_settings& after);

// Runs the sheet on the application's settings; after OK every map
// document is drawn again (and loaded again where the change asks for it).
// Answers QDialog::Accepted or QDialog::Rejected.
int run_configuration(app_quilldesk& app);

}  // namespace quill
