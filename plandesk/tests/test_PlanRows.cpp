/*
 * Lays out plots inside a construction rectangle with TPlaces and compares the created shapes with
 * sizes worked out by hand. The helpers supply two inputs, a polygon carrying an ID and a table of
 * row and plot names. A test then sets counts and gaps and calls createRows, or
 * createBuildingPlots for the cells of a TBuilding. Results come from getCreatedPlaces in creation
 * order, row after row. TPlaces receives the tables and the id list by pointer, so these locals
 * must still exist when the create call runs.
 */
#include "PlanFixture.h"
#include "UBuilding.h"
#include "UError.h"
#include "UPlace.h"
#include "UPlaces.h"
#include "UUndoRedo.h"

#include <gtest/gtest.h>

using namespace plantest;

namespace {

// s0 (0,0) -> s1 (0,2) stacks the rows, s0 -> s3 (10,0) runs the plots
std::unique_ptr<gis::TGIS_Shape> construction(double length = 10, double depth = 2, qint64 id = 77) {
    auto r = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon);
    r->AddPart();
    // The ring climbs the depth side first, which makes s1 the second point and s3 the fourth. The
    // first point is repeated at the end to close the ring.
    for (const auto& p : {gis::TGIS_Point{0, 0}, {0, depth}, {length, depth}, {length, 0}, {0, 0}})
        r->AddPoint(p);
    // The shape goes through a layer so that it can carry an ID field, which has to be added
    // before SetField. The copy returned belongs to the caller.
    auto layer = memLayer(QStringLiteral("c"), {});
    layer->AddField(QStringLiteral("ID"), gis::gisFieldTypeNumber, 20);
    gis::TGIS_Shape* in = layer->AddShape(*r);
    in->SetField(QStringLiteral("ID"), id);
    return in->CreateCopy();
}

// Entry 0 of a list is the row name, the rest are plot names. The counter runs on from row to row:
// rowTable(2, 4) gives R1, 1, 2, 3, 4 under RANG1 and R2, 5, 6, 7, 8 under RANG2.
std::unique_ptr<TRowTable> rowTable(int rows, int perRow, int first = 1) {
    auto t = std::make_unique<TRowTable>(true);
    int n = first;
    for (int i = 1; i <= rows; ++i) {
        auto* l = new QStringList{QStringLiteral("R%1").arg(i)};
        for (int j = 0; j < perRow; ++j)
            *l << QString::number(n++);
        t->addItem(QStringLiteral("RANG%1").arg(i), l);
    }
    return t;
}

} // namespace

TEST(PlotRows, TenByTwoExample) {
    auto p = Plan::standard();
    Errors errors;
    TUndoRedo undo;
    undo.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, &errors, 30);
    TPlaces places;
    ASSERT_TRUE(places.initPlaces(&p->layers, &errors, nullptr, nullptr));
    auto table = rowTable(2, 4);
    places.setRows(table.get());
    places.setNbRows(2);
    places.setNbPlotsPerRow(4);
    places.setPlotGap(0.5);
    places.setRowGap(0.4);
    EXPECT_EQ(places.getRowGap(), 0.4);
    places.setAltitude(3);
    places.setHeight(0.5);
    auto rect = construction();
    ASSERT_TRUE(places.createRows(*rect, &undo));
    ASSERT_EQ(places.getCreatedPlaces().size(), 8u);
    // Three gaps of 0.5 leave 8.5 of the length of 10, so a plot is 8.5 / 4 = 2.125 wide and
    // starts 2.125 + 0.5 = 2.625 after its neighbour.
    const double starts[] = {0, 2.625, 5.25, 7.875};
    for (int j = 0; j < 4; ++j) {
        const gis::TGIS_Extent e = places.getCreatedPlaces()[size_t(j)]->getShape()->Extent();
        EXPECT_NEAR(e.XMin, starts[j], 1e-9) << j;
        EXPECT_NEAR(e.XMax - e.XMin, 2.125, 1e-9);
        EXPECT_NEAR(e.YMin, 0, 1e-9);
        EXPECT_NEAR(e.YMax, 0.8, 1e-9) << "row depth (2 - 0.4) / 2";
    }
    // Index 4 is the first plot of the second row, after the four of the first. Its row starts one
    // depth and one gap up, 0.8 + 0.4 = 1.2.
    const gis::TGIS_Shape* second = places.getCreatedPlaces()[4]->getShape();
    EXPECT_NEAR(second->Extent().YMin, 1.2, 1e-9) << "row 2 starts 1.2 from s0";
    EXPECT_EQ(second->GetField(QStringLiteral("RANG")).toString(), QStringLiteral("R2"));
    EXPECT_EQ(second->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("5"));
    EXPECT_EQ(second->GetField(QStringLiteral("IDCONSTRUC")).toString(), QStringLiteral("77"));
    // The altitude ends up in the Z of the points and the height in their M.
    EXPECT_EQ(second->GetPoint3D(0, 2).Z, 3);
    EXPECT_EQ(second->GetPoint3D(0, 2).M, 0.5);
    EXPECT_EQ(undo.count(), 1) << "one action for all the plots";
    EXPECT_EQ(undo.action(0)->getShapes().size(), 8u);
}

TEST(PlotRows, GapsOfZeroTileAndRefusals) {
    auto p = Plan::standard();
    Errors errors;
    TPlaces places;
    ASSERT_TRUE(places.initPlaces(&p->layers, &errors, nullptr, nullptr));
    EXPECT_FALSE(places.createRows(*construction(), nullptr)) << "no row table";
    auto table = rowTable(3, 5);
    places.setRows(table.get());
    places.setNbRows(3);
    places.setNbPlotsPerRow(5);
    // No gap has been set so far. Fifteen plots of 10 / 5 = 2 by 3 / 3 = 1 add up to 30, the area
    // of the polygon.
    ASSERT_TRUE(places.createRows(*construction(10, 3), nullptr));
    double area = 0;
    for (const auto& pl : places.getCreatedPlaces())
        area += pl->getShape()->Area();
    EXPECT_NEAR(area, 30, 1e-9);

    // A gap of 11 is wider than the polygon's length of 10.
    places.setPlotGap(11);
    EXPECT_FALSE(places.createRows(*construction(10, 3), nullptr));
    // value(0) gives an empty string when there is no message, so a missing one fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(errors.getMessages().value(0), QStringLiteral("La distance entre les emplacements ne peut pas être "
                                                            "supérieure à la largeur du polygone de construction"));
    // The plot gap goes back to 0 so that the row gap of 4, against a depth of 3, is the sole
    // reason left for a refusal.
    places.setPlotGap(0);
    places.setRowGap(4);
    EXPECT_FALSE(places.createRows(*construction(10, 3), nullptr));
    EXPECT_TRUE(errors.getMessages().value(0).startsWith(QStringLiteral("La distance entre les rangs")));
}

TEST(PlotRows, MapIdsSkipThoseInUse) {
    auto p = Plan::standard();
    gis::TGIS_LayerVector* layer = p->layer(QStringLiteral("EMPLACEMENT"));
    // The ids in use become 1 to 38, 41 and 40: shape 39 takes 41, and 39 itself stays unused.
    for (int i = 1; i <= 40; ++i) {
        gis::TGIS_Shape* s = rect(*layer, 100 + i * 3, 100, 2, 1);
        s->SetField(QStringLiteral("NOM_EMPL"), QString::number(i));
        s->SetField(QStringLiteral("ID_CARTO"), QString::number(i == 39 ? 41 : i));
    }
    // With the last Uid at 40, the next number would be 41, which shape 39 holds. The new plots
    // are therefore expected to get 42 and 43.
    ASSERT_EQ(layer->Items().back()->Uid(), 40);
    Errors errors;
    TPlaces places;
    places.initPlaces(&p->layers, &errors, nullptr, nullptr);
    auto table = rowTable(1, 2, 500);
    places.setRows(table.get());
    places.setNbRows(1);
    places.setNbPlotsPerRow(2);
    ASSERT_TRUE(places.createRows(*construction(), nullptr));
    EXPECT_EQ(places.getCreatedPlaces()[0]->getIdCarto(), QStringLiteral("42"));
    EXPECT_EQ(places.getCreatedPlaces()[1]->getIdCarto(), QStringLiteral("43"));
}

TEST(BuildingPlots, FacesGapsAndFreshIds) {
    auto p = Plan::standard();
    Errors errors;
    TBuilding building;
    building.setParameters(QStringLiteral("B1"), 2, 2.0, 0, 2, 0.3, 0, 4);
    building.layoutFaces();
    ASSERT_TRUE(building.getFace1() && building.getFace2());
    EXPECT_EQ(building.getFace1()->getItem(QStringLiteral("0"))->getItem(QStringLiteral("0"))->getName(),
              QStringLiteral("1"));
    EXPECT_EQ(building.getFace2()->getItem(QStringLiteral("0"))->getItem(QStringLiteral("0"))->getName(),
              QStringLiteral("9")) << "the rear face continues after the front's last cell";

    TBuildingRows level(false);
    TFaceRow* front = building.getFace1()->getItem(QStringLiteral("0"));
    TFaceRow* rear = building.getFace2()->getItem(QStringLiteral("0"));
    // Cells are keyed from 0, so key 2 is the third position. Three front cells and four rear ones
    // remain, which makes the seven plots expected below.
    front->getItem(QStringLiteral("2"))->setExist(false);
    level.addItem(QStringLiteral("RANG1"), front);
    level.addItem(QStringLiteral("RANG2"), rear);

    TUndoRedo undo;
    undo.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, &errors, 30);
    // An empty action is put in place first; the last check finds the seven new shapes in action
    // 0.
    undo.addNewAction(1, std::vector<std::unique_ptr<gis::TGIS_Shape>>{}, QStringLiteral("EMPLACEMENT"));
    TPlaces places;
    places.initPlaces(&p->layers, &errors, nullptr, nullptr);
    places.setBuildingRows(&level);
    places.setNbRows(2);
    places.setNbPlotsPerRow(4);
    places.setAltitude(0.3);
    // Two ids for seven plots: the list serves the first two, and the third plot shows what
    // happens once it is used up.
    const std::vector<TIdentBuild> ids = {TIdentBuild(900), TIdentBuild(901)};
    places.setIdentList(&ids);
    ASSERT_TRUE(places.createBuildingPlots(*construction(8, 2), &undo));
    auto& made = places.getCreatedPlaces();
    ASSERT_EQ(made.size(), 7u) << "position 3 of the front is a gap";
    EXPECT_EQ(made[0]->getIdCarto(), QStringLiteral("900"));
    EXPECT_EQ(made[1]->getIdCarto(), QStringLiteral("901"));
    EXPECT_FALSE(made[2]->getIdCarto().isEmpty()) << "ids ran out: a fresh one";
    EXPECT_NE(made[2]->getIdCarto(), QStringLiteral("901"));
    // A cell is 8 / 4 = 2 wide, so the fourth position starts at 6 even though the third made no
    // plot.
    EXPECT_NEAR(made[2]->getShape()->Extent().XMin, 6, 1e-9) << "the gap keeps its place";
    // rear face: position 1 from the table's last column
    EXPECT_EQ(made[3]->getName(), QStringLiteral("12"));
    // Two rows without a gap share the depth of 2, so the rear one starts at 1.
    EXPECT_NEAR(made[3]->getShape()->Extent().YMin, 1, 1e-9);
    EXPECT_EQ(undo.action(0)->getShapes().size(), 7u);
}
