/*
 * Turns stored geometry objects into shape points on reading, and shapes, windows and identifiers
 * into SQL text on writing. decodeSdoGeometry drives the reading and asks sdoElementRanges for
 * point ranges only when the type code ends in 7; other codes put their points in a single part.
 * The statement builders send nothing themselves. They join the names they are given without
 * quoting, so the caller must check those names first and pass a schema that is empty or already
 * ends with its dot.
 */
#include "UOracleGeometry.h"

#include "GisShape.h"
#include "GisTypes.h"
#include "UQVUtils.h"

namespace qvcarto {

int oracleGeomTypeOfCode(const QString& gtype) {
    const QString c = gtype.trimmed();
    if (c == QLatin1String("2001") || c == QLatin1String("3001"))
        return 1;
    if (c == QLatin1String("2002") || c == QLatin1String("3002"))
        return 2;
    if (c == QLatin1String("2003") || c == QLatin1String("2007") || c == QLatin1String("3003") ||
        c == QLatin1String("3007"))
        return 3;
    return -1;
}

QList<CoordIndexPosition> sdoElementRanges(const SdoGeometry& g, int dims, bool dropLast) {
    QList<CoordIndexPosition> out;
    const int elements = int(g.elemInfo.size() / 3);
    const int last = int(g.ordinates.size() / dims) - 1;
    const int drop = dropLast ? 1 : 0;
    // With one triple or none there is nothing to split, so the whole ordinate list is one range.
    // Without ordinates last is -1 and the reader's loop runs zero times.
    if (elements <= 1) {
        CoordIndexPosition p;
        p.addPosition(0, last - drop);
        out << p;
        return out;
    }
    int start = 0;
    for (int k = 0; k < elements; ++k) {
        // The end comes from the next element's 1-based ordinate offset. In 2D an offset of 11
        // gives 11 / 2 - 1 = 4: this element covers points 0 to 4 and the next starts at 5.
        const int end = k == elements - 1 ? last : g.elemInfo.at(3 * (k + 1)) / dims - 1;
        CoordIndexPosition p;
        p.addPosition(start, end - drop);
        out << p;
        start = end + 1;
    }
    return out;
}

void decodeSdoGeometry(const SdoGeometry& g, gis::TGIS_Shape& shape, bool hasAltitude,
                       double altitude, double height) {
    shape.AddPart();
    if (g.elemInfo.size() < 3 || g.elemInfo.at(2) != 1)
        return; // arcs, circles and rectangles are not read
    const QString code = g.gtype.trimmed();
    const int dims = code.startsWith(QLatin1Char('3')) ? 3 : code.startsWith(QLatin1Char('2')) ? 2 : 0;
    if (dims == 0)
        return;
    std::vector<double> v;
    v.reserve(size_t(g.ordinates.size()));
    for (const QString& o : g.ordinates)
        v.push_back(strToFloatAnySep(o));
    const int points = int(v.size() / dims);
    auto add = [&](int i) {
        const double x = v[size_t(i * dims)], y = v[size_t(i * dims + 1)];
        // A Z held in the geometry wins; the altitude column counts only for 2D codes.
        if (dims == 3)
            shape.AddPoint3D(x, y, v[size_t(i * dims + 2)], height);
        else if (hasAltitude)
            shape.AddPoint3D(x, y, altitude, height);
        else
            shape.AddPoint({x, y});
    };
    if (!code.endsWith(QLatin1Char('7'))) {
        for (int i = 0; i < points; ++i)
            add(i);
        return;
    }
    const bool dropLast = dims == 3 || hasAltitude;
    const QList<CoordIndexPosition> ranges = sdoElementRanges(g, dims, dropLast);
    for (qsizetype k = 0; k < ranges.size(); ++k) {
        if (k > 0)
            shape.AddPart();
        // Both bounds are limited to the points really read, because the element offsets come from
        // the row and need not fit its ordinates.
        for (int i = std::max(0, ranges[k].getStartIndex());
             i <= ranges[k].getEndIndex() && i < points; ++i)
            add(i);
    }
}

QString sdoGeometryConstructor(const gis::TGIS_Shape& shape, const QString& srid, bool hasAltitude) {
    bool ok = false;
    const qint64 code = srid.trimmed().toLongLong(&ok);
    if (!ok)
        throw EOracleGeometryError(QStringLiteral("La table n'a pas de système de coordonnées : "
                                                  "écriture impossible"));
    // Z enters the ordinates only when no altitude column takes it and some point has a Z other
    // than 0.
    const bool twoD = hasAltitude || (shape.GetPointsZMin() == 0 && shape.GetPointsZMax() == 0);
    QStringList ords;
    if (shape.GetNumParts() > 0)
        for (int i = 0; i < shape.GetPartSize(0); ++i) {
            const gis::TGIS_Point3D p = shape.GetPoint3D(0, i);
            ords << floatToStrDot(p.X) << floatToStrDot(p.Y);
            if (!twoD)
                ords << floatToStrDot(p.Z);
        }
    return QStringLiteral("MDSYS.SDO_GEOMETRY(") + (twoD ? QStringLiteral("2003") : QStringLiteral("3003")) +
           QLatin1Char(',') + QString::number(code) +
           QStringLiteral(",NULL,MDSYS.SDO_ELEM_INFO_ARRAY(1,1003,1),MDSYS.SDO_ORDINATE_ARRAY(") +
           ords.join(QLatin1Char(',')) + QStringLiteral("))");
}

QString oracleSelectStatement(const QString& schema, const QString& table, const QString& geom,
                              const QString& srid, const gis::TGIS_Extent& extent) {
    const QString from = QStringLiteral("SELECT * FROM ") + schema + table;
    if (gis::GisIsWholeWorld(extent))
        return from;
    // sdo_filter is Oracle's index-based first filter, so rows merely close to the window can come
    // back too. srid goes in unquoted, which lets the text NULL act as SQL NULL.
    return from + QStringLiteral(" c WHERE sdo_filter(c.") + geom + QStringLiteral(", SDO_geometry(2003,") +
           srid + QStringLiteral(",NULL,SDO_elem_info_array(1,1003,3),SDO_ordinate_array(") +
           floatToStrDot(extent.XMin) + QLatin1Char(',') + floatToStrDot(extent.YMin) + QLatin1Char(',') +
           floatToStrDot(extent.XMax) + QLatin1Char(',') + floatToStrDot(extent.YMax) +
           QStringLiteral("))) = 'TRUE'");
}

QString oracleDeleteStatement(const QString& schema, const QString& table, const QString& fid,
                              const QList<qint64>& ids) {
    // An empty list would end in "IN ()", which Oracle rejects.
    if (ids.isEmpty())
        return {};
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    return QStringLiteral("DELETE FROM ") + schema + table + QStringLiteral(" WHERE ") + fid +
           QStringLiteral(" IN (") + list.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace qvcarto
