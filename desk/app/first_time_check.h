#pragma once
// The check of the first start: finds the handheld's desktop folder and its
// user; when that fails the user sees why and chooses to keep trying at the
// next start or to stop.
#include "common/user_interaction.h"
#include "desk/mapdata/quill_settings.h"
#include "platform/settings_store.h"

namespace quill {

// True when both were found or when the user cancels the report (the check
// is not run again); false when the user keeps trying at startup.
bool first_time_check(const settings_store& pilot_settings, quill_settings& settings, user_interaction& ui);

}  // namespace quill
