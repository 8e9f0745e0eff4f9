/*
 * Paints three 32 by 32 cursors and puts them in the viewer library's cursor slots.
 * registerMapCursors tests each slot first, so a second call paints nothing. QPixmap needs the GUI
 * application, so registration comes after that is created.
 */
#include "UMapCursors.h"

#include "GisCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mapdeck {
namespace {

QPixmap canvas() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    return p;
}

void drawHand(QPainter& p, bool closed) {
    QPainterPath palm;
    palm.addRoundedRect(QRectF(8, 13, 16, 14), 5, 5);
    // Closed fingers are 6 high from y 10, open ones 12 high from y 4. Either way they reach at
    // least y 16, inside the palm that begins at 13.
    const int fingerTop = closed ? 10 : 4;
    for (int i = 0; i < 4; ++i)
        palm.addRoundedRect(QRectF(8.5 + i * 4, fingerTop + (i == 0 || i == 3 ? 2 : 0), 3.5,
                                   16 - fingerTop),
                            1.7, 1.7);
    palm.addRoundedRect(QRectF(3, 16, 8, 4), 2, 2); // thumb
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // simplified() merges palm, fingers and thumb into one outline; without it the pen would also
    // draw the edges where they overlap.
    p.drawPath(palm.simplified());
}

QCursor grab() {
    QPixmap pix = canvas();
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    drawHand(p, true);
    p.end();
    return QCursor(pix, 16, 16);
}

QCursor edit() {
    QPixmap pix = canvas();
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    drawHand(p, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xF0, 0xC0, 0x30));
    const QPointF pencil[] = {{20, 30}, {30, 20}, {32, 22}, {22, 32}};
    p.drawPolygon(pencil, 4);
    p.end();
    return QCursor(pix, 16, 4);
}

QCursor rotate() {
    QPixmap pix = canvas();
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    // Qt counts arc angles in sixteenths of a degree: this one runs from 30 to 310 and leaves a
    // gap of 80. The wider white stroke goes first and leaves a rim of 1.25 pixels on each side of
    // the black.
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
    p.setBrush(Qt::black);
    const QPointF head[] = {{24, 4}, {30, 12}, {20, 13}};
    p.drawPolygon(head, 3);
    p.end();
    return QCursor(pix, 16, 16);
}

} // namespace

void registerMapCursors() {
    if (!gis::GisScreenCursors::IsRegistered(crHandGrab))
        gis::GisScreenCursors::Register(crHandGrab, grab());
    if (!gis::GisScreenCursors::IsRegistered(crHandEdit))
        gis::GisScreenCursors::Register(crHandEdit, edit());
    if (!gis::GisScreenCursors::IsRegistered(crRotate))
        gis::GisScreenCursors::Register(crRotate, rotate());
}

} // namespace mapdeck
