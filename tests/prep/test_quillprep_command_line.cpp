// quillprep's command line as a user meets it: help and version on standard
// output, usage errors that say what was wrong, negative numbers taken as
// numbers, options a command does not use refused, import-county --append
// adding a county, info naming why a file cannot be read, and the view
// command's scale.
#include <gtest/gtest.h>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/prep/index_builder.h"
#include "prep/tiger_fixture.h"
#include "support/command_line_cases.h"
#include "support/program_run.h"
#include "support/scripted_interaction.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

// Runs the real program on a folder made afresh for each test, so files one test writes are not
// seen by another. The TIGER folder and the data folder are the same here, which is why county
// files, layers and index files stand side by side in it.
class quillprep_command_line : public testing::Test {
protected:
    // The two folder options go ahead of the command, so a row with empty arguments still passes
    // options and checks that these alone are no command. The single quotes hold a path together
    // as one argument.
    test::program_run quillprep(const std::string& arguments)
    {
        return test::run_program(QUILL_PREP_PROGRAM,
                                 "--tiger-dir '" + dir.dir() + "' --data-dir '" + dir.dir() + "' " + arguments,
                                 dir.file("config"), dir);
    }
    test::temp_dir dir;
};

// The exit status follows a rule: 0 with the answer on standard output, 2 with the complaint on
// standard error when the command line itself is wrong. Status 1, in the info test below, is for a
// command line that was understood but whose work failed.
TEST_F(quillprep_command_line, answers_help_version_and_usage_errors_on_their_streams)
{
    using test::answer_stream;
    const answer_stream out = answer_stream::out, err = answer_stream::err;
    // A row gives the arguments, the exit status, the stream and the expected text. Since -77.04
    // and -.5 count as numbers, the view rows with three and with five of them get the complaint
    // about 4 numbers, not one about an unknown option. What follows an option is taken as its
    // value even with a minus in front, so --cutoff -1 is refused as a number of streets. No file
    // named in the rows exists, so a usage error also shows that the options were checked before a
    // file was opened.
    test::expect_command_lines([this](const std::string& arguments) { return quillprep(arguments); },
                               {
                                   {"--help", 0, out, "usage: quillprep"},
                                   {"-h", 0, out, "usage: quillprep"},
                                   {"view 1 2 --help", 0, out, "usage: quillprep"},
                                   // Help wins over what is wrong beside it.
                                   {"frob --frobnicate --help", 0, out, "usage: quillprep"},
                                   {"--version", 0, out, "quillprep 1.0\n"},
                                   {"-v", 0, out, "quillprep 1.0\n"},
                                   {"", 2, err, "quillprep: no command given\n"},
                                   {"frob", 2, err, "quillprep: unknown command frob\n"},
                                   {"info x --frobnicate", 2, err, "quillprep: unknown option --frobnicate\n"},
                                   {"-x info a", 2, err, "quillprep: unknown option -x\n"},
                                   {"info a -xyz", 2, err, "quillprep: unknown option -xyz\n"},
                                   {"info a --append=3", 2, err, "quillprep: --append takes no value\n"},
                                   {"view 1 2 3", 2, err, "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)\n"},
                                   {"view 1 2 3 east", 2, err, "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)\n"},
                                   // Negative numbers are words, not options.
                                   {"view -77.04 38.91 -77.02", 2, err,
                                    "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)\n"},
                                   {"view -77.04 38.91 -77.02 38.89 -.5", 2, err,
                                    "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)\n"},
                                   {"view 1 2 3 4 --cutoff", 2, err, "quillprep: --cutoff needs a value\n"},
                                   {"view 1 2 3 4 --cutoff many", 2, err,
                                    "quillprep: --cutoff needs a number of streets, not many\n"},
                                   {"view 1 2 3 4 --cutoff -1", 2, err,
                                    "quillprep: --cutoff needs a number of streets, not -1\n"},
                                   {"info a --data-dir", 2, err, "quillprep: --data-dir needs a value\n"},
                                   {"info", 2, err, "quillprep: info needs at least 1 file\n"},
                                   {"build-index extra", 2, err, "quillprep: build-index needs no arguments\n"},
                                   // Options of other commands are refused, not ignored.
                                   {"import-county x.RT1 --likely", 2, err,
                                    "quillprep: import-county does not take --likely\n"},
                                   {"build-index --cutoff 5", 2, err, "quillprep: build-index does not take --cutoff\n"},
                                   {"get-points p.txt --append", 2, err, "quillprep: get-points does not take --append\n"},
                                   {"view 1 2 3 4 --box 1 2 3 4", 2, err, "quillprep: view does not take --box\n"},
                                   {"render 1 2 3 4", 2, err,
                                    "quillprep: render needs 4 numbers (LEFT TOP RIGHT BOTTOM) and an output file\n"},
                                   {"render 1 2 3 4 out.png --dpi many", 2, err, "quillprep: --dpi needs a number, not many\n"},
                                   {"render 1 2 3 4 out.png --size big", 2, err,
                                    "quillprep: --size needs WIDTHxHEIGHT, not big\n"},
                                   {"route 38.9 -77.0 38.91 -76.98 --size 9x9", 2, err,
                                    "quillprep: route does not take --size\n"},
                                   {"route 38.9 -77.0 38.91 -76.98 --box -77.01 38.93", 2, err,
                                    "quillprep: --box needs 4 numbers (LEFT TOP RIGHT BOTTOM)\n"},
                                   {"route 1 2 3 4 --box 1 2 3 4 --box 1 2 3 4", 2, err, "quillprep: --box given twice\n"},
                                   {"route 1 2 3 4 --likely --shortest", 2, err,
                                    "quillprep: route takes --likely or --shortest, not both\n"},
                                   {"route 1 2 3 4 --memory 0", 2, err,
                                    "quillprep: --memory needs a number of megabytes, not 0\n"},
                               },
                               "usage: quillprep");
    // The help rows above look for the usage line; this one looks further down, for the form of
    // the import-county command.
    EXPECT_NE(quillprep("--help").out.find("import-county FILE [--append]"), std::string::npos);
}

// Imports one street three times and compares layer 4 byte for byte: a second plain import leaves
// the same bytes, and one with --append puts them there twice. Appending does not look for a
// county that is already present, so its streets are doubled.
TEST_F(quillprep_command_line, import_county_appends_with_append)
{
    using test::tiger_chain;
    const std::string county = dir.file("TGR19169.RT1");
    test::write_file_bytes(county, test::lines_text({test::chain_line(tiger_chain{
                                       1, "Main", "A41", "St", {-93600000, 42000000}, {-93590000, 42000000}})}));
    // The street runs straight between its two ends, so the companion file, which holds the shape
    // points in between, is present but empty.
    test::write_file_bytes(dir.file("TGR19169.RT2"), "");
    const std::string layer = dir.file(layer_file_name(4));

    ASSERT_EQ(quillprep("import-county '" + county + "'").status, 0);
    const std::string once = test::read_file_bytes(layer);
    // With an empty layer the comparisons below would pass for nothing, since twice nothing is
    // nothing.
    ASSERT_FALSE(once.empty());
    ASSERT_EQ(quillprep("import-county '" + county + "'").status, 0);
    EXPECT_EQ(test::read_file_bytes(layer), once) << "without --append the county replaces the layer";

    const test::program_run run = quillprep("import-county '" + county + "' --append");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(test::read_file_bytes(layer), once + once);
}

// An import writes the address table beside the layers; info tells what it
// holds, per county and place.
TEST_F(quillprep_command_line, info_describes_the_address_table)
{
    test::tiger_chain main{1, "Main", "A41", "St", {-93600000, 42000000}, {-93590000, 42000000}};
    std::string line = test::chain_line(main);
    // Four fields of 11 columns, aligned right: 100 to 198 for the left side, 101 to 199-A for the
    // right. They make the 2 ranges of the expected text, and 199-A, being no plain number, is the
    // 1 number kept as text.
    test::put_columns(line, 59, 102, "        100        198        101      199-A");
    // Two ZIP codes of five digits back to back, 50010 for either side.
    test::put_columns(line, 107, 116, "5001050010");
    // A place code without a name to go with it, which is why the expected line for place 19 38280
    // ends right after the colon and a blank.
    test::put_columns(line, 161, 165, "38280");
    // Elm is given no address numbers and stays out of the table: the 1 chain, the 1 street name
    // and the 2 points, its ends, are all of Main.
    const std::string plain = test::chain_line({2, "Elm", "A41", "St", {-93590000, 42000000}, {-93580000, 42000000}});
    test::write_file_bytes(dir.file("TGR19169.RT1"), test::lines_text({line, plain}));
    test::write_file_bytes(dir.file("TGR19169.RT2"), "");
    ASSERT_EQ(quillprep("import-county '" + dir.file("TGR19169.RT1") + "'").status, 0);
    const std::string table = dir.file("Addresses.binary");
    const test::program_run run = quillprep("info '" + table + "'");
    EXPECT_EQ(run.status, 0);
    // The whole text has to match. The size is taken from the file itself, so the printed figure
    // is tied to the real one without fixing how large the table is.
    EXPECT_EQ(run.out, table + ": address table, 1 chains, 2 ranges (1 left, 1 right), 1 street names, 1 places, 0 "
                               "alternate names, 2 points, 1 numbers kept as text, 4 texts, " +
                           std::to_string(test::read_file_bytes(table).size()) +
                           " bytes\n"
                           "  county 19169: 1 chains, 2 ranges, 0 alternate names, 2 points\n"
                           "  place 19 38280: \n");
}

// The command line is in order in these rows, so the status is 1 and the reason comes on standard
// output, where nothing else may stand beside it.
TEST_F(quillprep_command_line, info_says_why_a_file_cannot_be_read)
{
    test::write_file_bytes(dir.file("notes.txt"), "hello");
    // Six bytes are fewer than the header takes, so the file is reported as a damaged address
    // table, not as an unknown file like notes.txt.
    test::write_file_bytes(dir.file("Addresses.binary"), "QDADDR");
    struct row {
        std::string path, output;
    };
    // The row with an empty name asks for the folder itself.
    const row rows[] = {
        {"/no/such/file", "/no/such/file: No such file or directory\n"},
        {dir.file("County.index"), dir.file("County.index") + ": No such file or directory\n"},
        {dir.file(""), dir.file("") + ": Is a directory\n"},
        {dir.file("notes.txt"), "Not a map file this program knows: " + dir.file("notes.txt") + "\n"},
        {dir.file("Addresses.binary"),
         "Error, address file " + dir.file("Addresses.binary") + " is damaged: it is too short for its header\n"},
    };
    for (const row& r : rows) {
        const test::program_run run = quillprep("info '" + r.path + "'");
        EXPECT_EQ(run.status, 1) << r.path;
        EXPECT_EQ(run.out, r.output);
    }
}

TEST_F(quillprep_command_line, view_gives_the_scale_of_a_window_of_the_usual_size)
{
    // The seven layers and the points file are there but empty, so the indices can be built
    // without any county and the view has just its box and scale to show.
    for (int layer = 1; layer <= 7; ++layer)
        test::write_file_bytes(dir.file(layer_file_name(layer)), "");
    test::write_file_bytes(dir.file(points_file_name), "");
    county_list index;
    test::scripted_interaction ui;
    // Runs inside the test's own process and has to come before the view, which is started as a
    // separate program on the same folder.
    ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), ui));

    // 20000 x 20000 micro-degrees in 1024 x 768 pixels: 19 across, 26 down;
    // the window takes the finer one and widens the box.
    const test::program_run run = quillprep("view -77.04 38.91 -77.02 38.89");
    EXPECT_NE(run.out.find("Scale as a 1024 x 768 map window would show the box:\n"), std::string::npos) << run.out;
    // Degrees come back as whole micro-degrees, -77.04 as -77040000, and the line shows the box as
    // it was asked for, not as widened.
    EXPECT_NE(run.out.find("View -77040000..-77020000, t38910000..b38890000 Scale 19.000000\n"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace quill

#endif
