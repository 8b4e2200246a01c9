#pragma once
// quillprep geocode: addresses looked up in a map's address table, one
// tab-separated line each on standard output.
#include <string>
#include <vector>

namespace quill {

// The addresses given, or those of the lines of file ("-": standard input)
// when addresses is empty, looked up in map_dir's address table. Answers the
// exit status: 0 when every address was found, 1 when one was not (its line
// still written) or the map or the file could not be read.
int run_geocode(const std::string& map_dir, const std::vector<std::string>& addresses, const std::string& file);

}  // namespace quill
