#pragma once
// An edit box holding a decimal number, read and shown with a decimal point
// whatever the user's locale.
#include <QLineEdit>

namespace quill {

class float_edit : public QLineEdit {
    Q_OBJECT
public:
    explicit float_edit(QWidget* parent = nullptr) : QLineEdit(parent) {}

    // Shows value with `decimals` places; -1 shows six ("%lf").
    void set_value(double value, int decimals);
    // The number the text starts with; 0.0 when it starts with none.
    double value() const;
};

}  // namespace quill
