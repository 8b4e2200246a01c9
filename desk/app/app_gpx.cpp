// File > Open of a GPX file: a new map window around what the file holds.
#include <QDir>
#include <QFileInfo>

#include "common/text_format.h"
#include "desk/app/app_quilldesk.h"
#include "desk/app/gpx_commands.h"
#include "desk/app/map_document.h"

namespace quill {

map_document* app_quilldesk::open_gpx_document(const QString& path)
{
    auto document = std::make_unique<map_document>(*this, m_settings, m_store, m_ui);
    // No file behind the document: Save writes a trail file of its own
    // rather than a trail over the GPX file.
    document->set_title(QFileInfo(path).fileName());
    if (!document->doc().on_new_document() || !import_gpx(path.toStdString(), document->doc(), m_ui))
        return nullptr;
    map_document* raw = adopt(std::move(document));
    add_recent_file(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    create_frame(*raw, map_template_info);
    return raw;
}

}  // namespace quill
