#pragma once
// Writes a file that replaces an earlier one. The bytes go to a temporary file
// in the same folder, and commit() renames it over the target, so a failed or
// abandoned write leaves the earlier file whole.
#include <string>

#include "platform/binary_file.h"

namespace quill {

class replacing_file {
public:
    replacing_file() = default;
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~replacing_file() { abandon(); }

    // Creates the temporary file beside path; false when it cannot be created.
    bool open(const std::string& path);
    binary_writer& writer() { return writer_; }
    // Closes the temporary file and renames it over the target. False (the
    // target untouched, the temporary file removed) when any write failed.
    bool commit();
    void abandon();

private:
    binary_writer writer_;
    std::string target_;
    std::string temporary_;
};

}  // namespace quill
