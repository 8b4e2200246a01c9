// The program's hold on a map's address table: read once, kept while the
// folder and the file stay, read again when an import replaces the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desk/address/address_file.h"
#include "desk/address/map_addresses.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::temp_dir;

const std::string& bundled_bytes()
{
    static const std::string bytes = test::read_file_bytes(std::string(QUILL_BUNDLED_MAP) + address_file_name);
    return bytes;
}

// As an import puts its files in place: a new file renamed over the old.
void replace_table(const temp_dir& dir, const std::string& bytes)
{
    test::write_file_bytes(dir.file("new.binary"), bytes);
    std::filesystem::rename(dir.file("new.binary"), dir.file(address_file_name));
}

TEST(map_addresses, a_map_without_the_file_says_so_until_an_import_writes_it)
{
    ASSERT_GT(bundled_bytes().size(), 1000u);
    temp_dir dir;
    map_addresses addresses;
    EXPECT_EQ(addresses.of_map(dir.dir()), nullptr);
    EXPECT_EQ(addresses.why_none(), no_address_table_text);
    EXPECT_EQ(addresses.of_map(dir.dir()), nullptr);

    replace_table(dir, bundled_bytes());
    const loaded_addresses* loaded = addresses.of_map(dir.dir());
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(loaded->table.chain_count(), 1000u);
    EXPECT_TRUE(addresses.why_none().empty());
    EXPECT_FALSE(loaded->search.find("1600 Pennsylvania Ave NW").empty());
}

TEST(map_addresses, the_table_is_kept_while_the_file_stays_and_read_again_when_replaced)
{
    temp_dir dir;
    replace_table(dir, bundled_bytes());
    map_addresses addresses;
    const loaded_addresses* first = addresses.of_map(dir.dir());
    ASSERT_NE(first, nullptr);
    // Bytes changed behind the program's back, the file's identity kept:
    // the table read before stands, so it was not read again.
    const std::string path = dir.file(address_file_name);
    const auto written = std::filesystem::last_write_time(path);
    test::write_file_bytes(path, "not a table");
    std::filesystem::last_write_time(path, written);
    EXPECT_EQ(addresses.of_map(dir.dir()), first);

    // Damaged: cut short, the reader's reason is the answer.
    replace_table(dir, bundled_bytes().substr(0, bundled_bytes().size() / 2));
    EXPECT_EQ(addresses.of_map(dir.dir()), nullptr);
    EXPECT_NE(addresses.why_none().find("Error, address file " + dir.file(address_file_name) + " is damaged"),
              std::string::npos)
        << addresses.why_none();

    replace_table(dir, bundled_bytes());
    ASSERT_NE(addresses.of_map(dir.dir()), nullptr);
    EXPECT_TRUE(addresses.why_none().empty());
}

TEST(map_addresses, another_street_folder_is_another_map)
{
    temp_dir with_table, without;
    replace_table(with_table, bundled_bytes());
    map_addresses addresses;
    ASSERT_NE(addresses.of_map(with_table.dir()), nullptr);
    EXPECT_EQ(addresses.of_map(without.dir()), nullptr);
    EXPECT_EQ(addresses.why_none(), no_address_table_text);
    ASSERT_NE(addresses.of_map(with_table.dir()), nullptr);
}

TEST(map_addresses, the_address_at_a_point_reaches_only_as_far_as_a_street_is_near)
{
    map_addresses addresses;
    const loaded_addresses* loaded = addresses.of_map(QUILL_BUNDLED_MAP);
    ASSERT_NE(loaded, nullptr) << addresses.why_none();
    const geo_point white_house{-77037369, 38898629};
    const struct {
        const char* what;
        geo_point at;
        const char* text;
    } cases[] = {
        {"on the avenue", white_house, "about 1600 Pennsylvania Ave NW, 20502"},
        {"across the avenue", {white_house.x, white_house.y + 250}, "about 1601 Pennsylvania Ave NW, 20006"},
        {"the South Lawn, 190 m from any street", {-77036500, 38897000}, ""},
        {"in the Atlantic", {-74000000, 36000000}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded->text_at(c.at), c.text) << c.what;
}

}  // namespace
}  // namespace quill
