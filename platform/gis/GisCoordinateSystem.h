#pragma once
// Coordinate systems by EPSG code or WKT, through PROJ. The default-constructed system is the
// unknown one (EPSG 0), which TGIS_CSUnknownCoordinateSystem() also returns. Transforms between
// two known systems keep X as easting and Y as northing.

#include "GisTypes.h"

#include <QString>
#include <memory>

namespace gis {

class TGIS_CSCoordinateSystem {
public:
    TGIS_CSCoordinateSystem() = default;
    static TGIS_CSCoordinateSystem ByEPSG(int epsg);          // throws EGIS_Exception when unknown
    static TGIS_CSCoordinateSystem ByWKT(const QString& wkt); // idem for unreadable text

    int EPSG() const { return epsg_; }
    const QString& WKT() const { return wkt_; }
    const QString& Description() const { return description_; }
    bool IsUnknown() const { return epsg_ == 0 && wkt_.isEmpty(); }
    bool operator==(const TGIS_CSCoordinateSystem& o) const {
        return epsg_ == o.epsg_ && wkt_ == o.wkt_;
    }

    // Converts a point from this system to another; returns the point unchanged when either
    // system is unknown; throws EGIS_Exception when PROJ cannot convert it.
    TGIS_Point ToCS(const TGIS_CSCoordinateSystem& target, const TGIS_Point& p) const;
    TGIS_Extent ToCS(const TGIS_CSCoordinateSystem& target, const TGIS_Extent& e) const;

private:
    QString definition() const;
    int epsg_ = 0;
    QString wkt_;
    QString description_;
};

inline TGIS_CSCoordinateSystem TGIS_CSUnknownCoordinateSystem() {
    return {};
}

} // namespace gis
