#include <gtest/gtest.h>

#include <thread>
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

TEST(node_array, nodes_made_on_a_plain_heap_thread_are_freed_on_another)
{
    // A join thread of the import makes the nodes and the calling thread
    // frees them: none may go to a pool (under ASan a pool's release of a
    // malloc block is a mismatch), and all must outlive the thread.
    std::vector<node_array> made(40);
    std::thread([&made] {
        node_array::use_plain_heap_on_this_thread();
        for (size_t n = 0; n < made.size(); ++n) {
            const std::vector<geo_point> want = expected(int(n));
            for (const geo_point& p : want)
                made[n].push_back(p);  // through every capacity on the way
        }
    }).join();
    for (size_t n = 0; n < made.size(); ++n) {
        EXPECT_TRUE(holds(made[n], expected(int(n)))) << n;
        if (made[n].on_heap()) {
            EXPECT_TRUE(made[n].capacity() != 8 && made[n].capacity() != 12 && made[n].capacity() != 16 &&
                        made[n].capacity() != 32)
                << n;
        }
    }
    made.clear();
    // This thread still takes pooled blocks.
    node_array pooled;
    pooled.resize_for_overwrite(7);
    EXPECT_EQ(pooled.capacity(), 12u);  // twice the inline room, rounded up to a pool's block
}

}  // namespace
}  // namespace quill
