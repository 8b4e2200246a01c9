#include "platform/replacing_file.h"

#include <filesystem>
#include <random>

#include "common/text_format.h"

namespace quill {

bool replacing_file::open(const std::string& path)
{
    abandon();
    // A name nobody else uses in the target's folder; the folder matters,
    // because only a rename within one file system replaces in one step.
    std::random_device seed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string candidate = path + format_text(".%08x.tmp", unsigned(seed()));
        std::error_code error;
        if (std::filesystem::exists(candidate, error) || error)
            continue;
        if (!writer_.open(candidate))
            return false;
        target_ = path;
        temporary_ = candidate;
        return true;
    }
    return false;
}

bool replacing_file::commit()
{
    if (temporary_.empty())
        return false;
    const bool written = writer_.close();
    std::error_code error;
    if (written)
        std::filesystem::rename(temporary_, target_, error);
    if (!written || error) {
        abandon();
        return false;
    }
    temporary_.clear();
    target_.clear();
    return true;
}

void replacing_file::abandon()
{
    writer_.close();
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
    temporary_.clear();
    target_.clear();
}

}  // namespace quill
