#pragma once
// The system's calls that the core's readers and writers use: files opened
// by descriptor and read at an offset, whole files mapped into memory, early
// write-back, the number of processors and the names of threads. POSIX here; a Windows build
// puts its own calls behind the same functions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// Asks the system to start writing what was flushed to the stream's file to
// disk, without waiting for it; a hint that does nothing where unsupported.
void start_writing_back(std::FILE* file);

// The processors this process may run on (at least 1).
unsigned processor_count();

// Names the calling thread for profilers and debuggers (at most 15
// characters are kept); does nothing where unsupported.
void name_this_thread(const char* name);

}  // namespace quill
