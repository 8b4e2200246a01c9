// Where the first map window opens: on the bundled map without a stored
// view, the first county of its index with streets; a stored view, or a
// user's own map folders, keep the default view.
#include <gtest/gtest.h>

#include <filesystem>

#include "desk/document/doc_quilldesk.h"
#include "desk/document/first_view.h"
#include "platform/install_paths.h"
#include "support/scripted_interaction.h"

namespace quill {
namespace {

// Selects the slot of offsets that county() fills: points_file_slot for places, slot 4 for
// streets, neither for none.
enum class runs { none, places, streets };

// Builds an index entry from a box given as left, top, right, bottom; top becomes max_y and bottom
// min_y.
std::unique_ptr<county_index_entry> county(int32_t state, int32_t code, geo_box box, runs what)
{
    auto e = std::make_unique<county_index_entry>();
    e->state = state;
    e->county = code;
    e->min_x = box.left;
    e->max_x = box.right;
    e->max_y = box.top;
    e->min_y = box.bottom;
    if (what == runs::places)
        e->offsets[points_file_slot] = 0;
    // An offset of 0 counts as present, being the start of a file. An untouched slot must
    // therefore hold something else, or the default-constructed entries below would pass for
    // counties with streets.
    if (what == runs::streets)
        e->offsets[4] = 0;
    return e;
}

// Adds at the end whatever the codes are, so a test can put state 37 ahead of state 11.
void append(county_list& list, std::unique_ptr<county_index_entry> e)
{
    list.insert_after(std::move(e), list.last());
}

const geo_box dc{-77119000, 38995000, -76909000, 38791000};
const geo_box perquimans{-76580000, 36340000, -76170000, 35990000};
// The same box that a fresh document starts with, so an unchanged value means the default view was
// kept.
const geo_box ames{-93694906, 42086915, -93585816, 41987465};
// Differs in spelling from the folder in bundled_settings(): it has a "./" step and no final
// slash. The two must still be recognised as one folder, so comparing the strings directly would
// not do.
const std::string bundled = "/usr/share/quilldesk/./Map Data";

quill_settings bundled_settings()
{
    quill_settings settings;
    settings.tiger_dir = settings.data_dir = "/usr/share/quilldesk/Map Data/";
    return settings;
}

// Two states 400 km apart: the view is one county at street level, the
// first in index order that has streets.
TEST(first_view, opens_on_the_first_county_of_the_index_with_streets)
{
    county_list counties;
    // The empty entry and the county with places alone come first and have to be passed over,
    // which makes the third entry the answer.
    append(counties, std::make_unique<county_index_entry>());  // nothing at all
    append(counties, county(24, 33, {-77000000, 39000000, -76800000, 38700000}, runs::places));
    append(counties, county(11, 1, dc, runs::streets));
    append(counties, county(37, 143, perquimans, runs::streets));
    memory_settings_store empty;
    geo_box box = ames;
    EXPECT_TRUE(bundled_first_view(empty, bundled_settings(), counties, bundled, box));
    EXPECT_EQ(box, dc);

    county_list reversed;
    append(reversed, county(37, 143, perquimans, runs::streets));
    append(reversed, county(11, 1, dc, runs::streets));
    // The first call has overwritten box, so it is set back before the second.
    box = ames;
    EXPECT_TRUE(bundled_first_view(empty, bundled_settings(), reversed, bundled, box));
    EXPECT_EQ(box, perquimans);
}

TEST(first_view, keeps_the_default_view_without_a_county_with_streets_or_off_the_bundled_map)
{
    county_list counties;
    append(counties, county(11, 1, dc, runs::streets));
    const county_list none;
    county_list no_streets;
    append(no_streets, county(24, 33, {-77000000, 39000000, -76800000, 38700000}, runs::places));
    append(no_streets, std::make_unique<county_index_entry>());
    memory_settings_store empty;
    memory_settings_store stored;
    // A single stored key is enough to count as a stored view.
    stored.set_text("View", "Left", "-93694906");
    quill_settings own = bundled_settings();
    // Only data_dir changes; one folder away from the bundled map is enough to refuse, even with
    // tiger_dir still on it.
    own.data_dir = "/home/ann/maps/";

    // Holds the stores and lists by reference, so the locals above must outlive the table. The
    // settings are copied.
    struct refusal {
        const char* why;
        const settings_store& store;
        quill_settings settings;
        const county_list& counties;
    };
    const refusal cases[] = {
        {"a stored view", stored, bundled_settings(), counties},
        {"the user's own data folder", empty, own, counties},
        {"an empty index", empty, bundled_settings(), none},
        {"counties with places alone or nothing", empty, bundled_settings(), no_streets},
    };
    for (const refusal& c : cases) {
        geo_box box = ames;
        EXPECT_FALSE(bundled_first_view(c.store, c.settings, c.counties, bundled, box)) << c.why;
        // A refusal must leave the caller's box untouched, not just return false.
        EXPECT_EQ(box, ames) << c.why;
    }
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
    // Has to come before the dereference of begin(), which is invalid for an empty list.
    if (doc.counties.empty())
        GTEST_SKIP() << "the bundled map has no streets";
    // Expects the view on the very first entry, which holds as long as the first county of the
    // bundled index has streets.
    const county_index_entry& dc = *doc.counties.begin();
    EXPECT_EQ(doc.view_box, (geo_box{dc.min_x, dc.max_y, dc.max_x, dc.min_y}));
    // Counts over all layers to show that streets were loaded for the view, beyond the box being
    // set.
    long streets = 0;
    for (const street_list& list : doc.layers)
        streets += list.count();
    EXPECT_GT(streets, 0);
}

}  // namespace
}  // namespace quill
