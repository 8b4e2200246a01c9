#include "desk/prep/prep_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace quill {

std::string why_not_input(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        return error.message();
    if (fs::is_directory(status))
        return "it is a folder";
    if (fs::is_fifo(status))
        return {};  // opening it waits for its writer, as any reader does
    if (!fs::is_regular_file(status))
        return "it is a device or a socket, not a file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::strerror(errno);
    std::fclose(file);
    if (fs::file_size(path, error) == 0 && !error)
        return "it is empty";
    return {};
}

std::string refusal_text(const std::string& input, const std::string& why, const std::string& kept)
{
    return input + ": " + why + "; " + kept + " not changed";
}

}  // namespace quill
