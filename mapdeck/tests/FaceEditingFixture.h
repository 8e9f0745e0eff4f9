// A map with one columbarium building (COL9, "Columbarium du midi") in the lower left corner of
// the plots, and a tool file whose palette has locations, columbaria and the columbarium cases
// (a 2 x 2 niche and a text), for the face editor's tests.
#pragma once

#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisProject.h"
#include "GisShape.h"
#include "UEditorTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mapdeck::test {

// Takes the path of a project already written by writeProject, with plots.shp beside it, and
// changes it on disk. It therefore suits the prepare step of LoadedMap, which runs before the map
// is loaded.
inline void addColumbarium(const QString& project) {
    const QDir dir = QFileInfo(project).absoluteDir();
    gis::TGIS_LayerSHP plots;
    plots.Path = dir.filePath(QStringLiteral("plots.shp"));
    plots.Open();
    const gis::TGIS_Extent e = plots.Extent();
    gis::TGIS_LayerSHP out;
    out.Build(dir.filePath(QStringLiteral("batiments.shp")), e, gis::gisShapeTypePolygon, gis::gisDimensionXY);
    for (const char* f : {"ID_BATI", "OBJECT_TYP", "LIBELLE"})
        out.AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 60);
    // A small columbarium in the lower left corner of the plots' extent.
    gis::TGIS_Shape* b = out.CreateShape(gis::gisShapeTypePolygon);
    b->AddPart();
    // The ring is a square of side 1, and its fifth point repeats the first to close it.
    for (auto p : {gis::TGIS_Point{e.XMin, e.YMin}, {e.XMin, e.YMin + 1}, {e.XMin + 1, e.YMin + 1},
                   {e.XMin + 1, e.YMin}, {e.XMin, e.YMin}})
        b->AddPoint(p);
    b->SetField("ID_BATI", QStringLiteral("COL9"));
    // The same text as the name of the columbarium tool in writeCaseTools, which ties the building
    // to that palette entry.
    b->SetField("OBJECT_TYP", QStringLiteral("emplacement_rectangulaire_col"));
    b->SetField("LIBELLE", QStringLiteral("Columbarium du midi"));
    out.SaveData();
    gis::GisIniFile ini(project);
    // Layer sections are numbered from 1 without gaps, so the next free one is the count plus one:
    // 4 after the three layers writeProject always declares, 5 when it also wrote the works layer.
    const QString section = gis::TGIS_Project::LayerSection(gis::TGIS_Project(project).LayerSectionCount() + 1);
    ini.writeString(section, QStringLiteral("Path"), QStringLiteral("batiments.shp"));
    ini.writeString(section, QStringLiteral("Name"), QStringLiteral("Batiments"));
    // Must equal the Name given to the layer section just above, since the product keys refer to a
    // layer by name and to its columns by field name.
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("NAME_BATI"), QStringLiteral("Batiments"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("FLD_BATI_NOM"), QStringLiteral("ID_BATI"));
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("FLD_BATI_LIBELLE"), QStringLiteral("LIBELLE"));
    ini.updateFile();
}

// Fills the folder with an icon and appconfig.json, and returns the path of the latter. The file
// object is destroyed on return, which closes it, so the caller can read the complete file at
// once.
inline QString writeCaseTools(const QString& folder) {
    // Creates the folder itself along with icones; neither QImage::save nor QFile::open makes
    // missing directories.
    QDir().mkpath(folder + QStringLiteral("/icones"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkGreen);
    icon.save(folder + QStringLiteral("/icones/outil.png"));
    // A closed GeoJSON ring of 2 by 2, kept as text: it is stored as a JSON string inside the
    // parameters, not as a nested object.
    const QString square = QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[[[0,0],[0,2],[2,2],[2,0],[0,0]]]}");
    // All tools share the one icon, named without its icones folder.
    auto entry = [&](const char* name, const char* cls, const char* cat, const char* label, QJsonObject params) {
        return QJsonObject{{"name", name},   {"class", cls},           {"label", label},
                           {"category", cat}, {"imagePath", "outil.png"}, {"parameters", params}};
    };
    // The last two entries share a category, so the case palette holds a niche and a text. The
    // parameters of the text tool are JSON in strings as well, and toJson escapes their quotes.
    const QJsonArray tools{
        entry("emplacement_rectangulaire", "TRectangularEmpl.pas", "Emplacement", "Emplacement rectangulaire",
              {{"geometry", square}}),
        entry("emplacement_rectangulaire_col", "TRectangularEmpl.pas", "Columbarium", "Columbarium",
              {{"geometry", square}}),
        entry("case_rectangulaire_col", "TRectangularEmpl.pas", "Case de Columbarium", "Case rectangulaire",
              {{"geometry", square}}),
        entry("texte", "TObjectLabel.pas", "Case de Columbarium", "Texte",
              {{"caracteristic", "{\"size\":\"10\",\"rotation\":\"0\"}"},
               {"text", "{\"defaultText\":\"Rangée A\",\"font\":\"Arial\",\"style\":\"\",\"color\":\"0\"}"}}),
    };
    const QString path = folder + QStringLiteral("/appconfig.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(QJsonObject{{"tools", tools}}).toJson());
    return path;
}

} // namespace mapdeck::test
