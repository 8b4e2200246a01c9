// quillprep reverse run as a program: the address at a point of the bundled
// map, the usage errors, and a map folder without a readable address table.
#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

class quillprep_reverse : public testing::Test {
protected:
    test::temp_dir scratch;

    test::program_run reverse(const std::string& map_dir, const std::string& arguments)
    {
        return test::run_quillprep_on(map_dir, "reverse " + arguments, scratch.file("config"), scratch);
    }
};

TEST_F(quillprep_reverse, prints_the_address_at_a_point_with_its_chain_and_distance)
{
    // About 20 m north of the middle of the 1500 block (1523-1609 on the
    // north side), in degrees and in micro-degrees.
    for (const char* point : {"38.8989 -77.0362", "38898900 -77036200"}) {
        const test::program_run run = reverse(QUILL_BUNDLED_MAP, point);
        EXPECT_EQ(run.status, 0) << point << ": " << run.err;
        EXPECT_EQ(run.out, "about 1567 Pennsylvania Ave NW, 20006\nTLID 76225813, 20.2 m\n") << point;
        EXPECT_EQ(run.err, "") << point;
    }
}

TEST_F(quillprep_reverse, refuses_what_is_not_a_point_with_exit_status_2)
{
    const struct {
        const char* arguments;
        const char* said;
    } cases[] = {
        {"38.9", "reverse needs 2 numbers (LAT LON)"},
        {"38.9 -77 1", "reverse needs 2 numbers (LAT LON)"},
        {"38.9 west", "reverse needs 2 numbers (LAT LON)"},
        {"38.9 -77e99", "reverse needs 2 numbers (LAT LON)"},
        {"38.9 -77 --append", "reverse does not take --append"},
    };
    for (const auto& c : cases) {
        const test::program_run run = reverse(QUILL_BUNDLED_MAP, c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

TEST_F(quillprep_reverse, says_when_the_map_has_no_address_table_to_read)
{
    test::temp_dir map;
    test::program_run run = reverse(map.dir(), "38.9 -77");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, map.file("Addresses.binary") +
                           ": no address table; importing the map's counties again writes one\n");

    // A damaged table is no table: the reader's reason, nothing printed.
    test::write_file_bytes(map.file("Addresses.binary"), "QDADDR");
    run = reverse(map.dir(), "38.9 -77");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Addresses.binary is damaged"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace quill

#endif
