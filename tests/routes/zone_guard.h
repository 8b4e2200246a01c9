#pragma once
// Puts the process into a given time zone for one test and restores the
// previous setting afterwards. A named zone ("America/Chicago") that the
// system does not have would silently be UTC: the test then fails saying
// so. Rules written out ("UTC0", "EST5EDT,M3.2.0,M11.1.0") need no files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace quill::test {

class zone_guard {
public:
    explicit zone_guard(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
        const std::string name = zone;
        const char* folder = std::getenv("TZDIR");
        const std::filesystem::path file = std::filesystem::path(folder ? folder : "/usr/share/zoneinfo") / name;
        if (name.find('/') != std::string::npos && name.find(',') == std::string::npos &&
            !std::filesystem::exists(file))
            ADD_FAILURE() << "time zone " << zone << " is not installed (no " << file.string()
                          << "); tools/setup.sh installs tzdata";
    }
    ~zone_guard()
    {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    zone_guard(const zone_guard&) = delete;
    zone_guard& operator=(const zone_guard&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace quill::test
