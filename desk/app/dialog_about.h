#pragma once
// The About box: the program's name and version.
#include <QDialog>

namespace quill {

class dialog_about : public QDialog {
    Q_OBJECT
public:
    explicit dialog_about(QWidget* parent = nullptr);
};

}  // namespace quill
