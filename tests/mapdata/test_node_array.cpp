#include <gtest/gtest.h>

#include <vector>

#include "desk/mapdata/node_array.h"

namespace quill {
namespace {

geo_point node(int i)
{
    return {i * 3 - 1000, 7 - i};
}

std::vector<geo_point> expected(int n)
{
    std::vector<geo_point> out;
    for (int i = 0; i < n; ++i)
        out.push_back(node(i));
    return out;
}

bool holds(const node_array& nodes, const std::vector<geo_point>& want)
{
    return nodes.size() == want.size() && std::equal(want.begin(), want.end(), nodes.begin());
}

// Storage moves from inline to each pooled block size and to the heap; every
// move keeps the nodes, and copies land in storage of their own.
TEST(node_array, keeps_nodes_across_every_storage_size)
{
    node_array grown;
    for (int n = 1; n <= 80; ++n) {
        grown.push_back(node(n - 1));
        ASSERT_TRUE(holds(grown, expected(n))) << n;
    }

    const int sizes[] = {0, 1, int(node_array::inline_capacity), int(node_array::inline_capacity) + 1, 8, 9,
                         12, 13, 16, 17, 32, 33, 80};
    for (int n : sizes) {
        SCOPED_TRACE(n);
        const std::vector<geo_point> want = expected(n);
        node_array a;
        a.assign(want.data(), want.size());
        EXPECT_TRUE(holds(a, want));

        // Copies to and from every other size.
        for (int m : sizes) {
            node_array b;
            b.resize(size_t(m));
            b = a;
            EXPECT_TRUE(holds(b, want)) << m;
            if (n > 0) {
                EXPECT_NE(b.data(), a.data());
            }
            node_array c(b);
            EXPECT_TRUE(holds(c, want)) << m;
        }

        // Growing in place keeps the nodes there; clearing returns to inline.
        node_array r(a);
        r.resize_for_overwrite(size_t(n) + 20);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), r.begin()));
        r.clear();
        EXPECT_TRUE(r.empty());
        r.push_back(node(5));
        EXPECT_TRUE(holds(r, {node(5)}));

        // Insert and erase across a storage boundary.
        node_array e(a);
        const std::vector<geo_point> extra = expected(10);
        e.insert(size_t(n) / 2, extra.data(), extra.size());
        std::vector<geo_point> with = want;
        with.insert(with.begin() + n / 2, extra.begin(), extra.end());
        EXPECT_TRUE(holds(e, with));
        e.erase(size_t(n) / 2, extra.size());
        EXPECT_TRUE(holds(e, want));
    }
}

}  // namespace
}  // namespace quill
