// The quick record writer against OGR's own writing of the same layer: the three files must be
// the same bytes, and what the quick writer leaves to OGR must still come out whole.
#include "GisLayerSHP.h"
#include "GisShapefileWriter_p.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace gis;

namespace {

// A missing file yields a marker instead of an empty array. A file absent from both writings then
// compares equal, while one absent from a single side differs even from an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Every file of the two writings, compared byte for byte (first difference reported).
void expectSameFiles(const QString& a, const QString& b) {
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        const QByteArray x = bytesOf(a + QLatin1String(ext)), y = bytesOf(b + QLatin1String(ext));
        qsizetype at = 0;
        // Stops at the end of the shorter file, so when one is the beginning of the other the
        // reported position is the shorter length.
        while (at < x.size() && at < y.size() && x[at] == y[at])
            ++at;
        EXPECT_TRUE(x == y) << ext << ": " << x.size() << " bytes against OGR's " << y.size()
                            << ", first difference at byte " << at;
    }
}

// A layer written by the quick writer and by OGR alone; returns what the quick writer did.
detail::QuickWrite compareWithOgr(TGIS_LayerSHP& layer, TGIS_ShapeType type) {
    // The directory and the three writings in it go away on return, so all comparisons have to
    // happen in here.
    QTemporaryDir dir;
    const QString quick = dir.filePath(QStringLiteral("quick/l")),
                  ogr = dir.filePath(QStringLiteral("ogr/l"));
    QDir().mkpath(dir.filePath(QStringLiteral("quick")));
    QDir().mkpath(dir.filePath(QStringLiteral("ogr")));
    detail::writeShapefileWithOgr(layer, type, ogr + ".shp", true);
    // Same call as the one above but for the path and the last flag. It must come before
    // writeShapefileRecords, which then works on the same .shp path.
    detail::writeShapefileWithOgr(layer, type, quick + ".shp", false);
    const detail::QuickWrite done = detail::writeShapefileRecords(layer, type, quick + ".shp");
    // When the quick writer declines, its files are not expected to match and are skipped. The
    // save below is compared in both cases.
    if (done == detail::QuickWrite::Written)
        expectSameFiles(quick, ogr);
    // and the layer's own save, whichever way it goes
    layer.Path = dir.filePath(QStringLiteral("saved/l.shp"));
    // Nothing here creates the "saved" directory, so the comparison holds only if SaveData makes
    // it. The layer keeps the new Path afterwards.
    layer.SaveData();
    expectSameFiles(dir.filePath(QStringLiteral("saved/l")), ogr);
    return done;
}

// Each call opens a new part, so repeated calls on one shape build several rings or, for arcs,
// several paths. Points go in as given, neither closed nor reordered.
void ring(TGIS_Shape* s, std::initializer_list<TGIS_Point3D> pts) {
    s->AddPart();
    for (const auto& p : pts)
        s->AddPoint3D(p);
}

// Fields of every kind; values set, left null and at their limits.
void addFields(TGIS_LayerSHP& l) {
    l.AddField(QStringLiteral("NOM"), gisFieldTypeString, 12);
    l.AddField(QStringLiteral("NUM"), gisFieldTypeNumber, 5);
    l.AddField(QStringLiteral("GRAND"), gisFieldTypeNumber, 0);
    l.AddField(QStringLiteral("PRIX"), gisFieldTypeNumber, 10, 2);
    l.AddField(QStringLiteral("SURFACE"), gisFieldTypeFloat, 20, 3);
    l.AddField(QStringLiteral("ACTIF"), gisFieldTypeBoolean, 1);
    l.AddField(QStringLiteral("LE"), gisFieldTypeDate, 8);
    // setValues never sets this field, so it stays null in every record.
    l.AddField(QStringLiteral("VIDE"), gisFieldTypeString, 0);
}

void setValues(TGIS_Shape* s, int i) {
    // "Allée É-1 œ" has 11 characters but 14 bytes in UTF-8, so it fits the 12 of NOM only in a
    // one-byte encoding. The characters of "€‰Ÿ" exist in Windows-1252 but not in Latin-1. "douze
    // signes" fills the field exactly.
    const QStringList names = {QStringLiteral("Allée É-1 œ"), QStringLiteral("€‰Ÿ"),
                               QString(), QStringLiteral("  bord  "), QStringLiteral("douze signes")};
    // Index 2 leaves NOM unset, so the null string in the list only keeps the later names in
    // place.
    if (i % 5 != 2)
        s->SetField(QStringLiteral("NOM"), names[i % 5]);
    // For i = 1, 5, 9 and so on the six fields below stay null, while NOM may still be set.
    if (i % 4 != 1) {
        // -9999 takes all five characters of NUM, sign included.
        s->SetField(QStringLiteral("NUM"), i % 3 == 0 ? -9999 : i * 7);
        s->SetField(QStringLiteral("GRAND"), 123456789LL * (i % 2 ? -1 : 1));
        // -0.004 rounds to zero at two decimals but is negative, which tests how the sign is
        // written.
        s->SetField(QStringLiteral("PRIX"), i % 3 == 0 ? -0.004 : 12.345 * i);
        // 2.0005 lies halfway between two values of three decimals, so the rounding must agree
        // with OGR's to the last digit.
        s->SetField(QStringLiteral("SURFACE"), i % 3 == 1 ? 2.0005 : 1e10 / (i + 1));
        s->SetField(QStringLiteral("ACTIF"), i % 2 == 0);
        // The day never exceeds 28, so the date is valid in every month.
        s->SetField(QStringLiteral("LE"), QDate(1999 + i, 1 + i % 12, 1 + i % 28));
    }
}

} // namespace

TEST(GisShapefileWriter, WritesTheBytesOgrWritesForEveryShapeTypeAndDimension) {
    struct Case {
        const char* name;
        TGIS_ShapeType type;
        TGIS_DimensionType dim;
        std::function<void(TGIS_LayerSHP&)> fill;
    };
    const auto polygons = [](TGIS_LayerSHP& l) {
        // Shapes take the layer's dimension, so one filler serves the XY, XYZ, XYM and XYZM cases.
        const auto dim = l.DefaultDimension;
        // an empty shape first: the file's bounds then start from 0
        setValues(l.CreateShape(gisShapeTypePolygon, dim), 0);
        // counter-clockwise, left open
        TGIS_Shape* s = l.CreateShape(gisShapeTypePolygon, dim);
        ring(s, {{700000, 6600000, 10, 1}, {700005, 6600000, 11, 2}, {700005, 6600005, 12, 3},
                 {700000, 6600005, 13, 4}});
        setValues(s, 1);
        // clockwise and closed, with a hole given clockwise too
        s = l.CreateShape(gisShapeTypePolygon, dim);
        ring(s, {{0, 0, 1, 0.5}, {0, 10, 2, 0.5}, {10, 10, 3, 0.5}, {10, 0, 4, 0.5}, {0, 0, 1, 0.5}});
        // Shapefile outer rings run clockwise and holes counter-clockwise. This ring runs like the
        // outer one, so only its position inside it tells that it is a hole.
        ring(s, {{2, 2, 5, 9}, {2, 4, 5, 9}, {4, 4, 5, 9}, {4, 2, 5, 9}});
        setValues(s, 2);
        // two islands, the small one given first, and an island inside the hole of the other
        s = l.CreateShape(gisShapeTypePolygon, dim);
        ring(s, {{50, 50, 0, -3}, {51, 50, 0, -3}, {51, 51, 0, -3}});
        // All four rings of this shape run counter-clockwise, so nesting alone gives their roles:
        // the ring from 25 to 35 lies inside one other and is a hole, the ring from 28 to 32 lies
        // inside two and is an island again.
        ring(s, {{20, 20, -1, 7}, {40, 20, -1, 7}, {40, 40, -1, 7}, {20, 40, -1, 7}});
        ring(s, {{25, 25}, {35, 25}, {35, 35}, {25, 35}});
        ring(s, {{28, 28}, {32, 28}, {32, 32}, {28, 32}});
        setValues(s, 3);
        // a hole given clockwise, every vertex at the same height
        s = l.CreateShape(gisShapeTypePolygon, dim);
        // Both rings run against Shapefile order here. Z is 3 throughout, so its range is a single
        // value, while M goes from 1 to 8. No setValues call follows, so this record has only null
        // fields.
        ring(s, {{60, 0, 3, 1}, {70, 0, 3, 2}, {70, 10, 3, 3}, {60, 10, 3, 4}});
        ring(s, {{62, 2, 3, 5}, {62, 4, 3, 6}, {64, 4, 3, 7}, {64, 2, 3, 8}});
        for (int i = 5; i < 40; ++i) {
            s = l.CreateShape(gisShapeTypePolygon, dim);
            const double x = -100.0 * i, y = 1000.25 * i;
            // Tiny and huge Z and M values share a ring, so bounds and raw doubles must match
            // exactly. For i = 5 the triangle starts at (-500, 5001.25).
            ring(s, {{x, y, i * 0.1, i * 0.01}, {x, y + 3, 0, 0}, {x + 2, y + 3, 1e-7, 1e9}});
            setValues(s, i);
        }
        // One of the 40 shapes is removed before writing, so both writers must treat a deletion
        // alike.
        l.Delete(8);
    };
    const auto points = [](TGIS_LayerSHP& l) {
        for (int i = 0; i < 30; ++i) {
            TGIS_Shape* s = l.CreateShape(gisShapeTypePoint, l.DefaultDimension);
            s->AddPart();
            // Z rises while M falls, so mixing them up would change the bytes: i = 3 gives (4.5,
            // -6.75, 3, 97).
            s->AddPoint3D(i * 1.5, -i * 2.25, i, 100 - i);
            setValues(s, i);
        }
    };
    const auto multipoints = [](TGIS_LayerSHP& l) {
        // A plain point in a layer written as multipoints: it has to come out as a multipoint
        // record holding one point.
        TGIS_Shape* p = l.CreateShape(gisShapeTypePoint, l.DefaultDimension);
        p->AddPart();
        p->AddPoint3D(5, 6, 7, 8);
        setValues(p, 0);
        for (int i = 1; i < 10; ++i) {
            TGIS_Shape* s = l.CreateShape(gisShapeTypeMultiPoint, l.DefaultDimension);
            s->AddPart();
            // Shape i gets i + 1 points; for i = 2 they are (0, 2), (1, 1) and (2, 0).
            for (int k = 0; k <= i; ++k)
                s->AddPoint3D(k, i - k, k * i, -k);
            setValues(s, i);
        }
    };
    const auto arcs = [](TGIS_LayerSHP& l) {
        for (int i = 0; i < 12; ++i) {
            TGIS_Shape* s = l.CreateShape(gisShapeTypeArc, l.DefaultDimension);
            // One to three parts in turn, so single and multiple paths both occur: i = 5 gives
            // three.
            for (int part = 0; part <= i % 3; ++part)
                ring(s, {{double(i), double(part), 1, 2}, {i + 1.0, part + 2.0, 3, 4},
                         {i + 3.0, part - 1.0, 5, 6}});
            setValues(s, i);
        }
    };
    const Case cases[] = {
        {"polygons XYZM", gisShapeTypePolygon, gisDimensionXYZM, polygons},
        {"polygons XY", gisShapeTypePolygon, gisDimensionXY, polygons},
        {"polygons XYZ", gisShapeTypePolygon, gisDimensionXYZ, polygons},
        {"polygons XYM", gisShapeTypePolygon, gisDimensionXYM, polygons},
        {"points XY", gisShapeTypePoint, gisDimensionXY, points},
        {"points XYZ", gisShapeTypePoint, gisDimensionXYZ, points},
        {"points XYZM", gisShapeTypePoint, gisDimensionXYZM, points},
        {"points XYM", gisShapeTypePoint, gisDimensionXYM, points},
        {"multipoints XY", gisShapeTypeMultiPoint, gisDimensionXY, multipoints},
        {"multipoints XYZM", gisShapeTypeMultiPoint, gisDimensionXYZM, multipoints},
        {"arcs XY", gisShapeTypeArc, gisDimensionXY, arcs},
        {"arcs XYZ", gisShapeTypeArc, gisDimensionXYZ, arcs},
        {"arcs XYZM", gisShapeTypeArc, gisDimensionXYZM, arcs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs without a coordinate system and then with one, which bears above all on
        // the .prj file. The layer is built anew each time because compareWithOgr changes its Path
        // and saves it.
        for (int cs : {0, 2154}) {
            TGIS_LayerSHP layer;
            // Never the save target: compareWithOgr sets another Path before SaveData.
            layer.Build(QStringLiteral("/nowhere/l.shp"), GisNoWorld(), c.type, c.dim);
            if (cs)
                layer.SetCSByEPSG(cs);
            // Fields come before shapes, since the fillers set values by field name.
            addFields(layer);
            c.fill(layer);
            // Matching files alone would not prove that the quick writer ran, as the save may go
            // through OGR; the returned value does.
            EXPECT_EQ(compareWithOgr(layer, c.type), detail::QuickWrite::Written);
        }
    }
}

// Values OGR widens a field for, recodes with losses or cuts: the whole layer then goes through
// OGR, with the same result as before.
TEST(GisShapefileWriter, LeavesToOgrWhatItWouldWriteDifferently) {
    struct Case {
        const char* name;
        std::function<void(TGIS_LayerSHP&, TGIS_Shape*)> spoil;
    };
    // Each entry breaks one limit set in addFields. 123456 needs six characters where NUM has
    // five, and 1e12 with two decimals needs 16 where PRIX has ten.
    const Case cases[] = {
        {"text longer than its field",
         [](TGIS_LayerSHP&, TGIS_Shape* s) {
             // Thirteen characters, one more than NOM holds.
             s->SetField(QStringLiteral("NOM"), QStringLiteral("treize signes"));
         }},
        {"character outside Windows-1252",
         [](TGIS_LayerSHP&, TGIS_Shape* s) {
             // Three characters fit easily, so it is the arrow alone that rules out the quick
             // writer.
             s->SetField(QStringLiteral("NOM"), QStringLiteral("a→b"));
         }},
        {"integer wider than its field",
         [](TGIS_LayerSHP&, TGIS_Shape* s) { s->SetField(QStringLiteral("NUM"), 123456); }},
        {"real wider than its field",
         [](TGIS_LayerSHP&, TGIS_Shape* s) { s->SetField(QStringLiteral("PRIX"), 1e12); }},
        {"date before year 1000",
         [](TGIS_LayerSHP&, TGIS_Shape* s) { s->SetField(QStringLiteral("LE"), QDate(999, 1, 2)); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIS_LayerSHP layer;
        layer.Build(QStringLiteral("/nowhere/l.shp"), GisNoWorld(), gisShapeTypePolygon,
                    gisDimensionXYZM);
        addFields(layer);
        for (int i = 0; i < 3; ++i) {
            TGIS_Shape* s = layer.CreateShape(gisShapeTypePolygon, gisDimensionXYZM);
            ring(s, {{0, 0}, {0, 1.0 + i}, {1, 1}});
            // Index 1 would leave six fields null (1 % 4 == 1), so the second shape takes the
            // values of index 0.
            setValues(s, i == 1 ? 0 : i);
        }
        // A single spoiled value among three shapes is enough to send the whole layer to OGR.
        c.spoil(layer, layer.GetShape(2));
        EXPECT_EQ(compareWithOgr(layer, gisShapeTypePolygon), detail::QuickWrite::LeftToOgr);
    }
    // OGR gives a layer without fields an identifier field of its own
    TGIS_LayerSHP bare;
    bare.Build(QStringLiteral("/nowhere/l.shp"), GisNoWorld(), gisShapeTypePolygon, gisDimensionXYZM);
    ring(bare.CreateShape(gisShapeTypePolygon, gisDimensionXYZM), {{0, 0}, {0, 1}, {1, 1}});
    // The triangle itself is ordinary; the lack of fields is what makes the quick writer decline.
    EXPECT_EQ(compareWithOgr(bare, gisShapeTypePolygon), detail::QuickWrite::LeftToOgr);
}
