#pragma once
// Where points received from the handheld go: the trail of a map document.
#include <cstdint>
#include <ctime>

namespace quill {

class breadcrumb_sink {
public:
    virtual ~breadcrumb_sink() = default;
    // time in seconds since 1970-01-01 00:00 UTC; position in micro-degrees.
    virtual void add_breadcrumb(std::time_t time, int32_t latitude, int32_t longitude) = 0;
};

}  // namespace quill
