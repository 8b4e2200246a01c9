// users.dat of the handheld's desktop software: the desktop's and the
// installer's reading agree, a user found is always a single folder name,
// and a file made by build_users_dat gives the user it was made with. The
// first input byte chooses raw bytes or entries for build_users_dat.
#include <filesystem>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/file_names.h"
#include "platform/pilot_discovery.h"

namespace quill {
namespace {

// The user the readers must find among entries, or false.
bool expected_user(const std::vector<users_dat_entry>& entries, std::string& name)
{
    if (entries.empty())
        return false;
    bool active = false;
    for (const users_dat_entry& e : entries) {
        if (e.first_text.empty() || e.name.empty())
            return false;
        name = e.name;
        if ((active = e.active))
            break;
    }
    return is_single_path_component(name) && (active || entries.size() == 1);
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace quill;
    fuzz::input in(data, size);
    const bool built = in.byte() & 1;
    std::vector<users_dat_entry> entries;
    uint16_t number = 0;
    std::string bytes;
    if (built) {
        number = in.byte();
        number = uint16_t(number | in.byte() << 8);
        for (int n = in.byte() % 8; n > 0; --n) {
            users_dat_entry e;
            e.first_text = std::string(in.piece());
            e.name = std::string(in.piece());
            e.active = in.byte() & 1;
            entries.push_back(e);
        }
        bytes = build_users_dat(entries.data(), entries.size(), number);
    } else {
        bytes = std::string(in.rest());
    }
    static const std::string pilot_dir = [] {
        const std::string dir = fuzz::scratch_dir() + "pilot/";
        std::filesystem::create_directories(dir);
        return dir;
    }();
    fuzz::scratch_file("pilot/users.dat", bytes);

    std::string desktop_name, installer_name, errors;
    uint16_t installer_number = 0;
    const bool desktop = find_pilot_user(pilot_dir, desktop_name, errors);
    const bool installer = find_pilot_user_installer(pilot_dir, installer_name, installer_number, errors);
    FUZZ_CHECK(desktop == installer && desktop_name == installer_name);
    FUZZ_CHECK(desktop_name.empty() || is_single_path_component(desktop_name));
    FUZZ_CHECK(desktop || !errors.empty());
    if (built) {
        std::string name;
        const bool found = expected_user(entries, name);
        FUZZ_CHECK(desktop == found);
        if (found)
            FUZZ_CHECK(desktop_name == name && installer_number == number);
    }
    return 0;
}
