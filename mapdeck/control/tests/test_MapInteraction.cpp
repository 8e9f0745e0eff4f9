// The map control in a host window, driven by mouse events on its viewer: selection and open
// notices, the two key layouts, the rubber band, hints, exclusion mode,
// interaction modes and the popup menu's state; navigation and the extent history.
#include "MapInteractionFixture.h"

#include "GisProject.h"
#include "UCartoServices.h"
#include "ULocalizeExtent.h"
#include "formLevelSelect.h"

#include "UUserContext.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QAction>
#include <QMenu>
#include <cmath>
#include <map>
#include <string>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

const int kSelection = 7027, kHint = 7028, kOpen = 7029, kExclusion = 7036;

const QString A1 = QStringLiteral("CIM1/A/1"), A2 = QStringLiteral("CIM1/A/2"),
              A3 = QStringLiteral("CIM1/A/3"), B1 = QStringLiteral("CIM1/B/1");

QAction* item(TQrvMainControl& c, const char* name) {
    for (QAction* a : c.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// A point of the cemetery outside every plot: the margin left of the first division.
QPoint bareGround(LoadedMap& m) {
    return m.at(A1) - QPoint(int(m.viewer()->Zoom() * 2.5), 0);
}

} // namespace

TEST(MapSelection, ClicksAndShiftClicksReportTheSelectionText) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    m.click(m.at(A1));
    EXPECT_EQ(m.lastText(kSelection), A1 + ";");
    m.click(m.at(A2), Qt::ShiftModifier);
    EXPECT_EQ(m.lastText(kSelection), A1 + ";" + A2 + ";");
    EXPECT_EQ(m.control.getSelectedCount(), 2);
    // Shift on a selected plot takes it away; Shift on bare ground clears everything.
    m.click(m.at(A1), Qt::ShiftModifier);
    EXPECT_EQ(m.lastText(kSelection), A2 + ";");
    m.click(bareGround(m), Qt::ShiftModifier);
    EXPECT_EQ(m.lastText(kSelection), QString());
    m.click(m.at(A3));
    ASSERT_EQ(m.control.getSelectedCount(), 1);
    // The popup item (enabled by the right press) empties the selection and the host reads an
    // empty text.
    m.press(m.at(A3), Qt::NoModifier, Qt::RightButton);
    m.control.popupMenu()->hide();
    m.notices.clear();
    item(m.control, "deselect_all")->trigger();
    ASSERT_EQ(m.of(kSelection).size(), 1);
    EXPECT_EQ(m.of(kSelection).first().text, QString());
    EXPECT_EQ(m.control.getSelectedCount(), 0);
    EXPECT_TRUE(m.of(kOpen).isEmpty());
}

TEST(MapSelection, IndexModeTextsAndWorkZoneDrawingSilence) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // On the locations: the first plot with its cemetery and first-level division.
    m.control.setIndexLayer(0);
    m.click(m.at(B1));
    EXPECT_EQ(m.lastText(kSelection), B1 + ";CIM1;D2;");
    // On the divisions: ids joined without the final ";".
    m.control.setIndexLayer(20);
    m.click(m.at(A2));
    EXPECT_EQ(m.lastText(kSelection), QStringLiteral("D1"));
    m.control.setIndexLayer(-1);
    m.click(m.at(A2));
    EXPECT_EQ(m.lastText(kSelection), A2 + ";");
    // While a work zone is drawn a selection sends nothing.
    m.control.setDrawWorkMode(true);
    m.notices.clear();
    m.control.SendSelectedShapes();
    EXPECT_TRUE(m.of(kSelection).isEmpty());
}

TEST(MapSelection, KeyLayoutsSwapBandAndPan) {
    // Select layout ("0", the project's default): a plain drag draws a band whose release
    // selects the plots it meets.
    {
        LoadedMap m;
        ASSERT_TRUE(m.loaded);
        const QPoint from = m.at(A1) - QPoint(3, 3), to = m.at(A2) + QPoint(3, 3);
        m.press(from);
        m.move(to, Qt::NoModifier, Qt::LeftButton);
        EXPECT_EQ(m.viewer()->XorCount(), 1) << "one band drawn";
        m.move(to + QPoint(1, 1), Qt::NoModifier, Qt::LeftButton);
        EXPECT_EQ(m.viewer()->XorCount(), 1) << "the old band is taken away";
        m.release(to + QPoint(1, 1));
        EXPECT_EQ(m.viewer()->XorCount(), 0);
        QStringList ids = m.lastText(kSelection).split(u';', Qt::SkipEmptyParts);
        ids.sort();
        // The band meets the two plots of the top row and the two below them.
        EXPECT_TRUE(ids.contains(A1) && ids.contains(A2)) << m.lastText(kSelection).toStdString();
        // With Alt the same drag pans (closer in, so that the cemetery's frame leaves room).
        for (int i = 0; i < 4; ++i)
            m.control.ZoomIn();
        const gis::TGIS_Point before = m.viewer()->Center();
        m.notices.clear();
        m.drag(m.at(A3), m.at(A3) + QPoint(40, 0), Qt::AltModifier);
        EXPECT_LT(m.viewer()->Center().X, before.X);
        EXPECT_TRUE(m.of(kSelection).isEmpty());
    }
    // Pan layout (any other value): the plain drag pans; the release keeps the centre inside the
    // full extent.
    {
        LoadedMap m(QStringLiteral("TOUCHES_MODE=1"));
        ASSERT_TRUE(m.loaded);
        for (int i = 0; i < 4; ++i)
            m.control.ZoomIn();
        const gis::TGIS_Point before = m.viewer()->Center();
        m.drag(m.at(A3), m.at(A3) + QPoint(60, 0));
        EXPECT_LT(m.viewer()->Center().X, before.X);
        EXPECT_TRUE(m.of(kSelection).isEmpty());
        m.drag(QPoint(10, 300), QPoint(890, 300));
        m.drag(QPoint(10, 300), QPoint(890, 300));
        const gis::TGIS_Extent full = m.viewer()->Extent();
        EXPECT_GE(m.viewer()->Center().X, full.XMin);
        // Alt selects in this layout.
        m.click(m.at(A1), Qt::AltModifier);
        EXPECT_EQ(m.lastText(kSelection), A1 + ";");
    }
}

TEST(MapSelection, ShiftBandAddsAndAltShiftBandZooms) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.click(m.at(B1));
    m.drag(m.at(A1) - QPoint(2, 2), m.at(A1) + QPoint(2, 2), Qt::ShiftModifier);
    QStringList ids = m.lastText(kSelection).split(u';', Qt::SkipEmptyParts);
    ids.sort();
    EXPECT_EQ(ids, (QStringList{A1, B1}));
    const double zoom = m.viewer()->Zoom();
    m.drag(m.at(A1) - QPoint(20, 20), m.at(A1) + QPoint(20, 20),
           Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_GT(m.viewer()->Zoom(), zoom * 5);
}

TEST(MapSelection, HintOnceOnEnteringAndOnceOnLeaving) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QPoint p = m.at(A1);
    m.move(p);
    m.move(p + QPoint(1, 0));
    m.move(p + QPoint(0, 1));
    ASSERT_EQ(m.of(kHint).size(), 1);
    EXPECT_EQ(m.of(kHint)[0].text, A1);
    EXPECT_EQ(m.of(kHint)[0].wParam, 0);
    m.move(m.at(A2));
    m.move(bareGround(m));
    m.move(bareGround(m) + QPoint(0, 1));
    ASSERT_EQ(m.of(kHint).size(), 3);
    EXPECT_EQ(m.of(kHint)[1].text, A2);
    EXPECT_EQ(m.of(kHint)[2].text, QString());
    // The vault panel's hint comes with wParam 1.
    m.control.onEnfeuHint(QStringLiteral("V9"));
    EXPECT_EQ(m.of(kHint).last().wParam, 1);
    EXPECT_EQ(m.of(kHint).last().text, QStringLiteral("V9"));
}

namespace {
class RecordingWorks : public WorkManager {
public:
    int getIdWork() const override { return 1; }
    QString getIntersectEmpl() const override { return {}; }
    QString getIntersectEmplExcl() const override { return {}; }
    QString getLstEmplSelectedInZone() const override { return {}; }
    QString getLstEmplRemoveInZone() const override { return {}; }
    QString getExcludEmplSelect() const override { return {}; }
    bool getIsEcludEmpl() const override { return false; }
    void setExcludEmplSelect(const QString& id, bool wasSelected) override {
        seen << QStringLiteral("%1:%2").arg(id).arg(wasSelected);
    }
    QStringList& seen;
    explicit RecordingWorks(QStringList& s) : seen(s) {}
};
} // namespace

TEST(MapSelection, ExclusionModeTogglesAndSends7036Only) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QStringList seen;
    m.control.setWorkManager(std::make_unique<RecordingWorks>(seen));
    m.control.setExclusionMode(true);
    m.click(m.at(A1));
    m.click(m.at(A1));
    EXPECT_EQ(m.of(kExclusion).size(), 2);
    EXPECT_TRUE(m.of(kSelection).isEmpty());
    EXPECT_EQ(seen, (QStringList{A1 + ":0", A1 + ":1"}));
    EXPECT_EQ(m.control.getSelectedCount(), 0);
}

TEST(MapSelection, InteractionModes) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // 1: read-only; hints still come, clicks and keys do nothing, the widget hides.
    m.control.setActive(1);
    m.click(m.at(A1));
    m.click(m.at(A1));
    EXPECT_TRUE(m.of(kSelection).isEmpty());
    m.move(m.at(A2));
    EXPECT_EQ(m.of(kHint).size(), 1);
    EXPECT_FALSE(m.control.navigationWidget()->isVisible());
    // 2: neither selects nor opens.
    m.control.setActive(2);
    EXPECT_TRUE(m.control.navigationWidget()->isVisible());
    m.click(m.at(A3), Qt::NoModifier, 100);
    m.click(m.at(A3));
    EXPECT_TRUE(m.of(kOpen).isEmpty());
    EXPECT_EQ(m.control.getSelectedCount(), 0);
    // 3: no popup menu; 0 opens it.
    m.control.setActive(3);
    m.press(m.at(A1), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(m.control.popupMenu()->isVisible());
    m.control.setActive(0);
    m.click(m.at(A1));
    m.press(m.at(A1), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(m.control.popupMenu()->isVisible());
    m.control.popupMenu()->hide();
    // Any other value is only stored.
    m.control.setActive(5);
    EXPECT_EQ(m.control.getActive(), 5);
    m.click(m.at(A2));
    EXPECT_EQ(m.lastText(kSelection), A2 + ";");
}

TEST(MapSelection, PopupStatesFollowTheSelection) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.popupStates(m.at(A1).x(), m.at(A1).y());
    EXPECT_FALSE(item(m.control, "deselect_all")->isEnabled());
    EXPECT_FALSE(item(m.control, "open_entity")->isEnabled());
    EXPECT_FALSE(item(m.control, "zoom_to_entity")->isEnabled());
    EXPECT_FALSE(item(m.control, "edit_entity")->isVisible());
    m.click(m.at(A1));
    m.control.popupStates(m.at(A1).x(), m.at(A1).y());
    EXPECT_TRUE(item(m.control, "deselect_all")->isEnabled());
    EXPECT_TRUE(item(m.control, "open_entity")->isEnabled());
    EXPECT_TRUE(item(m.control, "zoom_to_entity")->isEnabled());
    m.click(m.at(A2), Qt::ShiftModifier);
    m.control.popupStates(m.at(A1).x(), m.at(A1).y());
    EXPECT_FALSE(item(m.control, "open_entity")->isEnabled()) << "two selected";
    // The caption follows the plot under the pointer: occupied opens, free creates.
    const auto loc = m.control.getLayerByType(0)->getLayer();
    for (const QString& id : {A1, A2, A3}) {
        gis::TGIS_Shape* s = loc->Locate(m.viewer()->ScreenToMap(m.at(id)), 0.1);
        ASSERT_NE(s, nullptr);
        m.control.popupStates(m.at(id).x(), m.at(id).y());
        EXPECT_EQ(item(m.control, "open_entity")->text(),
                  s->GetField(QStringLiteral("OCCUPATION")).toInt() != 0
                      ? QStringLiteral("Ouvrir...")
                      : QStringLiteral("Créer..."));
    }
    // The popup's open item opens the selected plot.
    m.click(m.at(A3));
    m.control.popupStates(m.at(A3).x(), m.at(A3).y());
    m.notices.clear();
    item(m.control, "open_entity")->trigger();
    EXPECT_EQ(m.lastText(kOpen), A3);
}

TEST(MapNavigation, StepsWheelAndHistory) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    gis::TGIS_ViewerWnd* v = m.viewer();
    const double z0 = v->Zoom();
    for (int i = 0; i < 10; ++i)
        m.control.ZoomIn();
    EXPECT_NEAR(v->Zoom(), z0 * std::pow(1.25, 10), z0 * 1e-9);
    m.control.ZoomOut();
    EXPECT_NEAR(v->Zoom(), z0 * std::pow(1.25, 9), z0 * 1e-9);
    const gis::TGIS_Point c = v->Center();
    m.control.MoveRight();
    EXPECT_DOUBLE_EQ(v->Center().X, c.X + 5);
    m.control.MoveUp();
    EXPECT_DOUBLE_EQ(v->Center().Y, c.Y - 5);
    // Within 5 units of the lower edge the centre stays.
    const gis::TGIS_Extent full = v->Extent();
    v->SetCenter(gis::GisPoint(full.center().X, full.YMin + 3));
    const double y = v->Center().Y;
    m.control.MoveUp();
    EXPECT_DOUBLE_EQ(v->Center().Y, y);
    // The wheel zooms about the pointer.
    bool handled = false;
    const double zw = v->Zoom();
    m.control.onMouseWheelUp(Qt::NoModifier, QPoint(450, 300), handled);
    EXPECT_TRUE(handled);
    EXPECT_NEAR(v->Zoom(), zw * 1.25, zw * 1e-9);

    // History: three recorded extents, back twice and forward once shows the second.
    TQrvMainControl& c2 = m.control;
    auto record = [&](double zoom) {
        v->SetZoom(zoom);
        v->Refresh();
        c2.GISAfterPaint();
    };
    const int start = c2.historyCount();
    record(z0 * 2);
    record(z0 * 3);
    record(z0 * 4);
    ASSERT_EQ(c2.historyCount(), start + 3);
    c2.previousExtent();
    c2.GISAfterPaint();
    c2.previousExtent();
    c2.GISAfterPaint();
    c2.nextExtent();
    c2.GISAfterPaint();
    EXPECT_NEAR(v->Zoom(), z0 * 3, z0 * 1e-6);
    EXPECT_EQ(c2.historyCount(), start + 3) << "steps add no entry";
    EXPECT_TRUE(c2.isNextExtentAvailable());
    c2.nextExtent();
    EXPECT_FALSE(c2.isNextExtentAvailable());
    // A press after stepping back puts the position at the end again.
    c2.previousExtent();
    m.click(bareGround(m));
    EXPECT_EQ(c2.historyIndex(), c2.historyCount() - 1);
}

TEST(MapNavigation, FramingMargins) {
    struct Case {
        int count;
        double projected, geographic;
    } cases[] = {{0, 0, 0},
                 {1, 8, 0.00010751},
                 {2, 6, 0.0000806325},
                 {4, 6, 0.0000806325},
                 {5, 6, 0.0000806325},
                 {6, 4, 0.000053755},
                 {500, 4, 0.000053755}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TQrvMainControl::framingMargin(c.count, 700000), c.projected) << c.count;
        EXPECT_DOUBLE_EQ(TQrvMainControl::framingMargin(c.count, 2.35), c.geographic) << c.count;
    }
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.click(m.at(A1));
    m.control.ZoomToEntity(false);
    const auto s = m.control.getLayerByType(0)->getdictUids().value(A1);
    const gis::TGIS_Extent shown = m.viewer()->VisibleExtent();
    // The plot with 8 units around it fits the view (the view keeps its own proportions).
    EXPECT_LE(shown.XMin, s->Extent().XMin - 8 + 1e-6);
    EXPECT_GE(shown.XMax, s->Extent().XMax + 8 - 1e-6);
    EXPECT_TRUE(std::abs(shown.width() - (s->Extent().width() + 16)) < 1e-6 ||
                std::abs(shown.height() - (s->Extent().height() + 16)) < 1e-6);
}

TEST(MapCemeteries, CurrentCemeteryByCodeAndMnemonic) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QString code;
    EXPECT_TRUE(m.control.getCemeteryFromIdEmpl(A1 + "," + B1, 0, code));
    EXPECT_EQ(code, QStringLiteral("CIM1"));
    EXPECT_FALSE(m.control.getCemeteryFromIdEmpl(QStringLiteral("nowhere"), 0, code));
    EXPECT_EQ(code, QString());
    EXPECT_TRUE(m.control.setCurrentCemetery(QStringLiteral("CIM1")));
    // An unknown mnemonic lifts the restriction, shows everything and keeps the current one.
    EXPECT_FALSE(m.control.setCurrentCemeteryFromMnemo(QStringLiteral("INCONNU")));
    EXPECT_EQ(m.control.currentCemetery(), QStringLiteral("CIM1"));
    EXPECT_TRUE(gis::GisIsWholeWorld(m.viewer()->RestrictedExtent));
    EXPECT_TRUE(m.control.setLayerActive(0));
    EXPECT_FALSE(m.control.setLayerActive(90));
}

namespace {
class RecordingEditor : public TCartoEditor {
public:
    explicit RecordingEditor(QStringList& log) : seen(log) {}
    bool initFromJSON(const QString&) override { return true; }
    bool unLoadEditor() override { return true; }
    bool isSelectedObject() const override { return true; }
    gis::TGIS_Point selectedObjectCentroid() const override { return {}; }
    void evtMouseDownClick(const gis::TGIS_Point&, Qt::KeyboardModifiers) override {
        seen << "down";
    }
    void evtMouseUpClick(const gis::TGIS_Point&, Qt::KeyboardModifiers) override { seen << "up"; }
    void evtMouseMove(const gis::TGIS_Point&, Qt::KeyboardModifiers) override { seen << "move"; }
    void evtMouseDoubleClick(const gis::TGIS_Point&) override { seen << "double"; }
    void evtKeyDownClick(quint16, Qt::KeyboardModifiers) override { seen << "keydown"; }
    void evtKeyUpClick(quint16, Qt::KeyboardModifiers) override { seen << "keyup"; }
    bool containsObjectToPaste() const override { return false; }
    QStringList& seen;
};
} // namespace

TEST(MapSelection, EditorGetsTheEventsAndThePopupItsItems) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QStringList seen;
    m.control.setCartoEditor(std::make_unique<RecordingEditor>(seen));
    const QPoint p = m.at(A1);
    m.click(p, Qt::NoModifier, 100);
    m.click(p);
    m.move(p);
    quint16 key = 65;
    m.control.GISKeyDown(key, Qt::NoModifier);
    m.control.GISKeyUp(key, Qt::NoModifier);
    EXPECT_EQ(seen, (QStringList{"down", "up", "down", "double", "move", "keydown", "keyup"}));
    // The editor's clicks select nothing on the map.
    EXPECT_TRUE(m.of(kSelection).isEmpty());
    m.control.popupStates(p.x(), p.y());
    EXPECT_TRUE(item(m.control, "edit_entity")->isVisible());
    EXPECT_TRUE(item(m.control, "edit_entity")->isEnabled());
    EXPECT_FALSE(item(m.control, "paste_entity")->isEnabled());
    EXPECT_FALSE(item(m.control, "edit_face_col")->isEnabled());
    EXPECT_FALSE(item(m.control, "edit_face_col")->isVisible()) << "no face window to open";
    // A right press goes no further than the menu.
    seen.clear();
    m.press(p, Qt::NoModifier, Qt::RightButton);
    m.control.popupMenu()->hide();
    EXPECT_TRUE(seen.isEmpty());
}

TEST(MapNavigation, ViewAllAndZoomToTheSelection) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    m.control.ZoomToZone();
    const gis::TGIS_Extent cemetery = m.control.getLayerByType(30)->getLayer()->Extent();
    const gis::TGIS_Extent shown = m.viewer()->VisibleExtent();
    // The outline with 10 % on each side fits the view exactly along one axis.
    const double wantW = cemetery.width() * 1.2, wantH = cemetery.height() * 1.2;
    EXPECT_TRUE(std::abs(shown.width() - wantW) < 1e-6 || std::abs(shown.height() - wantH) < 1e-6);
    EXPECT_GE(shown.width(), wantW - 1e-6);
    // Framing three selected plots: 6 units around them.
    m.click(m.at(A1));
    m.click(m.at(A2), Qt::ShiftModifier);
    m.click(m.at(A3), Qt::ShiftModifier);
    m.control.zoomToSelection();
    gis::TGIS_Extent plots = gis::GisNoWorld();
    for (const QString& id : {A1, A2, A3})
        plots.include(m.control.getLayerByType(0)->getdictUids().value(id)->Extent());
    const gis::TGIS_Extent framed = m.viewer()->VisibleExtent();
    EXPECT_TRUE(std::abs(framed.width() - (plots.width() + 12)) < 1e-6 ||
                std::abs(framed.height() - (plots.height() + 12)) < 1e-6);
}

TEST(MapNavigation, LocalizeExtentListsTheLocationsInside) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("types"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE KM_CARTO_EMPL SET TYPE_C = 1")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE KM_CARTO_EMPL SET TYPE_C = 2 WHERE ID_CARTO_EMPL "
                                          "IN ('CIM1/A/1', 'CIM1/A/2')")));
        // A value with the list's separator is quoted in the answer.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "UPDATE KM_CARTO_EMPL SET NUM_EMPL_COURT = 'A;3' WHERE ID_CARTO_EMPL = 'CIM1/A/3'")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("types"));
    LocalizeExtent finder;
    finder.initLocalize(m.connection, QStringLiteral("ID_CARTO"),
                        m.control.getLayerByType(0)->getOriginalLayer(), QString(),
                        m.control.context());
    gis::TGIS_Extent threeFirst = gis::GisNoWorld();
    for (const QString& id : {A1, A2, A3})
        threeFirst.include(m.control.getLayerByType(0)->getdictUids().value(id)->Extent());
    threeFirst = gis::GisExtent(threeFirst.XMin + 0.1, threeFirst.YMin + 0.1, threeFirst.XMax - 0.1,
                                threeFirst.YMax - 0.1);
    EXPECT_EQ(finder.getIds(threeFirst, QStringLiteral("NUM_EMPL_COURT")),
              QStringLiteral("A-1;A-2;\"A;3\""));
    EXPECT_EQ(finder.getTypeMax(), QStringLiteral("2"));
    // A column that is not a plain name never reaches the statement.
    EXPECT_EQ(finder.getIds(threeFirst, QStringLiteral("1;DROP TABLE KM_CARTO_EMPL")), QString());
    EXPECT_EQ(finder.getTypeMax(), QString());
    // A user kept out of division D1 sees none of its plots.
    m.control.setUserRights(0);
    m.control.context()->setLstZones({QStringLiteral("D1")});
    EXPECT_EQ(finder.getIds(threeFirst, QStringLiteral("NUM_EMPL_COURT")), QString());
    // Rights with the value 1 see everything.
    m.control.setUserRights(1);
    EXPECT_EQ(finder.getIds(threeFirst, QStringLiteral("NUM_EMPL_COURT")),
              QStringLiteral("A-1;A-2;\"A;3\""));
}

namespace {
class FailingEditor : public RecordingEditor {
public:
    using RecordingEditor::RecordingEditor;
    void evtMouseDownClick(const gis::TGIS_Point&, Qt::KeyboardModifiers) override {
        throw std::runtime_error("éditeur indisponible");
    }
};

int hintShapes(LoadedMap& m) {
    auto overlay = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(
        m.viewer()->GetExact(QStringLiteral("Symbologie")));
    int n = 0;
    if (overlay)
        for (const auto& s : overlay->Items())
            n += !s->IsDeleted();
    return n;
}
} // namespace

TEST(MapSelection, AnErrorInAHandlerShowsTheErrorBox) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    QStringList seen;
    m.control.setCartoEditor(std::make_unique<FailingEditor>(seen));
    m.press(m.at(A1));
    ASSERT_EQ(m.boxes.texts().size(), 1);
    EXPECT_EQ(m.boxes.texts().first(), QStringLiteral("éditeur indisponible"));
    m.release(m.at(A1));
    EXPECT_EQ(seen, QStringList{"up"}) << "the map goes on working";
}

TEST(MapSelection, HostHintsOnTheOverlay) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    EXPECT_TRUE(m.control.setHintValues(A1 + ",," + A2, 0));
    EXPECT_EQ(hintShapes(m), 2) << "empty entries are dropped";
    EXPECT_TRUE(m.control.setHintValues(A1 + "," + A2, 0)) << "the same hint again";
    EXPECT_EQ(hintShapes(m), 2);
    // Clearing draws no new hint: the answer is that none was added.
    EXPECT_FALSE(m.control.setHintValues(QString(), 0));
    EXPECT_EQ(hintShapes(m), 0);
    EXPECT_TRUE(m.control.setHintValues(QString(), 0)) << "nothing left to clear";
    EXPECT_FALSE(m.control.setHintValues(QStringLiteral("X1,X2"), 0));
    EXPECT_EQ(hintShapes(m), 0);
}

TEST(MapSelection, AHostReloadingTheMapInsideTheNoticeIsSafe) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QPoint p = m.at(A2);
    m.click(p, Qt::NoModifier, 100);
    bool reloaded = false;
    m.during = [&](int msg) {
        if (msg == kSelection && !reloaded) {
            reloaded = true;
            EXPECT_TRUE(m.control.ChargeCarto(m.params));
        }
    };
    m.click(p);
    EXPECT_TRUE(reloaded);
    // The open notice still comes; it names nothing once the map it came from is gone.
    EXPECT_EQ(m.of(kOpen).size(), 1);
}

namespace {

// Bays of the divisions: one bay per division, two storeys, the upper one holding one location.
class StubBays : public TManageBay {
public:
    void init(qvcarto::TUserContext*, const TParamDict*, QVLayerCarto*,
              gis::TGIS_ViewerWnd*) override {}
    void calculateEmpl() override {}
    void Close() override {}
    QMap<QString, Bay> getDictBays() const override {
        auto shape = std::make_shared<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
        shape->AddPart();
        for (const gis::TGIS_Point& p :
             {gis::GisPoint(0, 0), gis::GisPoint(1, 0), gis::GisPoint(1, 1), gis::GisPoint(0, 1)})
            shape->AddPoint(p);
        Bay bay;
        bay.insert(QStringLiteral("1"), {Level{QStringLiteral("BAY/1/1"), shape}});
        bay.insert(QStringLiteral("RDC"), {});
        return {{QStringLiteral("D1//"), bay}};
    }
    void setCurrentLevel(const QString& level) override { current = level; }
    QString current;
};

void addBayLayer(const QString& project) {
    const QDir dir = QFileInfo(project).absoluteDir();
    for (const char* ext : {"shp", "shx", "dbf", "prj", "cpg"})
        QFile::copy(dir.filePath(QStringLiteral("divisions.%1").arg(ext)),
                    dir.filePath(QStringLiteral("travees.%1").arg(ext)));
    gis::GisIniFile ini(project);
    int n = 1;
    while (ini.sectionExists(gis::TGIS_Project::LayerSection(n)))
        ++n;
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"),
                    QStringLiteral("travees.shp"));
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Name"),
                    QStringLiteral("Travees"));
    ini.writeString(gis::TGIS_Project::LayerSection(n), QStringLiteral("CS.EPSG"),
                    QStringLiteral("2154"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("NAME_TRAVEE"),
                    QStringLiteral("Travees"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("FLD_TRAVEE_ID_CARTO"),
                    QStringLiteral("ID_DECOUP"));
    ini.saveToFile(project);
}

} // namespace

TEST(MapSelection, ABayAsksForItsStoreyAndShowsItsLocations) {
    StubBays* bays = nullptr;
    const auto previous = cartoServices().bayManager;
    cartoServices().bayManager = [&](TServiceLog) {
        auto b = std::make_unique<StubBays>();
        bays = b.get();
        return std::unique_ptr<TManageBay>(std::move(b));
    };
    {
        LoadedMap m({}, addBayLayer);
        ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
        ASSERT_NE(bays, nullptr);
        ASSERT_NE(m.control.getLayerByType(50), nullptr);
        QStringList offered;
        int asked = 0;
        m.control.modalRunner = [&](QDialog* d) {
            ++asked;
            auto* storey = dynamic_cast<TFrmLevelSelect*>(d);
            if (!storey)
                return int(QDialog::Rejected);
            for (int i = 0; i < storey->cmbLevel->count(); ++i)
                offered << storey->cmbLevel->itemText(i);
            storey->cmbLevel->setCurrentIndex(1);
            return int(QDialog::Accepted);
        };
        // A click on the first division's bay: the storeys, ground floor first, then the chosen
        // storey's locations in the stored location layer.
        m.click(m.at(A1));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(offered, (QStringList{"RDC", "1"}));
        EXPECT_EQ(bays->current, QStringLiteral("1"));
        const auto stored = m.control.getLayerByType(0)->getOriginalLayer();
        EXPECT_NE(stored->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO='BAY/1/1'")),
                  nullptr);
        EXPECT_EQ(bays->getLstCurrentUid().size(), 1);
        // Cancelling the chooser opens nothing and the previous storey's locations go.
        m.control.modalRunner = [](QDialog*) { return int(QDialog::Rejected); };
        m.click(m.at(A2));
        EXPECT_EQ(stored->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO='BAY/1/1'")),
                  nullptr);
    }
    cartoServices().bayManager = previous;
}

TEST(MapLayers, ADivisionFilterThatCannotBeReadLeavesThePlotsDrawnAndTheMouseWorking) {
    const auto image = [](LoadedMap& m) {
        QApplication::processEvents();
        return m.viewer()->grab().toImage();
    };
    LoadedMap good;
    ASSERT_TRUE(good.loaded);
    const QImage goodShot = image(good);
    LoadedMap m({}, [](const QString& project) {
        gis::GisIniFile ini(project);
        ini.writeString(gis::TGIS_Project::LayerSection(2) + QStringLiteral(" 1"),
                        QStringLiteral("Query"),
                        QString(100000, QLatin1Char('(')) + QStringLiteral("CODE=1") +
                            QString(100000, QLatin1Char(')')));
        ini.updateFile();
    });
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const QImage shot = image(m);
    // the plots show as on the map without the bad filter
    const QPoint plot = m.at(A1);
    ASSERT_EQ(plot, good.at(A1));
    EXPECT_EQ(shot.pixel(plot), goodShot.pixel(plot));
    const QStringList refused = m.viewer()->OpenErrors().filter(QStringLiteral("trop imbriquée"));
    ASSERT_FALSE(refused.isEmpty())
        << m.viewer()->OpenErrors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Couche Divisions")))
        << refused[0].toStdString();
    // clicks and drags on the map go on as usual
    m.click(plot);
    m.drag(plot, plot + QPoint(40, 30));
    EXPECT_EQ(m.viewer()->OpenErrors().filter(QStringLiteral("trop imbriquée")).size(),
              refused.size());
}

TEST(MapLabels, APlotsLabelTakesTheColourOfItsThemeClass) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    // A1 is of occupation 1, which the theme labels in red; A2 of 2, which it leaves black.
    m.control.changeTheme(0);
    ASSERT_NE(item(m.control, "numemplcourt"), nullptr);
    item(m.control, "numemplcourt")->trigger();
    const QVLayerCarto* plots = m.control.getLayerByType(0);
    auto label = [plots](const QString& id) { return plots->getDicoLabels().value(id); };
    EXPECT_EQ(label(A1).getLabelString(), QStringLiteral("A-1"));
    EXPECT_EQ(label(A1).getLabelColor(), 0x0000FFu);
    EXPECT_EQ(label(A1).getFontName(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(label(A2).getLabelString(), QStringLiteral("A-2"));
    EXPECT_EQ(label(A2).getLabelColor(), 0u);
    // without a theme every label is black; the theme back, A1 red again
    m.control.changeTheme(-1);
    EXPECT_EQ(label(A1).getLabelColor(), 0u);
    EXPECT_EQ(label(A1).getLabelString(), QStringLiteral("A-1"));
    m.control.changeTheme(0);
    EXPECT_EQ(label(A1).getLabelColor(), 0x0000FFu);
    // drawn so, near A1, once the view is close enough for labels: red text, none without labels
    const auto s = plots->getdictUids().value(A1);
    const gis::TGIS_Extent e = s->Extent();
    const double w = e.XMax - e.XMin, h = e.YMax - e.YMin;
    m.viewer()->SetVisibleExtent({e.XMin - w, e.YMin - h, e.XMax + w, e.YMax + h});
    m.control.GISExtentChange();
    const auto redPixels = [&m] {
        const QImage frame = m.viewer()->Snapshot();
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor p = frame.pixelColor(x, y);
                n += p.red() >= 250 && p.green() <= 20 && p.blue() <= 20;
            }
        return n;
    };
    EXPECT_GT(redPixels(), 0);
    m.control.changeTheme(-1);
    EXPECT_EQ(redPixels(), 0);
    m.control.changeTheme(0);
    EXPECT_GT(redPixels(), 0);
    item(m.control, "aucuneetiquette")->trigger();
    EXPECT_EQ(redPixels(), 0);
}

TEST(MapLabels, ALoadWithoutLabelsJoinsTheViewOnceAndLabelsOnAndOffRebuild) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    EXPECT_EQ(m.control.rebuildCount(), 1);
    item(m.control, "aucuneetiquette")->trigger();
    EXPECT_EQ(m.control.rebuildCount(), 1);
    item(m.control, "numemplcourt")->trigger();
    EXPECT_EQ(m.control.rebuildCount(), 2);
    EXPECT_FALSE(m.control.getLayerByType(0)->getDicoLabels().isEmpty());
    item(m.control, "aucuneetiquette")->trigger();
    EXPECT_EQ(m.control.rebuildCount(), 3);
}

namespace {

// A plot's occupation written in the database as the host would.
void setOccupation(const LoadedMap& m, const QString& id, int value) {
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("occupation"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("UPDATE KM_CARTO_EMPL SET OCCUPATION = ? WHERE ID_CARTO_EMPL = ?"));
        q.addBindValue(value);
        q.addBindValue(id);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("occupation"));
}

} // namespace

TEST(MapThemes, AThemeChangeOverAnUnchangedViewJoinsNothingAndDrawsTheClasses) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    const int joined = m.control.rebuildCount();
    // A1 of occupation 1, A2 of 2: two class colours under the theme, one without
    m.control.changeTheme(0);
    EXPECT_EQ(m.control.rebuildCount(), joined);
    QImage shot = m.viewer()->Snapshot();
    const QRgb a1 = shot.pixel(m.at(A1)), a2 = shot.pixel(m.at(A2));
    EXPECT_NE(a1, a2);
    m.control.changeTheme(-1);
    shot = m.viewer()->Snapshot();
    EXPECT_EQ(shot.pixel(m.at(A1)), shot.pixel(m.at(A2)));
    m.control.changeTheme(0);
    EXPECT_EQ(m.control.rebuildCount(), joined);
    shot = m.viewer()->Snapshot();
    EXPECT_EQ(shot.pixel(m.at(A1)), a1);
    EXPECT_EQ(shot.pixel(m.at(A2)), a2);
    // the same colours as a view joined again
    m.control.forceRebuild();
    m.control.GISExtentChange();
    EXPECT_EQ(m.control.rebuildCount(), joined + 1);
    shot = m.viewer()->Snapshot();
    EXPECT_EQ(shot.pixel(m.at(A1)), a1);
    EXPECT_EQ(shot.pixel(m.at(A2)), a2);
}

TEST(MapThemes, AThemeChangeAfterADataNoticeShowsTheNewData) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    m.control.changeTheme(0);
    const QRgb a2 = m.viewer()->Snapshot().pixel(m.at(A2));
    // the host writes A1 as occupied like A2, then tells the map
    setOccupation(m, A1, 2);
    m.control.refreshMap();
    m.control.changeTheme(-1);
    m.control.changeTheme(0);
    EXPECT_EQ(m.viewer()->Snapshot().pixel(m.at(A1)), a2);
    // and again through affEmpl, the host's other notice (its selection colours the plot, so
    // the kept copy's class is read)
    setOccupation(m, A2, 1);
    const int joined = m.control.rebuildCount();
    ASSERT_TRUE(m.control.affEmpl(A2, QStringLiteral("0"), false, 0));
    EXPECT_GT(m.control.rebuildCount(), joined);
    m.control.changeTheme(-1);
    m.control.changeTheme(0);
    const QVLayerCarto* plots = m.control.getLayerByType(0);
    ASSERT_TRUE(plots->getMemLayer());
    int occupation = -2;
    for (const auto& s : plots->getMemLayer()->Items())
        if (!s->IsDeleted() && s->GetField(plots->champJointureCouche()).toString() == A2)
            occupation = s->GetField(QStringLiteral("OCCUPATION")).toInt();
    EXPECT_EQ(occupation, 1);
}

// After a save the host calls refreshMap alone: the saved plot takes its new class's colour; the
// other plots, the theme's class colours and the current theme stay as they were.
TEST(MapThemes, TheHostsRefreshAfterASaveRecoloursTheSavedPlotOnly) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    m.control.changeTheme(0);
    const QImage before = m.viewer()->Snapshot();
    const QRgb a1 = before.pixel(m.at(A1)), a2 = before.pixel(m.at(A2));
    ASSERT_NE(a1, a2);
    const uint32_t free = m.control.getChartColor(0, 1), taken = m.control.getChartColor(0, 2);
    setOccupation(m, A1, 2);
    m.control.refreshMap();
    const QImage after = m.viewer()->Snapshot();
    EXPECT_EQ(after.pixel(m.at(A1)), a2);
    EXPECT_EQ(after.pixel(m.at(A2)), a2);
    EXPECT_EQ(m.control.getThematique(), 0);
    EXPECT_EQ(m.control.getChartColor(0, 1), free);
    EXPECT_EQ(m.control.getChartColor(0, 2), taken);
    // and back, so that the colour is the class's, not the last one drawn
    setOccupation(m, A1, 1);
    m.control.refreshMap();
    EXPECT_EQ(m.viewer()->Snapshot().pixel(m.at(A1)), a1);
}

namespace {

// A statement on the fixture's database, as the host would run it.
void hostWrites(const LoadedMap& m, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("host"));
        db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("host"));
}

} // namespace

// A notice naming the plots that changed reads their rows alone: the kept join then equals a
// join of the whole view, for a plot written, removed and added again.
TEST(MapThemes, ANoticeNamingItsPlotsRefreshesTheirRowsOfTheKeptJoin) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    m.control.changeTheme(0);
    const QImage before = m.viewer()->Snapshot();
    const QRgb a1 = before.pixel(m.at(A1)), a2 = before.pixel(m.at(A2));
    ASSERT_NE(a1, a2);
    struct Case {
        const char* what;
        QString sql;
        QStringList named;
    } cases[] = {
        {"one plot written", "UPDATE KM_CARTO_EMPL SET OCCUPATION = 2 WHERE ID_CARTO_EMPL = 'CIM1/A/1'", {A1}},
        {"a plot removed", "DELETE FROM KM_CARTO_EMPL WHERE ID_CARTO_EMPL = 'CIM1/A/2'", {A2}},
        {"a plot added", "INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_DECOUP1, OCCUPATION) "
                         "VALUES (2, 'CIM1/A/2', 'D1', 1)", {A2, QStringLiteral(" ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostWrites(m, c.sql);
        const int joined = m.control.rebuildCount();
        m.control.refreshLocations(c.named);
        m.control.changeTheme(-1);
        m.control.changeTheme(0);
        EXPECT_EQ(m.control.rebuildCount(), joined);
        const auto refreshed = keptJoin(m.control);
        const QImage shot = m.viewer()->Snapshot();
        m.control.forceRebuild();
        m.control.GISExtentChange();
        EXPECT_EQ(m.control.rebuildCount(), joined + 1);
        EXPECT_EQ(keptJoin(m.control), refreshed);
        const QImage rejoined = m.viewer()->Snapshot();
        EXPECT_EQ(shot.pixel(m.at(A1)), rejoined.pixel(m.at(A1)));
        EXPECT_EQ(shot.pixel(m.at(A2)), rejoined.pixel(m.at(A2)));
    }
    // A1 now occupied like A2 was, A2 free like A1 was
    const QImage after = m.viewer()->Snapshot();
    EXPECT_EQ(after.pixel(m.at(A1)), a2);
    EXPECT_EQ(after.pixel(m.at(A2)), a1);
    // a notice that names nothing joins the view again
    const int joined = m.control.rebuildCount();
    m.control.refreshLocations({});
    m.control.changeTheme(2);
    EXPECT_EQ(m.control.rebuildCount(), joined + 1);
}
