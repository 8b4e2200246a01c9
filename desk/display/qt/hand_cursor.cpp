/*
 * Turns a character picture of a hand into a two-colour Qt cursor. The picture is packed into two
 * one-bit bitmaps, shape and mask, on the first call of hand_cursor, and later calls return the
 * same object. The first call needs a running QGuiApplication, as Qt requires for pixmaps.
 */
#include "desk/display/qt/hand_cursor.h"

#include <QBitmap>

namespace quill {

namespace {

// '#' black, '.' white, ' ' transparent.
constexpr const char* hand_rows[32] = {
    "       ##                       ",
    "   ## #..###                    ",
    "  #..##..#..#                   ",
    "  #..##..#..# #                 ",
    "   #..#..#..##.#                ",
    "   #..#..#..#..#                ",
    " ## #.......#..#                ",
    "#..##..........#                ",
    "#...#.........#                 ",
    " #............#                 ",
    "  #...........#                 ",
    "  #..........#                  ",
    "   #.........#                  ",
    "    #.......#                   ",
    "     #......#                   ",
    "     #......#                   ",
    "     ########                   ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

QCursor make_hand_cursor()
{
    // Rows of 32 bits, least significant bit leftmost; a set bit is black
    // in the shape and opaque in the mask.
    uchar shape[32 * 4] = {}, mask[32 * 4] = {};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const char c = hand_rows[y][x];
            // In the top row the '#' at x = 7 sets bit 7 of byte 0 and the one at x = 8 sets bit 0
            // of byte 1.
            const uchar bit = uchar(1u << (x % 8));
            if (c == '#')
                shape[y * 4 + x / 8] |= bit;
            // A '.' sets the mask bit alone, which Qt draws as white; with neither bit set the
            // pixel is transparent.
            if (c != ' ')
                mask[y * 4 + x / 8] |= bit;
        }
    // The format has to match the packing above: Format_Mono would mirror every group of eight
    // columns. The hot spot is given because Qt's default is the centre.
    return QCursor(QBitmap::fromData(QSize(32, 32), shape, QImage::Format_MonoLSB),
                   QBitmap::fromData(QSize(32, 32), mask, QImage::Format_MonoLSB), 0, 0);
}

}  // namespace

const QCursor& hand_cursor()
{
    static const QCursor cursor = make_hand_cursor();
    return cursor;
}

}  // namespace quill
