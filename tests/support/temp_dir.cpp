/*
 * Gives a test a private folder that lives as long as its object, and moves whole files in and out
 * as raw bytes.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace quill::test {

temp_dir::temp_dir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
        std::ostringstream name;
        name << "quill-test-" << std::hex << random();
        path_ = std::filesystem::temp_directory_path() / name.str();
        // A name already taken returns false here and the loop draws another; a real failure
        // throws, so it cannot spin forever.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

temp_dir::~temp_dir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace quill::test
