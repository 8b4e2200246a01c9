#pragma once
// The 20 x 20 images of the toolbar buttons and the program's icon, drawn
// rather than loaded so the program needs no image files.
#include <QIcon>
#include <QPixmap>

namespace quill {

constexpr int toolbar_image_size = 20;

// The image of a toolbar command (an empty pixmap for other ids).
QPixmap toolbar_image(int id);
QIcon program_icon();

}  // namespace quill
