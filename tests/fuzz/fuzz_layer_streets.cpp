// Street layer files ("TigerA1..7.binary"): read_layer_streets through the
// mapped and the chunked reader gives the same streets and log; every
// street read, written back in its compact form, reads back the same.
#include <algorithm>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "desk/mapdata/layer_reader.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

bool same_street(const tiger_street& a, const tiger_street& b)
{
    return a.state == b.state && a.county == b.county && a.tlid == b.tlid && std::strcmp(a.name, b.name) == 0 &&
           a.min_x == b.min_x && a.min_y == b.min_y && a.max_x == b.max_x && a.max_y == b.max_y &&
           std::equal(a.nodes.begin(), a.nodes.end(), b.nodes.begin(), b.nodes.end());
}

struct outcome {
    street_list streets;
    std::string log;
    long total = 0;
};

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const size_t chunk = 1 + in.byte() % 64;
    // The view: everywhere, or a small box from the input.
    const uint8_t view_kind = in.byte();
    geo_box view{-180000000, 90000000, 180000000, -90000000};
    if (view_kind & 1) {
        const std::string_view box = in.bytes(8);
        if (box.size() == 8) {
            const auto* b = reinterpret_cast<const unsigned char*>(box.data());
            view.left = get_le32s(b) % 1000000 - 77000000;
            view.right = view.left + int32_t(get_le16(b + 4));
            view.bottom = 38900000 + int32_t(get_le16(b + 6)) - 32768;
            view.top = view.bottom + 20000;
        }
    }
    const long cutoff = view_kind & 2 ? long(in.byte()) : 1000000;
    const std::string_view bytes = in.rest();
    const std::string path = fuzz::scratch_file("TigerA4.binary", bytes);

    // The counties: the runs that start at the file's first record and at
    // its middle, under the codes of those records.
    county_list counties;
    for (size_t at : {size_t(0), bytes.size() / 2}) {
        if (at + 4 > bytes.size())
            continue;
        auto e = std::make_unique<county_index_entry>();
        e->state = int8_t(bytes[at + 1]);
        e->county = get_le16(reinterpret_cast<const unsigned char*>(bytes.data()) + at + 2);
        e->offsets[4] = int32_t(at);
        counties.insert_after(std::move(e), counties.last());
    }

    outcome mapped, chunked;
    binary_reader a, b;
    FUZZ_CHECK(a.open(path) && b.open_buffered(path, chunk));
    FUZZ_CHECK(read_layer_streets(a, 4, view, mapped.streets, counties, mapped.log, mapped.total, cutoff, nullptr));
    FUZZ_CHECK(read_layer_streets(b, 4, view, chunked.streets, counties, chunked.log, chunked.total, cutoff, nullptr));
    FUZZ_CHECK(mapped.log == chunked.log && mapped.total == chunked.total);
    FUZZ_CHECK(mapped.streets.count() == chunked.streets.count() && mapped.streets.count() == int(mapped.total));
    const tiger_street* other = chunked.streets.first();
    for (const tiger_street& s : mapped.streets) {
        FUZZ_CHECK(same_street(s, *other));
        FUZZ_CHECK(s.overlaps(view) && s.node_count() >= 1);
        other = street_list::next_of(other);
    }

    // Written back one after the other, the streets read back the same.
    const std::string again = fuzz::scratch_dir() + "again.binary";
    binary_writer out;
    FUZZ_CHECK(out.open(again));
    for (const tiger_street& s : mapped.streets) {
        const int64_t before = out.position();
        s.write(out);
        FUZZ_CHECK(out.position() - before == int64_t(s.record_size()));
    }
    FUZZ_CHECK(out.close());
    binary_reader reread;
    if (mapped.streets.empty())
        return 0;
    FUZZ_CHECK(reread.open_buffered(again, chunk));
    tiger_street r;
    std::string errors;
    for (const tiger_street& s : mapped.streets) {
        FUZZ_CHECK(r.read(reread, errors));
        FUZZ_CHECK(same_street(r, s));
    }
    FUZZ_CHECK(errors.empty() && reread.remaining() == 0);
    return 0;
}
