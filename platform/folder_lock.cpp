/*
 * Holds a folder's lock through one open descriptor: a non-negative fd_ means held, and trying
 * again first drops the old lock.
 */
#include "platform/folder_lock.h"

#include "platform/file_access.h"

namespace quill {

bool folder_lock::try_lock(const std::string& folder)
{
    unlock();
    error_.clear();
    fd_ = lock_folder(folder.empty() ? std::string(".") : folder, busy_);
    if (fd_ < 0 && !busy_)
        error_ = last_error_text();
    return fd_ >= 0;
}

void folder_lock::unlock()
{
    close_file(fd_);
    fd_ = -1;
    busy_ = false;
}

}  // namespace quill
