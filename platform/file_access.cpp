/*
 * Thin wrappers over system calls that turn failures into plain values: -1, 0 or null data.
 * map_for_reading chains the others: it opens, checks the size, maps and closes, and unmap later
 * releases the result. Callers own the descriptors and mappings they receive.
 */
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace quill {

int open_read_only(const std::string& path)
{
    int fd;
    // A signal may interrupt the open, which is then retried; O_CLOEXEC keeps the descriptor out
    // of programs started later.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void close_file(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

int64_t regular_file_size(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return int64_t(info.st_size);
}

size_t read_at(int fd, void* target, size_t n, uint64_t offset)
{
    for (;;) {
        // pread leaves the file position alone, so threads can share one descriptor. It may return
        // fewer than n bytes before the end.
        const ssize_t got = ::pread(fd, target, n, off_t(offset));
        if (got >= 0)
            return size_t(got);
        if (errno != EINTR)
            return 0;
    }
}

mapped_file map_for_reading(const std::string& path)
{
    mapped_file map;
    const int fd = open_read_only(path);
    if (fd < 0)
        return map;
    const int64_t size = regular_file_size(fd);
    // Empty files cannot be mapped; pipes and devices have no fixed size.
    if (size > 0 && uint64_t(size) <= uint64_t(SIZE_MAX)) {
        void* data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            map.data = data;
            map.size = size_t(size);
        }
    }
    close_file(fd);  // the mapping keeps the file
    return map;
}

void unmap(mapped_file& map)
{
    if (map.data)
        ::munmap(const_cast<void*>(map.data), map.size);
    // Cleared so that a second unmap does nothing.
    map = mapped_file{};
}

// Offset 0 with length 0 covers the whole file; bytes still in the stdio buffer are not included.
void start_writing_back(std::FILE* file)
{
#if defined(__linux__)
    ::sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
}

unsigned processor_count()
{
    // May be 0 when unknown. With 8 processors and a mask of 2 the answer is 2; with neither known
    // it is 1.
    unsigned cpus = std::thread::hardware_concurrency();
#if defined(__linux__)
    // A process pinned to fewer processors gains nothing from more threads.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int allowed = CPU_COUNT(&set);
        if (allowed > 0 && (cpus == 0 || unsigned(allowed) < cpus))
            cpus = unsigned(allowed);
    }
#endif
    return std::max(cpus, 1u);
}

void name_this_thread(const char* name)
{
#if defined(__linux__)
    // Linux allows 16 bytes with the terminator and refuses longer names, hence the cut.
    char cut[16] = {};
    std::snprintf(cut, sizeof cut, "%s", name);
    pthread_setname_np(pthread_self(), cut);
#else
    (void)name;
#endif
}

}  // namespace quill
