/*
 * Passes settings through an in-memory store and checks what comes out: the defaults of an empty
 * store, the conversion of stored values, the budget that follows from the device size and the
 * trail directory. Loading fills a settings object from a store, and saving writes that object to
 * the same store or a second one. A stored value is either an integer or a text, and a key must
 * keep its kind as well as its content.
 */
#include <gtest/gtest.h>

#include "desk/mapdata/quill_settings.h"

namespace quill {
namespace {

using value = memory_settings_store::value;

// The members are the kind flag, the number and the text; the one that the kind does not use is
// left 0 or empty.
value int_value(long n) { return {true, n, {}}; }
value text_value(const std::string& t) { return {false, 0, t}; }

void expect_value(const memory_settings_store& store, const std::string& section, const std::string& key,
                  const value& expected)
{
    const value* v = store.find(section, key);
    // A missing key ends only this helper, before the null pointer is used; the calling test goes
    // on with its next row.
    ASSERT_NE(v, nullptr) << section << "/" << key;
    EXPECT_EQ(v->is_int, expected.is_int) << section << "/" << key;
    if (expected.is_int)
        EXPECT_EQ(v->number, expected.number) << section << "/" << key;
    else
        EXPECT_EQ(v->text, expected.text) << section << "/" << key;
}

TEST(quill_settings, first_start_writes_every_key_with_its_default_and_kind)
{
    memory_settings_store store;
    quill_settings settings;
    // Loading from an empty store leaves the defaults in place, and saving then makes them
    // explicit.
    load_settings(store, settings);
    save_settings(store, settings);

    // The table only samples the layer and font keys. The size check after it, 28 keys in all,
    // catches a key that is missing or one too many. The cutoff and the font sizes are numbers
    // kept as text, the sizes with six decimals.
    const struct {
        const char* section;
        const char* key;
        value expected;
    } rows[] = {
        {"Settings", "PilotMemory", int_value(1024)},
        {"Settings", "FirstTime", int_value(1)},
        {"Settings", "SplashScreen", int_value(0)},
        {"Settings", "PilotName", text_value("UserName")},
        {"Settings", "BinaryDataDir", text_value(settings.data_dir)},
        {"Settings", "BinaryTigerDir", text_value(settings.tiger_dir)},
        {"Settings", "PilotDir", text_value(settings.pilot_dir)},
        {"View", "Layer1", int_value(1)},
        {"View", "Layer7", int_value(1)},
        {"View", "RoadLabels", int_value(1)},
        {"View", "Points", int_value(1)},
        {"View", "CrumbEnds", int_value(0)},
        {"View", "ConnectedWaypoints", int_value(0)},
        {"View", "StateBoundaries", int_value(1)},
        {"View", "CrumbLabels", int_value(5)},
        {"View", "DisplayCutoff", text_value("4000")},
        {"View", "FontLayer1", text_value("14.000000")},
        {"View", "FontLayer4", text_value("11.000000")},
        {"View", "FontLayer7", text_value("8.000000")},
    };
    for (const auto& row : rows)
        expect_value(store, row.section, row.key, row.expected);
    // Nothing else: no view box, no placement, no serial keys from here.
    EXPECT_EQ(store.values().size(), 7u + 7u + 6u + 1u + 7u);
    // The default size 1024 gives 1024 * 1024 - 65536 = 983040.
    EXPECT_EQ(settings.device_memory, 983040);
    EXPECT_FALSE(settings.data_dir.empty());
    EXPECT_EQ(settings.data_dir.back(), '/');
}

TEST(quill_settings, stored_values_read_by_the_rules_of_their_kind)
{
    // A layer switch is reduced to 0 or 1, so 5 comes back as 1, while StateBoundaries keeps its
    // number 2. Text is read as a leading number after blanks, giving 0 when there is none, and
    // values beyond the range stop at its limit, as 2147483647 does for the cutoff.
    const struct {
        const char* section;
        const char* key;
        value stored;
        value written_back;
    } rows[] = {
        {"View", "Layer3", int_value(5), int_value(1)},
        {"View", "Layer2", int_value(0), int_value(0)},
        {"Settings", "PilotMemory", int_value(512), int_value(512)},
        {"Settings", "PilotMemory", int_value(256), int_value(256)},
        {"Settings", "PilotMemory", int_value(2048), int_value(2048)},
        {"Settings", "PilotMemory", int_value(640), int_value(1024)},  // unknown size keeps the budget
        {"View", "DisplayCutoff", text_value("abc"), text_value("0")},
        {"View", "DisplayCutoff", text_value("  1500 streets"), text_value("1500")},
        {"View", "DisplayCutoff", text_value("99999999999999999999"), text_value("2147483647")},
        {"View", "FontLayer2", text_value("9.5"), text_value("9.500000")},
        {"View", "FontLayer2", text_value("x"), text_value("0.000000")},
        // Sizes no font could have saturate (a float could not even hold 1e300).
        {"View", "FontLayer2", text_value("1e300"), text_value("1000.000000")},
        {"View", "FontLayer2", text_value("-1e400"), text_value("-1000.000000")},
        {"View", "FontLayer2", text_value("1e-400"), text_value("0.000000")},
        {"View", "StateBoundaries", int_value(2), int_value(2)},
        {"Settings", "PilotDir", text_value("/home/ann/pilot/"), text_value("/home/ann/pilot/")},
    };
    for (const auto& row : rows) {
        // A new store for each row leaves all the other keys at their defaults.
        memory_settings_store store;
        if (row.stored.is_int)
            store.set_int(row.section, row.key, row.stored.number);
        else
            store.set_text(row.section, row.key, row.stored.text);
        quill_settings settings;
        load_settings(store, settings);
        // Saving goes to a second store, so the value found there must have been written by the
        // save and cannot be left over from the input.
        memory_settings_store out;
        save_settings(out, settings);
        SCOPED_TRACE(std::string(row.key) + " stored as " +
                     (row.stored.is_int ? std::to_string(row.stored.number) : row.stored.text));
        expect_value(out, row.section, row.key, row.written_back);
    }
}

TEST(quill_settings, budgets_follow_the_device_size)
{
    memory_settings_store store;
    store.set_int("Settings", "PilotMemory", 512);
    store.set_int("View", "Layer3", 5);
    store.set_text("View", "DisplayCutoff", "abc");
    quill_settings settings;
    load_settings(store, settings);
    // The same rule as for the default size: 512 * 1024 - 65536 = 458752.
    EXPECT_EQ(settings.device_memory, 458752);
    EXPECT_TRUE(settings.layer_switch(3));
    EXPECT_EQ(settings.display_cutoff, 0);

    // The settings object is used again on purpose. After the unknown size 3 its budget is still
    // 458752 from the first load and has not gone back to the default 983040.
    store.set_int("Settings", "PilotMemory", 3);
    load_settings(store, settings);
    EXPECT_EQ(settings.device_memory, 458752);  // an unknown size leaves the budget alone
}

TEST(quill_settings, trail_dir_joins_pilot_dir_user_and_qm)
{
    quill_settings settings;
    settings.pilot_dir = "/home/ann/pilot/";
    settings.pilot_name = "Ann";
    // The pilot directory already ends in a slash, so the user name follows it directly and only
    // "qm" gets a separator.
    EXPECT_EQ(settings.trail_dir(), "/home/ann/pilot/Ann/qm");
}

}  // namespace
}  // namespace quill
