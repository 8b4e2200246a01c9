/*
 * Shows the user guide, built into the program as a Qt resource, in a top-level window around one
 * text browser. The constructor loads the HTML once; later calls move within it and bring the
 * window forward.
 */
#include "desk/app/window_help.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quill {

window_help::window_help(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle("quilldesk Help");
    // Closing the main frame ends the program even while the guide is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    QFile guide(":/quilldesk/guide.html");
    if (guide.open(QIODevice::ReadOnly))
        m_browser->setHtml(QString::fromUtf8(guide.readAll()));
    else
        m_browser->setPlainText("The user guide is missing from this build of quilldesk.");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 720);
}

void window_help::show_topic(const QString& anchor)
{
    // The browser keeps its position between calls, so an empty anchor has to send it back to the
    // top explicitly.
    if (anchor.isEmpty())
        m_browser->moveCursor(QTextCursor::Start);
    else
        m_browser->scrollToAnchor(anchor);
    show();
    raise();
    activateWindow();
}

}  // namespace quill
