#include "UExternalLayer.h"

#include "GisShape.h"

namespace qvcarto {

namespace {
[[noreturn]] void abstractError(const char* operation) {
    throw EAbstractError(QStringLiteral("Erreur abstraite : ") + QLatin1String(operation));
}
} // namespace

ExternalLayer::~ExternalLayer() = default;

void ExternalLayer::setGeometryType(const QString&) {
    abstractError("setGeometryType");
}

void ExternalLayer::setOrderAxis(bool) {
    abstractError("setOrderAxis");
}

void ExternalLayer::setProxyParams(std::shared_ptr<const TProxyParams>) {
    abstractError("setProxyParams");
}

void ExternalLayer::setWfsPaging(int) {
    abstractError("setWfsPaging");
}

void ExternalLayer::setAuthorizedFieldNames(std::shared_ptr<const QStringList>) {
    abstractError("setAuthorizedFieldNames");
}

gis::TGIS_ShapeType shapeTypeOfGeomType(int geomType) {
    switch (geomType) {
    case extGeomLine:
        return gis::gisShapeTypeArc;
    case extGeomPolygon:
        return gis::gisShapeTypePolygon;
    default:
        return gis::gisShapeTypePoint;
    }
}

} // namespace qvcarto
