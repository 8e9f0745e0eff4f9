/*
 * Fills a small table through short-lived connections and runs two scenarios on it, one for
 * reading and one for writing. The connection string picks the engine, and the text "PostgreSQL"
 * in it switches the quoting of names. Each scenario needs the table made by createWorksTable,
 * still empty, because it checks exact row counts or identifiers. A failed ASSERT leaves just the
 * scenario function, not the calling test.
 */
#pragma once
// The works-zone table and the behaviours of its reader that must hold on every engine.

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UWKBLayer.h"

#include <gtest/gtest.h>
#include <memory>

namespace qvcarto::test {

// Opens a connection of its own for the one statement, separate from that of the reader under
// test.
inline void execute(const QString& cs, const QString& sql) {
    ado::Connection c(cs);
    c.open();
    c.execute(sql);
}

// The where text goes into the statement as it stands, so the caller quotes its names for the
// engine.
inline int countRows(const QString& cs, const QString& table, const QString& where = {}) {
    ado::Connection c(cs);
    c.open();
    ado::Query q(c);
    q.setSql("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where));
    q.open();
    return q.field(0).asInteger();
}

// A closed ring of five points, the last repeating the first, with (x, y) as the lower corner.
// square(95, 0, 10) covers x from 95 to 105.
inline std::unique_ptr<gis::TGIS_Shape> square(double x, double y, double size) {
    auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    s->AddPart();
    s->AddPoint({x, y});
    s->AddPoint({x, y + size});
    s->AddPoint({x + size, y + size});
    s->AddPoint({x + size, y});
    s->AddPoint({x, y});
    return s;
}

// q quotes the names (PostgreSQL keeps the upper-case names, and XMIN is a system column there).
inline void createWorksTable(const QString& cs, const QString& real, const QString& blob,
                             const QString& q) {
    auto n = [&](const char* name) { return q + name + q; };
    // The CHECK on CD_T is there for worksEditScenario, which needs a row that the database itself
    // rejects.
    execute(cs, "CREATE TABLE " + n("KM_COUCHE_TRAV") + " (" + n("ID") + " INTEGER, " + n("CD_T") +
                    " INTEGER CHECK (" + n("CD_T") + " < 100), " + n("PRATICABLE") + " INTEGER, " +
                    n("GEOMETRIE") + " " + blob + ", " + n("XMIN") + " " + real + ", " + n("YMIN") +
                    " " + real + ", " + n("XMAX") + " " + real + ", " + n("YMAX") + " " + real +
                    ", " + n("SURFACE") + " " + real + ", " + n("LIBELLE") + " VARCHAR(50))");
}

inline QString worksTable(const QString& cs) {
    return cs.contains("PostgreSQL") ? "\"KM_COUCHE_TRAV\"" : "KM_COUCHE_TRAV";
}

// A non-empty wkb replaces the stored geometry bytes, while the extent and surface columns still
// come from s. That allows a row with a correct box and a damaged geometry.
inline void insertZone(const QString& cs, int id, int cdt,
                       const std::unique_ptr<gis::TGIS_Shape>& s, const QString& libelle,
                       const QByteArray& wkb = {}) {
    ado::Connection c(cs);
    c.open();
    ado::Query q(c);
    const bool pg = cs.contains("PostgreSQL");
    const QString n = pg ? "\"" : "";
    q.setSql("INSERT INTO " + worksTable(cs) + " (" + n + "ID" + n + "," + n + "CD_T" + n + "," +
             n + "GEOMETRIE" + n + "," + n + "XMIN" + n + "," + n + "YMIN" + n + "," + n + "XMAX" +
             n + "," + n + "YMAX" + n + "," + n + "SURFACE" + n + "," + n + "LIBELLE" + n +
             ") VALUES (:ID,:CDT,:G,:X1,:Y1,:X2,:Y2,:S,:L)");
    const gis::TGIS_Extent e = s->Extent();
    q.parameters().paramByName("ID").setValue(id);
    q.parameters().paramByName("CDT").setValue(cdt);
    q.parameters().paramByName("G").dataType = ado::DataType::Blob;
    q.parameters().paramByName("G").setValue(wkb.isEmpty() ? s->ExportToWKB() : wkb);
    q.parameters().paramByName("X1").setValue(e.XMin);
    q.parameters().paramByName("Y1").setValue(e.YMin);
    q.parameters().paramByName("X2").setValue(e.XMax);
    q.parameters().paramByName("Y2").setValue(e.YMax);
    // The added quarter gives a column that is not a whole number: a 10 x 10 square stores 100.25,
    // which the read scenario expects back unrounded.
    q.parameters().paramByName("S").setValue(s->Area() + 0.25);
    q.parameters().paramByName("L").setValue(libelle);
    q.execSql();
}

inline void worksReadScenario(const QString& cs) {
    insertZone(cs, 1, 7, square(0, 0, 10), "inside");
    // Runs from x = 95 to 105, across the right edge of the 0 to 100 window read further down, so
    // that read must leave it out.
    insertZone(cs, 2, 7, square(95, 0, 10), "straddles");
    QByteArray cut = square(20, 20, 10)->ExportToWKB();
    // In plain two-dimensional WKB a point takes 16 bytes, so removing 9 cuts through the last
    // one: the header still announces five points but the bytes stop short.
    cut.chop(9);
    insertZone(cs, 3, 8, square(20, 20, 10), "truncated", cut);

    gis::TGIS_ViewerWnd viewer;
    WKBLayer reader;
    ASSERT_TRUE(reader.initLayer(cs, "GEOMETRIE", "ID", "KM_COUCHE_TRAV", "CD_T", "", nullptr,
                                 nullptr, false));
    // The table has ten columns; the geometry is not counted among the fields.
    ASSERT_EQ(reader.getFields().size(), 9);
    auto all = reader.getLayer(gis::GisWholeWorld(), &viewer, "TRAVAUX");
    // The whole-world read keeps the straddling row and the truncated one as well.
    EXPECT_EQ(all->GetShapeCount(), 3);
    EXPECT_EQ(viewer.Get("TRAVAUX"), all);
    EXPECT_EQ(all->Params().Area.OutlineColor, QColor(Qt::red));
    EXPECT_EQ(all->Params().Area.OutlineWidth, -4);
    EXPECT_EQ(all->Params().Area.Pattern, gis::gisBsFDiagonal);

    auto window = reader.getLayer(gis::GisExtent(0, 0, 100, 100), &viewer, "TRAVAUX");
    EXPECT_EQ(viewer.ItemsCount(), 1); // the first layer of that name was replaced
    ASSERT_EQ(window->GetShapeCount(), 2);
    QStringList labels;
    for (const auto& s : window->Items()) {
        labels << s->GetField("LIBELLE").toString();
        if (s->GetField("LIBELLE").toString() == "inside") {
            EXPECT_EQ(s->ShapeType(), gis::gisShapeTypePolygon);
            EXPECT_EQ(s->Extent(), gis::GisExtent(0, 0, 10, 10));
            // The fraction of a float column is kept.
            EXPECT_DOUBLE_EQ(s->GetField("SURFACE").toDouble(), 100.25);
            EXPECT_EQ(s->GetField("CD_T").toInt(), 7);
        } else {
            // Unreadable bytes: a point without geometry, attributes still set.
            EXPECT_EQ(s->ShapeType(), gis::gisShapeTypePoint);
            EXPECT_TRUE(s->IsEmpty());
            EXPECT_EQ(s->GetField("CD_T").toInt(), 8);
        }
    }
    labels.sort();
    EXPECT_EQ(labels, QStringList({"inside", "truncated"}));
}

// Follows the identifiers through creation, modification, a failed insert and deletion. The steps
// depend on one another: 1 and 2 come from the first creation, 3 from a modification of a missing
// row, 4 from the insert that succeeds. The responder must be installed and have shown no box yet,
// as exactly one is expected.
inline void worksEditScenario(const QString& cs, dialogs::ScriptedResponder& answers) {
    WKBLayer reader;
    ASSERT_TRUE(reader.initLayer(cs, "GEOMETRIE", "ID", "KM_COUCHE_TRAV", "CD_T", "", nullptr,
                                 nullptr, true));
    // Asking for an identifier does not use it up: the creation below still starts at 1.
    EXPECT_EQ(reader.GenerateID(), 1);

    auto edit = reader.getLayer(gis::GisWholeWorld(), nullptr, "TRAVAUX");
    // Adds a zone to the edit layer without an ID. The four extent columns are ordinary attributes
    // here, so they are filled by hand from the geometry.
    auto zone = [&](double x, int cdt, const QString& label) {
        gis::TGIS_Shape* s = edit->CreateShape(gis::gisShapeTypePolygon);
        s->CopyGeometry(*square(x, 0, 10));
        const gis::TGIS_Extent e = s->Extent();
        s->SetField("CD_T", cdt);
        s->SetField("PRATICABLE", 1);
        s->SetField("XMIN", e.XMin);
        s->SetField("YMIN", e.YMin);
        s->SetField("XMAX", e.XMax);
        s->SetField("YMAX", e.YMax);
        s->SetField("LIBELLE", label);
        return s;
    };
    const QStringList fields{"CD_T", "PRATICABLE", "XMIN", "YMIN", "XMAX", "YMAX", "LIBELLE"};
    gis::TGIS_Shape* a = zone(0, 5, "l'allée");
    gis::TGIS_Shape* b = zone(20, 6, "b");
    EXPECT_EQ(reader.createEntity({a, b}, fields), QStringList({"1", "2"}));
    EXPECT_EQ(countRows(cs, worksTable(cs)), 2);
    // Ties the shapes to the rows just created, so that the later modification and deletion
    // address those rows.
    a->SetField("ID", 1);
    b->SetField("ID", 2);

    // A second reader loads the rows from the database, so the check does not rest on what the
    // first one holds in memory. The apostrophe in the label must survive the INSERT, and the
    // geometry must come back byte for byte.
    WKBLayer fresh;
    ASSERT_TRUE(fresh.initLayer(cs, "GEOMETRIE", "ID", "KM_COUCHE_TRAV", "CD_T", "", nullptr,
                                nullptr, false));
    auto read = fresh.getLayer(gis::GisWholeWorld(), nullptr, "T");
    ASSERT_EQ(read->GetShapeCount(), 2);
    bool sawQuote = false;
    for (const auto& s : read->Items())
        if (s->GetField("LIBELLE").toString() == "l'allée") {
            sawQuote = true;
            EXPECT_EQ(s->ExportToWKB(), a->ExportToWKB());
        }
    EXPECT_TRUE(sawQuote);

    // An existing row is rewritten; a missing one is created.
    a->SetField("CD_T", 9);
    // The returned list holds the identifiers of created rows, so a plain update gives an empty
    // one.
    EXPECT_TRUE(reader.modifyEntity({a}, fields).isEmpty());
    const QString q = cs.contains("PostgreSQL") ? "\"" : "";
    EXPECT_EQ(countRows(cs, worksTable(cs), q + "CD_T" + q + " = 9"), 1);
    gis::TGIS_Shape* c = zone(40, 7, "c");
    // No row 50 exists. The zone is inserted under the next free identifier, 3, and not under 50.
    c->SetField("ID", 50);
    EXPECT_EQ(reader.modifyEntity({c}, fields), QStringList({"3"}));

    // The second row breaks a constraint: the first keeps its identifier, the user is told.
    gis::TGIS_Shape* good = zone(60, 1, "good");
    // 500 breaks the CD_T < 100 rule of the table, while the 1 of the row before it passes.
    gis::TGIS_Shape* bad = zone(80, 500, "bad");
    EXPECT_EQ(reader.createEntity({good, bad}, fields), QStringList({"4"}));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(
        answers.shown()[0].text.startsWith("Une erreur est survenue dans la requête (INSERT INTO"));
    EXPECT_EQ(reader.getErrorMessage(), answers.shown()[0].text);

    // An empty list deletes nothing and answers false.
    EXPECT_FALSE(reader.deleteEntity({}));
    EXPECT_TRUE(reader.deleteEntity({a, b}));
    // Rows 1 to 4 existed and 1 and 2 are gone, which leaves "c" and "good".
    EXPECT_EQ(countRows(cs, worksTable(cs)), 2);
    // Row 4 is still the highest, and the rejected insert took no number.
    EXPECT_EQ(reader.GenerateID(), 5);
}

} // namespace qvcarto::test
