/*
 * Keeps one table of cursors by number for the whole program and draws the zoom cursor by hand.
 * RegisterViewerCursors fills in the viewer's numbers through the same Register that programs use,
 * and needs the GUI application to exist because it paints a pixmap.
 */
#include "GisCursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace gis {

namespace {
// Created on first call, so it is ready even for a registration made during static initialisation.
QHash<int, QCursor>& table() {
    static QHash<int, QCursor> t;
    return t;
}

// A magnifying glass with a plus, hot spot at the centre of the lens.
QCursor zoomCursor() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The white line under the narrower black one leaves a border of one pixel on each side, which
    // keeps the handle visible on dark maps.
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(12, 8), QPointF(12, 16));
    p.end();
    return QCursor(pm, 12, 12);
}
} // namespace

void GisScreenCursors::Register(int id, const QCursor& cursor) {
    // An existing entry with the same number is replaced.
    table().insert(id, cursor);
}

bool GisScreenCursors::IsRegistered(int id) {
    return table().contains(id);
}

QCursor GisScreenCursors::Get(int id) {
    return table().value(id, QCursor(Qt::ArrowCursor));
}

void GisScreenCursors::RegisterViewerCursors() {
    // Numbers the program has already filled keep their cursor, whichever registration runs first.
    if (!IsRegistered(crGisGrab))
        Register(crGisGrab, QCursor(Qt::ClosedHandCursor));
    if (!IsRegistered(crGisPointingHand))
        Register(crGisPointingHand, QCursor(Qt::PointingHandCursor));
    if (!IsRegistered(crGisZoom))
        Register(crGisZoom, zoomCursor());
}

} // namespace gis
