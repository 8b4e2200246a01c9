/*
 * Builds a document with a view, two counties and 107 streets, and checks the text rows that
 * index_list_rows makes of it: which rows appear, in what order, and where the street rows stop.
 */
#include <gtest/gtest.h>

#include "desk/prep/index_builder.h"
#include "desk/dialogs/index_list_rows.h"
#include "mapdata/street_fixture.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

TEST(index_list_rows, lists_limits_view_counties_and_about_a_hundred_streets)
{
    quill_settings settings;
    memory_settings_store store;
    test::scripted_interaction ui;
    doc_quilldesk document(settings, store, ui);
    document.view_box = {-77040000, 38910000, -77020000, 38890000};
    widen_box(*set_run_start(document.counties, 1, 11, 1, 0), -77118069, 38791622, -76909395, 38994810);
    widen_box(*set_run_start(document.counties, 1, 24, 31, 0), -77500000, 39000000, -77100000, 39300000);
    // 99 streets in layer 2, 5 in layer 4, 3 in layer 6.
    for (auto [layer, count] : {std::pair{2, 99}, std::pair{4, 5}, std::pair{6, 3}})
        for (int i = 0; i < count; ++i)
            append_copy(document.layers[size_t(layer - 1)],
                        test::make_street(11, 1, i, "S" + std::to_string(i), {{-77030000, 38900000 + i}}));
    const std::vector<std::string> rows = index_list_rows(document, 0.0);
    // Two rows for the document and the view, one for the county that meets the view (the other
    // lies north-west of it), then streets. Layer 2 gives 99 and layer 4 gives S0 and S1, which
    // makes 101 and ends that layer; layer 6 still gives its first. That is 105 rows.
    ASSERT_EQ(rows.size(), 2u + 1 + 99 + 2 + 1);
    EXPECT_EQ(rows[0], "Document lat:-16521073..73492139 long:-219152447..-60797017");
    EXPECT_EQ(rows[1], "View -77040000..-77020000, t38910000..b38890000 Scale 0.000000");
    EXPECT_EQ(rows[2], "Index 11001 lat:38791622..38994810 long:-77118069..-76909395");
    EXPECT_EQ(rows[3], "2 S0 lat:38900000..38900000 long:-77030000..-77030000");
    EXPECT_EQ(rows[103], "4 S1 lat:38900001..38900001 long:-77030000..-77030000");  // the 101st street row
    EXPECT_EQ(rows[104], "6 S0 lat:38900000..38900000 long:-77030000..-77030000");  // each later layer's first
}

}  // namespace
}  // namespace quill
