/*
 * Works out default folders at run time, each with a fallback when the system gives no answer.
 */
#include "platform/install_paths.h"

#include <filesystem>
#include <system_error>

#if defined(__unix__)
#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#endif

#ifndef QUILL_BUNDLED_MAP_DIR
#define QUILL_BUNDLED_MAP_DIR "Map Data/"
#endif

namespace quill {

std::string program_directory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without a readable /proc link the result is empty, and bundled_map_dir goes straight to its
    // fallback.
    if (error || self.empty())
        return {};
    return self.parent_path().string() + "/";
}

std::string bundled_map_dir()
{
    const std::string program = program_directory();
    if (!program.empty()) {
        // A program in /opt/app/bin/ gives /opt/app/share/quilldesk/Map Data/ once the ".." is
        // resolved, with its closing slash kept.
        const std::string installed = program + "../share/quilldesk/Map Data/";
        std::error_code error;
        if (std::filesystem::is_directory(installed, error)) {
            std::string normal = std::filesystem::path(installed).lexically_normal().string();
            if (normal.empty() || normal.back() != '/')
                normal += '/';
            return normal;
        }
    }
    return QUILL_BUNDLED_MAP_DIR;
}

std::string home_directory()
{
#if defined(__unix__)
    // An empty HOME counts as unset, and the user database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
#endif
    return {};
}

std::string default_pilot_dir()
{
    const std::string home = home_directory();
    // With no home known, the folder is relative to the current one.
    return home.empty() ? std::string("pilot") : home + "/pilot";
}

}  // namespace quill
