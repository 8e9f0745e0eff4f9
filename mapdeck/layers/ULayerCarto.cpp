/*
 * Holds the state of one map layer: its shapes, the id dictionary over them, the selection, the
 * labels and a stored legend. initLayer() reads the layer's settings from the project parameters,
 * then sets up the label source for location types and the index finder, which reads dicoID
 * through a pointer. After that, copyInternalSelection() marks shapes through dicoID, and
 * refreshLabels() rebuilds dicoLabels from the label source. actualise() renews the dictionary and
 * empties the selection, and Close() clears this state.
 */
#include "ULayerCarto.h"

#include "CartoLog_p.h"
#include "GisLayerVector.h"
#include "UBddRequest.h"
#include "UCartoServices.h"
#include "UExternalLayer.h"
#include "UMapParams.h"
#include "UTtkgpParams.h"
#include "UUserContext.h"

#include <QFileInfo>

namespace mapdeck {

void QVLayerCarto::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        qvcarto::cartoAppendLog(cLogFileName, text);
}

void QVLayerCarto::initLayer(int typeLayerCode, const QString& typeLayerWord,
                             std::shared_ptr<gis::TGIS_LayerVector> theLayerVector,
                             const TParamDict& params, bool sort,
                             std::shared_ptr<qvcarto::ExternalLayer> extLayer,
                             qvcarto::TUserContext* ctx) {
    context = ctx;
    withStatProcessing = true;
    storeLegend.clear();
    // Type and layer are assigned before setZoomThreshold() and buildDicoID(), which read them;
    // likewise the schema and connection string come before the label source and index finder.
    typeLayer = typeLayerCode;
    theLayer = std::move(theLayerVector);
    libelle = typeLayerWord;
    sorting = sort;
    const QString key = QStringLiteral("ZAZ_") + typeLayerWord;
    champJointCouche = params.value(key + QStringLiteral("_NOM_JOINT_COUCHE"));
    champJointBase = params.value(key + QStringLiteral("_NOM_JOINT_BASE"));
    vueBdd = params.value(key + QStringLiteral("_NOM_VIEW_BDD"));
    champAltitude = params.value(key + QStringLiteral("_NOM_CHAMP_ALTITUDE"));
    champHauteur = params.value(key + QStringLiteral("_NOM_CHAMP_HAUTEUR"));
    champLibelle = params.value(key + QStringLiteral("_NOM_CHAMP_LIBELLE"));
    aliasCouche = params.value(key + QStringLiteral("_ALIAS"));
    fldNumEmpl = params.value(key + QStringLiteral("_NOM_EMPL"));
    theExternalLayer = std::move(extLayer);
    _dictDataCol.clear();
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = ctx ? ctx->logFileNameFor(QStringLiteral("LayerCarto")) : QString();
    _lstFldEmplDecoup.clear();
    // Empty entries are dropped and later ones move up: with DECOUP2 empty, DECOUP3 becomes second
    // in the list.
    for (int i = 1; i <= 5; ++i) {
        const QString f = params.value(QStringLiteral("ZAZ_EMPLACEMENT_DECOUP%1").arg(i));
        if (!f.isEmpty())
            _lstFldEmplDecoup << f;
    }
    bddSchema = schemaPrefix(params);
    projectPath = params.value(QStringLiteral("ZAZ_PROJET"));
    qvcarto::TTtkgpParams project;
    setZoomThreshold(project.getZoomThreshold(projectPath), params);
    // The credentials were quoted when the template was expanded.
    connexionString = expandConnectionTemplate(params);

    if (typeLayer >= 0 && typeLayer < 10) {
        // refreshLabels() passes indLabel as an index into this list, so the order matters: 0 is
        // CLE_EMPL and 6 is DATE_ECHEANCE. The two extra fields go at the end, which leaves those
        // indexes unchanged.
        labelFields = {QStringLiteral("CLE_EMPL"),       QStringLiteral("DERNIER_INHUME"),
                       QStringLiteral("NUM_EMPL_LONG"),  QStringLiteral("NUM_EMPL_COURT"),
                       QStringLiteral("NUM_TITRE"),      QStringLiteral("NUM_CONCESSION"),
                       QStringLiteral("DATE_ECHEANCE")};
        if (ctx && ctx->isAppliVersionNewerThan(4, 2))
            labelFields << QStringLiteral("CONCESSIONNAIRE") << QStringLiteral("DERNIER_TITULAIRE");
        theLabelCarto = std::make_unique<LabelCarto>();
        theLabelCarto->initLabelCarto(labelFields, connexionString, champJointCouche, theLayer,
                                      bddSchema, ctx, params, typeLayer);
    }
    buildDicoID();
    theIndexFinder = std::make_unique<IndexFinder>();
    // Other types get a finder without set-up, whose isIndexed() raises once it has ids to look
    // up.
    if ((typeLayer >= 0 && typeLayer < 10) || typeLayer == 20 || typeLayer == 30)
        theIndexFinder->initIndexEmpl(connexionString, &dicoID, bddSchema, champJointBase,
                                      typeLayer, ctx);
    idsSelected.clear();
}

void QVLayerCarto::buildDicoID() {
    dicoID.assign(theLayer, champJointCouche);
}

// With t > 0 the two ranges meet at t: for t = 0.001, locations get 0.001 to 1 and divisions
// 0.000001 to 0.001, while other types get the full 0.000001 to 1. A zero or negative t takes the
// range from the project's setting for the layer's file.
void QVLayerCarto::setZoomThreshold(double t, const TParamDict& params) {
    const bool location = typeLayer >= 0 && typeLayer < 10;
    const bool division = typeLayer >= 20 && typeLayer <= 24;
    if (t > 0) {
        maxScaleKalm = division ? t : 1;
        minScaleKalm = location ? t : 0.000001;
        return;
    }
    qvcarto::TTtkgpParams project;
    const QString file = QFileInfo(theLayer ? theLayer->Path : QString()).fileName();
    const QString path = params.value(QStringLiteral("ZAZ_PROJET"));
    maxScaleKalm = project.getMaxScaleLayer(file, path);
    minScaleKalm = project.getMinScaleLayer(file, path);
    // A division layer without a range of its own is not shown by scale.
    if (division && maxScaleKalm == 1 && minScaleKalm <= 0.000001) {
        // Minimum above maximum makes an empty range that no scale falls into.
        maxScaleKalm = 0.000001;
        minScaleKalm = 1;
    }
}

// Empties the selection on the shapes and in idsSelected together so that they agree, then refills
// dicoID from the current layer.
void QVLayerCarto::actualise() {
    if (theLayer)
        theLayer->DeselectAll();
    idsSelected.clear();
    buildDicoID();
    if (typeLayer >= 0 && typeLayer < 10 && theIndexFinder)
        theIndexFinder->setDictIndex(&dicoID);
}

// The label source gets the same layer, or labels would still be built from the former one. dicoID
// is not refilled here; actualise() does that.
void QVLayerCarto::setLayer(std::shared_ptr<gis::TGIS_LayerVector> layer) {
    theLayer = std::move(layer);
    if (theLabelCarto)
        theLabelCarto->setLabelLayer(theLayer);
}

void QVLayerCarto::copyInternalSelection(bool newSel, const QStringList& lstIdSuppr,
                                         const QStringList& lstIdAdd) {
    if (!getLayer())
        return;
    // Sets the flag on the dictionary's shape and on the shape of the same Uid in theLayer; an id
    // missing from dicoID is ignored.
    auto mark = [&](const QString& id, bool on) {
        const auto copy = dicoID.value(id);
        if (!copy)
            return;
        copy->SetIsSelected(on);
        if (theLayer)
            if (gis::TGIS_Shape* s = theLayer->GetShape(copy->Uid()))
                s->SetIsSelected(on);
    };
    // A new selection starts from nothing, so lstIdSuppr is not read.
    if (newSel) {
        if (memLayer && theLayer)
            theLayer->DeselectAll();
        idsSelected.clear();
    } else {
        for (const QString& id : lstIdSuppr)
            if (idsSelected.removeOne(id))
                mark(id, false);
    }
    idsSelected << lstIdAdd;
    for (const QString& id : lstIdAdd)
        mark(id, true);
}

void QVLayerCarto::refreshLabels(const gis::TGIS_Extent& extent, int indLabel, bool forBuilding,
                                 int pnChartMode) {
    if (!theLabelCarto)
        return;
    WriteToLog(QStringLiteral("[refreshLabels] in refreshLabels"));
    dicoLabels.clear();
    WriteToLog(QStringLiteral("[refreshLabels] memLayer exist"));
    if (ColumbariumFaceView* face = columbariumFaceView()) {
        WriteToLog(QStringLiteral("[refreshLabels] FrmColumbarium exist"));
        if (_requestColumb)
            WriteToLog(QStringLiteral("[refreshLabels] _requestColumb exist"));
        // A visible columbarium view replaces the joined data with that of its current
        // columbarium; otherwise _dictDataCol keeps what it held. Numbers become text because the
        // colour classes are keyed by text, so 3 is looked up as "3".
        if (face->isVisible() && _requestColumb) {
            WriteToLog(QStringLiteral("[refreshLabels] FrmColumbarium visible id col=") +
                       face->currentColumbId());
            _dictDataCol.clear();
            const auto attributes = _requestColumb->attributesFromId(face->currentColumbId());
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
                for (auto f = it.value().cbegin(); f != it.value().cend(); ++f)
                    _dictDataCol[it.key()][f.key()] = QString::number(f.value());
        }
    }
    // A null pointer tells getLabels() there is no joined data: labels then come from the shapes
    // in the extent alone, with no theme colour or font.
    dicoLabels = theLabelCarto->getLabels(extent, _dictDataCol.isEmpty() ? nullptr : &_dictDataCol,
                                          indLabel, forBuilding, pnChartMode);
}

void QVLayerCarto::setStoredLegend() {
    if (const auto layer = getLayer())
        storeLegend = layer->ParamsList.SaveToStrings();
}

// Edits the stored list in place and returns a reference to it. The lines "[TatukGIS Layer]",
// "A=1" become "A=1", "Label.Allocator=YES"; a second call then changes nothing.
QStringList& QVLayerCarto::getStoredLegend() {
    if (!storeLegend.isEmpty()) {
        if (storeLegend.first().contains(QLatin1String("[TatukGIS Layer]"), Qt::CaseInsensitive))
            storeLegend.removeFirst();
        bool allocator = false;
        for (const QString& l : storeLegend)
            allocator = allocator || l.contains(QLatin1String("Label.Allocator"), Qt::CaseInsensitive);
        if (!allocator)
            storeLegend << QStringLiteral("Label.Allocator=YES");
    }
    return storeLegend;
}

const TDictOjbString* QVLayerCarto::getDictLibelleID() {
    if (typeLayer != 20)
        return nullptr;
    // Loaded on first use and kept until Close(), after which pointers handed out earlier are
    // invalid.
    if (!dicoIdLibelle) {
        TBddRequest request;
        request.initConnection(connexionString, bddSchema);
        dicoIdLibelle = std::make_unique<TDictOjbString>(request.getDecoupNamefromID());
        request.closeConnexion();
    }
    return dicoIdLibelle.get();
}

void QVLayerCarto::Close() {
    // The ids point into the layer's shapes, which its revert frees.
    dicoID.clear();
    // Type 90 keeps its layers open and attached; the cached state below is cleared for it as
    // well.
    if (typeLayer != 90) {
        if (theLayer)
            theLayer->RevertAll();
        theLayer.reset();
        if (memLayer)
            memLayer->RevertAll();
        memLayer.reset();
        if (theExternalLayer)
            theExternalLayer->close();
        theExternalLayer.reset();
    }
    storeLegend.clear();
    dicoLabels.clear();
    dicoIdLibelle.reset();
    dicoID.clear();
    idsSelected.clear();
    if (theLabelCarto)
        theLabelCarto->Close();
    if (theIndexFinder)
        theIndexFinder->Close();
}

} // namespace mapdeck
