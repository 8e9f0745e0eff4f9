/*
 * Gives the reader base its fallback behaviour: configuration calls that a reader leaves unfilled
 * throw with the name of the operation, while writes on a read-only reader fail softly, through an
 * error text and an empty or false result.
 */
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

ReadOnlyLayer::ReadOnlyLayer() = default;
ReadOnlyLayer::ReadOnlyLayer(Refusals refusals) : refusals_(std::move(refusals)) {}

QStringList ReadOnlyLayer::createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    // An empty list gives no reason by itself, so the caller has to read getErrorMessage to learn
    // of the refusal.
    msgError = refusals_.create;
    return {};
}

QStringList ReadOnlyLayer::modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) {
    msgError = refusals_.modify;
    return {};
}

bool ReadOnlyLayer::deleteEntity(const QList<gis::TGIS_Shape*>&) {
    msgError = refusals_.remove;
    return false;
}

gis::TGIS_ShapeType shapeTypeOfGeomType(int geomType) {
    switch (geomType) {
    case extGeomLine:
        return gis::gisShapeTypeArc;
    case extGeomPolygon:
        return gis::gisShapeTypePolygon;
    // Even extGeomNone (-1) comes out as a point type; a caller for whom "no geometry" matters has
    // to test for it before calling.
    default:
        return gis::gisShapeTypePoint;
    }
}

} // namespace qvcarto
