/*
 * Answers the commands' prompts without waiting for a person: text goes to one stream, progress to
 * another, and file choices come from queues. Printed text passes through print, which first
 * clears an open progress line so that a message never lands on the tail of a status. A
 * console_progress draws that line through its owner's stream and flag, so the console_interaction
 * must outlive it.
 */
#include "console_interaction.h"

#include "common/interrupt_cancel.h"

#include <unistd.h>

namespace quill {

// Drops a "\r" only when "\n" follows it: "a\r\nb\r" becomes "a\nb\r".
std::string console_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

class console_progress : public progress_sink {
public:
    explicit console_progress(console_interaction& owner) : owner_(owner) {}
    ~console_progress() override { owner_.end_progress_line(); }
    void set_status(const std::string& text) override
    {
        if (!owner_.progress_is_terminal_)
            return;
        // Status texts are short; cut them so the line never wraps.
        std::fprintf(owner_.progress_, "\r%.78s\x1b[K", text.c_str());
        // The status ends in no newline, so without the flush it could sit in a buffer.
        std::fflush(owner_.progress_);
        owner_.progress_line_open_ = true;
    }
    // Ctrl+C answers Cancel (see main).
    bool poll() override { return interrupt_requested(); }

private:
    console_interaction& owner_;
};

// A null progress stream counts as no terminal, and set_status then returns before it would write.
console_interaction::console_interaction(std::FILE* out, std::FILE* progress)
    : out_(out), progress_(progress), progress_is_terminal_(progress && isatty(fileno(progress)))
{
}

void console_interaction::end_progress_line()
{
    if (progress_line_open_) {
        std::fprintf(progress_, "\r\x1b[K");
        std::fflush(progress_);
        progress_line_open_ = false;
    }
}

void console_interaction::print(const std::string& text)
{
    end_progress_line();
    std::string shown = console_text(text);
    // Empty text prints as a blank line; testing for it first keeps back() off an empty string.
    if (shown.empty() || shown.back() != '\n')
        shown += '\n';
    std::fputs(shown.c_str(), out_);
    std::fflush(out_);
}

void console_interaction::show_message(const std::string& text)
{
    // Reports and questions are not counted: run_view and run_render compare this count around a
    // load to choose their exit status.
    ++messages_shown;
    print(text);
}

bool console_interaction::ask_yes_no(const std::string& text)
{
    print(text + " (yes)");
    return true;
}

int console_interaction::show_errors(const std::string& title, const std::string&, const std::string& text)
{
    print("== " + title + " ==");
    if (!text.empty())
        print(text);
    return answer_ok;
}

bool console_interaction::ask_value(const std::string& prompt, std::string& value, const std::string* initial_text)
{
    // Without an initial text the caller's own value stands as the answer.
    if (initial_text)
        value = *initial_text;
    print(prompt + " " + value);
    return true;
}

std::unique_ptr<progress_sink> console_interaction::open_progress(bool)
{
    return std::make_unique<console_progress>(*this);
}

bool console_interaction::choose_open_file(std::string& path, const std::string&)
{
    // Each answer uses up one path; on a cancel the caller's path is left as it was.
    if (open_files.empty())
        return false;
    path = open_files.front();
    open_files.pop_front();
    return true;
}

bool console_interaction::choose_save_file(std::string& path, const std::string&, const std::string&)
{
    if (save_files.empty())
        return false;
    path = save_files.front();
    save_files.pop_front();
    return true;
}

}  // namespace quill
