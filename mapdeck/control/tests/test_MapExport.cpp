// The control's map picture: a Windows bitmap whatever the extension, "Carte.bmp" in the
// temporary folder without a path, the scale bar, the frame, the location text and 7032; the
// mini map's picture in mode 2; the view given back when an export fails on the way.
#include "MapInteractionFixture.h"

#include "FormMiniMap.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>

using namespace mapdeck;
using namespace mapdeck::test;

namespace {

bool isBitmap(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "BM";
}

QAction* popupItem(TQrvMainControl& c, const char* name) {
    for (QAction* a : c.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

} // namespace

TEST(MapExport, BitmapWithFrameScaleBarAndNotice) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    qputenv("TMPDIR", m.work.path().toLocal8Bit());
    QString where, withMini;
    // Without a path: "Carte.bmp" in the temporary folder, replaced when it exists.
    QFile old(m.work.file(QStringLiteral("Carte.bmp")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(m.control.exportToImage(QString(), 640, 400, 0, where, withMini, 100, 100));
    EXPECT_TRUE(isBitmap(m.work.file(QStringLiteral("Carte.bmp"))));
    EXPECT_EQ(where, QStringLiteral("COM;;")) << "the cemetery's mnemonic";
    EXPECT_EQ(withMini, QStringLiteral("0"));
    EXPECT_EQ(m.of(7032).size(), 1);

    // A PNG name still gets a bitmap; the frame: silver of the width with white inside it.
    const QString path = m.work.file(QStringLiteral("plan.png"));
    ASSERT_TRUE(m.control.exportToImage(path, 800, 500, 3, where, withMini, 100, 100));
    ASSERT_TRUE(isBitmap(path));
    const QImage shot(path, "BMP");
    ASSERT_EQ(shot.size(), QSize(800, 500));
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0), white = qRgb(255, 255, 255);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(shot.pixel(k, 250), silver) << k;
        EXPECT_EQ(shot.pixel(799 - k, 250), silver) << k;
        EXPECT_EQ(shot.pixel(400, k), silver) << k;
    }
    EXPECT_EQ(shot.pixel(3, 250), white);
    EXPECT_EQ(shot.pixel(796, 250), white);
    // The scale bar sits 20 pixels from the bottom right: black divisions there.
    int dark = 0;
    for (int y = 440; y < 480; ++y)
        for (int x = 560; x < 780; ++x)
            dark += qGray(shot.pixel(x, y)) < 60;
    EXPECT_GT(dark, 20);
    // Against the reference picture of the fixture, within a tolerance.
    const QImage reference(QStringLiteral(MAPDECK_TEST_DATA "/export_fixture.png"));
    if (qEnvironmentVariableIsSet("MAPDECK_WRITE_REFERENCE"))
        shot.save(QStringLiteral(MAPDECK_TEST_DATA "/export_fixture.png"));
    ASSERT_EQ(reference.size(), shot.size());
    int differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor a = shot.pixelColor(x, y), b = reference.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                             std::abs(a.blue() - b.blue()) >
                         48;
        }
    EXPECT_LT(differing, shot.width() * shot.height() / 100);

    // A frame of 1: a silver pixel at the edge and a white one inside.
    ASSERT_TRUE(m.control.exportToImage(path, 50, 40, 1, where, withMini, 10, 10));
    const QImage small(path, "BMP");
    EXPECT_EQ(small.pixel(0, 20), silver);
    EXPECT_EQ(small.pixel(1, 20), white);
    EXPECT_EQ(small.pixel(49, 39), silver);
}

TEST(MapExport, MiniMapPictureInModeTwo) {
    LoadedMap m({}, addMiniMapLayer);
    ASSERT_TRUE(m.loaded) << m.control.errorMessageBuffer().toStdString();
    ASSERT_NE(m.control.getLayerByType(200), nullptr);
    for (QAction* a : m.control.popupMenu()->findChildren<QAction*>())
        if (a->objectName() == QLatin1String("mini_map"))
            a->trigger();
    ASSERT_TRUE(m.control.miniMap()->isVisible());
    QString where, withMini;
    const QString path = m.work.file(QStringLiteral("out/plan.bmp"));
    QDir().mkpath(m.work.file(QStringLiteral("out")));
    ASSERT_TRUE(m.control.exportToImage(path, 300, 200, 0, where, withMini, 120, 90));
    EXPECT_EQ(withMini, QStringLiteral("0")) << "only in mode 2";
    m.control.setActive(2);
    const int height = m.viewer()->height();
    const double scale = m.viewer()->ScaleAsFloat();
    ASSERT_TRUE(m.control.exportToImage(path, 800, 500, 2, where, withMini, 120, 90));
    EXPECT_EQ(withMini, QStringLiteral("1"));
    // With the mini-map layer the picture is 1.2 times higher, and the view comes back.
    EXPECT_EQ(QImage(path, "BMP").size(), QSize(800, 600));
    EXPECT_EQ(m.viewer()->height(), height);
    EXPECT_DOUBLE_EQ(m.viewer()->ScaleAsFloat(), scale);
    const QImage mini(m.work.file(QStringLiteral("out/Minimap.bmp")), "BMP");
    ASSERT_EQ(mini.size(), QSize(120, 90));
    EXPECT_EQ(mini.pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(m.of(7032).size(), 2);
}

TEST(MapExport, AFailedExportReportsAndKeepsTheView) {
    LoadedMap m({}, addMiniMapLayer);
    ASSERT_TRUE(m.loaded);
    ASSERT_NE(m.control.getLayerByType(200), nullptr);
    const int height = m.viewer()->height();
    const double scale = m.viewer()->ScaleAsFloat();
    QString where, withMini;
    // A folder where the picture should go: it cannot be written.
    const QString path = m.work.file(QStringLiteral("dossier"));
    QDir().mkpath(path);
    m.control.setActive(2);
    EXPECT_FALSE(m.control.exportToImage(path, 300, 200, 0, where, withMini, 10, 10));
    EXPECT_TRUE(m.of(7032).isEmpty());
    ASSERT_EQ(m.of(7026).size(), 1);
    EXPECT_TRUE(m.of(7026).first().text.startsWith(QStringLiteral("Problème rencontré :")));
    EXPECT_EQ(m.viewer()->height(), height);
    EXPECT_DOUBLE_EQ(m.viewer()->ScaleAsFloat(), scale);
}

TEST(MapExport, PrintViewWritesTheVisibleMap) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    const QString path = m.work.file(QStringLiteral("vue.png"));
    ASSERT_TRUE(m.control.printView(path, 400, 300, 96));
    EXPECT_EQ(QImage(path).size(), QSize(400, 300));
    EXPECT_EQ(m.of(7032).size(), 1);
}

TEST(MapExport, AnExportWithLabelsOverAJoinedViewJoinsNothingAndDrawsTheSameLabels) {
    LoadedMap m;
    ASSERT_TRUE(m.loaded);
    // A1's label is red under the occupation theme
    m.control.changeTheme(0);
    popupItem(m.control, "numemplcourt")->trigger();
    const bool shown = m.control.labelsVisible();
    const int joined = m.control.rebuildCount();
    const QString path = m.work.file(QStringLiteral("labels.bmp"));
    QString where, withMini;
    const auto exported = [&] {
        EXPECT_TRUE(m.control.exportToImage(path, 800, 500, 0, where, withMini, 0, 0));
        return QImage(path, "BMP");
    };
    const QImage kept = exported();
    EXPECT_EQ(m.control.rebuildCount(), joined);
    EXPECT_EQ(m.control.labelsVisible(), shown);
    int red = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QColor p = kept.pixelColor(x, y);
            red += p.red() >= 250 && p.green() <= 20 && p.blue() <= 20;
        }
    EXPECT_GT(red, 0);
    // after a data notice the export joins the view again, and draws the same picture
    m.control.refreshMap();
    const QImage rejoined = exported();
    EXPECT_GT(m.control.rebuildCount(), joined);
    ASSERT_EQ(kept.size(), rejoined.size());
    int differing = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            differing += kept.pixel(x, y) != rejoined.pixel(x, y);
    EXPECT_EQ(differing, 0);
}
