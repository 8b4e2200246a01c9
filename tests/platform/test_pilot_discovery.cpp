/*
 * Builds users.dat files byte by byte and checks which user is found in them, then checks how the
 * pilot directory is read from a settings store. Both searches have a desktop and an installer
 * call, which differ in messages and in what they accept. Tests write a file into the fixture's
 * temporary folder, run the search and compare the results exactly. find_pilot_user changes the
 * working directory of the process, so the fixture restores it.
 */
#include "platform/pilot_discovery.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quill {
namespace {

namespace fs = std::filesystem;

// Ends only some desktop messages: a bad name length, a name cut short and a missing registry key
// carry it; header and flag errors do not.
const std::string export_lines =
    "This will prevent the Export Subset function from automatically placing\r\n"
    "hotsync files in the correct directory.\r\n";

// Both values are stored low byte first, so a count of -3 becomes FD FF and is negative again as a
// signed 16-bit value. The number needs index 14, hence the size test; the count needs a size of
// at least 2.
std::string header(int count, uint16_t number = 0, size_t size = 17)
{
    std::string h(size, '\0');
    h[0] = char(count & 0xFF);
    h[1] = char((count >> 8) & 0xFF);
    if (size > 14) {
        h[13] = char(number & 0xFF);
        h[14] = char(number >> 8);
    }
    return h;
}
// One length byte, then the characters. It suits texts shorter than 255, since a length byte of
// 255 announces a two-byte length instead.
std::string text(const std::string& t) { return char(t.size()) + t; }
std::string entry(const std::string& name, bool active) { return text("id") + text(name) + char(active ? 1 : 0); }

class pilot_discovery : public testing::Test {
protected:
    void SetUp() override { previous = fs::current_path(); }
    // Runs before dir is destroyed, so the process has left the temporary folder by then.
    void TearDown() override { fs::current_path(previous); }

    fs::path previous;
    test::temp_dir dir;
};

struct users_case {
    const char* what;
    std::string users_dat;
    bool ok;
    std::string name;    // pilot_name afterwards
    std::string errors;  // desktop variant
};

TEST_F(pilot_discovery, reads_the_active_user_from_users_dat)
{
    const std::string long_name(300, 'n');
    // A lone user is taken even when inactive. Otherwise the first active one wins: the file ends
    // after Bob despite its count of 3, so reading must stop there. The wide length is 0x2C + 0x01
    // * 256 = 300, after the marker 255. A failed search can still leave a name, such as Cy, the
    // last one read.
    const users_case cases[] = {
        {"one inactive user is taken", header(1) + entry("Ann", false), true, "Ann", ""},
        {"second of three active; the third is not read", header(3) + entry("Ann", false) + entry("Bob", true) + "\0",
         true, "Bob", ""},
        {"none of three active", header(3) + entry("Ann", false) + entry("Bob", false) + entry("Cy", false), false,
         "Cy", "No active users found.\r\n"},
        {"length 255 then 300", header(1) + text("id") + "\xff" + std::string("\x2c\x01", 2) + long_name + "\1", true,
         long_name, ""},
        {"length 0", header(1) + text("id") + std::string(1, '\0') + "Ann\1", false, "",
         "Name length format error in USERS.DAT\r\n" + export_lines},
        {"header of 16 bytes", header(1, 0, 16), false, "", "File format error in USERS.DAT\r\n"},
        {"no users", header(0) + entry("Ann", true), false, "", "No users found.\r\n"},
        {"negative count", header(-3), false, "", "No users found.\r\n"},
        {"text cut short", header(1) + text("id") + "\x09" + "Ann", false, "",
         "User name format error in USERS.DAT\r\n" + export_lines},
        {"wide length beyond the file", header(1) + text("id") + "\xff\xff\xff" + "Ann", false, "",
         "User name format error in USERS.DAT\r\n" + export_lines},
        {"no active flag", header(1) + text("id") + text("Ann"), false, "Ann",
         "Active user format error in USERS.DAT\r\n"},
        {"name with a separator", header(1) + entry("../etc", true), false, "",
         "User name in USERS.DAT is not a single folder name: \"../etc\"\r\n"},
    };
    for (const users_case& c : cases) {
        test::write_file_bytes(dir.file("users.dat"), c.users_dat);
        std::string name;
        std::string errors;
        EXPECT_EQ(find_pilot_user(dir.dir(), name, errors), c.ok) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(errors, c.errors) << c.what;
    }
    EXPECT_TRUE(fs::equivalent(fs::current_path(), dir.path())) << "the pilot directory is the current one";
}

TEST_F(pilot_discovery, installer_variant_takes_the_user_number_and_short_messages)
{
    // Both bytes of 0xBEEF differ and have the top bit set, so swapped or sign-extended bytes
    // would show.
    test::write_file_bytes(dir.file("users.dat"), header(2, 0xBEEF) + entry("Ann", false) + entry("Bob", true));
    std::string name;
    uint16_t number = 0;
    std::string errors;
    EXPECT_TRUE(find_pilot_user_installer(dir.path().string(), name, number, errors));
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(number, 0xBEEF);

    test::write_file_bytes(dir.file("users.dat"), header(2, 7) + entry("Ann", false) + entry("Bob", false));
    EXPECT_FALSE(find_pilot_user_installer(dir.path().string(), name, number, errors));
    EXPECT_EQ(errors, "No active users found in " + dir.file("users.dat") + ".\r\n");

    errors.clear();
    test::write_file_bytes(dir.file("users.dat"), header(1) + text("id") + std::string(1, '\0'));
    EXPECT_FALSE(find_pilot_user_installer(dir.path().string(), name, number, errors));
    EXPECT_EQ(errors, "Name length format error in USERS.DAT\r\n");
}

TEST_F(pilot_discovery, reports_a_missing_folder_or_file)
{
    std::string name;
    std::string errors;
    EXPECT_FALSE(find_pilot_user(dir.dir(), name, errors));
    EXPECT_EQ(errors, "Unable to find USERS.DAT in pilot directory: " + dir.dir() + "\r\n");
    errors.clear();
    EXPECT_FALSE(find_pilot_user(dir.file("gone") + "/", name, errors));
    EXPECT_EQ(errors, "Unable to find pilot directory: " + dir.file("gone") + "/\r\n");
}

TEST(pilot_directory, comes_from_the_core_path_setting)
{
    // With no setting stored the desktop call fails and the installer call succeeds; both keep the
    // directory the caller passed in.
    memory_settings_store settings;
    std::string pilot_dir = "/kept/";
    std::string errors;
    EXPECT_FALSE(find_pilot_dir(settings, pilot_dir, errors));
    EXPECT_EQ(errors, "Unable to access registry key for Pilot Directory.\r\n" + export_lines);
    EXPECT_EQ(pilot_dir, "/kept/");
    errors.clear();
    EXPECT_TRUE(find_pilot_dir_installer(settings, pilot_dir, errors));
    EXPECT_EQ(pilot_dir, "/kept/");

    // The desktop call adds a closing slash only where one is missing; the installer call returns
    // the setting as stored.
    settings.set_text("Core", "Path", "/home/ann/pilot");
    EXPECT_TRUE(find_pilot_dir(settings, pilot_dir, errors));
    EXPECT_EQ(pilot_dir, "/home/ann/pilot/");
    EXPECT_TRUE(find_pilot_dir_installer(settings, pilot_dir, errors));
    EXPECT_EQ(pilot_dir, "/home/ann/pilot");
    settings.set_text("Core", "Path", "/home/ann/pilot/");
    EXPECT_TRUE(find_pilot_dir(settings, pilot_dir, errors));
    EXPECT_EQ(pilot_dir, "/home/ann/pilot/");
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace quill
