#pragma once
// The in-memory copy of a product layer for the visible extent, joined to the cemetery
// database on the map id: location copies get their theme classes from KM_CARTO_EMPL and their
// works state from KM_CARTO_TRAV, division and building copies the counters of
// ProcessingStat. Ids travel in slices of up to 501 then 500 bound values; a user without the
// right 1 never receives rows of the restricted zones. Database errors are raised to the caller.

#include "UProcessingStatistiques.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace ado {
class Connection;
}
namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
struct TGIS_Extent;
} // namespace gis
namespace qvcarto {
class TUserContext;
}

namespace mapdeck {

class QVLayerCarto;
class WorkManager;

class JoinLayer {
public:
    // "OK", or the pool's or the exception's text.
    QString initConnexion(const QString& connectString, const QString& schema, bool withLog,
                          bool workManagement);
    void closeConnexion();
    // The current work's manager (not owned, none allowed): the locations leaving its deleted
    // zones show no state for that work.
    void setWorkZoneMgr(const WorkManager* mgr) { wMgr = mgr; }
    std::shared_ptr<gis::TGIS_LayerVector> initLayer(QVLayerCarto* layerKalmora,
                                                     QVLayerCarto* layerKalmoraEmpl,
                                                     const gis::TGIS_Extent& activeViewExtent,
                                                     gis::TGIS_ViewerWnd* GIS,
                                                     qvcarto::TUserContext* userCtx);
    // With only, the shapes of those map ids alone are joined again, the others keep their
    // values: a kept copy refreshed for the rows that changed (after beginLayer).
    std::shared_ptr<gis::TGIS_LayerVector> initJoin(const QStringList& lstFieldsStat,
                                                    const QString& fldJoinShape,
                                                    std::shared_ptr<gis::TGIS_LayerVector> memLayer,
                                                    gis::TGIS_LayerVector* theLayer, bool sorting,
                                                    const QDateTime& dtRef,
                                                    const QSet<QString>* only = nullptr);
    // What initLayer sets up for the join of one wrapper, without making a copy.
    void beginLayer(QVLayerCarto* layerKalmora, QVLayerCarto* layerKalmoraEmpl,
                    qvcarto::TUserContext* userCtx);
    // Statements run by the last initJoin (their shown text), for the checks of batch sizes.
    const QStringList& lastStatements() const { return statements; }

private:
    using TRow = QList<int>; // one value per joined field, in the fields' order
    void joinBatch(const QStringList& ids, QHash<QString, TRow>& dict, const QDateTime& dtRef,
                   const QString& joinField, const QStringList& fields);

    ado::Connection* connectionADO = nullptr;
    QString fldNameIDShape;
    std::unique_ptr<ProcessingStat> durationProc;
    QString bddSchema;
    qvcarto::TUserContext* userContext = nullptr;
    bool WorkMnanagementEnable = false;
    QVLayerCarto* currentLayerKalmora = nullptr;
    QString connectString;
    const WorkManager* wMgr = nullptr;
    QStringList statements;
};

} // namespace mapdeck
