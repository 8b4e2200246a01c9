/*
 * Splits a path at its last separator and joins the parts again. set() clears the old parts, keeps
 * what stands before the cut as directory and drive, and leaves the rest to set_file_name();
 * full_path() puts them together in the same order.
 */
#include "common/file_path.h"

namespace quill {

bool file_path::set(const std::string& path)
{
    has_drive_ = false;
    drive_ = '*';
    directory_.clear();
    name_.clear();
    extension_.clear();

    const std::string::size_type last_sep = path.rfind(separator_);
    if (last_sep == std::string::npos) {
        // Only "X:" in front and no directory: the drive alone.
        if (drive_letters_ && path.size() >= 2 && path[1] == ':') {
            // "C:notes.txt" gives drive C, an empty directory, name "notes" and extension "txt".
            has_drive_ = true;
            drive_ = path[0];
            set_file_name(path.substr(2));
            return true;
        }
        set_file_name(path);
        return true;
    }

    std::string directory = path.substr(0, last_sep + 1);
    set_file_name(path.substr(last_sep + 1));
    if (drive_letters_) {
        if (directory.size() >= 2 && directory[1] == ':') {
            has_drive_ = true;
            drive_ = directory[0];
            directory.erase(0, 2);
        }
        // A colon left after the drive was cut off makes the path invalid, yet the drive,
        // directory, name and extension stay filled in.
        if (directory.find(':') != std::string::npos) {
            directory_ = directory;
            return false;
        }
    }
    directory_ = directory;
    return true;
}

void file_path::set_directory(const std::string& text)
{
    directory_ = text;
    // Empty text becomes a single separator, which then also serves as the trailing one; back()
    // below thus never meets an empty string.
    if (directory_.empty() || directory_.front() != separator_)
        directory_.insert(directory_.begin(), separator_);
    if (directory_.back() != separator_)
        directory_.push_back(separator_);
}

void file_path::set_file_name(const std::string& text)
{
    // "a.tar.gz" splits into "a.tar" and "gz", ".profile" into an empty name and "profile".
    const std::string::size_type dot = text.rfind('.');
    if (dot == std::string::npos) {
        name_ = text;
        extension_.clear();
    } else {
        name_ = text.substr(0, dot);
        extension_ = text.substr(dot + 1);
    }
}

std::string file_path::drive_prefix() const
{
    if (!has_drive_)
        return {};
    return std::string(1, drive_) + ":";
}

std::string file_path::directory_text() const
{
    return drive_prefix() + directory_;
}

std::string file_path::file_name() const
{
    if (extension_.empty())
        return name_;
    return name_ + "." + extension_;
}

std::string file_path::full_path() const
{
    return directory_text() + file_name();
}

}  // namespace quill
