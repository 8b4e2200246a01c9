#pragma once
// Every line the conduit reports goes to the sync log, one entry per call.
#include "platform/sync_manager/sync_manager.h"

#include <string>

namespace quill {

inline void conduit_log(const char* text) { log_add_entry(text, -1, 0); }
inline void conduit_log(const std::string& text) { conduit_log(text.c_str()); }

}  // namespace quill
