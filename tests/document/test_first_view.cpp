// Where the first map window opens: on the bundled map without a stored
// view, the area its county index covers; a stored view, or a user's own
// map folders, keep the default view.
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/document/doc_quilldesk.h"
#include "desk/document/first_view.h"
#include "platform/install_paths.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

std::unique_ptr<county_index_entry> county(int32_t state, int32_t code, geo_box box)
{
    auto e = std::make_unique<county_index_entry>();
    e->state = state;
    e->county = code;
    e->min_x = box.left;
    e->max_x = box.right;
    e->max_y = box.top;
    e->min_y = box.bottom;
    return e;
}

TEST(first_view, covers_the_bundled_index_only_without_a_stored_view)
{
    county_list counties;
    counties.insert(county(11, 1, {-77119000, 38995000, -76909000, 38791000}));
    counties.insert(county(24, 33, {-77000000, 39000000, -76800000, 38700000}));
    counties.insert(std::make_unique<county_index_entry>());  // no streets, no box
    quill_settings settings;
    settings.tiger_dir = settings.data_dir = "/usr/share/quilldesk/Map Data/";
    const std::string bundled = "/usr/share/quilldesk/./Map Data";
    const geo_box ames{-93694906, 42086915, -93585816, 41987465};

    memory_settings_store empty;
    geo_box box = ames;
    EXPECT_TRUE(bundled_first_view(empty, settings, counties, bundled, box));
    EXPECT_EQ(box, (geo_box{-77119000, 39000000, -76800000, 38700000}));

    memory_settings_store stored;
    stored.set_text("View", "Left", "-93694906");
    box = ames;
    EXPECT_FALSE(bundled_first_view(stored, settings, counties, bundled, box));
    EXPECT_EQ(box, ames);

    quill_settings own = settings;
    own.data_dir = "/home/ann/maps/";
    EXPECT_FALSE(bundled_first_view(empty, own, counties, bundled, box));
    EXPECT_FALSE(bundled_first_view(empty, settings, county_list(), bundled, box));
    EXPECT_EQ(box, ames);
}

// The real bundled map, as a first start meets it.
TEST(first_view, new_document_on_the_bundled_map_opens_on_its_streets)
{
    if (!std::filesystem::exists(bundled_map_dir() + county_index_file_name))
        GTEST_SKIP() << "no bundled map at " << bundled_map_dir();
    quill_settings settings;  // the bundled folders
    memory_settings_store store;
    test::scripted_interaction ui;
    doc_quilldesk doc(settings, store, ui);
    ASSERT_TRUE(doc.on_new_document());
    if (doc.counties.empty())
        GTEST_SKIP() << "the bundled map has no streets (no TIGER/Line county beside the checkout)";
    const county_index_entry& dc = *doc.counties.begin();
    EXPECT_EQ(doc.view_box, (geo_box{dc.min_x, dc.max_y, dc.max_x, dc.min_y}));
    long streets = 0;
    for (const street_list& list : doc.layers)
        streets += list.count();
    EXPECT_GT(streets, 0);
}

}  // namespace
}  // namespace quill
