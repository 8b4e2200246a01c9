/*
 * Checks the street word table by looking words up and comparing the answers with the table's own
 * rows. One test feeds each spelling of a row back through the finders and expects that same row.
 * The others hold typed words and census abbreviations against fixed answers. Street types and
 * directions are two separate tables, and the tests also require that no word is found in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/street_words.h"

namespace quill {
namespace {

std::vector<std::string_view> spellings_of(const street_type_word& row)
{
    // The abbreviation and the full word go in unchecked, so a blank in either reaches the
    // caller's test for blank spellings. The optional columns are filtered, because an unused one
    // is simply empty.
    std::vector<std::string_view> all = {row.abbreviation, row.full};
    if (!row.census_2000.empty())
        all.push_back(row.census_2000);
    for (std::string_view word : row.variants)
        if (!word.empty())
            all.push_back(word);
    return all;
}

std::string upper(std::string_view text)
{
    std::string s(text);
    // Only the bytes a to z are shifted, so the result does not depend on the locale: "Ave" gives
    // "AVE", and digits or bytes above 127 stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// A spelling in two rows would answer the other row for one of them.
TEST(street_words, every_spelling_finds_its_own_row_in_any_case)
{
    for (const street_type_word& row : street_type_words()) {
        for (std::string_view word : spellings_of(row)) {
            EXPECT_FALSE(word.empty()) << "a blank spelling in the row of " << row.full;
            // The finder's answer is compared by address, so a second row with equal text would
            // still fail.
            EXPECT_EQ(find_street_type(word), &row) << word;
            EXPECT_EQ(find_street_type(upper(word)), &row) << word;
            EXPECT_EQ(find_direction(word), nullptr) << word << " is a direction too";
        }
    }
    for (const direction_word& row : direction_words()) {
        EXPECT_EQ(find_direction(row.abbreviation), &row) << row.full;
        EXPECT_EQ(find_direction(upper(row.full)), &row) << row.full;
        EXPECT_EQ(find_street_type(row.abbreviation), nullptr) << row.full << " is a street type too";
    }
}

TEST(street_words, answer_the_standard_abbreviation_of_a_typed_word)
{
    const struct {
        const char* word;
        const char* type;
        const char* direction;
    } cases[] = {
        {"Avenue", "Ave", ""}, {"ave", "Ave", ""}, {"AV", "Ave", ""}, {"Avnue", "Ave", ""},
        {"Street", "St", ""}, {"str", "St", ""}, {"Pky", "Pkwy", ""}, {"parkways", "Pkwy", ""},
        {"Boulevard", "Blvd", ""}, {"Crossing", "Xing", ""}, {"Expressway", "Expy", ""}, {"Freeway", "Fwy", ""},
        {"Highway", "Hwy", ""}, {"Turnpike", "Tpke", ""}, {"Trails", "Trl", ""}, {"Parks", "Park", ""},
        {"Meadow", "Mdw", ""}, {"Meadows", "Mdws", ""}, {"Loop", "Loop", ""}, {"wy", "Way", ""},
        {"North", "", "N"}, {"s", "", "S"}, {"Southwest", "", "SW"}, {"ne", "", "NE"},
        // Not words of the table: punctuation, plurals it does not list, blanks.
        {"St.", "", ""}, {"Aves", "", ""}, {"Pathway", "", ""}, {"Arch", "", ""}, {"Norte", "", ""},
        {"North West", "", ""}, {"", "", ""}, {" St", "", ""}, {"Ave\xc3\xa9", "", ""},
    };
    for (const auto& c : cases) {
        // Both lookups run for each word: "North" must give N as a direction and also nothing as a
        // street type.
        EXPECT_EQ(standard_street_type(c.word), c.type) << '"' << c.word << '"';
        EXPECT_EQ(standard_direction(c.word), c.direction) << '"' << c.word << '"';
    }
}

// Every type that ends a road name in the District of Columbia's 2000 files
// (FETYPE of the type 1 and 5 records) and in Perquimans County's 2020 full
// names is written there as the table's standard or 2000-era abbreviation.
TEST(street_words, hold_the_types_the_census_files_write)
{
    const char* const written[] = {
        "St", "Ave", "Pl", "Rd", "Dr", "Cir", "Ter", "Pky", "Ln", "Ct", "Fwy", "Blvd", "Brg", "Way", "Aly",
        "Sq", "Cres", "Walk", "Row", "Plz", "Tunl", "Hwy", "Ramp", "Br", "Run", "Trl", "Lndg", "Loop", "Rdg",
        "Arc", "Crk", "Riv",
    };
    for (const char* word : written) {
        const street_type_word* row = find_street_type(word);
        ASSERT_NE(row, nullptr) << word;
        // A match through the variants is not enough. "Pky" is answered as "Pkwy" above, so it can
        // pass here only through census_2000.
        EXPECT_TRUE(row->abbreviation == word || row->census_2000 == word) << word << " is a variant of " << row->full;
    }
}

}  // namespace
}  // namespace quill
