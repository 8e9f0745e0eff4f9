// The building manager against a live engine: memory layers of buildings, locations and cells,
// the fixture's location table, and the manager's own log read back for its statements.
#pragma once

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "MapdeckFixture.h"
#include "UBuildingManager.h"
#include "UColumbariumFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace building_checks {

using namespace mapdeck;

// Without values the text goes straight to the driver; with values each one is bound in order to a
// ? of the statement. The ASSERT macros return from this helper alone, so a refused statement is
// recorded as a fatal failure while the calling check carries on.
inline void exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    if (values.isEmpty()) { // DDL cannot be prepared on PostgreSQL
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return;
    }
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

// Reads the links back through the test's own connection, keyed by location id. A NULL ID_BATI
// comes out as an empty string just like '', so the checks compare a cleared link with ""
// whichever of the two was written.
inline QMap<QString, QString> links(QSqlDatabase& db) {
    QMap<QString, QString> out;
    QSqlQuery q("SELECT ID_CARTO_EMPL, ID_BATI FROM KM_CARTO_EMPL", db);
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Adds an axis-parallel rectangle as a closed ring of five points, the first repeated at the end.
// The shape belongs to the layer, so the returned pointer is for use, not for deletion. ID_CARTO
// must already be a field of the layer, which is why Site adds the fields first.
inline gis::TGIS_Shape* rect(gis::TGIS_LayerVector& layer, const QString& id, double x0, double y0, double x1,
                             double y1, double z = 0) {
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZ);
    s->AddPart();
    // The first edge (x0,y0)-(x1,y0) is the location's front.
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
        s->AddPoint3D(x, y, z, 1); // M: the cell height the locator sizes groups by
    s->SetField("ID_CARTO", id);
    return s;
}

// Member order matters here. The manager is given pointers to the three layers, so it stands after
// them and is destroyed before them; the scoped responder points to answers and goes first for the
// same reason. The folder is the first member, so it is removed last, after the destructor body
// has moved the current directory out of it.
struct Site {
    QTemporaryDir dir;
    QString previous = QDir::currentPath();
    gis::TGIS_LayerVector buildings, locations, cells;
    TBuildingManager manager;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scoped{&answers};
    int nextKey = 1;

    Site() {
        // The log path given to the manager below is relative, so the current directory must be
        // the temporary folder for statements() to find the file under it.
        QDir::setCurrent(dir.path());
        for (gis::TGIS_LayerVector* l : {&buildings, &locations, &cells})
            l->AddField("ID_CARTO", gis::gisFieldTypeString, 50);
        // B1 has to stay the first shape: the checks and the view tests reach it as Items()[0].
        rect(buildings, "B1", 0, 0, 10, 4);
        rect(buildings, "B2", 20, 0, 40, 40);
        // COL7 gets no location in the layer, so it is computed as a building without cells.
        rect(buildings, "COL7", 50, 0, 54, 4);
        // B1: three cells on two levels; B2 filled in by the slice check.
        rect(locations, "B1/1", 1, 1, 2, 2, 0);
        rect(locations, "B1/2", 3, 1, 4, 2, 0);
        // Same footprint as B1/1 but with its base at Z 1.5, which puts it one level above.
        rect(locations, "B1/3", 1, 1, 2, 2, 1.5);
        TBuildingManager::Layers layers;
        layers.buildings = &buildings;
        layers.buildingJoin = "ID_CARTO";
        layers.locations = &locations;
        layers.locationJoin = "ID_CARTO";
        layers.cells = &cells;
        layers.dataPath = dir.path();
        manager.setLayers(layers);
        manager.setLogFile("CartoLogs/buildings.log");
    }
    ~Site() { QDir::setCurrent(previous); }

    void addRow(QSqlDatabase& db, const QString& id, const QString& bati) {
        exec(db, "INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_BATI) VALUES (?, ?, ?)",
             {nextKey++, id, bati});
    }
    // Lays squares of 0.3 on a grid of 40 columns with a step of 0.45, and gives each one an
    // unlinked row. For i = 41 the column is 1 and the row 1, so the square starts at (20.55,
    // 0.55). With 1201 squares the last is alone on row 30 and ends at y = 13.9, well inside B2's
    // 40 by 40.
    void fillB2(QSqlDatabase& db, int count) {
        // One transaction for the whole batch, so that a thousand inserts do not cost a commit
        // each.
        db.transaction();
        for (int i = 0; i < count; ++i) {
            const double x = 20.1 + (i % 40) * 0.45, y = 0.1 + (i / 40) * 0.45;
            const QString id = QStringLiteral("B2/%1").arg(i);
            rect(locations, id, x, y, x + 0.3, y + 0.3);
            addRow(db, id, "");
        }
        db.commit();
    }
    // Returns the log lines that contain the marker, in the order they were written. A log that
    // cannot be opened reads as empty and gives an empty list.
    QStringList statements(const QString& marker) const {
        QFile f(dir.filePath("CartoLogs/buildings.log"));
        f.open(QIODevice::ReadOnly);
        QStringList out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
            if (line.contains(marker))
                out << line;
        return out;
    }
};

inline void checkComputationAndLinks(QSqlDatabase& db, const QString& connection) {
    Site s;
    for (const char* id : {"B1/1", "B1/2", "B1/3"})
        s.addRow(db, id, "");
    s.addRow(db, "ELSEWHERE", "B9"); // a building of no layer
    s.addRow(db, "GONE", "B1");      // used to lie in B1
    s.fillB2(db, 4);
    s.manager.setConnection(connection, "");

    ASSERT_TRUE(s.manager.calculateBuildings(nullptr));
    EXPECT_EQ(s.manager.computedBuildings(), (QStringList{"B1", "B2", "COL7"}));
    const auto& b1 = s.manager.getDictBuilding().at("B1");
    ASSERT_EQ(b1.size(), 3u);
    EXPECT_EQ(b1[0].getEmplLevel(), 0);
    EXPECT_EQ(b1[2].getEmplLevel(), 1);
    EXPECT_EQ(b1[2].getHeight(), 1.5);
    EXPECT_EQ(b1[0].getHeight(), 1); // no height: the largest Z, and 0 counts as 1
    // Front points (1.5, 1) and (3.5, 1) project on the bottom edge, which lies south of the
    // centre; the distance runs along the outline from its first vertex.
    EXPECT_EQ(b1[0].getOrientationString(), "Sud");
    EXPECT_DOUBLE_EQ(b1[0].getDistance(), 1.5);
    EXPECT_DOUBLE_EQ(b1[1].getDistance(), 3.5);
    EXPECT_EQ(s.manager.getDictIDBati().value("B2/3"), "B2");
    // Three cells of B1 and four of B2; COL7 adds none.
    EXPECT_EQ(s.cells.GetShapeCount(), 7);

    // After a run over all the buildings, a row whose location was found in none of them loses its
    // link, whether it named a computed building (GONE) or an unknown one (ELSEWHERE).
    ASSERT_TRUE(s.manager.updateDataBase());
    auto after = links(db);
    EXPECT_EQ(after["B1/1"], "B1");
    EXPECT_EQ(after["B2/0"], "B2");
    EXPECT_EQ(after["GONE"], "");
    EXPECT_EQ(after["ELSEWHERE"], "");

    // One building again: the others keep their links; a recomputed cell is replaced.
    exec(db, "UPDATE KM_CARTO_EMPL SET ID_BATI = 'B9' WHERE ID_CARTO_EMPL = 'ELSEWHERE'");
    exec(db, "UPDATE KM_CARTO_EMPL SET ID_BATI = 'B1' WHERE ID_CARTO_EMPL = 'GONE'");
    // Passing one shape limits the run to that building. The update may then clear just the stale
    // links to B1: GONE is emptied, ELSEWHERE keeps B9 and the B2 rows stay.
    ASSERT_TRUE(s.manager.calculateBuildings(s.buildings.GetShape(s.buildings.Items()[0]->Uid())));
    EXPECT_EQ(s.manager.computedBuildings(), QStringList{"B1"});
    ASSERT_TRUE(s.manager.updateDataBase());
    after = links(db);
    EXPECT_EQ(after["B1/3"], "B1");
    EXPECT_EQ(after["B2/0"], "B2");
    EXPECT_EQ(after["ELSEWHERE"], "B9");
    EXPECT_EQ(after["GONE"], "");
    // Still seven: had B1's three cells been added instead of replaced, there would be ten.
    EXPECT_EQ(s.cells.GetShapeCount(), 7);
    EXPECT_TRUE(s.answers.texts().isEmpty());
}

// 1201 ids make two full slices of 500 and a rest of 201, so both the full and the shortened
// statement are exercised.
inline void checkSlices(QSqlDatabase& db, const QString& connection) {
    Site s;
    s.fillB2(db, 1201);
    s.manager.setConnection(connection, "");
    s.manager.calculateBuildings(nullptr);
    ASSERT_EQ(s.manager.getDictBuilding().at("B2").size(), 1201u);
    ASSERT_TRUE(s.manager.updateDataBase());
    EXPECT_EQ(s.statements("<updateDataBase> theRequest 0=").size(), 1);
    // The filter drops the statement for B1, whose three locations are in the layer too. The slash
    // in the pattern makes it match location ids such as 'B2/7' but not the building id 'B2'.
    const QStringList full = s.statements("<updateDataBase> theRequest 1=").filter("'B2/");
    const QStringList last = s.statements("<updateDataBase> theRequest 2=").filter("'B2/");
    ASSERT_EQ(full.size(), 2);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(last[0].count("'B2/"), 201);
    EXPECT_EQ(links(db).values().count("B2"), 1201);
}

// A statement refused half-way leaves every row as it was, says so and answers false.
inline void checkFailureRollsBack(QSqlDatabase& db, const QString& connection, const QStringList& refuseB2) {
    Site s;
    for (const char* id : {"B1/1", "B1/2", "B1/3"})
        s.addRow(db, id, "OLD");
    s.fillB2(db, 2);
    for (const QString& sql : refuseB2)
        exec(db, sql);
    s.manager.setConnection(connection, "");
    s.manager.calculateBuildings(nullptr);
    EXPECT_FALSE(s.manager.updateDataBase());
    // OLD must survive both the clearing of old links and any write for B1 that came before the
    // refused one for B2.
    EXPECT_EQ(links(db)["B1/1"], "OLD");
    ASSERT_EQ(s.answers.texts().size(), 1);
    EXPECT_TRUE(s.answers.texts()[0].startsWith("Problème rencontré :"));

    TBuildingManager offline;
    // SQLite creates a missing file but not a missing folder, so this connection cannot open.
    offline.setConnection("Provider=SQLite;Data Source=/nonexistent/folder/base.sqlite", "");
    EXPECT_FALSE(offline.updateDataBase());
}

} // namespace building_checks
