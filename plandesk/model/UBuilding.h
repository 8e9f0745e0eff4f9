#pragma once
// A building of the plan (columbarium or vault wall) for one building operation: its dimensions
// (read from the construction polygon's B_ attributes or given by the building dialog), its face
// layout tables (row "0" .. levels - 1, row 0 the top level -> position "0" .. -> cell), and the
// map ids of the plots already under it. Owns its building copies, face tables and id list.

#include "UApplicationLayer.h"
#include "UBatiEmplLocator.h"

#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
class TGIS_LayerVector;
} // namespace gis

namespace plandesk {

class TError;
class TBddRequest;

using TFaceRow = TDictionary<qvcarto::TElementBuildLocator>;
using TFaceTable = TDictionary<TFaceRow>;

class TIdentBuild {
public:
    explicit TIdentBuild(qint64 v) : value(v) {}
    qint64 getValue() const { return value; }

private:
    qint64 value;
};

class TBuilding {
public:
    explicit TBuilding(const gis::TGIS_Shape* buildingShape = nullptr);
    ~TBuilding();

    bool initBuilding(TLayerDict* layers, TError* errors, TBddRequest* request);
    bool loadBuildings();
    QStringList getBuildingNames() const;
    const gis::TGIS_Shape* getBuildingShape() const;
    void loadFromShape(const gis::TGIS_Shape& construction);
    void layoutFaces();
    void setParameters(const QString& name, int nbLevel, double buildingHeight, double altitude,
                       int nbFace, double plotHeight, double plotGap, int nbPlotsPerLevel);

    const QString& getName() const { return name; }
    int getNbLevel() const { return nbLevel; }
    double getBuildingHeight() const { return buildingHeight; }
    double getAltitude() const { return altitude; }
    int getNbFace() const { return nbFace; }
    double getPlotHeight() const { return plotHeight; }
    double getPlotGap() const { return plotGap; }
    int getNbPlotsPerLevel() const { return nbPlotsPerLevel; }
    TFaceTable* getFace1() const { return face1.get(); }
    TFaceTable* getFace2() const { return face2.get(); }
    void setFace1(std::unique_ptr<TFaceTable> f) { face1 = std::move(f); }
    void setFace2(std::unique_ptr<TFaceTable> f) { face2 = std::move(f); }
    // Null when the plots under the building are not known to the product database.
    const std::vector<TIdentBuild>* getPlotIdents() const { return plotIdents.get(); }
    bool isLoaded() const { return loaded; }
    bool isIndexed() const { return indexed; }
    bool getCreateInProduct() const { return createInProduct; }
    void setCreateInProduct(bool on) { createInProduct = on; }
    gis::TGIS_LayerVector* getBatiLayer() const { return batiLayer; }
    TFieldMap* getBatiFields() const { return batiFields; }

private:
    QString name;
    int nbLevel = 4;
    double buildingHeight = 2.0;
    double altitude = 0.0;
    int nbFace = 1;
    double plotHeight = 0.3;
    double plotGap = 0.0;
    int nbPlotsPerLevel = 6;
    std::unique_ptr<gis::TGIS_Shape> buildingShape;
    std::unique_ptr<TFaceTable> face1, face2;
    TError* errors = nullptr;
    gis::TGIS_LayerVector* batiLayer = nullptr;
    gis::TGIS_LayerVector* plotLayer = nullptr;
    QString batiAlias;
    TFieldMap* batiFields = nullptr;
    TFieldMap* plotFields = nullptr;
    std::unique_ptr<TDictionary<gis::TGIS_Shape>> buildings;
    bool loaded = false;
    bool createInProduct = false;
    TBddRequest* request = nullptr;
    bool indexed = false;
    std::unique_ptr<std::vector<TIdentBuild>> plotIdents;
};

} // namespace plandesk
