// The building locator as the vault view runs it on a round building: the whole outline is the
// reference line, and the circular order setting decides whether level 0 is the top.
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UBatiEmplLocator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct RoundSite {
    gis::TGIS_LayerVector buildings, locations;
    gis::TGIS_Shape* round = nullptr;
    RoundSite() {
        buildings.AddField("ID", gis::gisFieldTypeString, 20);
        locations.AddField("ID_CARTO", gis::gisFieldTypeString, 20);
        // A 12-sided outline: no near-right angle between its sides.
        round = buildings.CreateShape(gis::gisShapeTypePolygon);
        round->AddPart();
        for (int i = 0; i <= 12; ++i) {
            const double a = -2 * M_PI * (i % 12) / 12;
            round->AddPoint({10 * std::cos(a), 10 * std::sin(a)});
        }
        for (const auto& [id, z] : {std::pair{"LOW", 0.0}, {"HIGH", 3.0}}) {
            gis::TGIS_Shape* s = locations.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
            s->AddPart();
            for (const auto& [x, y] : {std::pair{8.0, -0.5}, {9.0, -0.5}, {9.0, 0.5}, {8.0, 0.5}, {8.0, -0.5}})
                s->AddPoint3D(x, y, z, 1);
            s->SetField("ID_CARTO", QString::fromLatin1(id));
        }
    }
    QString levelZero(const QString& order) {
        qvcarto::TBatiEmplLocator locator;
        locator.initBatiEmplLocator(&locations, &buildings, nullptr, "ID_CARTO", {}, {}, order);
        locator.calculateBati(*round);
        EXPECT_EQ(locator.getNbLevel(), 2);
        EXPECT_EQ(locator.getNbRang(), 1);
        return locator.getDictIdentFace1().at(0).at(0).getName();
    }
};

} // namespace

TEST(RoundBuildingLocator, CircularOrderPutsLevelZeroAtTheTopOnlyWhenNormal) {
    RoundSite s;
    const struct {
        const char* order;
        const char* levelZero;
    } cases[] = {{"NORMAL", "HIGH"}, {"normal", "HIGH"}, {"INVERSE", "LOW"}, {"", "LOW"}};
    for (const auto& c : cases)
        EXPECT_EQ(s.levelZero(c.order), c.levelZero) << c.order;
}
