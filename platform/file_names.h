#pragma once
// Names that come from outside (users.dat, the sync host, database names)
// become path components; these helpers keep them to one component and find
// files the way a case-insensitive file system would.
#include <string>

namespace quill {

// True for a non-empty name without a separator (either kind), without a
// zero byte, and other than "." and "..".
bool is_single_path_component(const std::string& name);

// The name of the entry in directory (given with or without a trailing
// separator) that equals name without regard to ASCII case; an exact match
// wins. Empty when there is none or the directory cannot be read.
std::string find_name_ignoring_case(const std::string& directory, const std::string& name);

bool equal_ignoring_case(const std::string& a, const std::string& b);

}  // namespace quill
