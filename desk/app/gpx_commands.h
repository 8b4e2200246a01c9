#pragma once
// GPX in the program: Import GPX and Export GPX of a map window, and File >
// Open of a .gpx file as a new map around its track.
#include <QString>

namespace quill {

class app_quilldesk;
class doc_quilldesk;
class user_interaction;
struct gpx_contents;

void register_gpx_commands(app_quilldesk& app);

bool is_gpx_file(const QString& path);

// Reads the file and, when the user agrees to what it holds, puts it into
// the document: the track points become the trail (replacing one there was,
// after asking), the waypoints are appended, the view moves to them. False
// when nothing was imported.
bool import_gpx(const std::string& path, doc_quilldesk& doc, user_interaction& ui);

}  // namespace quill
