#pragma once
// What an operation run on a worker thread shows the user, kept in order
// and shown later on the thread that owns the real user interface: message
// boxes, progress windows with their status lines, the wait cursor. A county
// import asks no questions; asked one anyway, it answers no or Cancel.
#include <memory>
#include <string>
#include <vector>

#include "common/user_interaction.h"

namespace quill {

class deferred_interaction final : public user_interaction {
public:
    void show_message(const std::string& text) override;
    bool ask_yes_no(const std::string& text) override;
    int show_errors(const std::string& title, const std::string& accept_caption, const std::string& text) override;
    bool ask_value(const std::string& prompt, std::string& value, const std::string* initial_text) override;
    void begin_wait_cursor() override;
    void end_wait_cursor() override;
    // Its Cancel is never pressed.
    std::unique_ptr<progress_sink> open_progress(bool show_cancel) override;
    bool choose_open_file(std::string& path, const std::string& filter) override;
    bool choose_save_file(std::string& path, const std::string& filter, const std::string& default_extension) override;

    // Shows everything kept, in order, on ui; then forgets it.
    void replay(user_interaction& ui);

private:
    enum class kind { message, errors, open_progress, open_progress_with_cancel, status, close_progress,
                      begin_wait, end_wait };
    struct event {
        kind what;
        std::string text;
        std::string title, caption;  // of the errors dialog
    };
    class deferred_progress;

    std::vector<event> events_;
};

}  // namespace quill
