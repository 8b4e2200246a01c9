// Find Street over a county imported from its EDGES shapefile: a road is
// found by its name, as every street of that name the import wrote.
#include <gtest/gtest.h>

#include <set>

#include "desk/dialogs/street_search.h"
#include "desk/document/doc_quilldesk.h"
#include "desk/mapdata/county_index.h"
#include "platform/settings_store.h"
#include "prep/perquimans_map.h"

namespace quill {
namespace {

std::set<int> tlids_named(const street_layers& layers, const std::string& name)
{
    std::set<int> tlids;
    for (const street_list& list : layers)
        for (const tiger_street& s : list)
            if (name == s.name)
                tlids.insert(s.tlid);
    return tlids;
}

TEST(edges_find_street, finds_a_road_of_the_imported_county_by_its_name)
{
    if (!test::have_perquimans())
        GTEST_SKIP() << "no " << test::perquimans_edges;
    test::temp_dir dir;
    street_layers imported;
    ASSERT_NO_FATAL_FAILURE(test::write_perquimans_map(dir, imported));
    const std::set<int> hickory_cross = tlids_named(imported, "Hickory Cross");
    ASSERT_FALSE(hickory_cross.empty());

    quill_settings settings;
    settings.tiger_dir = settings.data_dir = dir.dir();
    memory_settings_store store;
    test::scripted_interaction ui;
    doc_quilldesk doc(settings, store, ui);
    std::string errors;
    ASSERT_TRUE(load_county_index(doc.counties, dir.file(county_index_file_name), errors)) << errors;
    doc.view_box = {-76600000, 36380000, -76150000, 36010000};  // the whole county

    street_layers results;
    std::vector<std::string> rows;
    const street_search_outcome outcome =
        find_streets(doc, "hickory cross", any_layer, results, rows, errors, nullptr);
    EXPECT_FALSE(outcome.read_failed) << errors;
    EXPECT_EQ(rows, std::vector<std::string>(hickory_cross.size(), "37 143 Hickory Cross"));
    EXPECT_EQ(tlids_named(results, "Hickory Cross"), hickory_cross);
    // The road runs in the north-west of the county.
    for (const street_list& list : results)
        for (const tiger_street& s : list) {
            EXPECT_GE(s.min_x, -76566000);
            EXPECT_LE(s.max_x, -76500000);
            EXPECT_GE(s.min_y, 36317000);
            EXPECT_LE(s.max_y, 36336000);
        }
}

}  // namespace
}  // namespace quill
