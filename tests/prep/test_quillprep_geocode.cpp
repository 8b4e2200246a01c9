// quillprep geocode on the bundled map: a table of addresses in, a line
// each out in the same order, what was not found said on standard error.
#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/temp_dir.h"

#if defined(QUILL_PREP_PROGRAM) && defined(QUILL_BUNDLED_MAP)

namespace quill {
namespace {

// Runs the geocode command of the real program, mostly on the bundled map, and checks rows on
// standard output, complaints on standard error and the exit status. The fixture's one method puts
// the command word before the arguments and gives the program a config path in the test's
// temporary folder, where the tests also write their input files. The expected status is 0 when
// all addresses were found, 1 when one was not or an input was of no use, and 2 for wrong words.
class quillprep_geocode : public testing::Test {
protected:
    test::program_run geocode(const std::string& map_dir, const std::string& arguments)
    {
        return test::run_quillprep_on(map_dir, "geocode " + arguments, dir.file("config"), dir);
    }
    test::temp_dir dir;
};

TEST_F(quillprep_geocode, writes_a_line_per_address_of_standard_input_in_order)
{
    // A blank line is passed over; a Windows line end is no part of the address.
    test::write_file_bytes(dir.file("in.txt"), "1600 Pennsylvania Ave NW\n"
                                               "\n"
                                               "12 Zzyzx Qqq St\n"
                                               "20500\r\n"
                                               "389 Hickory Cross Rd 27919\n"
                                               "1600\tPensylvania Ave NW");
    const test::program_run run = geocode(QUILL_BUNDLED_MAP, "--file - < '" + dir.file("in.txt") + "'");
    // A row has six fields split by tabs, and one not found keeps its five tabs, so columns stay
    // aligned. The tab inside the last address comes out as a space, as it would otherwise add a
    // column. Its misspelt street scores 90 instead of 100.
    EXPECT_EQ(run.out, "1600 Pennsylvania Ave NW\t38.898629\t-77.037369\thouse number\t100\t"
                       "1600 Pennsylvania Ave NW, Washington, DC 20502\n"
                       "12 Zzyzx Qqq St\t\t\tnone\t\t\n"
                       "20500\t38.895111\t-77.035399\tZIP\t40\tDC 20500\n"
                       "389 Hickory Cross Rd 27919\t36.329867\t-76.522158\thouse number\t100\t"
                       "389 Hickory Cross Rd, NC 27919\n"
                       "1600 Pensylvania Ave NW\t38.898629\t-77.037369\thouse number\t90\t"
                       "1600 Pennsylvania Ave NW, Washington, DC 20502\n");
    EXPECT_EQ(run.err, "quillprep: line 3: No address found for 12 Zzyzx Qqq St\n");
    // Every line was written, but not every address found.
    EXPECT_EQ(run.status, 1);
}

TEST_F(quillprep_geocode, takes_addresses_as_arguments_and_a_file)
{
    const test::program_run found = geocode(QUILL_BUNDLED_MAP, "'5880 Nebraska Ave NW' 'Washington, DC'");
    EXPECT_EQ(found.out, "5880 Nebraska Ave NW\t38.966765\t-77.061190\thouse number\t100\t"
                         "5880 Nebraska Ave NW, Washington, DC 20015\n"
                         "Washington, DC\t38.913911\t-77.014198\tcity\t30\tWashington, DC\n");
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.status, 0);

    test::write_file_bytes(dir.file("in.txt"), "1600\n");
    const test::program_run bad = geocode(QUILL_BUNDLED_MAP, "--file '" + dir.file("in.txt") + "'");
    // Four digits are no ZIP, unlike 20500 above, so the row says none and the message gives a
    // hint.
    EXPECT_EQ(bad.out, "1600\t\t\tnone\t\t\n");
    EXPECT_EQ(bad.err, "quillprep: line 1: Add the street after the house number, such as 1600 Pennsylvania Ave NW.\n");
    EXPECT_EQ(bad.status, 1);
}

TEST_F(quillprep_geocode, refuses_a_map_without_an_address_table_and_wrong_words)
{
    const test::program_run none = geocode(dir.dir(), "'1600 Pennsylvania Ave NW'");
    // Without a table not even a none row is written.
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("has no address table (Addresses.binary)"), std::string::npos) << none.err;
    EXPECT_EQ(none.status, 1);

    const test::program_run missing = geocode(QUILL_BUNDLED_MAP, "--file '" + dir.file("absent.txt") + "'");
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.status, 1);

    for (const char* words : {"", "'1 Main St' --file -"}) {
        const test::program_run usage = geocode(QUILL_BUNDLED_MAP, words);
        // Only the first line is compared, so more usage text may follow it.
        EXPECT_EQ(usage.err.substr(0, usage.err.find('\n')),
                  "quillprep: geocode needs addresses or --file FILE, one of the two")
            << words;
        EXPECT_EQ(usage.status, 2) << words;
    }
}

}  // namespace
}  // namespace quill

#endif
