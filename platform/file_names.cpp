/*
 * Checks and matches single file names, comparing case byte by byte through tolower.
 */
#include "platform/file_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quill {

bool is_single_path_component(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 3 puts the zero byte into the set; a plain literal would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    // Sizes are compared first, as std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char l, char r) {
               return std::tolower(static_cast<unsigned char>(l)) == std::tolower(static_cast<unsigned char>(r));
           });
}

std::string find_name_ignoring_case(const std::string& directory, const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
    if (fs::exists(dir / name, error))
        return name;
    std::string found;
    // For "users.dat", entries "Users.dat" and "USERS.DAT" give "USERS.DAT", since capitals sort
    // first.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        // Sorted choice, so the outcome does not depend on directory order.
        if (equal_ignoring_case(entry, name) && (found.empty() || entry < found))
            found = entry;
    }
    return found;
}

}  // namespace quill
