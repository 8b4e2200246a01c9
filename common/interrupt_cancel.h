#pragma once
// Ctrl+C for command-line programs: once cancel_on_interrupt() is called, the
// first SIGINT or SIGTERM does not end the process but is remembered, so that
// a long step's progress sink can answer Cancel and the step ends as Cancel
// ends it (files left whole). A second one of the same kind ends the process
// as usual.
namespace quill {

void cancel_on_interrupt();
// Whether SIGINT or SIGTERM came since cancel_on_interrupt().
bool interrupt_requested();

}  // namespace quill
