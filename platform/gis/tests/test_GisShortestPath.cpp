// Shortest paths over a line layer: the cost callback closes arcs (-1) or one direction of them,
// shared ends make nodes, and the path lists the arcs walked.
#include "GisLayerVector.h"
#include "GisShortestPath.h"

#include <gtest/gtest.h>

using namespace gis;

namespace {
// A square A(0,0) B(10,0) C(10,10) D(0,10) with a long detour E(20,0)-(20,10)... and its arcs
// named; "sens" 1 = digitised direction only, 3 = closed.
struct Network {
    TGIS_LayerVector layer;
    Network() {
        layer.AddField("name", gisFieldTypeString, 10);
        layer.AddField("sens", gisFieldTypeNumber, 2);
        arc("AB", {{0, 0}, {10, 0}});
        arc("BC", {{10, 0}, {10, 10}});
        arc("AD", {{0, 0}, {0, 10}});
        arc("DC", {{0, 10}, {5, 12}, {10, 10}});
        arc("CF", {{10, 10}, {30, 10}});
        arc("far", {{100, 100}, {110, 100}});
    }
    void arc(const char* name, std::vector<TGIS_Point> pts) {
        TGIS_Shape* s = layer.CreateShape(gisShapeTypeArc);
        s->AddPart();
        for (const auto& p : pts)
            s->AddPoint(p);
        s->SetField("name", QString::fromLatin1(name));
        s->SetField("sens", 0);
    }
    void set(const char* name, int sens) {
        layer.FindFirst(GisWholeWorld(), QStringLiteral("name = '%1'").arg(QLatin1String(name)))->SetField("sens", sens);
    }
};

QStringList route(Network& n, TGIS_Point from, TGIS_Point to) {
    TGIS_ShortestPath path;
    path.OnLinkCost = [](const TGIS_Shape& arc, double& cost, double& reverse) {
        switch (arc.GetField("sens").toInt()) {
        case 1: reverse = -1; break;
        case 2: cost = -1; break;
        case 3: cost = reverse = -1; break;
        default: break;
        }
    };
    path.LoadTheData(n.layer);
    if (!path.SetStart(from, 1) || !path.SetStop(to, 1) || !path.Find())
        return {QStringLiteral("-")};
    QStringList out;
    for (int i = 0; i < path.ItemsCount(); ++i)
        out << path.Items(i).Name + (path.Items(i).Forward ? "" : "<");
    return out;
}
} // namespace

TEST(GisShortestPath, ClosedAndOneWayArcsChangeTheRoute) {
    Network n;
    const TGIS_Point A{0, 0}, C{10, 10}, F{30, 10};
    EXPECT_EQ(route(n, A, F), (QStringList{"AB", "BC", "CF"}));
    EXPECT_EQ(route(n, F, A), (QStringList{"CF<", "BC<", "AB<"})); // walked against their direction
    n.set("BC", 3);
    EXPECT_EQ(route(n, A, C), (QStringList{"AD", "DC"})); // round by the longer side
    n.set("BC", 1);
    EXPECT_EQ(route(n, A, C), (QStringList{"AB", "BC"}));
    EXPECT_EQ(route(n, C, A), (QStringList{"DC<", "AD<"})); // BC is one-way up
    n.set("DC", 2);                                           // DC only from C to D
    EXPECT_EQ(route(n, C, A), (QStringList{"DC<", "AD<"}));
    n.set("DC", 1);
    EXPECT_EQ(route(n, C, A), QStringList{"-"}) << "no way back";
    // Nothing within the search distance, another island, the start itself.
    EXPECT_EQ(route(n, {50, 50}, A), QStringList{"-"});
    EXPECT_EQ(route(n, A, {100, 100}), QStringList{"-"});
    EXPECT_EQ(route(n, A, {0.5, 0}), QStringList{});
}

TEST(GisShortestPath, CostsComeFromTheCallbackAndEndsWithinToleranceJoin) {
    TGIS_LayerVector layer;
    layer.AddField("name", gisFieldTypeString, 10);
    for (auto [name, a, b] : {std::tuple{"a", TGIS_Point{0, 0}, TGIS_Point{10, 0}},
                              std::tuple{"b", TGIS_Point{10.0000001, 0}, TGIS_Point{20, 0}},
                              std::tuple{"c", TGIS_Point{0, 0}, TGIS_Point{20, 0}}}) {
        TGIS_Shape* s = layer.CreateShape(gisShapeTypeArc);
        s->AddPart();
        s->AddPoint(a);
        s->AddPoint(b);
        s->SetField("name", QString::fromLatin1(name));
    }
    TGIS_ShortestPath path;
    path.OnLinkCost = [](const TGIS_Shape& arc, double& cost, double& reverse) {
        if (arc.GetField("name").toString() == "a")
            cost = reverse = 50;
    };
    path.LoadTheData(layer);
    EXPECT_EQ(path.NodeCount(), 3); // the two ends 1e-7 apart are one node
    ASSERT_TRUE(path.SetStart({0, 0}, 1));
    ASSERT_TRUE(path.SetStop({20, 0}, 1));
    ASSERT_TRUE(path.Find());
    ASSERT_EQ(path.ItemsCount(), 1);
    EXPECT_EQ(path.Items(0).Name, "c");
    // A dearer direct arc: the two short ones win, each with its own cost.
    path.OnLinkCost = [](const TGIS_Shape& arc, double& cost, double& reverse) {
        if (arc.GetField("name").toString() == "c")
            cost = reverse = 100;
    };
    path.UpdateData();
    ASSERT_TRUE(path.Find());
    ASSERT_EQ(path.ItemsCount(), 2);
    EXPECT_NEAR(path.Items(0).Cost, 10, 1e-6);
    EXPECT_NEAR(path.TotalCost(), 20, 1e-6);
}
