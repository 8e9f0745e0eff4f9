/*
 * Tests the editing rules of a plan held in memory: plots, divisions, guides, coherence checks,
 * themes, duplication and curves. Most tests build their own Plan, draw shapes at chosen
 * coordinates in layers picked by name, then hand the layer list to the object under test through
 * its init call, with nullptr for the collaborators the case does without. Results are read back
 * from return values, from the fields and geometry of the drawn shapes, and from the Errors
 * collector, whose French messages are compared word for word. Several tests are sequences in
 * which a later check relies on what an earlier call saved or found, so the order of statements
 * matters.
 */
#include "PlanFixture.h"
#include "UConstruct.h"
#include "UDecoup.h"
#include "UError.h"
#include "UPlace.h"
#include "UProjectSymbology.h"
#include "UUndoRedo.h"
#include "UUserContext.h"
#include "UVerifyCoherence.h"
#include "GisViewerWnd.h"

#include <QTemporaryDir>
#include <cmath>
#include "GisIniFile.h"

#include <gtest/gtest.h>

using namespace plantest;

namespace {

// Draws a plot 2 wide and 1 high whose lower left corner is (x, y), so plot(p, 9, 1, ...) spans x
// 9 to 11 and y 1 to 2. The overlap and containment expectations are worked out from this size;
// changing it would move plots across division borders. An empty num or id leaves the plot
// unnumbered or without identifier. Both strings are read as Latin-1, so keep them ASCII.
gis::TGIS_Shape* plot(Plan& p, double x, double y, const char* num, const char* id = "", double z = 0) {
    gis::TGIS_Shape* s = rect(*p.layer(QStringLiteral("EMPLACEMENT")), x, y, 2, 1, z);
    s->SetField(QStringLiteral("NOM_EMPL"), QString::fromLatin1(num));
    s->SetField(QStringLiteral("ID_CARTO"), QString::fromLatin1(id));
    return s;
}

} // namespace

// Numbers 1, 2 and 4 are in use, so the gap at 3 must be filled rather than continuing with 5. The
// number is already in the shape's field after initPlace, without any save.
TEST(Place, EmptyNumberTakesTheFirstFreeOne) {
    auto p = Plan::standard();
    plot(*p, 0, 0, "1", "10");
    plot(*p, 3, 0, "2", "11");
    plot(*p, 6, 0, "4", "12");
    gis::TGIS_Shape* fresh = plot(*p, 9, 0, "", "");
    Errors errors;
    TPlace place;
    ASSERT_TRUE(place.initPlace(fresh, &errors, &p->layers, nullptr, nullptr, 10, 1, nullptr));
    EXPECT_EQ(place.getName(), QStringLiteral("3"));
    EXPECT_EQ(fresh->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("3"));
    EXPECT_EQ(place.getIdCarto(), QStringLiteral("13")) << "ids 10, 11, 12 are taken";

    // This layer is never added to the plan, so initPlace has to refuse a shape that belongs to
    // it.
    auto other = memLayer(QStringLiteral("autre"), {});
    gis::TGIS_Shape* foreign = rect(*other, 0, 0, 1, 1);
    EXPECT_FALSE(place.initPlace(foreign, &errors, &p->layers, nullptr, nullptr, 0, 0, nullptr));
}

// Seen from above, the two plots share the strip from x = 0.5 to 2, but they lie at altitudes 0
// and 2.5. Only the altitude keeps them from colliding.
TEST(Place, OverlapCountsOnlyAtEqualAltitude) {
    auto p = Plan::standard();
    gis::TGIS_Shape* low = plot(*p, 0, 0, "1", "1", 0);
    gis::TGIS_Shape* high = plot(*p, 0.5, 0, "2", "2", 2.5);
    Errors errors;
    TPlace place;
    ASSERT_TRUE(place.initPlace(high, &errors, &p->layers, nullptr, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(place.isOverlapping(*high)) << "levels of a building may overlap";
    EXPECT_FALSE(place.isOverlapping(*low)) << "a shape never collides with itself";
    // Same footprint as the high plot but at altitude 0, so it now meets the low one. The exact
    // one-element list checked below also shows that the two accepted shapes above left no message
    // behind.
    auto same = freeRect(0.5, 0, 2, 1, 0);
    EXPECT_TRUE(place.isOverlapping(*same));
    EXPECT_EQ(errors.getMessages(), QStringList{QStringLiteral("Les polygones ne peuvent pas se superposer")});
}

TEST(Place, SidesOrientationAndResize) {
    auto p = Plan::standard();
    // A=(0,0) B=(0,2) C=(1,2) D=(1,0): A->B is the long side, heading north
    gis::TGIS_Shape* s = rect(*p->layer(QStringLiteral("EMPLACEMENT")), 0, 0, 1, 2);
    s->SetField(QStringLiteral("NOM_EMPL"), QStringLiteral("7"));
    Errors errors;
    TPlace place;
    ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, nullptr));
    EXPECT_EQ(place.getPlotLength(), 2);
    EXPECT_EQ(place.getPlotWidth(), 1);
    EXPECT_EQ(place.getOrientation(), 0);
    // Only the length changes, from 2 to 3, while width and orientation are passed back as they
    // were. The shape is reshaped at once, without savePlace: the long side now runs from y = -1
    // to y = 2, which gives the area 3 x 1.
    place.setAttributes(QStringLiteral("7"), QString(), {}, 0, 0, 3, 1, 0);
    EXPECT_NEAR(s->Area(), 3, 1e-9);
    const gis::TGIS_Extent e = s->Extent();
    EXPECT_NEAR(e.YMin, -1, 1e-9) << "A and D moved one unit outwards";
    EXPECT_NEAR(e.YMax, 2, 1e-9) << "B and C stayed";

    // Six distinct corners plus the closing point. Length, width and orientation are defined for
    // four-sided plots, so here the getters answer -1, while initPlace still succeeds.
    gis::TGIS_Shape* many = p->layer(QStringLiteral("EMPLACEMENT"))->CreateShape(gis::gisShapeTypePolygon);
    many->AddPart();
    for (const auto& pt : {gis::TGIS_Point{0, 10}, {0, 12}, {1, 13}, {2, 12}, {2, 10}, {1, 9}, {0, 10}})
        many->AddPoint(pt);
    TPlace hexagon;
    ASSERT_TRUE(hexagon.initPlace(many, &errors, &p->layers, nullptr, nullptr, 0, 0, nullptr));
    EXPECT_EQ(hexagon.getPlotLength(), -1);
    EXPECT_EQ(hexagon.getOrientation(), -1);
}

// Three edits of the same plot share one undo history, each with a fresh TPlace in its own block.
// The expected count goes 0, 1, 1: an unchanged save adds nothing, a real change adds one action,
// and a refused save leaves the earlier action alone. The blocks depend on each other and cannot
// be reordered.
TEST(Place, SaveWritesZAndMAndKeepsHistoryHonest) {
    auto p = Plan::standard();
    gis::TGIS_Shape* s = plot(*p, 0, 0, "5", "50");
    Errors errors;
    TUndoRedo undo;
    undo.initUndoRedo(nullptr, &p->layers, nullptr, nullptr, &errors, 30);
    {
        TPlace place;
        ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, &undo));
        // Passes back the values the plot already has: number 5, no division codes, zero altitude
        // and height, and the sizes read from the object itself. Any differing value would count
        // as a change and leave an action in the history.
        place.setAttributes(QStringLiteral("5"), QString(), {}, 0, 0, place.getPlotLength(),
                            place.getPlotWidth(), place.getOrientation());
        ASSERT_TRUE(place.savePlace(false));
        EXPECT_EQ(undo.count(), 0) << "nothing changed: the opened action is dropped";
    }
    {
        TPlace place;
        ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, &undo));
        place.setAttributes(QStringLiteral("5B"), QStringLiteral("R1"), {QStringLiteral("CIM"), QStringLiteral("C1")},
                            12.5, 1.8, place.getPlotLength(), place.getPlotWidth(), place.getOrientation());
        ASSERT_TRUE(place.savePlace(false));
        EXPECT_EQ(undo.count(), 1);
        // Altitude and M value are stored on the vertices, not only in fields, so each vertex of
        // each part is checked: 12.5 in Z and 1.8 in M.
        for (const auto& part : s->Parts())
            for (const auto& v : part) {
                EXPECT_EQ(v.Z, 12.5);
                EXPECT_EQ(v.M, 1.8);
            }
        // The codes are given from the coarsest level down, so the second entry of the list lands
        // in DECOUP2.
        EXPECT_EQ(s->GetField(QStringLiteral("DECOUP2")).toString(), QStringLiteral("C1"));
        EXPECT_EQ(s->GetField(QStringLiteral("ID")).toLongLong(), s->Uid());
    }
    {
        TPlace place;
        ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, &undo));
        place.setAttributes(QString(), QString(), {}, 0, 0, place.getPlotLength(), place.getPlotWidth(),
                            place.getOrientation());
        EXPECT_FALSE(place.savePlace(false));
        EXPECT_EQ(errors.getMessages(),
                  QStringList{QStringLiteral("Le numéro de l'emplacement ne peut pas être vide")});
        EXPECT_EQ(undo.count(), 1) << "the failed save took its open action back";
    }
    // Without initPlace there is no plot to write, and saving then counts as success rather than
    // failure.
    TPlace none;
    EXPECT_TRUE(none.savePlace(true));
}

// C1 covers x 0 to 10, C2 covers x 10 to 20, and CIM encloses both. The forbidden list holds
// division codes, here only C2, so the plot at x 1 to 3 is allowed and the rectangle at x 12 to 14
// is barred.
TEST(Place, ForbiddenZoneAndDivisionCodes) {
    auto p = Plan::standard();
    gis::TGIS_Shape* c1 = rect(*p->layer(QStringLiteral("DECOUP2")), 0, 0, 10, 10);
    c1->SetField(QStringLiteral("NOM"), QStringLiteral("C1"));
    gis::TGIS_Shape* c2 = rect(*p->layer(QStringLiteral("DECOUP2")), 10, 0, 10, 10);
    c2->SetField(QStringLiteral("NOM"), QStringLiteral("C2"));
    rect(*p->layer(QStringLiteral("DECOUP1")), -5, -5, 40, 40)->SetField(QStringLiteral("NOM"), QStringLiteral("CIM"));
    qvcarto::TUserContext ctx;
    ctx.setLstZones({QStringLiteral("C2")});
    Errors errors;
    TPlace place;
    gis::TGIS_Shape* inside = plot(*p, 1, 1, "1", "1");
    ASSERT_TRUE(place.initPlace(inside, &errors, &p->layers, nullptr, &ctx, 0, 0, nullptr));
    EXPECT_FALSE(place.isForbiddenZone(*inside));
    auto barred = freeRect(12, 1, 2, 1);
    EXPECT_TRUE(place.isForbiddenZone(*barred));
    // The context is changed after initPlace and the next check already follows it, so the rights
    // must be read at the time of the check and not kept from the start.
    ctx.setUserRights(2);
    EXPECT_FALSE(place.isForbiddenZone(*barred)) << "rights bit 2 lifts the zones";

    place.initDecoupFromShape(*inside);
    EXPECT_EQ(place.getDecoup1(), QStringLiteral("CIM"));
    EXPECT_EQ(place.getDecoup2(), QStringLiteral("C1"));
    // Spans x 9 to 11, one unit on each side of the border between C1 and C2. The call for the
    // inside plot must come first, because it supplies the C1 that has to survive here.
    auto across = freeRect(9, 1, 2, 1);
    place.initDecoupFromShape(*across);
    EXPECT_EQ(place.getDecoup2(), QStringLiteral("C1")) << "in two squares: the old code stays";
}

// Covers which characters a code may hold, then uniqueness, then creation. The later steps use
// codes saved by the earlier ones: A/12 from the first table row and S1 from the polygon at y =
// 200.
TEST(Decoup, CodeRulesAndNumbering) {
    auto p = Plan::standard();
    TAppLayer* squares = p->app(QStringLiteral("DECOUP2"));
    squares->setSeparator(QStringLiteral("/"));
    Errors errors;
    // The slash passes because it was set as the layer's separator above; the underscore and the
    // empty code pass as well. Space, hyphen and accented letters are refused.
    const struct {
        const char* code;
        bool ok;
    } cases[] = {{"A/12", true}, {"A_1", true}, {"", true}, {"A 12", false}, {"é1", false}, {"A-1", false}};
    double x = 0;
    for (const auto& c : cases) {
        gis::TGIS_Shape* s = rect(*squares->getLayer(), x, 100, 5, 5);
        // The squares are 5 wide and start 10 apart, so they never touch and only the code can
        // make a save fail.
        x += 10;
        TDecoup d;
        d.setErrors(&errors);
        ASSERT_TRUE(d.initDecoup(s, &p->layers, nullptr, nullptr, nullptr));
        // Must be read as UTF-8: as Latin-1, the accented sample would turn into other characters
        // than the one meant.
        d.setCode(QString::fromUtf8(c.code));
        EXPECT_EQ(d.saveDecoup(), c.ok) << c.code;
        if (!c.ok) {
            // value(0) yields an empty string when the list is empty, so a missing message fails
            // the comparison instead of crashing the test.
            EXPECT_EQ(errors.getMessages().value(0),
                      QStringLiteral("Cet identifiant est incorrect, vous devez saisir un caractère alphanumérique "
                                     "[A-Z][a-z][0-9] ou le caractère : '/'"));
        }
    }

    // saving under its own code passes; another polygon's code is refused
    gis::TGIS_Shape* a = rect(*squares->getLayer(), 0, 200, 5, 5);
    a->SetField(QStringLiteral("NOM"), QStringLiteral("S1"));
    TDecoup d;
    d.setErrors(&errors);
    ASSERT_TRUE(d.initDecoup(a, &p->layers, nullptr, nullptr, nullptr));
    EXPECT_TRUE(d.saveDecoup());
    d.setCode(QStringLiteral("A/12"));
    EXPECT_FALSE(d.saveDecoup());
    EXPECT_EQ(errors.getMessages(), QStringList{QStringLiteral("Cet identifiant existe déjà")});

    // a new division across an existing one is refused before any shape is created
    const int before = squares->getLayer()->GetShapeCount();
    TDecoup created;
    created.setErrors(&errors);
    // Covers x 3 to 8 and so cuts into S1, which covers x 0 to 5. The free code N1 is used on
    // purpose, leaving the geometry as the only reason to refuse.
    auto across = freeRect(3, 200, 5, 5);
    EXPECT_FALSE(created.createDecoup(squares, *across, QStringLiteral("N1"), QString(), &p->layers, nullptr));
    EXPECT_EQ(squares->getLayer()->GetShapeCount(), before);
    auto clear = freeRect(50, 200, 5, 5);
    // Now the geometry is free and the name is taken: the refused save above left S1 on its
    // polygon. The same object then creates N1, so a refusal does not make it unusable.
    EXPECT_FALSE(created.createDecoup(squares, *clear, QStringLiteral("S1"), QString(), &p->layers, nullptr));
    EXPECT_EQ(errors.getMessages(), QStringList{QStringLiteral("Ce nom existe déjà dans la table")});
    EXPECT_TRUE(created.createDecoup(squares, *clear, QStringLiteral("N1"), QStringLiteral("Nouveau"), &p->layers,
                                     nullptr));
    EXPECT_EQ(created.getShape()->GetField(QStringLiteral("LIBELLE")).toString(), QStringLiteral("Nouveau"));
}

TEST(Decoup, AutomaticCodeSkipsUsedOnes) {
    auto p = std::make_unique<Plan>();
    auto layer = memLayer(QStringLiteral("carres"), {"NOM"});
    for (int i = 1; i <= 6; ++i)
        rect(*layer, i * 10, 0, 5, 5)->SetField(QStringLiteral("NOM"), QStringLiteral("X%1").arg(i));
    gis::TGIS_Shape* seven = rect(*layer, 70, 0, 5, 5);
    // The expected code depends on this Uid. 7 and 8 are already used as codes, which leaves 9.
    // Codes 1 to 6 are free too, since the first squares are named X1 to X6, so the result also
    // shows that the search does not start again from 1.
    ASSERT_EQ(seven->Uid(), 7);
    rect(*layer, 80, 0, 5, 5)->SetField(QStringLiteral("NOM"), QStringLiteral("7"));
    rect(*layer, 90, 0, 5, 5)->SetField(QStringLiteral("NOM"), QStringLiteral("8"));
    p->add(QStringLiteral("DECOUP2"), layer, fieldMap({"NOM"}))->setAutoNumber(true);
    TDecoup d;
    ASSERT_TRUE(d.initDecoup(seven, &p->layers, nullptr, nullptr, nullptr));
    EXPECT_EQ(d.getCode(), QStringLiteral("9"));
}

// The alley A lies in the square S, which lies in the cemetery C; the cemetery D is far away and
// must not appear among the alley's parents. Parents come from the coarsest level to the finest.
TEST(Decoup, ParentsAndChildren) {
    auto p = Plan::standard();
    p->add(QStringLiteral("DECOUP3"), memLayer(QStringLiteral("allees"), {"NOM"}), fieldMap({"NOM"}));
    rect(*p->layer(QStringLiteral("DECOUP1")), 0, 0, 100, 100)->SetField(QStringLiteral("NOM"), QStringLiteral("C"));
    rect(*p->layer(QStringLiteral("DECOUP1")), 200, 0, 100, 100)->SetField(QStringLiteral("NOM"), QStringLiteral("D"));
    gis::TGIS_Shape* square = rect(*p->layer(QStringLiteral("DECOUP2")), 10, 10, 50, 50);
    square->SetField(QStringLiteral("NOM"), QStringLiteral("S"));
    gis::TGIS_Shape* alley = rect(*p->layer(QStringLiteral("DECOUP3")), 20, 20, 10, 10);
    alley->SetField(QStringLiteral("NOM"), QStringLiteral("A"));
    TDecoup d;
    ASSERT_TRUE(d.initDecoup(alley, &p->layers, nullptr, nullptr, nullptr));
    auto parents = d.getParentDivisions();
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0]->getCode(), QStringLiteral("C"));
    EXPECT_EQ(parents[1]->getCode(), QStringLiteral("S"));
    TDecoup cemetery;
    ASSERT_TRUE(cemetery.initDecoup(p->layer(QStringLiteral("DECOUP1"))->GetShape(1), &p->layers, nullptr, nullptr,
                                    nullptr));
    EXPECT_EQ(cemetery.getParentDivisions().size(), 2u) << "a cemetery lists all cemeteries";

    // This plot lies inside S but outside the alley. It is still not listed as a child of S,
    // because the plan has an alley level between squares and plots.
    plot(*p, 40, 40, "1", "1");
    TDecoup sq;
    ASSERT_TRUE(sq.initDecoup(square, &p->layers, nullptr, nullptr, nullptr));
    auto kids = sq.getChildDivisions();
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(kids[0]->getCode(), QStringLiteral("A"));
    EXPECT_TRUE(sq.getChildPlaces().empty()) << "only the next existing level is listed";

    // The standard plan has no DECOUP3, so plots are the next level below a square. Plot 1 lies
    // inside the 20 x 20 square and plot 2, at x = 30, lies outside.
    auto flat = Plan::standard();
    gis::TGIS_Shape* s2 = rect(*flat->layer(QStringLiteral("DECOUP2")), 0, 0, 20, 20);
    plot(*flat, 1, 1, "1", "1");
    plot(*flat, 30, 1, "2", "2");
    TDecoup only;
    ASSERT_TRUE(only.initDecoup(s2, &flat->layers, nullptr, nullptr, nullptr));
    auto inside = only.getChildPlaces();
    ASSERT_EQ(inside.size(), 1u) << "no finer level: the plots inside";
    EXPECT_EQ(inside[0]->getName(), QStringLiteral("1"));
}

TEST(Construct, RectangleFromTwoGuides) {
    auto line = [](double x0, double y0, double x1, double y1) {
        auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypeArc);
        s->AddPart();
        s->AddPoint({x0, y0});
        s->AddPoint({x1, y1});
        return s;
    };
    TConstruct c;
    auto base = line(0, 0, 0, 10);
    // The second guide gives two opposite limits, y 3 and y 7, and the far side x = 6; the near
    // side is pulled onto the base guide at x = 0. Its start (2, 3) is therefore not a corner. The
    // fifth point repeats the first to close the ring.
    auto r = c.rectangleFromGuides(*base, *line(2, 3, 6, 7));
    ASSERT_TRUE(r);
    const gis::TGIS_Point expected[] = {{0, 3}, {6, 3}, {6, 7}, {0, 7}, {0, 3}};
    ASSERT_EQ(r->GetPartSize(0), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r->GetPoint(0, i).X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(r->GetPoint(0, i).Y, expected[i].Y, 1e-9) << i;
    }
    // within 1 degree clockwise of the base guide: the last row of the table, to the west
    auto near = c.rectangleFromGuides(*base, *line(2, 3, 2.01, 7));
    ASSERT_TRUE(near);
    EXPECT_LT(near->GetPoint(0, 1).X, 0);
    // A base guide of zero length has no direction, so no rectangle can be derived and the result
    // is null.
    EXPECT_FALSE(c.rectangleFromGuides(*line(1, 1, 1, 1), *line(2, 3, 6, 7)));
}

// The guide runs north from (0, 0) to (0, 10). The click chooses the side: for the perpendicular
// it also sets the height at which the line starts, for the parallel it sets only the distance.
TEST(Guide, PerpendicularAndParallelOnTheClickedSide) {
    auto p = std::make_unique<Plan>();
    auto guides = memLayer(QStringLiteral("guide"), {});
    guides->DefaultShapeType = gis::gisShapeTypeArc;
    p->add(QStringLiteral("GUIDE"), guides, fieldMap({"ID"}));
    gis::TGIS_Shape* g = guides->CreateShape(gis::gisShapeTypeArc);
    g->AddPart();
    g->AddPoint({0, 0});
    g->AddPoint({0, 10});
    TGuide t;
    t.initGuide(&p->layers);
    EXPECT_EQ(t.getSelectedGuide(false), nullptr);
    g->SetIsSelected(true);
    EXPECT_EQ(t.getSelectedGuide(false), g);
    gis::TGIS_Shape* perp = t.createPerpendicularGuide(*g, {-3, 4});
    ASSERT_TRUE(perp);
    EXPECT_NEAR(perp->GetPoint(0, 0).Y, 4, 1e-9);
    // The new guide takes the length of the original, 10, so it ends at x = -10 and not at the
    // click's x = -3.
    EXPECT_NEAR(perp->GetPoint(0, 1).X, -10, 1e-9) << "west, where the click was";
    gis::TGIS_Shape* par = t.createParallelGuide(*g, {3, 4});
    ASSERT_TRUE(par);
    EXPECT_NEAR(par->GetPoint(0, 0).X, 3, 1e-9);
    // The parallel starts level with the guide's end, y = 10, and runs back to y = 0. The click's
    // y = 4 plays no part.
    EXPECT_NEAR(par->GetPoint(0, 0).Y, 10, 1e-9);
    EXPECT_NEAR(par->GetPoint(0, 1).Y, 0, 1e-9) << "opposite direction, same length";
}

TEST(Coherence, PlotChecksAndDivisionMoves) {
    auto p = Plan::standard();
    rect(*p->layer(QStringLiteral("DECOUP1")), -50, -50, 200, 200)->SetField(QStringLiteral("NOM"), QStringLiteral("CIM"));
    gis::TGIS_Shape* c1 = rect(*p->layer(QStringLiteral("DECOUP2")), 0, 0, 10, 10);
    c1->SetField(QStringLiteral("NOM"), QStringLiteral("C1"));
    rect(*p->layer(QStringLiteral("DECOUP2")), 10, 0, 10, 10)->SetField(QStringLiteral("NOM"), QStringLiteral("C2"));
    Errors errors;
    TVerifyCoherence v;
    v.initVerifyCoherence(&errors, &p->layers, nullptr, nullptr, nullptr, nullptr);

    gis::TGIS_Shape* across = plot(*p, 9, 1, "1", "1");
    across->SetField(QStringLiteral("DECOUP1"), QStringLiteral("CIM"));
    EXPECT_FALSE(v.controlEmplacement(*across));
    EXPECT_EQ(errors.getMessages().value(0),
              QStringLiteral("L'objet ne peut pas appartenir à plusieurs découpage du type Carrés\r\n"));
    // One entry per division level, coarsest first. The plot spans x 9 to 11 and touches both
    // squares, so the square level stays blank instead of taking either code.
    EXPECT_EQ(v.getFoundCodes(), (QStringList{QStringLiteral("CIM"), QString()}));

    // The plot lies in C1 but records C2. Accepting writes the code found by the control into the
    // field, after which the same control passes; keep the two calls in this order and on the same
    // plot.
    gis::TGIS_Shape* moved = plot(*p, 1, 1, "2", "2");
    moved->SetField(QStringLiteral("DECOUP1"), QStringLiteral("CIM"));
    moved->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C2"));
    EXPECT_FALSE(v.controlEmplacement(*moved));
    EXPECT_EQ(errors.getMessages().value(0),
              QStringLiteral("L'objet a changé de découpage du type Carrés: C2 --> C1\r\n"));
    EXPECT_TRUE(v.acceptFoundDecoups(moved, nullptr));
    EXPECT_EQ(moved->GetField(QStringLiteral("DECOUP2")).toString(), QStringLiteral("C1"));
    EXPECT_TRUE(v.controlEmplacement(*moved));

    gis::TGIS_Shape* outside = plot(*p, 50, 50, "3", "3");
    outside->SetField(QStringLiteral("DECOUP1"), QStringLiteral("CIM"));
    // An empty code is coherent with lying in no square. The same position becomes an error as
    // soon as a code is recorded, as C9 shows next.
    EXPECT_TRUE(v.controlEmplacement(*outside)) << "no square and no code: fine";
    outside->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C9"));
    EXPECT_FALSE(v.controlEmplacement(*outside));
    EXPECT_TRUE(errors.getMessages().value(0).startsWith(QStringLiteral("L'objet n'appartient plus")));

    // the square C1 now covers one plot of C2 and has lost one of its own: flags 1 + 2
    auto p2 = Plan::standard();
    gis::TGIS_Shape* sq = rect(*p2->layer(QStringLiteral("DECOUP2")), 0, 0, 10, 10);
    sq->SetField(QStringLiteral("NOM"), QStringLiteral("C1"));
    plot(*p2, 20, 1, "1", "1")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C1"));
    plot(*p2, 1, 1, "2", "2")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C2"));
    // A plot without any code counts as new too, so two new plots are expected: this one and the
    // one marked C2.
    plot(*p2, 1, 5, "3", "3");
    TVerifyCoherence v2;
    v2.initVerifyCoherence(&errors, &p2->layers, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(v2.controlDecoupage(*sq, QStringLiteral("DECOUP2")));
    EXPECT_EQ(v2.getChangeFlags(), 3);
    EXPECT_EQ(v2.getExcludedPlots().size(), 1u);
    EXPECT_EQ(v2.getNewPlots().size(), 2u);
    EXPECT_EQ(errors.getMessages().value(0),
              QStringLiteral("Des emplacements appartenant au découpage Carrés ont été exclus.\r\nDe nouveaux "
                             "emplacements ont été intégré au découpage Carrés"));
    // Neither repair call is given the plots, so both rely on the lists left by controlDecoupage
    // and must come after it. Once both have run, the same square controls clean.
    EXPECT_TRUE(v2.integrateNewPlots(QStringLiteral("DECOUP2")));
    EXPECT_TRUE(v2.detachExcludedPlots(QStringLiteral("DECOUP2")));
    EXPECT_TRUE(v2.controlDecoupage(*sq, QStringLiteral("DECOUP2")));
}

TEST(Coherence, DuplicatesInOrderAndMissingIds) {
    auto p = Plan::standard();
    // 12 appears three times and 7 twice, giving groups of 3 and 2; the single 3 forms no group
    // and the empty id counts as missing, not as a duplicate. The group of 12 comes first because
    // 12 is met first, whereas a numeric sort would put 7 ahead.
    const char* ids[] = {"12", "7", "12", "7", "12", "", "3"};
    double x = 0;
    for (const char* id : ids) {
        plot(*p, x, 0, "n", id);
        x += 5;
    }
    Errors errors;
    TVerifyCoherence v;
    v.initVerifyCoherence(&errors, &p->layers, nullptr, nullptr, nullptr, nullptr);
    auto groups = v.getAllDuplicatesId();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 3u);
    EXPECT_EQ(groups[0][0]->GetField(QStringLiteral("ID_CARTO")).toString(), QStringLiteral("12"));
    EXPECT_EQ(groups[1].size(), 2u);
    EXPECT_EQ(v.getPlotsWithoutIdCarto().size(), 1u);
}

TEST(Coherence, WholePlanScanLeavesTheRotation) {
    auto p = Plan::standard();
    rect(*p->layer(QStringLiteral("DECOUP2")), 0, 0, 10, 10)->SetField(QStringLiteral("NOM"), QStringLiteral("C1"));
    plot(*p, 1, 1, "1", "1")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C1"));
    plot(*p, 1, 4, "2", "2")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("c1"));
    plot(*p, 1, 7, "3", "3")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C2"));
    plot(*p, 40, 40, "4", "4")->SetField(QStringLiteral("DECOUP2"), QStringLiteral("C1"));
    // Declared before the checker that receives its address, so it is still alive when the checker
    // is destroyed. The angle is set to something other than zero so that a scan leaving the view
    // unrotated would be noticed.
    gis::TGIS_ViewerWnd viewer;
    viewer.SetRotationAngle(0.3);
    Errors errors;
    TVerifyCoherence v;
    v.initVerifyCoherence(&errors, &p->layers, nullptr, nullptr, &viewer, nullptr);
    auto bad = v.getAllBadCoherenceEmplacement();
    ASSERT_EQ(bad.size(), 1u) << "case is ignored; a plot outside every square is not reported here";
    EXPECT_EQ(bad[0]->GetField(QStringLiteral("NOM_EMPL")).toString(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(viewer.RotationAngle(), 0.3);
}

TEST(Symbology, ThemeOneLabelsAndOutlines) {
    auto p = Plan::standard();
    Errors errors;
    TProjectSymbology s;
    // The folder does not exist, so no theme file can be found beside the project. The squares
    // must then keep the outline colour copied below before the theme is applied.
    s.initProjectSymbology(&errors, &p->layers, QStringLiteral("/nonexistent/plan.ttkgp"));
    const QColor before = p->layer(QStringLiteral("DECOUP2"))->Params().Area.OutlineColor;
    s.applySymbology(1, true);
    EXPECT_EQ(p->layer(QStringLiteral("EMPLACEMENT"))->Params().Label.Field, QStringLiteral("ID_CARTO"));
    EXPECT_EQ(p->layer(QStringLiteral("DECOUP1"))->Params().Label.FontColor, QColor(0, 0, 255));
    EXPECT_EQ(p->layer(QStringLiteral("DECOUP2"))->Params().Area.OutlineColor, before) << "no DECOUP1_DEFAULT.ini";
    // Applying the same theme without labels must undo the first call: the label is hidden and its
    // field is emptied too.
    s.applySymbology(1, false);
    EXPECT_FALSE(p->layer(QStringLiteral("EMPLACEMENT"))->Params().Label.Visible);
    EXPECT_TRUE(p->layer(QStringLiteral("EMPLACEMENT"))->Params().Label.Field.isEmpty());
}

TEST(Symbology, SquaresOutlineFromTheDefaultThemeFile) {
    QTemporaryDir dir;
    gis::GisIniFile theme(dir.filePath(QStringLiteral("DECOUP1_DEFAULT.ini")));
    // Only the outline style is written, so the colour, width and pattern checked below have to
    // come from defaults. updateFile must run before applySymbology, which reads the file from
    // disk.
    theme.writeString(gis::GisLayerSectionPrefix(), QStringLiteral("Area.OutlineStyle"), QStringLiteral("dash"));
    theme.updateFile();
    auto p = Plan::standard();
    Errors errors;
    TProjectSymbology s;
    // plan.ttkgp is never created; its path only tells where to look for the theme file. Although
    // that file is named after DECOUP1, the outline it describes is applied to the DECOUP2 layer.
    s.initProjectSymbology(&errors, &p->layers, dir.filePath(QStringLiteral("plan.ttkgp")));
    s.applySymbology(1, false);
    const gis::TGIS_ParamsArea& area = p->layer(QStringLiteral("DECOUP2"))->Params().Area;
    EXPECT_EQ(area.OutlineColor, QColor(0, 128, 0)) << "green without Area.OutlineColor";
    EXPECT_EQ(area.OutlineWidth, 30);
    EXPECT_EQ(area.OutlineStyle, gis::gisPsDash);
    EXPECT_EQ(area.Pattern, gis::gisBsClear);
}

TEST(Duplicate, CopyGoesAgainstTheNearestSide) {
    auto square = freeRect(0, 0, 2, 2);
    // A copy 2 wide centred on x = 3 spans x 2 to 4 and so touches the square's east side at x =
    // 2.
    const gis::TGIS_Point at = TGeometryDuplicate::computeDuplicatePosition(*square, {3, 1});
    EXPECT_NEAR(at.X, 3, 1e-6) << "against the east side";
    EXPECT_NEAR(at.Y, 1, 1e-6);
}

TEST(Curve, StraightControlPointsGiveCloseVertices) {
    const auto pts = TCurve::computeBezier({0, 0}, {1, 0}, {2, 0}, {3, 0});
    // Stops the test if there are too few points; otherwise the loop could pass without comparing
    // anything and back() could be called on an empty vector.
    ASSERT_GE(pts.size(), 3u);
    for (size_t i = 1; i < pts.size(); ++i) {
        const auto a = pts[i - 1]->GetPoint(0, 0), b = pts[i]->GetPoint(0, 0);
        // Over a length of 3, steps below 0.05 mean more than 60 intervals.
        EXPECT_LT(std::hypot(b.X - a.X, b.Y - a.Y), 0.05);
    }
    // Compared without tolerance: the curve has to end exactly on its last control point, not
    // merely near it.
    EXPECT_EQ(pts.back()->GetPoint(0, 0).X, 3);
}
