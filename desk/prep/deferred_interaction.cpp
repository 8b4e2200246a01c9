/*
 * Records user interface calls as events in one list instead of showing them, and replay() later
 * carries them out in the same order on a real interface. Progress sinks handed out by
 * open_progress() write into that same list, so status lines and window closings keep their place
 * among messages and wait cursor changes. Questions and file choosers are answered at once and
 * leave no event. The list has no lock, so recording must be over before another thread replays.
 */
#include "desk/prep/deferred_interaction.h"

namespace quill {

class deferred_interaction::deferred_progress final : public progress_sink {
public:
    // Holds a reference to the owner's list, and the destructor still writes to it, so the sink
    // must be gone before the interaction is.
    explicit deferred_progress(std::vector<event>& events) : events_(events) {}
    ~deferred_progress() override { events_.push_back({kind::close_progress, {}, {}, {}}); }
    void set_status(const std::string& text) override { events_.push_back({kind::status, text, {}, {}}); }
    bool poll() override { return false; }

private:
    std::vector<event>& events_;
};

void deferred_interaction::show_message(const std::string& text)
{
    events_.push_back({kind::message, text, {}, {}});
}

bool deferred_interaction::ask_yes_no(const std::string&)
{
    return false;
}

int deferred_interaction::show_errors(const std::string& title, const std::string& accept_caption,
                                      const std::string& text)
{
    // The event takes text before title and caption, unlike the parameters here. The caller gets
    // Cancel at once; what the user answers during replay is dropped.
    events_.push_back({kind::errors, text, title, accept_caption});
    return answer_cancel;
}

bool deferred_interaction::ask_value(const std::string&, std::string&, const std::string*)
{
    return false;
}

void deferred_interaction::begin_wait_cursor()
{
    events_.push_back({kind::begin_wait, {}, {}, {}});
}

void deferred_interaction::end_wait_cursor()
{
    events_.push_back({kind::end_wait, {}, {}, {}});
}

std::unique_ptr<progress_sink> deferred_interaction::open_progress(bool show_cancel)
{
    events_.push_back({show_cancel ? kind::open_progress_with_cancel : kind::open_progress, {}, {}, {}});
    return std::make_unique<deferred_progress>(events_);
}

bool deferred_interaction::choose_open_file(std::string&, const std::string&)
{
    return false;
}

bool deferred_interaction::choose_save_file(std::string&, const std::string&, const std::string&)
{
    return false;
}

void deferred_interaction::replay(user_interaction& ui)
{
    // Progress windows nest as they were opened.
    std::vector<std::unique_ptr<progress_sink>> open;
    // The innermost window is at the back: after two opens, a status goes to the second window and
    // the next close destroys that one, leaving the first to take later texts.
    for (const event& e : events_) {
        switch (e.what) {
        case kind::message: ui.show_message(e.text); break;
        case kind::errors: ui.show_errors(e.title, e.caption, e.text); break;
        case kind::open_progress:
        case kind::open_progress_with_cancel:
            open.push_back(ui.open_progress(e.what == kind::open_progress_with_cancel));
            break;
        case kind::status:
            if (!open.empty())
                open.back()->set_status(e.text);
            break;
        case kind::close_progress:
            if (!open.empty())
                open.pop_back();
            break;
        case kind::begin_wait: ui.begin_wait_cursor(); break;
        case kind::end_wait: ui.end_wait_cursor(); break;
        }
    }
    // Without this a second replay would show everything again.
    events_.clear();
}

}  // namespace quill
