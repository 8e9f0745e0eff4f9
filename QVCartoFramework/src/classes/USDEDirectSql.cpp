/*
 * Assembles one SELECT as text and ends it in one of three ways, depending on the extent: without
 * a condition, with one that is never true, or with an envelope test.
 */
#include "USDEDirectSql.h"

#include "UQVUtils.h"

#include <algorithm>

namespace qvcarto {

QString sdeDirectSelectStatement(const QString& geom, const QStringList& fields,
                                 const QString& schemaOwner, const QString& table,
                                 const gis::TGIS_Extent& extent, const gis::TGIS_Extent& envelope,
                                 bool cutToEnvelope) {
    QString columns = QStringLiteral("t.") + geom + QStringLiteral(".POINTS AS ") + geom +
                      QStringLiteral(", t.") + geom + QStringLiteral(".NUMPTS AS NBPOINTS");
    if (!fields.isEmpty())
        columns += QStringLiteral(", ") + fields.join(QLatin1Char(','));
    const QString from = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                         schemaOwner + table + QStringLiteral(" t");
    if (gis::GisIsWholeWorld(extent))
        return from;
    if (extent.XMin > extent.XMax || extent.YMin > extent.YMax)
        return from + QStringLiteral(" WHERE 1=0");
    gis::TGIS_Extent w{extent.XMin - 5, extent.YMin - 5, extent.XMax + 5, extent.YMax + 5};
    // Cutting after the widening keeps the window inside the envelope: an XMin of 2 goes to -3
    // and, with an envelope starting at 0, back to 0.
    if (cutToEnvelope) {
        w.XMin = std::max(w.XMin, envelope.XMin);
        w.YMin = std::max(w.YMin, envelope.YMin);
        w.XMax = std::min(w.XMax, envelope.XMax);
        w.YMax = std::min(w.YMax, envelope.YMax);
    }
    const QString g = QStringLiteral("(t.") + geom;
    // Two boxes meet when each starts before the other ends, so the minima are held against the
    // window's maxima and the reverse. The inclusive signs keep shapes that only touch the edge.
    return from + QStringLiteral(" WHERE ") + g + QStringLiteral(".MINX <= ") + floatToStrDot(w.XMax) +
           QStringLiteral(") AND ") + g + QStringLiteral(".MINY <= ") + floatToStrDot(w.YMax) +
           QStringLiteral(") AND ") + g + QStringLiteral(".MAXX >= ") + floatToStrDot(w.XMin) +
           QStringLiteral(") AND ") + g + QStringLiteral(".MAXY >= ") + floatToStrDot(w.YMin) +
           QLatin1Char(')');
}

} // namespace qvcarto
