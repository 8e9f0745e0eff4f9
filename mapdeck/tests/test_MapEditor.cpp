// The map object editor in edit mode: its tool file and palette, drawing a location from the
// palette, moving and reshaping it, the inspector, saving to "Edition", handing it to the host
// and deleting it.

#include "MapInteractionFixture.h"
#include "PNGComponents.h"

#include "FormObjectSelector.h"
#include "GisLayerSHP.h"
#include "UCartoEditor.h"
#include "ULayerCarto.h"
#include "UMSTEClasses.h"
#include "UMSTEDecoder.h"
#include "URectangularEmpl.h"
#include "UPolygonEmpl.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

const QString A1 = QStringLiteral("CIM1/A/1");

QString rectangleGeoJson(double w, double h) {
    return QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[0,%2],[%1,%2],[%1,0],[0,0]]]}")
        .arg(w)
        .arg(h);
}

// A tool file with its pictures: one good rectangle, a duplicate name (the later one wins),
// the hidden 3D entry, an entry without category and one whose picture is missing.
QString writeTools(const QString& folder, double w, double h) {
    QDir().mkpath(folder + QStringLiteral("/icones"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    icon.save(folder + QStringLiteral("/icones/rect.png"));
    icon.fill(Qt::darkBlue);
    icon.save(folder + QStringLiteral("/icones/poly.png"));
    auto entry = [&](const char* name, const char* cls, const char* cat, const char* label,
                     const char* image) {
        QJsonObject o{{"name", name}, {"class", cls}, {"label", label}, {"imagePath", image}};
        if (*cat)
            o.insert("category", cat);
        o.insert("parameters", QJsonObject{{"geometry", rectangleGeoJson(w, h)}});
        return o;
    };
    const QJsonArray tools{
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement", "Ancien", "rect.png"),
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement",
              "Emplacement rectangulaire", "rect.png"),
        entry("emplacement_polygone", "TPolygonEmpl.pas", "Emplacement", "Emplacement polygone", "poly.png"),
        entry("emplacement_polygone_3D", "TPolygonEmpl.pas", "Emplacement", "Bâti 3D", "poly.png"),
        entry("sans_categorie", "TPolygonEmpl.pas", "", "Sans catégorie", "poly.png"),
        entry("emplacement_rectangulaire_zone", "TRectangularZone.pas", "Zone", "Zone", "absente.png"),
    };
    const QString path = folder + QStringLiteral("/appconfig.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(QJsonObject{{"tools", tools}}).toJson());
    return path;
}

void typeKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text)
        typeKey(w, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A'), QString(c));
}

QStringList captions(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void dragOver(LoadedMap& m, QPoint at, bool enter) {
    QMimeData data;
    data.setText(QStringLiteral("outil"));
    if (enter) {
        QDragEnterEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m.viewer(), &e);
    } else {
        QDragMoveEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m.viewer(), &e);
    }
}

struct EditingMap {
    LoadedMap m;
    CartoEditor* editor = nullptr;
    double w = 0, h = 0;
    EditingMap() {
        const auto plot = m.control.getLayerByType(0)->getdictUids().value(A1);
        w = plot->Extent().XMax - plot->Extent().XMin;
        h = plot->Extent().YMax - plot->Extent().YMin;
        const QString config = writeTools(m.work.file(QStringLiteral("ParamCarto")), w, h);
        auto e = std::make_unique<CartoEditor>(nullptr, m.control);
        editor = e.get();
        e->initFromJSON(config);
        e->loadToolsSelector();
        m.control.setCartoEditor(std::move(e));
    }
    // A screen point away from every plot, inside the view.
    QPoint freePoint() const {
        auto mem = m.control.getLayerByType(0)->getMemLayer();
        for (int y = 40; y < 560; y += 5)
            for (int x = 40; x < 860; x += 5) {
                const gis::TGIS_Point p = m.viewer()->ScreenToMap({x, y});
                bool taken = false;
                for (const auto& s : mem->Items())
                    if (!s->IsDeleted() && s->Extent().XMin - w * 0.6 < p.X && p.X < s->Extent().XMax + w * 0.6 &&
                        s->Extent().YMin - h * 0.6 < p.Y && p.Y < s->Extent().YMax + h * 0.6)
                        taken = true;
                bool inCemetery = false;
                for (const auto& c : m.control.getLayerByType(30)->getOriginalLayer()->Items())
                    inCemetery = inCemetery || c->Contains(p);
                if (!taken && inCemetery)
                    return {x, y};
            }
        return {-1, -1};
    }
    gis::TGIS_Shape* drawn() const { return editor->editorTool() ? editor->editorTool()->currentShape() : nullptr; }
};

} // namespace

TEST(MapEditor, ToolFileFillsThePaletteAndReportsItsFaults) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    TFormObjectSelector* palette = e.editor->palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Sélectionner un objet"));
    // The later of two entries of one name wins; the 3D entry is kept but never shown.
    EXPECT_EQ(captions(palette->lstViewObjects),
              (QStringList{"Emplacement polygone", "Emplacement rectangulaire"}));
    EXPECT_TRUE(e.editor->entries().contains(QStringLiteral("emplacement_polygone_3D")));
    EXPECT_FALSE(e.editor->entries().contains(QStringLiteral("sans_categorie")));
    EXPECT_EQ(palette->lstViewObjects->iconSize(), QSize(64, 64));
    EXPECT_FALSE(palette->Btn_Verif->isVisible());
    EXPECT_FALSE(palette->btnCreateKM->isEnabled());
    // One French report names the incomplete entry and the missing picture.
    ASSERT_EQ(e.m.boxes.texts().size(), 1);
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("incomplète")));
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("absente.png")));
}

TEST(MapEditor, ABrokenToolFileStartsTheEditorWithoutTools) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QString path = m.work.file(QStringLiteral("appconfig.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("{\"tools\": [ {\"name\": ");
    f.close();
    auto editor = std::make_unique<CartoEditor>(nullptr, m.control);
    EXPECT_TRUE(editor->initFromJSON(path));
    EXPECT_TRUE(editor->entries().isEmpty());
    editor->loadToolsSelector();
    ASSERT_EQ(m.boxes.texts().size(), 1);
    EXPECT_TRUE(m.boxes.texts().first().contains(QStringLiteral("n'est pas lisible")));
    EXPECT_EQ(editor->palette()->lstViewObjects->count(), 0);
    editor->unLoadEditor();
}

TEST(MapEditor, DropMoveReshapeNumberSaveAndHandOff) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    TFormObjectSelector* palette = e.editor->palette();
    const QPoint at = e.freePoint();
    ASSERT_NE(at.x(), -1);

    // Dropped from the palette: a new location in the editing layer and its memory twin.
    palette->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
    dragOver(e.m, at, true);
    gis::TGIS_Shape* s = e.drawn();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Layer(), e.editor->layerEditing());
    EXPECT_EQ(s->GetField("OBJECT_TYP").toString(), QStringLiteral("emplacement_rectangulaire"));
    const QString id = s->GetField("ID_CARTO").toString();
    EXPECT_FALSE(id.isEmpty());
    gis::TGIS_Shape* twin = e.editor->editorTool()->currentShapeMem();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetField("OCCUPATION").toInt(), -1);
    EXPECT_NEAR(s->Area(), e.w * e.h, 1e-3);
    // It follows the pointer while the drag goes on.
    const gis::TGIS_Point before = s->Centroid();
    dragOver(e.m, at + QPoint(20, 0), false);
    const gis::TGIS_Point after = s->Centroid();
    const gis::TGIS_Point step = e.m.viewer()->ScreenToMap(at + QPoint(20, 0));
    const gis::TGIS_Point start = e.m.viewer()->ScreenToMap(at);
    EXPECT_NEAR(after.X - before.X, step.X - start.X, 1e-6);
    EXPECT_NEAR(twin->Centroid().X, after.X, 1e-6);
    EXPECT_TRUE(e.editor->isModified());

    // A click selects it: the inspector shows the rectangle without a number.
    const QPoint centre = e.m.viewer()->MapToScreen(s->Centroid());
    e.m.click(centre);
    ASSERT_NE(e.drawn(), nullptr);
    EXPECT_EQ(palette->suffix(), QStringLiteral("ERE"));
    EXPECT_FALSE(palette->btnCreateKM->isEnabled()) << "no number yet";
    auto* number = palette->findChild<QLineEdit*>(QStringLiteral("EdtNUM_EMPL_ERE"));
    ASSERT_NE(number, nullptr);
    typeText(number, QStringLiteral("7a7"));
    EXPECT_EQ(number->text(), QStringLiteral("77")) << "digits only";
    typeKey(number, Qt::Key_Return);
    EXPECT_EQ(e.drawn()->GetField("NUM_EMPL").toString(), QStringLiteral("77"));
    EXPECT_TRUE(palette->btnCreateKM->isEnabled());

    // Opened for editing, its right side dragged outwards: the rectangle gets wider.
    e.m.viewer()->Refresh();
    e.editor->evtMouseDoubleClick(e.drawn()->Centroid());
    ASSERT_TRUE(e.editor->isEditingMode());
    s = e.drawn();
    const double area = s->Area();
    const gis::TGIS_Point v2 = s->GetPoint(0, 2), v3 = s->GetPoint(0, 3);
    // Just outside the right side, on its middle handle.
    const gis::TGIS_Point side{(v2.X + v3.X) / 2 + e.editor->handleRadius() / 2, (v2.Y + v3.Y) / 2};
    e.editor->evtMouseDownClick(side, Qt::NoModifier);
    EXPECT_EQ(e.editor->mode(), emResizeSide);
    const gis::TGIS_Point wider{(v2.X + v3.X) / 2 + e.w, side.Y};
    e.editor->evtMouseMove(wider, Qt::NoModifier);
    e.editor->evtMouseUpClick(wider, Qt::NoModifier);
    EXPECT_NEAR(e.drawn()->Area(), 2 * area, 1e-3);

    // "Créer dans Kalmora": saved, the host told, the location read back.
    e.m.notices.clear();
    QString handed;
    e.m.during = [&](int msg) {
        if (msg == 7039)
            handed = e.m.control.createNewEmpl();
    };
    palette->btnCreateKM->click();
    ASSERT_EQ(e.m.of(7039).size(), 1);
    EXPECT_EQ(e.m.of(7039).first().wParam, 1);
    EXPECT_FALSE(palette->btnCreateKM->isEnabled());
    qvcarto::TMSTEDecoder decoder;
    const auto* rows = dynamic_cast<const qvcarto::TObjectList*>(decoder.Decode(handed, true));
    ASSERT_NE(rows, nullptr) << handed.toStdString();
    ASSERT_EQ(rows->Count(), 1) << handed.toStdString();
    const auto* row = dynamic_cast<const qvcarto::TMSDictionary*>(rows->Items(0));
    ASSERT_NE(row, nullptr);
    auto value = [row](const char* key) {
        const qvcarto::TObject* v = row->GetValue(QString::fromLatin1(key));
        return v ? v->ToString() : QStringLiteral("<absent>");
    };
    EXPECT_EQ(value("EMPL"), QStringLiteral("77"));
    EXPECT_EQ(value("IDC"), id);
    EXPECT_NE(value("CIM"), QStringLiteral("<absent>")) << "inside the cemetery";

    const QString plots = e.m.control.getLayerByType(0)->getShapeFilePath();
    const QString edition = QFileInfo(plots).absoluteDir().filePath(
        QStringLiteral("Edition/") + QFileInfo(plots).completeBaseName() + QStringLiteral(".shp"));
    ASSERT_TRUE(QFileInfo::exists(edition));
    {
        gis::TGIS_LayerSHP saved;
        saved.Path = edition;
        saved.Open();
        gis::TGIS_Shape* found = saved.FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetField("NUM_EMPL").toString(), QStringLiteral("77"));
        EXPECT_NEAR(found->Area(), 2 * area, 1e-3);
        EXPECT_EQ(saved.GetShapeCount(), e.m.control.getLayerByType(0)->getOriginalLayer()->GetShapeCount());
    }
    // A save that fails before the old files are replaced leaves them whole.
    QFile dbf(QFileInfo(edition).absolutePath() + QLatin1Char('/') + QFileInfo(edition).completeBaseName() +
              QStringLiteral(".dbf"));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    const QByteArray previous = dbf.readAll();
    dbf.close();
    e.editor->beforeReplace = [](const QString&) { throw std::runtime_error("disque plein"); };
    e.drawn()->SetField("NUM_EMPL", QStringLiteral("78"));
    e.m.boxes.clear();
    e.editor->saveObjects();
    ASSERT_EQ(e.m.boxes.texts().size(), 1);
    EXPECT_TRUE(e.m.boxes.texts().first().contains(QStringLiteral("disque plein")));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbf.readAll(), previous);
    dbf.close();
    e.editor->beforeReplace = nullptr;

    // Delete asks first; No keeps it, Yes removes it from both layers.
    e.m.boxes.clear();
    e.m.boxes.push(dialogs::mrNo);
    e.editor->evtKeyDownClick(46, Qt::NoModifier);
    ASSERT_NE(e.drawn(), nullptr);
    e.m.boxes.push(dialogs::mrYes);
    e.editor->evtKeyDownClick(46, Qt::NoModifier);
    EXPECT_EQ(e.m.boxes.texts(), (QStringList{QStringLiteral("Voulez-vous supprimer cet objet ?"),
                                              QStringLiteral("Voulez-vous supprimer cet objet ?")}));
    EXPECT_EQ(e.editor->layerEditing()->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id)),
              nullptr);
    EXPECT_EQ(e.m.control.getLayerByType(0)->getMemLayer()->FindFirst(
                  gis::GisWholeWorld(), QStringLiteral("ID_CARTO = '%1'").arg(id)),
              nullptr);
}

TEST(MapEditor, WithoutADrawnObjectTheHandOffIsAnEmptyList) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    EXPECT_TRUE(e.m.control.createNewEmpl().endsWith(QLatin1String(",0,0,31,0]")));
}

TEST(MapEditor, ClosingThePaletteEndsEditMode) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    QPointer<TFormObjectSelector> palette = e.editor->palette();
    palette->btnClose->click();
    EXPECT_EQ(e.m.control.cartoEditor(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(palette.isNull());
}

TEST(MapEditor, TheUpdateButtonTellsWhetherAPressEntersOrLeaves) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.control.setControl(8, true);
    auto* button = e.m.viewer()->findChild<TMapSpeedButton*>(QStringLiteral("VISUCARTOPNG"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Quitter la mise à jour de la carte"));
    const QImage editing = button->glyph(0);
    e.m.control.editingMode(false);
    ASSERT_EQ(e.m.control.cartoEditor(), nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("MAPSYNCPNG"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Mise à jour de la carte"));
    EXPECT_NE(button->glyph(0), editing);
}

TEST(MapEditor, AnOccupiedOrUnknownLocationIsNeverDeleted) {
    EditingMap e;
    ASSERT_TRUE(e.m.loaded);
    e.m.boxes.clear();
    e.editor->palette()->chooseEntry(QStringLiteral("Emplacement rectangulaire"));
    dragOver(e.m, e.freePoint(), true);
    ASSERT_NE(e.drawn(), nullptr);
    const QString id = e.drawn()->GetField("ID_CARTO").toString();
    struct Case {
        QVariant occupation;
        bool refused;
    };
    for (const Case& c : {Case{3, true}, Case{QVariant(), true}, Case{-1, false}}) {
        e.editor->editorTool()->currentShapeMem()->SetField("OCCUPATION", c.occupation);
        e.m.boxes.clear();
        e.m.boxes.push(dialogs::mrNo);
        e.editor->deleteSelectedObject();
        ASSERT_EQ(e.m.boxes.texts().size(), 1);
        EXPECT_EQ(e.m.boxes.texts().first() ==
                      QStringLiteral("Cet objet est indexé, vous ne pouvez pas le supprimer"),
                  c.refused)
            << c.occupation.toString().toStdString();
        EXPECT_NE(e.editor->layerEditing()->FindFirst(gis::GisWholeWorld(),
                                                      QStringLiteral("ID_CARTO = '%1'").arg(id)),
                  nullptr);
    }
}

namespace {
// A rectangle (0,0) (0,5) (2,5) (2,0), clockwise, as a tool's current shape.
struct RectangleTool {
    gis::TGIS_LayerVector layer;
    TRectangularEmpl tool;
    RectangleTool() {
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        for (auto p : {gis::TGIS_Point{0, 0}, {0, 5}, {2, 5}, {2, 0}, {0, 0}})
            s->AddPoint(p);
        tool.setCurrentShape(s);
    }
    std::vector<gis::TGIS_Point> points() const {
        std::vector<gis::TGIS_Point> out;
        for (int i = 0; i < 4; ++i) {
            const gis::TGIS_Point p = tool.currentShape()->GetPoint(0, i);
            out.push_back({std::round(p.X * 1000) / 1000, std::round(p.Y * 1000) / 1000});
        }
        return out;
    }
};
using Pts = std::vector<gis::TGIS_Point>;
} // namespace

TEST(RectangularLocation, ResizesBySideAndCorner) {
    struct Case {
        bool corner;
        int k;
        gis::TGIS_Point to;
        Pts expected;
    };
    const Pts unchanged{{0, 0}, {0, 5}, {2, 5}, {2, 0}};
    const Case cases[] = {
        {false, 2, {3, 2.5}, {{0, 0}, {0, 5}, {3, 5}, {3, 0}}},
        {false, 2, {1, 2.5}, {{0, 0}, {0, 5}, {1, 5}, {1, 0}}},
        {false, 2, {-1, 2.5}, unchanged},   // wrong side of the fixed edge
        {false, 2, {0.005, 2.5}, unchanged}, // too close to it
        {true, 1, {1, 4}, {{0, 0}, {0, 4}, {1, 4}, {1, 0}}},
    };
    for (const Case& c : cases) {
        RectangleTool r;
        if (c.corner)
            r.tool.redimGeometryDiagForXY(c.to, c.k);
        else
            r.tool.redimGeometryForXY(c.to, c.k);
        const Pts got = r.points();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].X, c.expected[i].X, 1e-9) << c.k << " " << c.to.X << " vertex " << i;
            EXPECT_NEAR(got[i].Y, c.expected[i].Y, 1e-9) << c.k << " " << c.to.X << " vertex " << i;
        }
    }
    RectangleTool r;
    EXPECT_EQ(r.tool.emplWidth(), 2);
    EXPECT_EQ(r.tool.emplHeigth(), 5);
    EXPECT_EQ(r.tool.rotationValueShape(), 0);
    r.tool.currentShape()->AddPoint({1, -1});
    EXPECT_EQ(r.tool.emplWidth(), -1);
    EXPECT_EQ(r.tool.rotationValueShape(), -1);
}

TEST(PolygonLocation, DraggingTheFirstVertexMovesTheClosingPoint) {
    gis::TGIS_LayerVector layer;
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    s->AddPart();
    for (auto p : {gis::TGIS_Point{0, 0}, {0, 5}, {2, 5}, {0, 0}})
        s->AddPoint(p);
    TPolygonEmpl tool;
    tool.setCurrentShape(s);
    tool.redimGeometryForXY({-1, -1}, 0);
    EXPECT_EQ(s->GetPoint(0, 0), (gis::TGIS_Point{-1, -1}));
    EXPECT_EQ(s->GetPoint(0, 3), (gis::TGIS_Point{-1, -1}));
}

TEST(MapEditing, RefusedWhileThePlanEditorHoldsItsLock) {
    struct Case {
        QString value;
        bool refused;
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Case cases[] = {
        {QStringLiteral("POSTE2/ALICE/1;") + now.addSecs(-60).toString(Qt::ISODate), true},
        {QStringLiteral("POSTE2/ALICE/1;") + now.addSecs(-400).toString(Qt::ISODate), false},
        {QStringLiteral("POSTE2/ALICE/1;illisible"), false},
    };
    for (const Case& c : cases) {
        LoadedMap m;
        ASSERT_TRUE(m.loaded);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verrou"));
            db.setDatabaseName(m.work.file(QStringLiteral("cim.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO KM_DIV (TYPE, CODE, VALEUR) VALUES ('CONF_CARTO', 'LOCK', ?)"));
            q.addBindValue(c.value);
            ASSERT_TRUE(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("verrou"));
        m.control.editingMode(true);
        const bool refused = !m.boxes.texts().isEmpty() &&
                             m.boxes.texts().first().startsWith(QStringLiteral("Le plan est en cours de modification"));
        EXPECT_EQ(refused, c.refused) << c.value.toStdString();
        EXPECT_EQ(m.control.cartoEditor(), nullptr);
    }
}
