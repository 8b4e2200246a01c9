/*
 * Paints the toolbar pictures with QPainter and supplies the application icon. toolbar_image
 * clears a pixmap and passes a painter on it to draw, which chooses the shapes by command id and
 * leaves the arrows and magnifiers to two helpers. The coordinates are literal positions in a 20
 * by 20 square, so changing toolbar_image_size alone would not scale them. Both public functions
 * create pixmaps and so need the QGuiApplication to exist first.
 */
#include "desk/widgets/toolbar_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "common/command_ids.h"

namespace quill {

namespace {

// QColor is a plain value that needs no application object, so these constants may be built before
// main runs.
const QColor ink(40, 40, 40);
const QColor road(200, 60, 40);
const QColor paper(250, 250, 240);

// Exactly one of dx and dy must be 1 or -1 and the other 0. For (1, 0) the head has its tip at
// (17, 10) and its base from (11, 3) to (11, 17).
void arrow(QPainter& p, int dx, int dy)
{
    // A filled arrow pointing along (dx, dy) through the centre.
    QPolygon head;
    if (dx != 0)
        head << QPoint(10 + 7 * dx, 10) << QPoint(10 + dx, 3) << QPoint(10 + dx, 17);
    else
        head << QPoint(10, 10 + 7 * dy) << QPoint(3, 10 + dy) << QPoint(17, 10 + dy);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawPolygon(head);
    // drawRect takes the left or top corner and a positive length, so the shaft behind the tip
    // starts at 3 for a positive direction and at 10 for a negative one.
    if (dx != 0)
        p.drawRect(dx > 0 ? 3 : 10, 8, 7, 4);
    else
        p.drawRect(8, dy > 0 ? 3 : 10, 4, 7);
}

// The filled lens comes first, as the sign would vanish under it otherwise. Both variants share
// the horizontal bar through the centre (8, 8); plus only adds the upright one.
void magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(ink, 2));
    p.setBrush(paper);
    p.drawEllipse(QPoint(8, 8), 6, 6);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(13, 13, 18, 18);
    p.setPen(QPen(road, 2));
    p.drawLine(5, 8, 11, 8);
    if (plus)
        p.drawLine(8, 5, 8, 11);
}

// The painter keeps its pen and brush between calls, so each picture sets its own before drawing,
// and later shapes cover earlier ones.
void draw(QPainter& p, int id)
{
    switch (id) {
    case cmd_file_open:
        p.setPen(ink);
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(2, 6, 14, 11);
        p.drawRect(2, 4, 6, 2);
        p.setBrush(QColor(250, 220, 120));
        p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(19, 9), QPoint(16, 17), QPoint(2, 17)}));
        break;
    case cmd_file_print:
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(5, 2, 10, 7);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(2, 9, 16, 6);
        p.setBrush(Qt::white);
        p.drawRect(5, 13, 10, 5);
        break;
    case cmd_select:
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(5, 2), QPoint(5, 16), QPoint(8, 13), QPoint(11, 18), QPoint(13, 17),
                                QPoint(10, 12), QPoint(14, 12)}));
        break;
    case cmd_drag_scroll: {
        p.setPen(QPen(ink, 2));
        p.drawLine(10, 3, 10, 17);
        p.drawLine(3, 10, 17, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygon({QPoint(10, 1), QPoint(7, 5), QPoint(13, 5)}));
        p.drawPolygon(QPolygon({QPoint(10, 19), QPoint(7, 15), QPoint(13, 15)}));
        p.drawPolygon(QPolygon({QPoint(1, 10), QPoint(5, 7), QPoint(5, 13)}));
        p.drawPolygon(QPolygon({QPoint(19, 10), QPoint(15, 7), QPoint(15, 13)}));
        break;
    }
    case cmd_add_waypoint:
        p.setPen(QPen(ink, 2));
        p.drawLine(5, 2, 5, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(road);
        p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(17, 6), QPoint(6, 10)}));
        break;
    case cmd_distance:
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(240, 220, 150));
        p.drawRect(1, 7, 18, 6);
        // Ticks fall at x = 3, 6, 9, 12, 15 and 18; odd positions end at y = 10 and even ones at
        // 11, so the lengths alternate.
        for (int x = 3; x < 19; x += 3)
            p.drawLine(x, 7, x, x % 2 ? 10 : 11);
        break;
    case cmd_grab_subset:
        p.setPen(QPen(road, 1));
        p.drawLine(2, 15, 17, 4);
        p.drawLine(4, 4, 15, 17);
        p.setPen(QPen(ink, 1, Qt::DashLine));
        // The frame is drawn last, so a filled brush would hide the crossing lines beneath it.
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 3, 14, 14);
        break;
    case cmd_export_subset:
        p.setPen(ink);
        p.setBrush(QColor(90, 90, 110));
        p.drawRoundedRect(11, 2, 7, 16, 2, 2);
        p.setBrush(QColor(180, 220, 180));
        p.drawRect(12, 4, 5, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(road);
        p.drawPolygon(QPolygon({QPoint(10, 10), QPoint(5, 5), QPoint(5, 15)}));
        p.drawRect(1, 8, 4, 4);
        break;
    case cmd_scroll_west: arrow(p, -1, 0); break;
    case cmd_scroll_east: arrow(p, 1, 0); break;
    case cmd_scroll_north: arrow(p, 0, -1); break;
    case cmd_scroll_south: arrow(p, 0, 1); break;
    case cmd_zoom_in: magnifier(p, true); break;
    case cmd_zoom_out: magnifier(p, false); break;
    default: break;
    }
}

}  // namespace

// An id that draw does not know still yields a 20 by 20 pixmap, fully transparent, so isNull() on
// the result does not reveal it.
QPixmap toolbar_image(int id)
{
    QPixmap image(toolbar_image_size, toolbar_image_size);
    // A new pixmap's contents are undefined, and it must be filled before a painter is active on
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, id);
    return image;
}

QIcon program_icon()
{
    QIcon icon(":/quilldesk/quilldesk.svg");
    // An icon made from a file name is not null even when the file cannot be read, so the test
    // asks for sizes and, if none are reported, for an actual rendering.
    if (!icon.availableSizes().isEmpty() || !icon.pixmap(32, 32).isNull())
        return icon;
    // Without the bundled picture: a folded map drawn here.
    QPixmap image(64, 64);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(235, 235, 210));
    // Top and bottom edges zigzag in parallel, 46 apart at each fold: 12 to 58 at x = 4, then 6 to
    // 52 at x = 22.
    p.drawPolygon(QPolygon({QPoint(4, 12), QPoint(22, 6), QPoint(42, 12), QPoint(60, 6), QPoint(60, 52),
                            QPoint(42, 58), QPoint(22, 52), QPoint(4, 58)}));
    p.setPen(QPen(QColor(200, 60, 40), 3));
    p.drawPolyline(QPolygon({QPoint(10, 46), QPoint(24, 30), QPoint(36, 38), QPoint(54, 16)}));
    return QIcon(image);
}

}  // namespace quill
