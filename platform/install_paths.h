#pragma once
// Where the program finds its bundled files and the user's folders.
#include <string>

namespace quill {

// The folder of the running program, ending in "/" (empty when unknown).
std::string program_directory();

// The bundled map: "<prefix>/share/quilldesk/Map Data/" beside the installed
// program when it exists, otherwise the map built in the build tree.
std::string bundled_map_dir();

// The user's home folder without a trailing "/" (empty when unknown).
std::string home_directory();

// The desktop synchronisation software's folder before discovery: "~/pilot".
std::string default_pilot_dir();

}  // namespace quill
