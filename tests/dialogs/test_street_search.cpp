/*
 * Tests the street search, which reads the layer files of the counties that meet the document's
 * view, so no streets have to be loaded beforehand. A search goes through the layers in order and
 * fills three outputs together: the matching streets by layer, one text row per match, and a text
 * of log lines and errors. Row i has to stand for the street that street_at_row finds at i, or a
 * click in the list would pick another street. A failed read or a cancel is reported in the
 * outcome, and the matches found so far are kept.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/dialogs/street_rows.h"
#include "desk/dialogs/street_search.h"
#include "dialogs/find_map_fixture.h"

namespace quill {
namespace {

using test::find_map;

struct search_case {
    const char* text;
    // Either any_layer or a single layer number from 1 to 7.
    int layer;
    std::vector<std::string> rows;
};

TEST(street_search, finds_whole_names_ignoring_ascii_case_layer_by_layer)
{
    // Literals such as "pe\xF1" "a blvd" are split because a hex escape takes in every hex digit
    // that follows, and the "a" is one. The bytes F1 and D1 are the small and capital form of one
    // letter in Latin-1, yet they do not match: only ASCII letters are folded.
    const search_case cases[] = {
        // Layer 1 first, file order within a layer; the far county and the
        // street west of the view are not read.
        {"main st", any_layer, {"25 13 MAIN ST", "25 13 Main St", "25 13 Main St", "25 13 Main St"}},
        {"MAIN ST", 3, {"25 13 Main St"}},
        {"Main", any_layer, {"25 13 Main"}},
        {"Mai", any_layer, {}},
        {"main st ", any_layer, {}},
        // The unnamed streets of the view.
        {"", any_layer, {"25 13 ", "25 13 ", "25 13 "}},
        {"", 4, {"25 13 "}},
        // Bytes above 127 are compared as they are.
        {"pe\xF1" "a blvd", any_layer, {"25 13 Pe\xF1" "a Blvd"}},
        {"PE\xD1" "A BLVD", any_layer, {}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", any_layer, {"25 13 ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"}},
    };
    // One map serves all cases, so a search must not leave anything behind in the document that
    // changes the next one.
    find_map map;
    for (const search_case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" layer " + std::to_string(c.layer));
        street_layers results;
        std::vector<std::string> rows;
        std::string errors;
        const street_search_outcome outcome =
            find_streets(*map.doc, c.text, c.layer, results, rows, errors, nullptr);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(outcome.found, int(c.rows.size()));
        EXPECT_FALSE(outcome.read_failed) << errors;
        EXPECT_FALSE(outcome.cancelled);
        // Each row stands for the result at its position.
        for (size_t i = 0; i < rows.size(); ++i) {
            const street_row_ref ref = street_at_row(results, all_layers_shown, int(i));
            ASSERT_NE(ref.street, nullptr);
            EXPECT_EQ(found_street_row(*ref.street), rows[i]);
        }
        // One past the last row must give no street, which shows that the results hold no match
        // without a row.
        EXPECT_EQ(street_at_row(results, all_layers_shown, int(rows.size())).street, nullptr);
    }
}

TEST(street_search, matches_by_layer_keep_their_layer_and_tlid)
{
    find_map map;
    street_layers results;
    std::vector<std::string> rows;
    std::string errors;
    find_streets(*map.doc, "Main St", any_layer, results, rows, errors, nullptr);
    EXPECT_EQ(find_map::tlids(results[0]), std::vector<int>{101});
    EXPECT_EQ(find_map::tlids(results[1]), std::vector<int>{201});
    EXPECT_EQ(find_map::tlids(results[2]), std::vector<int>{303});
    EXPECT_EQ(find_map::tlids(results[6]), std::vector<int>{701});
    // Layers 1 and 2 have one match each, so row 2 is the first match of layer 3.
    EXPECT_EQ(street_at_row(results, all_layers_shown, 2).layer, 3);
    // A new search replaces the old results.
    find_streets(*map.doc, "Elm", any_layer, results, rows, errors, nullptr);
    EXPECT_EQ(rows, std::vector<std::string>{"25 13 Elm"});
    // The search before left street 101 here, so an empty layer shows that old matches are dropped
    // even where the new search finds none.
    EXPECT_TRUE(results[0].empty());
}

TEST(street_search, typed_text_counts_up_to_thirty_bytes)
{
    // The alphabet and "ABCDE" make 31 letters; the last one is cut off.
    EXPECT_EQ(street_search_text("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"), "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD");
    EXPECT_EQ(street_search_text("Main"), "Main");
    // So the 31-character name cannot be typed whole, and its first 30
    // characters find the 30-character name only.
    EXPECT_FALSE(street_name_matches("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE",
                                     street_search_text("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE")));
    EXPECT_TRUE(street_name_matches("ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "abcdefghijklmnopqrstuvwxyzabcd"));
    EXPECT_FALSE(street_name_matches("\xC9" "cole", "\xE9" "cole"));
    EXPECT_TRUE(street_name_matches("", ""));
    // An empty text matches only an empty name. It does not act as a wildcard.
    EXPECT_FALSE(street_name_matches("A", ""));
}

TEST(street_search, nothing_is_read_when_the_view_meets_no_county)
{
    find_map map;
    map.doc->view_box = {-100000000, 10000000, -99000000, 9000000};
    street_layers results;
    // The row put in beforehand proves that the list is emptied even when there is nothing to
    // read.
    std::vector<std::string> rows{"stale"};
    std::string errors;
    // The empty text would match the unnamed streets if a county were read, so a count of 0 is a
    // real result here.
    const street_search_outcome outcome = find_streets(*map.doc, "", any_layer, results, rows, errors, nullptr);
    EXPECT_EQ(outcome.found, 0);
    EXPECT_TRUE(rows.empty());
    // Not even a log line is written when no layer is read.
    EXPECT_TRUE(errors.empty());
}

TEST(street_search, a_missing_or_damaged_layer_file_leaves_the_other_layers_searched)
{
    find_map map;
    std::filesystem::remove(map.dir.file(layer_file_name(2)));
    // Layer 3's second record loses its nodes: the run ends after "State St".
    const std::string layer3 = test::read_file_bytes(map.dir.file(layer_file_name(3)));
    // The 32 bytes include the 8 letters of the name. The cut below keeps 12 + 3 + 5 bytes more:
    // the fixed part of the second record, its name "Elm" and too few bytes for its nodes.
    const size_t first_record = 12 + 8 + 8 + 4;  // "State St", two nodes in the short form
    test::write_file_bytes(map.dir.file(layer_file_name(3)), layer3.substr(0, first_record + 12 + 3 + 5));

    street_layers results;
    std::vector<std::string> rows;
    std::string errors;
    const street_search_outcome outcome =
        find_streets(*map.doc, "main st", any_layer, results, rows, errors, nullptr);
    EXPECT_TRUE(outcome.read_failed);
    // Layer 3's own "Main St" comes after the broken record, so it is lost together with layer
    // 2's.
    EXPECT_EQ(rows, (std::vector<std::string>{"25 13 MAIN ST", "25 13 Main St"}));  // layers 1 and 7
    EXPECT_EQ(find_map::tlids(results[6]), std::vector<int>{701});
    EXPECT_NE(errors.find("Error, unable to open map binary file " + map.dir.dir() + "TigerA2.binary\r\n"),
              std::string::npos);
    EXPECT_NE(errors.find("Error, unable to read tiger street"), std::string::npos);
    // The log line for layer 7 shows that the search went on past both failures.
    EXPECT_NE(errors.find("streets in layer 7, total="), std::string::npos);

    // A whole map gives only the log lines, which are no failure.
    find_map whole;
    // Even a good search writes to errors, so callers have to test read_failed and not whether the
    // text is empty.
    errors.clear();
    EXPECT_FALSE(find_streets(*whole.doc, "Oak", any_layer, results, rows, errors, nullptr).read_failed);
}

TEST(street_search, cancel_stops_before_the_next_layer_and_keeps_the_matches)
{
    find_map map;
    test::recorded_progress progress;
    std::vector<std::string> statuses;
    // The progress object keeps a pointer to this vector, so it has to live until the search is
    // over.
    progress.log = &statuses;
    progress.polls_until_cancel = 2;  // seen while layer 1 is read
    street_layers results;
    std::vector<std::string> rows;
    std::string errors;
    const street_search_outcome outcome =
        find_streets(*map.doc, "main st", any_layer, results, rows, errors, &progress);
    EXPECT_TRUE(outcome.cancelled);
    // Layer 1 is still finished after the cancel is seen, so its match stays and its log line is
    // written.
    EXPECT_EQ(rows, std::vector<std::string>{"25 13 MAIN ST"});
    EXPECT_NE(errors.find("streets in layer 1,"), std::string::npos);
    EXPECT_EQ(errors.find("streets in layer 2,"), std::string::npos);
    ASSERT_FALSE(statuses.empty());
    // The count is padded with spaces on the left, and the county is written as state 25 followed
    // by 013.
    EXPECT_EQ(statuses.front(), "           1 Streets in county 25013");
}

}  // namespace
}  // namespace quill
