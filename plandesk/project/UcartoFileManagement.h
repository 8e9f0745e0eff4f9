#pragma once
// The plan editor's project files: opens the GIS project in the viewer and registers its
// database layers, reads the product section [KALMORA] into one application layer per plan kind
// (field map, concatenation, separator, numbering, altitude and height fields), swaps file layers
// for their working copies in database mode, brings an old construction layer to the 3D layout,
// writes the section back, creates the guide and construction shapefiles, and adds user layers.
//
// Files are written under temporary names and renamed (the project by the profile writer, layers
// by the shapefile writer, the construction upgrade in a folder beside), so a failed save leaves
// the previous files whole. The old construction shapes go into the new PolygonZ layer (Z = 0)
// and stay backed up in "Sauvegarde". Errors of guide and construction creation end in the box
// "Problème rencontré :" + the error; those of the project open go to the caller.

#include "UApplicationLayer.h"

#include <QStringList>
#include <memory>

namespace gis {
class TGIS_ViewerWnd;
class TGIS_LayerVector;
} // namespace gis
namespace qvcarto {
class TUserContext;
class TWaitingBar;
class ExternalLayer;
} // namespace qvcarto

namespace plandesk {

class TBddRequest;

class TFileManagement {
public:
    TFileManagement();
    ~TFileManagement();

    void initFileManagement(TBddRequest* bddRequest, qvcarto::TWaitingBar* waitingBar, bool connected);
    bool loadLayers(gis::TGIS_ViewerWnd* viewer, const QString& projectPath, TLayerDict* layers,
                    qvcarto::TUserContext* userContext);
    std::unique_ptr<TAppLayer> loadAppLayer(gis::TGIS_ViewerWnd* viewer, const QString& alias,
                                            const QString& path, std::unique_ptr<TFieldMap> fields);
    bool saveProjectParams(gis::TGIS_ViewerWnd* viewer, const QString& projectPath, TLayerDict* layers);
    gis::TGIS_LayerVector* createGuideLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                            const QString& kind, TFieldMap* fields);
    gis::TGIS_LayerVector* createConstructionLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                                   const QString& kind, TFieldMap* fields);
    bool updateConstructFile(gis::TGIS_ViewerWnd* viewer, gis::TGIS_LayerVector*& layer, TFieldMap* fields);
    void addUserLayers(gis::TGIS_ViewerWnd* viewer, TLayerDict* layers, QString& result);
    void WriteToLog(const QString& text) const;

    // The plan editor reads these stores itself: OracleSpatial, SdeStGeometry, SdeBinary,
    // PostGIS and WFS (ignoring case); web map layers are pictures it does not edit.
    static bool isExternalLayer(const QString& storage);

    const QStringList& layerNames() const { return lstLayerName; }
    const QStringList& fieldNames() const { return lstFieldName; }
    // Descriptors the guide and construction layers always get.
    static void fillGuideFields(TFieldMap& fields);
    static void fillConstructionFields(TFieldMap& fields);

private:
    gis::TGIS_LayerVector* createPlanLayer(gis::TGIS_ViewerWnd* viewer, const QString& path,
                                           const QString& kind, TFieldMap* fields, bool guide);

    QStringList lstLayerName;
    QStringList lstFieldName;
    QString charSeparator;
    TDictionary<std::shared_ptr<qvcarto::ExternalLayer>> dictExtLayers{true};
    qvcarto::TWaitingBar* panelWaitMsg = nullptr;
    bool connected = false;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace plandesk
