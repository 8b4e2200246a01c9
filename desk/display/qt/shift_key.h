#pragma once
// The Shift key as the mouse tools read it: down now, or pressed since the
// last time it was asked about, so that a quick tap just before a click or a
// command still counts.
namespace quill {

// Starts watching the application's key presses (once; later calls do
// nothing). Needs the application object.
void watch_shift_key();
// Down now or pressed since the last call; clears the "pressed" memory.
bool shift_down_or_pressed();

}  // namespace quill
