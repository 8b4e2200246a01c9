/*
 * Builds the path of a user's exchange directory, makes it the process's current directory and,
 * when that fails, leaves the decision to the user. check_conduit_directory goes through
 * enter_conduit_directory, which turns down unsuitable names before touching the file system. The
 * change affects relative paths in the whole program and is not undone here.
 */
#include "desk/exchange/conduit_directory.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/file_path.h"

namespace quill {

const char conduit_directory_question[] = "Conduit directory not found - see \"File | Configure\".  Proceed?";

std::string conduit_directory(const std::string& pilot_dir, const std::string& pilot_name)
{
    return pilot_dir + pilot_name + native_separator + "qm";
}

namespace {

// A name such as ".." or "a/b" would make the joined path lead somewhere other than one folder
// below pilot_dir.
bool plain_component(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find(native_separator) == std::string::npos;
}

bool same_text_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

}  // namespace

bool enter_conduit_directory(const std::string& pilot_dir, const std::string& pilot_name)
{
    if (!plain_component(pilot_name))
        return false;
    // With an error code, a missing folder gives false instead of an exception, and the current
    // directory stays as it was.
    std::error_code error;
    std::filesystem::current_path(conduit_directory(pilot_dir, pilot_name), error);
    return !error;
}

bool check_conduit_directory(const std::string& pilot_dir, const std::string& pilot_name, user_interaction& ui)
{
    bool found = false;
    if (enter_conduit_directory(pilot_dir, pilot_name)) {
        const std::string wanted = conduit_directory(pilot_dir, pilot_name);
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        // The folder read back may be spelled differently (links, doubled
        // separators); the same folder still counts.
        found = !error && (same_text_ignoring_case(current.string(), wanted) ||
                           std::filesystem::equivalent(current, wanted, error));
    }
    return found || ui.ask_yes_no(conduit_directory_question);
}

}  // namespace quill
