#pragma once
// The document commands that open the find and list dialogs: Find Street,
// Find Address, Find City, Street List, Selection List, City List, State
// and the index list.
namespace quill {

class app_quilldesk;

void register_dialog_commands(app_quilldesk& app);

}  // namespace quill
