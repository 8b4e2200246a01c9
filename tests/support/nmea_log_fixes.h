#pragma once
// The fixes of a real receiver's NMEA log, decoded plainly for comparing what
// other programs make of the log.
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quill::test {

// Positions of a log's fix sentences (RMC and GLL with a valid fix, GGA
// with a fix), by time of day hhmmss: a receiver may give one time a
// position in each, at different precisions.
using fix_positions = std::map<int, std::vector<std::pair<int32_t, int32_t>>>;

inline fix_positions log_fixes(const std::string& path)
{
    fix_positions fixes;
    std::ifstream in(path);
    std::string line;
    const auto degrees = [](const std::string& value, const std::string& hemisphere, int degree_digits) {
        const double d =
            std::stod(value.substr(0, size_t(degree_digits))) + std::stod(value.substr(size_t(degree_digits))) / 60;
        return int32_t(std::llround((hemisphere == "S" || hemisphere == "W" ? -d : d) * 1e6));
    };
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line.substr(0, line.find('*')));
        for (std::string field; std::getline(fields, field, ',');)
            f.push_back(field);
        if (f.size() < 7 || f[0].size() != 6)
            continue;
        const std::string kind = f[0].substr(3);
        size_t at, time_at;
        if (kind == "RMC" && f[2] == "A")
            at = 3, time_at = 1;
        else if (kind == "GGA" && !f[6].empty() && f[6] != "0")
            at = 2, time_at = 1;
        else if (kind == "GLL" && f[6] == "A")
            at = 1, time_at = 5;
        else
            continue;
        if (f[at].size() < 4 || f[at + 2].size() < 5 || f[time_at].size() < 6)
            continue;
        fixes[std::stoi(f[time_at].substr(0, 6))].push_back(
            {degrees(f[at], f[at + 1], 2), degrees(f[at + 2], f[at + 3], 3)});
    }
    return fixes;
}

// hhmmss of a time in seconds since 1970 UTC.
inline int time_of_day(int64_t time)
{
    const int64_t of_day = ((time % 86400) + 86400) % 86400;
    return int(of_day / 3600 * 10000 + of_day / 60 % 60 * 100 + of_day % 60);
}

// Whether the position (micro-degrees) is one of the log's fix positions,
// to a micro-degree.
inline bool is_fix_position(const fix_positions& fixes, int32_t lat, int32_t lon)
{
    for (const auto& [time, positions] : fixes)
        for (const auto& position : positions)
            if (std::abs(lat - position.first) <= 1 && std::abs(lon - position.second) <= 1)
                return true;
    return false;
}

}  // namespace quill::test
