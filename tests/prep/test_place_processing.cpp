/*
 * Runs place text files through the processing that assigns each place to a county by the boxes of
 * the index and writes the places out by state and county. The tests build fixed-width lines, read
 * the binary output back, and check the summary message and the report of places not written.
 * Places without a county are counted and listed but do not make the run fail, whereas a malformed
 * line or an output that cannot be opened does.
 */
#include <gtest/gtest.h>

#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "prep/tiger_fixture.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Builds one input line of 74 characters plus the line end. Columns count from 1 and include both
// ends, so the name field 40 to 74 is 35 wide.
std::string place_line(int state, int x, int y, int population, const std::string& name)
{
    std::string line(74, ' ');
    test::put_columns(line, 1, 10, "PLACE", false);
    test::put_columns(line, 11, 12, std::to_string(state), true);
    test::put_columns(line, 13, 22, std::to_string(x), true);
    test::put_columns(line, 23, 32, std::to_string(y), true);
    test::put_columns(line, 33, 39, std::to_string(population), true);
    test::put_columns(line, 40, 74, name);
    return line + "\r\n";
}

struct written_place {
    int state, county;
    std::string name;
    // Lets EXPECT_EQ compare whole vectors, order included.
    bool operator==(const written_place&) const = default;
};

// Reads until a record can no longer be read, so the result has the order of the file.
std::vector<written_place> read_places(const std::string& path)
{
    binary_reader in(path);
    std::vector<written_place> out;
    place_point p;
    while (p.read_place(in))
        out.push_back({p.state, p.county, p.name});
    return out;
}

void fill_iowa_index(county_list& index)
{
    widen_box(*set_run_start(index, 1, 19, 169, 0), -93700000, 41900000, -93400000, 42100000);  // Story
    widen_box(*set_run_start(index, 1, 19, 1, 0), -94700000, 41100000, -94200000, 41500000);    // Adair
    // County code 0 stands for the state as a whole. Rockville lies inside this box and still
    // counts as missing its county, so such an entry does not take places.
    widen_box(*set_run_start(index, 1, 24, 0, 0), -79000000, 37000000, -75000000, 40000000);    // a whole state
}

TEST(place_processing, writes_places_by_state_and_county)
{
    test::temp_dir dir;
    // Nowhere lies outside every box. The others are given out of county order on purpose.
    test::write_file_bytes(dir.file("places.txt"),
                           place_line(19, -93620000, 42030000, 50000, "Ames") +
                               place_line(19, -94400000, 41300000, 700, "Greenfield") +
                               place_line(19, -93450000, 42000000, 4000, "Nevada") +
                               place_line(19, -91000000, 40000000, 300, "Nowhere") +
                               place_line(24, -77000000, 39000000, 60000, "Rockville"));
    county_list index;
    fill_iowa_index(index);
    test::scripted_interaction ui;
    EXPECT_TRUE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui));
    // The report keeps the name at its full field width of 35: Nowhere has 7 letters and is
    // followed by 28 blanks.
    const std::string pad(35 - 7, ' ');
    // County 1 comes before 169 although Ames was read first. Within county 169, Ames and Nevada
    // keep their input order.
    EXPECT_EQ(read_places(dir.file("Points.binary")),
              (std::vector<written_place>{{19, 1, "Greenfield"}, {19, 169, "Ames"}, {19, 169, "Nevada"}}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"5 records, 2 missing counties, 3 written"}));
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "Points not written");
    EXPECT_EQ(ui.reports[0].accept_caption, "Click");
    // The report gives latitude before longitude, the reverse of the input columns.
    EXPECT_EQ(ui.reports[0].text, "19 40000000 -91000000 300 Nowhere" + pad + "\r\n" +
                                      "24 39000000 -77000000 60000 Rockville" + std::string(35 - 9, ' ') + "\r\n");
}

TEST(place_processing, skips_damaged_index_entries_once)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("places.txt"), place_line(19, -93620000, 42030000, 50000, "Ames") +
                                                       place_line(19, -93450000, 42000000, 4000, "Nevada"));
    // Damaged entries stand first, so each would be the one found for Ames;
    // a county code of 10^8 would have the writing loop run for minutes.
    county_list index;
    // The values sit on both sides of the accepted ranges: 1000 is just above county 999, 79 just
    // above state 78, and 0 and -19 lie below state 1. Each box contains both Ames and Nevada.
    for (const auto& [state, county] : {std::pair{19, 100000000}, {19, 1000}, {79, 169}, {0, 169}, {-19, 169}})
        widen_box(*set_run_start(index, 1, state, county, 0), -94000000, 41000000, -93000000, 43000000);
    fill_iowa_index(index);
    test::scripted_interaction ui;
    EXPECT_TRUE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui));
    EXPECT_EQ(read_places(dir.file("Points.binary")),
              (std::vector<written_place>{{19, 169, "Ames"}, {19, 169, "Nevada"}}));
    // One message covers the five entries, not one per place or entry. The whole-state entry with
    // county 0 is not counted among them.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{
                               "5 damaged county index entries skipped (county code above 999 or state code outside "
                               "1..78)",
                               "2 records, 0 missing counties, 2 written"}));
}

TEST(place_processing, stops_at_bad_input)
{
    test::temp_dir dir;
    // For each case, written is the number of places found in the output afterwards, and
    // not_written the full text of the report.
    struct row {
        const char* what;
        std::string input;
        std::string message;
        size_t written;
        std::string not_written;
    };
    const std::string ames = place_line(19, -93620000, 42030000, 50000, "Ames");
    const std::vector<row> rows = {
        {"a 73-character line", ames + std::string(73, 'x') + "\r\n" + ames, "Error, invalid file format in process_points",
         1, ""},
    };
    county_list index;
    fill_iowa_index(index);
    for (const row& r : rows) {
        test::write_file_bytes(dir.file("places.txt"), r.input);
        test::scripted_interaction ui;
        EXPECT_FALSE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui)) << r.what;
        // The error comes first and a second message still follows it; only the first is compared.
        ASSERT_EQ(ui.messages.size(), 2u) << r.what;
        EXPECT_EQ(ui.messages[0], r.message) << r.what;
        EXPECT_EQ(read_places(dir.file("Points.binary")).size(), r.written) << r.what;
        EXPECT_EQ(ui.reports[0].text, r.not_written) << r.what;
    }

    // The summary comes also when the output cannot be written; every place
    // is then listed.
    test::write_file_bytes(dir.file("places.txt"), ames);
    test::scripted_interaction ui;
    // The county was found, so none is missing, but the folder for the output does not exist. Ames
    // is therefore listed as not written, its 4 letters padded with 31 blanks.
    EXPECT_FALSE(process_points(dir.file("places.txt"), dir.file("no/Points.binary"), index, ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"1 records, 0 missing counties, 0 written"}));
    EXPECT_EQ(ui.reports[0].text, "19 42030000 -93620000 50000 Ames" + std::string(31, ' ') + "\r\n");

    // With an empty index the command ends with this one message.
    test::scripted_interaction empty_index;
    command_get_points(county_list{}, dir.dir(), empty_index);
    EXPECT_EQ(empty_index.messages, (std::vector<std::string>{"Must read US Route Indices first"}));
}

}  // namespace
}  // namespace quill
