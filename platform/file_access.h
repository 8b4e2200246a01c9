#pragma once
// The system's calls that the core's readers and writers use: files opened
// by descriptor and read at an offset, whole files mapped into memory,
// syncing, files created afresh, folder locks, the number of processors,
// the size of memory, the local time and the names of threads. POSIX here; a
// Windows build puts its own calls behind the same functions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace quill {

// A file opened for reading, by descriptor; -1 when it cannot be opened.
int open_read_only(const std::string& path);
void close_file(int fd);
// The size of an open regular file; -1 for anything else.
int64_t regular_file_size(int fd);
// Reads up to n bytes at offset; answers how many came, 0 at the end of the
// file or on an error.
size_t read_at(int fd, void* target, size_t n, uint64_t offset);

// A whole regular file mapped for reading; null data when it cannot be
// (empty files, pipes, a system without mapping): the caller reads instead.
struct mapped_file {
    const void* data = nullptr;
    size_t size = 0;
};
mapped_file map_for_reading(const std::string& path);
void unmap(mapped_file& map);

// Which version of a file lies at a path: a file replaced by renaming a new
// one over it differs from the old one even when size and time agree.
struct file_identity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modified_ns = 0;
    bool operator==(const file_identity&) const = default;
};
file_identity identity_of(const std::string& path);

// False when the open stream is a folder or cannot be examined: POSIX opens
// folders for reading, and their reads then fail.
bool is_plain_stream(std::FILE* file);

// Creates path for writing, failing when it exists already (exists is then
// set), so that nobody else has it open. Null on failure.
std::FILE* create_new_file(const std::string& path, bool& exists);
// Gives the open file the permissions of the regular file at from; does
// nothing when there is none.
void copy_permissions(const std::string& from, std::FILE* file);
// Waits until what was flushed to the stream's file is on disk; false on an
// error.
bool sync_to_disk(std::FILE* file);

// What stands at a path, a symbolic link followed.
struct path_kind {
    bool exists = false;
    bool regular = false;    // a regular file (else a device, FIFO, socket, folder)
    bool folder = false;
    unsigned links = 0;      // hard links of a regular file
};
path_kind kind_of_path(const std::string& path);
// Creates path afresh and empty (it must not exist), closed again; false
// when it cannot be (exists is then set when it was there already).
bool create_empty_file(const std::string& path, bool& exists);
// Gives the file at to the permissions of the regular file at from; true
// when there is none.
bool copy_permissions(const std::string& from, const std::string& to);
// Waits until the file (or folder) at path is on disk; false on an error.
bool sync_path(const std::string& path);
// Writes the bytes of the file from over the file to (which keeps its own
// identity: every hard link shows the new bytes) and syncs it; false on an
// error.
bool rewrite_with(const std::string& to, const std::string& from);
// Takes an advisory lock on a folder that only one open of it at a time can
// hold; answers the descriptor that holds it (close_file gives it back, as
// does the end of the process), or -1 with busy set when another holds it
// and clear when the folder cannot be opened.
int lock_folder(const std::string& folder, bool& busy);
// The last system error as words ("No space left on device").
std::string last_error_text();

// The processors this process may run on (at least 1).
unsigned processor_count();

// The machine's physical memory in bytes; 0 when it cannot be told.
uint64_t physical_memory_bytes();

// The local time of a time (the zone from TZ); false when the C library
// cannot give it.
bool local_time_of(std::time_t time, std::tm& fields);

// Names the calling thread for profilers and debuggers (at most 15
// characters are kept); does nothing where unsupported.
void name_this_thread(const char* name);

}  // namespace quill
