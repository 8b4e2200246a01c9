/*
 * Loads and saves the county index and answers lookups on the list in memory. The offsets in the
 * loaded entries tell the layer and place readers where a county's records start. The lookups walk
 * the list from its head and hand back pointers into it, so a result lives no longer than its
 * entry, whereas box matching fills a second list with copies.
 */
#include "desk/mapdata/county_index.h"

#include <memory>

#include "platform/binary_file.h"
#include "platform/replacing_file.h"
#include "common/text_format.h"

namespace quill {

bool load_county_index(county_list& list, const std::string& path, std::string& error_text)
{
    // Cleared before the open, so a failed load leaves an empty list, not the old one.
    list.clear();
    binary_reader file;
    if (!file.open(path)) {
        error_text += "Error, unable to open map binary file " + path + "\r\n";
        return false;
    }
    // A larger file is no index (a copy cut short and padded with zeros,
    // say): it is refused before one entry is made for it.
    const int64_t records = file.size() / int64_t(county_record_size);
    // The cap is 79 * 1000 = 79000 entries, or 4424000 bytes; the division drops a partial record,
    // so up to 55 bytes more still pass.
    if (records > max_county_index_entries) {
        error_text += format_text("Error, map binary file %s is damaged: %lld records, more than the %lld counties "
                                  "of a map\r\n",
                                  path.c_str(), (long long)records, (long long)max_county_index_entries);
        return false;
    }
    county_index_entry* tail = nullptr;
    auto entry = std::make_unique<county_index_entry>();
    while (entry->read(file)) {
        tail = list.insert_after(std::move(entry), tail);
        entry = std::make_unique<county_index_entry>();
    }
    return true;
}

long save_county_index(const county_list& list, const std::string& path, user_interaction& ui)
{
    long written = 0;
    replacing_file file;
    if (file.open(path)) {
        for (const county_index_entry& entry : list) {
            if (!entry.write(file.writer()))
                break;
            ++written;
        }
        // A partly written index is worse than the old one: keep the old.
        if (!file.commit())
            written = 0;
    }
    // Shown on failure too, with 0 as the count.
    ui.show_message(format_text("Indices written %ld", written));
    return written;
}

county_index_entry* find_county(const county_list& list, int32_t state, int32_t county)
{
    for (county_index_entry* entry = list.first(); entry; entry = county_list::next_of(entry))
        if (entry->is_county(state, county))
            return entry;
    return nullptr;
}

county_index_entry* find_county_at(const county_list& list, int32_t state, int32_t y, int32_t x)
{
    // Latitude comes first in the parameters but contains takes x first, hence the swapped
    // arguments.
    for (county_index_entry* entry = list.first(); entry; entry = county_list::next_of(entry))
        if (entry->state == state && entry->county != 0 && entry->contains(x, y))
            return entry;
    return nullptr;
}

int match_counties(const county_list& list, const geo_box& box, county_list& out)
{
    int matched = 0;
    county_index_entry* tail = out.last();
    for (const county_index_entry& entry : list) {
        if (!entry.overlaps(box))
            continue;
        // The insert takes the entry over, so out needs a copy of its own and the source list
        // stays as it is.
        auto copy = std::make_unique<county_index_entry>();
        copy->copy_from(entry);
        tail = out.insert_after(std::move(copy), tail);
        ++matched;
    }
    return matched;
}

}  // namespace quill
