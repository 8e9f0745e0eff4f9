#include "UProcessingStatistiques.h"

#include "UBddRequest.h"
#include "ULayerCarto.h"

#include "UUserContext.h"

#include <QSet>

namespace mapdeck {

namespace {

QDate decodeDueDate(int v) {
    const int year = v / 10000, month = (v / 100) % 100, day = v % 100;
    const QDate d(year, month, day);
    if (d.isValid())
        return d;
    if (month == 2 && day > 28 && QDate(year, 2, 28).isValid())
        return QDate(year, 2, 28);
    return QDate(1899, 12, 29);
}

void increment(TStatDict& dict, const QString& counter, const QString& id) {
    Attribute& a = dict[counter][id];
    a.setIntValue(a.getIntValue() + 1);
}

const char* const kMovements[] = {"NBATTRIB",       "NBRENOUV",       "NBCONVDUREE",
                                  "NBCONVSUPERFICIE", "NBCONVHORSPLACE", "NBCONVDUREESUP",
                                  "NBADDTERRAIN",   "NBDONATION",     "NBRENONCIATION",
                                  "NBRETROCESSION", "NBREPRISE"};

} // namespace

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

std::optional<qint64> unixColumn(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return static_cast<qint64>(text.toDouble());
}

int worksState(std::optional<qint64> startPlanned, std::optional<qint64> start,
               std::optional<qint64> endPlanned, std::optional<qint64> end, const QDateTime& r) {
    if (!startPlanned && !start && !endPlanned && !end)
        return -1;
    const std::optional<qint64> s = start ? start : startPlanned;
    const std::optional<qint64> e = end ? end : endPlanned;
    const qint64 ref = r.toSecsSinceEpoch();
    if (e && *e <= ref)
        return 2;
    if (s && *s >= ref)
        return 1;
    return 0;
}

int joinedWorksState(const QList<int>& states) {
    for (int s : {0, 1, 2})
        if (states.contains(s))
            return s;
    return -1;
}

QString ProcessingStat::groupingColumn(int typeCode) {
    if (typeCode >= 20 && typeCode <= 24)
        return QStringLiteral("ID_DECOUP%1").arg(typeCode - 19);
    if (typeCode == 50)
        return QStringLiteral("ID_BATI");
    return {};
}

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

std::optional<TStatDict> ProcessingStat::calculateStat(const QStringList& idsIn, const QDateTime& dtRef) {
    const QString c = layerKalmora ? groupingColumn(layerKalmora->typeLayerKalmora()) : QString();
    if (c.isEmpty() || !connection)
        return std::nullopt;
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

    QStringList columns = {c, "DATE_ECHEANCE", "OCCUPATION", "ETAT", "DANGEROSITE", "DUREE",
                           "REMARQUABLE", "TYPE_SURFACE_EMPL", "ID_CARTO_EMPL"};
    if (newer)
        columns << QStringLiteral("EMPL_TC") << QStringLiteral("DERNIER_MVT");
    auto onMap = [this](const QString& mapId) {
        return layerKalmoraEmpl && layerKalmoraEmpl->getdictUids().contains(mapId);
    };
    TStatDict due, occupation, state, danger, duration, notable, works, surface, kinds, moves;
    for (const char* n : {"NBEMPLNONECHUAVANT5ANS", "NBEMPLECHUDANSMOINS5ANS",
                          "NBEMPLECHUDEPUISMOINS2ANS", "NBEMPLECHUDEPUISPLUS2ANS"})
        due[QLatin1String(n)];
    for (const char* n : {"NBEMPLNONOCCUPE", "NBEMPLOCCUPE", "NBEMPLVEROUILLE", "NBEMPLRESERVE"})
        occupation[QLatin1String(n)];
    for (const char* n : {"NBEMPLETATNORMAL", "NBEMPLETATECHU", "NBEMPLETATABANDON",
                          "NBEMPLETATDANGER", "NBEMPLETATDANGERABANDON"})
        state[QLatin1String(n)];
    for (const char* n : {"NBEMPLNONDANGEREUX", "NBEMPLDANGEREUX"})
        danger[QLatin1String(n)];
    for (const char* n : {"NBEMPLNONREMARQ", "NBEMPLREMARQ"})
        notable[QLatin1String(n)];
    for (const char* n : {"NBEMPLACT", "NBEMPLNOUV", "NBEMPLFIN"})
        works[QLatin1String(n)];
    for (const char* n : {"NBJS", "NBOSSUAIRE", "NBCP", "NBJSOSSUAIRE"})
        surface[QLatin1String(n)];
    if (newer) {
        kinds[QStringLiteral("NBEMPLCONCESSION")];
        kinds[QStringLiteral("NBEMPLTC")];
        for (const char* n : kMovements)
            moves[QLatin1String(n)];
    }
    auto pick = [](TStatDict& d, int index, const QString& id) {
        if (index >= 0 && index < d.size())
            increment(d, std::next(d.begin(), index).key(), id);
    };
    auto pickNamed = [](TStatDict& d, const QStringList& names, int v, const QString& id) {
        if (v >= 0 && v < names.size())
            increment(d, names[v], id);
    };
    // Counter names built once, not for every row.
    static const QStringList kDue = {"NBEMPLNONECHUAVANT5ANS", "NBEMPLECHUDANSMOINS5ANS",
                                     "NBEMPLECHUDEPUISMOINS2ANS", "NBEMPLECHUDEPUISPLUS2ANS"};
    static const QStringList kSurface = {"", "NBJS", "NBOSSUAIRE", "NBCP"};
    static const QStringList kOccupation = {"NBEMPLNONOCCUPE", "NBEMPLOCCUPE", "NBEMPLVEROUILLE",
                                            "NBEMPLRESERVE"};
    static const QStringList kState = {"NBEMPLETATNORMAL", "NBEMPLETATECHU", "NBEMPLETATABANDON",
                                       "NBEMPLETATDANGER", "NBEMPLETATDANGERABANDON"};
    static const QStringList kDanger = {"NBEMPLNONDANGEREUX", "NBEMPLDANGEREUX"};
    static const QStringList kNotable = {"NBEMPLNONREMARQ", "NBEMPLREMARQ"};
    static const QStringList kKinds = {"NBEMPLCONCESSION", "NBEMPLTC"};
    static const QString kAnyOssuary = QStringLiteral("NBJSOSSUAIRE");
    runSelect(*connection, select, columns, [&](const QStringList& v) {
        if (!onMap(v[8]))
            return;
        const QString id = v[0];
        pickNamed(due, kDue, dueDateClass(v[1].toInt(), r), id);
        const int surf = v[7].isEmpty() ? -1 : v[7].toInt();
        if (surf >= 1 && surf <= 3) {
            pickNamed(surface, kSurface, surf, id);
            increment(surface, kAnyOssuary, id);
        }
        if (!v[2].isEmpty())
            pickNamed(occupation, kOccupation, v[2].toInt(), id);
        if (!v[3].isEmpty())
            pickNamed(state, kState, v[3].toInt(), id);
        if (!v[4].isEmpty())
            pickNamed(danger, kDanger, v[4].toInt(), id);
        if (!v[5].isEmpty() && v[5].toInt() != -1) {
            const int d = v[5].toInt();
            increment(duration, d == 0 ? QStringLiteral("NBEMPLPERPETUELLE")
                                       : QStringLiteral("NBEMPL%1ANS").arg(d), id);
        }
        if (!v[6].isEmpty())
            pickNamed(notable, kNotable, v[6].toInt(), id);
        if (newer) {
            if (!v[9].isEmpty())
                pickNamed(kinds, kKinds, v[9].toInt(), id);
            if (!v[10].isEmpty()) {
                const int m = v[10].toInt();
                if (m >= 0 && m <= 10)
                    increment(moves, QLatin1String(kMovements[m]), id);
            }
        }
    });
    (void)pick;

    if (WorkMnanagementEnable) {
        TBoundSelect w;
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
        static const QStringList kWorks = {"NBEMPLACT", "NBEMPLNOUV", "NBEMPLFIN"};
        runSelect(*connection, w, {c, "DT_DEBUT_PREV", "DT_DEBUT", "DT_FIN_PREV", "DT_FIN", "ID_CARTO_EMPL"},
                  [&](const QStringList& v) {
                      if (!onMap(v[5]))
                          return;
                      auto& entry = byLocation[v[5]];
                      entry.first = v[0];
                      entry.second << worksState(unixColumn(v[1]), unixColumn(v[2]),
                                                 unixColumn(v[3]), unixColumn(v[4]), dtRef);
                  });
        for (auto it = byLocation.cbegin(); it != byLocation.cend(); ++it)
            pickNamed(works, kWorks, joinedWorksState(it->second), it->first);
    }

    TStatDict out;
    for (const TStatDict* d : {&due, &occupation, &state, &danger, &duration, &notable, &works,
                               &surface, &kinds, &moves})
        for (auto it = d->cbegin(); it != d->cend(); ++it)
            out.insert(it.key(), it.value());
    return out;
}

} // namespace mapdeck
