/*
 * Wraps a ready-made document view in an MDI child window that deletes itself on closing.
 */
#include "desk/app/window_monitor.h"

#include "desk/app/map_document.h"
#include "desk/widgets/toolbar_images.h"

namespace quill {

window_monitor::window_monitor(map_document& document, QWidget* view, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Comes before the resize, whose size hint depends on the view.
    setWidget(view);
    // The frame fits the form.
    resize(sizeHint());
    setWindowTitle(document.title());
    setWindowIcon(program_icon());
}

}  // namespace quill
