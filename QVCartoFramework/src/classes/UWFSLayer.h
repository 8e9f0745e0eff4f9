#pragma once
// The outside-store reader of one feature type of a web feature service (WFS 1.1.0): the
// type's reference system from the capabilities, its attribute columns and geometry property
// from its description, and its features from GetFeature answers in GML, page by page when a
// page size is set. Read-only. Coordinates may come as y then x (setOrderAxis); exterior rings
// keep their order, interior rings are reversed; polygons of several parts are repaired.
//
// Failures: initLayer and getLayer give false or none with "Error In UWFSLayer <...>  :" and
// the reason in getErrorMessage. Remote XML is read without DTD or entities.

#include "UExternalLayer.h"
#include "UField.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace qvcarto {

struct XmlNode;

class WFSLayer : public ReadOnlyLayer {
public:
    WFSLayer() = default;

    bool initLayer(const QString& connectionString, const QString& geomName, const QString& fidName,
                   const QString& layerName, const QString& identName, const QString& schem,
                   TUserContext* ctx, TWaitingBar* panelWaitMessage, bool withMemory) override;
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& extent,
                                                    gis::TGIS_ViewerWnd* GIS,
                                                    const QString& layerName) override;
    QString getLayerName() override { return theLayerName; }
    void setFldAltitude(const QString& theFldAlt) override { fldAltitude = theFldAlt; }
    void setFldHauteur(const QString& theFldHaut) override { fldHauteur = theFldHaut; }
    void close() override { memoryLayer.reset(); }
    void setGeometryType(const QString& strGeomType) override;
    void setOrderAxis(bool reverse) override { reverseOrder = reverse; }
    void setProxyParams(std::shared_ptr<const TProxyParams> params) override {
        _proxyParams = std::move(params);
    }
    void setWfsPaging(int paging) override { pagingSize = paging; }
    void setAuthorizedFieldNames(std::shared_ptr<const QStringList> fields) override {
        lstFieldsNameAuthorized = std::move(fields);
    }

    QString getSRID() const { return theSRID; }
    const QList<TField>& getFields() const { return lstFields; }
    QString qualifiedTypeName() const;
    // The request addresses.
    QString capabilitiesUrl() const;
    QString describeUrl() const;
    QString hitsUrl() const;
    QString pageUrl(int pageNumber) const;
    QString allFeaturesUrl() const;

    // One GetFeature answer read into layer (whose fields are the kept ones); the number of
    // features read. Raises on unreadable XML or values.
    int readFeatures(const QString& response, gis::TGIS_LayerVector& layer);
    // Sets what initLayer would have read (the GML reader alone).
    void setTypeForReading(const QString& nameSpace, const QString& typeName,
                           const QString& geomProperty, const QList<TField>& fields);

private:
    QString request(const QString& query) const;
    void readDescription(const XmlNode& doc);
    // One ring or line of "x y x y ..." as a new part (a ring's points reversed when asked).
    void addGmlPosList(const QString& coordinates, gis::TGIS_Shape& shape, bool reversed) const;
    // One "x y" position as a new part; raises when it holds fewer than two numbers.
    void addGmlPoint(const QString& coordinates, gis::TGIS_Shape& shape) const;
    QString sanitisedName() const;
    void WriteToLog(const QString& text) const;

    QString theConnectionString;
    QString thegeomName;
    QString thefidName;
    QString theLayerName;
    QString theIdentName;
    QString theNameSpace;
    QString theSRID;
    int geomType = extGeomNone;
    bool reverseOrder = false;
    std::shared_ptr<const TProxyParams> _proxyParams;
    QString _userLogName;
    QString schemaOwner;
    int pagingSize = 0;
    QString fldAltitude, fldHauteur;
    QList<TField> lstFields;
    QStringList lstFieldsName;
    std::shared_ptr<const QStringList> lstFieldsNameAuthorized;
    bool cWriteToLog = false;
    QString cLogFileName;
    std::shared_ptr<gis::TGIS_LayerVector> memoryLayer;
    bool withMemoryManagement = false;
    TWaitingBar* panelWaitMsg = nullptr;
    QString lastResponse_;
};

} // namespace qvcarto
