/*
 * Gives the fuzz targets real files to work on and ends the process when something goes wrong.
 * Writing a file asks for the scratch folder first, and that first request creates it through a
 * static object. Later files of the same name replace earlier ones, so one run's input does not
 * pile up on another's.
 */
#include "fuzz/fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace quill::fuzz {

namespace {
struct scratch {
    std::string dir;
    scratch()
    {
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        // The process id keeps targets running side by side apart: process 4711 gets a folder
        // ending in "quill-fuzz-4711/".
        dir = (ec ? std::filesystem::path("/tmp") : base).string() + "/quill-fuzz-" + std::to_string(::getpid()) + "/";
        // Clears what an earlier process with the same id left behind. The next call sets ec anew,
        // so only a failure to create the folder aborts.
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "fuzz: cannot make the scratch folder %s\n", dir.c_str());
            std::abort();
        }
    }
    ~scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
}  // namespace

const std::string& scratch_dir()
{
    static scratch s;
    return s.dir;
}

std::string scratch_file(const std::string& name, std::string_view bytes)
{
    const std::string path = scratch_dir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The close is checked too, because buffered bytes may reach the disk only then.
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) || std::fclose(f) != 0) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

std::string read_whole_file(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void check_failed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

}  // namespace quill::fuzz
