/*
 * Looks up texts by number; an unknown id and an entry with empty text look the same to the
 * caller.
 */
#include "desk/app/string_table.h"

#include <map>

namespace quill {

namespace {
const std::map<int, std::string>& table()
{
    // Built on first use, so load_string also works during static initialisation.
    static const std::map<int, std::string> strings = {
        {32, "Progress"},
        {129, "\nquilldesk\ntrail\nComma Delimited (*.csv)\n.csv\nBreadcrumb.Document\nBreadcrumb File"},
        {57344, "quilldesk"},
    };
    return strings;
}
}  // namespace

std::string load_string(int id)
{
    auto it = table().find(id);
    return it == table().end() ? std::string() : it->second;
}

}  // namespace quill
