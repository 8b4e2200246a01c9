#pragma once
// The one way a file that replaces another is written. Either the whole new
// file is in place when commit() answers true, or the old one is as it was:
// - the bytes go to a temporary file created exclusively beside the target
//   (two writers of one file never share it); every write and the close are
//   checked, the file is synced, it gets the old file's permissions, one
//   rename puts it in place and the folder is synced;
// - a symbolic link is followed: the file it points to is replaced, the link
//   stays;
// - a target with further hard links is rewritten in place from the synced
//   temporary file, so that every name keeps showing the same file;
// - a target that exists and is not a regular file (a device, a FIFO, a
//   socket, or a link to one) is written in place without a rename, as any
//   tool writes to /dev/null.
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

    // Starts the writing of path, with writer() open on what is written.
    // False (error() says why) when nothing can be written there.
    bool open(const std::string& path);
    // The same for a writer that opens a file by name itself (an image or a
    // drawing written by Qt): write_path() is then an empty file to write.
    bool prepare(const std::string& path);
    const std::string& write_path() const { return write_path_; }
    binary_writer& writer() { return writer_; }

    // Checks the writing, then puts the new file in place. False (the old
    // file untouched, the temporary file removed, error() saying why) when
    // any step failed. A file written in place has no old file to keep.
    bool commit();
    // Drops what was written (removing the temporary file).
    void abandon();

    // The two halves of commit(), for a change of several files that is
    // made in one step: finish() checks and syncs the new file, install()
    // puts it in place.
    bool finish();
    bool install();
    // After finish(): forgets the temporary file without removing it, for a
    // journal that names it to put in place (replacing_file_set).
    void release();
    // The file that is replaced (a link followed).
    const std::string& target() const { return target_; }

    const std::string& error() const { return error_; }

private:
    enum class mode { none, replace, rewrite_linked, in_place };
    bool start(const std::string& path, bool open_writer);
    bool fail(const std::string& what);

    binary_writer writer_;
    mode mode_ = mode::none;
    std::string target_;
    std::string write_path_;
    std::string error_;
    bool finished_ = false;
    bool writing_ = false;  // writer() is open on write_path()
};

// Puts a finished temporary file in place of target, as install() does: by
// one rename and a sync of the folder, or when rewrite is set by writing its
// bytes over target (which keeps its hard links) and removing it. False (why
// says why) when that fails; the temporary file then stays.
bool put_in_place(const std::string& temporary, const std::string& target, bool rewrite, std::string& why);

// Removes the temporary files that writers of path which were killed before
// they finished left beside it (a link followed). Only for a caller that
// knows nobody is writing path meanwhile.
void remove_temporaries_of(const std::string& path);

// Copies the regular file source over target through a replacing_file;
// false (why says why) when source is not a regular file or any step fails.
bool copy_file_into_place(const std::string& source, const std::string& target, std::string& why);

}  // namespace quill
