/*
 * Implements user_interaction with fixed answers that return at once, so code that talks to a user
 * runs through without waiting for one; the message count is the only state.
 */
#pragma once
// A user who is never asked anything: messages are counted and dropped,
// questions answered yes, choosers cancelled, progress shown nowhere.
#include <memory>
#include <string>

#include "common/user_interaction.h"

namespace quill::bench {

class silent_interaction : public user_interaction {
    struct silent_progress : progress_sink {
        void set_status(const std::string&) override {}
        bool poll() override { return false; }
    };

public:
    void show_message(const std::string&) override { ++messages; }
    bool ask_yes_no(const std::string&) override { return true; }
    // Does not raise messages; only show_message does.
    int show_errors(const std::string&, const std::string&, const std::string&) override { return answer_ok; }
    // Returns false with the caller's text untouched, as the two file choosers do.
    bool ask_value(const std::string&, std::string&, const std::string*) override { return false; }
    void begin_wait_cursor() override {}
    void end_wait_cursor() override {}
    std::unique_ptr<progress_sink> open_progress(bool) override { return std::make_unique<silent_progress>(); }
    bool choose_open_file(std::string&, const std::string&) override { return false; }
    bool choose_save_file(std::string&, const std::string&, const std::string&) override { return false; }

    // Never reset here, so it adds up over the life of the object.
    int messages = 0;
};

}  // namespace quill::bench
