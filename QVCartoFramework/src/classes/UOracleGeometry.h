#pragma once
// The spatial database's geometry object as the Oracle reader sees it: its attributes (type
// code, reference system, element info, ordinates) read into a shape, and the statements the
// reader sends, with the geometry written as a constructor in the statement text.
//
// Failures: writing for a table without reference system raises EOracleGeometryError with a
// French message before any statement is made; an empty delete makes no statement.

#include "UMSFoundation.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gis {
class TGIS_Shape;
struct TGIS_Extent;
} // namespace gis

namespace qvcarto {

class EOracleGeometryError : public Exception {
public:
    using Exception::Exception;
};

// One element of a multi-element geometry as a range of point indexes, both inclusive.
class CoordIndexPosition {
public:
    void addPosition(int startPos, int endPos) {
        startIndex = startPos;
        endIndex = endPos;
    }
    int getStartIndex() const { return startIndex; }
    int getEndIndex() const { return endIndex; }

private:
    int startIndex = 0;
    int endIndex = 0;
};

struct SdoGeometry {
    QString gtype;      // "2003", "3007" ...
    QList<int> elemInfo; // triples: 1-based ordinate offset, element type, interpretation
    QStringList ordinates;
};

// 1 point, 2 line, 3 polygon, -1 other.
int oracleGeomTypeOfCode(const QString& gtype);

// The point ranges of the elements of a multipolygon ("...7" codes); dropLast: each range ends
// one point earlier (the next still starts after the undropped end).
QList<CoordIndexPosition> sdoElementRanges(const SdoGeometry& g, int dims, bool dropLast);

// Adds the geometry's points to shape, whose first part is started here. Only straight-segment
// geometries (interpretation 1 of the first element) give points. altitude: the row's value
// when the table has an altitude column (Z), height its height value (M).
void decodeSdoGeometry(const SdoGeometry& g, gis::TGIS_Shape& shape, bool hasAltitude,
                       double altitude, double height);

// "MDSYS.SDO_GEOMETRY(2003,<srid>,NULL,MDSYS.SDO_ELEM_INFO_ARRAY(1,1003,1),
// MDSYS.SDO_ORDINATE_ARRAY(x,y,...))" of the shape's first part; 3003 with Z when the shape has
// Z and the table no altitude column. Raises for a srid that is no integer ("NULL").
QString sdoGeometryConstructor(const gis::TGIS_Shape& shape, const QString& srid, bool hasAltitude);

// The data query: every row for the whole world, else the rows meeting the window.
QString oracleSelectStatement(const QString& schema, const QString& table, const QString& geom,
                              const QString& srid, const gis::TGIS_Extent& extent);
// "DELETE FROM ... WHERE fid IN (...)"; empty when ids is empty.
QString oracleDeleteStatement(const QString& schema, const QString& table, const QString& fid,
                              const QList<qint64>& ids);

} // namespace qvcarto
