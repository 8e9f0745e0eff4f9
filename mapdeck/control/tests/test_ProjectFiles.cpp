// The control's own helpers of a project's files: layer-set paths, the conversion of a project
// folder's theme files, the boxes and sizes of location labels, the pictures of point symbols.
#include "MapdeckTestDb.h"

#include "UApplicationUpdate.h"
#include "UQrvMainControl.h"

#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisShape.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace mapdeck;
using mapdeck::test::WorkDir;

namespace {

// The unnumbered section that holds a theme's defaults; section() appends a space and a number to
// it, so section(1) is "TatukGIS Layer 1".
const QString kMain = QStringLiteral("TatukGIS Layer");

QString section(int n) {
    return kMain + QStringLiteral(" %1").arg(n);
}

QString readText(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Pins four kinds of input with /sites/cim as the project folder. "..\couches\chemins.ttkls" gets
// forward slashes and its ".." drops "cim", giving /sites/couches/chemins.ttkls. A bare file name
// lands in the project folder, an absolute path is kept, and a path starting with a plain
// subfolder only has its separators changed and stays relative.
TEST(MapParams, LayerSetPathsResolveAgainstTheProjectFolder) {
    struct Case {
        const char* path;
        const char* resolved;
    } cases[] = {
        {"..\\couches\\chemins.ttkls", "/sites/couches/chemins.ttkls"},
        {"chemins.ttkls", "/sites/cim/chemins.ttkls"},
        {"/data/couches/chemins.ttkls", "/data/couches/chemins.ttkls"},
        {"couches\\chemins.ttkls", "couches/chemins.ttkls"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveLayerSetPath(QString::fromLatin1(c.path), QStringLiteral("/sites/cim")),
                  QString::fromLatin1(c.resolved))
            << c.path;
}

// Conversion must be idempotent: a second pass over an already converted folder may not change a
// single character. The fixtures mix old keys, values already in the new form and a file that must
// be left alone.
TEST(ThemeFiles, ConversionOfAProjectFolderRunTwice) {
    WorkDir work;
    const QString folder = work.path() + QLatin1Char('/');
    gis::GisIniFile due;
    due.writeString(kMain, QStringLiteral("MaxScale"), QStringLiteral("1"));
    due.writeString(section(1), QStringLiteral("Query"), QStringLiteral("ECHEANCE=1"));
    due.writeString(section(1), QStringLiteral("MinScale"), QStringLiteral("0.001"));
    // Already has the new field name, which itself contains "ECHEANCE=". A plain text replacement
    // would turn it into DATE_DATE_ECHEANCE, so this section guards the rename applied to section
    // 1.
    due.writeString(section(2), QStringLiteral("Query"), QStringLiteral("DATE_ECHEANCE=2"));
    due.saveToFile(work.file(QStringLiteral("TOMBE_ECHEANCE.ini")));
    gis::GisIniFile byDefault;
    // A colour already present in the file has to survive; TOMBE_ECHEANCE.ini has none and
    // receives one from the conversion.
    byDefault.writeString(kMain, QStringLiteral("Area.Color"), QStringLiteral("$112233"));
    byDefault.saveToFile(work.file(QStringLiteral("TOMBE_DEFAULT.ini")));
    gis::GisIniFile danger;
    danger.writeString(kMain, QStringLiteral("Render.Chart"), QStringLiteral("::A:B::"));
    danger.writeString(kMain, QStringLiteral("Area.Color"), QStringLiteral("$445566"));
    danger.saveToFile(work.file(QStringLiteral("DECOUP1_DANGER.ini")));
    // A web-layer style file keeps its scale keys: only theme files are converted.
    QFile web(work.file(QStringLiteral("fond.ttkwp")));
    web.open(QIODevice::WriteOnly);
    web.write("[TatukGIS Layer]\nMaxScale=1\n");
    // Closing flushes the text to disk before the conversion and readText open the file by its
    // path.
    web.close();

    TApplicationUpdate update;
    ASSERT_TRUE(update.symbologyConversion(folder, false));
    // Snapshot after the first pass. BATI_REMARQUE.ini is not among the fixtures written above:
    // the conversion creates it.
    QStringList first;
    for (const char* f : {"TOMBE_ECHEANCE.ini", "TOMBE_DEFAULT.ini", "DECOUP1_DANGER.ini",
                          "BATI_REMARQUE.ini", "fond.ttkwp"})
        first << readText(work.file(QLatin1String(f)));
    ASSERT_TRUE(update.symbologyConversion(folder, false));
    QStringList second;
    for (const char* f : {"TOMBE_ECHEANCE.ini", "TOMBE_DEFAULT.ini", "DECOUP1_DANGER.ini",
                          "BATI_REMARQUE.ini", "fond.ttkwp"})
        second << readText(work.file(QLatin1String(f)));
    EXPECT_EQ(first, second);

    // Loaded after the second pass, so the checks below describe the final state of the folder.
    const gis::GisIniFile converted(work.file(QStringLiteral("TOMBE_ECHEANCE.ini")));
    EXPECT_EQ(converted.readString(section(1), QStringLiteral("Query")), QStringLiteral("DATE_ECHEANCE=1"));
    EXPECT_EQ(converted.readString(section(2), QStringLiteral("Query")), QStringLiteral("DATE_ECHEANCE=2"));
    // Tests for the key itself, since an empty value left behind would still count as present.
    EXPECT_FALSE(converted.valueExists(kMain, QStringLiteral("MaxScale")));
    EXPECT_FALSE(converted.valueExists(section(1), QStringLiteral("MinScale")));
    EXPECT_EQ(converted.readString(kMain, QStringLiteral("Area.Color")), QStringLiteral("$DED8D3"));
    EXPECT_EQ(gis::GisIniFile(work.file(QStringLiteral("TOMBE_DEFAULT.ini"))).readString(kMain, QStringLiteral("Area.Color")),
              QStringLiteral("$112233"));
    EXPECT_EQ(gis::GisIniFile(work.file(QStringLiteral("DECOUP1_DANGER.ini"))).readString(kMain, QStringLiteral("Area.Color")),
              QStringLiteral("$445566"));
    const gis::GisIniFile created(work.file(QStringLiteral("BATI_REMARQUE.ini")));
    EXPECT_EQ(created.readString(kMain, QStringLiteral("Chart.Legend")), QStringLiteral("::NBEMPLNONREMARQ:NBEMPLREMARQ:::::::"));
    EXPECT_EQ(created.readString(kMain, QStringLiteral("Area.Color")), QStringLiteral("$E1C09F"));
    // The exact key count of the created section: adding or dropping a default key in the
    // conversion means changing this number too.
    EXPECT_EQ(created.keys(kMain).size(), 22);
    EXPECT_TRUE(readText(work.file(QStringLiteral("fond.ttkwp"))).contains(QStringLiteral("MaxScale=1")));
}

namespace {

// A rectangle of w x h map units turned by angle degrees (clockwise) about its lower left corner.
std::unique_ptr<gis::TGIS_Shape> rectangle(double w, double h, double degrees) {
    gis::TGIS_LayerVector layer;
    gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon);
    // The formula in at() turns counterclockwise for a positive angle, so the sign is flipped.
    // With 10 degrees, the corner (2.55, 0) moves to about (2.51, -0.44).
    const double a = -degrees * M_PI / 180;
    auto at = [&](double x, double y) {
        return gis::TGIS_Point{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a)};
    };
    s->AddPart();
    // The first corner is repeated at the end to close the ring.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, h}, {w, h}, {w, 0.0}, {0.0, 0.0}})
        s->AddPoint(at(x, y));
    // The layer is local and is destroyed on return, so the caller gets its own copy of the shape.
    return s->CreateCopy();
}

} // namespace

TEST(LocationLabels, BoxRotationAndSize) {
    // Ten pixels per map unit, y downwards on the screen.
    const auto screen = [](const gis::TGIS_Point& p) { return QPointF(p.X * 10, -p.Y * 10); };
    // Sizes are in map units, results in whole pixels: 2.55 by 1.25 scales to 25.5 by 12.5 and is
    // expected as 25 by 12. Forcing widens 12 pixels to 60; a height of 25 stays, while 15 becomes
    // 30.
    const struct {
        double w, h, degrees;
        bool forced;
        int width, height;
        bool rotated;
        double rotationDegrees;
    } cases[] = {
        {1.2, 2.5, 0, false, 12, 25, false, 0},    // tall and narrow: short side across
        {2.55, 1.25, 10, false, 25, 12, true, -10}, // wide, 10 degrees off east-west
        {1.2, 2.5, 0, true, 60, 25, false, 0},     // forced labels widen a narrow box
        {1.2, 1.5, 0, true, 60, 30, false, 0},
    };
    for (const auto& c : cases) {
        const auto s = rectangle(c.w, c.h, c.degrees);
        const LabelBox box = locationLabelBox(*s, screen, c.forced, true);
        EXPECT_EQ(box.width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(box.rotate, c.rotated) << c.w << "x" << c.h;
        // The angle is compared only where a turn is expected. box.rotation is in radians, and
        // both sides go through abs, so the size of the angle is checked but not its direction.
        if (c.rotated) {
            EXPECT_NEAR(std::abs(box.rotation * 180 / M_PI), std::abs(c.rotationDegrees), 0.01);
        }
    }
    // Turned by 10 degrees like the rotated case above, but with the last argument false, which
    // alone must keep the box unrotated.
    EXPECT_FALSE(locationLabelBox(*rectangle(2.5, 1.2, 10), screen, false, false).rotate)
        << "rotation switched off";
    // The expected sizes fit 800 times the scale, held between 7 and 12 points: 0.01 gives 8 and
    // 0.0125 gives 10, while 0.001 would give 0.8 and is raised to 7, and 0.02 would give 16 and
    // is cut to 12.
    const struct {
        double scale;
        int points;
    } sizes[] = {{0.01, 8}, {0.001, 7}, {0.02, 12}, {0.5, 12}, {0.0125, 10}};
    for (const auto& c : sizes)
        EXPECT_EQ(locationLabelFontSize(c.scale), c.points) << c.scale;
}

TEST(PointPictures, OnlyABaseNameInTheIconFolder) {
    EXPECT_EQ(TQrvMainControl::pointPicturePath(QStringLiteral("/lib"), QStringLiteral("croix.png")),
              QStringLiteral("/lib/ParamCarto/icones/croix.png"));
    // Either kind of separator rejects the name, even without "..", as do ".." alone and an empty
    // name. Rejection shows as an empty path, which callers have to check for.
    for (const char* bad : {"../secret.png", "a/b.png", "a\\b.png", "..", ""})
        EXPECT_TRUE(TQrvMainControl::pointPicturePath(QStringLiteral("/lib"), QLatin1String(bad)).isEmpty()) << bad;
}
