#pragma once
// The common base of the readers of outside spatial stores (spatial databases, web services):
// the operations through which the map control opens a store, turns its rows into a vector
// layer, writes edited shapes back and reads the last error.
//
// Calling order: create, the configuration operations the class fills, initLayer; after a true
// result getLayer (any number of times), getLayerName and the write operations; close; destroy.
// The first ten operations are filled by every reader. The five configuration operations that a
// class does not fill raise EAbstractError, so that a wrong call fails loudly.
// The user context and the waiting bar stay owned by the caller; the viewer shares ownership of
// the layers it is given.

#include "GisTypes.h"
#include "UMSFoundation.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace qvcarto {

class TUserContext;
class TWaitingBar;

// An operation the reader class does not provide.
class EAbstractError : public Exception {
public:
    using Exception::Exception;
};

// Proxy settings of the HTTPS requests, keyed by the layer-set file's key words.
using TProxyParams = QMap<QString, QString>;

// Geometry kinds of the readers.
enum TExternalGeomType { extGeomNone = -1, extGeomPoint = 1, extGeomLine = 2, extGeomPolygon = 3 };

class ExternalLayer {
public:
    virtual ~ExternalLayer();

    virtual bool initLayer(const QString& connectionString, const QString& geomName,
                           const QString& fidName, const QString& layerName,
                           const QString& identName, const QString& schem, TUserContext* ctx,
                           TWaitingBar* panelWaitMessage, bool withMemory) = 0;
    // The rows meeting extent as a layer named layerName; the whole world reads every row.
    virtual std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                            gis::TGIS_ViewerWnd* GIS,
                                                            const QString& layerName) = 0;
    virtual QString getLayerName() = 0;
    virtual QString getErrorMessage() = 0;
    virtual void setFldAltitude(const QString& theFldAlt) = 0;
    virtual void setFldHauteur(const QString& theFldHaut) = 0;
    virtual void close() = 0;
    // The identifiers given to the new rows, in the order of the shapes.
    virtual QStringList createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                     const QStringList& lstUpdateFields) = 0;
    virtual QStringList modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                                     const QStringList& lstUpdateFields) = 0;
    virtual bool deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) = 0;

    virtual void setGeometryType(const QString& strGeomType);
    virtual void setOrderAxis(bool reverseOrder);
    // Kept by the reader for its whole life.
    virtual void setProxyParams(std::shared_ptr<const TProxyParams> params);
    virtual void setWfsPaging(int paging);
    // Kept by the reader for its whole life.
    virtual void setAuthorizedFieldNames(std::shared_ptr<const QStringList> fields);
};

// A reader that cannot write: each write sets the error text to the reader's words for it and
// writes nothing; creation and modification give an empty list, deletion false.
class ReadOnlyLayer : public ExternalLayer {
public:
    // The words of each refusal.
    struct Refusals {
        QString create = QStringLiteral("Create entity not supported");
        QString modify = QStringLiteral("Modify entity not supported");
        QString remove = QStringLiteral("Delete entity not supported");
    };

    QString getErrorMessage() override { return msgError; }
    QStringList createEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) final;
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& lstSHP,
                             const QStringList& lstUpdateFields) final;
    bool deleteEntity(const QList<gis::TGIS_Shape*>& lstSHP) final;

protected:
    ReadOnlyLayer();
    explicit ReadOnlyLayer(Refusals refusals);

    QString msgError;

private:
    Refusals refusals_;
};

// Geometry kind -> shape type of the layers the readers build (point for any other value).
gis::TGIS_ShapeType shapeTypeOfGeomType(int geomType);

} // namespace qvcarto
