#pragma once
// The address table of the map the program shows, with its search and its
// locator: read from the street files folder when first asked for, and
// kept while that folder and its file stay the same (an import writes a
// new file in its place, and a new folder is another map).
#include <memory>
#include <string>

#include "desk/address/address_locator.h"
#include "desk/address/address_search.h"
#include "desk/address/address_table.h"
#include "platform/file_access.h"

namespace quill {

inline constexpr char no_address_table_text[] =
    "This map has no address table; import its counties again to search addresses.";

// Farther than this from every street a point has no address.
inline constexpr double address_reach_metres = 100;

// A table read whole, and what is built over it (which holds on to it:
// the three never move apart).
struct loaded_addresses {
    explicit loaded_addresses(address_table&& read);
    // The address at a point as the status bar shows it ("about 1598
    // Pennsylvania Ave NW, 20500", Latin-1); empty beyond reach.
    std::string text_at(geo_point point) const;

    address_table table;
    address_search search;
    address_locator locator;
};

class map_addresses {
public:
    // The table of the map whose street files lie in street_dir (ending
    // with the separator), read afresh only when the folder or the file
    // differ from the last call's. Null when the map has none or it cannot
    // be read; why_none() then says so.
    const loaded_addresses* of_map(const std::string& street_dir);
    const std::string& why_none() const { return m_why; }

private:
    bool m_tried = false;
    std::string m_dir;
    file_identity m_identity;
    std::unique_ptr<loaded_addresses> m_loaded;
    std::string m_why;
};

}  // namespace quill
