/*
 * Lists serial device paths by reading folder entries alone; no device is opened.
 * list_serial_devices starts with the by-id names, then makes one pass over the device folder per
 * prefix, each sorted by number. The same adapter can thus appear twice, under its by-id name and
 * its ttyUSB or ttyACM name.
 */
#include "platform/serial_device_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quill {

namespace {

namespace fs = std::filesystem;

// Names that start with prefix, ordered by the number that follows it.
std::vector<std::string> numbered(const fs::path& dir, const std::string& prefix)
{
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // The error_code forms do not throw, so a missing or unreadable folder just ends the loop and
    // gives an empty or shorter list.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        // At most nine digits keeps the value within a 32-bit long, so std::stol cannot throw;
        // ttyUSB10 gives 10, ttyUSB1a is skipped.
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            digits.size() > 9)
            continue;
        found.emplace_back(std::stol(digits), it->path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& entry : found)
        paths.push_back(std::move(entry.second));
    return paths;
}

std::vector<std::string> by_id(const fs::path& dir)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
        paths.push_back(it->path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

std::vector<std::string> list_serial_devices(const std::string& dev_dir)
{
    const fs::path dev(dev_dir);
    std::vector<std::string> devices = by_id(dev / "serial" / "by-id");
    for (const char* prefix : {"ttyUSB", "ttyACM", "rfcomm"})
        for (std::string& path : numbered(dev, prefix))
            devices.push_back(std::move(path));
    return devices;
}

}  // namespace quill
