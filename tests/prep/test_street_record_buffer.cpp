/*
 * Checks that append_street_record puts the same bytes into memory as tiger_street::write puts
 * into a file. Each street goes through both writers in turn, and the buffer and the file are
 * compared as a whole at the end, so the order of the records counts too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "desk/prep/street_record_buffer.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

// The records gathered in memory are the street's own records, byte for
// byte, in every form, one after the other.
TEST(street_record_buffer, gives_the_records_the_street_writes)
{
    struct row {
        const char* name;
        std::vector<geo_point> nodes;
    };
    // The node differences sit at the edges of a signed 16-bit number: 32767 and -32768 still fit,
    // 32768 and -32769 do not. The wrapping row has a difference too large even for 32 bits.
    const row rows[] = {
        {"Both short", {{-77049599, 38927111}, {-77048591, 38923769}, {-77048591 + 32767, 38923769 - 32768}}},
        {"X long", {{-77049599, 38927111}, {-77049599 + 32768, 38927112}}},
        {"Y long", {{-77049599, 38927111}, {-77049600, 38927111 - 32769}}},
        {"Raw", {{0, 0}, {100000, -100000}, {0, 0}}},
        {"Wrapping", {{INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}}},
        {"One node", {{5, 6}}},
        {"", {{1, 2}, {3, 4}}},
        {"Thirty-one characters long name", {{1, 2}, {3, 4}}},
        {"No nodes", {}},
    };
    test::temp_dir dir;
    const std::string path = dir.file("layer");
    std::vector<unsigned char> buffer;
    {
        binary_writer out;
        ASSERT_TRUE(out.open(path));
        for (const row& r : rows) {
            tiger_street street;
            street.set_name(r.name);
            street.state = -11;
            street.county = 65001;
            street.tlid = -76219048;
            for (const geo_point& p : r.nodes)
                street.nodes.push_back(p);
            street.compute_bounds();
            const size_t before = buffer.size();
            // Both writers run once for each row, which keeps buffer and file in step, and both
            // must return the same result.
            EXPECT_EQ(append_street_record(street, buffer), street.write(out)) << r.name;
            EXPECT_EQ(buffer.size() - before, street.record_size()) << r.name;
        }
        ASSERT_TRUE(out.close());
    }
    const std::string written = test::read_file_bytes(path);
    EXPECT_TRUE(written == std::string(buffer.begin(), buffer.end()));
}

}  // namespace
}  // namespace quill
