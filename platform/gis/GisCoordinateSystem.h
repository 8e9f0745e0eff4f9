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

    // The text PROJ reads: the WKT when there is one, else "EPSG:n".
    QString definition() const;

private:
    int epsg_ = 0;
    QString wkt_;
    QString description_;
};

inline TGIS_CSCoordinateSystem TGIS_CSUnknownCoordinateSystem() {
    return {};
}

struct GisProjHandle;

// A conversion between two systems, built once and kept: the identity when either system is
// unknown or both are the same. Point conversions throw EGIS_Exception when PROJ fails; the
// Try forms return false instead. Extents are converted through points along their edges.
class GisCSTransform {
public:
    GisCSTransform() = default;
    GisCSTransform(const TGIS_CSCoordinateSystem& from, const TGIS_CSCoordinateSystem& to);
    bool isIdentity() const { return !pj_; }
    const TGIS_CSCoordinateSystem& from() const { return from_; }
    const TGIS_CSCoordinateSystem& to() const { return to_; }

    TGIS_Point forward(const TGIS_Point& p) const;
    TGIS_Point inverse(const TGIS_Point& p) const;
    bool tryForward(TGIS_Point& p) const;
    bool tryInverse(TGIS_Point& p) const;
    TGIS_Extent forward(const TGIS_Extent& e) const;
    TGIS_Extent inverse(const TGIS_Extent& e) const;

private:
    TGIS_Extent convertExtent(const TGIS_Extent& e, bool fwd) const;
    TGIS_CSCoordinateSystem from_, to_;
    std::shared_ptr<GisProjHandle> pj_;
};

} // namespace gis
