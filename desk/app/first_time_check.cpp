/*
 * Searches for the folder and then for a user in it, storing both in the settings, and turns the
 * answer to a failure report into the result.
 */
#include "desk/app/first_time_check.h"

#include "platform/pilot_discovery.h"

namespace quill {

bool first_time_check(const settings_store& pilot_settings, quill_settings& settings, user_interaction& ui)
{
    std::string error_text;
    // The order matters: the user is looked up in the folder that the first call has just found.
    if (find_pilot_dir(pilot_settings, settings.pilot_dir, error_text) &&
        find_pilot_user(settings.pilot_dir, settings.pilot_name, error_text))
        return true;
    // The accept button means "keep trying", so answer_ok gives false.
    return ui.show_errors("First-Time Run", "Keep trying at startup", error_text) != answer_ok;
}

}  // namespace quill
