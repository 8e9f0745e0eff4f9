/*
 * Writes small shapefiles with the layer class, reads them back, and checks that damaged ones are
 * refused with a precise French message. writePlots makes the common fixture, three squares with
 * heights, measures and four kinds of fields, whose values all derive from the shape's index. The
 * round trip compares those values after a save and again after an edit. The damage tests work on
 * copies of the fixture, either through file operations or through ShapefileBytes, which patches
 * single integers in memory before the bytes are written out and opened. The last test checks that
 * a shape of the wrong type stops the save.
 */
#include "GisLayerSHP.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace gis;

namespace {
// Shape i becomes record i + 1. Its square has a side of 5 and starts at x = 700000 + 10 * i, so
// the three don't touch. The layer is gone when the path is returned, and the callers depend only
// on what SaveData wrote.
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
        // Four vertices are given and the ring is left open; the messages expected further down
        // count 5 points, the closing one included.
        s->AddPoint3D(x, 6600000, 10 + i, 1);
        s->AddPoint3D(x, 6600005, 11 + i, 2);
        s->AddPoint3D(x + 5, 6600005, 12 + i, 3);
        // This vertex carries the highest Z and M of its shape: for i = 2 they are 13 + 2 = 15 and
        // 4 + 2 = 6, the maxima checked after reading.
        s->AddPoint3D(x + 5, 6600000, 13 + i, 4 + i);
        // The œ tells Windows-1252 from Latin-1: the first has it at 0x9C, the second has no such
        // letter, while É and é have the same bytes in both.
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
    // The literal is split because the next letter, e, is a hexadecimal digit and would be taken
    // into the \xE9 escape.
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
    // Shapes are numbered from 1, so this is the one written with i = 2: OCCUPATION 2, SURFACE
    // 25.5 + 2 = 27.5, and ACTIF true because 2 is even.
    TGIS_Shape* s = layer.GetShape(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetField(QStringLiteral("NUM_EMPL")).toString(), QStringLiteral("Allée É-2 œ"));
    EXPECT_EQ(s->GetField(QStringLiteral("OCCUPATION")).toInt(), 2);
    EXPECT_DOUBLE_EQ(s->GetField(QStringLiteral("SURFACE")).toDouble(), 27.5);
    EXPECT_TRUE(s->GetField(QStringLiteral("ACTIF")).toBool());
    EXPECT_DOUBLE_EQ(s->GetPointsZMax(), 15);
    EXPECT_DOUBLE_EQ(s->GetPointsMMax(), 6);
    EXPECT_DOUBLE_EQ(s->Area(), 25);
    // The right edge of the last square: 700000 + 2 * 10 + 5.
    EXPECT_NEAR(layer.Extent().XMax, 700025, 1e-6);

    // edit, save, reopen
    s->Delete();
    // The shape deleted just before is the last one, so number 1 still means the same record after
    // the save. One SaveData has to carry both the deletion and the changed field.
    layer.GetShape(1)->SetField(QStringLiteral("OCCUPATION"), 9);
    layer.SaveData();
    // A new layer is used so that the values can only come from the files, not from what the first
    // layer holds in memory.
    TGIS_LayerSHP again;
    again.Path = path;
    again.Open();
    EXPECT_EQ(again.GetShapeCount(), 2);
    EXPECT_EQ(again.GetShape(1)->GetField(QStringLiteral("OCCUPATION")).toInt(), 9);
}

// Coarse damage to the .shp alone: no file, a header of nonsense, a file shorter than its header.
// Only the start of the message is checked, as the reason differs from case to case.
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
             // ReadWrite keeps the existing bytes, where WriteOnly would empty the file; only the
             // 100 bytes of the header are overwritten and the records stay.
             f.open(QIODevice::ReadWrite);
             f.write(QByteArray(100, 'x'));
         }},
        {"truncated",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             // 60 bytes end inside the 100-byte header.
             f.resize(60);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets fresh copies, so no damage carries over to the next one.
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
            // Reached only when Open accepted the damaged file; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const EGIS_Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossible d'ouvrir la couche")))
                << c.name;
        }
    }
}

namespace {
// Byte edits on a copy of the three files.
struct ShapefileBytes {
    QByteArray shp, shx, dbf;
    // The format mixes byte orders: file lengths, record headers and index entries are big-endian,
    // while shape types, counts and the .dbf header are little-endian. Each edit must pick the
    // matching setter. Reading through uchar keeps bytes from 0x80 up from being extended with
    // their sign.
    static uint32_t big(const QByteArray& b, int at) {
        const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    static void setBig(QByteArray& b, int at, uint32_t v) {
        // The highest byte goes first: 0x00100000 is stored as 00 10 00 00. setLittle stores the
        // lowest first, so 2 becomes 02 00 00 00.
        for (int k = 0; k < 4; ++k)
            b[at + k] = char(v >> (24 - 8 * k));
    }
    static void setLittle(QByteArray& b, int at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = char(v >> (8 * k));
    }
    // Where record n (from 1) starts in the .shp, after its 8-byte header.
    int content(int n) const { return int(big(shx, 100 + (n - 1) * 8)) * 2 + 8; }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

// Damage the reader would pass over in silence: each is refused with what is wrong and the file
// it is in, and the layer stays empty.
TEST(GisLayerSHP, DamagedFilesAreRefusedNamingWhatIsWrong) {
    QTemporaryDir dir;
    const QString path = writePlots(dir);
    // Read once and never changed: each case patches its own copy. The .prj and .cpg are left out,
    // so the refusals don't depend on them.
    ShapefileBytes whole{readAll(path), readAll(dir.filePath(QStringLiteral("plots.shx"))),
                         readAll(dir.filePath(QStringLiteral("plots.dbf")))};
    // The edits below count on this layout; entry 3, for one, is taken to start at 100 + 2 * 8.
    ASSERT_EQ(whole.shx.size(), 100 + 3 * 8);
    using B = ShapefileBytes;
    struct Case {
        const char* name;
        // Offsets within a polygon record's content: shape type at 0, number of parts at 36,
        // number of points at 40, start of the first part at 44. The record's own length lies 4
        // bytes before the content. In the .dbf the number of records is at 4 and the size of one
        // record at 10.
        std::function<void(B&)> damage;
        // A fragment of the message, with values in bytes where the file counts words: 0x00100000
        // is 1048576 words, so 2097152 bytes; 0xFFFFFF00 is -256 words, so -512 bytes. 0x80000000
        // gives -4294967296, which no longer fits in 32 bits.
        const char* expected;
    } cases[] = {
        {"shp cut in half", [](B& b) { b.shp.truncate(b.shp.size() / 2); },
         "le fichier plots.shp est tronqué"},
        {"shx offset past the end", [](B& b) { B::setBig(b.shx, 100 + 2 * 8, 0x00100000); },
         "l'entrée 3 du fichier plots.shx désigne les octets 2097152 à"},
        {"dbf announcing fewer records", [](B& b) { B::setLittle(b.dbf, 4, 2); },
         "le fichier plots.dbf annonce 2 enregistrements, le fichier plots.shx en indexe 3"},
        {"dbf cut short",
         [](B& b) { b.dbf.chop(uchar(b.dbf[10]) | uchar(b.dbf[11]) << 8); }, // one record
         "le fichier plots.dbf est tronqué : il annonce 3 enregistrements et n'en contient que 2"},
        // The format's integers are signed: a damaged count is told as the value it holds.
        {"-2^31 points", [](B& b) { B::setLittle(b.shp, b.content(2) + 40, 0x80000000u); },
         "l'enregistrement 2 du fichier plots.shp annonce 1 partie et -2147483648 points, que "
         "ses"},
        {"-2^31 parts", [](B& b) { B::setLittle(b.shp, b.content(2) + 36, 0x80000000u); },
         "l'enregistrement 2 du fichier plots.shp annonce -2147483648 parties et 5 points"},
        {"-1 part", [](B& b) { B::setLittle(b.shp, b.content(2) + 36, 0xFFFFFFFFu); },
         "l'enregistrement 2 du fichier plots.shp annonce -1 partie et 5 points"},
        {"2^31 - 1 points", [](B& b) { B::setLittle(b.shp, b.content(2) + 40, 0x7FFFFFFFu); },
         "l'enregistrement 2 du fichier plots.shp annonce 1 partie et 2147483647 points"},
        {"negative length in the shp header", [](B& b) { B::setBig(b.shp, 24, 0xFFFFFF00u); },
         "le fichier plots.shp annonce une longueur négative (-512 octets)"},
        {"negative length in the shx header", [](B& b) { B::setBig(b.shx, 24, 0x80000000u); },
         "le fichier plots.shx annonce une longueur négative (-4294967296 octets)"},
        {"negative offset in the shx", [](B& b) { B::setBig(b.shx, 100, 0xFFFFFFFFu); },
         "l'entrée 1 du fichier plots.shx désigne les octets -2 à"},
        {"negative length in the shx", [](B& b) { B::setBig(b.shx, 100 + 2 * 8 + 4, 0xFFFFFFF8u); },
         "l'entrée 3 du fichier plots.shx désigne les octets"},
        {"dbf announcing -1 records", [](B& b) { B::setLittle(b.dbf, 4, 0xFFFFFFFFu); },
         "le fichier plots.dbf annonce -1 enregistrement, le fichier plots.shx en indexe 3"},
        {"negative part start", [](B& b) { B::setLittle(b.shp, b.content(3) + 44, 0xFFFFFFFEu); },
         "l'enregistrement 3 du fichier plots.shp : sa première partie commence au point -2 au "
         "lieu de 0"},
        {"negative shape type", [](B& b) { B::setLittle(b.shp, b.content(1), 0xFFFFFFFFu); },
         "l'enregistrement 1 du fichier plots.shp est d'un type de forme inconnu (-1)"},
        {"part past its points", [](B& b) { B::setLittle(b.shp, b.content(3) + 44, 7); },
         "l'enregistrement 3 du fichier plots.shp : la partie 1 commence au point 7, au-delà de "
         "ses 5 points"},
        {"record length unlike its index entry",
         [](B& b) { B::setBig(b.shp, b.content(1) - 4, B::big(b.shp, b.content(1) - 4) - 4); },
         "l'enregistrement 1 du fichier plots.shp compte"},
        {"unknown shape type", [](B& b) { B::setLittle(b.shp, b.content(1), 77); },
         "l'enregistrement 1 du fichier plots.shp est d'un type de forme inconnu (77)"},
    };
    for (const Case& c : cases) {
        QTemporaryDir copy;
        B damaged = whole;
        c.damage(damaged);
        const QString target = copy.filePath(QStringLiteral("plots.shp"));
        writeAll(target, damaged.shp);
        writeAll(copy.filePath(QStringLiteral("plots.shx")), damaged.shx);
        writeAll(copy.filePath(QStringLiteral("plots.dbf")), damaged.dbf);
        TGIS_LayerSHP layer;
        layer.Path = target;
        try {
            layer.Open();
            ADD_FAILURE() << c.name << ": read as whole, " << layer.GetShapeCount() << " shapes";
        } catch (const EGIS_Exception& e) {
            // The start names the full path of the .shp that was opened, even when the fault is in
            // the .shx or .dbf; the fragment checked next names the file at fault.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossible d'ouvrir la couche ") +
                                               target + QStringLiteral(" : ")))
                << c.name << ": " << qPrintable(e.message());
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected)))
                << c.name << ": " << qPrintable(e.message());
            // A record may be damaged after others that are whole, so this also checks that none
            // of those stay in the layer.
            EXPECT_EQ(layer.GetShapeCount(), 0) << c.name;
        }
    }

    // without its index the file is refused in French too
    QFile::remove(dir.filePath(QStringLiteral("plots.shx")));
    // Done last and on the original directory, whose index is removed just before; the bytes for
    // the cases above were already in memory.
    TGIS_LayerSHP noIndex;
    noIndex.Path = path;
    try {
        noIndex.Open();
        ADD_FAILURE() << "opened without its index";
    } catch (const EGIS_Exception& e) {
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("le fichier d'index plots.shx est introuvable")))
            << qPrintable(e.message());
    }
}

TEST(GisLayerSHP, RefusesShapesOfAnotherType) {
    QTemporaryDir dir;
    TGIS_LayerSHP layer;
    layer.Build(dir.filePath(QStringLiteral("lines.shp")), GisNoWorld(), gisShapeTypeArc,
                gisDimensionXY);
    // The layer was built for lines, yet creating a point in it is accepted; the mismatch comes
    // out only at the save.
    TGIS_Shape* p = layer.CreateShape(gisShapeTypePoint);
    p->AddPoint({1, 1});
    EXPECT_THROW(layer.SaveData(), EGIS_Exception);
    // The refusal must not leave a started .shp behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("lines.shp"))));
}
