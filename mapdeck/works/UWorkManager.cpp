/*
 * Answers, for one work at a time, which map locations its zones cover, by running spatial tests
 * of the zone layer against the displayed location layer. initWorkManager has to come first, since
 * it sets the work code and the two layers that the zone and location searches read. A drawn zone
 * then goes through modelateZoneWithEmpl, which refills lstZoneToDelete; addZoneToDelete turns
 * that list into the dictionary of locations that lost their zone, and setEditingZone compares it
 * with the edited zone. calcIntersectEmpl works apart from that path, from the current selection
 * and the zones in the layer.
 */
#include "UWorkManager.h"

#include "CartoLog_p.h"
#include "Dialogs.h"
#include "UBddRequest.h"
#include "UConnection.h"
#include "ULayerCarto.h"
#include "UUserContext.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisTopology.h"

#include <QSet>
#include <cmath>

namespace mapdeck {

namespace {

// A missing or null field reads as 0, so a zone without CD_T belongs to work 0, not to the
// unrecorded ones. Values that convert to a double are rounded, so 11.9999 gives 12 where a cast
// would give 11.
qint64 intField(const gis::TGIS_Shape& s, const QString& name) {
    const QVariant v = s.GetField(name);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? qint64(std::llround(d)) : v.toLongLong();
}

// Ids are compared as text throughout, so a whole-number field is printed as an integer however
// the value is held. A null value gives an empty string.
QString idText(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    const int i = s.FindField(field);
    if (i >= 0 && s.Fields().at(i).FieldType == gis::gisFieldTypeNumber &&
        s.Fields().at(i).Decimal == 0 && !v.isNull())
        return QString::number(v.toLongLong());
    return v.toString();
}

// Splitting an empty string would give a list with one empty id, hence the test. Empty entries
// inside the text stay: "a,,b" gives three.
QStringList splitIds(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

} // namespace

// Defined here because the header only forward-declares TGIS_Shape, and destroying lstZoneToDelete
// needs the complete type.
WorkManager::~WorkManager() = default;

void WorkManager::WriteToLog(const QString& text) const {
    if (cWriteToLog)
        qvcarto::cartoAppendLog(cLogFileName, text);
}

// With id_t 12, zones coded 12 and -1 pass and a zone coded 7 does not.
bool WorkManager::isOfWork(const gis::TGIS_Shape& zone) const {
    const qint64 cd = intField(zone, QStringLiteral("CD_T"));
    return cd == -1 || cd == id_t;
}

void WorkManager::initWorkManager(int id_Work, int typeAccess, QVLayerCarto* lEmpl,
                                  QVLayerCarto* lZone, gis::TGIS_ViewerWnd*,
                                  qvcarto::TUserContext* ctx) {
    // Ends the state set by addValuesForTest, so that calcIntersectEmpl reads the map again.
    testMode = false;
    id_t = id_Work;
    accessibilityCode = typeAccess;
    userContext = ctx;
    layerEmplKalmora = lEmpl;
    layerWorkKalmora = lZone;
    // The dictionary is emptied only here; Close leaves it readable.
    dictSupprWorkEmpl.clear();
    if (ctx) {
        cWriteToLog = ctx->getEnableLog();
        cLogFileName = ctx->logFileNameFor(QStringLiteral("WorkManager"));
    }
    lstIdCartoEmpl.clear();
    lstIdCartoEmplExclud.clear();
    lstIdCartoEmplToRemove.clear();
    lstEmplSelectedInZone.clear();
    lstEmplRemoveInZone.clear();
    lstZoneToDelete.clear();
    excludEmplSelect.clear();
    WriteToLog(QStringLiteral("[initWorkManager] id_t=%1 accessCode=%2").arg(id_t).arg(typeAccess));
    if (!lZone || !lZone->getOriginalLayer())
        return;
    for (gis::TGIS_Shape* z : lZone->getOriginalLayer()->Loop()) {
        if (z->IsDeleted() || !isOfWork(*z))
            continue;
        // The colour goes on the zone's own parameters rather than the layer's, so zones of other
        // works keep their look.
        gis::TGIS_ParamsSection& look = z->MakeEditable()->Params();
        look.Area.Color = QColor(0, 0x80, 0);
        look.Area.Pattern = gis::gisBsSolid; // a fill colour shows only with a fill
        z->Invalidate();
    }
}

// The extent narrows the search and Relate decides. Pattern "T" asks for the interiors to
// intersect, so a location that only shares an edge with the zone is left out. The pointers still
// belong to the layer.
std::vector<gis::TGIS_Shape*> WorkManager::locationShapesIn(const gis::TGIS_Shape& zone) const {
    std::vector<gis::TGIS_Shape*> out;
    if (!layerEmplKalmora || !layerEmplKalmora->getLayer())
        return out;
    for (gis::TGIS_Shape* s : layerEmplKalmora->getLayer()->Loop(zone.Extent()))
        if (!s->IsDeleted() && s->Relate(zone, QStringLiteral("T")))
            out.push_back(s);
    return out;
}

QStringList WorkManager::locationsIn(const gis::TGIS_Shape& zone) const {
    QStringList ids;
    const QString field = layerEmplKalmora ? layerEmplKalmora->champJointureCouche() : QString();
    for (gis::TGIS_Shape* s : locationShapesIn(zone))
        ids << idText(*s, field);
    return ids;
}

// Both flags are ignored. Selected locations come first; then those under the work's zones that
// are not selected go into both lists. With a zone over A1 and A2 and only A2 selected, the
// affected list is "A2,A1" and the excluded list "A1".
void WorkManager::calcIntersectEmpl(bool, bool) {
    if (testMode)
        return;
    lstIdCartoEmpl.clear();
    // Exclusions toggled through addExcludedEmpl are lost here, as the list is rebuilt from the
    // map.
    lstIdCartoEmplExclud.clear();
    if (!layerEmplKalmora)
        return;
    const QString field = layerEmplKalmora->champJointureCouche();
    // The selection lives on the displayed copy when there is one; a location counts once.
    QSet<QString> selected;
    for (const auto& layer : {layerEmplKalmora->getOriginalLayer(), layerEmplKalmora->getLayer()}) {
        if (!layer)
            continue;
        for (gis::TGIS_Shape* s : layer->Loop())
            if (!s->IsDeleted() && s->IsSelected()) {
                const QString id = idText(*s, field);
                if (!selected.contains(id)) {
                    selected.insert(id);
                    lstIdCartoEmpl << id;
                }
            }
    }
    if (!layerWorkKalmora || !layerWorkKalmora->getOriginalLayer())
        return;
    for (gis::TGIS_Shape* z : layerWorkKalmora->getOriginalLayer()->Loop()) {
        if (z->IsDeleted() || !isOfWork(*z))
            continue;
        for (gis::TGIS_Shape* s : locationShapesIn(*z)) {
            const QString id = idText(*s, field);
            if (s->IsSelected() || selected.contains(id))
                continue;
            lstIdCartoEmplExclud << id;
            lstIdCartoEmpl << id;
        }
    }
    WriteToLog(QStringLiteral("[calcIntersectEmpl] lstEmpl=") + getIntersectEmpl() +
               QStringLiteral(" lstEmplExclud=") + getIntersectEmplExcl());
}

std::unique_ptr<gis::TGIS_Shape>
WorkManager::modelateZoneWithEmpl(const gis::TGIS_Shape& shpOrigine, bool withSmooth) {
    std::unique_ptr<gis::TGIS_Shape> s = shpOrigine.CreateCopy();
    // When smoothing yields no shape, the plain copy is kept.
    if (withSmooth)
        if (auto smooth = s->Smooth(5))
            s = std::move(smooth);
    const gis::TGIS_Topology topology;
    // Every location the zone touches, tested against the zone before any union; one union of
    // all outlines gives the same outline as folding them in one by one.
    std::vector<const gis::TGIS_Shape*> outlines{s.get()};
    for (gis::TGIS_Shape* loc : locationShapesIn(*s))
        outlines.push_back(loc);
    lstZoneToDelete.clear();
    std::vector<qint64> merged;
    if (layerWorkKalmora && layerWorkKalmora->getOriginalLayer()) {
        // "T" needs overlapping interiors. The fifth place of the pattern compares boundary with
        // boundary, so "****T" also takes a zone that merely touches the drawn one along its edge.
        const QString how = withSmooth ? QStringLiteral("T") : QStringLiteral("****T");
        const qint64 ownId = intField(shpOrigine, QStringLiteral("ID"));
        // Zones are tested against the shape as drawn, not against the outline grown to whole
        // locations, so growth alone does not pull in a further zone.
        for (gis::TGIS_Shape* z : layerWorkKalmora->getOriginalLayer()->Loop(shpOrigine.Extent())) {
            if (z == &shpOrigine || z->IsDeleted() || !isOfWork(*z) || !z->Relate(shpOrigine, how))
                continue;
            // The pointer test above misses a copy of a stored zone; an equal ID marks it as the
            // same zone, which must not be merged into itself.
            if (intField(*z, QStringLiteral("ID")) == ownId)
                continue;
            // The list keeps its own copy because the layer's shape is deleted below.
            lstZoneToDelete.push_back(z->CreateCopy());
            outlines.push_back(z);
            merged.push_back(z->Uid());
        }
    }
    if (outlines.size() > 1)
        if (auto u = topology.UnionAll(outlines))
            s = std::move(u);
    // Deletion waits until here because the union reads the layer's own shapes through outlines;
    // only the uids are needed now.
    for (qint64 uid : merged)
        layerWorkKalmora->getOriginalLayer()->Delete(uid);
    return s;
}

// Maps each location under the listed zones to the current work code. An id already present keeps
// its first entry.
void WorkManager::recordDeletedZones() {
    if (!layerEmplKalmora)
        return;
    for (const auto& z : lstZoneToDelete)
        for (const QString& id : locationsIn(*z))
            if (!dictSupprWorkEmpl.contains(id))
                dictSupprWorkEmpl.insert(id, DictElement(id_t));
}

// Replaces the list instead of adding to it, so zones left by an earlier merge are dropped unless
// they are passed in again.
void WorkManager::addZoneToDelete(const gis::TGIS_Shape& shp) {
    auto copy = shp.CreateCopy(); // the shape may be one of the list itself
    lstZoneToDelete.clear();
    lstZoneToDelete.push_back(std::move(copy));
    recordDeletedZones();
}

void WorkManager::addZoneToDelete(std::vector<std::unique_ptr<gis::TGIS_Shape>> lstShp) {
    lstZoneToDelete = std::move(lstShp);
    recordDeletedZones();
}

// Needs lstZoneToDelete to hold the zones being replaced. If those cover A1 and A2 and the new
// zone covers A2 and A3, A2 cancels out, A3 enters and A1 leaves. A null shape makes all the old
// locations leave.
void WorkManager::setEditingZone(const gis::TGIS_Shape* shp) {
    lstEmplSelectedInZone.clear();
    lstEmplRemoveInZone.clear();
    if (shp)
        lstEmplSelectedInZone = locationsIn(*shp);
    for (const auto& z : lstZoneToDelete)
        for (const QString& id : locationsIn(*z)) {
            if (!lstEmplSelectedInZone.contains(id))
                lstEmplRemoveInZone << id;
            else
                lstEmplSelectedInZone.removeAll(id);
        }
    WriteToLog(QStringLiteral("[setEditingZone] in=") + getLstEmplSelectedInZone() +
               QStringLiteral(" out=") + getLstEmplRemoveInZone());
}

// Works as a toggle: a second call with the same id takes the exclusion back. The affected list is
// not changed.
void WorkManager::addExcludedEmpl(const QString& idCarto) {
    if (lstIdCartoEmplExclud.contains(idCarto))
        lstIdCartoEmplExclud.removeAll(idCarto);
    else
        lstIdCartoEmplExclud << idCarto;
}

// An empty text keeps the previous list; initWorkManager is what clears it.
void WorkManager::setEmplToRemove(const QString& lstEmpl) {
    if (!lstEmpl.isEmpty())
        lstIdCartoEmplToRemove = splitIds(lstEmpl);
}

// A null context is handled like a failed connection: an error box and an empty list.
QStringList WorkManager::getLstEmplInWork(int CD_T) {
    QStringList out;
    ado::Connection* connection =
        userContext ? qvcarto::Connection::getConnection(userContext->getUserConnexionString())
                    : nullptr;
    if (!connection) {
        dialogs::MessageDlg(QStringLiteral("Une erreur est survenue dans la requête") +
                                QStringLiteral(" Connection Error"),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return out;
    }
    TBoundSelect select;
    // The schema text is joined straight to the table name, so it must bring its own separator.
    // The work code is an int, so only digits and a sign can enter the statement.
    select.sql = QStringLiteral("SELECT ID_CARTO_EMPL FROM ") + userContext->getUserSchema() +
                 QStringLiteral("KM_CARTO_TRAV WHERE CD_T = ") + QString::number(CD_T);
    select.shown = select.sql;
    WriteToLog(QStringLiteral("getLstEmplInWork SQL=") + select.sql);
    try {
        // Rows are added as they arrive, so ids read before an exception are still returned.
        runSelect(*connection, select, {QStringLiteral("ID_CARTO_EMPL")},
                  [&](const QStringList& row) { out << row.value(0); });
    } catch (const std::exception& e) {
        dialogs::MessageDlg(QStringLiteral("Une erreur est survenue dans la requête") +
                                QStringLiteral(" (") + select.sql + QStringLiteral(") ") +
                                QString::fromUtf8(e.what()),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
    }
    return out;
}

// Fills four lists with the same ids. The flag stops calcIntersectEmpl from overwriting them until
// the next initWorkManager, but setEditingZone still recomputes its two.
void WorkManager::addValuesForTest(const QString& value) {
    const QStringList ids = splitIds(value);
    lstIdCartoEmpl = ids;
    lstIdCartoEmplExclud = ids;
    lstEmplSelectedInZone = ids;
    lstEmplRemoveInZone = ids;
    testMode = true;
}

// Clears the working lists only: the work code, layer pointers, test flag and dictionary of
// deleted zones remain.
void WorkManager::Close() {
    lstIdCartoEmpl.clear();
    lstIdCartoEmplExclud.clear();
    lstEmplSelectedInZone.clear();
    lstEmplRemoveInZone.clear();
    lstZoneToDelete.clear();
}

} // namespace mapdeck
