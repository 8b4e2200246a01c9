/*
 * Checks bounded_edit_distance, which counts the letters put in, left out or changed between two
 * strings and answers limit + 1 when there are more than the limit. One test holds known pairs;
 * the other compares random pairs with full_edit_distance, which fills the whole table and so
 * serves as the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "desk/address/edit_distance.h"

namespace quill {
namespace {

TEST(bounded_edit_distance, counts_edits_up_to_the_limit)
{
    // A distance of limit + 1 means only "more than the limit". "kitten" and "sitting" are 3
    // apart: limit 2 gives 3 as that sign, limit 4 gives 3 as the true count. A limit below 0 acts
    // as 0.
    const struct {
        const char* a;
        const char* b;
        int limit, distance;
    } cases[] = {
        {"", "", 2, 0}, {"pennsylvania", "pennsylvania", 2, 0},
        {"pennsylvania", "pensylvania", 2, 1},       // a letter left out
        {"pennsylvania", "pennsyllvania", 2, 1},     // one put in
        {"pennsylvania", "pennsylvanie", 2, 1},      // one changed
        {"pennsylvania", "pennsylvaina", 2, 2},      // two swapped: two edits
        {"hickory cross rd", "hickroy cros rd", 2, 3},
        {"kitten", "sitting", 2, 3}, {"kitten", "sitting", 3, 3}, {"kitten", "sitting", 4, 3},
        {"flaw", "lawn", 2, 2}, {"a", "b", 2, 1}, {"ab", "", 2, 2}, {"abc", "", 2, 3}, {"", "abcdef", 2, 3},
        {"16th st nw", "6th st nw", 2, 1}, {"16th st nw", "16th st ne", 2, 1}, {"main st", "maple st", 2, 3},
        // The lengths alone are too far apart.
        {"ave", "avenue", 2, 3},
        // Limit 0 asks for equality; limits beyond the largest are that one.
        {"abc", "abc", 0, 0}, {"abc", "abd", 0, 1}, {"abcdefgh", "hgfedcba", 10, max_edit_limit + 1},
        {"abc", "abd", -3, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bounded_edit_distance(c.a, c.b, c.limit), c.distance) << c.a << " / " << c.b << " limit " << c.limit;
        EXPECT_EQ(bounded_edit_distance(c.b, c.a, c.limit), c.distance) << c.b << " / " << c.a << " limit " << c.limit;
    }
}

// d[i][j] is the cost of turning the first i letters of a into the first j of b; the first column
// and row are pure deletions and insertions.
int full_edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = int(i);
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
    return d[a.size()][b.size()];
}

// The band must never lose a path the whole table has: random pairs of
// near and far names over a small alphabet, against the whole table.
TEST(bounded_edit_distance, agrees_with_the_whole_table_within_the_band)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> length(0, 12), letter(0, 3), edits(0, 5), position(0, 20);
    for (int round = 0; round < 4000; ++round) {
        std::string a;
        for (int n = length(random); n > 0; --n)
            a += char('a' + letter(random));
        // Starting from a copy with at most five edits keeps many pairs near the limits, where a
        // band could go wrong.
        std::string b = a;
        for (int n = edits(random); n > 0; --n) {
            // The position may be one past the end, where only an insertion is possible; the other
            // two edits are then skipped.
            const size_t at = b.empty() ? 0 : size_t(position(random)) % (b.size() + 1);
            switch (letter(random) % 3) {
            case 0: b.insert(at, 1, char('a' + letter(random))); break;
            case 1: if (at < b.size()) b.erase(at, 1); break;
            default: if (at < b.size()) b[at] = char('a' + letter(random)); break;
            }
        }
        const int full = full_edit_distance(a, b);
        for (int limit = 0; limit <= max_edit_limit; ++limit)
            ASSERT_EQ(bounded_edit_distance(a, b, limit), std::min(full, limit + 1))
                << '"' << a << "\" / \"" << b << "\" limit " << limit;
    }
}

}  // namespace
}  // namespace quill
