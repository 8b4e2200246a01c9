#pragma once
// A file system of a few kilobytes, for writers that meet a full disk: a
// tmpfs mounted on a folder of the test's own. Mounting needs root (CI runs
// as root); elsewhere available() is false and the test skips.
#include <sys/mount.h>

#include <string>

#include "support/temp_dir.h"

namespace quill::test {

class small_disk {
public:
    explicit small_disk(size_t bytes) : folder_(base_.file("disk"))
    {
        std::filesystem::create_directory(folder_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~small_disk()
    {
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    bool available() const { return mounted_; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }
    std::string folder() const { return folder_; }

private:
    temp_dir base_;
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace quill::test
