/*
 * Sets the direct reader up for the newer catalogue with its own log prefix, and turns a trimmed
 * geometry name into a type code.
 */
#include "USDE10LayerDirect.h"

namespace qvcarto {

SDE10LayerDirect::SDE10LayerDirect(CatalogueFactory catalogue) : SDELayerDirect(std::move(catalogue)) {
    newerCatalogue_ = true;
    logPrefix_ = QStringLiteral("ZAZLogSDE10Layer_");
}

void SDE10LayerDirect::setGeometryType(const QString& strGeomType) {
    const QString t = strGeomType.trimmed();
    // The whole name must match, so "MULTIPOINT" ends as extGeomNone.
    if (t.compare(QLatin1String("POINT"), Qt::CaseInsensitive) == 0)
        geomType = extGeomPoint;
    else if (t.compare(QLatin1String("LINE"), Qt::CaseInsensitive) == 0)
        geomType = extGeomLine;
    else if (t.compare(QLatin1String("POLYGON"), Qt::CaseInsensitive) == 0)
        geomType = extGeomPolygon;
    else
        geomType = extGeomNone;
}

} // namespace qvcarto
