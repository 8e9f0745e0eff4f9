#pragma once
// Many plots at once inside a construction rectangle: rows of plots with gaps between plots and
// rows, numbered from a row table, or one level of a building face by face from its face
// layout. Rows (or faces) are stacked along s0 -> s1 and plots run along s0 -> s3, s0 .. s3 being
// the rectangle's vertices in ring order. Every generated plot is a new polygon of the plot layer,
// saved through a TPlace; the created TPlace objects are kept until the caller takes them.
// One undo action records all the plots of a generation.

#include "UApplicationLayer.h"
#include "UBuilding.h"

#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
class TGIS_LayerVector;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;
class TBddRequest;
class TUndoRedo;
class TPlace;

// "RANG<n>" -> item 0 the row's identifier, items 1 .. n the plot numbers from the row's start.
using TRowTable = TDictionary<QStringList>;
// "RANG1" front face, "RANG2" rear face of the level being generated.
using TBuildingRows = TDictionary<TFaceRow>;

class TPlaces {
public:
    TPlaces();
    ~TPlaces();

    bool initPlaces(TLayerDict* layers, TError* errors, TBddRequest* request,
                    qvcarto::TUserContext* userContext);
    bool initDecoupFromShape(const gis::TGIS_Shape& rectangle);
    bool createRows(const gis::TGIS_Shape& rectangle, TUndoRedo* undo);
    bool createBuildingPlots(const gis::TGIS_Shape& rectangle, TUndoRedo* undo);
    void collectPlotsInShape(const gis::TGIS_Shape& rectangle, TUndoRedo* undo);
    void deleteCollected();
    void deletePlotsInShape(const gis::TGIS_Shape& rectangle, TUndoRedo* undo);

    void setRows(TRowTable* table) { rows = table; }
    void setBuildingRows(TBuildingRows* table) { buildingRows = table; }
    void setNbRows(int n) { nbRows = n; }
    int getNbRows() const { return nbRows; }
    void setNbPlotsPerRow(int n) { nbPlotsPerRow = n; }
    int getNbPlotsPerRow() const { return nbPlotsPerRow; }
    void setPlotGap(double g) { plotGap = g; }
    double getPlotGap() const { return plotGap; }
    void setRowGap(double g) { rowGap = g; }
    double getRowGap() const { return rowGap; }
    void setAltitude(double a) { altitude = a; }
    void setHeight(double h) { height = h; }
    // Map ids to reuse in order (building mode); fresh ids follow once they run out.
    void setIdentList(const std::vector<TIdentBuild>* list) { identList = list; }
    void setCreateInProduct(bool on) { createInProduct = on; }
    bool getCreateInProduct() const { return createInProduct; }
    QString getDecoup(int level) const { return level >= 1 && level <= 5 ? decoup[level - 1] : QString(); }
    bool isDecoup2Indexed() const { return decoup2Indexed; }
    std::vector<std::unique_ptr<TPlace>>& getCreatedPlaces() { return createdPlaces; }
    std::vector<std::unique_ptr<TPlace>> takeCreatedPlaces();
    const std::vector<std::unique_ptr<gis::TGIS_Shape>>& getCollected() const { return collected; }

    // The wait message of a long generation: shown with its text, then hidden (empty text).
    std::function<void(const QString&)> onWaitMessage;

private:
    gis::TGIS_Shape* makePlot(const gis::TGIS_Point corners[4], const int order[4]);
    void fillAttributes(gis::TGIS_Shape& s, qint64 construction, const QString& row,
                        const QString& number, const QString& idCarto, bool building);
    QString nextIdCarto();
    void finishPlot(gis::TGIS_Shape& s, std::vector<std::unique_ptr<gis::TGIS_Shape>>& copies);

    gis::TGIS_LayerVector* plotLayer = nullptr;
    TAppLayer* plotApp = nullptr;
    QString plotAlias;
    int nbRows = 0;
    int nbPlotsPerRow = 0;
    TRowTable* rows = nullptr;
    TBuildingRows* buildingRows = nullptr;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> collected;
    double plotGap = 0, rowGap = 0;
    TError* errors = nullptr;
    std::vector<std::unique_ptr<TPlace>> createdPlaces;
    bool createInProduct = false;
    QString decoup[5];
    bool decoup2Indexed = false;
    double altitude = 0, height = 0;
    TLayerDict* layers = nullptr;
    const std::vector<TIdentBuild>* identList = nullptr;
    TBddRequest* request = nullptr;
    qvcarto::TUserContext* userContext = nullptr;
    QSet<QString> used;
    std::vector<qint64> uids; // of the collected plots, to find them again
    qint64 next = 0;
};

} // namespace plandesk
