#pragma once
// Print, Print Preview, Copy and Export Map of a map window. Whichever pane
// has the focus, they act on the window's detail map.

namespace quill {

class window_split;

bool is_map_output_command(int id);
void run_map_output_command(int id, window_split& window);

}  // namespace quill
