/*
 * Gives typed street addresses to parse_address and checks the parts it reads, or the reason it
 * gives for refusing. Accepted addresses go through expect_parts, which flattens each result with
 * parts_text so that one string comparison covers all the parts. The street_key tests then join
 * the two functions: a parsed address must give the same key as the street in a census record,
 * whichever part each word landed in. The last test does so for the roads of a county file and is
 * skipped without it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "desk/address/address_text.h"

namespace quill {
namespace {

// number (value) | prefix | name | type | suffix | unit | city | state | zip
std::string parts_text(const parsed_address& a)
{
    std::string text = a.house_number;
    // The parentheses appear only when house_value is set, so "12-34" stays bare while a value of
    // zero still shows, as "0 (0)".
    text += a.house_value ? " (" + std::to_string(*a.house_value) + ")" : std::string();
    // An empty part still gets its bar, so a word in the wrong part changes the text: "100
    // Pennsylvania" ends in six bars, one for each empty part after the name.
    for (const std::string* part : {&a.prefix_direction, &a.name, &a.type, &a.suffix_direction, &a.unit, &a.city,
                                    &a.state, &a.zip})
        text += "|" + *part;
    return text;
}

struct parse_case {
    const char* text;
    const char* parts;
};

// Checks with EXPECT, not ASSERT, so that one bad case does not hide those after it; a refusal
// prints its reason.
void expect_parts(std::initializer_list<parse_case> cases)
{
    for (const parse_case& c : cases) {
        const parsed_address a = parse_address(c.text);
        EXPECT_TRUE(a.searchable()) << '"' << c.text << "\": " << a.problem;
        EXPECT_EQ(parts_text(a), c.parts) << '"' << c.text << '"';
    }
}

TEST(parse_address, reads_the_parts_of_addresses_with_commas)
{
    // A full state name, "D.C." with stops and a ZIP+4 come down to the same short forms, and
    // "USA" is dropped. In "100 Old Mill, Hertford" the comma makes Mill the last street word,
    // hence the type Ml; in "100 Old Mill Rd" below it stays in the name.
    expect_parts({
        {"1600 Pennsylvania Ave NW, Washington, DC 20500", "1600 (1600)||Pennsylvania|Ave|NW||Washington|DC|20500"},
        {"1600 Pennsylvania Ave. N.W., Washington, D.C. 20500-0003",
         "1600 (1600)||Pennsylvania|Ave|NW||Washington|DC|20500"},
        {"1600 Pennsylvania Ave NW, Washington DC 20500, USA", "1600 (1600)||Pennsylvania|Ave|NW||Washington|DC|20500"},
        {"1600 Pennsylvania Ave NW, Apt 2, Washington, District of Columbia",
         "1600 (1600)||Pennsylvania|Ave|NW|Apt 2|Washington|DC|"},
        {"389 Hickory Cross Rd, Hertford, North Carolina 27944", "389 (389)||Hickory Cross|Rd|||Hertford|NC|27944"},
        // A comma ends a street that has no type, and makes a street word
        // before it the state.
        {"100 Broadway, Seattle, WA", "100 (100)||Broadway||||Seattle|WA|"},
        {"100 Old Mill, Hertford", "100 (100)||Old|Ml|||Hertford||"},
        {"100 Rock Creek and Potomac Pkwy NW, Washington, DC", "100 (100)||Rock Creek and Potomac|Pkwy|NW||Washington|DC|"},
        {"100 Main St Rear, Hertford", "100 (100)||Main|St||Rear|Hertford||"},
        {"100 Main St, Omaha, NE", "100 (100)||Main|St|||Omaha|NE|"},
        // Of several groups before the state, the last is the city.
        {"1600 Pennsylvania Ave NW, Foggy Bottom, Washington, DC", "1600 (1600)||Pennsylvania|Ave|NW||Washington|DC|"},
    });
}

TEST(parse_address, reads_the_parts_from_the_words_alone)
{
    // A direction needs a name left after it to be a prefix: in "100 E St" E is the name, in "100
    // East West Hwy" it is the prefix and West the name. The last two rows are UTF-8: the bytes C3
    // B1 come out as the one Latin-1 byte F1, and a no-break space, C2 A0, parts words as a blank
    // does.
    expect_parts({
        {"1600 pennsylvania avenue northwest", "1600 (1600)||pennsylvania|Ave|NW||||"},
        {"  1600   PENNSYLVANIA\tAVE  nw  ", "1600 (1600)||PENNSYLVANIA|Ave|NW||||"},
        {"1600 Pennsylvania Ave NW Washington DC 20500", "1600 (1600)||Pennsylvania|Ave|NW||Washington|DC|20500"},
        {"389 Hickory Cross Rd 27919", "389 (389)||Hickory Cross|Rd|||||27919"},
        {"1600 Pennsylvania Ave NW Apt 2", "1600 (1600)||Pennsylvania|Ave|NW|Apt 2|||"},
        {"100 Park Ave New York NY 10017", "100 (100)||Park|Ave|||New York|NY|10017"},
        {"100 Old Mill Rd", "100 (100)||Old Mill|Rd|||||"},
        {"100 W Park Ave", "100 (100)|W|Park|Ave|||||"},
        {"100 US Hwy 17 N Hertford NC 27944", "100 (100)||US Hwy 17||N||Hertford|NC|27944"},
        {"100 N St NW", "100 (100)||N|St|NW||||"},
        {"100 E St", "100 (100)||E|St|||||"},
        {"100 East West Hwy", "100 (100)|E|West|Hwy|||||"},
        {"100 Pennsylvania", "100 (100)||Pennsylvania||||||"},
        {"12-34 Jackson Ave Long Island City NY", "12-34||Jackson|Ave|||Long Island City|NY|"},
        {"100 Calle Pe\xc3\xb1" "asco", "100 (100)||Calle Pe\xf1" "asco||||||"},
        {"100\xc2\xa0Main\xc2\xa0St", "100 (100)||Main|St|||||"},
    });
}

TEST(parse_address, writes_ordinals_as_figures)
{
    // An ordinal may be one typed word or two: "Twenty-first" and "twenty first" both become 21st.
    // In the last row 1/2 goes with 13, not with the house number 100.
    expect_parts({
        {"100 Sixteenth Street Northwest", "100 (100)||16th|St|NW||||"},
        {"100 16th St NW", "100 (100)||16th|St|NW||||"},
        {"100 Twenty-first St NE", "100 (100)||21st|St|NE||||"},
        {"100 twenty first street", "100 (100)||21st|St|||||"},
        {"100 N First St", "100 (100)|N|1st|St|||||"},
        {"100 13 1/2 St NW", "100 (100)||13 1/2|St|NW||||"},
    });
}

TEST(parse_address, keeps_numbers_that_are_not_plain_as_text)
{
    // Only plain figures get a value; a letter, hyphen or fraction leaves house_value unset and
    // the text as typed. Nine figures are the most accepted; the refusals below include one of
    // ten.
    expect_parts({
        {"221-B Baker St", "221-B||Baker|St|||||"},
        {"221B Baker St", "221B||Baker|St|||||"},
        {"12-34 Jackson Ave", "12-34||Jackson|Ave|||||"},
        {"123 1/2 Main St", "123 1/2||Main|St|||||"},
        {"0 Main St", "0 (0)||Main|St|||||"},
        {"999999999 Main St", "999999999 (999999999)||Main|St|||||"},
    });
}

TEST(parse_address, reads_units_so_they_are_not_taken_for_names)
{
    // A number after the designator makes it a unit, which settles words of two meanings: in "Fl 2
    // Miami FL" the first is the unit, the second the state. Trlr is a unit before 5 but the
    // street's type at the end of "Oak Trlr".
    expect_parts({
        {"100 Main St Apt # 5 Hertford NC", "100 (100)||Main|St||Apt # 5|Hertford|NC|"},
        {"100 Main St #5", "100 (100)||Main|St||# 5|||"},
        {"100 Main St Ste 200, Hertford", "100 (100)||Main|St||Ste 200|Hertford||"},
        {"100 Main St Fl 2 Miami FL 33101", "100 (100)||Main|St||Fl 2|Miami|FL|33101"},
        {"100 Main St Trlr 5", "100 (100)||Main|St||Trlr 5|||"},
        {"100 Broadway Apt 2B New York NY", "100 (100)||Broadway|||Apt 2B|New York|NY|"},
        {"100 Main St Rear", "100 (100)||Main|St||Rear|||"},
        // Designators that take no number are names inside a street.
        {"100 W Side Ave", "100 (100)|W|Side|Ave|||||"},
        {"100 Front St", "100 (100)||Front|St|||||"},
        {"100 Oak Trlr", "100 (100)||Oak|Trlr|||||"},
        {"100 Parking Lot Rd", "100 (100)||Parking Lot|Rd|||||"},
    });
}

// The readings the words cannot settle without commas, as the header
// describes them.
TEST(parse_address, reads_what_the_words_leave_open_as_its_header_says)
{
    // Position decides here. Ct or NE right after the street is its type or direction, even before
    // a ZIP; with a city between, as in "100 Main St Omaha NE", it is the state. With no type to
    // end the street, "Broadway Seattle" stays one name. Five figures at the end are the ZIP, even
    // 10000 after "Co Rd".
    expect_parts({
        {"100 Oak Ct", "100 (100)||Oak|Ct|||||"},
        {"100 Oak Ct 06103", "100 (100)||Oak|Ct|||||06103"},
        {"100 Oak Ct Hartford CT", "100 (100)||Oak|Ct|||Hartford|CT|"},
        {"100 Main St NE", "100 (100)||Main|St|NE||||"},
        {"100 Main St NE 20002", "100 (100)||Main|St|NE||||20002"},
        {"100 Main St Omaha NE", "100 (100)||Main|St|||Omaha|NE|"},
        {"100 Main St Washington", "100 (100)||Main|St||||WA|"},
        {"100 Broadway Seattle WA", "100 (100)||Broadway Seattle|||||WA|"},
        {"100 Main St West Virginia", "100 (100)||Main|St||||WV|"},
        {"100 Main St South Hill VA", "100 (100)||Main|St|S||Hill|VA|"},
        {"100 Rock Creek and Potomac Pkwy NW", "100 (100)||Rock|Crk|||and Potomac Pkwy NW||"},
        {"100 Co Rd 10000", "100 (100)||Co|Rd|||||10000"},
        {"100 1/2 St", "100 1/2||St||||||"},
    });
}

TEST(parse_address, says_why_an_address_cannot_be_searched)
{
    // The says column is a fragment, so the wording around it may change. Thirty figures without a
    // street get the complaint about figures, not the one about the street. In the byte rows, FF
    // never occurs in UTF-8, a final C3 lacks its second byte, and C2 85 is well formed but a
    // control character.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "Type an address"},
        {" , ,. ", "Type an address"},
        {"1600", "Add the street"},
        {"1600 20500", "Add the street"},
        {"1600, DC", "Add the street"},
        {"1600 Apt 2", "Add the street"},
        {"1600 # -", "Add the street"},
        {"123456789012345678901234567890", "at most 9 figures"},
        {"123456789012345678901234567890 Main St", "at most 9 figures"},
        {"1234567890 Main St", "at most 9 figures"},
        {"12-12345678901 Main St", "at most 9 figures"},
        {"Pennsylvania Ave NW", "Start with the house number"},
        {"First St", "Start with the house number"},
        {"1st St", "Start with the house number"},
        {"N6W23001 Bluemound Rd", "Start with the house number"},
        {"12AB Main St", "Start with the house number"},
        {"\xd1\x83\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0 \xd0\x9b\xd0\xb5\xd0\xbd\xd0\xb8\xd0\xbd\xd0\xb0 5", "Latin letters"},
        {"100 \xe5\x8c\x97\xe4\xba\xac\xe8\xb7\xaf", "Latin letters"},
        {"100 Main St \xf0\x9f\x8f\xa0", "Latin letters"},
        {"100 Main St \xff", "Latin letters"},
        {"100 Main \xc3", "Latin letters"},
        {"100 Main \xc2\x85 St", "Latin letters"},
        {"100 Main St " + std::string(300, 'x'), "too long"},
    };
    for (const auto& c : cases) {
        const parsed_address a = parse_address(c.text);
        EXPECT_FALSE(a.searchable()) << '"' << c.text << '"';
        EXPECT_NE(a.problem.find(c.says), std::string::npos) << '"' << c.text << "\": " << a.problem;
        // A refused address must not leave a half-read name behind for a caller to use.
        EXPECT_EQ(a.name, "") << '"' << c.text << '"';
    }
}

TEST(street_key, writes_each_word_in_one_normal_form)
{
    // Keys are lower case with one blank between words and none for an empty part. How the words
    // are split must not show: the name "Avenue N" and the name "Avenue" with suffix N both give
    // "ave n".
    const struct {
        const char* prefix;
        const char* name;
        const char* type;
        const char* suffix;
        const char* key;
    } cases[] = {
        {"", "Pennsylvania", "Ave", "NW", "pennsylvania ave nw"},
        {"", "pennsylvania", "avenue", "northwest", "pennsylvania ave nw"},
        {"", "16th", "St", "NW", "16th st nw"},
        {"", "Sixteenth", "Street", "Northwest", "16th st nw"},
        {"", "Twenty-First", "Street", "", "21st st"},
        {"", "twenty first", "st", "", "21st st"},
        {"", "21ST", "", "", "21st"},
        {"", "Second", "Ave", "", "2nd ave"},
        {"S", "Capitol", "St", "SE", "s capitol st se"},
        {"South", "Capitol", "Street", "Southeast", "s capitol st se"},
        // Directions and types inside the name too.
        {"", "East Capitol", "St", "", "e capitol st"},
        {"E", "Capitol", "St", "", "e capitol st"},
        {"", "Rock Crk and Potomac", "Pky", "", "rock crk and potomac pkwy"},
        {"", "Rock Creek and Potomac", "Parkway", "", "rock crk and potomac pkwy"},
        {"", "US Highway 17", "", "N", "us hwy 17 n"},
        {"", "Avenue N", "", "", "ave n"},
        {"", "Avenue", "", "N", "ave n"},
        {"", "13 1/2", "St", "NW", "13 1/2 st nw"},
        {"", "  Old   Neck ", "Rd", "", "old nck rd"},
        {"", "I-395", "", "", "i-395"},
        {"", "Pe\xf1" "asco", "", "", "pe\xf1" "asco"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(street_key(c.prefix, c.name, c.type, c.suffix), c.key)
            << '"' << c.prefix << "\" \"" << c.name << "\" \"" << c.type << "\" \"" << c.suffix << '"';
}

// Wherever the reader puts a word among the parts, a typed street finds
// the key of the street as the map files hold it.
TEST(street_key, of_a_typed_address_is_that_of_the_census_street)
{
    // The two sides may be spelled differently as well as split differently: "Creek" and "Parkway"
    // typed, "Crk" and "Pky" in the record, both come to "crk" and "pkwy" in the key.
    const struct {
        const char* typed;
        const char* prefix;
        const char* name;
        const char* type;
        const char* suffix;
    } cases[] = {
        {"1600 pennsylvania avenue northwest", "", "Pennsylvania", "Ave", "NW"},
        {"100 sixteenth street northwest, Washington", "", "16th", "St", "NW"},
        {"100 Twenty-first St. N.E.", "", "21st", "St", "NE"},
        {"100 N St NW", "", "N", "St", "NW"},
        {"100 East Capitol Street", "", "East Capitol", "St", ""},
        {"100 E Capitol St", "", "East Capitol", "St", ""},
        {"100 Avenue N", "", "Avenue N", "", ""},
        {"100 W Avenue N", "W", "Avenue N", "", ""},
        {"100 US Highway 17 North Hertford NC", "", "US Hwy 17", "", "N"},
        {"100 Rock Creek and Potomac Parkway NW, Washington DC", "", "Rock Crk and Potomac", "Pky", "NW"},
        {"100 13 1/2 Street NW", "", "13 1/2", "St", "NW"},
        {"100 Old Mill Road", "", "Old Mill", "Rd", ""},
        {"100 Park Avenue", "", "Park", "Ave", ""},
        {"389 hickory cross road 27919", "", "Hickory Cross", "Rd", ""},
    };
    for (const auto& c : cases) {
        const parsed_address a = parse_address(c.typed);
        ASSERT_TRUE(a.searchable()) << c.typed << ": " << a.problem;
        EXPECT_EQ(street_key(a.prefix_direction, a.name, a.type, a.suffix_direction),
                  street_key(c.prefix, c.name, c.type, c.suffix))
            << c.typed;
    }
}

// Strips the blanks that pad a record's columns: "  Oak " has its first letter at 2 and its last
// at 4, so 4 + 1 - 2 = 3 are kept. A blank column is caught first, since substr would throw on
// npos.
std::string trimmed(std::string_view text)
{
    const size_t begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin, text.find_last_not_of(' ') + 1 - begin));
}

// Every street of the District of Columbia, typed in full as a user would
// write it, is read back to the key of its type 1 record's name columns.
TEST(street_key, of_every_street_of_the_district_typed_in_an_address_is_that_of_its_record)
{
    const std::string dc = std::string(QUILL_SHARED_DATA_DIR) + "/tiger/11001/TGR11001.RT1";
    if (!std::filesystem::exists(dc))
        GTEST_SKIP() << "no " << dc;
    std::ifstream file(dc, std::ios::binary);
    std::set<std::string> seen;
    std::string record;
    // Short lines are passed over before any column is read, which keeps record[55] and the substr
    // calls below inside the record.
    while (std::getline(file, record)) {
        // Roads only: CFCC, column 56, starts with A.
        if (record.size() < 58 || record[55] != 'A')
            continue;
        // FEDIRP, FENAME, FETYPE, FEDIRS: columns 18-19, 20-49, 50-53, 54-55.
        const std::string prefix = trimmed(record.substr(17, 2)), name = trimmed(record.substr(19, 30)),
                          type = trimmed(record.substr(49, 4)), suffix = trimmed(record.substr(53, 2));
        std::string street = prefix + " " + name + " " + type + " " + suffix;
        // The same street may stand in many records; insert reports false for one already seen, so
        // each is parsed once. Nameless roads are dropped first and never enter seen.
        if (name.empty() || !seen.insert(street).second)
            continue;
        const parsed_address a = parse_address("1600 " + street + ", Washington, DC 20500");
        ASSERT_TRUE(a.searchable()) << street << ": " << a.problem;
        EXPECT_EQ(street_key(a.prefix_direction, a.name, a.type, a.suffix_direction),
                  street_key(prefix, name, type, suffix))
            << street;
    }
    // Without this, a file that yielded no roads would pass with nothing checked.
    EXPECT_GT(seen.size(), 1000u);
}

}  // namespace
}  // namespace quill
