#include "desk/prep/tiger_addresses.h"

#include <cctype>
#include <filesystem>

#include "common/text_compare.h"
#include "common/text_format.h"
#include "desk/prep/fixed_columns.h"
#include "desk/prep/prep_input.h"

namespace quill {

namespace {

namespace fs = std::filesystem;

// The record types beside a county with their record lengths: the 2000
// edition's first, then the one of the editions after it (types 5 and C
// gained columns; 4 and 6 kept theirs).
struct beside_kind {
    char type;
    size_t lengths[2];
};
constexpr beside_kind type_5{'5', {52, 56}}, type_4{'4', {58, 58}}, type_6{'6', {76, 76}}, type_c{'C', {112, 122}};
constexpr const beside_kind* beside_kinds[] = {&type_5, &type_4, &type_6, &type_c};

char flag_at(std::string_view record, size_t column)
{
    const std::string_view c = column_text(record, column, column);
    return c.empty() ? ' ' : c[0];
}

bool is_rt_county(const std::string& county_file)
{
    std::string extension = fs::path(county_file).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".rt1";
}

// Why the file of a kind beside a county cannot be read, as a phrase after
// its name, with the record length it has (0 for an empty file).
std::string why_not_beside(const std::string& path, const beside_kind& kind, size_t& length)
{
    return why_not_record_file(path, kind.type, {kind.lengths[0], kind.lengths[1]}, true, &length);
}

// Reads each record of a file beside a county, as a tiger_input reads the
// county file: false, having said why, when it cannot be read whole.
template <class Take>
bool read_beside(const std::string& path, const beside_kind& kind, user_interaction& ui, Take take)
{
    size_t length = 0;
    const std::string why = why_not_beside(path, kind, length);
    if (!why.empty()) {
        ui.show_message(path + " " + why);
        return false;
    }
    if (length == 0)
        return true;
    tiger_input input;
    if (!input.open(path, length)) {
        ui.show_message(format_text("Unable to open file %s", path.c_str()));
        return false;
    }
    std::string_view record;
    while (input.next(record, ui))
        take(record, length != kind.lengths[0]);
    if (input.error().empty())
        return true;
    ui.show_message(path + ": " + input.error());
    return false;
}

uint64_t place_key(int state, uint32_t code)
{
    return uint64_t(uint8_t(state)) << 32 | code;
}

}  // namespace

std::string record_file_beside(const std::string& county_file, char type)
{
    const fs::path path(county_file);
    std::string extension = path.extension().string();
    if (extension.size() < 2)
        return county_file;
    const bool upper = std::isupper(static_cast<unsigned char>(extension[1]));
    extension.back() = upper ? type : char(std::tolower(static_cast<unsigned char>(type)));
    fs::path exact = path;
    exact.replace_extension(extension);
    const std::string found = existing_file_any_case(exact.string());
    return found.empty() ? exact.string() : found;
}

std::string why_not_address_files(const std::string& county_file)
{
    if (!is_rt_county(county_file))
        return {};
    for (const beside_kind* kind : beside_kinds) {
        const std::string path = record_file_beside(county_file, kind->type);
        if (!fs::exists(fs::symlink_status(path)))
            continue;
        size_t length = 0;
        const std::string why = why_not_beside(path, *kind, length);
        if (!why.empty())
            return format_text("its type %c file ", kind->type) + path + " " + why;
    }
    return {};
}

void tiger_address_reader::add_chain(std::string_view record, const chain_fields& fields)
{
    // By the columns of the name parts, FEDIRP to FEDIRS: a street has many
    // chains.
    const std::string_view name_columns = column_text(record, 18, 55);
    auto known = street_of_columns_.find(name_columns);
    if (known == street_of_columns_.end()) {
        const uint32_t id = builder_.table().street_id(trim_blanks(column_text(record, 18, 19)), fields.name,
                                                       trim_blanks(column_text(record, 50, 53)),
                                                       trim_blanks(column_text(record, 54, 55)));
        known = street_of_columns_.emplace(name_columns, id).first;
    }
    const uint32_t street = known->second;
    const uint32_t chain = builder_.add_chain(fields.tlid, fields.state, fields.county, street, fields.from, fields.to);
    add_ranges(chain, record, 59);
    // PLACEL and PLACER, each in the state of its side.
    for (const address_side side : {address_side::left, address_side::right}) {
        const size_t s = size_t(side);
        const int64_t state = column_number(record, 131 + 2 * s, 132 + 2 * s);
        const int64_t code = column_number(record, 161 + 5 * s, 165 + 5 * s);
        if (code > 0)
            places_.push_back({chain, side, uint8_t(state), uint32_t(code)});
    }
}

// The left and right range of a type 1 or type 6 record, whose range
// columns begin at first_column: the four numbers, the four imputed flags,
// then the two ZIP codes.
void tiger_address_reader::add_ranges(uint32_t chain, std::string_view record, size_t first_column)
{
    const size_t c = first_column;
    address_table& table = builder_.table();
    for (const address_side side : {address_side::left, address_side::right}) {
        const size_t s = size_t(side);
        address_range range;
        if (make_address_range(table, column_text(record, c + 22 * s, c + 22 * s + 10),
                               column_text(record, c + 22 * s + 11, c + 22 * s + 21), flag_at(record, c + 44 + 2 * s),
                               flag_at(record, c + 45 + 2 * s), column_text(record, c + 48 + 5 * s, c + 52 + 5 * s),
                               range))
            builder_.add_range(chain, side, range);
    }
}

void tiger_address_reader::add_shape_points(int32_t tlid, const int32_t* longitudes, const int32_t* latitudes, int n)
{
    const uint32_t chain = builder_.find(tlid);
    if (chain == address_builder::no_chain)
        return;
    geo_point points[10];
    for (int i = 0; i < n && i < 10; ++i)
        points[i] = {longitudes[i], latitudes[i]};
    builder_.add_inner_points(chain, points, size_t(std::min(n, 10)));
}

bool tiger_address_reader::read_files_beside(const std::string& county_file, user_interaction& ui,
                                             progress_sink& progress)
{
    if (!is_rt_county(county_file))
        return true;
    using reader = bool (tiger_address_reader::*)(const std::string&, user_interaction&);
    const std::pair<const beside_kind*, reader> steps[] = {{&type_5, &tiger_address_reader::read_names},
                                                           {&type_4, &tiger_address_reader::read_alternates},
                                                           {&type_6, &tiger_address_reader::read_ranges},
                                                           {&type_c, &tiger_address_reader::read_places}};
    for (const auto& [kind, read] : steps) {
        const std::string path = record_file_beside(county_file, kind->type);
        if (!fs::exists(fs::symlink_status(path)))
            continue;
        progress.set_status(format_text("Reading %s", path.c_str()));
        if (!(this->*read)(path, ui))
            return false;
    }
    return true;
}

// Type 5: a feature number and its name parts.
bool tiger_address_reader::read_names(const std::string& path, user_interaction& ui)
{
    return read_beside(path, type_5, ui, [this](std::string_view r, bool later) {
        const size_t c = later ? 4 : 0;  // the later editions' version field
        const int32_t feature = int32_t(column_number(r, 7 + c, 14 + c));
        feature_names_.try_emplace(feature, std::array<std::string, 4>{
                                                std::string(trim_blanks(column_text(r, 15 + c, 16 + c))),
                                                std::string(trim_blanks(column_text(r, 17 + c, 46 + c))),
                                                std::string(trim_blanks(column_text(r, 47 + c, 50 + c))),
                                                std::string(trim_blanks(column_text(r, 51 + c, 52 + c)))});
    });
}

// Type 4: up to five feature numbers of a chain's alternate names.
bool tiger_address_reader::read_alternates(const std::string& path, user_interaction& ui)
{
    return read_beside(path, type_4, ui, [this](std::string_view r, bool) {
        const uint32_t chain = builder_.find(int32_t(column_number(r, 6, 15)));
        if (chain == address_builder::no_chain)
            return;
        for (size_t k = 0; k < 5; ++k) {
            const int64_t feature = column_number(r, 19 + 8 * k, 26 + 8 * k);
            const auto name = feature > 0 ? feature_names_.find(int32_t(feature)) : feature_names_.end();
            if (name != feature_names_.end()) {
                const std::array<std::string, 4>& p = name->second;
                builder_.add_alternate(chain, builder_.table().street_id(p[0], p[1], p[2], p[3]));
            }
        }
    });
}

// Type 6: further ranges of a chain.
bool tiger_address_reader::read_ranges(const std::string& path, user_interaction& ui)
{
    return read_beside(path, type_6, ui, [this](std::string_view r, bool) {
        const uint32_t chain = builder_.find(int32_t(column_number(r, 6, 15)));
        if (chain != address_builder::no_chain)
            add_ranges(chain, r, 19);
    });
}

// Type C: the names of places (entity type P) by state and code. The type 1
// records give the places of 2000, so the name of that year wins over one
// of another.
bool tiger_address_reader::read_places(const std::string& path, user_interaction& ui)
{
    std::unordered_map<uint64_t, bool> of_2000;
    return read_beside(path, type_c, ui, [&](std::string_view r, bool later) {
        if (column_text(r, 25, 25) != "P")
            return;
        const uint64_t key = place_key(int(column_number(r, 6, 7)), uint32_t(column_number(r, 15, 19)));
        const std::string_view year = column_text(r, 11, 14);
        const bool current = year == "2000" || trim_blanks(year).empty();
        const auto [at, added] = of_2000.emplace(key, current);
        if (!added && (at->second || !current))
            return;
        at->second = current;
        place_names_[key] = std::string(later ? trim_blanks(column_text(r, 63, 122)) : trim_blanks(column_text(r, 53, 112)));
    });
}

address_table tiger_address_reader::finish()
{
    address_table& table = builder_.table();
    std::unordered_map<uint64_t, uint32_t> place_of_key;
    for (const side_place& p : places_) {
        const uint64_t key = place_key(p.state, p.code);
        auto [at, added] = place_of_key.emplace(key, 0);
        if (added) {
            const auto name = place_names_.find(key);
            at->second = table.place_id(p.state, p.code, name == place_names_.end() ? "" : name->second);
        }
        builder_.set_place(p.chain, p.side, at->second);
    }
    address_table done = builder_.finish();
    *this = tiger_address_reader();
    return done;
}

}  // namespace quill
