#pragma once
// What an operation of the core asks of the user: message boxes, the report
// dialog, a yes/no question, a value, the wait cursor, a progress window and
// the file choosers. The desktop program answers with real dialogs; tests and
// the command-line tools answer with their own implementation.
#include <memory>
#include <string>

#include "common/progress.h"

namespace quill {

constexpr int answer_ok = 1;      // IDOK
constexpr int answer_cancel = 2;  // IDCANCEL

class user_interaction {
public:
    virtual ~user_interaction() = default;

    // A message box with an OK button.
    virtual void show_message(const std::string& text) = 0;
    // A yes/no message box; true for yes.
    virtual bool ask_yes_no(const std::string& text) = 0;
    // The report dialog: a long text under a title, with the accept button
    // captioned accept_caption (empty keeps "So What?"). Answers answer_ok
    // or answer_cancel.
    virtual int show_errors(const std::string& title, const std::string& accept_caption,
                            const std::string& text) = 0;
    // The prompt dialog: edits value (initialised with initial_text when one
    // is given); false on Cancel, leaving value as it was.
    virtual bool ask_value(const std::string& prompt, std::string& value, const std::string* initial_text) = 0;

    virtual void begin_wait_cursor() = 0;
    virtual void end_wait_cursor() = 0;

    // A modeless progress window with one status line (its bar hidden) and,
    // when show_cancel is set, a Cancel button. Destroying it closes it.
    virtual std::unique_ptr<progress_sink> open_progress(bool show_cancel) = 0;

    // The standard file dialogs; on confirmation path receives the choice.
    // filter holds the dialog's filter fields separated by line feeds.
    virtual bool choose_open_file(std::string& path, const std::string& filter) = 0;
    virtual bool choose_save_file(std::string& path, const std::string& filter,
                                  const std::string& default_extension) = 0;
};

// Shows the wait cursor for the life of the object.
class wait_cursor {
public:
    explicit wait_cursor(user_interaction& ui) : ui_(ui) { ui_.begin_wait_cursor(); }
    ~wait_cursor() { ui_.end_wait_cursor(); }
    wait_cursor(const wait_cursor&) = delete;
    wait_cursor& operator=(const wait_cursor&) = delete;

private:
    user_interaction& ui_;
};

}  // namespace quill
