#pragma once
// The work mode's tool while no zone is drawn: clicks and bands select the work zones, a plain
// drag moves the selected one, a double click on a zone of this work starts reshaping it.

#include "UMapToolDisplay.h"

namespace mapdeck {

class TMapToolWorkZones : public TMapToolDisplay {
public:
    TMapToolWorkZones(MapToolHost& host, TMapToolMoveZone& moveZone);
    QString name() const override { return QStringLiteral("workZones"); }

    void doubleClick(const MapMouseEvent& e) override;
};

} // namespace mapdeck
