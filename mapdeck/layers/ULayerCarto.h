/*
 * Gives the map code one place to ask for a layer, its field names and its scale limits, whichever
 * store the layer came from. getLayer gives the memory copy while there is one and the loaded
 * layer otherwise, so work that must reach the loaded shapes goes through getOriginalLayer. A new
 * object has type -1, null layers and empty names. The inline setters only store their value: none
 * of them redraws the map or rebuilds the id dictionary.
 */
#pragma once
// One product layer of the map control: the layer as loaded (from the project or an outside
// store), its in-memory copy for themes and selections, its outside-store reader, the names of
// its join, label, number, altitude and height fields from the map parameters, its shapes by map
// id, the labeler and index finder of location layers, the selected ids, the saved symbology and
// the two zoom thresholds between which it is shown.
//
// Owns the memory copy, the layer, the reader (not for bays, code 90), the labeler and the
// finder. Missing parameter keys give empty names; nothing is reported.

#include "UBddRequest.h"
#include "UIndexFinder.h"
#include "ULabelCarto.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace gis {
class TGIS_LayerVector;
struct TGIS_Extent;
} // namespace gis
namespace qvcarto {
class ExternalLayer;
class TUserContext;
} // namespace qvcarto

namespace mapdeck {

class TParamDict;
class TRequestColumb;

class QVLayerCarto {
public:
    void initLayer(int typeLayerCode, const QString& typeLayer,
                   std::shared_ptr<gis::TGIS_LayerVector> theLayerVector, const TParamDict& params,
                   bool sort, std::shared_ptr<qvcarto::ExternalLayer> extLayer,
                   qvcarto::TUserContext* ctx);
    void setZoomThreshold(double zoom, const TParamDict& params);
    void actualise();
    void copyInternalSelection(bool newSel, const QStringList& lstIdSuppr,
                               const QStringList& lstIdAdd);
    void refreshLabels(const gis::TGIS_Extent& extent, int indLabel, bool forBuilding,
                       int pnChartMode);
    void setStoredLegend();
    // The reference is not const, so a caller can change the list it gets in place.
    QStringList& getStoredLegend();
    const TDictOjbString* getDictLibelleID();
    void Close();

    // With a copy M and a loaded layer L this gives M, and L again after freeMemLayer. It is null
    // when neither is set, so callers test it.
    std::shared_ptr<gis::TGIS_LayerVector> getLayer() const { return memLayer ? memLayer : theLayer; }
    // TMapBayStoreys creates and deletes its polygons here, so a uid it recorded is looked up in
    // the layer that issued it, with or without a memory copy.
    std::shared_ptr<gis::TGIS_LayerVector> getOriginalLayer() const { return theLayer; }
    std::shared_ptr<gis::TGIS_LayerVector> getMemLayer() const { return memLayer; }
    std::shared_ptr<qvcarto::ExternalLayer> getExternalLayer() const { return theExternalLayer; }
    void setLayer(std::shared_ptr<gis::TGIS_LayerVector> layer);
    // getLayer switches to the new copy at once, but dicoID is not touched and still finds the
    // shapes of the layer it was assigned from. A null pointer has the effect of freeMemLayer.
    void setMemLayer(std::shared_ptr<gis::TGIS_LayerVector> layer) { memLayer = std::move(layer); }
    void freeMemLayer() { memLayer.reset(); }

    int typeLayerKalmora() const { return typeLayer; }
    const QString& champJointureCouche() const { return champJointCouche; }
    const QString& champJointureBase() const { return champJointBase; }
    const QString& nomVueBdd() const { return vueBdd; }
    const QString& champAltitudeCouche() const { return champAltitude; }
    const QString& champHauteurCouche() const { return champHauteur; }
    const QString& champLibelleCouche() const { return champLibelle; }
    const QString& champNumEmpl() const { return fldNumEmpl; }
    const QString& aliasNomCouche() const { return aliasCouche; }
    const QString& getLibelle() const { return libelle; }
    const QString& getBddSchema() const { return bddSchema; }
    const QString& getConnexionString() const { return connexionString; }
    const TShapeById& getdictUids() const { return dicoID; }
    // A shape added here wins over the layer's own shape of the same id, and a second one under
    // that id replaces the first.
    void addUidCopy(const QString& id, std::shared_ptr<gis::TGIS_Shape> shape) { dicoID.insert(id, std::move(shape)); }
    const TLabelDict& getDicoLabels() const { return dicoLabels; }
    void setDicoLabels(const TLabelDict& labels) { dicoLabels = labels; }
    const QStringList& getSelectedIds() const { return idsSelected; }
    void setSelectedIds(const QStringList& ids) { idsSelected = ids; }
    void setDictDataCol(const TDataByIdCarto& data) { _dictDataCol = data; }
    const TDataByIdCarto& getDictDataCol() const { return _dictDataCol; }
    // Stores the address alone, so the object must outlive its use through this layer.
    void setRequestColumb(TRequestColumb* r) { _requestColumb = r; }
    bool getSorting() const { return sorting; }
    LabelCarto* getLabeler() const { return theLabelCarto.get(); }
    IndexFinder* getIndexFinder() const { return theIndexFinder.get(); }
    const QStringList& lstFldEmplDecoup() const { return _lstFldEmplDecoup; }
    void setDrawLabel(bool on) { _drawLabel = on; }
    bool drawLabel() const { return _drawLabel; }
    void setMapPosition(int position) { layerMapPosition = position; }
    int getMapPosition() const { return layerMapPosition; }
    void setWithStatProcessing(bool on) { withStatProcessing = on; }
    bool isWithStatProcessing() const { return withStatProcessing; }
    void setShapeFilePath(const QString& path) { shapeFilePath = path; }
    const QString& getShapeFilePath() const { return shapeFilePath; }
    double getMaxScaleKalm() const { return maxScaleKalm; }
    // TMapBayStoreys compares this with the viewer's ScaleAsFloat and zooms to the building when
    // the scale is below it.
    double getMinScaleKalm() const { return minScaleKalm; }

private:
    void buildDicoID();
    void WriteToLog(const QString& text) const;

    std::shared_ptr<gis::TGIS_LayerVector> theLayer;
    std::shared_ptr<gis::TGIS_LayerVector> memLayer;
    std::shared_ptr<qvcarto::ExternalLayer> theExternalLayer;
    int typeLayer = -1;
    QString champJointCouche;
    QString champJointBase;
    QString champAltitude;
    QString champHauteur;
    QString champLibelle;
    QString fldNumEmpl;
    QString aliasCouche;
    QStringList _lstFldEmplDecoup;
    bool _drawLabel = false;
    TDataByIdCarto _dictDataCol;
    TRequestColumb* _requestColumb = nullptr;
    QString libelle;
    bool sorting = false;
    std::unique_ptr<LabelCarto> theLabelCarto;
    std::unique_ptr<IndexFinder> theIndexFinder;
    QStringList labelFields;
    TLabelDict dicoLabels;
    // Holds a reference to the layer it was assigned from, so that layer outlives a reset of
    // theLayer or memLayer until the dictionary is cleared or reassigned.
    TShapeById dicoID;
    QStringList idsSelected;
    QString connexionString;
    QString bddSchema;
    QString vueBdd;
    // Scales are ratios, a larger one being closer in: 1 is 1:1 and 1e-7 is 1:10,000,000, so the
    // default range is very wide.
    double maxScaleKalm = 1;
    double minScaleKalm = 1e-7;
    qvcarto::TUserContext* context = nullptr;
    QStringList storeLegend;
    int layerMapPosition = 0;
    bool withStatProcessing = false;
    std::unique_ptr<TDictOjbString> dicoIdLibelle;
    QString shapeFilePath;
    QString projectPath;
    bool cWriteToLog = false;
    QString cLogFileName;
};

} // namespace mapdeck
