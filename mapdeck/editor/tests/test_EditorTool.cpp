// What every drawing tool shares: the pool of new map ids (used ids, the host's ids and the
// columbarium cases skipped, 151 at a time, the refill from the saved counter) and the bearing
// of a shape's longest side.
#include "GisLayerVector.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "URectangularEmpl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

using namespace mapdeck;
using gis::TGIS_Point;

namespace {

// The four layers that take new ids, each with the given used ids in its join field; the
// locations' file lies in dir, its columbaria in dir/Columbarium.
struct Layers {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QVLayerCarto>> wrappers;
    std::vector<QVLayerCarto*> list;
    explicit Layers(const QStringList& usedLocations, const QStringList& cases = {}) {
        TParamDict params;
        const std::pair<int, const char*> kinds[] = {
            {0, "TOMBE"}, {50, "BATI"}, {120, "Habillage Ligne"}, {130, "Habillage Zone"}};
        for (const auto& [type, word] : kinds)
            params.setValue(QStringLiteral("ZAZ_%1_NOM_JOINT_COUCHE").arg(QLatin1String(word)),
                            QStringLiteral("ID_CARTO"));
        for (const auto& [type, word] : kinds) {
            auto layer = std::make_shared<gis::TGIS_LayerVector>();
            layer->AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeString, 40);
            if (type == 0)
                for (const QString& id : usedLocations) {
                    gis::TGIS_Shape* s = layer->CreateShape(gis::gisShapeTypePolygon);
                    s->AddPart();
                    for (auto p : {TGIS_Point{0, 0}, {0, 1}, {1, 1}, {0, 0}})
                        s->AddPoint(p);
                    s->SetField(QStringLiteral("ID_CARTO"), id);
                }
            auto w = std::make_unique<QVLayerCarto>();
            w->initLayer(type, QString::fromLatin1(word), layer, params, false, nullptr, nullptr);
            if (type == 0)
                w->setShapeFilePath(dir.filePath(QStringLiteral("plots.shp")));
            list.push_back(w.get());
            wrappers.push_back(std::move(w));
        }
        if (!cases.isEmpty()) {
            QDir().mkpath(dir.filePath(QStringLiteral("Columbarium")));
            QStringList boxes;
            for (const QString& id : cases)
                boxes << QStringLiteral("{\"id_carto\": \"%1\"}").arg(id);
            QFile f(dir.filePath(QStringLiteral("Columbarium/colomb_C1.json")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("{\"faces\": [{\"boxes\": [%1]}]}").arg(boxes.join(',')).toUtf8());
        }
    }
};

QStringList take(int type, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << TEditorTool::NewID(type);
    return out;
}

} // namespace

TEST(EditorToolIds, FreeIdsSkipEveryIdInUse) {
    struct Case {
        const char* what;
        QStringList used, host, cases;
        int type;
        QStringList first;
        QString last; // the 151st id
    } cases[] = {
        {"used 1, 2 and 4", {"1", "2", "4"}, {}, {}, 0, {"3", "5", "6"}, "154"},
        {"the host's ids", {"1"}, {"2", "3"}, {}, 0, {"4", "5"}, "154"},
        {"a columbarium case", {"1"}, {}, {"2"}, 0, {"3", "4"}, "153"},
        {"cases are locations' ids only", {"1"}, {}, {"2"}, 50, {"1", "2"}, "151"},
        {"the host's ids are locations' only", {}, {"1"}, {}, 130, {"1", "2"}, "151"},
    };
    for (const Case& k : cases) {
        TEditorTool::resetIdPool();
        Layers layers(k.used, k.cases);
        TEditorTool::generateNewIDs(layers.list, k.host);
        const QStringList batch = take(k.type, 151);
        EXPECT_EQ(batch.mid(0, k.first.size()), k.first) << k.what;
        EXPECT_EQ(batch.last(), k.last) << k.what;
        EXPECT_EQ(QSet<QString>(batch.begin(), batch.end()).size(), 151) << k.what;
    }
    TEditorTool::resetIdPool();
}

TEST(EditorToolIds, TheNextBatchStartsAtTheLastIdHandedOut) {
    TEditorTool::resetIdPool();
    Layers layers({"1", "2", "4"});
    TEditorTool::generateNewIDs(layers.list, {});
    EXPECT_EQ(take(0, 151).last(), QStringLiteral("154"));
    // The 152nd call refills from the saved counter: the last id, never saved, comes back.
    EXPECT_EQ(take(0, 2), (QStringList{"154", "155"}));
    const QStringList rest = take(0, 149);
    EXPECT_EQ(rest.last(), QStringLiteral("304"));
    // Saved meanwhile, the counter's id is skipped by the next refill.
    gis::TGIS_Shape* s = layers.wrappers[0]->getOriginalLayer()->CreateShape(gis::gisShapeTypePolygon);
    s->SetField(QStringLiteral("ID_CARTO"), QStringLiteral("304"));
    EXPECT_EQ(TEditorTool::NewID(0), QStringLiteral("305"));
    // Types without a pool, and a pool whose layers went away, answer "Elément introuvable".
    EXPECT_THROW(TEditorTool::NewID(110), std::out_of_range);
    TEditorTool::releaseIdPoolLayers();
    take(0, 150);
    EXPECT_THROW(TEditorTool::NewID(0), std::out_of_range);
    TEditorTool::resetIdPool();
}

TEST(EditorToolRotation, TheLongestSideGivesTheBearing) {
    auto turned = [](std::vector<TGIS_Point> pts, double degrees) {
        const double a = -degrees * M_PI / 180; // clockwise
        for (TGIS_Point& p : pts)
            p = {p.X * std::cos(a) - p.Y * std::sin(a), p.X * std::sin(a) + p.Y * std::cos(a)};
        return pts;
    };
    // 2 east-west by 5 north-south, clockwise from the south-west corner.
    const std::vector<TGIS_Point> rect{{0, 0}, {0, 5}, {2, 5}, {2, 0}, {0, 0}};
    struct Case {
        const char* what;
        std::vector<TGIS_Point> points;
        double bearing;
    } cases[] = {
        {"north", rect, 0},
        {"turned 90 clockwise", turned(rect, 90), 90},
        {"turned 45", turned(rect, 45), 45},
        {"turned 200", turned(rect, 200), 200},
        {"359.6 rounds to 360", turned(rect, 359.6), 360},
        {"first of two equal sides", {{0, 0}, {0, 3}, {3, 3}, {3, 0}, {0, 0}}, 0},
        {"six points", {{0, 0}, {0, 5}, {1, 6}, {2, 5}, {2, 0}, {0, 0}}, -1},
        {"no length", {{1, 1}, {1, 1}, {1, 1}}, -1},
    };
    for (const Case& k : cases) {
        gis::TGIS_LayerVector layer;
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        for (const TGIS_Point& p : k.points)
            s->AddPoint(p);
        TRectangularEmpl tool;
        tool.setCurrentShape(s);
        EXPECT_EQ(tool.rotationValueShape(), k.bearing) << k.what;
    }
    TRectangularEmpl none;
    EXPECT_EQ(none.rotationValueShape(), 0) << "no shape";
}
