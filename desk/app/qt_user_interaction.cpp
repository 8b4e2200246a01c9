/*
 * Turns the core's questions into Qt dialogs and the users' answers back into plain C++ values.
 * Text arrives as UTF-8 in std::string and is converted to QString at this border, then back again
 * for results. In-out parameters are written only after the user accepts, so a cancelled call
 * leaves the caller's value as it was. The dialogs are given m_owner, a QPointer that turns null
 * when the owner widget is destroyed.
 */
#include "desk/app/qt_user_interaction.h"

#include <QApplication>
#include <QMessageBox>

#include "desk/widgets/dialog_errors.h"
#include "desk/widgets/dialog_progress.h"
#include "desk/widgets/dialog_value.h"
#include "desk/app/file_choosers.h"
#include "desk/widgets/string_table.h"

namespace quill {

namespace {
QString qt_text(const std::string& text)
{
    // Turns "a\r\nb" into "a\nb", so the message boxes see one kind of line end. A lone "\r" is
    // left alone.
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    return shown;
}
}  // namespace

void qt_user_interaction::show_message(const std::string& text)
{
    QMessageBox::information(m_owner, QString::fromStdString(load_string(57344)), qt_text(text));
}

bool qt_user_interaction::ask_yes_no(const std::string& text)
{
    return QMessageBox::question(m_owner, QString::fromStdString(load_string(57344)), qt_text(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int qt_user_interaction::show_errors(const std::string& title, const std::string& accept_caption,
                                     const std::string& text)
{
    dialog_errors dialog(m_owner, QString::fromStdString(title), QString::fromStdString(accept_caption),
                         QString::fromStdString(text));
    // Any result other than Accepted counts as answer_cancel.
    return dialog.exec() == QDialog::Accepted ? answer_ok : answer_cancel;
}

bool qt_user_interaction::ask_value(const std::string& prompt, std::string& value, const std::string* initial_text)
{
    QString target = QString::fromStdString(value);
    QString initial = initial_text ? QString::fromStdString(*initial_text) : QString();
    // A null initial_text is passed on as null, so "no initial text" stays distinct from an empty
    // one. Both strings are declared before the dialog and so outlive it.
    dialog_value dialog(m_owner, QString::fromStdString(prompt), target, initial_text ? &initial : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = target.toStdString();
    return true;
}

void qt_user_interaction::begin_wait_cursor()
{
    // Qt keeps override cursors on a stack, so pairs may nest, but each begin needs exactly one
    // end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void qt_user_interaction::end_wait_cursor()
{
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<progress_sink> qt_user_interaction::open_progress(bool show_cancel)
{
    auto progress = std::make_unique<dialog_progress>();
    progress->create(m_owner, show_cancel);
    progress->hide_bar();
    // The caller owns the dialog through the returned pointer; its bar starts out hidden.
    return progress;
}

bool qt_user_interaction::choose_open_file(std::string& path, const std::string& filter)
{
    QString chosen = QString::fromStdString(path);
    // The quill:: prefix is needed: inside this class the plain name would find the member
    // function, which hides the free one.
    if (!quill::choose_open_file(chosen, QString::fromStdString(filter), m_owner))
        return false;
    path = chosen.toStdString();
    return true;
}

bool qt_user_interaction::choose_save_file(std::string& path, const std::string& filter,
                                           const std::string& default_extension)
{
    QString chosen = QString::fromStdString(path);
    if (!quill::choose_save_file(chosen, QString::fromStdString(filter), QString::fromStdString(default_extension),
                                 m_owner))
        return false;
    path = chosen.toStdString();
    return true;
}

}  // namespace quill
