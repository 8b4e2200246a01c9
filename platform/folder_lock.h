#pragma once
// One process at a time changing the files of a folder: an advisory lock on
// the folder itself, so that no lock file is left behind. It is given back
// when the object dies or the process ends, however it ends.
#include <string>

namespace quill {

class folder_lock {
public:
    folder_lock() = default;
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;
    ~folder_lock() { unlock(); }

    // Takes the lock when nobody holds it. False when somebody does (busy()
    // then says so) or the folder cannot be opened (error() says why).
    bool try_lock(const std::string& folder);
    void unlock();
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

}  // namespace quill
