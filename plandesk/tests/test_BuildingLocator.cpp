/*
 * Checks how the locator sorts burial cells into the two faces of a building, then the helpers for
 * grouping values and naming directions. The first test lays cells inside a wall and reads back
 * their identifiers by level and position; the second calls the helpers directly, with values on
 * or near their bounds.
 */
#include "PlanFixture.h"
#include "UBatiEmplLocator.h"

#include <gtest/gtest.h>

using namespace plantest;
using qvcarto::TBatiEmplLocator;
using qvcarto::TDirectionBatiLocator;

TEST(BuildingLocator, TwoRanksFaceEachOther) {
    auto cells = memLayer(QStringLiteral("cells"), {"ID_CARTO"});
    auto buildings = memLayer(QStringLiteral("bati"), {});
    gis::TGIS_Shape* wall = rect(*buildings, 0, 0, 6, 2);
    // reference line: first vertex (0,0) to the last distinct one (6,0)
    wall->Reset();
    wall->AddPart();
    for (const auto& p : {gis::TGIS_Point{0, 0}, {0, 2}, {6, 2}, {6, 0}, {0, 0}})
        wall->AddPoint(p);
    // Identifiers 1 to 3 go along y = 0 and 4 to 6 along y = 1.1, both from left to right, so the
    // rear face must read 6, 5, 4.
    int id = 1;
    for (double y : {0.0, 1.1})
        for (double x : {0.0, 2.0, 4.0})
            rect(*cells, x, y, 2, 0.9, 0, 0.9)->SetField(QStringLiteral("ID_CARTO"), QString::number(id++));
    TBatiEmplLocator loc;
    loc.initBatiEmplLocator(cells.get(), buildings.get(), nullptr, QStringLiteral("ID_CARTO"), QString(), QString(),
                            QString(), qvcarto::TLocatorLog::Plan);
    loc.calculateBati(*wall);
    EXPECT_EQ(loc.getNbRang(), 2);
    EXPECT_EQ(loc.getNbLevel(), 1);
    EXPECT_EQ(loc.getNbEmplForLevel(), 3);
    const auto& front = loc.getDictIdentFace1().at(0);
    const auto& rear = loc.getDictIdentFace2().at(0);
    EXPECT_EQ(front.at(0).getName(), QStringLiteral("1"));
    EXPECT_EQ(front.at(2).getName(), QStringLiteral("3"));
    EXPECT_EQ(rear.at(0).getName(), QStringLiteral("6")) << "the rear face runs the other way";
    EXPECT_EQ(rear.at(2).getName(), QStringLiteral("4"));
    EXPECT_TRUE(front.at(1).isExist());
}

TEST(BuildingLocator, GroupsHaveStrictBounds) {
    // Groups open from the largest value down: 3.0 opens 2.5 to 3.5, then 1.4 opens 0.9 to 1.9,
    // which takes in 1.0.
    const auto groups = TBatiEmplLocator::computeThresholds({1.0, 1.4, 3.0}, 0.5);
    ASSERT_EQ(groups.size(), 2u) << "1.0 falls inside the group 1.4 opened";
    EXPECT_DOUBLE_EQ(groups[0].seuilMin, 2.5);
    EXPECT_DOUBLE_EQ(groups[1].seuilMax, 1.9);
    EXPECT_EQ(TBatiEmplLocator::computeThresholds({2.0, 1.5}, 0.5).size(), 2u)
        << "a value on a bound belongs to no group";
    // Sectors are 45 degrees wide and include their lower bound, so N runs from 337.5 round to
    // just under 22.5.
    EXPECT_EQ(qvcarto::compassOf(22.4), TDirectionBatiLocator::N);
    EXPECT_EQ(qvcarto::compassOf(22.5), TDirectionBatiLocator::NE);
    EXPECT_EQ(qvcarto::compassOf(337.5), TDirectionBatiLocator::N);
    qvcarto::TElementBuildLocator e(true, QStringLiteral("x"));
    e.setOrientation(QStringLiteral("SW"));
    e.setOrientation(QStringLiteral("sw"));
    EXPECT_EQ(e.getOrientationString(), QStringLiteral("Sud-Ouest"));
}
