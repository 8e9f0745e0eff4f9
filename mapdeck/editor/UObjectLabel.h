#pragma once
// Free texts of the plan: placed at a click with the entry's text, font, style and colour,
// moved, turned with a handle. They carry no map id of the pool.

#include "UEditorTool.h"

#include <QFont>

namespace mapdeck {

class TObjectLabel : public TEditorTool {
public:
    QString className() const override { return QStringLiteral("TObjectLabel"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
    // Where the rotation handle of the current label lies: half its box's width from its
    // centre, in the direction of its rotation.
    gis::TGIS_Point handPointToRotate(gis::TGIS_ViewerWnd* gis) const;
};

// "RRGGBB" of a colour given by name ("clNavy", "Red"), as "$BBGGRR"/"#BBGGRR" or as a number;
// black when it is none of these.
QString labelColorHex(const QString& text);

// The font a text is drawn in: FONT, STYLE and SIZE as a ground height (11 to 48 pixels).
QFont dressingLabelFont(const gis::TGIS_Shape& shape, gis::TGIS_ViewerWnd* gis);

} // namespace mapdeck
