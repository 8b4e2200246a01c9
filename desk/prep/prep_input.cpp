/*
 * Judges the paths given to a command before their contents are read, and words the refusals. Both
 * checks answer with a reason, empty for no objection, and look at the file type first, because
 * opening a FIFO can block.
 */
#include "desk/prep/prep_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/text_compare.h"

namespace quill {

std::string why_not_input(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are followed, so a link is judged by its target; a path that is not there sets error.
    const fs::file_status status = fs::status(path, error);
    if (error)
        return error.message();
    if (fs::is_directory(status))
        return "it is a folder";
    if (fs::is_fifo(status))
        return {};  // opening it waits for its writer, as any reader does
    if (!fs::is_regular_file(status))
        return "it is a device or a socket, not a file";
    // Opened only to learn whether it can be read, which the type does not tell.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::strerror(errno);
    std::fclose(file);
    if (fs::file_size(path, error) == 0 && !error)
        return "it is empty";
    return {};
}

std::string why_not_regular_file(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return "cannot be opened (" + error.message() + ")";
    if (fs::is_directory(status))
        return "is a folder";
    if (!fs::is_regular_file(status))
        return "is not a regular file";
    return {};
}

// A file of the exact name wins, otherwise the first match in the folder's unspecified order. Only
// the last part of path is matched regardless of case.
std::string existing_file_any_case(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path wanted(path);
    std::error_code ec;
    if (fs::exists(wanted, ec))
        return path;
    // A bare name is sought in the current folder, and the answer is again a bare name.
    const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    const std::string target = ascii_lowered(wanted.filename().string());
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (ascii_lowered(it->path().filename().string()) == target)
            return (wanted.has_parent_path() ? folder / it->path().filename() : it->path().filename()).string();
    }
    return {};
}

std::string refusal_text(const std::string& input, const std::string& why, const std::string& kept)
{
    return input + ": " + why + "; " + kept + " not changed";
}

}  // namespace quill
