/*
 * Lets code that talks to the user run with nobody at the screen. A test fills the answer queues,
 * runs the code, then inspects the recorded text; each answer comes off the front of its queue,
 * and an empty queue gives a default. Progress windows are separate objects that write back into
 * the interaction through pointers, so the interaction must outlive them.
 */
#pragma once
// A user_interaction for tests: records everything shown and answers from
// a script (defaults: OK, yes, keep the value, cancel the file dialogs).
#include <deque>
#include <string>
#include <vector>

#include "common/user_interaction.h"

namespace quill::test {

// Both pointers are borrowed and may stay null; the status text or the closing then goes
// unrecorded.
struct recorded_progress : progress_sink {
    std::vector<std::string>* log = nullptr;
    int polls_until_cancel = -1;  // -1: never cancel
    bool* open_flag = nullptr;
    void set_status(const std::string& text) override
    {
        if (log)
            log->push_back(text);
    }
    // Counts down to the cancelling poll and then stays cancelled: a start of 3 answers false,
    // false, true, and true from then on; a start of 0 answers true at once.
    bool poll() override
    {
        if (polls_until_cancel < 0)
            return false;
        if (polls_until_cancel == 0)
            return true;
        --polls_until_cancel;
        return polls_until_cancel == 0;
    }
    // Destruction is what counts as closing, so the flag tells a test whether the code has
    // released its progress window.
    ~recorded_progress() override
    {
        if (open_flag)
            *open_flag = false;
    }
};

class scripted_interaction : public user_interaction {
public:
    struct error_report {
        std::string title, accept_caption, text;
    };

    std::vector<std::string> messages;
    // Yes/no questions and value prompts share this list, in the order asked.
    std::vector<std::string> questions;
    std::vector<error_report> reports;
    std::vector<std::string> statuses;  // every progress status line, in order
    std::vector<std::string> open_filters;  // the filter of every open chooser, in order
    std::deque<bool> yes_no_answers;    // empty: yes
    std::deque<int> report_answers;     // empty: answer_ok
    std::deque<std::string> values;     // empty: keep the value, answer OK
    std::deque<bool> value_answers;     // OK (true) or Cancel of each prompt; empty: OK
    std::deque<std::string> open_files, save_files;  // empty: cancel
    int wait_depth = 0;
    int progress_windows_opened = 0;
    bool progress_open = false;
    int cancel_after_polls = -1;  // for the next progress window

    void show_message(const std::string& text) override { messages.push_back(text); }
    bool ask_yes_no(const std::string& text) override
    {
        questions.push_back(text);
        if (yes_no_answers.empty())
            return true;
        bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    int show_errors(const std::string& title, const std::string& accept_caption, const std::string& text) override
    {
        reports.push_back({title, accept_caption, text});
        if (report_answers.empty())
            return answer_ok;
        int answer = report_answers.front();
        report_answers.pop_front();
        return answer;
    }
    bool ask_value(const std::string& prompt, std::string& value, const std::string* initial_text) override
    {
        questions.push_back(prompt);
        // OK or Cancel is settled first: a Cancel returns before values is touched, so the queued
        // text stays for the next prompt and the caller's value is unchanged.
        if (!value_answers.empty()) {
            const bool ok = value_answers.front();
            value_answers.pop_front();
            if (!ok)
                return false;
        }
        // With no text queued, OK gives the initial text if there is one, else leaves the value as
        // it came in.
        if (values.empty()) {
            if (initial_text)
                value = *initial_text;
            return true;
        }
        value = values.front();
        values.pop_front();
        return true;
    }
    void begin_wait_cursor() override { ++wait_depth; }
    void end_wait_cursor() override { --wait_depth; }
    std::unique_ptr<progress_sink> open_progress(bool) override
    {
        auto p = std::make_unique<recorded_progress>();
        p->log = &statuses;
        // Copied, not consumed: the setting holds for later windows too until the test changes it,
        // and each window counts down its own copy.
        p->polls_until_cancel = cancel_after_polls;
        p->open_flag = &progress_open;
        progress_open = true;
        ++progress_windows_opened;
        return p;
    }
    bool choose_open_file(std::string& path, const std::string& filter) override
    {
        open_filters.push_back(filter);
        return take(open_files, path);
    }
    bool choose_save_file(std::string& path, const std::string&, const std::string&) override
    {
        return take(save_files, path);
    }

private:
    static bool take(std::deque<std::string>& queue, std::string& path)
    {
        if (queue.empty())
            return false;
        path = queue.front();
        queue.pop_front();
        return true;
    }
};

}  // namespace quill::test
