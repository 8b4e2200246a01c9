#include "desk/prep/full_name_split.h"
namespace quill {
street_name_parts split_full_name(std::string_view full_name)
{
    street_name_parts p;
    std::string s(full_name);
    const auto sp = s.rfind(' ');
    if (sp != std::string::npos) { p.name = s.substr(0, sp); p.type = s.substr(sp + 1); } else p.name = s;
    return p;
}
}  // namespace quill
