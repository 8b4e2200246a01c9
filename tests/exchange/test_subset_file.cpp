/*
 * Builds street selections in memory, exports them and compares the file byte for byte, then
 * imports files, both exported and handwritten, and compares the streets that arrive. A file is a
 * run of streets, each a fixed-column header line followed by as many "x,y" lines as the header
 * counts. The scripted interaction collects the messages, so a test sees the return value, the
 * message and the streets kept. Import appends to the selection it is given, which is why each
 * damage case starts with an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/exchange/subset_file.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using test::make_street;

// x only rises and y only falls along the street, so the first node gives min_x and max_y and the
// last gives max_x and min_y.
std::vector<geo_point> main_st_nodes()
{
    std::vector<geo_point> nodes;
    for (int i = 0; i < 12; ++i)
        nodes.push_back({-93694906 + i * 1500, 42030000 - i * 7});
    return nodes;
}

// "tlid name" of every street, layer 1 first.
std::vector<std::string> contents(const street_layers& lists)
{
    std::vector<std::string> out;
    // Lists count from 0 and layers from 1: a street in selection[3] shows as "4:" here and as
    // "04" in the file.
    for (int k = 0; k < layer_count; ++k)
        for (const tiger_street& s : lists[size_t(k)])
            out.push_back(std::to_string(k + 1) + ":" + std::to_string(s.tlid) + " " + s.name);
    return out;
}

TEST(subset_file, export_writes_fixed_columns_and_reads_back)
{
    street_layers selection;
    append_copy(selection[3], make_street(19, 169, 103364140, "Main St", main_st_nodes()));
    append_copy(selection[6], make_street(19, 169, 7, "", {{-5, 6}}));
    test::temp_dir dir;
    const std::string path = dir.file(subset_file_name);
    test::write_file_bytes(path, "an earlier export that is longer than the new one\r\n");
    test::scripted_interaction ui;
    ASSERT_TRUE(export_subset(path, selection, ui));

    // The header is layer in 2 digits, node count in 4 digits, tlid right-aligned in 10 columns,
    // then the name up to the line end: "04", "0012", " 103364140", "Main St".
    std::string expected = "040012 103364140Main St\r\n";
    for (const geo_point& p : main_st_nodes())
        expected += std::to_string(p.x) + "," + std::to_string(p.y) + "\r\n";
    expected += "070001         7\r\n-5,6\r\n";  // an empty name: 16 characters
    EXPECT_EQ(test::read_file_bytes(path), expected);
    EXPECT_TRUE(ui.messages.empty());

    // Import appends behind what is selected; state and county stay 0.
    street_layers imported;
    append_copy(imported[3], make_street(1, 1, 99, "Kept", {{0, 0}}));
    ASSERT_TRUE(import_subset(path, imported, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(contents(imported), (std::vector<std::string>{"4:99 Kept", "4:103364140 Main St", "7:7 "}));
    const tiger_street& main_st = *imported[3].last();
    EXPECT_EQ(main_st.nodes, selection[3].first()->nodes);
    EXPECT_EQ(main_st.state, 0);
    EXPECT_EQ(main_st.county, 0);
    // The file holds no bounds, so import must work them out from the nodes: max_x is -93694906 +
    // 16500 = -93678406.
    EXPECT_EQ(main_st.min_x, -93694906);
    EXPECT_EQ(main_st.max_x, -93694906 + 11 * 1500);
    EXPECT_EQ(main_st.min_y, 42030000 - 77);
    EXPECT_EQ(main_st.max_y, 42030000);

    // An empty selection gives an empty file.
    ASSERT_TRUE(export_subset(path, street_layers{}, ui));
    // The path still held two streets, so this also shows that export clears an existing file when
    // it has nothing to write.
    EXPECT_EQ(test::read_file_bytes(path), "");
}

TEST(subset_file, import_stops_at_damage_and_keeps_what_came_before)
{
    // One whole street of two lines. Put before the damage, it shows that earlier streets stay,
    // and it shifts the line numbers in the messages by 2.
    const std::string elm = "0100010000000042Elm\r\n5,6\r\n";
    struct import_case {
        const char* what;
        std::string bytes;
        std::vector<std::string> message;  // none when empty
        std::vector<std::string> streets;
    };
    const std::vector<import_case> cases = {
        {"line ends without carriage return", "0100010000000042Elm\n5,6\n0200000000000043\n", {},
         {"1:42 Elm", "2:43 "}},
        {"header of 5 characters", elm + "04001\r\n", {"Error in file format"}, {"1:42 Elm"}},
        {"empty line", elm + "\r\n", {"Error in file format"}, {"1:42 Elm"}},
        {"count larger than the lines that follow", elm + "0400030000000077Oak\r\n1,2\r\n",
         {"Node read error Oak 4\n"}, {"1:42 Elm"}},
        {"4-digit count on a 3-line file", "0499990000000077Oak\r\n1,2\r\n3,4\r\n", {"Node read error Oak 3\n"}, {}},
        {"node line without numbers", elm + "0400020000000077Oak\r\n1,2\r\nx,y\r\n", {"Node read error Oak 4\n"},
         {"1:42 Elm"}},
        {"node line with one number", "0400010000000077Oak\r\n12\r\n", {"Node read error Oak 1\n"}, {}},
        {"layer outside 1..7", elm + "0900010000000077Oak\r\n1,2\r\n", {"Error in file format"}, {"1:42 Elm"}},
        {"binary garbage", std::string("\x01\xff\x00\x80garbage\x00\x00\x02\r\n", 17) + "\xfe\xfe", 
         {"Error in file format"}, {}},
        {"fields that do not convert give 0", "07ab  zzzzzzzzzzz\r\n", {}, {"7:0 z"}},
        {"name cut at the street name limit", "070000         1" + std::string(40, 'n') + "\r\n", {},
         {"7:1 " + std::string(31, 'n')}},
    };
    for (const import_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::temp_dir dir;
        const std::string path = dir.file(subset_file_name);
        test::write_file_bytes(path, c.bytes);
        street_layers selection;
        test::scripted_interaction ui;
        // False means the import stopped early, not that nothing was added: the selection can
        // already hold elm.
        EXPECT_EQ(import_subset(path, selection, ui), c.message.empty());
        EXPECT_EQ(ui.messages, c.message);
        EXPECT_EQ(contents(selection), c.streets);
    }
}

TEST(subset_file, files_that_cannot_be_opened)
{
    test::temp_dir dir;
    street_layers selection;
    append_copy(selection[0], make_street(1, 1, 1, "A", {{1, 1}}));
    test::scripted_interaction ui;
    EXPECT_FALSE(import_subset(dir.file("missing.dat"), selection, ui));
    // Some systems let a directory be opened for reading, so failure has to show here too, not as
    // an empty import.
    EXPECT_FALSE(import_subset(dir.dir(), selection, ui));
    EXPECT_FALSE(export_subset(dir.file("gone/Place.dat"), selection, ui));
    EXPECT_EQ(ui.messages, std::vector<std::string>(3, "Unable to open file"));
    EXPECT_EQ(selection[0].count(), 1);
}

}  // namespace
}  // namespace quill
