#pragma once
// Opening by a double click: a building opens its view; else the location (or other product
// object) under the point is selected alone and the host is told to open it (7027, then 7029).
// A location that may give no hint (disabled, or a building's own) opens nothing.

#include "UMapTool.h"

namespace mapdeck {

class TMapToolOpen : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("open"); }

    void doubleClick(const MapMouseEvent& e) override;
};

} // namespace mapdeck
