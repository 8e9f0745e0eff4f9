#pragma once
// Shows the selected entities on the viewer's "SelectionLayer" (copies outlined in the colour of
// their own layer, no fill) and hands the selected entity to the attribute inspector as a plot
// and as a division. The inspector is the library's window: it is reached through
// TInspectorView, which the windows implement; without one nothing is shown.

#include "UApplicationLayer.h"

#include <QList>

namespace gis {
class TGIS_Shape;
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;
class TBddRequest;
class TUndoRedo;
class TPlace;
class TDecoup;

class TInspectorView {
public:
    virtual ~TInspectorView() = default;
    virtual void showNothing() = 0;
    virtual void showPlace(TPlace& place, int selectedCount) = 0;
    virtual void showDecoup(TDecoup& decoup, int selectedCount) = 0;
    virtual void showErrors(TError& errors) = 0;
};

class TShapeSelector {
public:
    bool initSelector(TError* errors, TLayerDict* layers, gis::TGIS_ViewerWnd* viewer,
                      TBddRequest* bddRequest, qvcarto::TUserContext* userContext, TUndoRedo* undoRedo,
                      TInspectorView* inspector = nullptr);
    void clearSelection();
    void showSelection(const QList<const gis::TGIS_Shape*>& shapes, const gis::TGIS_LayerVector& layer);
    bool showInInspector(gis::TGIS_Shape* shape, int selectedCount);

private:
    gis::TGIS_LayerVector* selectionLayer() const;

    TError* errors = nullptr;
    TLayerDict* dictLayers = nullptr;
    gis::TGIS_ViewerWnd* GIS = nullptr;
    TBddRequest* bddRequest = nullptr;
    qvcarto::TUserContext* userContext = nullptr;
    TUndoRedo* undoRedo = nullptr;
    TInspectorView* inspector = nullptr;
};

} // namespace plandesk
