#pragma once
// The open hand of the drag-scroll tool (cursor 146): 32 x 32, black and
// white, with its hot spot at the top-left corner.
#include <QCursor>

namespace quill {

const QCursor& hand_cursor();

}  // namespace quill
