/*
 * Checks split_full_name, which cuts a street's full name into prefix direction, name, type and
 * suffix direction, in two ways. A table gives hand-written names with the parts expected of them.
 * The second test reads the chain records of a real county file, joins the four name columns of a
 * record into one name, splits that and compares the result with the columns it came from. Both
 * compare the parts as one bracketed text. The county test is skipped when its data file is
 * absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "desk/prep/fixed_columns.h"
#include "desk/prep/full_name_split.h"
#include "desk/prep/text_line_reader.h"
#include "desk/prep/tiger_import.h"
#include "desk/prep/tiger_input.h"

namespace quill {
namespace {

// The bars keep empty parts and stray spaces visible, so a word in the wrong part changes the
// text: N St NW gives [|N|St|NW].
std::string parts_text(const street_name_parts& p)
{
    return "[" + p.prefix_direction + "|" + p.name + "|" + p.type + "|" + p.suffix_direction + "]";
}

struct split_case {
    const char* full_name;
    street_name_parts parts;
};

TEST(full_name_split, cuts_census_names_into_the_type_1_columns)
{
    // Rows that look alike differ on purpose. The last N of NC Hwy 37 N is a direction, but that
    // of Avenue N belongs to the name, and from Avenue N SW just the SW is cut.
    const split_case cases[] = {
        {"N Church St", {"N", "Church", "St", ""}},
        {"Pennsylvania Ave NW", {"", "Pennsylvania", "Ave", "NW"}},
        {"S Capitol St SE", {"S", "Capitol", "St", "SE"}},
        {"N River Cir E", {"N", "River", "Cir", "E"}},
        {"Ocean Hwy N", {"", "Ocean", "Hwy", "N"}},
        {"Old Neck Rd", {"", "Old Neck", "Rd", ""}},
        {"Hickory Cross Rd", {"", "Hickory Cross", "Rd", ""}},
        {"S Edenton Road St", {"S", "Edenton Road", "St", ""}},
        {"Rock Crk and Potomac Pky", {"", "Rock Crk and Potomac", "Pky", ""}},
        {"Trailblazer Arc", {"", "Trailblazer", "Arc", ""}},
        // Each part only while a name stays.
        {"N St NW", {"", "N", "St", "NW"}},
        {"E St", {"", "E", "St", ""}},
        {"St", {"", "St", "", ""}},
        {"N", {"", "N", "", ""}},
        {"W Ln SE", {"", "W", "Ln", "SE"}},
        // Full words are part of the name, types in front too.
        {"East Capitol St", {"", "East Capitol", "St", ""}},
        {"Park Pathway", {"", "Park Pathway", "", ""}},
        {"Holiday Knoll", {"", "Holiday Knoll", "", ""}},
        {"Service Road NW", {"", "Service Road", "", "NW"}},
        {"US Hwy 17", {"", "US Hwy 17", "", ""}},
        {"US Hwy 17 Byp", {"", "US Hwy 17", "Byp", ""}},
        {"NC Hwy 37 N", {"", "NC Hwy 37", "", "N"}},
        {"Co Rd 1300", {"", "Co Rd 1300", "", ""}},
        {"State Rte 4", {"", "State Rte 4", "", ""}},
        {"Old US 17 Rd", {"", "Old US 17", "Rd", ""}},
        {"Avenue A", {"", "Avenue A", "", ""}},
        {"Avenue N", {"", "Avenue N", "", ""}},
        {"W Avenue N", {"W", "Avenue N", "", ""}},
        {"Avenue N SW", {"", "Avenue N", "", "SW"}},
        {"Park NW", {"", "Park", "", "NW"}},
        {"I-395", {"", "I-395", "", ""}},
        // Spellings kept, runs of spaces collapsed.
        {"  n   CHURCH  st  ", {"n", "CHURCH", "st", ""}},
        {"", {"", "", "", ""}},
        {"   ", {"", "", "", ""}},
    };
    for (const split_case& c : cases)
        EXPECT_EQ(parts_text(split_full_name(c.full_name)), parts_text(c.parts)) << '"' << c.full_name << '"';
}

// The type 1 record's parts: FEDIRP, FENAME, FETYPE, FEDIRS trimmed.
street_name_parts record_parts(std::string_view record)
{
    // The two directions are read straight from their columns, while name and type come from the
    // parsed fields. The columns are padded with blanks, which must go before the parts can equal
    // those of a split name.
    const chain_fields f = parse_chain_fields(record);
    const auto trimmed = [](std::string_view text) {
        // A field of blanks has no first non-blank, so it is answered with an empty string before
        // any length is computed. For "St  " the first is at 0 and the last at 1, giving length 2.
        // The result owns its text and doesn't depend on the record view.
        const size_t begin = text.find_first_not_of(' ');
        return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
    };
    return {trimmed(column_text(record, 18, 19)), f.name, trimmed(f.feature_type), trimmed(column_text(record, 54, 55))};
}

// Empty parts are left out together with their space, so an unprefixed Old Neck and Rd become "Old
// Neck Rd" with no leading or doubled blanks.
std::string joined(const street_name_parts& p)
{
    std::string full;
    for (const std::string* part : {&p.prefix_direction, &p.name, &p.type, &p.suffix_direction})
        if (!part->empty())
            full += (full.empty() ? "" : " ") + *part;
    return full;
}

// Every named road chain of the District of Columbia, its four name columns
// joined as the EDGES files write a full name, splits back into the same
// columns, but for names the record itself writes against the rule.
TEST(full_name_split, gives_back_the_name_columns_of_the_district_of_columbia)
{
    const std::string county = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    if (!std::filesystem::exists(county))
        GTEST_SKIP() << "no " << county;
    // The list is checked in both directions below: a disagreement not named here fails, and so
    // does an entry that now splits like its record. A change in the splitting rules therefore
    // means updating this list.
    const std::map<std::string, std::string> exceptions = {
        {"Service Road NW", "FENAME \"Service Road NW\" holds the direction, FEDIRS is blank"},
        {"West Lane Ky NW", "FENAME \"West Lane Ky\" ends in the abbreviation of Key, FETYPE is blank"},
        {"Bowline Grn SW", "FENAME \"Bowline Grn\" ends in the abbreviation of Green, FETYPE is blank"},
    };

    text_line_reader in;
    ASSERT_TRUE(in.open(county));
    // Keyed by full name, so the many chains of one street report a disagreement once, with the
    // last one's text.
    std::map<std::string, std::string> disagreements;  // full name -> how it split
    long named_roads = 0;
    std::string_view record;
    while (in.read(record, chain_record_length)) {
        // The length is tested first, so columns are read from complete records. Lines whose
        // column 56 is not A are passed over.
        if (record.size() != chain_record_length || column_text(record, 56, 56) != "A")
            continue;
        const street_name_parts expected = record_parts(record);
        if (expected.name.empty())
            continue;
        ++named_roads;
        const std::string full = joined(expected);
        const street_name_parts got = split_full_name(full);
        if (parts_text(got) != parts_text(expected))
            disagreements[full] = parts_text(got) + ", the record has " + parts_text(expected);
    }
    // An exact count shows that the loop saw the whole file; without it, a reader that stopped
    // early would find few disagreements and could pass.
    EXPECT_EQ(named_roads, 14633);
    for (const auto& [full, how] : disagreements)
        EXPECT_TRUE(exceptions.count(full)) << '"' << full << "\" splits " << how;
    for (const auto& [full, reason] : exceptions)
        EXPECT_TRUE(disagreements.count(full)) << '"' << full << "\" no longer differs from its record (" << reason << ")";
}

}  // namespace
}  // namespace quill
