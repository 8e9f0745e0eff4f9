#pragma once
// Coherence of the plan: a plot's division attributes must name the divisions it lies in, plots
// may not overlap at the same altitude, nobody creates plots in a zone he is barred from, and map
// ids must be present and unique. Result lists hold copies made for the caller.
// The whole-plan scans keep the viewer's rotation as they found it and let pending events run.

#include "UApplicationLayer.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace gis {
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace plandesk {

class TError;
class TBddRequest;
class TUndoRedo;

using TShapeList = std::vector<std::unique_ptr<gis::TGIS_Shape>>;

class TVerifyCoherence {
public:
    void initVerifyCoherence(TError* errors, TLayerDict* layers, TBddRequest* request,
                             qvcarto::TUserContext* userContext, gis::TGIS_ViewerWnd* viewer,
                             TUndoRedo* undo);
    bool controlEmplacement(const gis::TGIS_Shape& shape);
    bool controlDecoupage(const gis::TGIS_Shape& shape, const QString& kind);
    int getChangeFlags() const { return changeFlags; }
    const QStringList& getFoundCodes() const { return foundCodes; }
    const TShapeList& getExcludedPlots() const { return excludedPlots; }
    const TShapeList& getNewPlots() const { return newPlots; }
    bool acceptFoundDecoups(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before);
    bool clearPlotDecoups(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before);
    bool integrateNewPlots(const QString& kind);
    bool detachNewPlots(const QString& kind);
    bool detachExcludedPlots(const QString& kind);
    gis::TGIS_Shape* getResultShape() const { return resultShape; }
    void setResultShape(gis::TGIS_Shape* s) { resultShape = s; }
    TShapeList getAllBadCoherenceEmplacement();
    std::vector<TShapeList> getAllDuplicatesId();
    TShapeList getPlotsWithoutIdCarto();

private:
    void log(const QString& text) const;
    bool saveWithCode(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before, const QStringList& codes,
                      bool applyRights);
    bool applyToPlots(const TShapeList& plots, const QString& kind, const QString& code);

    TError* errors = nullptr;
    TLayerDict* layers = nullptr;
    QStringList foundCodes;
    QStringList levels;
    TShapeList excludedPlots;
    TShapeList newPlots;
    QString currentCode;
    int changeFlags = 0;
    gis::TGIS_Shape* resultShape = nullptr;
    TBddRequest* request = nullptr;
    qvcarto::TUserContext* userContext = nullptr;
    bool logEnabled = false;
    QString logFileName;
    gis::TGIS_ViewerWnd* viewer = nullptr;
    TUndoRedo* undo = nullptr;
};

} // namespace plandesk
