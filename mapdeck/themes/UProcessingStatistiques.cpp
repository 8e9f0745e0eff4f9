/*
 * Counts map locations by theme class and returns the totals by counter name and grouping id.
 * initProcessingStat must run first, since calculateStat works from the layers, connection, schema
 * and user context it stores. calculateStat builds one bound SELECT over the locations, drops rows
 * whose location is not on the map, and turns column values into counter slots, with dueDateClass
 * judging the due date. When works management is on, a second query feeds worksState and
 * joinedWorksState, and its results go into the same per-group arrays. The slots get their names
 * when the result map is built at the end.
 */
#include "UProcessingStatistiques.h"

#include "UBddRequest.h"
#include "ULayerCarto.h"

#include "UUserContext.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace mapdeck {

namespace {

// Splits the integer by its decimal digits: 20240315 gives 2024, 3, 15. A February day past 28
// that does not exist falls back to the 28th, so 20230230 becomes 28 February 2023. Any other
// impossible date, such as month 13, becomes a day in 1899, which dueDateClass puts in class 3 for
// a present-day reference.
QDate decodeDueDate(int v) {
    const int year = v / 10000, month = (v / 100) % 100, day = v % 100;
    const QDate d(year, month, day);
    if (d.isValid())
        return d;
    if (month == 2 && day > 28 && QDate(year, 2, 28).isValid())
        return QDate(year, 2, 28);
    return QDate(1899, 12, 29);
}

const char* const kMovements[] = {"NBATTRIB",       "NBRENOUV",       "NBCONVDUREE",
                                  "NBCONVSUPERFICIE", "NBCONVHORSPLACE", "NBCONVDUREESUP",
                                  "NBADDTERRAIN",   "NBDONATION",     "NBRENONCIATION",
                                  "NBRETROCESSION", "NBREPRISE"};

} // namespace

// The tests run from the latest limit to the earliest, so each one relies on those before it
// having failed. With a reference of 2024-06-15, 2029-06-16 gives 0, 2029-06-15 gives 1, the
// reference day itself and 2022-06-15 give 2, and 2022-06-14 gives 3. Zero must be caught first,
// because decoding it would give the 1899 date and class 3.
int dueDateClass(int v, const QDate& r) {
    if (v == 0)
        return 0;
    const QDate d = decodeDueDate(v);
    if (d > r.addMonths(60))
        return 0;
    if (d > r)
        return 1;
    if (d >= r.addMonths(-24))
        return 2;
    return 3;
}

// Goes through double so that text with a decimal part is accepted; the cast then cuts the
// fraction, and "1700000000.5" gives 1700000000.
std::optional<qint64> unixColumn(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return static_cast<qint64>(text.toDouble());
}

int worksState(std::optional<qint64> startPlanned, std::optional<qint64> start,
               std::optional<qint64> endPlanned, std::optional<qint64> end, const QDateTime& r) {
    if (!startPlanned && !start && !endPlanned && !end)
        return -1;
    // An actual date wins over the planned one, for the start and the end separately, so an actual
    // start may be paired with a planned end.
    const std::optional<qint64> s = start ? start : startPlanned;
    const std::optional<qint64> e = end ? end : endPlanned;
    const qint64 ref = r.toSecsSinceEpoch();
    // The end is tested before the start, so works whose end has passed are finished whatever
    // their start says. An end equal to the reference is finished, and a start equal to it is
    // still planned. What remains is in progress, including works with only a past start or only a
    // future end.
    if (e && *e <= ref)
        return 2;
    if (s && *s >= ref)
        return 1;
    return 0;
}

// Works in progress outrank planned ones, and planned outrank finished: {2, 1} gives 1 and {-1, 2}
// gives 2. A row without dates therefore has no effect beside a dated one.
int joinedWorksState(const QList<int>& states) {
    for (int s : {0, 1, 2})
        if (states.contains(s))
            return s;
    return -1;
}

// Codes 20 to 24 map to ID_DECOUP1 to ID_DECOUP5 and 50 maps to ID_BATI. The empty result for
// other codes is what makes calculateStat return no value.
QString ProcessingStat::groupingColumn(int typeCode) {
    if (typeCode >= 20 && typeCode <= 24)
        return QStringLiteral("ID_DECOUP%1").arg(typeCode - 19);
    if (typeCode == 50)
        return QStringLiteral("ID_BATI");
    return {};
}

// The pointers are kept as given and not deleted here, so the objects must outlive the later calls
// to calculateStat.
void ProcessingStat::initProcessingStat(QVLayerCarto* counted, QVLayerCarto* locations,
                                        ado::Connection* c, const QString& schema,
                                        qvcarto::TUserContext* ctx, bool workManagement) {
    layerKalmora = counted;
    layerKalmoraEmpl = locations;
    connection = c;
    bddSchema = schema;
    userContext = ctx;
    WorkMnanagementEnable = workManagement;
}

// An empty optional means that statistics cannot be made for this layer or without a connection;
// an empty dictionary means that there was nothing to select on.
std::optional<TStatDict> ProcessingStat::calculateStat(const QStringList& idsIn, const QDateTime& dtRef) {
    const QString c = layerKalmora ? groupingColumn(layerKalmora->typeLayerKalmora()) : QString();
    if (c.isEmpty() || !connection)
        return std::nullopt;
    // Restriction applies when bit 0 of the user's rights is clear; without a user context there
    // is none. The zones are ID_DECOUP1 values, so ids can be compared with them directly only for
    // type 20. At the other levels the NOT IN condition on ID_DECOUP1 does the exclusion.
    const bool restricted = userContext && !(userContext->getUserRights() & 1);
    QStringList ids;
    for (const QString& id : idsIn)
        if (!(restricted && layerKalmora->typeLayerKalmora() == 20 &&
              userContext->getLstZones().contains(id)))
            ids << id;
    QStringList zones;
    if (restricted)
        for (const QString& z : userContext->getLstZones())
            if (!z.isEmpty())
                zones << z;
    // Both lists empty would leave the WHERE clause without a condition, so the query is not
    // built.
    if (ids.isEmpty() && zones.isEmpty())
        return TStatDict();
    const bool newer = userContext && userContext->isAppliVersionNewerThan(4, 2);
    const QDate r = dtRef.date();

    TBoundSelect select;
    select.sql = select.shown = QStringLiteral("SELECT ") + c +
                                (newer ? QStringLiteral(",DATE_ECHEANCE,OCCUPATION,ETAT,DANGEROSITE,DUREE,"
                                                        "REMARQUABLE,EMPL_TC,DERNIER_MVT,TYPE_SURFACE_EMPL,"
                                                        "ID_CARTO_EMPL FROM ")
                                       : QStringLiteral(",DATE_ECHEANCE,OCCUPATION,ETAT,DANGEROSITE,DUREE,"
                                                        "REMARQUABLE,TYPE_SURFACE_EMPL,ID_CARTO_EMPL FROM ")) +
                                bddSchema + QStringLiteral("KM_CARTO_EMPL WHERE ");
    if (!ids.isEmpty())
        appendInList(select, c + QStringLiteral(" IN ("), ids);
    if (!zones.isEmpty())
        appendInList(select, ids.isEmpty() ? QStringLiteral("ID_DECOUP1 NOT IN (")
                                           : QStringLiteral(" and ID_DECOUP1 NOT IN ("),
                     zones);
    select.sql += QStringLiteral(" ORDER BY ") + c;
    select.shown += QStringLiteral(" ORDER BY ") + c;

    // The row callback indexes its values by the positions in this list, not by the order in the
    // SELECT text. The two newer columns are appended last so that positions 0 to 8 mean the same
    // with and without them.
    QStringList columns = {c, "DATE_ECHEANCE", "OCCUPATION", "ETAT", "DANGEROSITE", "DUREE",
                           "REMARQUABLE", "TYPE_SURFACE_EMPL", "ID_CARTO_EMPL"};
    if (newer)
        columns << QStringLiteral("EMPL_TC") << QStringLiteral("DERNIER_MVT");
    auto onMap = [this](const QString& mapId) {
        return layerKalmoraEmpl && layerKalmoraEmpl->getdictUids().contains(mapId);
    };
    // Every counter has a slot; each grouping id counts in an array of slots, found once per
    // run of its rows (they come ordered by it). The named maps are made at the end.
    enum : int {
        // Each constant is the first slot of a block, and the next one adds the block's size:
        // occupation starts at 4, state at 8, danger at 13, and kFixed comes to 37. Within a block
        // the class value is the offset, so state 2 counts in slot 10.
        kDueAt = 0,
        kOccupationAt = kDueAt + 4,
        kStateAt = kOccupationAt + 4,
        kDangerAt = kStateAt + 5,
        kNotableAt = kDangerAt + 2,
        kWorksAt = kNotableAt + 2,
        kSurfaceAt = kWorksAt + 3, // NBJS, NBOSSUAIRE, NBCP, then any of them
        kKindsAt = kSurfaceAt + 4,
        kMovesAt = kKindsAt + 2,
        kFixed = kMovesAt + 11
    };
    // The order must follow the enum slot for slot, because names are looked up by slot number.
    // Inserting a counter means changing both, and the block sizes after it.
    static const QStringList kFixedNames = [] {
        QStringList n = {"NBEMPLNONECHUAVANT5ANS", "NBEMPLECHUDANSMOINS5ANS",
                         "NBEMPLECHUDEPUISMOINS2ANS", "NBEMPLECHUDEPUISPLUS2ANS",
                         "NBEMPLNONOCCUPE", "NBEMPLOCCUPE", "NBEMPLVEROUILLE", "NBEMPLRESERVE",
                         "NBEMPLETATNORMAL", "NBEMPLETATECHU", "NBEMPLETATABANDON",
                         "NBEMPLETATDANGER", "NBEMPLETATDANGERABANDON",
                         "NBEMPLNONDANGEREUX", "NBEMPLDANGEREUX",
                         "NBEMPLNONREMARQ", "NBEMPLREMARQ",
                         "NBEMPLACT", "NBEMPLNOUV", "NBEMPLFIN",
                         "NBJS", "NBOSSUAIRE", "NBCP", "NBJSOSSUAIRE",
                         "NBEMPLCONCESSION", "NBEMPLTC"};
        for (const char* m : kMovements)
            n << QLatin1String(m);
        return n;
    }();
    QStringList names = kFixedNames;        // slot -> counter, durations appended as met
    QHash<int, int> durationSlot;           // years (0 perpetual) -> slot
    QHash<QString, qsizetype> groupAt;      // grouping id -> its place in groups
    QList<QPair<QString, std::vector<int>>> groups;
    std::vector<int>* current = nullptr;
    QString currentGroup;
    // The array held is found again after any new group (the list may move its elements).
    auto countsOf = [&](const QString& id) -> std::vector<int>& {
        // The pointer is tested before the id because currentGroup starts as empty text, which a
        // row's id could equal. Rows in another order would still count correctly through the
        // hash, only with more lookups; the works pass below relies on that.
        if (current && id == currentGroup)
            return *current;
        auto it = groupAt.constFind(id);
        if (it == groupAt.cend()) {
            it = groupAt.insert(id, groups.size());
            groups.append({id, std::vector<int>(size_t(kFixed), 0)});
        }
        currentGroup = id;
        current = &groups[*it].second;
        return *current;
    };
    auto add = [](std::vector<int>& counts, int slot) {
        // An array starts with kFixed slots, and durations met later lie beyond them, so it grows
        // when a group first counts one.
        if (size_t(slot) >= counts.size())
            counts.resize(size_t(slot) + 1, 0);
        ++counts[size_t(slot)];
    };
    // A column that gave no text (null or empty) counts in no class, as before the types.
    auto given = [](const QVariant& v) {
        if (v.isNull())
            return false;
        switch (v.metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return true;
        case QMetaType::QString:
            return !static_cast<const QString*>(v.constData())->isEmpty();
        default:
            return !valueText(v).isEmpty();
        }
    };
    // A value outside the block is dropped; otherwise it would count in a neighbouring block. This
    // also discards the -1 that joinedWorksState returns for undated works.
    auto ranged = [&](std::vector<int>& counts, int at, int size, int v) {
        if (v >= 0 && v < size)
            add(counts, at + v);
    };
    runSelectValues(*connection, select, columns, [&](const QVariantList& v) {
        if (!onMap(valueText(v[8])))
            return;
        std::vector<int>& counts = countsOf(valueText(v[0]));
        ranged(counts, kDueAt, 4, dueDateClass(valueInt(v[1]), r));
        const int surf = given(v[7]) ? valueInt(v[7]) : -1;
        // Kinds 1 to 3 count twice, once in their own slot and once in the combined one: kind 2
        // adds to NBOSSUAIRE and to NBJSOSSUAIRE.
        if (surf >= 1 && surf <= 3) {
            add(counts, kSurfaceAt + surf - 1);
            add(counts, kSurfaceAt + 3);
        }
        if (given(v[2]))
            ranged(counts, kOccupationAt, 4, valueInt(v[2]));
        if (given(v[3]))
            ranged(counts, kStateAt, 5, valueInt(v[3]));
        if (given(v[4]))
            ranged(counts, kDangerAt, 2, valueInt(v[4]));
        if (given(v[5])) {
            const int d = valueInt(v[5]);
            if (d != -1) {
                auto slot = durationSlot.constFind(d);
                // The new slot is the size of names before the append, which keeps slot and name
                // aligned. The first duration met takes slot 37; if it is 30, its name is
                // NBEMPL30ANS.
                if (slot == durationSlot.cend()) {
                    slot = durationSlot.insert(d, int(names.size()));
                    names << (d == 0 ? QStringLiteral("NBEMPLPERPETUELLE")
                                     : QStringLiteral("NBEMPL%1ANS").arg(d));
                }
                add(counts, *slot);
            }
        }
        if (given(v[6]))
            ranged(counts, kNotableAt, 2, valueInt(v[6]));
        if (newer) {
            if (given(v[9]))
                ranged(counts, kKindsAt, 2, valueInt(v[9]));
            if (given(v[10]))
                ranged(counts, kMovesAt, 11, valueInt(v[10]));
        }
    });

    if (WorkMnanagementEnable) {
        TBoundSelect w;
        // The condition on IMPACTE_TRAV fails for null, so locations without a works row are not
        // returned by this join.
        w.sql = w.shown = QStringLiteral("SELECT e.") + c +
                          QStringLiteral(",t.DT_DEBUT_PREV,t.DT_DEBUT,t.DT_FIN_PREV,t.DT_FIN, e.ID_CARTO_EMPL FROM ") +
                          bddSchema + QStringLiteral("KM_CARTO_EMPL e LEFT JOIN ") + bddSchema +
                          QStringLiteral("KM_CARTO_TRAV t ON e.ID_CARTO_EMPL=t.ID_CARTO_EMPL WHERE "
                                         "(t.IMPACTE_TRAV='0')");
        if (!ids.isEmpty())
            appendInList(w, QStringLiteral(" AND e.") + c + QStringLiteral(" IN ("), ids);
        if (!zones.isEmpty())
            appendInList(w, QStringLiteral(" and e.ID_DECOUP1 NOT IN ("), zones);
        w.sql += QStringLiteral(" ORDER BY e.") + c;
        w.shown += QStringLiteral(" ORDER BY e.") + c;
        // One count per location, in the state its several works rows give it together.
        QMap<QString, QPair<QString, QList<int>>> byLocation;
        // Integer columns are read directly, without the round trip through text and double that
        // the other types take in unixColumn.
        auto unixValue = [](const QVariant& v) -> std::optional<qint64> {
            if (v.isNull())
                return std::nullopt;
            switch (v.metaType().id()) {
            case QMetaType::LongLong:
                return *static_cast<const qlonglong*>(v.constData());
            case QMetaType::Int:
                return *static_cast<const int*>(v.constData());
            default:
                return unixColumn(valueText(v));
            }
        };
        runSelectValues(*connection, w,
                        {c, "DT_DEBUT_PREV", "DT_DEBUT", "DT_FIN_PREV", "DT_FIN", "ID_CARTO_EMPL"},
                        [&](const QVariantList& v) {
                            const QString mapId = valueText(v[5]);
                            if (!onMap(mapId))
                                return;
                            auto& entry = byLocation[mapId];
                            entry.first = valueText(v[0]);
                            entry.second << worksState(unixValue(v[1]), unixValue(v[2]),
                                                       unixValue(v[3]), unixValue(v[4]), dtRef);
                        });
        // Joining the states first makes a location with one finished and one current works row
        // count once, in NBEMPLACT. Locations come in map id order here, so the grouping id can
        // change from one to the next.
        for (auto it = byLocation.cbegin(); it != byLocation.cend(); ++it)
            ranged(countsOf(it->first), kWorksAt, 3, joinedWorksState(it->second));
    }

    // Every counter of the kinds asked, the classes met or not; durations only as met.
    TStatDict out;
    for (int slot = 0; slot < int(names.size()); ++slot) {
        // For older versions the concession and movement columns were not queried, so their
        // counters are left out rather than returned empty.
        if (!newer && slot >= kKindsAt && slot < kFixed)
            continue;
        // Indexing creates the counter even if no group reaches it. A group with a zero count gets
        // no entry, so readers must take a missing id as zero.
        QMap<QString, Attribute>& counter = out[names[slot]];
        for (const auto& [id, counts] : std::as_const(groups))
            if (size_t(slot) < counts.size() && counts[size_t(slot)] > 0)
                counter[id].setIntValue(counts[size_t(slot)]);
    }
    return out;
}

} // namespace mapdeck
