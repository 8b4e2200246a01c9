// "Addresses.binary": a file the reader takes is one the writer gives back
// byte for byte, and every index in it can be followed; one it refuses
// leaves the table empty and names the file. A table read is appended to
// itself as an import appends a county.
#include "desk/address/address_file.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace quill;

// Follows every index of the table, as a search walking it would.
size_t walk(const address_table& table)
{
    size_t seen = 0;
    for (const address_chain& c : table.chains()) {
        const street_name& s = table.street(c.street);
        seen += table.text(s.prefix_direction).size() + table.text(s.name).size() + table.text(s.type).size() +
                table.text(s.suffix_direction).size();
        for (const uint32_t place : c.place)
            if (place != no_place)
                seen += table.text(table.place(place).name).size();
        for (const uint32_t a : table.alternates(c))
            seen += table.text(table.street(a).name).size();
        for (const geo_point& p : table.points(c))
            seen += size_t(p.x & 1);
        for (const address_side side : {address_side::left, address_side::right})
            for (const address_range& r : table.ranges(c, side))
                seen += table.from_text(r).size() + table.to_text(r).size();
    }
    return seen;
}

std::string written(const address_table& table, const std::string& name)
{
    const std::string path = fuzz::scratch_dir() + name;
    binary_writer out;
    FUZZ_CHECK(out.open(path) && write_address_table(table, out) && out.close());
    return fuzz::read_whole_file(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::input in(data, size);
    const std::string_view bytes = in.rest();
    const std::string path = fuzz::scratch_file(address_file_name, bytes);
    address_table table;
    std::string why;
    if (!read_address_file(path, table, why)) {
        FUZZ_CHECK(why.find(path) != std::string::npos);
        FUZZ_CHECK(table.chain_count() == 0 && table.text_count() == 1);
        return 0;
    }
    FUZZ_CHECK(why.empty());
    FUZZ_CHECK(walk(table) < SIZE_MAX);
    FUZZ_CHECK(written(table, "again.binary") == bytes);

    address_table twice = table;
    twice.append(table);
    FUZZ_CHECK(twice.chain_count() == 2 * table.chain_count());
    FUZZ_CHECK(walk(twice) == 2 * walk(table));
    written(twice, "twice.binary");
    address_table back;
    FUZZ_CHECK(read_address_file(fuzz::scratch_dir() + "twice.binary", back, why));
    FUZZ_CHECK(back == twice);
    return 0;
}
