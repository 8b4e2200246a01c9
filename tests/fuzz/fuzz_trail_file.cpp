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
    const bool ok = read_trail(f, path, trail, errors);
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

    // Month and day numbers out of range move a date anywhere; the format
    // holds only the years 1900 to 9999 (a year below 1900 reads as 1997),
    // so only those are expected to read back.
    for (const breadcrumb& crumb : trail) {
        const std::time_t t = std::time_t(crumb.time);
        std::tm fields{};
        if (!gmtime_r(&t, &fields) || fields.tm_year + 1900 < 1900 || fields.tm_year + 1900 > 9999)
            return 0;
    }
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
