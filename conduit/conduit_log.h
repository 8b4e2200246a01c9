#pragma once
// Every line the conduit reports goes to the sync log, one entry per call.
#include "platform/sync_manager/sync_manager.h"

#include <string>

namespace quill {

inline void conduit_log(const std::string& text) { log_add_entry(text.c_str(), -1, 0); }

}  // namespace quill
