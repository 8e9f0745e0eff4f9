#pragma once
// Selection of the work-zone layer's zones by a click or a band, in the work mode: the selected
// zones are copied into the selection overlay. Without a work-zone layer nothing is selected.

#include "UMapToolSelect.h"

namespace mapdeck {

class TMapToolSelectZones : public TMapToolSelect {
public:
    using TMapToolSelect::TMapToolSelect;
    QString name() const override { return QStringLiteral("selectZones"); }

protected:
    bool selectAtPoint(bool add, const MapMouseEvent& e) override;
    bool selectInRectangle(bool add, const MapMouseEvent& e) override;
};

} // namespace mapdeck
