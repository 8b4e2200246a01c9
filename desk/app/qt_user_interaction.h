#pragma once
// The desktop program's answers to the core's questions: real message boxes,
// the report, prompt and progress dialogs and the file choosers.
#include <QPointer>
#include <QWidget>

#include "common/user_interaction.h"

namespace quill {

class qt_user_interaction : public user_interaction {
public:
    explicit qt_user_interaction(QWidget* owner = nullptr) : m_owner(owner) {}
    void set_owner(QWidget* owner) { m_owner = owner; }

    void show_message(const std::string& text) override;
    bool ask_yes_no(const std::string& text) override;
    int show_errors(const std::string& title, const std::string& accept_caption, const std::string& text) override;
    bool ask_value(const std::string& prompt, std::string& value, const std::string* initial_text) override;
    void begin_wait_cursor() override;
    void end_wait_cursor() override;
    std::unique_ptr<progress_sink> open_progress(bool show_cancel) override;
    bool choose_open_file(std::string& path, const std::string& filter) override;
    bool choose_save_file(std::string& path, const std::string& filter, const std::string& default_extension) override;

private:
    QPointer<QWidget> m_owner;
};

}  // namespace quill
