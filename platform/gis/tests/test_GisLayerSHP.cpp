#include "GisLayerSHP.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gis;

namespace {
QString writePlots(const QTemporaryDir& dir) {
    TGIS_LayerSHP layer;
    const QString path = dir.filePath(QStringLiteral("plots.shp"));
    layer.Build(path, GisNoWorld(), gisShapeTypePolygon, gisDimensionXYZM);
    layer.SetCSByEPSG(2154);
    layer.AddField(QStringLiteral("NUM_EMPL"), gisFieldTypeString, 20);
    layer.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 5);
    layer.AddField(QStringLiteral("SURFACE"), gisFieldTypeFloat, 20, 3);
    layer.AddField(QStringLiteral("ACTIF"), gisFieldTypeBoolean, 1);
    for (int i = 0; i < 3; ++i) {
        TGIS_Shape* s = layer.CreateShape(gisShapeTypePolygon, gisDimensionXYZM);
        const double x = 700000 + i * 10;
        s->AddPart();
        s->AddPoint3D(x, 6600000, 10 + i, 1);
        s->AddPoint3D(x, 6600005, 11 + i, 2);
        s->AddPoint3D(x + 5, 6600005, 12 + i, 3);
        s->AddPoint3D(x + 5, 6600000, 13 + i, 4 + i);
        s->SetField(QStringLiteral("NUM_EMPL"), QStringLiteral("Allée É-%1 œ").arg(i));
        s->SetField(QStringLiteral("OCCUPATION"), i);
        s->SetField(QStringLiteral("SURFACE"), 25.5 + i);
        s->SetField(QStringLiteral("ACTIF"), i % 2 == 0);
    }
    layer.SaveData();
    return path;
}
} // namespace

TEST(GisLayerSHP, WritesAndReadsPolygonsWithZMAndCp1252) {
    QTemporaryDir dir;
    const QString path = writePlots(dir);
    QFile cpg(dir.filePath(QStringLiteral("plots.cpg")));
    ASSERT_TRUE(cpg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cpg.readAll().contains("1252"));
    QFile dbf(dir.filePath(QStringLiteral("plots.dbf")));
    ASSERT_TRUE(dbf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(dbf.readAll().contains("All\xE9"
                                       "e \xC9-1 \x9C")); // Windows-1252 bytes

    TGIS_LayerSHP layer;
    layer.Path = path;
    layer.Open();
    EXPECT_EQ(layer.Name, QStringLiteral("plots"));
    EXPECT_EQ(layer.FileShapeType(), gisShapeTypePolygon);
    EXPECT_TRUE(layer.SupportsZ());
    EXPECT_EQ(layer.CS().EPSG(), 2154);
    ASSERT_EQ(layer.GetShapeCount(), 3);
    TGIS_Shape* s = layer.GetShape(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetField(QStringLiteral("NUM_EMPL")).toString(), QStringLiteral("Allée É-2 œ"));
    EXPECT_EQ(s->GetField(QStringLiteral("OCCUPATION")).toInt(), 2);
    EXPECT_DOUBLE_EQ(s->GetField(QStringLiteral("SURFACE")).toDouble(), 27.5);
    EXPECT_TRUE(s->GetField(QStringLiteral("ACTIF")).toBool());
    EXPECT_DOUBLE_EQ(s->GetPointsZMax(), 15);
    EXPECT_DOUBLE_EQ(s->GetPointsMMax(), 6);
    EXPECT_DOUBLE_EQ(s->Area(), 25);
    EXPECT_NEAR(layer.Extent().XMax, 700025, 1e-6);

    // edit, save, reopen
    s->Delete();
    layer.GetShape(1)->SetField(QStringLiteral("OCCUPATION"), 9);
    layer.SaveData();
    TGIS_LayerSHP again;
    again.Path = path;
    again.Open();
    EXPECT_EQ(again.GetShapeCount(), 2);
    EXPECT_EQ(again.GetShape(1)->GetField(QStringLiteral("OCCUPATION")).toInt(), 9);
}

TEST(GisLayerSHP, BrokenFilesGiveFrenchErrors) {
    QTemporaryDir dir;
    writePlots(dir);
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"missing", [](const QString& p) { QFile::remove(p); }},
        {"header",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             f.write(QByteArray(100, 'x'));
         }},
        {"truncated",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             f.resize(60);
         }},
    };
    for (const Case& c : cases) {
        QTemporaryDir copy;
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
            QFile::copy(dir.filePath(QStringLiteral("plots") + QLatin1String(ext)),
                        copy.filePath(QStringLiteral("plots") + QLatin1String(ext)));
        const QString target = copy.filePath(QStringLiteral("plots.shp"));
        c.damage(target);
        TGIS_LayerSHP layer;
        layer.Path = target;
        try {
            layer.Open();
            ADD_FAILURE() << c.name;
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossible d'ouvrir la couche")))
                << c.name;
        }
    }
}

TEST(GisLayerSHP, WrongRecordLengthsDoNotCrash) {
    QTemporaryDir dir;
    const QString path = writePlots(dir);
    // shorten the .shp after the first record: later records point past its end
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() - 40);
    f.close();
    TGIS_LayerSHP layer;
    layer.Path = path;
    try {
        layer.Open();
        EXPECT_LE(layer.GetShapeCount(), 3);
    } catch (const EGIS_Exception& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(GisLayerSHP, RefusesShapesOfAnotherType) {
    QTemporaryDir dir;
    TGIS_LayerSHP layer;
    layer.Build(dir.filePath(QStringLiteral("lines.shp")), GisNoWorld(), gisShapeTypeArc,
                gisDimensionXY);
    TGIS_Shape* p = layer.CreateShape(gisShapeTypePoint);
    p->AddPoint({1, 1});
    EXPECT_THROW(layer.SaveData(), EGIS_Exception);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lines.shp"))));
}
