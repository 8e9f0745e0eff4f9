// Every counter of a division from rows written on the loaded map's engine: each theme class
// counted, the values outside their classes and the empty ones not, a location the map does not
// draw not, a location's several works rows once.
#pragma once

#include "MapInteractionFixture.h"

#include "AdoConnection.h"
#include "UConnection.h"
#include "UProcessingStatistiques.h"

#include <map>

namespace mapdeck::test {

// Needs a loaded map whose D1 draws locations A1 to A15. It writes rows through the map's own
// connection, runs one calculation and compares the whole result with a table. Nothing is
// restored, so whatever reads D1 later in the same database sees these rows. A failed ASSERT_TRUE
// returns from this function only; the caller goes on.
inline void expectEveryCounterOfD1(LoadedMap& m) {
    ado::Connection* c = qvcarto::Connection::getConnection(m.connection);
    ASSERT_TRUE(c);
    // One fixed instant serves both the work times and calculateStat, so the expected numbers do
    // not depend on the day the test runs.
    const QDateTime when(QDate(2026, 12, 27), QTime(12, 0), Qt::UTC);
    const qint64 t = when.toSecsSinceEpoch();
    // Clears the theme columns first because fillRows gives its rows a due date and an occupation:
    // A5 would keep 20300110 and count as due within five years.
    c->execute(QStringLiteral(
        "UPDATE KM_CARTO_EMPL SET DATE_ECHEANCE = NULL, OCCUPATION = NULL, ETAT = NULL, "
        "DANGEROSITE = NULL, DUREE = NULL, REMARQUABLE = NULL, TYPE_SURFACE_EMPL = NULL, "
        "EMPL_TC = NULL, DERNIER_MVT = NULL WHERE ID_DECOUP1 = 'D1'"));
    // The values go in as raw SQL. Both texts are passed to a single arg call, so neither is
    // searched for the other's placeholder.
    const auto set = [&](const char* id, const char* values) {
        c->execute(QStringLiteral("UPDATE KM_CARTO_EMPL SET %1 WHERE ID_CARTO_EMPL = '%2'")
                       .arg(QLatin1String(values), QLatin1String(id)));
    };
    set("CIM1/A/1", "DATE_ECHEANCE = 20200101, OCCUPATION = 1, ETAT = 4, DANGEROSITE = 1, "
                    "DUREE = 30, REMARQUABLE = 1, TYPE_SURFACE_EMPL = 1, EMPL_TC = 1, "
                    "DERNIER_MVT = 10");
    set("CIM1/A/2", "DATE_ECHEANCE = 20260101, OCCUPATION = 3, ETAT = 0, DANGEROSITE = 0, "
                    "DUREE = 0, REMARQUABLE = 0, TYPE_SURFACE_EMPL = 3, EMPL_TC = 0, "
                    "DERNIER_MVT = 0");
    // out of every class
    set("CIM1/A/3", "DATE_ECHEANCE = 20280101, OCCUPATION = 9, ETAT = 7, DANGEROSITE = 5, "
                    "DUREE = -1, REMARQUABLE = 3, TYPE_SURFACE_EMPL = 0, EMPL_TC = 4, "
                    "DERNIER_MVT = 11");
    set("CIM1/A/4", "DATE_ECHEANCE = 20400101, DUREE = 30");
    // a row of D1 the map does not draw, in classes that would show
    c->execute(QStringLiteral(
        "INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1, DATE_ECHEANCE, "
        "OCCUPATION, ETAT, DUREE, TYPE_SURFACE_EMPL) VALUES (998, 'CIM1/Z/2', 'D1', 20200101, 1, "
        "1, 15, 2)"));
    // A1 in progress, A2 planned and finished (planned shows), A3 finished
    const QString works = QStringLiteral(
        "INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, %1, IMPACTE_TRAV) VALUES "
        "(%2, %3, '%4', %5, '0')");
    // Chained arg calls fill the lowest placeholder left: date column, CD_T, CLE_EMPL, map id,
    // then the time in seconds. This work began 5000 seconds before the reference instant.
    c->execute(works.arg(QStringLiteral("DT_DEBUT")).arg(1).arg(1).arg("CIM1/A/1").arg(t - 5000));
    c->execute(works.arg(QStringLiteral("DT_DEBUT_PREV")).arg(1).arg(2).arg("CIM1/A/2").arg(t + 5000));
    // A second work on the same location. If rows were counted instead of locations, NBEMPLFIN
    // would be 2, from A2 and A3, and not 1.
    c->execute(works.arg(QStringLiteral("DT_FIN")).arg(2).arg(2).arg("CIM1/A/2").arg(t - 100));
    c->execute(works.arg(QStringLiteral("DT_FIN")).arg(1).arg(3).arg("CIM1/A/3").arg(t - 100));
    // Finished work on the undrawn location; counting it would raise NBEMPLFIN too.
    c->execute(works.arg(QStringLiteral("DT_FIN")).arg(1).arg(998).arg("CIM1/Z/2").arg(t - 100));

    ProcessingStat stat;
    stat.initProcessingStat(m.control.getLayerByType(20), m.control.getLayerByType(0), c,
                            QString(), m.control.context(), true);
    const auto counts = stat.calculateStat({QStringLiteral("D1")}, when);
    ASSERT_TRUE(counts.has_value());
    std::map<std::string, int> got;
    for (auto it = counts->cbegin(); it != counts->cend(); ++it)
        got[it.key().toStdString()] = it.value().value(QStringLiteral("D1")).getIntValue();
    // The maps are compared whole, so the zeros matter: a counter absent from either side fails.
    // By due date, A1 (2020) is over two years past, A2 (1 January 2026) under two, and A3 (2028)
    // under five years ahead.
    const std::map<std::string, int> expected = {
        // A5 to A15 without a date, A4 due in 2040
        {"NBEMPLNONECHUAVANT5ANS", 12}, {"NBEMPLECHUDANSMOINS5ANS", 1},
        {"NBEMPLECHUDEPUISMOINS2ANS", 1}, {"NBEMPLECHUDEPUISPLUS2ANS", 1},
        {"NBEMPLNONOCCUPE", 0}, {"NBEMPLOCCUPE", 1}, {"NBEMPLVEROUILLE", 0}, {"NBEMPLRESERVE", 1},
        {"NBEMPLETATNORMAL", 1}, {"NBEMPLETATECHU", 0}, {"NBEMPLETATABANDON", 0},
        {"NBEMPLETATDANGER", 0}, {"NBEMPLETATDANGERABANDON", 1},
        {"NBEMPLNONDANGEREUX", 1}, {"NBEMPLDANGEREUX", 1},
        {"NBEMPL30ANS", 2}, {"NBEMPLPERPETUELLE", 1},
        {"NBEMPLNONREMARQ", 1}, {"NBEMPLREMARQ", 1},
        {"NBEMPLACT", 1}, {"NBEMPLNOUV", 1}, {"NBEMPLFIN", 1},
        {"NBJS", 1}, {"NBOSSUAIRE", 0}, {"NBCP", 1}, {"NBJSOSSUAIRE", 2},
        {"NBEMPLCONCESSION", 1}, {"NBEMPLTC", 1},
        {"NBATTRIB", 1}, {"NBRENOUV", 0}, {"NBCONVDUREE", 0}, {"NBCONVSUPERFICIE", 0},
        {"NBCONVHORSPLACE", 0}, {"NBCONVDUREESUP", 0}, {"NBADDTERRAIN", 0}, {"NBDONATION", 0},
        {"NBRENONCIATION", 0}, {"NBRETROCESSION", 0}, {"NBREPRISE", 1},
    };
    EXPECT_EQ(got, expected);
}

} // namespace mapdeck::test
