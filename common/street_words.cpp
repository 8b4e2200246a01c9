/*
 * Cuts street names into words and recognises the words that are directions or street types,
 * whatever their ASCII case. Both kinds live in constant tables whose rows tie the spellings of
 * one word together; a find function gives the row, and the standard functions reduce it to its
 * abbreviation. Directions are compared row by row, while street types go through a sorted index
 * built from their table on first use. Row pointers and abbreviations refer to static data and
 * stay valid for the whole run, but the words from name_words() are views into the caller's text.
 */
#include "common/street_words.h"

#include <algorithm>
#include <string>

#include "common/text_compare.h"

namespace quill {

namespace {

// Eight rows with two spellings each are few enough to compare one after another, so this table
// has no index like the street types'.
constexpr direction_word direction_table[] = {
    {"N", "North"},     {"S", "South"},     {"E", "East"},      {"W", "West"},
    {"NE", "Northeast"}, {"NW", "Northwest"}, {"SE", "Southeast"}, {"SW", "Southwest"},
};

// The street suffixes of the postal addressing standard, in its order and
// written as the Census writes them. Where the standard gives a plural its
// own line with the singular's abbreviation (Parkways, Parks, Spurs, Walks),
// the plural is a spelling of the singular's row, so every spelling names
// one row. "Mdw", which the standard also lists under Meadows, is Meadow's
// abbreviation only.
constexpr street_type_word street_type_table[] = {
    {"Aly", "Alley", "", {"Allee", "Ally"}},
    {"Anx", "Annex", "", {"Anex", "Annx"}},
    {"Arc", "Arcade", "", {}},
    {"Ave", "Avenue", "", {"Av", "Aven", "Avenu", "Avn", "Avnue"}},
    {"Byu", "Bayou", "", {"Bayoo"}},
    {"Bch", "Beach", "", {}},
    {"Bnd", "Bend", "", {}},
    {"Blf", "Bluff", "", {"Bluf"}},
    {"Blfs", "Bluffs", "", {}},
    {"Btm", "Bottom", "", {"Bot", "Bottm"}},
    {"Blvd", "Boulevard", "", {"Boul", "Boulv"}},
    {"Br", "Branch", "", {"Brnch"}},
    {"Brg", "Bridge", "", {"Brdge"}},
    {"Brk", "Brook", "", {}},
    {"Brks", "Brooks", "", {}},
    {"Bg", "Burg", "", {}},
    {"Bgs", "Burgs", "", {}},
    {"Byp", "Bypass", "", {"Bypa", "Bypas", "Byps"}},
    {"Cp", "Camp", "", {"Cmp"}},
    {"Cyn", "Canyon", "", {"Canyn", "Cnyn"}},
    {"Cpe", "Cape", "", {}},
    {"Cswy", "Causeway", "", {"Causwa"}},
    {"Ctr", "Center", "", {"Cen", "Cent", "Centr", "Centre", "Cnter", "Cntr"}},
    {"Ctrs", "Centers", "", {}},
    {"Cir", "Circle", "", {"Circ", "Circl", "Crcl", "Crcle"}},
    {"Cirs", "Circles", "", {}},
    {"Clf", "Cliff", "", {}},
    {"Clfs", "Cliffs", "", {}},
    {"Clb", "Club", "", {}},
    {"Cmn", "Common", "", {}},
    {"Cmns", "Commons", "", {}},
    {"Cor", "Corner", "", {}},
    {"Cors", "Corners", "", {}},
    {"Crse", "Course", "", {}},
    {"Ct", "Court", "", {}},
    {"Cts", "Courts", "", {}},
    {"Cv", "Cove", "", {}},
    {"Cvs", "Coves", "", {}},
    {"Crk", "Creek", "", {}},
    {"Cres", "Crescent", "", {"Crsent", "Crsnt"}},
    {"Crst", "Crest", "", {}},
    {"Xing", "Crossing", "", {"Crssng"}},
    {"Xrd", "Crossroad", "", {}},
    {"Xrds", "Crossroads", "", {}},
    {"Curv", "Curve", "", {}},
    {"Dl", "Dale", "", {}},
    {"Dm", "Dam", "", {}},
    {"Dv", "Divide", "", {"Div", "Dvd"}},
    {"Dr", "Drive", "", {"Driv", "Drv"}},
    {"Drs", "Drives", "", {}},
    {"Est", "Estate", "", {}},
    {"Ests", "Estates", "", {}},
    {"Expy", "Expressway", "", {"Exp", "Expr", "Express", "Expw"}},
    {"Ext", "Extension", "", {"Extn", "Extnsn"}},
    {"Exts", "Extensions", "", {}},
    {"Fall", "Fall", "", {}},
    {"Fls", "Falls", "", {}},
    {"Fry", "Ferry", "", {"Frry"}},
    {"Fld", "Field", "", {}},
    {"Flds", "Fields", "", {}},
    {"Flt", "Flat", "", {}},
    {"Flts", "Flats", "", {}},
    {"Frd", "Ford", "", {}},
    {"Frds", "Fords", "", {}},
    {"Frst", "Forest", "", {"Forests"}},
    {"Frg", "Forge", "", {"Forg"}},
    {"Frgs", "Forges", "", {}},
    {"Frk", "Fork", "", {}},
    {"Frks", "Forks", "", {}},
    {"Ft", "Fort", "", {"Frt"}},
    {"Fwy", "Freeway", "", {"Freewy", "Frway", "Frwy"}},
    {"Gdn", "Garden", "", {"Gardn", "Grden", "Grdn"}},
    {"Gdns", "Gardens", "", {"Grdns"}},
    {"Gtwy", "Gateway", "", {"Gatewy", "Gatway", "Gtway"}},
    {"Gln", "Glen", "", {}},
    {"Glns", "Glens", "", {}},
    {"Grn", "Green", "", {}},
    {"Grns", "Greens", "", {}},
    {"Grv", "Grove", "", {"Grov"}},
    {"Grvs", "Groves", "", {}},
    {"Hbr", "Harbor", "", {"Harb", "Harbr", "Hrbor"}},
    {"Hbrs", "Harbors", "", {}},
    {"Hvn", "Haven", "", {}},
    {"Hts", "Heights", "", {"Ht"}},
    {"Hwy", "Highway", "", {"Highwy", "Hiway", "Hiwy", "Hway"}},
    {"Hl", "Hill", "", {}},
    {"Hls", "Hills", "", {}},
    {"Holw", "Hollow", "", {"Hllw", "Hollows", "Holws"}},
    {"Inlt", "Inlet", "", {}},
    {"Is", "Island", "", {"Islnd"}},
    {"Iss", "Islands", "", {"Islnds"}},
    {"Isle", "Isle", "", {"Isles"}},
    {"Jct", "Junction", "", {"Jction", "Jctn", "Junctn", "Juncton"}},
    {"Jcts", "Junctions", "", {"Jctns"}},
    {"Ky", "Key", "", {}},
    {"Kys", "Keys", "", {}},
    {"Knl", "Knoll", "", {"Knol"}},
    {"Knls", "Knolls", "", {}},
    {"Lk", "Lake", "", {}},
    {"Lks", "Lakes", "", {}},
    {"Land", "Land", "", {}},
    {"Lndg", "Landing", "", {"Lndng"}},
    {"Ln", "Lane", "", {}},
    {"Lgt", "Light", "", {}},
    {"Lgts", "Lights", "", {}},
    {"Lf", "Loaf", "", {}},
    {"Lck", "Lock", "", {}},
    {"Lcks", "Locks", "", {}},
    {"Ldg", "Lodge", "", {"Ldge", "Lodg"}},
    {"Loop", "Loop", "", {"Loops"}},
    {"Mall", "Mall", "", {}},
    {"Mnr", "Manor", "", {}},
    {"Mnrs", "Manors", "", {}},
    {"Mdw", "Meadow", "", {}},
    {"Mdws", "Meadows", "", {"Medows"}},
    {"Mews", "Mews", "", {}},
    {"Ml", "Mill", "", {}},
    {"Mls", "Mills", "", {}},
    {"Msn", "Mission", "", {"Missn", "Mssn"}},
    {"Mtwy", "Motorway", "", {}},
    {"Mt", "Mount", "", {"Mnt"}},
    {"Mtn", "Mountain", "", {"Mntain", "Mntn", "Mountin", "Mtin"}},
    {"Mtns", "Mountains", "", {"Mntns"}},
    {"Nck", "Neck", "", {}},
    {"Orch", "Orchard", "", {"Orchrd"}},
    {"Oval", "Oval", "", {"Ovl"}},
    {"Opas", "Overpass", "", {}},
    {"Park", "Park", "", {"Prk", "Parks"}},
    {"Pkwy", "Parkway", "Pky", {"Parkwy", "Pkway", "Parkways", "Pkwys"}},
    {"Pass", "Pass", "", {}},
    {"Psge", "Passage", "", {}},
    {"Path", "Path", "", {"Paths"}},
    {"Pike", "Pike", "", {"Pikes"}},
    {"Pne", "Pine", "", {}},
    {"Pnes", "Pines", "", {}},
    {"Pl", "Place", "", {}},
    {"Pln", "Plain", "", {}},
    {"Plns", "Plains", "", {}},
    {"Plz", "Plaza", "", {"Plza"}},
    {"Pt", "Point", "", {}},
    {"Pts", "Points", "", {}},
    {"Prt", "Port", "", {}},
    {"Prts", "Ports", "", {}},
    {"Pr", "Prairie", "", {"Prr"}},
    {"Radl", "Radial", "", {"Rad", "Radiel"}},
    {"Ramp", "Ramp", "", {}},
    {"Rnch", "Ranch", "", {"Ranches", "Rnchs"}},
    {"Rpd", "Rapid", "", {}},
    {"Rpds", "Rapids", "", {}},
    {"Rst", "Rest", "", {}},
    {"Rdg", "Ridge", "", {"Rdge"}},
    {"Rdgs", "Ridges", "", {}},
    {"Riv", "River", "", {"Rivr", "Rvr"}},
    {"Rd", "Road", "", {}},
    {"Rds", "Roads", "", {}},
    {"Rte", "Route", "", {}},
    {"Row", "Row", "", {}},
    {"Rue", "Rue", "", {}},
    {"Run", "Run", "", {}},
    {"Shl", "Shoal", "", {}},
    {"Shls", "Shoals", "", {}},
    {"Shr", "Shore", "", {"Shoar"}},
    {"Shrs", "Shores", "", {"Shoars"}},
    {"Skwy", "Skyway", "", {}},
    {"Spg", "Spring", "", {"Spng", "Sprng"}},
    {"Spgs", "Springs", "", {"Spngs", "Sprngs"}},
    {"Spur", "Spur", "", {"Spurs"}},
    {"Sq", "Square", "", {"Sqr", "Sqre", "Squ"}},
    {"Sqs", "Squares", "", {"Sqrs"}},
    {"Sta", "Station", "", {"Statn", "Stn"}},
    {"Stra", "Stravenue", "", {"Strav", "Straven", "Stravn", "Strvn", "Strvnue"}},
    {"Strm", "Stream", "", {"Streme"}},
    {"St", "Street", "", {"Strt", "Str"}},
    {"Sts", "Streets", "", {}},
    {"Smt", "Summit", "", {"Sumit", "Sumitt"}},
    {"Ter", "Terrace", "", {"Terr"}},
    {"Trwy", "Throughway", "", {}},
    {"Trce", "Trace", "", {"Traces"}},
    {"Trak", "Track", "", {"Tracks", "Trk", "Trks"}},
    {"Trfy", "Trafficway", "", {}},
    {"Trl", "Trail", "", {"Trails", "Trls"}},
    {"Trlr", "Trailer", "", {"Trlrs"}},
    {"Tunl", "Tunnel", "", {"Tunel", "Tunls", "Tunnels", "Tunnl"}},
    {"Tpke", "Turnpike", "", {"Trnpk", "Turnpk"}},
    {"Upas", "Underpass", "", {}},
    {"Un", "Union", "", {}},
    {"Uns", "Unions", "", {}},
    {"Vly", "Valley", "", {"Vally", "Vlly"}},
    {"Vlys", "Valleys", "", {}},
    {"Via", "Viaduct", "", {"Vdct", "Viadct"}},
    {"Vw", "View", "", {}},
    {"Vws", "Views", "", {}},
    {"Vlg", "Village", "", {"Vill", "Villag", "Villg", "Villiage"}},
    {"Vlgs", "Villages", "", {}},
    {"Vl", "Ville", "", {}},
    {"Vis", "Vista", "", {"Vist", "Vst", "Vsta"}},
    {"Walk", "Walk", "", {"Walks"}},
    {"Wall", "Wall", "", {}},
    {"Way", "Way", "", {"Wy"}},
    {"Ways", "Ways", "", {}},
    {"Wl", "Well", "", {}},
    {"Wls", "Wells", "", {}},
};

// Every spelling of the type table in lower case, sorted, with its row: a
// look-up is a binary search, not a walk over some thousand spellings (the
// import splits every name of a county, the address search every street's).
// Each spelling names one row; were one in two, the first row keeps it.
struct spelling {
    // The sort key. It must be lowered the same way as the word in find_street_type(), or the
    // binary search misses it.
    std::string lower;
    // Points into street_type_table, which has static storage, so the index owns only the lowered
    // strings.
    const street_type_word* row;
};

// Built once, on the first call, and shared by later ones; the language makes the initialisation
// of a local static thread-safe, and nothing changes the vector afterwards.
const std::vector<spelling>& type_spellings()
{
    static const std::vector<spelling> index = [] {
        std::vector<spelling> all;
        // row has to be a reference: its address goes into the index, and the address of a loop
        // copy would dangle after each turn.
        for (const street_type_word& row : street_type_table) {
            // An empty census_2000 means the row has no such spelling, and skipping it keeps ""
            // out of the index. The Pkwy row puts in seven entries: pkwy, parkway, pky, parkwy,
            // pkway, parkways and pkwys.
            for (std::string_view word : {row.abbreviation, row.full, row.census_2000})
                if (!word.empty())
                    all.push_back({ascii_lowered(word), &row});
            for (std::string_view word : row.variants)
                if (!word.empty())
                    all.push_back({ascii_lowered(word), &row});
        }
        // Stable, so that equal spellings stay in table order. The removal below keeps the first
        // of each run, which is then the one from the earliest row; a plain sort could leave
        // either in front.
        std::stable_sort(all.begin(), all.end(),
                         [](const spelling& a, const spelling& b) { return a.lower < b.lower; });
        // Duplicates do occur within one row: "Mall" is both abbreviation and full name, and so
        // goes in twice. Only neighbours are compared, which is why the sort has to come first.
        all.erase(std::unique(all.begin(), all.end(),
                              [](const spelling& a, const spelling& b) { return a.lower == b.lower; }),
                  all.end());
        return all;
    }();
    return index;
}

}  // namespace

// Only the space character separates words; a tab or a comma stays part of its word. Leading,
// trailing and repeated spaces yield no empty words: " Old  Mill Rd" gives "Old", "Mill" and "Rd".
// Nothing is copied, so the text must outlive the result.
std::vector<std::string_view> name_words(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // The last word has no space after it; find() then answers npos, the largest size_t, and
        // min() turns that into the end of the text.
        const size_t end = std::min(text.find(' ', i), text.size());
        words.push_back(text.substr(i, end - i));
        // Stops on the space rather than after it; the branch above steps over it, together with
        // any that follow.
        i = end;
    }
    return words;
}

// Both spans take their length from the array type, so adding a row to a table needs no count
// changed here.
std::span<const direction_word> direction_words() { return direction_table; }
std::span<const street_type_word> street_type_words() { return street_type_table; }

// Accepts the abbreviation as well as the full word: "n" and "NORTH" both give the row of "N".
// Callers that need to tell the two apart use is_direction_abbreviation().
const direction_word* find_direction(std::string_view word)
{
    if (word.empty())
        return nullptr;
    for (const direction_word& row : direction_table)
        if (equal_ignoring_ascii_case(word, row.abbreviation) || equal_ignoring_ascii_case(word, row.full))
            return &row;
    return nullptr;
}

// Lowers the word into a stack buffer and searches the index with it, so a lookup allocates
// nothing once the index exists. "PKWY" becomes "pkwy" and gives the row of "Pkwy"; the result
// points to the table, not into the buffer.
const street_type_word* find_street_type(std::string_view word)
{
    // No spelling is longer than this: a longer word needs no copy to miss.
    constexpr size_t longest = 16;
    // This test also guards the buffer below, which holds exactly longest characters. The longest
    // spellings now, such as "Expressway", have 10; one of more than 16 added to the table would
    // never be found unless the limit grows with it.
    if (word.empty() || word.size() > longest)
        return nullptr;
    char buffer[longest];
    for (size_t i = 0; i < word.size(); ++i)
        buffer[i] = ascii_lower(word[i]);
    // The buffer has no terminator, so the length must travel with the view.
    const std::string_view key(buffer, word.size());
    const std::vector<spelling>& index = type_spellings();
    // The heterogeneous comparison lets the view be compared with the stored strings directly,
    // without building a std::string for the key.
    const auto it = std::lower_bound(index.begin(), index.end(), key,
                                     [](const spelling& s, std::string_view k) { return s.lower < k; });
    // lower_bound() gives the first spelling not less than the key, which may be another word or
    // the end. For "stree" it lands on "street", so only the equality test keeps a mere beginning
    // of a word from matching.
    return it != index.end() && it->lower == key ? it->row : nullptr;
}

bool is_direction_abbreviation(std::string_view word)
{
    const direction_word* row = find_direction(word);
    // find_direction() also matches full words, so the abbreviation is compared again: "sw" is
    // true, while "Southwest" finds the same row but is false.
    return row && equal_ignoring_ascii_case(word, row->abbreviation);
}

// Either form comes back in the table's own case: "southwest" and "sw" both give "SW". For any
// other word the view is empty and its data() is null, so test it with empty() and do not pass it
// on as a C string.
std::string_view standard_direction(std::string_view word)
{
    const direction_word* row = find_direction(word);
    return row ? row->abbreviation : std::string_view();
}

// Brings the spellings of a row to one form, so that differently written names can be compared:
// "Avenue", "av" and "AVN" all give "Ave", and the plural "Parkways" gives "Pkwy". An unknown word
// gives an empty view, not the word itself, so a caller that wants to keep it must do so.
std::string_view standard_street_type(std::string_view word)
{
    const street_type_word* row = find_street_type(word);
    return row ? row->abbreviation : std::string_view();
}

}  // namespace quill
