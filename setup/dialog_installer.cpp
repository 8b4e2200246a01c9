/*
 * Shows what the installation checks found and runs the installation from a single button. Call
 * initialise() before showing the dialog: it sets the phase in the shared state, and accept()
 * decides by that phase whether to install or to close. A failed check or installation sets
 * phase_errors, so the next press only closes the window.
 */
#include "setup/dialog_installer.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/text_format.h"
#include "desk/widgets/dialog_errors.h"
#include "desk/widgets/toolbar_images.h"

namespace quill {

// The state and the settings are kept by reference and must outlive the dialog. The label texts
// set here stand until initialise() replaces them.
dialog_installer::dialog_installer(installer_state& state, const settings_store& pilot_settings,
                                   install_flag_writer set_flag, QWidget* parent)
    : QDialog(parent), m_state(state), m_pilotSettings(pilot_settings), m_setFlag(std::move(set_flag))
{
    setWindowTitle("VAZ Avizirezu");
    setWindowIcon(program_icon());
    auto* found = new QGroupBox(this);
    auto* found_layout = new QVBoxLayout(found);
    m_pilotDir = new QLabel("Pilot Directory", found);
    m_userNumber = new QLabel("User Number", found);
    m_userName = new QLabel("UserName", found);
    m_userDir = new QLabel("QM Directory", found);
    for (QLabel* label : {m_pilotDir, m_userNumber, m_userName, m_userDir}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        found_layout->addWidget(label);
    }
    m_step = new QLabel("Step", this);
    m_step->setWordWrap(true);
    m_step->setMinimumWidth(420);
    m_go = new QPushButton("OK", this);
    m_go->setDefault(true);
    // Only the button's click is connected, not the box's accepted signal as well, so one press
    // runs the step once.
    connect(m_go, &QPushButton::clicked, this, &dialog_installer::accept);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_go, QDialogButtonBox::AcceptRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(found);
    layout->addWidget(m_step);
    layout->addWidget(buttons);
}

// Any other id gives null.
QLabel* dialog_installer::static_text(int id) const
{
    switch (id) {
    case 1000: return m_pilotDir;
    case 1003: return m_userDir;
    case 1004: return m_step;
    case 1005: return m_userName;
    case 1006: return m_userNumber;
    default: return nullptr;
    }
}

void dialog_installer::initialise()
{
    std::string error_text;
    if (check_installation(m_pilotSettings, m_state, error_text)) {
        m_go->setText("Go");
        m_step->setText(QString::fromStdString(m_state.go_text()));
    } else {
        // Blocks until the user closes the errors, so they are seen before the main dialog.
        show_errors(error_text);
        m_state.phase = phase_errors;
        m_step->setText("Errors found.");
    }
    // Also done after a failed check; the labels then show whatever the state holds at that point.
    fill_statics();
}

void dialog_installer::fill_statics()
{
    m_userDir->setText(QString::fromStdString(m_state.user_dir));
    m_pilotDir->setText(QString::fromStdString(m_state.pilot_dir));
    m_userNumber->setText(QString::fromStdString(format_text("User Number: %d", int(m_state.user_number))));
    m_userName->setText(QString::fromStdString(m_state.user_name));
}

void dialog_installer::show_errors(const std::string& text)
{
    dialog_errors errors(this, "Install Errors", "Ok", QString::fromStdString(text));
    // There is nothing to choose here, only a text to acknowledge.
    errors.cancel_button()->hide();
    errors.exec();
}

void dialog_installer::accept()
{
    // Only phase_ready installs; in any other phase the button just closes the dialog.
    if (m_state.phase != phase_ready) {
        QDialog::accept();
        return;
    }
    std::string error_text;
    if (run_installation(m_state, m_setFlag, error_text)) {
        QMessageBox::information(this, windowTitle(),
                                 "Install ok.  You will need to restart hotsynch.exe before your next hotsync.");
        QDialog::accept();
        return;
    }
    show_errors(error_text);
    m_step->setText("Please check that the PalmPilot sync software is installed.");
    m_go->setText("Continue");
    // The window stays open with its message, and the next press closes it without a second
    // attempt.
    m_state.phase = phase_errors;
}

}  // namespace quill
