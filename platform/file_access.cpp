/*
 * Wraps POSIX file, mapping, locking and process calls behind plain return values. Failures come
 * back as -1, 0, false, null or an empty struct, and last_error_text must be asked before another
 * call changes errno. Descriptors from open_read_only and lock_folder belong to the caller until
 * close_file. Each open sets O_CLOEXEC, so programs started by this process do not inherit the
 * descriptors.
 */
#include "platform/file_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace quill {

// A signal can interrupt open before it finishes; that is no real failure, so the call is
// repeated.
int open_read_only(const std::string& path)
{
    int fd;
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

// pread leaves the descriptor's own offset alone, so threads can share one fd. Fewer than n bytes
// may come before the end, so a caller needing all of them must loop.
size_t read_at(int fd, void* target, size_t n, uint64_t offset)
{
    for (;;) {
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
    // Clearing the struct makes a second unmap of the same object do nothing.
    map = mapped_file{};
}

file_identity identity_of(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005. Two missing paths
    // compare equal, as both keep the defaults.
    return {true, uint64_t(info.st_dev), uint64_t(info.st_ino),
            int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool is_plain_stream(std::FILE* file)
{
    struct stat info;
    return ::fstat(::fileno(file), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::FILE* create_new_file(const std::string& path, bool& exists)
{
    exists = false;
    // O_EXCL makes the existence check and the creation one step, so two processes cannot both
    // succeed. The process's umask reduces 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        exists = errno == EEXIST;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    // A failed fdopen does not take over the descriptor, so it is closed here and the new empty
    // file removed.
    if (!file) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
}

void copy_permissions(const std::string& from, std::FILE* file)
{
    struct stat info {};
    // The mask drops the file type bits: 0100644 becomes 0644.
    if (::stat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(::fileno(file), info.st_mode & 07777);
}

// fsync sees only what has reached the kernel, so the caller must fflush the stream first.
bool sync_to_disk(std::FILE* file)
{
    return ::fsync(::fileno(file)) == 0;
}

path_kind kind_of_path(const std::string& path)
{
    path_kind kind;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return kind;
    kind.exists = true;
    kind.regular = S_ISREG(info.st_mode);
    kind.folder = S_ISDIR(info.st_mode);
    kind.links = kind.regular ? unsigned(info.st_nlink) : 0;
    return kind;
}

bool create_empty_file(const std::string& path, bool& exists)
{
    std::FILE* file = create_new_file(path, exists);
    return file && std::fclose(file) == 0;
}

bool copy_permissions(const std::string& from, const std::string& to)
{
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    return ::chmod(to.c_str(), info.st_mode & 07777) == 0;
}

bool sync_path(const std::string& path)
{
    const int fd = open_read_only(path);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return synced;
}

// The target must exist, as there is no O_CREAT, and must not be the same file as from, since it
// is emptied before the first read. A failure midway leaves it incomplete.
bool rewrite_with(const std::string& to, const std::string& from)
{
    const int in = open_read_only(from);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool ok = out >= 0;
    char buffer[64 * 1024];
    uint64_t offset = 0;
    while (ok) {
        const size_t got = read_at(in, buffer, sizeof buffer, offset);
        if (got == 0)
            break;
        // write may take only part: if 40000 of 65536 bytes go out, the next round starts at 40000
        // with 25536 left.
        for (size_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer + done, got - done);
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            if (ok)
                done += size_t(put);
        }
        offset += got;
    }
    // read_at gives 0 on an error as at the end: all of from must have come.
    ok = ok && int64_t(offset) == regular_file_size(in);
    ok = ok && ::fsync(out) == 0;
    // Keeps the error of a failed write or fsync from being overwritten by the closes.
    const int saved = errno;
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    ::close(in);
    errno = saved;
    return ok;
}

// flock ties the lock to this open of the folder, so a second open is refused even within the same
// process. LOCK_NB makes a held lock answer at once instead of waiting.
int lock_folder(const std::string& folder, bool& busy)
{
    busy = false;
    int fd;
    do
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        busy = errno == EWOULDBLOCK;
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::string last_error_text()
{
    return std::strerror(errno);
}

// hardware_concurrency may answer 0 when it cannot tell. With 16 processors and an affinity mask
// of 4 the result is 4; if the mask cannot be read, the first count stands.
unsigned processor_count()
{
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

uint64_t physical_memory_bytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0)
        return 0;
    // Both factors are widened first, since the product can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes make 17179869184.
    return uint64_t(pages) * uint64_t(page_size);
}

bool local_time_of(std::time_t time, std::tm& fields)
{
    // localtime_r fills the caller's struct, where localtime would use a buffer shared between
    // threads.
    return ::localtime_r(&time, &fields) != nullptr;
}

void name_this_thread(const char* name)
{
#if defined(__linux__)
    // Linux refuses a name longer than 15 characters plus the terminator instead of shortening it,
    // so it is cut beforehand.
    char cut[16] = {};
    std::snprintf(cut, sizeof cut, "%s", name);
    pthread_setname_np(pthread_self(), cut);
#else
    (void)name;
#endif
}

}  // namespace quill
