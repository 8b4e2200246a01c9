// Breadcrumb trail files (".csv"): what is read, saved and read again gives
// the same breadcrumbs, and saving that again gives the same bytes.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "desk/routes/trail_file.h"
#include "fuzz/fuzz_support.h"

namespace quill {
namespace {

bool read_path(const std::string& path, trail_list& trail, std::string& errors)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    const bool ok = read_trail(f, trail, errors);
    std::fclose(f);
    return ok;
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Local time without daylight saving, so every written time reads back.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const std::string path = fuzz::scratch_file("trail.csv", in.rest());
    trail_list trail;
    std::string errors;
    const bool whole = read_path(path, trail, errors);
    FUZZ_CHECK(whole == errors.empty());

    // Lines of years past 9999 are longer than a trail line; they are not
    // expected to read back.
    std::string line;
    for (const breadcrumb& crumb : trail)
        if (!format_trail_line(crumb, line) || line.size() > trail_line_max + 2)
            return 0;
    const std::string saved = fuzz::scratch_dir() + "saved.csv";
    FUZZ_CHECK(save_trail_file(saved, trail, errors));
    trail_list again;
    FUZZ_CHECK(read_path(saved, again, errors));
    FUZZ_CHECK(again.count() == trail.count());
    const breadcrumb* r = again.first();
    for (const breadcrumb& crumb : trail) {
        FUZZ_CHECK(r->time == crumb.time && r->lat == crumb.lat && r->lon == crumb.lon);
        r = trail_list::next_of(r);
    }
    const std::string first = fuzz::read_whole_file(saved);
    FUZZ_CHECK(save_trail_file(saved, again, errors));
    FUZZ_CHECK(fuzz::read_whole_file(saved) == first);
    return 0;
}
