#pragma once
// The user guide in a window of its own; one per program.
#include <QWidget>

class QTextBrowser;

namespace quill {

class window_help : public QWidget {
    Q_OBJECT
public:
    explicit window_help(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }
    // Shows the guide at the section named anchor (the top when empty).
    void show_topic(const QString& anchor);

private:
    QTextBrowser* m_browser;
};

}  // namespace quill
