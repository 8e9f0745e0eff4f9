// The demonstration of the building manager: a vault building of two levels of six cells and a
// columbarium of two faces, on the location table of a SQLite file; buildings computed, ID_BATI
// written, the vault shown in its wall panel and written as a PNG screenshot and a JPEG export.
// Usage: buildings-demo <database file> <output folder>
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UBuildingManager.h"
#include "UColumbariumFile.h"
#include "UPanelEnfeu.h"

#include <QApplication>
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: buildings-demo <base SQLite> <dossier>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    gis::TGIS_LayerVector buildings, locations, cells;
    for (gis::TGIS_LayerVector* l : {&buildings, &locations, &cells})
        l->AddField("ID_CARTO", gis::gisFieldTypeString, 50);
    building(buildings, "CIM1/ENFEU1", 0, 0, 13, 4);
    building(buildings, "COL1", 20, 0, 24, 4);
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
        face.pathImage = "PhotoCol_COL1/FaceColumbarium1.png";
        for (int c = 1; c <= 2; ++c)
            face.boxes << columbarium::TColombCase{{}, QStringLiteral("CIM1/COL1/%1").arg((f - 1) * 2 + c), {}, "case_rectangulaire_col"};
        d.faces << face;
    }
    columbarium::saveColombFile(columbarium::colombFilePath(out, d.id), d);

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
    std::printf("%d bâtiments calculés, %d emplacements ; cases du columbarium : %d\n",
                int(manager.computedBuildings().size()), int(manager.getDictIDBati().size()),
                int(manager.columbariumCases().value("COL1").size()));
    std::printf("%s\n%s%s\n", qPrintable(shot), exported ? "" : "échec : ", qPrintable(QDir(out).filePath("enfeu.jpg")));
    return exported ? 0 : 1;
}
