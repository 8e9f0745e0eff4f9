// The host's locations and works on the map, driven as a user and a host would: affEmpl's
// clearing and selection, work zones drawn by clicks and stored in the site database, the tool
// bar's validation, stamping and dropping, refused zones, zones of other works, the work-zone
// object's growth and merge rules, rights kept across reloads, index mode and the editing switch.
#include "DivisionCountersCheck.h"
#include "MapInteractionFixture.h"
#include "RestrictedUserCheck.h"

#include "GisParams.h"
#include "GisTopology.h"
#include "OgcTestServer.h"
#include "UExternalLayer.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"
#include "UWMSLayer.h"
#include "formTools.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <tuple>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

const int kSelection = 7027, kValidate = 7034, kCancel = 7035, kWorkZone = 7037;
const QString A1 = QStringLiteral("CIM1/A/1"), A2 = QStringLiteral("CIM1/A/2"),
              A3 = QStringLiteral("CIM1/A/3"), B1 = QStringLiteral("CIM1/B/1");

struct ZoneRow {
    qint64 id, cd, access;
};

// The rows of the works-zone table, in id order.
QList<ZoneRow> zoneRows(const QString& dbPath) {
    QList<ZoneRow> rows;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT ID, CD_T, PRATICABLE FROM KM_COUCHE_TRAV ORDER BY ID"));
        while (q.next())
            rows << ZoneRow{q.value(0).toLongLong(), q.value(1).toLongLong(),
                            q.value(2).toLongLong()};
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

std::unique_ptr<gis::TGIS_Shape> box(double x0, double y0, double x1, double y1) {
    auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    s->AddPart();
    for (const gis::TGIS_Point& p :
         {gis::GisPoint(x0, y0), gis::GisPoint(x0, y1), gis::GisPoint(x1, y1),
          gis::GisPoint(x1, y0), gis::GisPoint(x0, y0)})
        s->AddPoint(p);
    return s;
}

// Another workstation's unrecorded zone, written before the map loads.
void insertForeignZone(const QString& dbPath, qint64 id, const gis::TGIS_Extent& e) {
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        db.open();
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("INSERT INTO KM_COUCHE_TRAV (ID, CD_T, PRATICABLE, GEOMETRIE, XMIN, "
                           "YMIN, XMAX, YMAX) VALUES (?, -1, 0, ?, ?, ?, ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(box(e.XMin, e.YMin, e.XMax, e.YMax)->ExportToWKB());
        q.addBindValue(e.XMin);
        q.addBindValue(e.YMin);
        q.addBindValue(e.XMax);
        q.addBindValue(e.YMax);
        q.exec();
    }
    QSqlDatabase::removeDatabase(name);
}

gis::TGIS_Extent plotExtent(LoadedMap& m, const QString& id) {
    return m.control.getLayerByType(0)->getdictUids().value(id)->Extent();
}

QString dbOf(const QString& project) {
    return QDir(QFileInfo(project).absolutePath() + QStringLiteral("/.."))
        .filePath(QStringLiteral("cim.db"));
}

// Draws a zone with the create tool: a click per point, a double click on the last one.
void drawZone(LoadedMap& m, const QList<gis::TGIS_Point>& points) {
    m.control.toolBar()->tBtnCreate->click();
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p = m.viewer()->MapToScreen(points[i]);
        m.press(p);
        m.release(p);
        if (i + 1 < points.size()) {
            m.now += 2000;
        } else {
            m.now += 150;
            m.press(p);
            m.release(p);
            m.now += 2000;
        }
    }
}

// A zone over the inner halves of A1 and A2 (side by side in the first row).
QList<gis::TGIS_Point> overA1A2(LoadedMap& m) {
    const gis::TGIS_Extent a = plotExtent(m, A1), b = plotExtent(m, A2);
    const double y0 = a.YMin + 0.8, y1 = a.YMax - 0.8;
    const double x0 = (a.XMin + a.XMax) / 2, x1 = (b.XMin + b.XMax) / 2;
    return {gis::GisPoint(x0, y0), gis::GisPoint(x0, y1), gis::GisPoint(x1, y1),
            gis::GisPoint(x1, y0)};
}

// The plot as the map shows it (the displayed copy), where selections happen.
gis::TGIS_Shape* shownPlot(LoadedMap& m, const QString& id) {
    for (gis::TGIS_Shape* s : m.control.getLayerByType(0)->getLayer()->Loop())
        if (s->GetField(QStringLiteral("ID_CARTO")).toString() == id)
            return s;
    return nullptr;
}

gis::TGIS_LayerVector& works(LoadedMap& m) {
    return *m.control.getLayerByType(80)->getOriginalLayer();
}

QList<gis::TGIS_Shape*> liveZones(LoadedMap& m) {
    QList<gis::TGIS_Shape*> out;
    for (gis::TGIS_Shape* s : works(m).Loop())
        if (!s->IsDeleted())
            out << s;
    return out;
}

bool covers(const gis::TGIS_Extent& outer, const gis::TGIS_Extent& inner) {
    const double t = 1e-6;
    return outer.XMin <= inner.XMin + t && outer.YMin <= inner.YMin + t &&
           outer.XMax >= inner.XMax - t && outer.YMax >= inner.YMax - t;
}

// The ids of the plots shown selected in the displayed copy of the view.
QStringList shownSelected(LoadedMap& m) {
    QVLayerCarto* plots = m.control.getLayerByType(0);
    QStringList out;
    if (auto shown = plots->getMemLayer())
        for (gis::TGIS_Shape* s : shown->Loop())
            if (!s->IsDeleted() && s->IsSelected())
                out << s->GetField(plots->champJointureCouche()).toString();
    out.sort();
    return out;
}

} // namespace

TEST(MapHostLocations, AffEmplClearsAndSelects) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    struct Case {
        const char* ids;
        const char* modes;
        bool result;
        QStringList selected; // layer 0 afterwards
    };
    const Case cases[] = {
        {"CIM1/A/1,CIM1/A/2", "0", true, {A1, A2}},
        {"CIM1/A/3,CIM1/B/1,CIM1/A/1", "0", true, {A3, B1, A1}}, // out of the layer's order
        {"CIM1/B/1,,CIM1/Z/99", "0", true, {B1}}, // empty entries and unknown ids ignored
        {"", "0", true, {}},                      // clears
        {"CIM1/A/3", "", false, {}},              // no type: nothing cleared either
        {"CIM1/Z/99", "0", false, {}},            // nothing found: framed on the cemetery
    };
    for (const Case& c : cases) {
        if (QByteArray(c.modes).isEmpty())
            m.control.affEmpl(A3, QStringLiteral("0"), false, 0);
        const bool r =
            m.control.affEmpl(QString::fromLatin1(c.ids), QString::fromLatin1(c.modes), false, 0);
        EXPECT_EQ(r, c.result) << c.ids;
        if (QByteArray(c.modes).isEmpty())
            EXPECT_EQ(m.control.getLayerByType(0)->getSelectedIds(), QStringList{A3});
        else {
            EXPECT_EQ(m.control.getLayerByType(0)->getSelectedIds(), c.selected) << c.ids;
            // The framed view shows those plots selected, and no other.
            QStringList sorted = c.selected;
            sorted.sort();
            EXPECT_EQ(shownSelected(m).join(',').toStdString(), sorted.join(',').toStdString())
                << c.ids;
        }
    }
    // The host gave the ids: no selection notice.
    EXPECT_TRUE(m.of(kSelection).isEmpty());
    // Work zones: the unrecorded ones by "-1"; the location selection stays; ids that are not
    // numbers never reach the zones.
    m.control.affEmpl(A1, QStringLiteral("0"), false, 7);
    auto z = works(m).CreateShape(gis::gisShapeTypePolygon);
    z->CopyGeometry(*box(0, 0, 1, 1));
    z->SetField(QStringLiteral("CD_T"), -1);
    EXPECT_TRUE(m.control.affEmpl(QStringLiteral("-1"), QStringLiteral("80"), false, 7));
    EXPECT_TRUE(z->IsSelected());
    EXPECT_EQ(m.control.getLayerByType(0)->getSelectedIds(), QStringList{A1});
    EXPECT_FALSE(m.control.affEmpl(QStringLiteral("1) OR (1=1"), QStringLiteral("80"), false, 7));
    EXPECT_FALSE(z->IsSelected());
}

TEST(MapWorkZones, ZoneDrawnByClicksIsStoredValidatedAndStamped) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const QString db = m.work.file(QStringLiteral("cim.db"));
    m.control.drawWorkMode(true, -1, 2, true);
    ASSERT_TRUE(m.control.toolBar()->isVisible());
    EXPECT_EQ(m.control.toolBar()->windowTitle(), QStringLiteral("Outils"));
    // A new work without a zone cannot be validated.
    EXPECT_FALSE(m.control.toolBar()->TBtnValidate->isEnabled());
    drawZone(m, overA1A2(m));
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
    EXPECT_TRUE(m.boxes.texts().isEmpty()) << m.boxes.texts().join('|').toStdString();
    const QList<ZoneRow> rows = zoneRows(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cd, -1);
    EXPECT_EQ(rows[0].access, 2);
    // Grown to the whole of both plots, and nothing more.
    ASSERT_EQ(liveZones(m).size(), 1);
    const gis::TGIS_Extent stored = liveZones(m)[0]->Extent();
    EXPECT_TRUE(covers(stored, plotExtent(m, A1)));
    EXPECT_TRUE(covers(stored, plotExtent(m, A2)));
    EXPECT_FALSE(covers(stored, plotExtent(m, A3)));
    QString added, removed;
    m.control.getWorkEditingSelectionValues(added, removed);
    EXPECT_EQ(added, A1 + "," + A2);
    EXPECT_EQ(m.control.getNbWorkZoneForId(-1), 1);
    m.control.toolBar()->FormActivate();
    EXPECT_TRUE(m.control.toolBar()->TBtnValidate->isEnabled());
    m.control.toolBar()->TBtnValidate->click();
    EXPECT_EQ(m.of(kValidate).size(), 1);
    QString in, out;
    ASSERT_TRUE(m.control.getEmplForWorkZone(in, out));
    EXPECT_EQ(in, A1 + "," + A2);
    EXPECT_EQ(out, A1 + "," + A2); // not selected: affected and excluded
    // The host records work 12 with access 3.
    EXPECT_TRUE(m.control.actualizeWorkCode(12, 3));
    EXPECT_EQ(m.control.getAccessCodeForWorkZone(12), 3);
    EXPECT_EQ(m.control.getNbWorkZoneForId(-1), 0);
    ASSERT_EQ(zoneRows(db).size(), 1);
    EXPECT_EQ(zoneRows(db)[0].cd, 12);
    EXPECT_EQ(zoneRows(db)[0].access, 3);
    // Read back after a reload.
    ASSERT_TRUE(m.control.ChargeCarto(m.params));
    EXPECT_EQ(m.control.getNbWorkZoneForId(12), 1);
    EXPECT_EQ(m.control.getAccessCodeForWorkZone(12), 3);
    // A work without zones: true, nothing changes.
    EXPECT_TRUE(m.control.actualizeWorkCode(40, 1));
    EXPECT_EQ(zoneRows(db)[0].cd, 12);
}

TEST(MapWorkZones, TooSmallZoneIsRefusedWithoutNotice) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.drawWorkMode(true, -1, 0, true);
    const gis::TGIS_Extent a = plotExtent(m, A1);
    // Two points on bare ground left of the first plot.
    drawZone(
        m, {gis::GisPoint(a.XMin - 2.5, a.YMin + 0.5), gis::GisPoint(a.XMin - 2.5, a.YMax - 0.5)});
    EXPECT_EQ(m.boxes.texts(), QStringList{QStringLiteral("Saisie de la zone incorrecte")});
    EXPECT_TRUE(m.of(kWorkZone).isEmpty());
    EXPECT_TRUE(liveZones(m).isEmpty());
    EXPECT_TRUE(zoneRows(m.work.file(QStringLiteral("cim.db"))).isEmpty());
    // Two points on a plot take the plot's outline, not smoothed.
    m.boxes.clear();
    drawZone(m, {gis::GisPoint(a.XMin + 0.5, a.YMin + 0.5), gis::GisPoint(a.XMin + 1, a.YMin + 1)});
    EXPECT_TRUE(m.boxes.texts().isEmpty());
    ASSERT_EQ(liveZones(m).size(), 1);
    EXPECT_NEAR(liveZones(m)[0]->Area(), (a.XMax - a.XMin) * (a.YMax - a.YMin), 1e-2);
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
}

TEST(MapWorkZones, AnotherWorksZoneIsNeitherMovedNorReshaped) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const gis::TGIS_Extent a3 = plotExtent(m, A3), a1 = plotExtent(m, A1);
    gis::TGIS_Shape* other = works(m).CreateShape(gis::gisShapeTypePolygon);
    other->CopyGeometry(*box(a3.XMin, a3.YMin, a3.XMax, a3.YMax));
    other->SetField(QStringLiteral("CD_T"), 7);
    gis::TGIS_Shape* own = works(m).CreateShape(gis::gisShapeTypePolygon);
    own->CopyGeometry(*box(a1.XMin, a1.YMin, a1.XMax, a1.YMax));
    own->SetField(QStringLiteral("CD_T"), 12);
    m.control.drawWorkMode(true, 12, 0, true);
    m.notices.clear();
    // Selected, then dragged: the other work's zone keeps its place.
    m.click(m.at(A3));
    ASSERT_TRUE(other->IsSelected());
    const gis::TGIS_Extent before = other->Extent();
    m.drag(m.at(A3), m.at(A3) + QPoint(60, 40));
    EXPECT_EQ(other->Extent(), before);
    EXPECT_TRUE(m.of(kWorkZone).isEmpty());
    // A double click does not put it in the editor.
    m.press(m.at(A3));
    m.release(m.at(A3));
    m.now += 100;
    m.press(m.at(A3));
    m.release(m.at(A3));
    m.now += 2000;
    EXPECT_FALSE(m.control.editor().InEdit());
    EXPECT_EQ(m.viewer()->Mode, gis::gisSelect);
    // The work's own zone: a press and release without moving says nothing; a drag moves it
    // and tells the host once.
    m.click(m.at(A1));
    ASSERT_TRUE(own->IsSelected());
    m.notices.clear();
    m.click(m.at(A1));
    EXPECT_TRUE(m.of(kWorkZone).isEmpty());
    const QPoint start = m.at(A1);
    m.drag(start, start + QPoint(0, 30));
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
    EXPECT_NE(own->Extent(), a1);
}

TEST(MapWorkZones, ManagerGrowsMergesAndTracksEditedZones) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const gis::TGIS_Extent a1 = plotExtent(m, A1), a2 = plotExtent(m, A2), a3 = plotExtent(m, A3);
    // A zone of the same work over A1 and one of another work over A3.
    gis::TGIS_Shape* mine = works(m).CreateShape(gis::gisShapeTypePolygon);
    mine->CopyGeometry(*box(a1.XMin - 0.2, a1.YMin - 0.2, a1.XMax + 0.2, a1.YMax + 0.2));
    mine->SetField(QStringLiteral("CD_T"), -1);
    mine->SetField(QStringLiteral("ID"), 5);
    gis::TGIS_Shape* foreign = works(m).CreateShape(gis::gisShapeTypePolygon);
    foreign->CopyGeometry(*box(a3.XMin, a3.YMin, a3.XMax, a3.YMax));
    foreign->SetField(QStringLiteral("CD_T"), 7);
    WorkManager w;
    w.initWorkManager(12, 4, m.control.getLayerByType(0), m.control.getLayerByType(80), nullptr,
                      nullptr);
    // Drawn from the edge of the own zone to the middle of A2: boundary contact merges.
    const double gx = a1.XMax + 0.2;
    gis::TGIS_Shape drawn(gis::gisShapeTypePolygon);
    drawn.CopyGeometry(*box(gx, a2.YMin + 0.5, (a2.XMin + a2.XMax) / 2, a2.YMax - 0.5));
    const auto grown = w.modelateZoneWithEmpl(drawn, false);
    ASSERT_TRUE(grown);
    EXPECT_TRUE(covers(grown->Extent(), a1));
    EXPECT_TRUE(covers(grown->Extent(), a2));
    EXPECT_FALSE(covers(grown->Extent(), a3));
    EXPECT_EQ(w.getZoneToDelete().size(), 1u);
    EXPECT_TRUE(mine->IsDeleted());
    EXPECT_FALSE(foreign->IsDeleted());
    EXPECT_EQ(w.getDictZoneEmplDelete().size(), 0); // recorded only when handed over
    w.addZoneToDelete(*w.getZoneToDelete().front());
    EXPECT_EQ(w.getDictZoneEmplDelete().value(A1).getCD_T(), 12);
    // The same ID is the zone itself: never merged.
    gis::TGIS_Shape* again = works(m).CreateShape(gis::gisShapeTypePolygon);
    again->CopyGeometry(*box(a1.XMin, a1.YMin, a1.XMax, a1.YMax));
    again->SetField(QStringLiteral("CD_T"), -1);
    again->SetField(QStringLiteral("ID"), 9);
    gis::TGIS_Shape* self = works(m).CreateShape(gis::gisShapeTypePolygon);
    self->CopyGeometry(*box(a1.XMin + 0.1, a1.YMin + 0.1, a1.XMax - 0.1, a1.YMax - 0.1));
    self->SetField(QStringLiteral("CD_T"), -1);
    self->SetField(QStringLiteral("ID"), 9);
    w.modelateZoneWithEmpl(*self, true);
    EXPECT_TRUE(w.getZoneToDelete().empty());
    EXPECT_FALSE(again->IsDeleted());
    // An edit replacing a zone of A1 and A2 by one of A2 and A3: A3 enters, A1 leaves.
    w.addZoneToDelete(*box(a1.XMin + 0.5, a1.YMin + 0.5, a2.XMax - 0.5, a2.YMax - 0.5));
    const auto edited = box(a2.XMin + 0.5, a2.YMin + 0.5, a3.XMax - 0.5, a3.YMax - 0.5);
    w.setEditingZone(edited.get());
    EXPECT_EQ(w.getLstEmplSelectedInZone(), A3);
    EXPECT_EQ(w.getLstEmplRemoveInZone(), A1);
    // Values preset by a test driver win over the map.
    w.addValuesForTest(A1 + "," + B1);
    w.calcIntersectEmpl(false, false);
    EXPECT_EQ(w.getIntersectEmpl(), A1 + "," + B1);
    EXPECT_EQ(w.getIntersectEmplExcl(), A1 + "," + B1);
}

TEST(MapWorkZones, ManagerCountsSelectedOnceAndIgnoresOtherWorks) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const gis::TGIS_Extent a1 = plotExtent(m, A1), a2 = plotExtent(m, A2), a3 = plotExtent(m, A3);
    auto add = [&](const gis::TGIS_Extent& e, int cd) {
        gis::TGIS_Shape* z = works(m).CreateShape(gis::gisShapeTypePolygon);
        z->CopyGeometry(*box(e.XMin, e.YMin, e.XMax, e.YMax));
        z->SetField(QStringLiteral("CD_T"), cd);
        return z;
    };
    add(gis::GisExtent(a1.XMin, a1.YMin, a2.XMax, a2.YMax), -1);
    add(a3, 7);
    WorkManager w;
    w.initWorkManager(12, 0, m.control.getLayerByType(0), m.control.getLayerByType(80), nullptr,
                      nullptr);
    EXPECT_EQ(liveZones(m)[0]->Params().Area.Color, QColor(0, 0x80, 0)); // the work's zone in green
    shownPlot(m, A2)->SetIsSelected(true);
    w.calcIntersectEmpl(false, false);
    EXPECT_EQ(w.getIntersectEmpl().toStdString(), (A2 + "," + A1).toStdString());
    EXPECT_EQ(w.getIntersectEmplExcl().toStdString(), A1.toStdString());
    WorkManager empty;
    empty.initWorkManager(3, 0, m.control.getLayerByType(0), nullptr, nullptr, nullptr);
    shownPlot(m, A2)->SetIsSelected(false);
    empty.calcIntersectEmpl(false, false);
    EXPECT_EQ(empty.getIntersectEmpl(), QString());
}

TEST(MapWorkZones, CancellingDropsOnlyThisStationsUnrecordedZones) {
    gis::TGIS_Extent far;
    LoadedMap m({}, [&](const QString& project) {
        // Another station's unrecorded zone in the lower left corner of the cemetery.
        far = gis::GisExtent(-100000, -100000, -99990, -99990);
        insertForeignZone(dbOf(project), 50, far);
    });
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const QString db = m.work.file(QStringLiteral("cim.db"));
    m.control.drawWorkMode(true, -1, 1, true);
    drawZone(m, overA1A2(m));
    const gis::TGIS_Extent b1 = plotExtent(m, B1);
    drawZone(m, {gis::GisPoint(b1.XMin + 0.5, b1.YMin + 0.5),
                 gis::GisPoint(b1.XMin + 0.5, b1.YMax - 0.5),
                 gis::GisPoint(b1.XMax - 0.5, b1.YMax - 0.5)});
    EXPECT_EQ(m.control.getNbWorkZoneForId(-1), 3);
    ASSERT_EQ(zoneRows(db).size(), 3);
    m.control.toolBar()->TBtnDelete->click();
    EXPECT_EQ(m.of(kCancel).size(), 1);
    EXPECT_TRUE(m.control.actualizeWorkCode(-1, -1));
    const QList<ZoneRow> rows = zoneRows(db);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, 50);
    EXPECT_EQ(m.control.getNbWorkZoneForId(-1), 1);
}

TEST(MapWorkZones, EraseAsksOnlyForOwnZones) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const gis::TGIS_Extent a3 = plotExtent(m, A3), b1 = plotExtent(m, B1);
    for (const auto& e : {a3, b1}) {
        gis::TGIS_Shape* z = works(m).CreateShape(gis::gisShapeTypePolygon);
        z->CopyGeometry(*box(e.XMin, e.YMin, e.XMax, e.YMax));
        z->SetField(QStringLiteral("CD_T"), 7);
    }
    m.control.drawWorkMode(true, 12, 0, true);
    for (gis::TGIS_Shape* z : liveZones(m))
        z->SetIsSelected(true);
    m.control.toolBar()->tBtnErase->click();
    EXPECT_TRUE(m.boxes.texts().isEmpty());
    EXPECT_EQ(liveZones(m).size(), 2);
    // One own zone: the singular question; No keeps it, Yes deletes it and tells the host.
    drawZone(m, overA1A2(m));
    m.notices.clear();
    works(m).DeselectAll();
    liveZones(m).last()->SetIsSelected(true);
    m.boxes.push(dialogs::mrNo);
    m.control.toolBar()->tBtnErase->click();
    EXPECT_EQ(m.boxes.texts(),
              QStringList{QStringLiteral("Voulez-vous supprimer définitivement l'entité ?")});
    EXPECT_EQ(liveZones(m).size(), 3);
    m.boxes.push(dialogs::mrYes);
    m.control.toolBar()->tBtnErase->click();
    EXPECT_EQ(liveZones(m).size(), 2);
    EXPECT_EQ(m.of(kWorkZone).size(), 1);
    EXPECT_TRUE(zoneRows(m.work.file(QStringLiteral("cim.db"))).isEmpty());
}

TEST(MapRights, RightsAndZonesSurviveAReloadOfTheSameUser) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    restrictToD1AndReload(m);
    expectNothingOfD1(m);
    // Another user on the same station starts without them.
    ASSERT_TRUE(m.control.ChargeCarto(QString(m.params).replace(
        QLatin1String("ZAZ_CURRENT_USER=TEST"), QLatin1String("ZAZ_CURRENT_USER=AUTRE"))));
    EXPECT_TRUE(m.control.context()->getLstZones().isEmpty());
    // Misplaced locations: the database puts CIM1/Z/1 in D2, the map draws it nowhere.
    struct Case {
        const char *polygon, *recorded;
        int bad;
    };
    for (const Case& c : {Case{"D1", "D1", 0}, Case{"D2", "D2", 1}, Case{"D1", "D2", 15}})
        EXPECT_EQ(m.control.getNbBadEmplInZone(QString::fromLatin1(c.polygon),
                                               QString::fromLatin1(c.recorded)),
                  c.bad)
            << c.polygon << " " << c.recorded;
    EXPECT_EQ(m.control.getNbBadEmplInZone(QStringLiteral("NULLE"), QStringLiteral("D1")), -1);
    EXPECT_EQ(m.boxes.texts().last(),
              QStringLiteral("Pas de polygone de subdivision pour l'identifiant : NULLE"));
}

TEST(MapIndex, IdValidationAndIndexMode) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    struct Case {
        QString ids;
        bool indexed;
        int type;
        QString expected;
    };
    const Case cases[] = {
        {A1 + ",,'," + A2, true, 0, A1 + "," + A2},
        {A1 + ",CIM1/Z/9", false, 0, QStringLiteral("CIM1/Z/9")},
        {A1 + ",CIM1/Z/9", false, 77, A1 + ",CIM1/Z/9"}, // no such layer: every id
        {A1, true, 77, QString()},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_TRUE(m.control.validateIDCarto(c.ids, c.indexed, c.type, out));
        EXPECT_EQ(out, c.expected) << c.ids.toStdString();
    }
    m.control.setIndexMode(20);
    EXPECT_EQ(m.control.indexLayer(), 20);
    m.control.setIndexMode(-1);
    EXPECT_EQ(m.control.indexLayer(), -1);
    // A code of no cemetery frames the whole layer with its margin.
    EXPECT_TRUE(m.control.indexEmpl(QStringLiteral("AUCUN")));
    const gis::TGIS_Extent all =
        m.control.getLayerByType(30)->getOriginalLayer()->ProjectedExtent();
    EXPECT_TRUE(covers(m.viewer()->VisibleExtent(),
                       gis::GisExtent(all.XMin - 8, all.YMin - 8, all.XMax + 8, all.YMax + 8)));
}

TEST(MapEditing, EnteringIsRefusedWithoutTheEditor) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.editingMode(true);
    ASSERT_EQ(m.boxes.texts().size(), 1);
    EXPECT_TRUE(m.of(7031).isEmpty());
    EXPECT_EQ(m.control.cartoEditor(), nullptr);
    m.control.editingMode(false);
    EXPECT_TRUE(m.of(7031).isEmpty());
    EXPECT_TRUE(m.control.createNewEmpl().endsWith(QLatin1String(",0,0,31,0]")));
    // The route needs a routing module this map does not have.
    m.boxes.clear();
    EXPECT_FALSE(m.control.calculateRoute(1, A1, false, 0));
    EXPECT_EQ(m.boxes.texts(),
              QStringList{QStringLiteral("Module de recherche d'itinéraire non paramétré")});
}

TEST(MapWorkZones, DrawnZoneShowsInGreen) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.drawWorkMode(true, -1, 0, true);
    drawZone(m, overA1A2(m));
    ASSERT_EQ(liveZones(m).size(), 1);
    const gis::TGIS_Extent a1 = plotExtent(m, A1);
    const QPoint inside = m.viewer()->MapToScreen(gis::GisPoint(a1.XMin + 0.3, a1.YMin + 0.3));
    const QImage shot = m.viewer()->Snapshot();
    const QColor c = shot.pixelColor(inside);
    EXPECT_GT(c.green(), c.red() + 40) << c.name().toStdString();
    // Leaving the mode gives the layer back its earlier state.
    m.control.drawWorkMode(false, -1, 0, false);
    EXPECT_FALSE(works(m).Visible());
}

namespace {
// A web map layer that never leaves the machine: one empty raster-less vector layer.
class OfflineWebLayer : public qvcarto::ExternalLayer {
public:
    bool initLayer(const QString&, const QString&, const QString&, const QString& layerName,
                   const QString&, const QString&, qvcarto::TUserContext*, qvcarto::TWaitingBar*,
                   bool) override {
        name = layerName;
        return true;
    }
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent&, gis::TGIS_ViewerWnd* GIS,
                                                    const QString&) override {
        ++fetches;
        if (!layer) {
            layer = std::make_shared<gis::TGIS_LayerVector>();
            layer->Name = name;
            if (GIS)
                GIS->Add(layer);
        }
        return layer;
    }
    QString getLayerName() override { return name; }
    QString getErrorMessage() override { return {}; }
    void setFldAltitude(const QString&) override {}
    void setFldHauteur(const QString&) override {}
    void close() override {}
    QStringList createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override { return {}; }
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override { return {}; }
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override { return true; }
    static inline int fetches = 0;
    QString name;
    std::shared_ptr<gis::TGIS_LayerVector> layer;
};

void writeWebLayer(const QString& folder, const QString& file, const QString& url, const QString& name,
                   const QString& minScale = {}) {
    const QString main = gis::TGIS_ParamsList::sectionPrefix().trimmed();
    QFile f(QDir(folder).filePath(file + QStringLiteral(".ttkwp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[%1]\nStorage=WMS\nName=%2\nUrl=%3\n").arg(main, name, url).toUtf8());
    f.close();
    if (!minScale.isEmpty()) {
        QFile style(QDir(folder).filePath(file + QStringLiteral(".ini")));
        ASSERT_TRUE(style.open(QIODevice::WriteOnly));
        style.write(QStringLiteral("[%1]\nArea.Color=$00FF00\nMinScale=%2\n").arg(main, minScale).toUtf8());
    }
}
} // namespace

TEST(MapWebLayers, OnlyHttpsLayerSetsOfTheProjectFolderAreAddedWithTheirStyle) {
    qvcarto::registerExternalLayerClass(QStringLiteral("WMSLayer"),
                                        [] { return std::make_shared<OfflineWebLayer>(); });
    OfflineWebLayer::fetches = 0;
    LoadedMap m({}, [](const QString& project) {
        const QString folder = QFileInfo(project).absolutePath();
        writeWebLayer(folder, QStringLiteral("fond"), QStringLiteral("HTTPS://tuiles.example/wms"),
                      QStringLiteral("Fond"), QStringLiteral("0,0005"));
        writeWebLayer(folder, QStringLiteral("clair"), QStringLiteral("http://tuiles.example/wms"),
                      QStringLiteral("Clair"));
    });
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const auto fond = m.viewer()->GetExact(QStringLiteral("Fond"));
    ASSERT_TRUE(fond);
    EXPECT_DOUBLE_EQ(fond->Params().MinScale, 0.0005);
    EXPECT_TRUE(fond->IgnoreShapeParams);
    EXPECT_EQ(fond->Tag, 1);
    EXPECT_GE(OfflineWebLayer::fetches, 1);
    EXPECT_FALSE(m.viewer()->GetExact(QStringLiteral("Clair")));
    // Named by no product kind: a picture layer's wrapper, not a product layer.
    for (const auto& w : m.control.layers())
        EXPECT_NE(w->getLayer().get(), fond.get());
}

namespace {
// The BBOX values of the GetMap requests the test server received, in order.
QList<gis::TGIS_Extent> askedBoxes(const OgcTestServer& server) {
    QList<gis::TGIS_Extent> boxes;
    for (const QString& line : server.requests()) {
        if (!line.contains(QLatin1String("GetMap"), Qt::CaseInsensitive))
            continue;
        const QUrlQuery query(QUrl(line.trimmed()).query());
        QString bbox;
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            if (key.compare(QLatin1String("BBOX"), Qt::CaseInsensitive) == 0)
                bbox = value;
        const QStringList v = bbox.split(QLatin1Char(','));
        if (v.size() == 4)
            boxes << gis::GisExtent(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(),
                                    v[3].toDouble());
    }
    return boxes;
}
bool near(const gis::TGIS_Extent& a, const gis::TGIS_Extent& b) {
    const double tolerance = std::max(a.width(), a.height()) / 1000;
    return std::abs(a.XMin - b.XMin) < tolerance && std::abs(a.YMin - b.YMin) < tolerance &&
           std::abs(a.XMax - b.XMax) < tolerance && std::abs(a.YMax - b.YMax) < tolerance;
}
} // namespace

TEST(MapWebLayers, TheServiceImageFollowsTheFramingPansAndZooms) {
    qvcarto::registerExternalLayerClass(QStringLiteral("WMSLayer"),
                                        [] { return std::make_shared<qvcarto::WMSLayer>(); });
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    LoadedMap m({}, [&server](const QString& project) {
        writeWebLayer(QFileInfo(project).absolutePath(), QStringLiteral("fond"),
                      server.base() + QStringLiteral("/wms?LAYERS=fond&SRS=EPSG:2154"),
                      QStringLiteral("Fond"));
    });
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    gis::TGIS_ViewerWnd* v = m.viewer();
    // the load asks for the window's first view, then for the view framed on the cemetery
    QList<gis::TGIS_Extent> boxes = askedBoxes(server);
    const gis::TGIS_Extent framed = v->VisibleExtent();
    ASSERT_EQ(boxes.size(), 2) << server.requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(near(boxes[1], framed));

    // zoomed, then panned: each view asks for its own picture
    v->SetZoom(v->Zoom() * 2);
    QApplication::processEvents();
    const gis::TGIS_Extent zoomed = v->VisibleExtent();
    v->SetCenter(gis::GisPoint(zoomed.center().X + zoomed.width() / 4, zoomed.center().Y));
    QApplication::processEvents();
    const gis::TGIS_Extent panned = v->VisibleExtent();
    ASSERT_NE(panned, zoomed);
    boxes = askedBoxes(server);
    ASSERT_EQ(boxes.size(), 4) << server.requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(near(boxes[2], zoomed));
    EXPECT_TRUE(near(boxes[3], panned));
    // the picture lies under the whole view
    const auto picture = v->Get(QStringLiteral("Fond"));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(picture->Extent(), panned));
    const QImage shot = v->Snapshot();
    for (const QPoint& corner : {QPoint(2, 2), QPoint(shot.width() - 3, shot.height() - 3)})
        EXPECT_NE(shot.pixel(corner) & 0xFFFFFF, 0xFFFFFFu) << corner.x() << "," << corner.y();

    // a repaint without movement asks for nothing; a hidden picture is not reloaded
    v->Refresh();
    picture->SetVisible(false);
    v->SetCenter(gis::GisPoint(panned.center().X - panned.width() / 4, panned.center().Y));
    QApplication::processEvents();
    EXPECT_EQ(askedBoxes(server).size(), 4);
}

TEST(MapWorkZones, TheWorksThemeShowsTheExcludedPlotsOfTheView) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const fixture::Plot plot = fixture::plots()[0];
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("works"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.prepare(QStringLiteral("INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, "
                                     "IMPACTE_TRAV) VALUES (7, ?, ?, '0')")));
        q.addBindValue(plot.key);
        q.addBindValue(plot.idCarto);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("works"));
    // the plots of the excluded-plots layer, known by their outline
    const auto excluded = [&m] {
        QStringList ids;
        const auto layer = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
            m.viewer()->GetExact(QStringLiteral("Excl_empl")));
        if (layer)
            for (gis::TGIS_Shape* s : layer->Loop())
                for (const fixture::Plot& p : fixture::plots())
                    if (m.control.getLayerByType(0)->getdictUids().value(p.idCarto) &&
                        s->Extent() == plotExtent(m, p.idCarto))
                        ids << p.idCarto;
        return ids;
    };
    // only the works theme shows them, and only the plots that take part in a work
    m.control.loadAllCharts(0);
    EXPECT_TRUE(excluded().isEmpty());
    m.control.loadAllCharts(6);
    EXPECT_EQ(excluded(), QStringList{plot.idCarto});
    // while a zone is drawn, the excluded plots are not shown
    m.control.drawWorkMode(true, -1, 0, true);
    m.control.loadAllCharts(6);
    EXPECT_TRUE(excluded().isEmpty());
}

TEST(MapWorkZones, APlotLeavingADeletedZoneShowsNoWorksStateForThatWork) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("works"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // A1 and A2 in work 12, started in 2020; A2 also in work 7, planned.
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, DT_DEBUT, IMPACTE_TRAV) "
            "VALUES (?, ?, ?, ?, '0')")));
        for (const auto& [cd, id, start] :
             {std::tuple{12, A1, 1577836800LL}, std::tuple{12, A2, 1577836800LL},
              std::tuple{7, A2, 4102444800LL}}) {
            int key = 0;
            for (const fixture::Plot& p : fixture::plots())
                if (p.idCarto == id)
                    key = p.key;
            q.addBindValue(cd);
            q.addBindValue(key);
            q.addBindValue(id);
            q.addBindValue(start);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("works"));
    const auto worksState = [&m](const QString& id) {
        const auto copy = m.control.getLayerByType(0)->getMemLayer();
        if (copy)
            for (gis::TGIS_Shape* s : copy->Loop())
                if (s->GetField(QStringLiteral("ID_CARTO")).toString() == id)
                    return s->GetField(QStringLiteral("TRAVAUX")).toInt();
        return -99;
    };
    // work 12's zone over A1 only
    const gis::TGIS_Extent a1 = plotExtent(m, A1);
    gis::TGIS_Shape* zone = works(m).CreateShape(gis::gisShapeTypePolygon);
    zone->CopyGeometry(*box(a1.XMin - 0.2, a1.YMin - 0.2, a1.XMax + 0.2, a1.YMax + 0.2));
    zone->SetField(QStringLiteral("CD_T"), 12);
    zone->SetField(QStringLiteral("ID"), 5);
    m.control.drawWorkMode(true, 12, 0, true);
    m.control.loadAllCharts(6);
    EXPECT_EQ(worksState(A1), 0);
    EXPECT_EQ(worksState(A2), 0);
    // the zone deleted: A1 leaves work 12 on the map at once; A2, outside it, keeps its state
    m.control.deleteWorkZone(12);
    m.control.loadAllCharts(6);
    EXPECT_EQ(worksState(A1), -1);
    EXPECT_EQ(worksState(A2), 0);
    // a new work forgets the deleted zones of the last one
    m.control.drawWorkMode(true, 8, 0, true);
    m.control.loadAllCharts(6);
    EXPECT_EQ(worksState(A1), 0);
}

// The plots a zone of the work leaves, moved or deleted on the map, show no state for that work
// at once: their rows of the kept join are read again, with no join of the view, and the view
// then equals a join of the whole view.
TEST(MapWorkZones, PlotsLeftByAZoneMovedOrDeletedShowItAtOnceFromTheKeptJoin) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("works"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, DT_DEBUT, IMPACTE_TRAV) "
            "VALUES (12, ?, ?, 1577836800, '0')")));
        for (const fixture::Plot& p : fixture::plots())
            if (p.idCarto == A1 || p.idCarto == A2) {
                q.addBindValue(p.key);
                q.addBindValue(p.idCarto);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("works"));
    const auto worksState = [&m](const QString& id) {
        if (const auto copy = m.control.getLayerByType(0)->getMemLayer())
            for (gis::TGIS_Shape* s : copy->Loop())
                if (s->GetField(QStringLiteral("ID_CARTO")).toString() == id)
                    return s->GetField(QStringLiteral("TRAVAUX")).toInt();
        return -99;
    };
    const auto overlaid = [&m] {
        QList<gis::TGIS_Extent> out;
        if (const auto layer = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
                m.viewer()->GetExact(QStringLiteral("Selection"))))
            for (gis::TGIS_Shape* s : layer->Loop())
                out << s->Extent();
        return out;
    };
    // The view after the step against a join of the whole view: values and pixels.
    const auto sameAsAWholeJoin = [&m] {
        const auto kept = keptJoin(m.control);
        const QImage shot = m.viewer()->Snapshot();
        m.control.forceRebuild();
        m.control.GISExtentChange();
        EXPECT_EQ(keptJoin(m.control), kept);
        const QImage rejoined = m.viewer()->Snapshot();
        for (const QString& id : {A1, A2})
            EXPECT_EQ(shot.pixel(m.at(id)), rejoined.pixel(m.at(id))) << id.toStdString();
    };
    // work 12's zone over A1 only, shown under the works theme
    const gis::TGIS_Extent a1 = plotExtent(m, A1);
    gis::TGIS_Shape* zone = works(m).CreateShape(gis::gisShapeTypePolygon);
    zone->CopyGeometry(*box(a1.XMin - 0.2, a1.YMin - 0.2, a1.XMax + 0.2, a1.YMax + 0.2));
    zone->SetField(QStringLiteral("CD_T"), 12);
    zone->SetField(QStringLiteral("ID"), 5);
    m.control.drawWorkMode(true, 12, 0, true);
    m.control.loadAllCharts(6);
    ASSERT_EQ(worksState(A1), 0);
    ASSERT_EQ(worksState(A2), 0);
    {
        SCOPED_TRACE("moved off A1");
        m.click(m.at(A1));
        ASSERT_TRUE(zone->IsSelected());
        const gis::TGIS_Extent before = zone->Extent();
        const int joined = m.control.rebuildCount();
        m.drag(m.at(A1), m.at(A1) + QPoint(0, 40));
        ASSERT_NE(zone->Extent(), before);
        EXPECT_EQ(m.control.rebuildCount(), joined);
        EXPECT_EQ(worksState(A1), -1);
        // the overlay shows the zone where it now lies
        EXPECT_TRUE(overlaid().contains(zone->Extent()));
        EXPECT_FALSE(overlaid().contains(before));
        sameAsAWholeJoin();
    }
    {
        SCOPED_TRACE("deleted");
        // the zone back over A2 as the store would give it, the join of the view current
        zone->CopyGeometry(*box(plotExtent(m, A2).XMin - 0.2, plotExtent(m, A2).YMin - 0.2,
                                plotExtent(m, A2).XMax + 0.2, plotExtent(m, A2).YMax + 0.2));
        m.control.loadAllCharts(6);
        ASSERT_EQ(worksState(A2), 0);
        const int joined = m.control.rebuildCount();
        m.control.deleteWorkZone(12);
        EXPECT_EQ(m.control.rebuildCount(), joined);
        EXPECT_EQ(worksState(A2), -1);
        sameAsAWholeJoin();
    }
}

TEST(MapRights, EveryCounterOfADivisionCountsItsClassesOnly) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    expectEveryCounterOfD1(m);
}
