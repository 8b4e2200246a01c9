/*
 * Checks read_ordinal on words split by name_words: how many leading words it takes as an ordinal,
 * and the figures it writes for them, such as 21st.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/street_words.h"
#include "desk/address/ordinal_words.h"

namespace quill {
namespace {

TEST(read_ordinal, writes_words_and_figures_as_the_census_does)
{
    // "Twenty-first" counts as one word taken, "twenty first" as two, and "ninety ninth St" also
    // as two, leaving St; 0 means no ordinal. The last two figures choose the suffix: 112 ends in
    // 12 and takes th, 122 ends in 22 and takes nd.
    const struct {
        const char* words;
        size_t taken;
        const char* form;
    } cases[] = {
        {"1st", 1, "1st"}, {"First", 1, "1st"}, {"2nd", 1, "2nd"}, {"SECOND", 1, "2nd"}, {"3rd", 1, "3rd"},
        {"third", 1, "3rd"}, {"4th", 1, "4th"}, {"Ninth", 1, "9th"}, {"Tenth", 1, "10th"}, {"eleventh", 1, "11th"},
        {"Twelfth", 1, "12th"}, {"thirteenth", 1, "13th"}, {"Nineteenth", 1, "19th"}, {"Twentieth", 1, "20th"},
        {"Twenty-first", 1, "21st"}, {"twenty first", 2, "21st"}, {"TWENTY-SECOND", 1, "22nd"},
        {"Thirty Third", 2, "33rd"}, {"Forty-fourth", 1, "44th"}, {"Fiftieth", 1, "50th"},
        {"Ninety-ninth", 1, "99th"}, {"ninety ninth St", 2, "99th"},
        // Figures: any case, the old "2d" and "3d", a wrong suffix mended,
        // the teens of every hundred.
        {"21ST", 1, "21st"}, {"2d", 1, "2nd"}, {"3d", 1, "3rd"}, {"21th", 1, "21st"}, {"11st", 1, "11th"},
        {"12nd", 1, "12th"}, {"13rd", 1, "13th"}, {"111th", 1, "111th"}, {"112th", 1, "112th"},
        {"101st", 1, "101st"}, {"122nd", 1, "122nd"},
        // No ordinals.
        {"Twenty", 0, ""}, {"Twenty Street", 0, ""}, {"Twenty-", 0, ""}, {"-first", 0, ""},
        {"twenty-tenth", 0, ""}, {"twenty eleventh", 0, ""}, {"firsts", 0, ""}, {"0th", 0, ""}, {"16", 0, ""},
        {"1600", 0, ""}, {"16thst", 0, ""}, {"st", 0, ""}, {"-1st", 0, ""}, {"99999999999999999999th", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string_view> words = name_words(c.words);
        // Made anew for each case, so the empty form expected of a non-ordinal shows that nothing
        // was written, not that an earlier result was cleared.
        std::string form;
        EXPECT_EQ(read_ordinal(words, form), c.taken) << '"' << c.words << '"';
        EXPECT_EQ(form, c.form) << '"' << c.words << '"';
    }
}

}  // namespace
}  // namespace quill
