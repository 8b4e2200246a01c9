#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "desk/address/edit_distance.h"
#include "desk/address/street_key_index.h"

namespace quill {
namespace {

// Keys of every length from 0 up, some sharing pieces, with duplicates.
const std::vector<std::string> sample_keys = {
    "", "a", "ab", "abc", "x st", "oak st", "oak st", "oaks st", "oak ave", "elm st", "pennsylvania ave",
    "pensylvania ave", "pennsylvania", "16th st", "16th pl", "6th st", "hickory cross rd", "e capitol st",
    "capitol st", "n capitol st", "martin luther king jr ave", "massachusetts ave", "connecticut ave"};

std::set<std::string> brute_force_near(const std::vector<std::string>& keys, const std::string& wanted, int limit)
{
    std::set<std::string> near;
    for (const std::string& k : keys)
        if (bounded_edit_distance(wanted, k, limit) <= limit)
            near.insert(k);
    return near;
}

TEST(street_key_index, finds_each_key_once_and_maps_every_entry_to_it)
{
    std::vector<uint32_t> key_of;
    const street_key_index index(sample_keys, key_of);
    EXPECT_EQ(index.size(), std::set<std::string>(sample_keys.begin(), sample_keys.end()).size());
    ASSERT_EQ(key_of.size(), sample_keys.size());
    for (size_t i = 0; i < sample_keys.size(); ++i) {
        EXPECT_EQ(index.key(key_of[i]), sample_keys[i]);
        EXPECT_EQ(index.find(sample_keys[i]), key_of[i]);
    }
    EXPECT_EQ(index.find("oak s"), std::nullopt);
    EXPECT_EQ(index.find("zzz"), std::nullopt);
}

// Every misspelling of up to two edits anywhere in a key (at its start and
// end, across the places where its pieces meet) finds what a walk finds.
TEST(street_key_index, finds_what_a_walk_over_every_key_finds_within_two_edits)
{
    std::vector<uint32_t> key_of;
    const street_key_index index(sample_keys, key_of);
    std::vector<std::string> typed = {"", "q", "zzzzzzzz", "pennsylvania avenue"};
    for (const std::string& k : sample_keys) {
        for (size_t i = 0; i <= k.size(); ++i) {
            typed.push_back(k.substr(0, i) + "q" + k.substr(i));                      // put in
            if (i < k.size()) {
                typed.push_back(k.substr(0, i) + k.substr(i + 1));                    // left out
                typed.push_back(k.substr(0, i) + "z" + k.substr(i + 1));              // changed
            }
            if (i + 1 < k.size())
                typed.push_back(k.substr(0, i) + k[i + 1] + k[i] + k.substr(i + 2));  // two letters swapped
            if (i + 2 < k.size())
                typed.push_back(k.substr(0, i) + "y" + k.substr(i + 1, 1) + "y" + k.substr(i + 3));
        }
    }
    for (const std::string& t : typed) {
        std::set<std::string> found;
        for (const street_key_index::near_key& near : index.find_near(t)) {
            EXPECT_EQ(near.distance, bounded_edit_distance(t, index.key(near.key), 2)) << t;
            EXPECT_TRUE(found.insert(std::string(index.key(near.key))).second) << "twice: " << index.key(near.key);
        }
        EXPECT_EQ(found, brute_force_near(sample_keys, t, 2)) << "typed \"" << t << "\"";
    }
}

// Two edits that each drop a key's only copy of a character and bring in
// a new one move the most letters a look-up may pass over: digits that
// share a bit, either case and punctuation among them.
TEST(street_key_index, finds_keys_whose_letters_two_edits_changed_most)
{
    const std::vector<std::string> keys = {"16th st", "27th st", "i-95", "I 95", "elm st", "ELM ST", "o'neil ave",
                                           "12 mile rd", "x", "qj"};
    std::vector<uint32_t> key_of;
    const street_key_index index(keys, key_of);
    const std::string brought = "qjZ7-";
    for (const std::string& k : keys) {
        for (size_t i = 0; i < k.size(); ++i)
            for (size_t j = i + 1; j <= k.size(); ++j)
                for (const char a : brought)
                    for (const char b : brought) {
                        std::string changed = k;
                        changed[i] = a;
                        if (j < k.size())
                            changed[j] = b;
                        else
                            changed += b;  // one changed, one put in
                        std::set<std::string> found;
                        for (const street_key_index::near_key& near : index.find_near(changed))
                            found.insert(std::string(index.key(near.key)));
                        ASSERT_EQ(found, brute_force_near(keys, changed, 2)) << "typed \"" << changed << "\"";
                    }
    }
}

TEST(street_key_index, offers_the_nearest_keys_first_beyond_two_edits_too)
{
    std::vector<uint32_t> key_of;
    const street_key_index index(sample_keys, key_of);
    const auto names = [&](const std::vector<street_key_index::near_key>& near) {
        std::vector<std::string> out;
        for (const auto& n : near)
            out.push_back(std::string(index.key(n.key)) + ":" + std::to_string(n.distance));
        return out;
    };
    // Ties in key order: "6th st" and "elm st" are both three edits away.
    EXPECT_EQ(names(index.nearest("oak st", 3)), (std::vector<std::string>{"oak st:0", "oaks st:1", "6th st:3"}));
    // Three edits away: found by the walk.
    EXPECT_EQ(names(index.nearest("hickry crss d", 1)), (std::vector<std::string>{"hickory cross rd:3"}));
    EXPECT_TRUE(index.nearest("qqqqqqqqqqqqqqqqqqqq", 5).empty());
}

}  // namespace
}  // namespace quill
