// quillprep's command line as a user meets it: help and version on standard
// output, usage errors that say what was wrong, options a command does not
// use refused, import-county --append adding a county, info naming why a
// file cannot be read, and the view command's scale.
#include <gtest/gtest.h>

#include "desk/mapdata/county_index.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/mapdata/place_point.h"
#include "desk/mapdata/tiger_street.h"
#include "desk/prep/index_builder.h"
#include "prep/tiger_fixture.h"
#include "support/program_run.h"
#include "support/scripted_interaction.h"

#ifdef QUILL_PREP_PROGRAM

namespace quill {
namespace {

class quillprep_command_line : public testing::Test {
protected:
    test::program_run quillprep(const std::string& arguments)
    {
        return test::run_program(QUILL_PREP_PROGRAM,
                                 "--tiger-dir '" + dir.dir() + "' --data-dir '" + dir.dir() + "' " + arguments,
                                 dir.file("config"), dir);
    }
    test::temp_dir dir;
};

TEST_F(quillprep_command_line, help_and_version_go_to_standard_output)
{
    for (const char* arguments : {"--help", "-h", "view 1 2 --help"}) {
        const test::program_run run = quillprep(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.out.rfind("usage: quillprep", 0), 0u) << arguments;
        EXPECT_NE(run.out.find("import-county FILE [--append]"), std::string::npos);
        EXPECT_EQ(run.err, "") << arguments;
    }
    const test::program_run run = quillprep("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "quillprep 1.0\n");
}

TEST_F(quillprep_command_line, usage_errors_say_what_was_wrong_before_the_usage)
{
    struct row {
        const char* arguments;
        const char* first_line;
    };
    const row rows[] = {
        {"", "quillprep: no command given"},
        {"frob", "quillprep: unknown command frob"},
        {"info x --frobnicate", "quillprep: unknown option --frobnicate"},
        {"view 1 2 3", "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)"},
        {"view 1 2 3 east", "quillprep: view needs 4 numbers (LEFT TOP RIGHT BOTTOM)"},
        {"view 1 2 3 4 --cutoff", "quillprep: --cutoff needs a value"},
        {"view 1 2 3 4 --cutoff many", "quillprep: --cutoff needs a number of streets, not many"},
        {"info", "quillprep: info needs at least 1 file"},
        {"build-index extra", "quillprep: build-index needs no arguments"},
        // Options of other commands are refused, not ignored.
        {"import-county x.RT1 --likely", "quillprep: import-county does not take --likely"},
        {"build-index --cutoff 5", "quillprep: build-index does not take --cutoff"},
        {"get-points p.txt --append", "quillprep: get-points does not take --append"},
        {"view 1 2 3 4 --box 1 2 3 4", "quillprep: view does not take --box"},
        {"render 1 2 3 4", "quillprep: render needs 4 numbers (LEFT TOP RIGHT BOTTOM) and an output file"},
        {"render 1 2 3 4 out.png --dpi many", "quillprep: --dpi needs a number, not many"},
        {"render 1 2 3 4 out.png --size big", "quillprep: --size needs WIDTHxHEIGHT, not big"},
        {"route 38.9 -77.0 38.91 -76.98 --size 9x9", "quillprep: route does not take --size"},
    };
    for (const row& r : rows) {
        const test::program_run run = quillprep(r.arguments);
        EXPECT_EQ(run.status, 2) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), r.first_line) << r.arguments;
        EXPECT_NE(run.err.find("\nusage: quillprep"), std::string::npos) << r.arguments;
    }
}

TEST_F(quillprep_command_line, import_county_appends_with_append)
{
    using test::tiger_chain;
    const std::string county = dir.file("TGR19169.RT1");
    test::write_file_bytes(county, test::lines_text({test::chain_line(tiger_chain{
                                       1, "Main", "A41", "St", {-93600000, 42000000}, {-93590000, 42000000}})}));
    test::write_file_bytes(dir.file("TGR19169.RT2"), "");
    const std::string layer = dir.file(layer_file_name(4));

    ASSERT_EQ(quillprep("import-county '" + county + "'").status, 0);
    const std::string once = test::read_file_bytes(layer);
    ASSERT_FALSE(once.empty());
    ASSERT_EQ(quillprep("import-county '" + county + "'").status, 0);
    EXPECT_EQ(test::read_file_bytes(layer), once) << "without --append the county replaces the layer";

    const test::program_run run = quillprep("import-county '" + county + "' --append");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(test::read_file_bytes(layer), once + once);
}

TEST_F(quillprep_command_line, info_says_why_a_file_cannot_be_read)
{
    test::write_file_bytes(dir.file("notes.txt"), "hello");
    struct row {
        std::string path, output;
    };
    const row rows[] = {
        {"/no/such/file", "/no/such/file: No such file or directory\n"},
        {dir.file("County.index"), dir.file("County.index") + ": No such file or directory\n"},
        {dir.file(""), dir.file("") + ": Is a directory\n"},
        {dir.file("notes.txt"), "Not a map file this program knows: " + dir.file("notes.txt") + "\n"},
    };
    for (const row& r : rows) {
        const test::program_run run = quillprep("info '" + r.path + "'");
        EXPECT_EQ(run.status, 1) << r.path;
        EXPECT_EQ(run.out, r.output);
    }
}

TEST_F(quillprep_command_line, view_gives_the_scale_of_a_window_of_the_usual_size)
{
    for (int layer = 1; layer <= 7; ++layer)
        test::write_file_bytes(dir.file(layer_file_name(layer)), "");
    test::write_file_bytes(dir.file(points_file_name), "");
    county_list index;
    test::scripted_interaction ui;
    ASSERT_TRUE(build_indices(index, dir.dir(), dir.dir(), ui));

    // 20000 x 20000 micro-degrees in 1024 x 768 pixels: 19 across, 26 down;
    // the window takes the finer one and widens the box.
    const test::program_run run = quillprep("view -77.04 38.91 -77.02 38.89");
    EXPECT_NE(run.out.find("Scale as a 1024 x 768 map window would show the box:\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("View -77040000..-77020000, t38910000..b38890000 Scale 19.000000\n"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace quill

#endif
