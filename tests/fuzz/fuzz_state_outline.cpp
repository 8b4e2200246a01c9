// State outline files ("States Low/High Detail.binary"): the records read
// through the mapped and the chunked reader must agree, the loader must
// give the same, and the outlines written back must be the bytes they were
// read from.
#include <vector>

#include "desk/mapdata/state_outline.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

// What one pass over a file gave, kept whole so that two passes can be compared.
struct outcome {
    std::vector<state_outline> outlines;
    outline_read last = outline_read::end_of_file;
    std::string errors;
    int64_t consumed = 0;  // the bytes of the whole records
};

outcome read_all(binary_reader& in)
{
    outcome out;
    for (;;) {
        state_outline o;
        const int64_t at = in.position();
        out.last = o.read(in, out.errors);
        if (out.last != outline_read::ok)
            break;
        // The states of the map, as the outline files hold them.
        FUZZ_CHECK(o.state >= 1 && o.state <= county_index_entry::max_state_code);
        out.outlines.push_back(std::move(o));
        out.consumed = in.position();
        FUZZ_CHECK(out.consumed > at);
    }
    return out;
}

// The message texts are compared as well, so what is reported must not depend on how the bytes
// were fetched.
bool same(const outcome& a, const outcome& b)
{
    // The sizes must match before the loop below, which uses one index for both vectors.
    if (a.last != b.last || a.errors != b.errors || a.consumed != b.consumed || a.outlines.size() != b.outlines.size())
        return false;
    for (size_t i = 0; i < a.outlines.size(); ++i) {
        const state_outline &x = a.outlines[i], &y = b.outlines[i];
        if (x.state != y.state || x.points != y.points || x.min_x != y.min_x || x.max_y != y.max_y)
            return false;
    }
    return true;
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const size_t chunk = 1 + in.byte() % 64;
    const std::string_view bytes = in.rest();
    const std::string path = fuzz::scratch_file("States High Detail.binary", bytes);

    binary_reader mapped, chunked;
    const bool opened = mapped.open(path);
    FUZZ_CHECK(opened && chunked.open_buffered(path, chunk));
    const outcome a = read_all(mapped);
    const outcome b = read_all(chunked);
    FUZZ_CHECK(same(a, b));

    state_outline_list list;
    std::string errors;
    const bool loaded = load_state_outlines(list, path, errors);
    // The loader succeeds only where the record loop ended at a clean end of file. After a bad
    // record it must fail, yet its list still holds the outlines read before that record, as the
    // count check shows.
    FUZZ_CHECK(loaded == (a.last == outline_read::end_of_file));
    FUZZ_CHECK(errors == a.errors);
    FUZZ_CHECK(list.count() == int(a.outlines.size()));

    binary_writer out;
    const std::string again = fuzz::scratch_dir() + "again.binary";
    FUZZ_CHECK(out.open(again));
    for (const state_outline& o : a.outlines)
        FUZZ_CHECK(o.write_state_outline(out));
    FUZZ_CHECK(out.close());
    // Only the first consumed bytes are compared, since a bad or cut record at the end was never
    // put into the outlines and so is not written back.
    FUZZ_CHECK(fuzz::read_whole_file(again) == bytes.substr(0, size_t(a.consumed)));
    return 0;
}
