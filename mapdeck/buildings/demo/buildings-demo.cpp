// The demonstration of the building manager: a vault building of two levels of six cells and a
// columbarium of two faces, on the location table of a SQLite file; buildings computed, ID_BATI
// written, the vault shown in its wall panel and written as a PNG screenshot and a JPEG export,
// the columbarium shown in its face window coloured by occupation and written as a PNG; then the
// face window in edit mode, as the map editor opens it, a niche dragged from the palette onto the
// north face, reshaped with its handles, saved to the description file and written as a PNG.
// Usage: buildings-demo <database file> <output folder>
#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisParams.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UBuildingManager.h"
#include "UBuildingServices.h"
#include "UColumbariumFile.h"
#include "UFacePictures.h"
#include "UFrmColumbarium.h"
#include "UPanelEnfeu.h"
#include "UProgramArgs.h"
#include "URectangularEmpl.h"
#include "URequestColumb.h"
#include "UUserContext.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QDir>
#include <cstdio>

using namespace mapdeck;

namespace {

void rect(gis::TGIS_LayerVector& layer, const QString& id, double x0, double y0, double x1, double y1, double z) {
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
    s->AddPart();
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
        s->AddPoint3D(x, y, z, 1);
    s->SetField("ID_CARTO", id);
}

// A building whose outline starts along its long front, the line its cells are laid along.
void building(gis::TGIS_LayerVector& layer, const QString& id, double x0, double y0, double x1, double y1) {
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    s->AddPart();
    for (const auto& [x, y] : {std::pair{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}})
        s->AddPoint({x, y});
    s->SetField("ID_CARTO", id);
}

QString square(double x0, double y0, double x1, double y1) {
    return QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[%1,%2],[%3,%2],[%3,%4],[%1,%4],[%1,%2]]]}")
        .arg(x0).arg(y0).arg(x1).arg(y1);
}

// The map's occupation theme as its theme file holds it: one class per occupation value.
void writeOccupationTheme(const QString& folder) {
    gis::GisIniFile ini;
    const QString main = gis::TGIS_ParamsList::sectionPrefix();
    ini.writeString(main, QStringLiteral("Area.Color"), QStringLiteral("$C0C0C0"));
    ini.writeString(main, QStringLiteral("Area.OutlineColor"), QStringLiteral("$333333"));
    const char* colours[] = {"$80FF00", "$0000DD", "$009FF5", "$00FFFF"};
    for (int n = 0; n < 4; ++n) {
        const QString section = main + QStringLiteral(" %1").arg(n + 1);
        ini.writeString(section, QStringLiteral("Query"), QStringLiteral("OCCUPATION=%1").arg(n));
        ini.writeString(section, QStringLiteral("Area.Color"), QString::fromLatin1(colours[n]));
        ini.writeString(section, QStringLiteral("Area.OutlineColor"), QStringLiteral("$333333"));
    }
    ini.saveToFile(QDir(folder).filePath(QStringLiteral("TOMBE_OCCUPATION.ini")));
}

} // namespace

int main(int argc, char** argv) {
    {
        const QString usage = QString::fromUtf8(
            "Usage : buildings-demo <base SQLite> <dossier>\n"
            "Dessine les bâtiments, travées et murs d'enfeus d'une base dans le dossier.\n"
            "Exemple : buildings-demo /tmp/site/cimetiere.db /tmp/images");
        if (const int rc =
                commun::CheckProgramArguments(commun::ProgramArguments(argc, argv), usage, {});
            rc >= 0)
            return rc;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "Usage : buildings-demo <base SQLite> <dossier>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    gis::TGIS_LayerVector buildings, locations, cells;
    for (gis::TGIS_LayerVector* l : {&buildings, &locations, &cells})
        l->AddField("ID_CARTO", gis::gisFieldTypeString, 50);
    buildings.AddField("OBJECT_TYP", gis::gisFieldTypeString, 50);
    building(buildings, "CIM1/ENFEU1", 0, 0, 13, 4);
    building(buildings, "COL1", 20, 0, 24, 4);
    buildings.Items()[0]->SetField("OBJECT_TYP", "gestion_3D");
    buildings.Items()[1]->SetField("OBJECT_TYP", "columbarium");
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 6; ++i)
            rect(locations, QStringLiteral("CIM1/ENFEU1/%1").arg(level * 6 + i + 1), 0.5 + i * 2, 1, 2 + i * 2, 3, level);

    // The columbarium's description: two faces of two cases.
    columbarium::TColombDescription d;
    d.id = "COL1";
    d.name = QStringLiteral("Columbarium de l'allée");
    d.facesOrder = {"1", "2"};
    for (int f = 1; f <= 2; ++f) {
        columbarium::TColombFace face;
        face.id = QString::number(f);
        face.name = f == 1 ? "Nord" : "Sud";
        face.pathImage = QStringLiteral("PhotoCol_COL1/FaceColumbarium%1.png").arg(f);
        // Two rows of three niches on the wall picture (800 x 600, y upwards).
        for (int c = 0; c < 6; ++c) {
            const double x0 = 130 + (c % 3) * 190, y0 = c < 3 ? 330 : 130;
            face.boxes << columbarium::TColombCase{square(x0, y0, x0 + 160, y0 + 150),
                                                   QStringLiteral("CIM1/COL1/%1").arg((f - 1) * 6 + c + 1),
                                                   QString::number(c + 1), "case_rectangulaire_col"};
        }
        d.faces << face;
    }
    columbarium::saveColombFile(columbarium::colombFilePath(out, d.id), d);
    // The module's default face picture and the map's occupation theme.
    const QString paramCarto = QDir(out).filePath("ParamCarto");
    QDir().mkpath(paramCarto);
    columbarium::savePictureReplacing(columbarium::defaultFacePicture(), QDir(paramCarto).filePath("FaceColumbarium.png"));
    TFrmColumbarium::setDefaultPictureFolder(paramCarto);
    writeOccupationTheme(out);
    qvcarto::TUserContext context;
    context.setUserRights(1);
    RequestColumb requests;
    requests.initWithDictionary({{}, "Provider=SQLite;Data Source=" + QString::fromLocal8Bit(argv[1]), false, &context,
                                 {"OCCUPATION"}, out + "/"});

    QWidget map;
    map.resize(1100, 900);
    TBuildingManager manager;
    TBuildingManager::Layers layers;
    layers.buildings = &buildings;
    layers.buildingJoin = layers.locationJoin = "ID_CARTO";
    layers.locations = &locations;
    layers.cells = &cells;
    layers.dataPath = out;
    manager.setLayers(layers);
    manager.setConnection("Provider=SQLite;Data Source=" + QString::fromLocal8Bit(argv[1]), "");
    manager.setView(&map, nullptr, nullptr, nullptr);
    manager.setRequestColumb(&requests);
    manager.calculateBuildings(nullptr);
    manager.loadAllColumbarium();
    if (!manager.updateDataBase()) {
        std::fprintf(stderr, "ID_BATI : échec (%s)\n", qPrintable(manager.lastError()));
        return 1;
    }
    map.show();
    manager.displayBuilding(buildings.Items()[0].get(), -1, false, "CIM1/ENFEU1/8", false);
    manager.panel()->SetZoom(1.0);
    const QString shot = QDir(out).filePath("enfeu.png");
    manager.panel()->grab().save(shot);
    const bool exported = manager.ExportToFile(QDir(out).filePath("enfeu.jpg"), 1600, 0);
    // A click on the columbarium: its face window, coloured by occupation, a niche hinted.
    manager.hideManager();
    manager.displayBuilding(buildings.Items()[1].get(), 0, false, {}, false);
    TFrmColumbarium* face = manager.columbariumForm();
    const QString faceShot = QDir(out).filePath("columbarium.png");
    bool faceShown = false;
    if (face) {
        face->resize(1008, 729);
        face->setHint("CIM1/COL1/5");
        QApplication::processEvents();
        faceShown = face->grab().save(faceShot);
    }
    // The map editor opens the face window in edit mode and a palette niche is dragged onto the
    // north face, right of its first row.
    if (face)
        face->close();
    installBuildingServices();
    std::unique_ptr<ColumbariumFaceEditor> editor = cartoServices().faceEditor(&map);
    auto* editing = dynamic_cast<TFrmColumbarium*>(editor.get());
    const QString editShot = QDir(out).filePath("columbarium-edition.png");
    bool edited = false;
    if (editing) {
        editor->initForEditing({"COL1", QStringLiteral("Columbarium de l'allée"), out + "/", "ID_CARTO", nullptr, nullptr,
                                &requests});
        const int before = editing->description().faces.value(0).boxes.size();
        // What the palette entry "case_rectangulaire_col" draws: an 80 x 120 niche, a new map id.
        TToolEntry entry{{"name", "case_rectangulaire_col"},
                         {"parameters", QVariantMap{{"geometry", QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":"
                                                                                 "[[[0,0],[0,120],[80,120],[80,0],[0,0]]]}")}}}};
        std::unique_ptr<TRectangularEmpl> tool;
        editor->drawObject = [&](const gis::TGIS_Point& at) {
            if (tool)
                return;
            tool = std::make_unique<TRectangularEmpl>();
            // No map here, so no pool of map ids: the drawn niche gets the next id of the face below.
            tool->initFromDictionary(entry, editor->layerCaseColumb(), nullptr, {}, editing->viewer(), 110, {});
            tool->geometryForXY(at, 0);
            if (gis::TGIS_Shape* s = tool->currentShape()) {
                s->SetField("ID_CARTO", "CIM1/COL1/13");
                s->SetField("NUM_EMPL", "7");
            }
        };
        editing->resize(1008, 729);
        editing->show();
        editing->selectFaceWithName("Nord", true);
        QApplication::processEvents();
        QMimeData data;
        data.setText("case_rectangulaire_col");
        const QPoint drop = editing->viewer()->MapToScreen({740, 405});
        QDragEnterEvent enter(drop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editing->viewer(), &enter);
        QDragMoveEvent move(drop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editing->viewer(), &move);
        QDropEvent dropped(drop, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editing->viewer(), &dropped);
        // Selected and put in geometry editing: its handles show.
        editing->editObject({740, 405});
        QApplication::processEvents();
        edited = editing->grab().save(editShot) && editing->btnSaveClick();
        const columbarium::TColombDescription saved =
            columbarium::loadColombFile(columbarium::colombFilePath(out, "COL1"));
        const columbarium::TColombFace* north = saved.face("1");
        std::printf("face Nord en édition : %d cases avant, %d après (%s, case %s déposée depuis la palette)\n",
                    before, north ? int(north->boxes.size()) : 0, edited ? "enregistré" : "échec",
                    north && !north->boxes.isEmpty() ? qPrintable(north->boxes.last().idCarto) : "?");
        editing->setModified(false);
        editing->close();
    }
    std::printf("%d bâtiments calculés, %d emplacements ; cases du columbarium : %d\n",
                int(manager.computedBuildings().size()), int(manager.getDictIDBati().size()),
                int(manager.columbariumCases().value("COL1").size()));
    std::printf("%s\n%s%s\n", qPrintable(shot), exported ? "" : "échec : ", qPrintable(QDir(out).filePath("enfeu.jpg")));
    std::printf("%s%s (faces : %s)\n", faceShown ? "" : "échec : ", qPrintable(faceShot),
                face ? qPrintable(face->faceNamesInOrder().join(", ")) : "");
    std::printf("%s%s\n", edited ? "" : "échec : ", qPrintable(editShot));
    return exported && faceShown && edited ? 0 : 1;
}
