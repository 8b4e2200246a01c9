#include "desk/address/map_addresses.h"

#include <utility>

#include "desk/address/address_file.h"

namespace quill {

loaded_addresses::loaded_addresses(address_table&& read) : table(std::move(read)), search(table), locator(table) {}

std::string loaded_addresses::text_at(geo_point point) const
{
    located_address found;
    if (!locator.locate(point, found) || found.metres > address_reach_metres)
        return {};
    return found.text;
}

const loaded_addresses* map_addresses::of_map(const std::string& street_dir)
{
    const std::string path = street_dir + address_file_name;
    // Taken before the read: a file replaced during it is read again next time.
    const file_identity identity = identity_of(path);
    if (m_tried && street_dir == m_dir && identity == m_identity)
        return m_loaded.get();
    m_tried = true;
    m_dir = street_dir;
    m_identity = identity;
    m_loaded.reset();  // the old map's table goes before the new one is read
    m_why.clear();
    if (!identity.exists) {
        m_why = no_address_table_text;
        return nullptr;
    }
    address_table table;
    if (!read_address_file(path, table, m_why))
        return nullptr;
    m_loaded = std::make_unique<loaded_addresses>(std::move(table));
    return m_loaded.get();
}

}  // namespace quill
