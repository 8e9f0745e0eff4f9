/*
 * Copies selected shapes to a separate selection layer of the viewer and passes a selected shape
 * to the inspector. The two paths are independent: the first needs only the viewer, the second the
 * pointers given to initSelector. Showing adds to what is already there, so clearSelection must
 * come first when the selection is to be replaced.
 */
#include "UShapeSelector.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UDecoup.h"
#include "UError.h"
#include "UPlace.h"

namespace plandesk {

bool TShapeSelector::initSelector(TError* e, TLayerDict* l, gis::TGIS_ViewerWnd* v, TBddRequest* r,
                                  qvcarto::TUserContext* ctx, TUndoRedo* u, TInspectorView* i) {
    errors = e;
    dictLayers = l;
    GIS = v;
    bddRequest = r;
    userContext = ctx;
    undoRedo = u;
    inspector = i;
    return true;
}

// Gives null without a viewer or when the layer found is not a vector layer; both callers then do
// nothing.
gis::TGIS_LayerVector* TShapeSelector::selectionLayer() const {
    if (!GIS)
        return nullptr;
    return dynamic_cast<gis::TGIS_LayerVector*>(GIS->Get(QStringLiteral("SelectionLayer")).get());
}

void TShapeSelector::clearSelection() {
    gis::TGIS_LayerVector* sel = selectionLayer();
    if (!sel)
        return;
    for (const auto& s : sel->Items())
        if (!s->IsDeleted())
            sel->Delete(s->Uid());
}

void TShapeSelector::showSelection(const QList<const gis::TGIS_Shape*>& shapes,
                                   const gis::TGIS_LayerVector& layer) {
    gis::TGIS_LayerVector* sel = selectionLayer();
    if (!sel)
        return;
    for (const gis::TGIS_Shape* s : shapes) {
        gis::TGIS_Shape* copy = sel->AddShape(*s, false);
        copy->SetIsSelected(false);
        // These settings belong to the whole selection layer, not to the copy, so the colour of
        // the last call applies to earlier copies too.
        gis::TGIS_ParamsArea& area = sel->Params().Area;
        area.OutlineColor = layer.Params().Area.OutlineColor;
        area.OutlineBackColor = area.OutlineColor;
        sel->Params().Line.Color = area.OutlineColor;
        area.OutlineStyle = gis::gisPsSolid;
        area.OutlineWidth = -10;
        area.Pattern = gis::gisBsClear;
        area.SmartSize = 16;
        copy->Invalidate();
    }
    sel->Invalidate();
}

// Tries the shape as a plot and then as a division, whatever the first attempt gave. Errors are
// shown only after a plot was accepted, and the result is true in every case.
bool TShapeSelector::showInInspector(gis::TGIS_Shape* shape, int selectedCount) {
    if (!shape) {
        if (inspector)
            inspector->showNothing();
        return true;
    }
    TPlace place;
    if (place.initPlace(shape, errors, dictLayers, bddRequest, userContext, 0, 0, undoRedo)) {
        if (inspector) {
            inspector->showPlace(place, selectedCount);
            if (errors && errors->hasErrors())
                inspector->showErrors(*errors);
        }
    }
    TDecoup decoup;
    if (decoup.initDecoup(shape, dictLayers, bddRequest, userContext, undoRedo)) {
        decoup.setErrors(errors);
        if (inspector)
            inspector->showDecoup(decoup, selectedCount);
    }
    return true;
}

} // namespace plandesk
