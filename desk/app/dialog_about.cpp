#include "desk/app/dialog_about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "desk/app/toolbar_images.h"

namespace quill {

dialog_about::dialog_about(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About quilldesk");
    auto* icon = new QLabel(this);
    icon->setPixmap(program_icon().pixmap(48, 48));
    auto* name = new QLabel("quilldesk Version 1.0", this);
    name->setObjectName("version");
    auto* line = new QLabel("Street maps of the United States from TIGER/Line data.", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(line);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

}  // namespace quill
