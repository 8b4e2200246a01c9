#pragma once
// The document commands of the maintenance menu that prepare map data:
// Import Tiger County (three forms), Get Points, Process State and County
// Boundaries, Build Indices and Export County Indices. Each runs the map
// preparation code of desk/prep on the document's data with the program's
// file choosers, progress windows and report dialogs.
namespace quill {

class app_quilldesk;

void register_prep_commands(app_quilldesk& app);

}  // namespace quill
