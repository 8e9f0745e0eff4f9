#pragma once
// Rectangular dressing zones: the geometry of a rectangular location, with a fill colour, an
// outline colour and width instead of a number.

#include "URectangularEmpl.h"

namespace mapdeck {

class TRectangularZone : public TRectangularEmpl {
public:
    QString className() const override { return QStringLiteral("TRectangularZone"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
};

// Shared by both zone tools: the colours and width of the entry on the new zone and its twin.
void writeZoneFields(TEditorTool& tool, const QMap<QString, QString>& caracteristic);
// Shared by both zone tools: the inspector's set for a zone.
TAttributes zoneAttributes(TEditorTool& tool, QVLayerCarto* layerCarto, double height,
                           double width, double rotation);

} // namespace mapdeck
