/*
 * Turns a county's TIGER/Line record files, or its EDGES shapefile, into street layers and then
 * into encoded bytes per layer. read_county drives the work: chains go into a chain_store, combine
 * passes join them, shape points are matched by TLID, and add_roads turns the records into streets
 * sorted by road class. prepare_county follows that with corrections and encoding, in that order,
 * because encoding takes the streets as they stand. The report string is passed through the steps
 * and gathers lines in the order the work is done. The functions at the end choose the county
 * files and hand them to import_counties.
 */
#include "desk/prep/tiger_import.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "common/text_compare.h"
#include "common/text_format.h"
#include "desk/mapdata/layer_reader.h"
#include "desk/prep/chain_read_steps.h"
#include "desk/prep/county_pool.h"
#include "desk/prep/edges_input.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/prep_input.h"
#include "desk/prep/tiger_addresses.h"
#include "desk/prep/tiger_corrections.h"
#include "desk/prep/tiger_input.h"
#include "platform/file_access.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

bool is_county_extension(const std::string& extension)
{
    const std::string e = ascii_lowered(extension);
    return e == ".bw1" || e == ".rt1";
}

// Says why the reading of a file stopped before its end; false when it did.
bool read_whole(const tiger_input& input, const std::string& file_name, user_interaction& ui)
{
    // input.next() answers false both at the end of the file and when reading stops early, so the
    // callers' loops cannot tell the two apart; the error text does. Callers ask after their loop,
    // when the records before the stop are already in the store.
    if (input.error().empty())
        return true;
    ui.show_message(file_name + ": " + input.error());
    return false;
}

// Matches the shape points of the shape file with the store's chains, in
// file order, and gives them to addresses when set. False when the file
// cannot be read whole.
bool read_shape_points(const std::string& shape_file, chain_store& store, std::string& report, user_interaction& ui,
                       tiger_address_reader* addresses)
{
    // read counts each record of the file, matched just those whose TLID the store knows. The gap
    // between them is normal: a store filled with roads alone has no chain for the shape points of
    // other features. The report line is added before the check for a whole read, so it appears
    // for a file that broke off too.
    long read = 0, matched = 0;
    tiger_input input;
    if (!input.open(shape_file, shape_record_length)) {
        ui.show_message(format_text("Unable to open second TIGER file %s", shape_file.c_str()));
        return false;
    }
    std::string_view line;
    int32_t tlid, longitudes[10], latitudes[10];
    while (input.next(line, ui)) {
        ++read;
        const int n = parse_shape_record(line, tlid, longitudes, latitudes);
        // Addresses get the points whether or not the store has the chain, since the reader keeps
        // its own account of chains and finds them by TLID.
        if (addresses)
            addresses->add_shape_points(tlid, longitudes, latitudes, n);
        // A record may hold several joined chains, so the TLID alone does not say where the points
        // go; find_segment also sets which segment of the record they belong to.
        int segment = 0;
        if (tiger_record* record = store.find_segment(tlid, segment)) {
            record->insert_shape_points(longitudes, latitudes, n, segment);
            ++matched;
        }
    }
    report += format_text("%ld read, %ld coordinate records matched.\r\n", read, matched);
    return read_whole(input, shape_file, ui);
}

// The records, made ready, appended to their layers as streets, answering
// how many each layer gained. Records the caller owns (owned, beside
// records) become the streets themselves; others are copied.
std::array<int, layer_count> add_roads(const std::vector<tiger_record*>& records,
                                       std::vector<std::unique_ptr<tiger_record>>& owned, street_layers& layers,
                                       std::string& report, progress_sink& progress)
{
    // The status takes state and county from the first record, so state 11 and county 1 show as
    // "make_roads: 11001"; with no records it shows 00000.
    const int state = records.empty() ? 0 : records.front()->state;
    const int county = records.empty() ? 0 : records.front()->county;
    progress.set_status(format_text("make_roads: %02d%03d", state, county));
    std::array<int, layer_count> added{};
    std::array<tiger_street*, layer_count> tails{};
    // Each layer's end is looked up once here and then carried along as streets are inserted.
    // Within a layer the streets therefore follow those already there, in the order of the
    // records.
    for (int k = 0; k < layer_count; ++k)
        tails[size_t(k)] = layers[size_t(k)].last();
    int nodes_cut = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        tiger_record* record = records[i];
        // Both calls change the record itself, before it is copied or given away. That holds for a
        // caller's store as well: its records are left reduced after make_roads, not as they were
        // read.
        record->fix_reversed_segments();
        nodes_cut += record->reduce();
        int layer = road_class(record->cfcc);
        // Classes above 7 do not occur for roads; they go with the others.
        if (layer <= 0 || layer > last_layer)
            layer = last_layer;
        std::unique_ptr<tiger_street> street;
        // An empty owned means copying. Otherwise owned must run parallel to records, with
        // owned[i] holding the very object records[i] points to. Moving an entry out leaves a null
        // slot but does not shorten the vector, so this test gives the same answer for the whole
        // loop.
        if (owned.empty()) {
            street = record->to_street();
        } else {
            record->become_street();
            street = std::move(owned[i]);
        }
        // Road classes count from 1 and the arrays from 0: a class 1 road goes to layers[0], which
        // the report calls Layer 1.
        const size_t at = size_t(layer - 1);
        tails[at] = layers[at].insert_after(std::move(street), tails[at]);
        ++added[at];
    }
    report += format_text("tiger_record.reduce: %d nodes cut\r\n", nodes_cut);
    return added;
}

// Opens the county file, saying so when it cannot be opened.
bool open_county(tiger_input& input, const std::string& file_name, user_interaction& ui)
{
    if (input.open(file_name, chain_record_length))
        return true;
    ui.show_message(format_text("Unable to open file %s", file_name.c_str()));
    return false;
}

// About how many chains a county file holds, for sizing storage once: its
// size bounds them, and a huge file gets no more than a large county's worth
// up front.
size_t expected_chains(const std::string& file_name)
{
    std::error_code ec;
    const uintmax_t bytes = fs::file_size(file_name, ec);
    // Each record takes its fixed length plus at least one character of line end, so the quotient
    // does not fall below the number of full records; two-character line ends make it slightly
    // high. The cap is 1 << 18, or 262144 chains. A size that cannot be read gives 0, and the
    // reading itself goes on to report what is wrong.
    return ec ? 0 : size_t(std::min<uintmax_t>(bytes / (chain_record_length + 1), uintmax_t(1) << 18));
}

// Reads the full type 1 records of an opened county into the store: only the
// roads (CFCC "A..") unless all_chains; the rest only have their county codes
// checked. The roads go to addresses too when it is set. False when the file
// cannot be read whole; memory running out throws std::bad_alloc.
bool read_chain_file(tiger_input& input, const std::string& file_name, chain_store& store, bool all_chains,
                     std::string& report, user_interaction& ui, progress_sink& progress,
                     tiger_address_reader* addresses = nullptr)
{
    store.expect(expected_chains(file_name));
    long read = 0, kept = 0, combined = 0;
    std::string_view line;
    while (input.next(line, ui)) {
        const chain_fields f = parse_chain_fields(line);
        ++read;
        // Every line is parsed, even when just roads are wanted, because a missing FIPS code is
        // reported for the other features too. Those lines count as read but not as kept.
        if (!all_chains && !(f.flags & chain_fields::road)) {
            // Not a road: only its report line matters.
            if (f.flags & chain_fields::fips_missing)
                report_fips_missing(report, f.tlid);
        } else {
            // The address reader needs the raw line besides the parsed fields, and line is
            // refilled by the next call of next(), so it is handed over here. With all_chains set,
            // features other than roads reach the store but still not the addresses.
            if (addresses && (f.flags & chain_fields::road))
                addresses->add_chain(line, f);
            const bool joined = store.insert_chain(f);
            if (f.flags & chain_fields::fips_missing)
                report_fips_missing(report, f.tlid);
            ++kept;
            if (joined)
                ++combined;
        }
        if (read % 500 == 0)
            progress.set_status(read_status(read, kept, combined));
    }
    return read_whole(input, file_name, ui);
}

// Keeps every chain apart, in file order; a TLID finds the first chain
// that has it.
class unjoined_chain_store final : public chain_store {
public:
    // Once the room is reserved, push_back cannot fail, and the index entry, which can, is made
    // before it. Capacity goes 0, 16, 32, 64: doubling by hand matters, since reserving one more
    // place each time could copy the list for each record. The false answer means the chain was
    // not joined to another.
    bool insert(std::unique_ptr<tiger_record> record) override
    {
        // Room first, so that nothing changes when memory runs out.
        if (list_.size() == list_.capacity())
            list_.reserve(std::max<size_t>(16, list_.capacity() * 2));
        // list_.size() is the position the record is about to take. emplace leaves an existing key
        // alone, so of two chains with the same TLID the first stays the one found.
        if (!record->segments.empty())
            first_.emplace(record->segments.front().tlid, list_.size());
        list_.push_back(std::move(record));
        return false;
    }
    // Zero joins is also what ends the loop of passes in read_county.
    long combine_pass() override { return 0; }
    std::vector<tiger_record*> records() const override
    {
        std::vector<tiger_record*> all;
        all.reserve(list_.size());
        for (const auto& r : list_)
            all.push_back(r.get());
        return all;
    }
    // The index is made from each record's front segment, so a match is segment 0 by construction.
    // An unknown TLID gives null, which read_shape_points passes over.
    tiger_record* find_segment(int32_t tlid, int& segment) override
    {
        segment = 0;
        const auto it = first_.find(tlid);
        return it == first_.end() ? nullptr : list_[it->second].get();
    }
    // To be called last: the index still holds positions in the list given away, so a find_segment
    // after this would look into an emptied list.
    std::vector<std::unique_ptr<tiger_record>> take() { return std::move(list_); }

private:
    std::vector<std::unique_ptr<tiger_record>> list_;
    std::unordered_map<int32_t, size_t> first_;
};

// Layer lines of the report for what the emptied lists gained.
void report_layer_counts(const std::array<int, layer_count>& counts, std::string& report)
{
    for (int k = 1; k <= layer_count; ++k)
        report += format_text("Layer %d has %d streets.\r\n", k, counts[size_t(k - 1)]);
}

// "Correcting %12ld/%12ld", without printf: it is due every 250 streets.
std::string correcting_status(long corrections, long streets)
{
    // 64 characters are enough for the widest case: 11 for the word and its space, up to 20 for
    // each 64-bit number with its sign, and 1 for the slash make 52. Twelve is a least width, not
    // a limit, so longer numbers push the text out. 42 and 1000 give ten spaces, "42", a slash,
    // eight spaces and "1000".
    char text[64] = "Correcting ";
    char* p = text + 11;
    auto put = [&p](long value) {
        char digits[24];
        const int length = int(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        for (int i = length; i < 12; ++i)
            *p++ = ' ';
        std::memcpy(p, digits, size_t(length));
        p += length;
    };
    put(corrections);
    *p++ = '/';
    put(streets);
    // Built from the range up to p, so no terminating null has to be written after the last digit.
    return std::string(text, p);
}

// The chooser of Import Tiger County: the counties of both forms, and any
// shapefile or zip (a county renamed from the Census Bureau's name).
constexpr const char* county_file_filter =
    "TIGER/Line counties\n*.bw1;*.BW1;*.rt1;*.RT1;*_edges.zip;*_edges.shp;*_EDGES.ZIP;*_EDGES.SHP\n"
    "Shapefiles and zips\n*.shp;*.zip;*.SHP;*.ZIP\n";

// encode_layers counts forms by their top two bits and report_forms reads the counts by fixed
// index: 0 long, 1 short x, 2 short y, 3 both. Other values for these flags would put the counts
// under the wrong names.
static_assert(street_x_short >> 6 == 1 && street_y_short >> 6 == 2);

}  // namespace

// A missing FIPS code costs just a report line; the record is made and returned all the same.
std::unique_ptr<tiger_record> parse_chain_record(std::string_view line, std::string& report)
{
    const chain_fields fields = parse_chain_fields(line);
    auto record = make_chain_record(fields);
    if (fields.flags & chain_fields::fips_missing)
        report_fips_missing(report, fields.tlid);
    return record;
}

// Fills up to ten points and answers how many; entries from that count on are left unset. Each
// point takes 19 columns, ten of longitude and nine of latitude: the first lies in 19-28 and
// 29-37, the second in 38-47 and 48-56, the tenth in 190-199 and 200-208.
int parse_shape_record(std::string_view line, int32_t& tlid, int32_t longitudes[10], int32_t latitudes[10])
{
    int n = 0;
    tlid = int32_t(column_number(line, 6, 15));
    for (size_t k = 0; k < 10; ++k) {
        const int64_t x = column_number(line, 19 + 19 * k, 28 + 19 * k);
        const int64_t y = column_number(line, 29 + 19 * k, 37 + 19 * k);
        // A zero in either coordinate ends the list, so later columns are not looked at even if
        // they hold numbers.
        if (x == 0 || y == 0)
            break;
        longitudes[n] = int32_t(x);
        latitudes[n] = int32_t(y);
        ++n;
    }
    return n;
}

// The letter after the dot decides the case: "TGR11001.RT1" gives "TGR11001.RT2" and
// "tgr11001.rt1" gives "tgr11001.rt2". Other extensions get "BW2" in capitals, and the search in
// any letter case finds a lower-case file. When nothing is found the wanted name is returned
// rather than an empty one, so that messages can name the file that was looked for.
std::string shape_file_name(const std::string& county_file)
{
    const fs::path path(county_file);
    const std::string extension = path.extension().string();
    std::string wanted = "BW2";
    if (ascii_lowered(extension) == ".rt1")
        wanted = std::isupper(static_cast<unsigned char>(extension.size() > 1 ? extension[1] : 'R')) ? "RT2" : "rt2";
    fs::path exact = path;
    exact.replace_extension("." + wanted);
    const std::string found = existing_file_any_case(exact.string());
    return found.empty() ? exact.string() : found;
}

// Tells beforehand whether a county can be read, stopping at the first file that cannot. For an
// EDGES county, opening it is the whole check. For the record form the county file, its
// shape-point file and the address files are looked at in turn; each reason is a sentence
// fragment, which is why the words put before it differ.
bool check_county_file(const std::string& file_name, std::string& why)
{
    if (is_edges_file_name(file_name)) {
        edges_input edges;
        return edges.open(file_name, why);
    }
    std::string reason = why_not_record_file(file_name, '1', {chain_record_length}, false);
    if (!reason.empty()) {
        why = "Cannot import " + file_name + ": it " + reason;
        return false;
    }
    const std::string shape_file = shape_file_name(file_name);
    reason = why_not_record_file(shape_file, '2', {shape_record_length}, true);
    if (!reason.empty()) {
        why = "Cannot import " + file_name + ": its shape-point file " + shape_file + " " + reason;
        return false;
    }
    reason = why_not_address_files(file_name);
    if (!reason.empty()) {
        why = "Cannot import " + file_name + ": " + reason;
        return false;
    }
    return true;
}

// Appends to the layers without clearing them, unlike read_county. The empty list of owned records
// makes add_roads copy, so the store keeps its records.
void make_roads(const chain_store& store, street_layers& layers, std::string& report, progress_sink& progress)
{
    std::vector<std::unique_ptr<tiger_record>> none;
    add_roads(store.records(), none, layers, report, progress);
}

// Layers are emptied at the start and filled only in the last step, so a failed read leaves them
// empty. The address table is likewise assigned only after all files were read. A store given by
// the caller has no such protection: after a failure it keeps the chains added so far.
bool read_county(const std::string& file_name, street_layers& layers, std::string& report, user_interaction& ui,
                 chain_store* store, address_table* addresses)
{
    for (street_list& list : layers)
        list.clear();
    auto progress = ui.open_progress(false);
    std::unique_ptr<chain_store> own_store;
    if (!store) {
        own_store = make_indexed_chain_store();
        store = own_store.get();
    }
    // The chains come from a type 1 file or from an EDGES shapefile; the
    // joining and all after it are the same for both.
    std::unique_ptr<edges_input> edges;
    // Both address collectors exist, but just the one that fits the file's form is filled, and the
    // same choice is made again when the table is finished.
    address_builder edge_addresses;
    tiger_address_reader tiger_addresses;
    if (is_edges_file_name(file_name)) {
        edges = std::make_unique<edges_input>();
        std::string why;
        if (!edges->open(file_name, why)) {
            ui.show_message(why);
            return false;
        }
        if (!edges->read_chains(*store, report, ui, *progress, addresses ? &edge_addresses : nullptr))
            return false;
    } else {
        tiger_input input;
        if (!open_county(input, file_name, ui) ||
            !read_chain_file(input, file_name, *store, false, report, ui, *progress,
                             addresses ? &tiger_addresses : nullptr))
            return false;
    }
    // Joining two chains makes a longer one that may meet a further chain, so the passes repeat
    // until one joins nothing. The last pass shown therefore has a count of 0.
    for (int pass = 0;; ++pass) {
        progress->set_status("combine_pass");
        const long joins = store->combine_pass();
        progress->set_status(format_text("combine_pass %d %ld", pass, joins));
        if (joins == 0)
            break;
    }

    // The same edges object that gave the chains supplies the points, which is why it is kept past
    // the reading above.
    if (edges) {
        edges->add_shape_points(*store, report);
    } else {
        const std::string shape_file = shape_file_name(file_name);
        progress->set_status(format_text("Reading %s", shape_file.c_str()));
        if (!read_shape_points(shape_file, *store, report, ui, addresses ? &tiger_addresses : nullptr))
            return false;
    }
    // This has to come after the chains are added and before finish(), which empties the reader.
    // An EDGES county has no such files beside it to read.
    if (addresses && !edges && !tiger_addresses.read_files_beside(file_name, ui, *progress))
        return false;
    if (addresses)
        *addresses = edges ? edge_addresses.finish() : tiger_addresses.finish();
    // The lists were emptied above: what they gain is what they hold.
    // Only a store of its own gives its records up: a caller's keeps them.
    std::vector<std::unique_ptr<tiger_record>> owned;
    // These are plain pointers into owned or into the store, so whichever holds the records must
    // outlive add_roads. If the store declines to give its records up, owned stays unused and the
    // streets are copied.
    std::vector<tiger_record*> records;
    if (own_store && store->take_records(owned)) {
        records.reserve(owned.size());
        for (const auto& r : owned)
            records.push_back(r.get());
    } else {
        records = store->records();
    }
    // add_roads runs first, being an argument, so its line about cut nodes stands in the report
    // before the layer counts.
    report_layer_counts(add_roads(records, owned, layers, report, *progress), report);
    return true;
}

// Reads the record form only, and takes all chains, not just roads. No combine pass is run, so
// each chain comes out as its own record in file order. The result is cleared first and set only
// after both files were read whole, so it is empty on failure.
bool read_unjoined_chains(const std::string& file_name, std::vector<std::unique_ptr<tiger_record>>& chains,
                          std::string& report, user_interaction& ui)
{
    chains.clear();
    unjoined_chain_store store;
    auto progress = ui.open_progress(false);
    const std::string shape_file = shape_file_name(file_name);
    tiger_input input;
    if (!open_county(input, file_name, ui))
        return false;
    if (!read_chain_file(input, file_name, store, true, report, ui, *progress) ||
        !read_shape_points(shape_file, store, report, ui, nullptr))
        return false;
    chains = store.take();
    return true;
}

// Changes the streets in place, layer by layer. The street count runs on across layers, so the
// status is renewed at every 250th street of the county, not of a layer.
void apply_corrections(street_layers& layers, std::string& report, progress_sink& progress)
{
    long corrections = 0, streets = 0;
    for (street_list& list : layers) {
        for (tiger_street& s : list) {
            const unsigned done = correct_street(s);
            report_corrections(done, report);
            corrections += correction_count(done);
            ++streets;
            if (streets % 250 == 0)
                progress.set_status(correcting_status(corrections, streets));
        }
    }
}

// Packs each layer's streets end to end in one buffer, first sized by the sum of their bounds and
// then cut to what was used. Bounds of 40 and 60 with encodings of 30 and 45 bytes give a buffer
// of 100, the second street at offset 30, and 75 bytes kept. It relies on encode() writing no more
// than record_bound() promised, as nothing checks the space left.
void encode_layers(const street_layers& layers, encoded_layers& out)
{
    for (size_t k = 0; k < size_t(layer_count); ++k) {
        size_t bound = 0;
        for (const tiger_street& street : layers[k])
            bound += street.record_bound();
        std::vector<unsigned char>& bytes = out.records[k];
        bytes.resize(bound);
        size_t used = 0;
        out.forms[k] = {};
        for (const tiger_street& street : layers[k]) {
            unsigned char form = 0;
            used += street.encode(bytes.data() + used, form);
            // Shifting an unsigned char by 6 leaves 0 to 3, so the index fits the four counters
            // whatever the lower six bits hold.
            ++out.forms[k][form >> 6];
        }
        bytes.resize(used);
        bytes.shrink_to_fit();
    }
}

// Sums the four counters over the layers; each street is in exactly one of them. A short y is
// printed as Shortlat and a short x as Shortlong, so the arguments come in another order than the
// indexes.
void report_forms(const encoded_layers& layers, std::string& report)
{
    long raw = 0, x_short = 0, y_short = 0, both_short = 0;
    for (const std::array<long, 4>& forms : layers.forms) {
        raw += forms[0];
        x_short += forms[1];
        y_short += forms[2];
        both_short += forms[3];
    }
    report += format_text("Long %ld Shortlat %ld Shortlong %ld Short %ld\r\n", raw, y_short, x_short, both_short);
}

// On failure out is left as it was, since read_county sets the addresses only once it has
// succeeded and the rest is written afterwards.
bool prepare_county(const std::string& file_name, street_layers& layers, std::string& report, user_interaction& ui,
                    chain_store* store, encoded_layers& out)
{
    if (!read_county(file_name, layers, report, ui, store, &out.addresses))
        return false;
    {
        // The block ends the progress display before the encoding starts; read_county has closed
        // its own by then.
        auto progress = ui.open_progress(false);
        apply_corrections(layers, report, *progress);
    }
    encode_layers(layers, out);
    return true;
}

// The failure title stands after the switch, so a value outside the listed ones gets it too.
const char* import_report_title(import_outcome outcome)
{
    switch (outcome) {
    case import_outcome::done: return "Tiger imported";
    case import_outcome::cancelled: return "Tiger import cancelled";
    case import_outcome::failed: break;
    }
    return "Tiger import failed";
}

// A cancelled import answers false just as a failed one does; call import_counties directly to
// tell them apart.
bool import_county(const std::string& file_name, const std::string& tiger_dir, street_layers& layers,
                   std::string& report, bool append, user_interaction& ui, chain_store* store)
{
    return import_counties({file_name}, tiger_dir, append, layers, report, ui, 1, store) == import_outcome::done;
}

// Answers an empty list for a folder that cannot be opened. An empty directory means the current
// one, and the names then come back without a folder in front.
std::vector<std::string> county_files_in(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path folder = directory.empty() ? fs::path(".") : fs::path(directory);
    // An entry whose kind cannot be told sets ec and is passed over; the following increment
    // resets ec when it succeeds, so one such entry does not end the loop. A failed increment
    // does.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && (is_county_extension(it->path().extension().string()) || is_edges_county_name(name)))
            names.push_back(name);
    }
    // A county both unpacked and zipped is imported once, from its ".shp".
    std::erase_if(names, [&names](const std::string& name) {
        if (ascii_lowered(fs::path(name).extension().string()) != ".zip")
            return false;
        // Compared in lower case, so a zip gives way to its ".shp" even when the two names differ
        // in letter case.
        const std::string shp = ascii_lowered(fs::path(name).replace_extension(".shp").string());
        return std::any_of(names.begin(), names.end(), [&shp](const std::string& other) { return ascii_lowered(other) == shp; });
    });
    // Directory order is not defined, so sorting makes the import order repeatable. Names equal
    // but for letter case are settled by the plain comparison, which keeps the order definite.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = ascii_lowered(a), lb = ascii_lowered(b);
        return la != lb ? la < lb : a < b;
    });
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(directory.empty() ? name : (folder / name).string());
    return paths;
}

unsigned default_county_threads()
{
    return std::min(processor_count(), 8u);
}

// For the kinds that take a directory, the chosen file serves just to name the folder. The layers
// are empty afterwards whatever the outcome, so a caller cannot read the streets from them.
import_outcome import_tiger(tiger_import_kind kind, const std::string& chosen_file, const std::string& tiger_dir,
                            street_layers& layers, std::string& report, user_interaction& ui, unsigned county_threads)
{
    std::vector<std::string> files;
    if (kind == tiger_import_kind::one_file) {
        files.push_back(chosen_file);
    } else {
        const fs::path chosen(chosen_file);
        files = county_files_in(chosen.has_parent_path() ? chosen.parent_path().string() : std::string());
    }
    // The message does not end the call: import_counties still runs with the empty list, and its
    // answer is the outcome.
    if (files.empty())
        ui.show_message("No *.BW1 files in current directory\n");
    const import_outcome outcome = import_counties(files, tiger_dir, kind == tiger_import_kind::append_all_in_directory,
                                                   layers, report, ui, county_threads);
    for (street_list& list : layers)
        list.clear();
    return outcome;
}

// The report is shown for each outcome, with a title to match. Backing out of the chooser shows
// nothing, but the layers are emptied in that case as well.
void command_import_tiger_county(tiger_import_kind kind, const std::string& tiger_dir, street_layers& layers,
                                 user_interaction& ui)
{
    std::string chosen;
    if (ui.choose_open_file(chosen, county_file_filter)) {
        std::string report;
        const import_outcome outcome = import_tiger(kind, chosen, tiger_dir, layers, report, ui);
        ui.show_errors(import_report_title(outcome), "", report);
    }
    for (street_list& list : layers)
        list.clear();
}

}  // namespace quill
