// What a gpsd daemon sends, as the client takes it off the socket: any
// bytes, in pieces of any size, repeated to make lines longer than the
// limit. Nothing may crash, the partial line never passes the limit, the
// trouble is said at most once, and every position is a fix inside the
// world.
#include <algorithm>
#include <cmath>

#include "desk/serial/qt/gpsd_reports.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace quill;

struct checking_sink : gpsd_report_sink {
    int troubles = 0;
    void position(int64_t, int32_t lat, int32_t lon, int mode, bool) override
    {
        FUZZ_CHECK(mode >= 2);
        FUZZ_CHECK(std::abs(lat) <= 90000000 && std::abs(lon) <= 180000000);
    }
    void no_fix() override {}
    void trouble(const QString& text) override
    {
        FUZZ_CHECK(!text.isEmpty());
        ++troubles;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::input in(data, size);
    const size_t piece = size_t(in.byte()) * 16 + 1;  // the socket's reads
    const int repeats = 1 + in.byte() % 40;           // up to 40 times the input: lines past the limit
    const std::string_view bytes = in.rest();
    gpsd_reports reports;
    checking_sink sink;
    for (int r = 0; r < repeats; ++r)
        for (size_t at = 0; at < bytes.size(); at += piece) {
            const size_t n = std::min(piece, bytes.size() - at);
            reports.take(bytes.data() + at, qint64(n), sink);
            FUZZ_CHECK(reports.partial_line_size() <= gpsd_reports::line_limit);
        }
    FUZZ_CHECK(sink.troubles <= 1);
    reports.drop_partial_line();
    FUZZ_CHECK(reports.partial_line_size() == 0);
    return 0;
}
