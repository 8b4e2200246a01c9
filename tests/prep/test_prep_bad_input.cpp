/*
 * Runs the import, index, boundary and place commands on damaged input, to show that they return
 * and close their progress windows. Every input is written under all the file names the commands
 * read, so each reader meets each kind of damage.
 */
#include <gtest/gtest.h>

#include <random>

#include "desk/prep/boundary_processing.h"
#include "desk/prep/index_builder.h"
#include "desk/prep/place_processing.h"
#include "desk/prep/tiger_import.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// Binary garbage, lines of odd lengths and digits where counts stand: every
// reader of the preparation commands must end normally on them.
std::vector<std::string> bad_inputs()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string garbage(50000, '\0');
    for (char& c : garbage)
        c = char(random());
    std::string digits;
    // Lines have 0 to 299 digits, and every third one ends in a bare line feed.
    for (int i = 0; i < 400; ++i)
        digits += std::string(size_t(random() % 300), char('0' + random() % 10)) + (i % 3 ? "\r\n" : "\n");
    std::string long_lines;
    // Each line is 5001 characters long, filled in turn with blanks and nines.
    for (int i = 0; i < 50; ++i)
        long_lines += "A" + std::string(5000, i % 2 ? '9' : ' ') + "\n";
    return {garbage, digits, long_lines, "", "\r\n\r\n"};
}

TEST(prep_bad_input, readers_end_normally_on_garbage)
{
    test::temp_dir dir;
    for (const std::string& bytes : bad_inputs()) {
        for (const char* name : {"c.bw1", "c.BW2", "b.are", "b.geo", "p.txt"})
            test::write_file_bytes(dir.file(name), bytes);
        test::scripted_interaction ui;
        street_layers layers;
        std::string report;
        import_county(dir.file("c.bw1"), dir.dir(), layers, report, false, ui);
        county_list index;
        build_indices(index, dir.dir(), dir.dir(), ui);
        process_state_boundaries(dir.file("b.are"), dir.file("b.geo"), dir.dir(), ui);
        // Makes sure that the boundary and place steps have a county to work with, whatever
        // build_indices found.
        set_run_start(index, 1, 19, 169, 0);
        process_county_boundaries(dir.file("b.are"), dir.file("b.geo"), index, ui);
        process_points(dir.file("p.txt"), dir.file("Points.binary"), index, ui);
        // Return values are ignored, since refusing the input is as good as accepting it.
        EXPECT_FALSE(ui.progress_open);
    }
}

}  // namespace
}  // namespace quill
