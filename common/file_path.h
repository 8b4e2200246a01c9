#pragma once
// A file path kept in parts: drive (Windows only), directory, name, extension.
#include <string>

namespace quill {

#ifdef _WIN32
constexpr char native_separator = '\\';
constexpr bool native_drive_letters = true;
#else
constexpr char native_separator = '/';
constexpr bool native_drive_letters = false;
#endif

class file_path {
public:
    explicit file_path(char separator = native_separator, bool drive_letters = native_drive_letters)
        : separator_(separator), drive_letters_(drive_letters)
    {
    }

    // Splits a full path; false when a drive colon stands where no drive can be.
    bool set(const std::string& path);
    // Stores a directory, adding the leading and trailing separator it lacks.
    void set_directory(const std::string& text);
    // Splits a file name at its last dot into name and extension.
    void set_file_name(const std::string& text);

    std::string directory_text() const;
    std::string full_path() const;
    std::string file_name() const;

    bool has_drive() const { return has_drive_; }
    char drive() const { return drive_; }
    const std::string& directory() const { return directory_; }
    const std::string& name() const { return name_; }
    const std::string& extension() const { return extension_; }

private:
    std::string drive_prefix() const;

    char separator_;
    bool drive_letters_;
    bool has_drive_ = false;
    char drive_ = '*';
    std::string directory_;
    std::string name_;
    std::string extension_;
};

}  // namespace quill
