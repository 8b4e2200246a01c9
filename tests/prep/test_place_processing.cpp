/*
 * Runs the step that turns a text list of places into Points.binary against small county indexes
 * built by hand. A test writes fixed-width lines with place_line, fills a county_list with boxes,
 * calls process_points and reads the output back through read_places. What the user is told is
 * checked too, from the messages and reports that a scripted_interaction collects. The cases run
 * from good input through odd indexes and bad lines to refusals and cancelling, where an earlier
 * Points.binary has to stay as it was.
 */
#include <gtest/gtest.h>

#include "desk/mapdata/place_point.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "prep/tiger_fixture.h"
#include "support/file_snapshot.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Builds one record of 74 columns plus CR LF. Coordinates are whole micro-degrees, x before y, the
// reverse of their order in the report texts. The name field is columns 40 to 74, so a name of n
// letters leaves 35 - n blanks, and the expected reports below have to carry them.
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

// The part of a place_point that the tests compare. Defaulted equality lets whole vectors go into
// EXPECT_EQ, so the order of the places is checked along with their content.
struct written_place {
    int state, county;
    std::string name;
    bool operator==(const written_place&) const = default;
};

// Reads until read_place returns false and keeps the order of the file, on which the order checks
// rest.
std::vector<written_place> read_places(const std::string& path)
{
    binary_reader in(path);
    std::vector<written_place> out;
    place_point p;
    while (p.read_place(in))
        out.push_back({p.state, p.county, p.name});
    return out;
}

// Boxes are given as left, bottom, right, top in micro-degrees. Story (169) is entered before
// Adair (1), so county order in the output cannot come from the order of the entries.
void fill_iowa_index(county_list& index)
{
    widen_box(*set_run_start(index, 1, 19, 169, 0), -93700000, 41900000, -93400000, 42100000);  // Story
    widen_box(*set_run_start(index, 1, 19, 1, 0), -94700000, 41100000, -94200000, 41500000);    // Adair
    widen_box(*set_run_start(index, 1, 24, 0, 0), -79000000, 37000000, -75000000, 40000000);    // a whole state
}

// Greenfield is second in the input but comes out first, as county 1 sorts before 169; Ames and
// Nevada share a county and keep their input order. Nowhere lies in no box and Rockville only in
// the state 24 box, whose county is 0, so these two are the missing counties. They do not make the
// run fail.
TEST(place_processing, writes_places_by_state_and_county)
{
    test::temp_dir dir;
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
    const std::string pad(35 - 7, ' ');
    EXPECT_EQ(read_places(dir.file("Points.binary")),
              (std::vector<written_place>{{19, 1, "Greenfield"}, {19, 169, "Ames"}, {19, 169, "Nevada"}}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"5 records, 2 missing counties, 3 written"}));
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].title, "Points not written");
    EXPECT_EQ(ui.reports[0].accept_caption, "Click");
    EXPECT_EQ(ui.reports[0].text, "19 40000000 -91000000 300 Nowhere" + pad + "\r\n" +
                                      "24 39000000 -77000000 60000 Rockville" + std::string(35 - 9, ' ') + "\r\n");
}

// Build Indices makes an entry of state and county 0 for the records
// without a county, and an index may hold states above 78: neither is
// damage. Worked by hand: the 0/0 entry holds every point but is never a
// place's county; the place of state 80 lies in county 80/5.
TEST(place_processing, takes_the_county_0_entry_and_states_to_100_as_they_are)
{
    test::temp_dir dir;
    // Nowhere has the very point of Ames, inside Story's box, yet is missing: a county counts only
    // if its state is the record's. Eighty comes first here and last in the output, which shows
    // the sorting by state.
    test::write_file_bytes(dir.file("places.txt"), place_line(80, 5500000, 15200000, 900, "Eighty") +
                                                       place_line(0, -93620000, 42030000, 10, "Nowhere") +
                                                       place_line(19, -93620000, 42030000, 50000, "Ames"));
    county_list index;
    // Entered first and as wide as the globe, this box would take Ames too if the search went by
    // boxes alone.
    widen_box(*set_run_start(index, 1, 0, 0, 0), -180000000, -90000000, 180000000, 90000000);
    fill_iowa_index(index);
    widen_box(*set_run_start(index, 1, 80, 5, 0), 5000000, 15000000, 6000000, 16000000);
    test::scripted_interaction ui;
    EXPECT_TRUE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui));
    EXPECT_EQ(read_places(dir.file("Points.binary")),
              (std::vector<written_place>{{19, 169, "Ames"}, {80, 5, "Eighty"}}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"3 records, 1 missing counties, 2 written"}));
    ASSERT_EQ(ui.reports.size(), 1u);
    EXPECT_EQ(ui.reports[0].text, "0 42030000 -93620000 10 Nowhere" + std::string(35 - 7, ' ') + "\r\n");
}

TEST(place_processing, writes_a_county_code_of_a_damaged_index_in_its_place_at_once)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("places.txt"), place_line(19, -93620000, 42030000, 50000, "Ames") +
                                                       place_line(19, -93450000, 42000000, 4000, "Nevada") +
                                                       place_line(19, -94400000, 41300000, 700, "Greenfield"));
    // Standing first, the entry of county 10^8 is Ames's county; the loop
    // over county codes would run for minutes to reach it.
    county_list index;
    // The box holds Ames at -93620000 but not Nevada at -93450000, so Nevada falls through to
    // Story. In the output the huge code comes last, after 1 and 169, though Ames is the first
    // line read.
    widen_box(*set_run_start(index, 1, 19, 100000000, 0), -93700000, 42020000, -93600000, 42040000);
    fill_iowa_index(index);
    test::scripted_interaction ui;
    EXPECT_TRUE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui));
    EXPECT_EQ(read_places(dir.file("Points.binary")),
              (std::vector<written_place>{{19, 1, "Greenfield"}, {19, 169, "Nevada"}, {19, 100000000, "Ames"}}));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"3 records, 0 missing counties, 3 written"}));
}

// A line that is too short after a good one makes the run return false, but the places before it
// stay written. A first line that is too short, in the next test, leaves the output untouched
// instead.
TEST(place_processing, stops_at_bad_input)
{
    test::temp_dir dir;
    struct row {
        const char* what;
        std::string input;
        std::string message;
        size_t written;
        std::string not_written;
    };
    const std::string ames = place_line(19, -93620000, 42030000, 50000, "Ames");
    // 73 characters are one short of a record. The good line behind it tells stopping from
    // skipping: had the run gone on, 2 places would be written, not 1.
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
        ASSERT_EQ(ui.messages.size(), 2u) << r.what;
        EXPECT_EQ(ui.messages[0], r.message) << r.what;
        EXPECT_EQ(read_places(dir.file("Points.binary")).size(), r.written) << r.what;
        EXPECT_EQ(ui.reports[0].text, r.not_written) << r.what;
    }

    // The summary comes also when the output cannot be written, after the
    // reason; every place is then listed.
    test::write_file_bytes(dir.file("places.txt"), ames);
    // The folder "no" does not exist, so the output cannot be opened. Ames has a county, hence 0
    // missing, and is reported all the same because nothing was written. The 31 blanks are 35 - 4.
    test::scripted_interaction ui;
    EXPECT_FALSE(process_points(dir.file("places.txt"), dir.file("no/Points.binary"), index, ui));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unable to write " + dir.file("no/Points.binary") +
                                                         ": No such file or directory",
                                                     "1 records, 0 missing counties, 0 written"}));
    EXPECT_EQ(ui.reports[0].text, "19 42030000 -93620000 50000 Ames" + std::string(31, ' ') + "\r\n");

    test::scripted_interaction empty_index;
    command_get_points(county_list{}, dir.dir(), empty_index);
    EXPECT_EQ(empty_index.messages, (std::vector<std::string>{"Must read US Route Indices first"}));
}

// An input that gives nothing to write is refused before Points.binary is
// touched, with a message that names it and says why.
TEST(place_processing, leaves_points_binary_alone_when_the_input_gives_nothing)
{
    test::temp_dir dir;
    const std::string points = dir.file("Points.binary"), input = dir.file("places.txt");
    const std::string ames = place_line(19, -93620000, 42030000, 50000, "Ames");
    struct row {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // A good start does not help: the NUL row has two full places ahead of its NUL bytes. 2 << 20
    // is 2097152 bytes, twice the limit of 1 MiB. The last place, at 0, 0, is read without
    // complaint but lies outside all three boxes.
    const row rows[] = {
        {"an empty file", "", "it is empty"},
        {"a NUL byte after good lines", ames + ames + std::string(80, '\0'), "it is not a text file (it holds a NUL byte)"},
        {"a line of 2 MiB", ames + std::string(2 << 20, '7') + "\r\n", "it is not a text file (a line is longer than 1 MiB)"},
        {"a first line too short", "P 19 Ames\r\n" + ames, "it holds no place (a line of at least 74 characters)"},
        {"no place in a county", place_line(19, 0, 0, 1, "Null Island"),
         "none of its 1 places lies in a county of the index"},
    };
    county_list index;
    fill_iowa_index(index);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Written anew for each row and before the snapshot, so a row is not charged with what an
        // earlier one did.
        test::write_file_bytes(points, "earlier places");
        test::write_file_bytes(input, r.bytes);
        const test::file_snapshot before = test::snapshot_of(points);
        test::scripted_interaction ui;
        EXPECT_FALSE(process_points(input, points, index, ui));
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back(), input + ": " + r.reason + "; " + points + " not changed");
        EXPECT_EQ(test::snapshot_of(points), before);
    }
    // /dev/zero has no end, so a run that first read its input whole would never return. The
    // std::string around it gives the braced list a single element type.
    for (const std::string& path : {dir.file("none.txt"), dir.path().string(), std::string("/dev/zero")}) {
        test::scripted_interaction ui;
        EXPECT_FALSE(process_points(path, points, index, ui));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind(path + ": ", 0), 0u) << ui.messages[0];
        EXPECT_TRUE(ui.reports.empty());
    }
}

TEST(place_processing, cancel_leaves_points_binary_alone)
{
    test::temp_dir dir;
    const std::string points = dir.file("Points.binary");
    test::write_file_bytes(dir.file("places.txt"), place_line(19, -93620000, 42030000, 50000, "Ames") +
                                                       place_line(19, -94400000, 41300000, 700, "Greenfield"));
    county_list index;
    fill_iowa_index(index);
    // Polled before each of the two lines, then before each county written.
    for (int polls : {1, 3, 4}) {
        SCOPED_TRACE(polls);
        test::write_file_bytes(points, "earlier places");
        const test::file_snapshot before = test::snapshot_of(points);
        test::scripted_interaction ui;
        // Two lines and two counties make four polls: 1 stops in the reading, 3 before the first
        // county is written, and 4 between Adair and Story, when one county has already been put
        // out.
        ui.cancel_after_polls = polls;
        EXPECT_FALSE(process_points(dir.file("places.txt"), points, index, ui));
        EXPECT_EQ(ui.messages.back(), "Cancelled; " + points + " not changed");
        EXPECT_EQ(test::snapshot_of(points), before);
        // The two are places.txt and Points.binary.
        EXPECT_EQ(test::snapshot_of_folder(dir.dir()).size(), 2u) << "a temporary file left behind";
    }
}

// Two runs at once each write their own temporary file: another run's
// file beside Points.binary is not taken over.
TEST(place_processing, another_writer_beside_points_binary_is_left_alone)
{
    test::temp_dir dir;
    test::write_file_bytes(dir.file("places.txt"), place_line(19, -93620000, 42030000, 50000, "Ames"));
    // A run that used this fixed name for its own temporary file would overwrite these bytes or
    // rename them away, and the last check would fail.
    test::write_file_bytes(dir.file("Points.binary.part"), "another run's places");
    county_list index;
    fill_iowa_index(index);
    test::scripted_interaction ui;
    EXPECT_TRUE(process_points(dir.file("places.txt"), dir.file("Points.binary"), index, ui));
    EXPECT_EQ(read_places(dir.file("Points.binary")), (std::vector<written_place>{{19, 169, "Ames"}}));
    EXPECT_EQ(test::read_file_bytes(dir.file("Points.binary.part")), "another run's places");
}

}  // namespace
}  // namespace quill
