#pragma once
// The installer's one window: the desktop folder, the user and the exchange
// folder that were found, the next step, and the button that runs it
// ("Go", then "OK" or "Continue").
#include <QDialog>

#include "setup/installer.h"

class QLabel;
class QPushButton;

namespace quill {

class dialog_installer : public QDialog {
    Q_OBJECT
public:
    dialog_installer(installer_state& state, const settings_store& pilot_settings, install_flag_writer set_flag,
                     QWidget* parent = nullptr);

    // The checks, with the errors dialog when they fail; run once before
    // the dialog shows.
    void initialise();

    QLabel* static_text(int id) const;  // 1000, 1003, 1004, 1005, 1006
    QPushButton* go_button() const { return m_go; }

    void accept() override;  // the button and Enter: the step of the phase

private:
    void fill_statics();
    void show_errors(const std::string& text);

    installer_state& m_state;
    const settings_store& m_pilotSettings;
    install_flag_writer m_setFlag;
    QLabel* m_pilotDir;
    QLabel* m_userNumber;
    QLabel* m_userName;
    QLabel* m_userDir;
    QLabel* m_step;
    QPushButton* m_go;
};

}  // namespace quill
