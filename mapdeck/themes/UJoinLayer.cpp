/*
 * Builds in-memory copies of map layers and writes integer classes, looked up by map id for a
 * reference date, into the fields of their shapes. A connection is opened first; initLayer then
 * records the layer's settings through beginLayer and makes the copy, and initJoin gathers the
 * shape ids, has joinBatch turn them into rows slice by slice, and writes those rows back. The
 * presence of durationProc decides whether rows come from computed counters or from SQL. initJoin
 * releases that object when it ends, so a further statistics join needs beginLayer again.
 */
#include "UJoinLayer.h"

#include "UBddRequest.h"
#include "ULayerCarto.h"
#include "UWorkManager.h"

#include "UConnection.h"
#include "UExternalLayer.h"
#include "UUserContext.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisTypes.h"
#include "GisViewerWnd.h"

#include <QSet>
#include <cmath>

namespace mapdeck {

// Failures come back as text, whether getConnection returns null or throws, so a caller compares
// the result with "OK".
QString JoinLayer::initConnexion(const QString& conStr, const QString& schema, bool,
                                 bool workManagement) {
    connectString = conStr;
    WorkMnanagementEnable = workManagement;
    try {
        connectionADO = qvcarto::Connection::getConnection(conStr);
        // The schema is pasted directly before table names, so "km" is stored as "km." while "km."
        // and an empty schema stay as they are.
        bddSchema = schema.isEmpty() || schema.endsWith(QLatin1Char('.'))
                        ? schema
                        : schema + QLatin1Char('.');
        if (!connectionADO)
            return qvcarto::Connection::getErrorMessage();
        return QStringLiteral("OK");
    } catch (const std::exception& e) {
        connectionADO = nullptr;
        return QString::fromUtf8(e.what());
    }
}

// The pointer is dropped, not deleted. The calculator was given the same connection in beginLayer,
// so it goes too; a table join after this throws in joinBatch.
void JoinLayer::closeConnexion() {
    durationProc.reset();
    connectionADO = nullptr;
}

// Keeps w and ctx as plain pointers that the later join reads, so both must outlive it.
void JoinLayer::beginLayer(QVLayerCarto* w, QVLayerCarto* locations, qvcarto::TUserContext* ctx) {
    userContext = ctx;
    currentLayerKalmora = w;
    const int code = w->typeLayerKalmora();
    // Cleared first, so that a layer without statistics does not inherit the previous layer's
    // calculator and takes the SQL path.
    durationProc.reset();
    // Code 25 with statistics turned on gets a calculator; code 30, or 25 with them turned off,
    // does not.
    if (((code >= 20 && code <= 29) || code == 50) && w->isWithStatProcessing()) {
        durationProc = std::make_unique<ProcessingStat>();
        durationProc->initProcessingStat(w, locations, connectionADO, bddSchema, ctx,
                                         WorkMnanagementEnable);
    }
    fldNameIDShape = w->champJointureCouche();
}

std::shared_ptr<gis::TGIS_LayerVector>
JoinLayer::initLayer(QVLayerCarto* w, QVLayerCarto* locations, const gis::TGIS_Extent& extent,
                     gis::TGIS_ViewerWnd* GIS, qvcarto::TUserContext* ctx) {
    beginLayer(w, locations, ctx);
    const int code = w->typeLayerKalmora();
    // An unsorted external layer is returned as its store delivers it, possibly null, and none of
    // the copying below applies.
    if (!w->getSorting() && w->getExternalLayer()) {
        auto ext = w->getExternalLayer();
        auto layer = ext->getLayer(extent, GIS, ext->getLayerName() + QLatin1Char('2'));
        if (layer) {
            layer->IgnoreShapeParams = false;
            // The wrapper's map ids learn the shapes that the store sends for this view.
            for (gis::TGIS_Shape* s : layer->Loop(extent)) {
                const QString id = s->GetField(fldNameIDShape).toString();
                // Ids already known keep the shape they have.
                if (!w->getdictUids().contains(id))
                    w->addUidCopy(id, s->CreateSharedCopy());
            }
        }
        return layer;
    }
    auto source = w->getOriginalLayer();
    // Field names stay empty for an external layer, which sends a sorted one to the plain import
    // below.
    const QString altitude = w->getExternalLayer() ? QString() : w->champAltitudeCouche();
    const QString height = w->getExternalLayer() ? QString() : w->champHauteurCouche();
    auto copy = std::make_shared<gis::TGIS_LayerVector>();
    if (source && code == 0 && !altitude.isEmpty() && !height.isEmpty()) {
        // Locations with an altitude and a height: a copy whose points carry them as Z and M.
        copy->Name = source->Name + QLatin1Char('2');
        copy->SetCS(source->CS());
        copy->AddField(QStringLiteral("ID"), gis::gisFieldTypeNumber, 20, 0);
        copy->AddField(QStringLiteral("QV_SELECT"), gis::gisFieldTypeBoolean, 1);
        copy->AddField(QStringLiteral("OBJECT_TYP"), gis::gisFieldTypeString, 50);
        // The join field may already be among those just added, for instance when it is ID.
        if (copy->FindField(fldNameIDShape) < 0)
            copy->AddField(fldNameIDShape, gis::gisFieldTypeString, 200);
        // Asked of the source, since the copy has OBJECT_TYP in any case.
        const bool hasType = source->FindField(QStringLiteral("OBJECT_TYP")) >= 0;
        copy->Lock();
        for (gis::TGIS_Shape* s : source->Loop(extent)) {
            const double z = s->GetField(altitude).toDouble();
            const double m = s->GetField(height).toDouble();
            gis::TGIS_Shape* c = copy->CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
            // One part receives the points of all source parts: parts of 4 and 3 points become a
            // single part of 7, each point with the shape's own z and m.
            c->AddPart();
            for (int part = 0; part < s->GetNumParts(); ++part)
                for (int i = 0; i < s->GetPartSize(part); ++i) {
                    const gis::TGIS_Point p = s->GetPoint(part, i);
                    c->AddPoint3D(p.X, p.Y, z, m);
                }
            c->SetField(fldNameIDShape, s->GetField(fldNameIDShape));
            c->SetField(QStringLiteral("QV_SELECT"), false);
            if (hasType)
                c->SetField(QStringLiteral("OBJECT_TYP"),
                            s->GetField(QStringLiteral("OBJECT_TYP")));
        }
        copy->Unlock();
    } else if (source) {
        // Code 120 imports arcs, other codes polygons. With no source at all the copy stays empty
        // but is not null.
        copy->ImportLayer(*source, extent,
                          code == 120 ? gis::gisShapeTypeArc : gis::gisShapeTypePolygon, QString(),
                          false);
        copy->Name = source->Name + QLatin1Char('2');
        copy->SetCS(source->CS());
    }
    copy->UseRTree = true;
    copy->UseConfig = false;
    return copy;
}

// Adds to dict one row per id, its values in the order of fields. initJoin reads rows by that
// index, so each branch must append exactly one value per field.
void JoinLayer::joinBatch(const QStringList& ids, QHash<QString, TRow>& dict,
                          const QDateTime& dtRef, const QString&, const QStringList& fields) {
    if (durationProc) {
        const auto counters = durationProc->calculateStat(ids, dtRef);
        statements << QStringLiteral("STAT:%1").arg(ids.size());
        for (const QString& id : ids) {
            if (dict.contains(id))
                continue;
            TRow row;
            row.reserve(fields.size());
            for (const QString& f : fields) {
                int v = 0;
                // Without counters, or for a field they lack, the value is 0. Each id of the slice
                // still gets a row, so its shape later counts as found.
                if (counters) {
                    const auto c = counters->constFind(f);
                    if (c != counters->constEnd())
                        v = c->value(id).getIntValue();
                }
                row << v;
            }
            dict.insert(id, row);
        }
        return;
    }
    if (!connectionADO)
        throw std::runtime_error(qvcarto::Connection::getErrorMessage().toStdString());
    // Tests the lowest bit: rights 6 are restricted, rights 7 are not. Without a user context
    // nothing is filtered.
    const bool restricted = userContext && !(userContext->getUserRights() & 1);
    QStringList zones;
    if (restricted)
        for (const QString& z : userContext->getLstZones())
            if (!z.isEmpty())
                zones << z;
    TBoundSelect select;
    select.sql = select.shown =
        QStringLiteral("SELECT DISTINCT * FROM ") + bddSchema + QStringLiteral("KM_CARTO_EMPL");
    appendInList(select, QStringLiteral(" WHERE ID_CARTO_EMPL IN ("), ids);
    // In SQL a null ID_DECOUP1 does not satisfy NOT IN, so a restricted user does not get those
    // rows either.
    if (!zones.isEmpty())
        appendInList(select, QStringLiteral(" and ID_DECOUP1 NOT IN ("), zones);
    statements << select.shown;
    // Each field's meaning found once; the rows are classed from typed values.
    enum class Kind { works, excluded, due, building, occupation, kind, plain };
    // These two take positions 0 and 1 of each result row, so the joined fields start at 2.
    QStringList columns = {QStringLiteral("ID_CARTO_EMPL"), QStringLiteral("TYPE_SURFACE_EMPL")};
    std::vector<Kind> kinds;
    kinds.reserve(size_t(fields.size()));
    // TRAVAUX and EXCLUS are computed and ask for no column. For TRAVAUX, DATE_ECHEANCE, ID_BATI
    // the due date is therefore read from v[2] and the building from v[3].
    for (const QString& f : fields) {
        if (f == QLatin1String("TRAVAUX")) {
            kinds.push_back(Kind::works);
            continue;
        }
        if (f == QLatin1String("EXCLUS")) {
            kinds.push_back(Kind::excluded);
            continue;
        }
        columns << f;
        kinds.push_back(f == QLatin1String("DATE_ECHEANCE") ? Kind::due
                        : f == QLatin1String("ID_BATI")     ? Kind::building
                        : f == QLatin1String("OCCUPATION")  ? Kind::occupation
                        : f == QLatin1String("EMPL_TC")     ? Kind::kind
                                                            : Kind::plain);
    }
    const QDate r = dtRef.date();
    runSelectValues(*connectionADO, select, columns, [&](const QVariantList& v) {
        const int surface = valueInt(v[1]);
        TRow row;
        row.reserve(fields.size());
        // Moves on only for kinds that have a column; it must stay in step with the list built
        // above or later fields read their neighbour's value.
        int c = 2;
        for (const Kind k : kinds) {
            int value;
            switch (k) {
            case Kind::works:
                // Defaults for a location without works, -1 here and 1 for EXCLUS; the works query
                // below overwrites them.
                value = -1;
                break;
            case Kind::excluded:
                value = 1;
                break;
            case Kind::due:
                value = dueDateClass(valueInt(v[c++]), r);
                break;
            case Kind::building: {
                const QVariant& b = v[c++];
                value = b.isNull() || valueText(b).isEmpty() ? 0 : 1;
                break;
            }
            case Kind::occupation:
                // Surface types 1 to 3 force occupation 4 whatever is stored; others keep the
                // column. The column is skipped even when unused, hence the separate increment.
                value = surface >= 1 && surface <= 3 ? 4 : valueInt(v[c]);
                ++c;
                break;
            case Kind::kind:
                // Surface type 2 gives 3; type 0 falls back to the stored value.
                value = surface != 0 ? surface + 1 : valueInt(v[c]);
                ++c;
                break;
            default:
                value = valueInt(v[c++]);
            }
            row << value;
        }
        // If an id comes back in several rows, the last one read wins.
        dict.insert(valueText(v[0]), row);
    });
    if (!WorkMnanagementEnable)
        return;
    // The location table is joined to give the zone filter its ID_DECOUP1. For a restricted user,
    // works whose location is missing have a null there and drop out.
    TBoundSelect works;
    works.sql = works.shown =
        QStringLiteral(
            "SELECT DISTINCT t.CD_T,t.CLE_EMPL,t.ID_CARTO_EMPL,t.DT_DEBUT_PREV,t.DT_DEBUT,"
            "t.DT_FIN_PREV,t.DT_FIN,t.IMPACTE_TRAV,t.ACCESSIBLE FROM ") +
        bddSchema + QStringLiteral("KM_CARTO_TRAV t LEFT JOIN ") + bddSchema +
        QStringLiteral("KM_CARTO_EMPL e ON e.ID_CARTO_EMPL=t.ID_CARTO_EMPL");
    appendInList(works, QStringLiteral(" WHERE t.ID_CARTO_EMPL IN ("), ids);
    if (!zones.isEmpty())
        appendInList(works, QStringLiteral(" and e.ID_DECOUP1 NOT IN ("), zones);
    statements << works.shown;
    QHash<QString, QList<int>> states;
    runSelect(*connectionADO, works,
              {"CD_T", "ID_CARTO_EMPL", "DT_DEBUT_PREV", "DT_DEBUT", "DT_FIN_PREV", "DT_FIN"},
              [&](const QStringList& v) {
                  int state = worksState(unixColumn(v[2]), unixColumn(v[3]), unixColumn(v[4]),
                                         unixColumn(v[5]), dtRef);
                  // Only the work whose CD_T matches the removed zone's entry loses its state;
                  // other works on the same location keep theirs.
                  if (wMgr) {
                      const auto& removed = wMgr->getDictZoneEmplDelete();
                      const auto it = removed.constFind(v[1]);
                      if (it != removed.cend() && it->getCD_T() == int(v[0].toDouble()))
                          state = -1;
                  }
                  // A location can have several works, so the states are collected here and
                  // reduced to one by joinedWorksState.
                  states[v[1]] << state;
              });
    const int worksAt = fields.indexOf(QStringLiteral("TRAVAUX"));
    const int excludedAt = fields.indexOf(QStringLiteral("EXCLUS"));
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        auto row = dict.find(it.key());
        // Works can exist for a location that the first query did not return; without a row there
        // is nothing to update.
        if (row == dict.end())
            continue;
        if (worksAt >= 0)
            (*row)[worksAt] = joinedWorksState(it.value());
        // One works row is enough to clear EXCLUS, even when its state was set to -1.
        if (excludedAt >= 0)
            (*row)[excludedAt] = 0;
    }
}

// Runs all queries before touching the shapes, so a database error leaves the copy's values and
// geometry as they were.
std::shared_ptr<gis::TGIS_LayerVector>
JoinLayer::initJoin(const QStringList& fields, const QString& joinField,
                    std::shared_ptr<gis::TGIS_LayerVector> copy, gis::TGIS_LayerVector*, bool,
                    const QDateTime& dtRef, const QSet<QString>* only) {
    statements.clear();
    if (!copy)
        return copy;
    QHash<QString, TRow> dict;
    QStringList shapeIds;
    const int joinAt = copy->FindField(joinField);
    // Trimmed because the id must equal the dictionary key exactly. Both loops use this same
    // function, so the ids asked for and looked up agree.
    auto idOf = [&](const gis::TGIS_Shape& s) {
        return (joinAt >= 0 ? s.GetFieldAt(joinAt) : s.GetField(joinField)).toString().trimmed();
    };
    for (const auto& s : copy->Items())
        if (!s->IsDeleted()) {
            QString id = idOf(*s);
            if (!only || only->contains(id))
                shapeIds << std::move(id);
        }
    try {
        for (const QStringList& slice : sliceIds(shapeIds, true))
            joinBatch(slice, dict, dtRef, joinField, fields);
    } catch (...) {
        // The calculator is released on failure as well, so it cannot leak into the next join.
        durationProc.reset();
        throw;
    }
    const int code = currentLayerKalmora ? currentLayerKalmora->typeLayerKalmora() : -1;
    const TDictOjbString* names = code == 20 ? currentLayerKalmora->getDictLibelleID() : nullptr;
    const int nameAt = copy->FindField(QStringLiteral("NAME"));
    const int enableAt = copy->FindField(QStringLiteral("ENABLE"));
    // Fields found once for the whole layer, not once per shape.
    std::vector<int> fieldAt;
    fieldAt.reserve(size_t(fields.size()));
    for (const QString& f : fields)
        fieldAt.push_back(copy->FindField(f));
    copy->Lock();
    for (const auto& s : copy->Items()) {
        if (s->IsDeleted())
            continue;
        QString id = idOf(*s);
        if (only && !only->contains(id))
            continue;
        // The first point alone decides whether the shape carries altitudes.
        if (s->GetNumParts() > 0 && s->GetPartSize(0) > 0 && s->GetPoint3D(0, 0).Z > 0) {
            // Altitudes kept to the centimetre, the whole outline as one part.
            gis::TGIS_Shape flat(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
            flat.AddPart();
            for (int part = 0; part < s->GetNumParts(); ++part)
                for (int i = 0; i < s->GetPartSize(part); ++i) {
                    gis::TGIS_Point3D p = s->GetPoint3D(part, i);
                    // 3.126 becomes 3.13, while 0.125, an exact half, becomes 0.12. M is carried
                    // over unchanged.
                    p.Z = std::nearbyint(p.Z * 100) / 100; // halves to even
                    flat.AddPoint3D(p);
                }
            s->MakeEditable()->CopyGeometry(flat);
        }
        // Shapes without an id keep their fields, though their altitudes have already been
        // rounded.
        if (id.isEmpty())
            continue;
        const auto row = dict.constFind(id);
        const bool found = row != dict.constEnd();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // An id without a row gets -1 in each joined field and ENABLE false, so values from an
            // earlier join do not linger.
            const int value = found ? row->at(i) : -1;
            if (fieldAt[size_t(i)] >= 0)
                s->SetFieldAt(fieldAt[size_t(i)], value);
            else
                s->SetField(fields[i], value); // raises the missing-field error
        }
        if (enableAt >= 0)
            s->SetFieldAt(enableAt, found);
        // Code 20 takes the name from the label dictionary and falls back to the shape's label
        // field; code 50 uses the field directly.
        if (nameAt >= 0 && (code == 20 || code == 50)) {
            QString name;
            const auto known = names ? names->constFind(id) : TDictOjbString::const_iterator();
            if (names && known != names->constEnd())
                name = known->getString();
            else
                name = s->GetField(currentLayerKalmora->champLibelleCouche()).toString();
            s->SetFieldAt(nameAt, name);
        }
    }
    copy->Unlock();
    // Most plots join the same classes: held once between them.
    copy->ShareChangedValues();
    // Another initJoin without beginLayer would find no calculator and query the location table
    // instead.
    durationProc.reset();
    return copy;
}

} // namespace mapdeck
