#pragma once
// What the preparation commands ask of the user, answered on a console:
// messages and reports are printed, questions answered yes, the file
// choosers answered from the command line, and progress shown as one line
// that overwrites itself when the output is a terminal.
#include <cstdio>
#include <deque>
#include <string>

#include "common/user_interaction.h"

namespace quill {

class console_interaction : public user_interaction {
public:
    explicit console_interaction(std::FILE* out = stdout, std::FILE* progress = stderr);

    // Paths the next file choosers answer with; an empty queue cancels.
    std::deque<std::string> open_files, save_files;
    int messages_shown = 0;

    void show_message(const std::string& text) override;
    bool ask_yes_no(const std::string& text) override;
    int show_errors(const std::string& title, const std::string& accept_caption, const std::string& text) override;
    bool ask_value(const std::string& prompt, std::string& value, const std::string* initial_text) override;
    void begin_wait_cursor() override {}
    void end_wait_cursor() override {}
    std::unique_ptr<progress_sink> open_progress(bool show_cancel) override;
    bool choose_open_file(std::string& path, const std::string& filter) override;
    bool choose_save_file(std::string& path, const std::string& filter, const std::string& default_extension) override;

    // Ends a progress line in place so that the next text starts on its own line.
    void end_progress_line();

private:
    friend class console_progress;
    void print(const std::string& text);

    std::FILE* out_;
    std::FILE* progress_;
    bool progress_is_terminal_;
    bool progress_line_open_ = false;
};

// The text with "\r\n" line ends as a console shows it ("\n").
std::string console_text(const std::string& text);

}  // namespace quill
