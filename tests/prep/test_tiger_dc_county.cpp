/*
 * Runs a real county, the District of Columbia, through import_county and checks the result
 * against known totals. It first counts the full records in the two input files, then imports them
 * into a temporary folder, and compares the report, the progress lines and the streets. The
 * streets are checked twice over: the layer files are read back one record at a time, beside the
 * lists that the import left in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "desk/mapdata/layer_reader.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "support/scripted_interaction.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

const std::string dc_dir = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/";

// Counts lines of exactly the given length. Shorter ones, such as blank lines, are read but left
// out, so the totals are of full records only.
long full_records(const std::string& path, size_t length)
{
    text_line_reader in;
    EXPECT_TRUE(in.open(path));
    long n = 0;
    std::string_view line;
    while (in.read(line, length))
        n += line.size() == length;
    return n;
}

TEST(tiger_dc_county, imports_the_district_of_columbia)
{
    // The county data may be absent, so the test is skipped rather than failed.
    if (!std::filesystem::exists(dc_dir + "TGR11001.RT1"))
        GTEST_SKIP() << "no " << dc_dir;
    EXPECT_EQ(full_records(dc_dir + "TGR11001.RT1", chain_record_length), 16208);
    EXPECT_EQ(full_records(dc_dir + "TGR11001.RT2", shape_record_length), 1686);

    test::temp_dir out;
    test::scripted_interaction ui;
    street_layers layers;
    std::string report;
    ASSERT_TRUE(import_county(dc_dir + "TGR11001.RT1", out.dir(), layers, report, false, ui));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(report,
              "1686 read, 1391 coordinate records matched.\r\n"
              "tiger_record.reduce: 11512 nodes cut\r\n"
              "Layer 1 has 43 streets.\r\nLayer 2 has 24 streets.\r\nLayer 3 has 67 streets.\r\n"
              "Layer 4 has 3268 streets.\r\nLayer 5 has 0 streets.\r\nLayer 6 has 223 streets.\r\n"
              "Layer 7 has 29 streets.\r\n"
              "Long 0 Shortlat 0 Shortlong 0 Short 3654\r\n"
              "1 county imported into " +
                  out.dir() + ": the layer files were replaced.\r\n");
    // 15,021 of the first 16,000 records are roads.
    bool seen = false;
    // A prefix is enough: the combined count that follows is not checked.
    for (const std::string& s : ui.statuses)
        seen = seen || s.rfind("read=       16000 kept=       15021 combined=", 0) == 0;
    EXPECT_TRUE(seen);

    // 15,166 road chains of 2 nodes, 2,691 shape points, the cut duplicates.
    long nodes = 0;
    std::set<std::string> limited_access;
    for (int k = 1; k <= layer_count; ++k) {
        binary_reader in(out.file(layer_file_name(k)));
        const street_list& list = layers[size_t(k - 1)];
        // Walks the list in step with the file. A file with too many streets stops at the
        // ASSERT_NE, and one with too few leaves expected set after the loop.
        const tiger_street* expected = list.first();
        tiger_street s;
        std::string errors;
        while (s.read(in, errors)) {
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(s.tlid, expected->tlid);
            EXPECT_TRUE(s.nodes == expected->nodes);
            EXPECT_EQ(s.state, 11);
            EXPECT_EQ(s.county, 1);
            EXPECT_GE(s.min_x, -77120000);
            EXPECT_LE(s.max_x, -76900000);
            EXPECT_GE(s.min_y, 38790000);
            EXPECT_LE(s.max_y, 38996000);
            nodes += s.node_count();
            if (k == 1)
                limited_access.insert(s.name);
            expected = street_list::next_of(expected);
        }
        EXPECT_EQ(expected, nullptr) << "layer " << k;
        EXPECT_EQ(errors, "");
    }
    // 30332 + 2691 - 11512 = 21511 nodes in all seven layers.
    EXPECT_EQ(nodes, 2 * 15166 + 2691 - 11512);
    for (const char* name : {"Anacostia", "Capital Beltway", "Chain Bridge", "I-395", "I-66", "K", "New York",
                             "Southwest", ""})
        EXPECT_EQ(limited_access.count(name), 1u) << name;
    EXPECT_EQ(limited_access.count("Pennsylvania"), 0u);
}

}  // namespace
}  // namespace quill
