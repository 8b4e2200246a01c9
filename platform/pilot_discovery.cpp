/*
 * Takes the pilot folder from a settings store, then reads users.dat in it to choose a user, for
 * both the desktop program and the installer. The two share find_user, which enters the folder,
 * opens the file and walks its entries with read_text until one is active; the variant changes
 * only the messages. build_users_dat writes the layout that find_user reads, so the two must
 * change together. Looking up a user leaves the pilot folder as the current directory of the whole
 * process.
 */
#include "platform/pilot_discovery.h"

#include "common/byte_order.h"
#include "common/file_path.h"
#include "platform/file_names.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

namespace quill {

namespace {

const char* const export_lines =
    "This will prevent the Export Subset function from automatically placing\r\n"
    "hotsync files in the correct directory.\r\n";

// Lets unique_ptr close the stream, so the many early returns in find_user need no fclose.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

enum class variant { desktop, installer };

// Drops one separator at most. The root folder "/" stays as it is, since cutting it would leave an
// empty path.
std::string without_trailing_separator(const std::string& dir)
{
    if (dir.size() > 1 && dir.back() == native_separator)
        return dir.substr(0, dir.size() - 1);
    return dir;
}

// Makes dir the current directory and checks that it is the one we asked
// for (by name without regard to case, or as the same folder).
bool enter_directory(const std::string& pilot_dir, const std::string& dir)
{
    if (::chdir(pilot_dir.c_str()) != 0)
        return false;
    // A current path that does not fit in 4096 bytes makes getcwd fail, and the folder then counts
    // as not found.
    std::vector<char> buffer(4096);
    if (!::getcwd(buffer.data(), buffer.size()))
        return false;
    const std::string current = buffer.data();
    if (equal_ignoring_case(current, dir))
        return true;
    std::error_code error;
    // Covers a path through a symbolic link, where getcwd gives the resolved name. With the
    // error_code argument a failure comes back as false and is not thrown.
    return std::filesystem::equivalent(current, dir, error);
}

// Owns the open stream, which must not be null, and remembers its size so that a length found in
// the file can be compared with the bytes that are left.
class users_file {
public:
    explicit users_file(std::FILE* f) : file_(f)
    {
        std::fseek(f, 0, SEEK_END);
        size_ = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
    }
    bool read(void* target, size_t n) { return std::fread(target, 1, n, file_.get()) == n; }
    long remaining() const { return size_ - std::ftell(file_.get()); }

private:
    std::unique_ptr<std::FILE, file_closer> file_;
    long size_ = 0;
};

// One length-prefixed text; on failure appends the entry's message.
bool read_text(users_file& file, std::string& text, std::string& error_text, variant kind)
{
    // A length byte of 1 to 254 is the length itself, 255 announces a 16-bit little-endian length,
    // and 0 is an error. The bytes FF 2C 01 thus start a text of 0x012C = 300 bytes.
    const char* problem = nullptr;
    unsigned char length_byte = 0;
    size_t length = 0;
    if (!file.read(&length_byte, 1)) {
        problem = "User name format error in USERS.DAT\r\n";
    } else if (length_byte == 255) {
        unsigned char wide[2];
        if (!file.read(wide, 2))
            problem = "User name format error in USERS.DAT\r\n";
        else
            length = get_le16(wide);
    } else if (length_byte == 0) {
        problem = "Name length format error in USERS.DAT\r\n";
    } else {
        length = length_byte;
    }
    // The declared length is checked against the file before anything is allocated.
    if (!problem && long(length) > file.remaining())
        problem = "User name format error in USERS.DAT\r\n";
    if (!problem) {
        text.assign(length, '\0');
        if (length > 0 && !file.read(text.data(), length))
            problem = "User name format error in USERS.DAT\r\n";
    }
    if (!problem)
        return true;
    error_text += problem;
    if (kind == variant::desktop)
        error_text += export_lines;
    return false;
}

// user_number may be null when the caller has no use for it. A false result can still leave
// user_name and the number changed, so callers must go by the result and not by the values.
bool find_user(const std::string& pilot_dir, std::string& user_name, uint16_t* user_number, std::string& error_text,
               variant kind)
{
    const std::string dir = without_trailing_separator(pilot_dir);
    if (!enter_directory(pilot_dir, dir)) {
        error_text += "Unable to find pilot directory: " + pilot_dir + "\r\n";
        return false;
    }
    const std::string found = find_name_ignoring_case(dir, "users.dat");
    // Without a match the plain name is tried, so that a missing file is reported by the fopen
    // check below.
    const std::string users_path = dir + native_separator + (found.empty() ? std::string("users.dat") : found);
    std::FILE* f = std::fopen(users_path.c_str(), "rb");
    if (!f) {
        error_text += "Unable to find USERS.DAT in pilot directory: " + pilot_dir + "\r\n";
        return false;
    }
    users_file file(f);
    unsigned char header[17];
    if (!file.read(header, sizeof header)) {
        error_text += "File format error in USERS.DAT\r\n";
        return false;
    }
    const int count = get_le16s(header);
    if (user_number)
        *user_number = get_le16(header + 13);
    if (count < 1) {
        error_text += "No users found.\r\n";
        return false;
    }
    bool active = false;
    bool failed = false;
    bool have_name = false;
    std::string name;
    // Stops at the first active entry. If none is active, name ends up as that of the last entry
    // read, which is the right one when there is a single user.
    for (int read = 0; !failed && !active && read < count; ++read) {
        std::string first;
        std::string second;
        if (!read_text(file, first, error_text, kind) || !read_text(file, second, error_text, kind)) {
            failed = true;
            break;
        }
        name = second;
        have_name = true;
        unsigned char flag = 0;
        if (!file.read(&flag, 1)) {
            error_text += "Active user format error in USERS.DAT\r\n";
            failed = true;
            break;
        }
        active = flag != 0;
    }
    // The name becomes a folder below the pilot directory.
    if (have_name) {
        // A name that was read is handed over even if the entry's flag or a later entry then
        // failed. In that case a bad name adds no second message, as the read error has already
        // been reported.
        if (is_single_path_component(name)) {
            user_name = name;
        } else if (!failed) {
            error_text += "User name in USERS.DAT is not a single folder name: \"" + name + "\"\r\n";
            return false;
        }
    }
    if (failed)
        return false;
    // A lone user is accepted without the active flag; with two or more, one has to be active.
    if (active || count == 1)
        return true;
    if (kind == variant::desktop)
        error_text += "No active users found.\r\n";
    else
        error_text += "No active users found in " + users_path + ".\r\n";
    return false;
}

}  // namespace

bool find_pilot_dir(const settings_store& pilot_settings, std::string& pilot_dir, std::string& error_text)
{
    if (!pilot_settings.has(pilot_core_section, pilot_path_key)) {
        error_text += "Unable to access registry key for Pilot Directory.\r\n";
        error_text += export_lines;
        return false;
    }
    // A stored path that already ends in a separator does not get a second one.
    const std::string path = pilot_settings.get_text(pilot_core_section, pilot_path_key, "");
    pilot_dir = (!path.empty() && path.back() == native_separator) ? path : path + native_separator;
    return true;
}

bool find_pilot_user(const std::string& pilot_dir, std::string& pilot_name, std::string& error_text)
{
    return find_user(pilot_dir, pilot_name, nullptr, error_text, variant::desktop);
}

bool find_pilot_dir_installer(const settings_store& pilot_settings, std::string& pilot_dir, std::string&)
{
    // The result is true with or without a stored value, so a caller cannot learn from it that the
    // value was missing.
    if (pilot_settings.has(pilot_core_section, pilot_path_key))
        pilot_dir = pilot_settings.get_text(pilot_core_section, pilot_path_key, "");
    return true;
}

bool find_pilot_user_installer(const std::string& pilot_dir, std::string& user_name, uint16_t& user_number,
                               std::string& error_text)
{
    return find_user(pilot_dir, user_name, &user_number, error_text, variant::installer);
}

// count must fit in 16 bits. Header bytes outside the two fields stay zero.
std::string build_users_dat(const users_dat_entry* entries, size_t count, uint16_t user_number)
{
    std::string out(17, '\0');
    put_le16(reinterpret_cast<unsigned char*>(out.data()), uint16_t(count));
    put_le16(reinterpret_cast<unsigned char*>(out.data()) + 13, user_number);
    // Mirrors read_text: 254 bytes get the length byte FE, 255 bytes get FF FF 00. A text needs 1
    // to 65535 bytes, because length byte 0 is refused on reading and the long form has only 16
    // bits.
    auto text = [&out](const std::string& t) {
        if (t.size() < 255) {
            out.push_back(char(t.size()));
        } else {
            unsigned char wide[2];
            put_le16(wide, uint16_t(t.size()));
            out.push_back(char(255));
            out.append(reinterpret_cast<const char*>(wide), 2);
        }
        out += t;
    };
    for (size_t i = 0; i < count; ++i) {
        text(entries[i].first_text);
        text(entries[i].name);
        out.push_back(entries[i].active ? 1 : 0);
    }
    return out;
}

}  // namespace quill
