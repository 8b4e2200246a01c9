#pragma once
// What a file is, to tell whether a command left it alone: a checksum of its
// bytes and its identity (a file rewritten with the same bytes, or replaced
// by a copy, is still a change).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_access.h"
#include "support/temp_dir.h"

namespace quill::test {

struct file_snapshot {
    bool exists = false;
    uint64_t checksum = 0;  // FNV-1a of the bytes
    file_identity identity;
    bool operator==(const file_snapshot&) const = default;
};

// FNV-1a of the file's bytes (of nothing when it cannot be read).
inline uint64_t checksum_of(const std::string& path)
{
    uint64_t sum = 14695981039346656037ull;
    for (unsigned char c : read_file_bytes(path))
        sum = (sum ^ c) * 1099511628211ull;
    return sum;
}

inline file_snapshot snapshot_of(const std::string& path)
{
    file_snapshot s;
    s.exists = std::filesystem::exists(path);
    s.checksum = checksum_of(path);
    s.identity = identity_of(path);
    return s;
}

// Every file of a folder by its name.
using folder_snapshot = std::map<std::string, file_snapshot>;

inline folder_snapshot snapshot_of_folder(const std::string& folder)
{
    folder_snapshot files;
    for (const std::filesystem::directory_entry& item : std::filesystem::directory_iterator(folder))
        files[item.path().filename().string()] = snapshot_of(item.path().string());
    return files;
}

// The names of the files that are not as they were, added or removed.
inline std::vector<std::string> changed_files(const folder_snapshot& before, const folder_snapshot& after)
{
    std::vector<std::string> names;
    for (const auto& [name, state] : before)
        if (!after.contains(name) || after.at(name) != state)
            names.push_back(name);
    for (const auto& [name, state] : after)
        if (!before.contains(name))
            names.push_back(name);
    return names;
}

}  // namespace quill::test
