// The map committed in data/Map Data, which a clone without the TIGER/Line
// counties copies, is byte for byte what quillprep makes from the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// A folder that can't be opened gives an empty set instead of an exception, so its files later
// count as missing on that side. Subfolders are listed by name but not entered.
std::set<std::string> file_names(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, ec))
        names.insert(item.path().filename().string());
    return names;
}

// Empty when the folders hold the same files with the same bytes, else what
// the first difference in name order is.
std::string first_difference(const fs::path& made, const fs::path& committed)
{
    std::set<std::string> names = file_names(made);
    // The merge gives the union of both listings, still sorted, with a name found on both sides
    // kept once. Walking one listing alone would miss files that only the other folder has.
    names.merge(file_names(committed));
    for (const std::string& name : names) {
        // Existence is settled on both sides before any bytes are read, so a missing file gets its
        // own message rather than passing for an empty one.
        if (!fs::exists(made / name))
            return "\"" + name + "\" is committed but the build made no such file";
        if (!fs::exists(committed / name))
            return "\"" + name + "\" was made but is not committed";
        const std::string a = test::read_file_bytes((made / name).string());
        const std::string b = test::read_file_bytes((committed / name).string());
        if (a != b) {
            size_t at = 0;
            // The scan stops at the end of the shorter file. When one file is a prefix of the
            // other, the reported offset, counted from 0, is therefore the shorter length, and the
            // two sizes in the message tell the cases apart.
            while (at < a.size() && at < b.size() && a[at] == b[at])
                ++at;
            return "\"" + name + "\" differs from byte " + std::to_string(at) + " (made " + std::to_string(a.size()) +
                   " bytes, committed " + std::to_string(b.size()) + ")";
        }
    }
    return {};
}

TEST(bundled_map, first_difference_names_the_file)
{
    test::temp_dir made;
    test::temp_dir committed;
    for (const char* name : {"County.index", "TigerA1.binary", "TigerA2.binary"}) {
        test::write_file_bytes(made.file(name), "1234");
        test::write_file_bytes(committed.file(name), "1234");
    }
    EXPECT_EQ(first_difference(made.path(), committed.path()), "");

    // Two files now differ, but only TigerA1.binary is named because it sorts first. "12345" and
    // "1234" agree on bytes 0 to 3, so the offset is 4, the end of the shorter one.
    test::write_file_bytes(made.file("TigerA1.binary"), "12345");
    test::write_file_bytes(made.file("TigerA2.binary"), "1299");
    EXPECT_EQ(first_difference(made.path(), committed.path()),
              "\"TigerA1.binary\" differs from byte 4 (made 5 bytes, committed 4)");

    // County.index sorts before the Tiger files, so its absence is reported ahead of the byte
    // differences that are still there.
    fs::remove(made.file("County.index"));
    EXPECT_EQ(first_difference(made.path(), committed.path()),
              "\"County.index\" is committed but the build made no such file");
    fs::remove(committed.file("County.index"));
    // An empty file still counts as a file. Points.binary sorts before the Tiger names, and
    // swapping the arguments turns the same state into the opposite message.
    test::write_file_bytes(made.file("Points.binary"), "");
    EXPECT_EQ(first_difference(committed.path(), made.path()),
              "\"Points.binary\" is committed but the build made no such file");
    EXPECT_EQ(first_difference(made.path(), committed.path()), "\"Points.binary\" was made but is not committed");
}

TEST(bundled_map, the_committed_copy_is_what_the_build_makes)
{
    const fs::path county = fs::path(QUILL_SHARED_DATA_DIR) / "tiger/11001/TGR11001.RT1";
    if (!fs::exists(county))
        GTEST_SKIP() << "no " << county.string() << ": the build copied data/Map Data, there is nothing to compare";
    const fs::path made = fs::path(QUILL_BUNDLED_MAP).parent_path();
    const fs::path committed = fs::path(QUILL_SOURCE_DIR) / "data" / "Map Data";
    // This has to stop the test: a missing build folder would list as empty, and the comparison
    // would blame the first committed file instead.
    ASSERT_TRUE(fs::exists(made / "County.index")) << "no bundled map at " << made.string();
    // What every import writes is compared with the rest.
    for (const char* name : {"TigerA1.binary", "TigerA7.binary", "Addresses.binary"})
        EXPECT_TRUE(fs::exists(committed / name)) << name;
    const std::string difference = first_difference(made, committed);
    EXPECT_EQ(difference, "") << "The bundled map the build made in " << made.string()
                              << " is not the one committed in " << committed.string() << ": " << difference
                              << ".\nWhen the change is meant, refresh the committed copy with\n    cmake --build "
                              << made.parent_path().string() << " --target update_bundled_map\nand commit it.";
}

}  // namespace
}  // namespace quill
