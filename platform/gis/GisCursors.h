#pragma once
// The screen cursor table: numbered cursors that a program registers once and then sets on
// its widgets by number. The viewer registers the map's own hands: 15 grabbing hand,
// 16 pointing hand, 18 zoom hand. A number without a cursor gives the arrow.

#include <QCursor>

namespace gis {

enum : int {
    crGisGrab = 15,
    crGisPointingHand = 16,
    crGisZoom = 18,
};

class GisScreenCursors {
public:
    static void Register(int id, const QCursor& cursor);
    static bool IsRegistered(int id);
    static QCursor Get(int id);
    // Registers 15, 16 and 18 unless already there.
    static void RegisterViewerCursors();
};

} // namespace gis
