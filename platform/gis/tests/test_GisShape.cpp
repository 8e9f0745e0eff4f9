/*
 * Checks shapes and the vector layers that hold them: measures, WKB, relations, repair, typed
 * fields, import, spatial search and lookup by uid. A layer creates and owns its shapes and
 * numbers them from 1; CreateCopy makes one that stands alone, and AddShape puts a copy into a
 * layer. Copies share vertices and values with their original until one side is changed, so many
 * cases change one holder and read the others. Searches are run with and without the spatial
 * index, and must agree.
 */
#include "GisLayerVector.h"
#include "GisTopology.h"

#include <QDateTime>
#include <bit>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace gis;

namespace {
// Adds one part of four vertices, starting at the lower left corner and going up first. The ring
// is left open, the first vertex not being repeated. Z and M grow by one from vertex to vertex, so
// that a vertex read back can be told from its neighbours: the third of a square given z = 200 has
// Z = 202.
void square(TGIS_Shape& s, double x, double y, double side, double z = 0, double m = 0) {
    s.AddPart();
    s.AddPoint3D(x, y, z, m);
    s.AddPoint3D(x, y + side, z + 1, m + 1);
    s.AddPoint3D(x + side, y + side, z + 2, m + 2);
    s.AddPoint3D(x + side, y, z + 3, m + 3);
}
} // namespace

TEST(GisShape, PolygonWithHoleMeasures) {
    TGIS_Shape s(gisShapeTypePolygon);
    square(s, 0, 0, 10);
    // Both squares run the same way round, so the second counts as a hole because it lies inside
    // the first, not because of its direction. The area is 100 - 4 = 96, while the length adds
    // both outlines, closing edges included: 40 + 8 = 48.
    square(s, 2, 2, 2);
    EXPECT_DOUBLE_EQ(s.Area(), 96);
    EXPECT_DOUBLE_EQ(s.Length(), 48);
    EXPECT_EQ(s.Extent(), GisExtent(0, 0, 10, 10));
    // The hole lies towards the origin and pushes the centroid away from it: (100 * 5 - 4 * 3) /
    // 96, about 5.08 on each axis.
    const TGIS_Point c = s.Centroid();
    EXPECT_GT(c.X, 5);
    EXPECT_GT(c.Y, 5);
    EXPECT_TRUE(s.Contains(TGIS_Point{8, 8}));
    EXPECT_FALSE(s.Contains(TGIS_Point{3, 3})); // in the hole
    EXPECT_DOUBLE_EQ(s.GetPointsZMax(), 3);
    EXPECT_DOUBLE_EQ(s.GetPointsMMax(), 3);
}

TEST(GisShape, CentroidOfAPlotOnProjectedCoordinates) {
    // a 2.2 x 2.8 m plot in Lambert-93: the centroid must stay inside it
    TGIS_Shape s(gisShapeTypePolygon);
    s.AddPart();
    s.AddPoint(TGIS_Point{651204.0, 6862440.0});
    s.AddPoint(TGIS_Point{651204.0, 6862442.8});
    s.AddPoint(TGIS_Point{651206.2, 6862442.8});
    s.AddPoint(TGIS_Point{651206.2, 6862440.0});
    // The plot covers 6.16 square metres, but products of its raw coordinates reach about 4.5e12,
    // and about 3e19 once multiplied by the northing again, where neighbouring doubles are 4096
    // apart. A centroid summed from such products could land far from the plot. The expected point
    // is the middle of the rectangle, 1.1 and 1.4 m from its first corner.
    const TGIS_Point c = s.Centroid();
    EXPECT_NEAR(c.X, 651205.1, 1e-6);
    EXPECT_NEAR(c.Y, 6862441.4, 1e-6);
}

TEST(GisShape, WkbRoundTripKeepsZAndMAndParts) {
    TGIS_Shape s(gisShapeTypePolygon, gisDimensionXYZM);
    square(s, 0, 0, 10, 100, 7);
    square(s, 20, 0, 5, 200, 9);
    const QByteArray wkb = s.ExportToWKB();
    auto back = TGIS_Shape::CreateFromWKB(wkb);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ShapeType(), gisShapeTypePolygon);
    EXPECT_EQ(back->Dimension(), gisDimensionXYZM);
    ASSERT_EQ(back->GetNumParts(), 2);
    // Part 1, vertex 2 is the third corner of the second square: Z = 200 + 2 and M = 9 + 2. The
    // two squares lie apart, so their areas add up: 100 + 25.
    EXPECT_DOUBLE_EQ(back->GetPoint3D(1, 2).Z, 202);
    EXPECT_DOUBLE_EQ(back->GetPoint3D(1, 2).M, 11);
    EXPECT_DOUBLE_EQ(back->Area(), 125);
}

TEST(GisShape, BadWkbGivesNoShape) {
    TGIS_Shape s(gisShapeTypeArc);
    s.AddPoint({0, 0});
    s.AddPoint({1, 1});
    const QByteArray wkb = s.ExportToWKB();
    // WKB starts with one byte for the byte order and four for the type, followed here by a
    // four-byte count. The cuts fall before, inside and just after these fields, and one byte
    // before the end. Each must give a null shape, without reading past the bytes there are.
    for (int cut : {0, 1, 4, 5, 9, static_cast<int>(wkb.size()) - 1})
        EXPECT_FALSE(TGIS_Shape::CreateFromWKB(wkb.left(cut))) << cut;
    QByteArray huge = wkb;
    // The count must be checked against the bytes that remain before it is used to reserve or read
    // vertices.
    huge[5] = char(0xFF); // point count far beyond the bytes
    huge[6] = char(0xFF);
    EXPECT_FALSE(TGIS_Shape::CreateFromWKB(huge));
    QByteArray badType = wkb;
    badType[1] = 99;
    try {
        // The strict form reports the same kind of failure by throwing, where CreateFromWKB
        // returns null.
        TGIS_Shape::CreateFromWKBStrict(badType);
        ADD_FAILURE();
    } catch (const EGIS_Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("WKB")));
    }
}

TEST(GisShape, RelatePatterns) {
    TGIS_Shape big(gisShapeTypePolygon), small(gisShapeTypePolygon), away(gisShapeTypePolygon),
        overlap(gisShapeTypePolygon);
    square(big, 0, 0, 10);
    square(small, 2, 2, 2);
    square(away, 50, 50, 1);
    square(overlap, 8, 8, 5);
    // A pattern may be shorter than nine places, and the places left out are not tested. "T*F**F"
    // asks that the interiors meet and that neither the interior nor the boundary of the first
    // shape reaches outside the second.
    EXPECT_TRUE(small.Relate(big, QStringLiteral("T*F**F"))); // inside
    EXPECT_FALSE(overlap.Relate(big, QStringLiteral("T*F**F")));
    EXPECT_TRUE(overlap.Relate(big, QStringLiteral("T")));
    EXPECT_FALSE(away.Relate(big, QStringLiteral("T")));
    // Relate is not symmetric: the same pattern is true from the big square to the small one and
    // false the other way round.
    EXPECT_TRUE(big.Relate(small, QStringLiteral("T*****FF*"))); // big contains small
    EXPECT_FALSE(small.Relate(big, QStringLiteral("T*****FF*")));
    EXPECT_TRUE(big.Contains(small));
}

TEST(GisShape, FixShapeRepairsABowTie) {
    TGIS_Shape bow(gisShapeTypePolygon);
    bow.AddPart();
    bow.AddPoint({0, 0});
    bow.AddPoint({10, 10});
    bow.AddPoint({10, 0});
    bow.AddPoint({0, 10});
    // The edges cross at (5,5), which makes two triangles of 25 each. They run in opposite
    // directions, so a plain signed area of the ring would be 0; the repaired shape must have
    // both, hence 50.
    TGIS_Topology topo;
    EXPECT_FALSE(topo.IsValid(bow));
    EXPECT_FALSE(topo.ValidityReason(bow).isEmpty());
    auto fixed = topo.FixShape(bow);
    ASSERT_TRUE(fixed);
    EXPECT_TRUE(topo.IsValid(*fixed));
    EXPECT_NEAR(fixed->Area(), 50, 1e-9);
    // Buffer is given the unrepaired shape and must still return a result.
    auto buffered = topo.Buffer(bow, 1);
    EXPECT_TRUE(buffered);
}

TEST(GisShape, FieldsByNameAndTypes) {
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("NUM"), gisFieldTypeNumber, 9);
    layer.AddField(QStringLiteral("BIG"), gisFieldTypeNumber, 18);
    layer.AddField(QStringLiteral("TXT"), gisFieldTypeString, 20);
    layer.AddField(QStringLiteral("OK"), gisFieldTypeBoolean, 1);
    TGIS_Shape* s = layer.CreateShape(gisShapeTypePoint);
    // Values are converted to the type of the field when they are set, and names are matched
    // without regard to case. A number field of width 9 holds an int and one of width 18 a 64-bit
    // integer, whatever type the caller passes: the text "42" is read back as an int.
    s->SetField(QStringLiteral("num"), QStringLiteral("42"));
    s->SetField(QStringLiteral("BIG"), 1234567890123LL);
    s->SetField(QStringLiteral("TXT"), 7);
    s->SetField(QStringLiteral("OK"), QStringLiteral("T"));
    EXPECT_EQ(s->GetField(QStringLiteral("NUM")).typeId(), QMetaType::Int);
    EXPECT_EQ(s->GetField(QStringLiteral("NUM")).toInt(), 42);
    EXPECT_EQ(s->GetField(QStringLiteral("BIG")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(s->GetField(QStringLiteral("TXT")).toString(), QStringLiteral("7"));
    EXPECT_TRUE(s->GetField(QStringLiteral("OK")).toBool());
    // Reading and writing differ on an unknown field: a read gives an invalid value, a write
    // throws so that the value is not lost silently.
    EXPECT_FALSE(s->GetField(QStringLiteral("NOPE")).isValid());
    EXPECT_THROW(s->SetField(QStringLiteral("NOPE"), 1), EGIS_Exception);
    // By index: the same conversions; an index past the fields is refused, a field not set yet
    // reads as a null of its type.
    s->SetFieldAt(layer.FindField(QStringLiteral("BIG")), -7);
    EXPECT_EQ(s->GetFieldAt(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(s->GetFieldAt(1).toLongLong(), -7);
    s->SetFieldAt(0, 2.5);
    EXPECT_EQ(s->GetFieldAt(0), QVariant(3)); // a decimal is rounded
    EXPECT_THROW(s->SetFieldAt(4, 1), EGIS_Exception);
    EXPECT_THROW(s->SetFieldAt(-1, 1), EGIS_Exception);
    // An index past the fields follows the same rule as an unknown name: invalid on reading,
    // refused on writing.
    EXPECT_FALSE(s->GetFieldAt(9).isValid());
    TGIS_Shape* fresh = layer.CreateShape(gisShapeTypePoint);
    EXPECT_EQ(fresh->GetFieldAt(3).typeId(), QMetaType::Bool);
    EXPECT_TRUE(fresh->GetFieldAt(3).isNull());

    auto copy = s->CreateCopy();
    EXPECT_EQ(copy->GetField(QStringLiteral("NUM")).toInt(), 3);
    TGIS_LayerVector other;
    other.AddField(QStringLiteral("NUM"), gisFieldTypeNumber, 9);
    // The receiving layer has NUM but none of the other fields. The value is carried over by the
    // field they have in common, and the new shape belongs to the layer it was added to.
    TGIS_Shape* added = other.AddShape(*copy);
    EXPECT_EQ(added->GetField(QStringLiteral("NUM")).toInt(), 3);
    EXPECT_EQ(added->Layer(), &other);
}

// Copies hold the vertices of their original until one of them changes: each change, on the
// copy or on the original, stays with the shape it was made on.
TEST(GisShape, CopiesShareVerticesUntilOneChanges) {
    TGIS_LayerVector layer;
    TGIS_Shape* original = layer.CreateShape(gisShapeTypePolygon);
    square(*original, 0, 0, 10);
    // Each entry must leave the square visibly different, because the loop checks that the changed
    // copy no longer equals the original. An entry added here has to keep to that.
    const std::vector<std::function<void(TGIS_Shape&)>> changes = {
        [](TGIS_Shape& s) { s.AddPoint3D(5, 5, 0, 0); },
        [](TGIS_Shape& s) { s.AddPart(); },
        [](TGIS_Shape& s) { s.SetPoint3D(0, 1, {7, 7, 0, 0}); },
        [](TGIS_Shape& s) { s.DeletePoint(0, 2); },
        [](TGIS_Shape& s) { s.SetPosition({100, 100}); },
        [](TGIS_Shape& s) { s.Reset(); },
        [](TGIS_Shape& s) { s.SetParts({{{1, 1, 0, 0}}}); },
    };
    // Each part's size, then its vertices.
    auto flat = [](const TGIS_Shape& s) {
        std::vector<double> v;
        for (const auto& part : s.Parts()) {
            // The sizes matter: AddPart adds a part without vertices, which would go unseen in a
            // plain list of coordinates.
            v.push_back(double(part.size()));
            for (const TGIS_Point3D& p : part)
                v.insert(v.end(), {p.X, p.Y, p.Z, p.M});
        }
        return v;
    };
    // Taken by value, since the original is changed in each round and rebuilt from these parts.
    const TGIS_ShapeParts::Parts parts = original->Parts();
    const std::vector<double> before = flat(*original);
    // built point by point, then set whole (packed)
    for (size_t i = 0; i < 2 * changes.size(); ++i) {
        // Seven changes make fourteen rounds. Rounds 0 to 6 use the original built point by point;
        // from round 7 on it is set whole, and i % 7 goes through the same changes again.
        if (i == changes.size())
            original->SetParts(parts);
        const auto& change = changes[i % changes.size()];
        auto copy = original->CreateCopy();
        TGIS_Shape* added = layer.AddShape(*original);
        EXPECT_TRUE(copy->SharesPartsWith(*original)) << i; // one set of vertices
        EXPECT_TRUE(added->SharesPartsWith(*original)) << i;
        // The copy changes first, while the original and the added shape still share the vertices;
        // both must stay as they were. Then the original changes, and the added shape, the last
        // holder of the old vertices, must still not move. Having had the same change, original
        // and copy end up equal.
        change(*copy);
        EXPECT_EQ(flat(*original), before) << i;
        EXPECT_EQ(flat(*added), before) << i;
        EXPECT_NE(flat(*copy), before) << i;
        change(*original);
        EXPECT_EQ(flat(*added), before) << i;
        EXPECT_EQ(flat(*original), flat(*copy)) << i;
        // Puts the original back the way this half of the rounds builds it, so that the next
        // change starts from the same square in the same form.
        if (i < changes.size()) {
            original->Reset();
            for (const auto& part : parts) {
                original->AddPart();
                for (const TGIS_Point3D& p : part)
                    original->AddPoint3D(p);
            }
        } else {
            original->SetParts(parts);
        }
    }
}

// However they are held (two doubles a vertex without Z and M, four with), vertices read back
// bit for bit: a Z or an M of one vertex alone, -0.0, a NaN, an empty part between two.
TEST(GisShape, VerticesReadBackBitForBitHoweverTheyAreHeld) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Parts = TGIS_ShapeParts::Parts;
    // The second case has a Z on its last vertex alone, after two vertices that need none, so
    // vertices already held may have to be widened. In the fourth, -0.0 compares equal to 0: a
    // plain test for zero would take it for no Z at all and lose its sign.
    const std::vector<Parts> cases = {
        {{{650000.125, 6860000.5, 0, 0}, {650001.2, 6860000.5, 0, 0}, {650001.2, 6860003, 0, 0}}},
        {{{1, 2, 0, 0}, {3, 4, 0, 0}}, {{5, 6, 7.5, 0}}},
        {{{1, 2, 0, 0}, {3, 4, 0, -8}}},
        {{{1, 2, -0.0, 0}}, {{3, 4, 0, -0.0}}},
        {{{1, 2, nan, 0}, {nan, 4, 0, 0}}},
        {{{1, 2, 0, 0}}, {}, {{3, 4, 0, 0}}},
        Parts(1), // one part of no vertex
    };
    // Compares bit patterns rather than numbers, because -0.0 == 0.0 is true and a NaN is not
    // equal to itself. Part sizes are included so that empty parts count.
    auto bits = [](const TGIS_Shape& s) {
        std::vector<quint64> v;
        for (const auto& part : s.Parts()) {
            v.push_back(part.size());
            for (const TGIS_Point3D& p : part)
                for (const double d : {p.X, p.Y, p.Z, p.M})
                    v.push_back(std::bit_cast<quint64>(d));
        }
        return v;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        TGIS_Shape built(gisShapeTypeArc, gisDimensionXYZM);
        for (const auto& part : cases[i]) {
            built.AddPart();
            for (const TGIS_Point3D& p : part)
                built.AddPoint3D(p);
        }
        // The shape built one vertex at a time serves as the reference; setting the parts whole
        // and adding them between Lock and Unlock must both give the same bits.
        const std::vector<quint64> expected = bits(built);
        TGIS_Shape set(gisShapeTypeArc, gisDimensionXYZM);
        set.SetParts(cases[i]);
        EXPECT_EQ(bits(set), expected) << i;
        TGIS_Shape locked(gisShapeTypeArc, gisDimensionXYZM);
        locked.Lock();
        for (const auto& part : cases[i]) {
            locked.AddPart();
            for (const TGIS_Point3D& p : part)
                locked.AddPoint3D(p);
        }
        locked.Unlock();
        EXPECT_EQ(bits(locked), expected) << i;
        EXPECT_EQ(locked.GetNumPoints(), built.GetNumPoints()) << i;
        // a change after packing: one more vertex at the end of the last part
        locked.AddPoint3D(9, 9, 0, 0);
        built.AddPoint3D(9, 9, 0, 0);
        EXPECT_EQ(bits(locked), bits(built)) << i;
        // The new vertex must be the last one of the last part. In the case of one empty part it
        // is the only one, read back at part 0, index 0.
        const TGIS_Point3D last = locked.GetPoint3D(
            locked.GetNumParts() - 1, locked.GetPartSize(locked.GetNumParts() - 1) - 1);
        EXPECT_EQ(last.X, 9) << i;
    }
}

// Values are packed: each kind reads back of the same type, nullness and value, a place never
// set below the last one set stays invalid, and a copy shares its original's values until one
// of them changes a value.
TEST(GisShape, PackedValuesReadBackAsSetAndCopiesShareThemUntilOneChanges) {
    // A null of a given type, a QVariant with no type and a variant holding an invalid date are
    // three different things, and each has to come back as what it was.
    const QList<QVariant> kinds = {
        QVariant(true),
        QVariant(false),
        QVariant(QMetaType(QMetaType::Bool)),
        QVariant(-42),
        QVariant(std::numeric_limits<int>::min()),
        QVariant(QMetaType(QMetaType::Int)),
        QVariant(qint64(1) << 40),
        QVariant(QMetaType(QMetaType::LongLong)),
        QVariant(-0.0),
        QVariant(2.5),
        QVariant(std::numeric_limits<double>::quiet_NaN()),
        QVariant(QMetaType(QMetaType::Double)),
        QVariant(QStringLiteral("A-01-02")),
        QVariant(QString()),
        QVariant(QMetaType(QMetaType::QString)),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30))),
        QVariant(QMetaType(QMetaType::QDateTime)),
        QVariant(quint64(7)),
        QVariant(),
        QVariant(QDate(1858, 11, 17)),
        QVariant(QDate()),
        QVariant(QMetaType(QMetaType::QDate)),
        QVariant(QStringList{QStringLiteral("a")}),
    };
    // Type and nullness are compared first because Qt compares numbers of different types by
    // value, so an int could pass for a double. Doubles are compared by their bytes, for -0.0 and
    // NaN.
    auto same = [](const QVariant& a, const QVariant& b) {
        if (a.metaType() != b.metaType() || a.isNull() != b.isNull() || a.isValid() != b.isValid())
            return false;
        if (a.typeId() == QMetaType::Double)
            return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
        return a == b;
    };
    TGIS_ShapeValues values;
    // Places 1, 3, 5 and so on are set, so 23 kinds end at place 45 and give a size of 46. The
    // even places are never set and must read as invalid.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        values.set(2 * i + 1, kinds[i]); // grown one place at a time, a hole before each
    ASSERT_EQ(values.size(), 2 * kinds.size());
    EXPECT_THROW(values.set(0xFFFF, 1), EGIS_Exception); // more values than a shape may hold
    EXPECT_THROW(values.set(-1, 1), EGIS_Exception);
    // A refused set leaves the values as they were, the size included.
    EXPECT_EQ(values.size(), 2 * kinds.size());
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        EXPECT_FALSE(values.at(2 * i).isValid()) << i;
        EXPECT_TRUE(same(values.at(2 * i + 1), kinds[i])) << i;
    }
    // A place changing between a number and a text keeps what was set last.
    TGIS_ShapeValues moving;
    const QList<QVariant> turns = {QVariant(1),
                                   QVariant(QStringLiteral("un")),
                                   QVariant(2.0),
                                   QVariant(QStringLiteral("deux")),
                                   QVariant(QStringLiteral("trois")),
                                   QVariant(false),
                                   QVariant(qint64(-1) << 40),
                                   QVariant(-7),
                                   QVariant(-0.0),
                                   QVariant(std::numeric_limits<int>::min()),
                                   QVariant(QDate(2026, 12, 31)),
                                   QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4))),
                                   QVariant(QStringLiteral("quatre")),
                                   QVariant(QMetaType(QMetaType::QString)),
                                   QVariant(QDate(2027, 1, 1)),
                                   QVariant(QByteArray("cinq"))};
    for (const QVariant& v : turns) {
        // The changing value sits between two texts, so that any shift in the packed data when it
        // grows, shrinks or changes kind would show in its neighbours.
        moving.set(0, QStringLiteral("avant"));
        moving.set(1, v, 4);
        moving.set(2, QStringLiteral("après"));
        // With a copy holding the same values, place 0 then turns from a text into a number. The
        // copy must keep the text, and the two places after it must still read correctly in the
        // changed one.
        TGIS_ShapeValues kept = moving;
        moving.set(0, 0);
        EXPECT_TRUE(same(moving.at(1), v)) << v.toString().toStdString();
        EXPECT_EQ(kept.at(0), QVariant(QStringLiteral("avant")));
        EXPECT_EQ(moving.at(2), QVariant(QStringLiteral("après")));
    }

    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("NUM_EMPL"), gisFieldTypeString, 12);
    layer.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 1);
    layer.AddField(QStringLiteral("SURFACE"), gisFieldTypeFloat, 8, 2);
    TGIS_Shape* original = layer.CreateShape(gisShapeTypePolygon);
    square(*original, 0, 0, 2);
    original->SetField(QStringLiteral("NUM_EMPL"), QStringLiteral("A-01-02"));
    original->SetField(QStringLiteral("OCCUPATION"), 1);
    auto copy = original->CreateCopy();
    TGIS_LayerVector theme; // the same fields, one more at the end
    for (const TGIS_FieldInfo& f : layer.Fields())
        theme.AddField(f.Name, f.FieldType, f.Width, f.Decimal);
    // The two layers have the same fields in the same order, so the values need no conversion and
    // can be held in common, even across layers.
    TGIS_Shape* added = theme.AddShape(*original);
    EXPECT_TRUE(copy->Values().sharesWith(original->Values()));
    EXPECT_TRUE(added->Values().sharesWith(original->Values()));
    theme.AddField(QStringLiteral("ETAT"), gisFieldTypeNumber, 1);
    // From here each of the three holders changes a different field. None of them may see what
    // another has set, and the fields it did not touch must still read as before.
    added->SetField(QStringLiteral("ETAT"), 3);
    copy->SetField(QStringLiteral("NUM_EMPL"), QStringLiteral("B-07-01"));
    original->SetField(QStringLiteral("SURFACE"), 4.5);
    EXPECT_EQ(original->GetField(QStringLiteral("NUM_EMPL")), QVariant(QStringLiteral("A-01-02")));
    EXPECT_EQ(original->GetField(QStringLiteral("OCCUPATION")), QVariant(1));
    EXPECT_EQ(original->GetField(QStringLiteral("SURFACE")), QVariant(4.5));
    EXPECT_EQ(copy->GetField(QStringLiteral("NUM_EMPL")), QVariant(QStringLiteral("B-07-01")));
    EXPECT_EQ(copy->GetField(QStringLiteral("OCCUPATION")), QVariant(1));
    // SURFACE had no value when the copy was made. It reads as a null that still has the type of
    // the field, not as an invalid value.
    EXPECT_TRUE(copy->GetField(QStringLiteral("SURFACE")).isNull());
    EXPECT_EQ(copy->GetField(QStringLiteral("SURFACE")).typeId(), QMetaType::Double);
    EXPECT_EQ(added->GetField(QStringLiteral("NUM_EMPL")), QVariant(QStringLiteral("A-01-02")));
    EXPECT_EQ(added->GetField(QStringLiteral("ETAT")), QVariant(3));
    EXPECT_TRUE(added->GetField(QStringLiteral("SURFACE")).isNull());
    // ETAT was added to the other layer alone, so for the original it is an unknown field and not
    // a null one.
    EXPECT_FALSE(original->GetField(QStringLiteral("ETAT")).isValid());
    // A stand-alone copy keeps the fields its layer had when it was made.
    auto kept = original->CreateCopy();
    // The field is added between two copies of the same shape: the earlier one keeps three fields
    // and does not find DUREE, the later one has four and finds it at index 3.
    layer.AddField(QStringLiteral("DUREE"), gisFieldTypeNumber, 2);
    auto later = original->CreateCopy();
    EXPECT_EQ(kept->Fields().size(), 3);
    EXPECT_EQ(later->Fields().size(), 4);
    EXPECT_EQ(copy->Fields().size(), 3);
    EXPECT_EQ(later->FindField(QStringLiteral("duree")), 3);
    EXPECT_EQ(kept->FindField(QStringLiteral("DUREE")), -1);
    EXPECT_EQ(kept->GetField(QStringLiteral("NUM_EMPL")), QVariant(QStringLiteral("A-01-02")));
    // A layer typing a field otherwise converts the values and keeps them apart.
    TGIS_LayerVector wider;
    wider.AddField(QStringLiteral("NUM_EMPL"), gisFieldTypeString, 12);
    // Width 18 makes this a 64-bit field where the source holds an int. The stored values cannot
    // serve both types, so the shape must get its own while the original keeps its int.
    wider.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 18);
    TGIS_Shape* widened = wider.AddShape(*original);
    EXPECT_FALSE(widened->Values().sharesWith(original->Values()));
    EXPECT_EQ(widened->GetField(QStringLiteral("OCCUPATION")), QVariant(qint64(1)));
    EXPECT_EQ(original->GetField(QStringLiteral("OCCUPATION")).typeId(), QMetaType::Int);
}

// A theme copy: the plots' fields then the joined classes, two of which overwrite plot fields.
TEST(GisShape, ACopyHoldsApartOnlyTheValuesItChangesAndSharesTheSameChanges) {
    TGIS_LayerVector plots;
    plots.AddField(QStringLiteral("NUM_EMPL"), gisFieldTypeString, 12);
    plots.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 1);
    plots.AddField(QStringLiteral("DUREE"), gisFieldTypeNumber, 2);
    for (int i = 0; i < 4; ++i) {
        TGIS_Shape* p = plots.CreateShape(gisShapeTypePolygon);
        square(*p, i, 0, 1);
        p->SetField(QStringLiteral("NUM_EMPL"), QStringLiteral("A-%1").arg(i));
        p->SetField(QStringLiteral("OCCUPATION"), 2);
        p->SetField(QStringLiteral("DUREE"), 30);
    }
    TGIS_LayerVector theme;
    // An unknown shape type, the whole world and an empty query let all four plots through, and
    // they bring their fields along. The two fields added next therefore take indexes 3 and 4.
    theme.ImportLayer(plots, GisWholeWorld(), gisShapeTypeUnknown, QString(), false);
    theme.AddField(QStringLiteral("ETAT"), gisFieldTypeNumber, 1);
    theme.AddField(QStringLiteral("ENABLE"), gisFieldTypeBoolean, 1);
    const auto& copies = theme.Items();
    for (size_t i = 0; i < copies.size(); ++i) {
        copies[i]->SetField(QStringLiteral("ETAT"), 1);
        // The first three copies get identical changes and the fourth differs in OCCUPATION. There
        // is thus something to share, and one shape that must not be drawn into it.
        copies[i]->SetField(QStringLiteral("OCCUPATION"), i < 3 ? 0 : 1);
        copies[i]->SetField(QStringLiteral("ENABLE"), true);
    }
    // Called once the changes are made. It may alter how the values are held but not what is read,
    // which the loop below checks field by field.
    theme.ShareChangedValues();
    auto field = [](const std::unique_ptr<TGIS_Shape>& s, const char* name) {
        return s->GetField(QString::fromLatin1(name));
    };
    for (size_t i = 0; i < copies.size(); ++i) {
        // Each copy reads from two sources: NUM_EMPL and DUREE still come from its plot, while
        // OCCUPATION is the copy's own value laid over the plot's 2.
        const auto& plot = plots.Items()[i];
        EXPECT_EQ(field(copies[i], "NUM_EMPL"), QVariant(QStringLiteral("A-%1").arg(i)));
        EXPECT_EQ(field(copies[i], "OCCUPATION").toInt(), i < 3 ? 0 : 1) << i;
        EXPECT_EQ(field(copies[i], "DUREE").toInt(), 30);
        EXPECT_EQ(field(copies[i], "ETAT").toInt(), 1);
        EXPECT_EQ(field(copies[i], "ENABLE"), QVariant(true));
        EXPECT_EQ(field(plot, "OCCUPATION").toInt(), 2) << "the plot keeps its own";
        EXPECT_FALSE(field(plot, "ETAT").isValid());
    }
    // A change to one copy after the sharing, to its plot, or over a plot's value with nothing,
    // reaches no other shape.
    copies[0]->SetField(QStringLiteral("ETAT"), 5);
    plots.Items()[1]->SetField(QStringLiteral("DUREE"), 50);
    // Index 2 is DUREE. Setting nothing there has to hide the plot's 30, not uncover it again.
    copies[2]->SetFieldAt(2, QVariant());
    EXPECT_EQ(field(copies[0], "ETAT").toInt(), 5);
    EXPECT_EQ(field(copies[1], "ETAT").toInt(), 1);
    EXPECT_EQ(field(copies[2], "ETAT").toInt(), 1);
    // The plot went from 30 to 50 after the import, yet its copy must keep the value it was made
    // with.
    EXPECT_EQ(field(copies[1], "DUREE").toInt(), 30);
    EXPECT_EQ(field(plots.Items()[1], "DUREE").toInt(), 50);
    EXPECT_TRUE(copies[2]->GetFieldAt(2).isNull());
    EXPECT_EQ(field(copies[3], "DUREE").toInt(), 30);
    // A copy of a copy reads and changes the same, and a layer of the same fields holds its
    // values as one with it.
    auto again = copies[3]->CreateCopy();
    again->SetField(QStringLiteral("NUM_EMPL"), QStringLiteral("B-1"));
    EXPECT_EQ(again->GetField(QStringLiteral("OCCUPATION")).toInt(), 1);
    EXPECT_EQ(field(copies[3], "NUM_EMPL"), QVariant(QStringLiteral("A-3")));
    TGIS_LayerVector same;
    for (const TGIS_FieldInfo& f : theme.Fields())
        same.AddField(f.Name, f.FieldType, f.Width, f.Decimal);
    TGIS_Shape* added = same.AddShape(*copies[3]);
    EXPECT_TRUE(added->Values().sharesWith(copies[3]->Values()));
    // Equality is judged on the values: the two copies compared next differ in ETAT, 5 against 1.
    EXPECT_TRUE(added->Values() == copies[3]->Values());
    EXPECT_FALSE(copies[0]->Values() == copies[1]->Values());
    // Nothing set over a shared value reads as nothing, not as the value shared.
    TGIS_ShapeValues first;
    first.set(0, 1);
    first.set(1, 2);
    TGIS_ShapeValues second = first;
    // Place 2 lies past the values held in common and place 0 hides one of them, while place 1 is
    // still read from them. The first holder keeps its two values and its size.
    second.set(2, 3);
    second.set(0, QVariant());
    EXPECT_FALSE(second.at(0).isValid());
    EXPECT_EQ(second.at(1), QVariant(2));
    EXPECT_EQ(second.at(2), QVariant(3));
    EXPECT_EQ(first.at(0), QVariant(1));
    EXPECT_EQ(first.size(), 2);
}

TEST(GisLayerVector, ImportLayerByExtentTypeAndScope) {
    TGIS_LayerVector src;
    src.AddField(QStringLiteral("K"), gisFieldTypeNumber, 5);
    for (int i = 0; i < 5; ++i) {
        TGIS_Shape* s = src.CreateShape(gisShapeTypePolygon);
        square(*s, i * 10.0, 0, 5);
        s->SetField(QStringLiteral("K"), i);
    }
    TGIS_Shape* line = src.CreateShape(gisShapeTypeArc);
    line->AddPoint({0, 0});
    line->AddPoint({30, 0});
    TGIS_LayerVector dst;
    // The squares start at x = 0, 10, 20, 30 and 40 and are 5 wide, so three of them meet an
    // extent ending at 22. The query drops K = 1 and the type drops the line, which leaves K = 0
    // and K = 2. The shape across the edge counts as a hit.
    dst.ImportLayer(src, GisExtent(0, 0, 22, 5), gisShapeTypePolygon, QStringLiteral("K <> 1"),
                    false);
    ASSERT_EQ(dst.GetShapeCount(), 2);
    EXPECT_EQ(dst.Items()[1]->GetField(QStringLiteral("K")).toInt(), 2);
    TGIS_LayerVector cut;
    // With the last argument true, shapes are cut at the extent. Without a type or a query, three
    // squares and the line remain; the third square, from 20 to 25, and the line both end at 22.
    cut.ImportLayer(src, GisExtent(0, 0, 22, 5), gisShapeTypeUnknown, QString(), true);
    EXPECT_EQ(cut.GetShapeCount(), 4);
    EXPECT_NEAR(cut.Extent().XMax, 22, 1e-9);
}

TEST(GisLayerVector, ExtentLeavesOutCoordinatesThatAreNoNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TGIS_LayerVector layer;
    TGIS_Shape* first = layer.CreateShape(gisShapeTypeMultiPoint);
    // Comparisons with a NaN are false, so an extent started from this vertex could never be
    // corrected by later ones.
    first->AddPoint({nan, 5}); // the very first point of the layer
    first->AddPoint({2, 3});
    TGIS_Shape* lost = layer.CreateShape(gisShapeTypePoint);
    lost->AddPoint({nan, nan});
    TGIS_Shape* line = layer.CreateShape(gisShapeTypeArc);
    line->AddPoint({10, inf});
    line->AddPoint({4, 8});
    line->AddPoint({-inf, 1});
    // A vertex with one bad coordinate is left out whole: neither the 10 beside the infinity nor
    // the 1 beside the negative one widens the extent. What counts is (2,3) and (4,8).
    EXPECT_EQ(layer.Extent(), GisExtent(2, 3, 4, 8));
    EXPECT_TRUE(lost->Extent().isEmpty());

    TGIS_Extent e = GisExtent(0, 0, 1, 1);
    // One edge that is no number is enough to ignore the included extent altogether, although its
    // other edges reach 5.
    e.include(TGIS_Extent{nan, 0, 5, 5});
    EXPECT_EQ(e, GisExtent(0, 0, 1, 1));
}

TEST(GisLayerVector, SpatialIndexAgreesWithScan) {
    TGIS_LayerVector layer;
    for (int i = 0; i < 2000; ++i) {
        TGIS_Shape* s = layer.CreateShape(gisShapeTypePolygon);
        square(*s, (i % 50) * 3.0, (i / 50) * 3.0, 2);
    }
    const TGIS_Extent q = GisExtent(10, 10, 40, 25);
    // The extent covers part of the layer, which is what makes this first search build the index.
    const int indexed = layer.Loop(q).size();
    EXPECT_TRUE(layer.HasSpatialIndex());
    // Released, the index is built again by the next search of part of the layer.
    layer.ReleaseSpatialIndex();
    EXPECT_FALSE(layer.HasSpatialIndex());
    EXPECT_EQ(layer.Loop(q).size(), indexed);
    EXPECT_TRUE(layer.HasSpatialIndex());
    // Without the index the layer compares shapes one by one, which gives the count the index has
    // to match.
    layer.UseRTree = false;
    EXPECT_EQ(layer.Loop(q).size(), indexed);
    EXPECT_GT(indexed, 0);
    TGIS_Shape* hit = layer.Locate({1, 1}, 0.1);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Uid(), 1);

    // Plots on projected coordinates, finer than a float tells apart: searches whose edges touch
    // a plot's edge, or miss it by a hair, find what the scan finds.
    TGIS_LayerVector plots;
    // Near these values floats lie 0.0625 apart in x and 0.5 apart in y, far more than the hair of
    // 1e-7 used below. An index keeping its boxes as floats has to round them outwards and check
    // its hits against the exact extents.
    const double x0 = 649610.172, y0 = 6860198.575;
    for (int i = 0; i < 400; ++i)
        square(*plots.CreateShape(gisShapeTypePolygon), x0 + (i % 20) * 1.3, y0 + (i / 20) * 2.7, 1.2);
    for (int k = 0; k < 40; ++k) {
        const double left = x0 + (k % 20) * 1.3 + 1.2; // the right edge of a column of plots
        // The search starts just inside the right edge of a column, exactly on it, or just past
        // it. The middle case touches the plots and must be treated alike by both methods.
        for (const double hair : {-1e-7, 0.0, 1e-7}) {
            const TGIS_Extent q = GisExtent(left + hair, y0 + k * 0.9, left + 3 + hair, y0 + k * 0.9 + 4);
            plots.UseRTree = true;
            const QList<TGIS_Shape*> indexedPlots = plots.Loop(q);
            plots.UseRTree = false;
            // The lists are compared, not just their sizes, so the shapes must also come in the
            // same order.
            EXPECT_EQ(plots.Loop(q), indexedPlots) << k << " " << hair;
        }
    }
}

// A search holding the whole layer answers as the scan does without building an index, and
// follows the layer's changes: a shape moved away, a deleted shape, a shape with no vertex.
TEST(GisLayerVector, SearchOverTheWholeLayerAgreesWithScan) {
    TGIS_LayerVector layer;
    for (int i = 0; i < 300; ++i)
        square(*layer.CreateShape(gisShapeTypePolygon), (i % 20) * 3.0, (i / 20) * 3.0, 2);
    layer.CreateShape(gisShapeTypePolygon); // no vertex: in no search
    // Of 301 shapes, one has no vertex and one is deleted, which leaves the 299 expected below.
    layer.GetShape(7)->Delete();
    // Runs the same search through Loop and through FindFirst and FindNext, first with the index
    // allowed and then without, and returns how many shapes Loop found.
    auto both = [&](const TGIS_Extent& q, const char* what) {
        layer.UseRTree = true;
        const QList<TGIS_Shape*> found = layer.Loop(q);
        QList<TGIS_Shape*> all;
        for (TGIS_Shape* s = layer.FindFirst(q, {}, nullptr, {}, false); s; s = layer.FindNext())
            all << s;
        layer.UseRTree = false;
        EXPECT_EQ(layer.Loop(q), found) << what;
        QList<TGIS_Shape*> scanned;
        for (TGIS_Shape* s = layer.FindFirst(q, {}, nullptr, {}, false); s; s = layer.FindNext())
            scanned << s;
        EXPECT_EQ(scanned, all) << what;
        return found.size();
    };
    // Kept by value: after the move below it still describes the former extent.
    const TGIS_Extent whole = layer.Extent();
    EXPECT_EQ(both(whole, "edges on the layer's"), 299);
    EXPECT_EQ(both(GisExtent(-100, -100, 100, 100), "wider"), 299);
    // The squares are 3 apart and 2 wide, so those starting at 0 and 3 on each axis meet this
    // extent: 2 * 2 = 4.
    EXPECT_EQ(both(GisExtent(0, 0, 4, 4), "part"), 4);

    // Moved out of the former extent: the search over it no longer holds the layer.
    layer.GetShape(1)->SetPosition({500, 500});
    // A shortcut that takes the whole layer when the search holds its extent must use the extent
    // after the move, or it would return the moved shape here too.
    EXPECT_EQ(both(whole, "after a move"), 298);
    EXPECT_EQ(both(layer.Extent(), "the new extent"), 299);
    EXPECT_EQ(both(GisExtent(499, 499, 501, 501), "the moved shape"), 1);
}

TEST(GisCoordinateSystem, EpsgAndTransform) {
    const auto l93 = TGIS_CSCoordinateSystem::ByEPSG(2154);
    EXPECT_EQ(l93.EPSG(), 2154);
    EXPECT_THROW(TGIS_CSCoordinateSystem::ByEPSG(999999), EGIS_Exception);
    const auto wgs = TGIS_CSCoordinateSystem::ByEPSG(4326);
    // This is the origin of the projection, where the coordinates stand for 3 degrees east and
    // 46.5 degrees north.
    const TGIS_Point p = l93.ToCS(wgs, TGIS_Point{700000, 6600000});
    EXPECT_NEAR(p.X, 3.0, 0.01); // longitude first
    EXPECT_NEAR(p.Y, 46.5, 0.01);
    EXPECT_TRUE(TGIS_CSUnknownCoordinateSystem().IsUnknown());
}

// Shapes are found by uid without a table of their own: uids keep counting after the layer is
// emptied, a deleted shape is not found, nor a uid the layer never gave.
TEST(GisLayerVector, ShapesFoundByUidAcrossEmptyingAndDeletion) {
    TGIS_LayerVector layer;
    for (int i = 0; i < 5; ++i)
        square(*layer.CreateShape(gisShapeTypePolygon), i * 3.0, 0, 2);
    // The five shapes had uids 1 to 5. Numbering goes on at 6, so an old uid can never lead to a
    // new shape.
    layer.RevertAll(); // a memory layer drops everything
    std::vector<qint64> uids;
    for (int i = 0; i < 4; ++i)
        uids.push_back(layer.CreateShape(gisShapeTypePoint)->Uid());
    EXPECT_EQ(uids, (std::vector<qint64>{6, 7, 8, 9}));
    layer.Delete(7);
    for (qint64 uid : {qint64(6), qint64(8), qint64(9)}) {
        ASSERT_TRUE(layer.GetShape(uid)) << uid;
        EXPECT_EQ(layer.GetShape(uid)->Uid(), uid);
    }
    // In turn: a deleted shape, two dropped when the layer was emptied, the next uid not given
    // yet, and a negative one. Each gives null, even though uids no longer match positions in the
    // list.
    for (qint64 uid : {qint64(7), qint64(1), qint64(5), qint64(10), qint64(-1)})
        EXPECT_FALSE(layer.GetShape(uid)) << uid;
    TGIS_LayerVector empty;
    EXPECT_FALSE(empty.GetShape(1));
}
