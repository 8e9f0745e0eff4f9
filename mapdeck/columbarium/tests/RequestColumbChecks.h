// The columbarium requests against a live engine: the fixture's map tables, a description file
// listing the cases, and the request's own log read back for the statements it sent.
#pragma once

#include "MapdeckFixture.h"
#include "UColumbariumFile.h"
#include "URequestColumb.h"
#include "UUserContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>


namespace columbarium_checks {

using namespace mapdeck;
using namespace mapdeck::columbarium;

// A fixed moment keeps the expected classes and works states independent of the day the checks
// run.
const QDateTime kReference(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

// An invalid QVariant is bound as a typed integer null, so callers write {} for a missing date.
// ASSERT_TRUE leaves this helper alone: the failure is recorded, but the calling check carries on.
inline void exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v.isValid() ? v : QVariant(QMetaType::fromType<qlonglong>()));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// OCCUPATION varies with the key (key 4 gives 1), while ETAT is fixed at 2, the value the checks
// expect back. Due dates are integers in year, month, day order.
inline void addLocation(QSqlDatabase& db, int key, const QString& id, const QString& zone, int dueDate,
                        const QString& bati = {}) {
    exec(db, "INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1, OCCUPATION, ETAT, "
             "DATE_ECHEANCE, ID_BATI) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {key, id, zone, key % 3, 2, dueDate, bati});
}

// Seconds since the epoch, counted in whole days from the reference: epoch(-10) is noon UTC on 5
// June 2026.
inline qint64 epoch(int daysFromReference) {
    return kReference.addDays(daysFromReference).toSecsSinceEpoch();
}

// The parameters do not follow the column order: the planned start comes last because it is rarely
// given. The planned end is always null.
inline void addWork(QSqlDatabase& db, int cdT, int key, const QString& id, QVariant start, QVariant end,
                    QVariant startPlanned = {}) {
    exec(db, "INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, DT_DEBUT_PREV, DT_DEBUT, "
             "DT_FIN_PREV, DT_FIN) VALUES (?, ?, ?, ?, ?, ?, ?)",
         {cdT, key, id, startPlanned, start, QVariant(), end});
}

// Puts all the cases on a single face. The path comes from colombFilePath, the function the
// request itself uses, so both agree on where the file lies.
inline void writeColumbarium(const QString& data, const QString& id, const QStringList& caseIds) {
    TColombDescription d;
    d.id = id;
    d.facesOrder = {"1"};
    TColombFace face;
    face.id = "1";
    face.name = "Nord";
    for (const QString& c : caseIds)
        face.boxes << TColombCase{{}, c, c, "case_rectangulaire_col"};
    d.faces << face;
    saveColombFile(colombFilePath(data, id), d);
}

// The statements the request logged, each as its text.
inline QStringList loggedStatements(const RequestColumb& r, const QString& marker) {
    // The name is copied because replace() changes the string in place; forward slashes let Qt
    // open it on every platform.
    QFile f(QString(r.logFileName()).replace('\\', '/'));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // What is kept is the text after the marker, in log order, so last() is the newest statement.
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (line.contains(marker))
            out << line.mid(line.indexOf(marker) + marker.size());
    return out;
}

// Moves the process into a temporary folder, where the request's CartoLogs folder then appears,
// and turns logging on, which the statement checks depend on.
struct Setup {
    QTemporaryDir work;
    QString previous = QDir::currentPath();
    qvcarto::TUserContext context;
    Setup() {
        QDir::setCurrent(work.path());
        context.setLoggerMode("ON");
        context.setUserRights(1);
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary folder by the time it is deleted.
    ~Setup() { QDir::setCurrent(previous); }
    QString data() const { return work.path() + "/"; }
    // The request keeps a pointer to the context and reads the rights and zones from it at each
    // call, so this object must outlive the request.
    std::unique_ptr<RequestColumb> request(const QString& connection, bool works = true) {
        auto r = std::make_unique<RequestColumb>();
        r->initWithDictionary({{}, connection, works, &context,
                               {"OCCUPATION", "ETAT", "DATE_ECHEANCE", "TRAVAUX", "EXCLUS", "ID_BATI"},
                               data()});
        r->setDateReference(kReference);
        return r;
    }
};

// Due dates around the reference, one case each; restricted zones; repeated ids; works states.
inline void checkClassesZonesAndWorks(QSqlDatabase& db, const QString& connection) {
    Setup s;
    // The pairs sit on either side of each limit: exactly 24 months back is still 2 and one day
    // earlier is 3; the reference day is 2 and the next day 1; 60 months ahead is still 1 and one
    // day later is 0. The last rows cover a zero and two dates that do not exist.
    const struct {
        const char* id;
        int dueDate;
        int expected;
    } due[] = {
        {"D-24M", 20240615, 2}, {"D-24M-1", 20240614, 3}, {"D0", 20260615, 2},
        {"D+1", 20260616, 1},   {"D+60M", 20310615, 1},   {"D+60M+1", 20310616, 0},
        {"ZERO", 0, 0},         {"FEB29", 20250229, 2},   {"BAD", 20251340, 3},
    };
    QStringList ids;
    int key = 1;
    for (const auto& c : due) {
        addLocation(db, key++, c.id, "10", c.dueDate, c.id == QLatin1String("D0") ? "BAT1" : "");
        ids << c.id;
    }
    addLocation(db, key++, "Z12", "12", 0);
    addLocation(db, key++, "Z15", "15", 0);
    addLocation(db, key++, "W-NEXT", "10", 0);
    addLocation(db, key++, "W-NOW", "10", 0);
    // The key has already moved past the last location: it is 14 here, so key - 2 is 12, the row
    // of W-NEXT, and key - 1 is 13, that of W-NOW.
    addWork(db, 1, key - 2, "W-NEXT", epoch(-30), epoch(-10));
    addWork(db, 2, key - 2, "W-NEXT", {}, {}, epoch(10));
    addWork(db, 3, key - 1, "W-NOW", epoch(-5), {});
    addWork(db, 4, key - 1, "W-NOW", epoch(-30), epoch(-10));
    // D0 is repeated and a blank id added on purpose, to show what reaches the statement.
    ids << "Z12" << "Z15" << "W-NEXT" << "W-NOW" << "D0" << "  ";
    writeColumbarium(s.data(), "C1", ids);

    auto r = s.request(connection);
    const auto all = r->attributesFromId("C1");
    for (const auto& c : due) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(all.contains(c.id));
        EXPECT_EQ(all[c.id]["DATE_ECHEANCE"], c.expected);
    }
    EXPECT_EQ(all["D0"]["ID_BATI"], 1);
    EXPECT_EQ(all["D+1"]["ID_BATI"], 0);
    EXPECT_EQ(all["D+1"]["ETAT"], 2);
    // W-NEXT has finished works and works planned ten days ahead, and the planned ones decide.
    // W-NOW has works begun five days ago with no end beside finished ones, and the open ones
    // decide.
    EXPECT_EQ(all["W-NEXT"]["TRAVAUX"], 1);
    EXPECT_EQ(all["W-NOW"]["TRAVAUX"], 0);
    EXPECT_EQ(all["W-NOW"]["EXCLUS"], 0);
    EXPECT_EQ(all["D+1"]["TRAVAUX"], -1);
    EXPECT_EQ(all["D+1"]["EXCLUS"], 1);
    EXPECT_TRUE(all.contains("Z12"));
    // D0 is listed twice: requested twice, present once; the blank id is not sent.
    const QStringList first = loggedStatements(*r, "<copyAttribute> SQL Request");
    // This one has to be an ASSERT, since the lines below index the first entry.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].count("'D0'"), 2);
    EXPECT_FALSE(first[0].contains("'  '"));
    EXPECT_FALSE(first[0].contains("ID_DECOUP1"));

    // The rights change on the shared context, and a new request then repeats the same
    // columbarium. Zones 12 and 15 must vanish while W-NOW, in zone 10, stays.
    s.context.setUserRights(0);
    s.context.setLstZones({"12", "15"});
    auto restricted = s.request(connection);
    const auto limited = restricted->attributesFromId("C1");
    EXPECT_FALSE(limited.contains("Z12"));
    EXPECT_FALSE(limited.contains("Z15"));
    EXPECT_TRUE(limited.contains("W-NOW"));
    const QStringList sent = loggedStatements(*restricted, "<copyAttribute> SQL Request");
    EXPECT_TRUE(sent.last().endsWith(" and ID_DECOUP1 NOT IN ('12','15')")) << sent.last().toStdString();
    const QStringList works = loggedStatements(*restricted, "<copyAttribute> rqtWork ");
    EXPECT_TRUE(works.last().contains("WHERE t.ID_CARTO_EMPL IN ("));
    EXPECT_TRUE(works.last().endsWith(" and e.ID_DECOUP1 NOT IN ('12','15')"));

    // Without works management no works request goes out.
    s.context.setUserRights(1);
    auto noWorks = s.request(connection, false);
    const auto plain = noWorks->attributesFromId("C1");
    // These are the starting values of the first request, although the table does hold works for
    // this case.
    EXPECT_EQ(plain["W-NOW"]["TRAVAUX"], -1);
    EXPECT_EQ(plain["W-NOW"]["EXCLUS"], 1);
}

// 1,001 ids go out in three statements of 500, 500 and 1.
inline void checkSlices(QSqlDatabase& db, const QString& connection) {
    Setup s;
    QStringList ids;
    // One transaction spares a commit per insert. It must be committed before the request runs, as
    // another connection would not see the rows until then.
    db.transaction();
    for (int i = 0; i < 1001; ++i) {
        const QString id = QStringLiteral("CIM1/COL/%1").arg(i);
        // Keys from 1000 up stay clear of the small keys used by the other check.
        addLocation(db, 1000 + i, id, "10", 20300101);
        ids << id;
    }
    db.commit();
    writeColumbarium(s.data(), "BIG", ids);
    writeColumbarium(s.data(), "SMALL", ids.mid(0, 500));
    auto r = s.request(connection, false);
    EXPECT_EQ(r->attributesFromId("BIG").size(), 1001);
    QList<qsizetype> sizes;
    // The ids share a prefix, so counting it with its opening quote gives the number of ids in a
    // statement.
    for (const QString& st : loggedStatements(*r, "<copyAttribute> SQL Request"))
        sizes << st.count("'CIM1/COL/");
    EXPECT_EQ(sizes, (QList<qsizetype>{500, 500, 1}));
    auto small = s.request(connection, false);
    // Clears the statements logged for BIG, so the count below covers SMALL alone. Exactly 500 ids
    // must give one statement, with no empty second slice.
    QDir(s.work.path() + "/CartoLogs").removeRecursively();
    EXPECT_EQ(small->attributesFromId("SMALL").size(), 500);
    EXPECT_EQ(loggedStatements(*small, "<copyAttribute> SQL Request").size(), 1);
    // No description file was written for this id, which must give an empty result and not an
    // error.
    EXPECT_TRUE(small->attributesFromId("ABSENT").isEmpty());
}

} // namespace columbarium_checks
