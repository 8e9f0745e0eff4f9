// Bays: the reference rectangle, cells stacked per level, keys, and faulty bays skipped.
#include "GisLayerVector.h"
#include "GisShape.h"
#include "UManageBay.h"

#include <gtest/gtest.h>

using namespace mapdeck;

namespace {

// The layer is declared before the bays because its address is handed to setSource, so it is built
// first and destroyed last.
struct Bays {
    gis::TGIS_LayerVector layer;
    TManageBayImpl bays;
    Bays() {
        layer.AddField("ID", gis::gisFieldTypeString, 50);
        layer.AddField("NIVEAU", gis::gisFieldTypeString, 10);
        layer.AddField("DEBUT", gis::gisFieldTypeString, 10);
        layer.AddField("FIN", gis::gisFieldTypeString, 10);
        bays.setSource({&layer, "ID", "NIVEAU", "DEBUT", "FIN", QLatin1Char('/')});
    }
    // A bay 10 long along x and 1 deep.
    void add(const QString& id, const QString& level, const QString& first, const QString& last) {
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        // The ring is closed by repeating the first point. Only the first pair names its type,
        // which fixes the element type for the braced ones after it.
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {10.0, 1.0}, {10.0, 0.0}, {0.0, 0.0}})
            s->AddPoint({x, y});
        s->SetField("ID", id);
        s->SetField("NIVEAU", level);
        s->SetField("DEBUT", first);
        s->SetField("FIN", last);
    }
    // Position along the front of a cell's start, and its height.
    static std::pair<double, double> place(const gis::TGIS_Shape& cell) {
        double minX = 1e9;
        for (int i = 0; i < cell.GetPartSize(0); ++i)
            minX = std::min(minX, cell.GetPoint(0, i).X);
        // A start of 0 stands for a lowest x of 0.5, the place where the first cell of the bay is
        // expected to begin.
        return {minX - 0.5, cell.GetPoint3D(0, 0).Z};
    }
};

} // namespace

TEST(ManageBay, CellsStackByThreeAlongTheShortenedFront) {
    Bays b;
    b.add("CIM/AB12/EST/", "1", "1", "12");
    b.bays.calculateEmpl();
    // The bay was added with a trailing slash and is looked up without it, since the key drops it.
    const auto& bay = b.bays.travees().value("CIM/AB12/EST");
    ASSERT_TRUE(bay.shpTraveeReference);
    EXPECT_EQ(bay.nbMaxEmpl, 12);
    const auto cells = bay.dictShpEmplForLevel.value("1");
    // The assertion stops the test here on a short list, before the cases index up to cells[11].
    ASSERT_EQ(cells.size(), 12);
    // Index / 3 gives the column, 1.5 apart, and index % 3 the height. Index 8 is column 2, so
    // start 3, at height 2; index 11 is column 3, so 4.5, again at height 2.
    const struct {
        int index;
        QString id;
        double start, height;
    } cases[] = {{0, "CIM/AB12/EST/1", 0, 0},     {2, "CIM/AB12/EST/3", 0, 2},
                 {3, "CIM/AB12/EST/4", 1.5, 0},   {8, "CIM/AB12/EST/9", 3, 2},
                 {11, "CIM/AB12/EST/12", 4.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cells[c.index].idCarto, c.id);
        const auto [start, height] = Bays::place(*cells[c.index].shape);
        EXPECT_NEAR(start, c.start, 1e-9);
        EXPECT_EQ(height, c.height);
    }
    EXPECT_NEAR(cells[0].shape->Extent().XMax - cells[0].shape->Extent().XMin, 0.75, 1e-9);
}

TEST(ManageBay, FaceAndBuildingCodeChooseNumberingAndStacking) {
    const struct {
        const char* id;
        const char* level;
        int firstNumber; // number of the first cell made
        double firstHeight;
    } cases[] = {
        {"CIM/AB12/OUEST", "1", 6, 2}, // west faces count down and fill from the top
        {"CIM/CETD9/N", "1", 1, 5},    // tall walls, level 1 from the top
        {"CIM/CETD9/N", "2", 1, 0},
        {"CIM/AETB/N", "RDC", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id + std::string(" ") + c.level);
        Bays b;
        b.add(c.id, "1", "1", "6");
        // A level other than "1" yields cells only when the same bay also has a level 1 outline,
        // so that one is added first. Both shapes share one key, hence a single bay below.
        if (QString(c.level) != "1")
            b.add(c.id, c.level, "1", "6");
        b.bays.calculateEmpl();
        const auto bays = b.bays.getDictBays();
        ASSERT_EQ(bays.size(), 1);
        const auto cells = bays.first().value(c.level);
        ASSERT_EQ(cells.size(), 6);
        // The slash is part of the match, so that a number such as 16 is not taken for 6.
        EXPECT_TRUE(cells[0].idCarto.endsWith("/" + QString::number(c.firstNumber)));
        EXPECT_EQ(Bays::place(*cells[0].shape).second, c.firstHeight);
    }
    // The middle part is cut to a length that depends on its code: BT123 keeps three characters,
    // AB123 keeps four.
    EXPECT_EQ(TManageBayImpl::bayKey("A/BT123/E/", '/'), "A/BT1/E");
    EXPECT_EQ(TManageBayImpl::bayKey("A/AB123/E", '/'), "A/AB12/E");
}

TEST(ManageBay, AFaultyBayIsSkippedAndTheOthersAreMade) {
    Bays b;
    b.add("CIM/AB12/E", "1", "1", "x");  // not a number
    b.add("CIM/AB13/E", "2", "1", "3");  // no level-1 outline
    b.add("CIM/AB14/E", "1", "1", "3");
    b.add("CIM/AB14/E", "1", "4", "6");  // the same level twice
    EXPECT_NO_THROW(b.bays.calculateEmpl());
    const auto bays = b.bays.getDictBays();
    EXPECT_FALSE(bays.contains("CIM/AB12/E"));
    // This holds for an absent key too, since value() then answers an empty default; what matters
    // is that no cell was made.
    EXPECT_TRUE(bays.value("CIM/AB13/E").isEmpty());
    ASSERT_EQ(bays.value("CIM/AB14/E").value("1").size(), 3);
    // Either outline of the repeated level would give three cells. Number 1 shows that the first
    // one, 1 to 3, was kept and not 4 to 6.
    EXPECT_EQ(bays.value("CIM/AB14/E").value("1")[0].idCarto, "CIM/AB14/E/1");
}
