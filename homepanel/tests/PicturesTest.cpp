// The pixel functions, the glyph set and the item picture search through the bundle.
#include "UGraphicFuncs.h"
#include "USysResources.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace homepanel;

namespace {

void app() {
    kalmora::test::GuiApplication("homepanel_gui_tests");
}

// The resource names the products' updaters give their desk items, read from their sources:
// the item tables ({id, "caption", "NAME"}) and the single AddOrUpdateItem/AddMenuItem calls.
// Single letters are not pictures (the cemetery's observation kinds share the table shape).
std::map<QString, QString> deskResourceNames() {
    // Matches a table row such as {12, "caption", "NAME"}. The caption may hold escaped quotes,
    // and the + in the name demands at least two characters. The raw string has its own delimiter
    // because the pattern itself contains )".
    static const QRegularExpression row(QStringLiteral(
        R"re(\{\s*\d+\s*,\s*(?:u8)?"(?:[^"\\]|\\.)*"\s*,\s*"([A-Za-z][A-Za-z0-9_]+)"\s*\})re"));
    // [^;]*? may run over the other arguments but not past the end of the statement, so a call is
    // not paired with a name from a later statement.
    static const QRegularExpression call(
        QStringLiteral(R"re((?:AddOrUpdateItem|AddMenuItem)\(\s*\d+\s*,[^;]*?)re"
                       R"re(QStringLiteral\("([A-Za-z][A-Za-z0-9_]+)"\)\s*\))re"));
    static const QRegularExpression desk(
        QStringLiteral(R"re(AddOrUpdateItem|AddMenuItem|DeskItem\b)re"));
    std::map<QString, QString> names; // name -> a file that writes it
    QDirIterator it(QStringLiteral(KALMORA_SOURCE_DIR "/dbupgrade/products"),
                    {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/tests/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // Other tables can have the same shape, so rows count only in files that mention desk
        // items.
        if (!text.contains(desk))
            continue;
        // Both patterns capture the name in group 1. emplace keeps the first file found for a name
        // and ignores later ones; section with -2 shortens the path to its last two parts.
        for (const QRegularExpression* re : {&row, &call})
            for (auto m = re->globalMatch(text); m.hasNext();)
                names.emplace(m.next().captured(1).toUpper(), path.section(QLatin1Char('/'), -2));
    }
    return names;
}

} // namespace

TEST(ItemPictures, EveryDeskItemOfTheProductsHasItsOwnPicture) {
    app();
    const std::map<QString, QString> names = deskResourceNames();
    // The scan itself must find the tables of every product.
    for (const char* anchor : {"FUTUREGRAVE", "BABY", "VOTERCARD", "CARPANEL", "IDCARD",
                               "TEENWYOUGM", "RESIDENCE", "SECUREEXPORT", "WHEELEDBACKUP"})
        EXPECT_TRUE(names.count(QString::fromLatin1(anchor))) << anchor;

    TSysResources& res = SysResources();
    ASSERT_TRUE(res.LoadItemLibrary(QStringLiteral(KALMORA_BIN_DIR "/homepanelRes.rcc")));
    const QString root = QStringLiteral(":/homepanelRes/");
    std::map<QByteArray, QString> seen; // picture digest -> name: no two items look alike
    for (const auto& [name, file] : names) {
        QStringList missing;
        for (const char* size : IconSizes)
            for (const char* kind : {"_S", "_N"})
                if (!QFile::exists(root + name + QLatin1String(kind) + QLatin1String(size)))
                    missing << name + QLatin1String(kind) + QLatin1String(size);
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString()
                                       << " (item of " << file.toStdString() << ")";
        const QImage pic(root + name + QStringLiteral("_S32"), "PNG");
        // The gap has been reported above, and a null picture must not enter the digests.
        if (pic.isNull())
            continue;
        // A common pixel format lets equal pictures give equal digests however they were stored.
        // ARGB32 takes four bytes a pixel, so no padding at the row ends can disturb the hash.
        const QImage argb = pic.convertToFormat(QImage::Format_ARGB32);
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(argb.constBits(), argb.sizeInBytes()), QCryptographicHash::Md5);
        const auto [at, fresh] = seen.emplace(digest, name);
        EXPECT_TRUE(fresh) << name.toStdString() << " looks like " << at->second.toStdString();
    }
}

TEST(PixelFunctions, DarkenGhostAndFade) {
    app();
    // The values follow from rounding the amount taken off, not the result: 231 at 25 percent
    // loses 57.75, rounded to 58, which leaves 173; 255 at 50 percent loses 127.5, rounded to 128,
    // which leaves 127.
    const struct {
        QColor in;
        int percent;
        QColor out;
    } darken[] = {{QColor(231, 231, 231), 25, QColor(173, 173, 173)},
                  {QColor(237, 237, 237), 25, QColor(178, 178, 178)},
                  {QColor(255, 0, 10), 50, QColor(127, 0, 5)}, // 127.5 and 5 round half away
                  {QColor(40, 80, 120), 0, QColor(40, 80, 120)}};
    for (const auto& c : darken)
        EXPECT_EQ(DarkenColor(c.in, c.percent), c.out) << c.in.name().toStdString();

    QImage png(2, 1, QImage::Format_ARGB32);
    png.setPixel(0, 0, qRgba(200, 100, 50, 255));
    png.setPixel(1, 0, qRgba(10, 20, 30, 3));
    GhostPicture(png, 4);
    const int l0 = int(std::lround(0.3 * 200 + 0.59 * 100 + 0.11 * 50)); // 124.5 -> 125
    // Alpha is divided by 4 in whole numbers: 255 gives 63, and the second pixel's 3 gives 0, so a
    // faint pixel vanishes.
    EXPECT_EQ(png.pixel(0, 0), qRgba(l0, l0, l0, 63));
    EXPECT_EQ(qAlpha(png.pixel(1, 0)), 0);

    // 11 rows: a = round(10 * 4 / 5) = 8, so rows 0..8 fade from 64 to 0 and 9, 10 are clear.
    QImage band(1, 11, QImage::Format_ARGB32);
    band.fill(Qt::white);
    FadeAlphaDown(band);
    const int expected[] = {64, 56, 48, 40, 32, 24, 16, 8, 0, 0, 0};
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(qAlpha(band.pixel(0, y)), expected[y]) << y;

    QImage flip(1, 2, QImage::Format_ARGB32);
    flip.setPixel(0, 0, qRgb(255, 0, 0));
    flip.setPixel(0, 1, qRgb(0, 0, 255));
    FlipVertical(flip);
    // The call also changes the format, from 32 bits a pixel to 24, so scan line pointers or pixel
    // sizes taken beforehand no longer fit.
    EXPECT_EQ(flip.depth(), 24);
    EXPECT_EQ(flip.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(PixelFunctions, BlendTowardsFloorsEachChannel) {
    const struct {
        int f, t, percent, out;
    } cases[] = {
        {0, 255, 50, 127},   // k 128: floor(128 * 255 / 256)
        {255, 0, 50, 127},   // f + floor(-127.5) = 255 - 128
        {100, 101, 1, 100},  // k 3: floor(3 / 256) = 0
        {101, 100, 1, 100},  // floor(-3 / 256) = -1
        {17, 200, 100, 200}, // k 256 lands on the target
        {60, 60, 40, 60},
    };
    for (const auto& c : cases) {
        QImage frame(1, 1, QImage::Format_RGB32), target(1, 1, QImage::Format_RGB32);
        // Blue gets the mirrored values, so a case that rises in red and green falls in blue: 0 to
        // 255 here is 255 to 0 there.
        frame.setPixel(0, 0, qRgb(c.f, c.f, 255 - c.f));
        target.setPixel(0, 0, qRgb(c.t, c.t, 255 - c.t));
        BlendTowards(frame, target, 1, 1, c.percent);
        EXPECT_EQ(qRed(frame.pixel(0, 0)), c.out) << c.f << "->" << c.t << " " << c.percent;
        EXPECT_EQ(qGreen(frame.pixel(0, 0)), c.out);
        const int k = int(std::lround(256.0 * c.percent / 100));
        const int f = 255 - c.f, t = 255 - c.t;
        // Floor and C++ integer division differ on a falling channel: from 101 to 100 at 1 percent
        // k is 3, and floor(-3 / 256) = -1 gives 100, while -3 / 256 in int is 0 and would leave
        // 101.
        EXPECT_EQ(qBlue(frame.pixel(0, 0)), f + int(std::floor(k * (t - f) / 256.0)));
        EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 255);
    }
}

TEST(PixelFunctions, BlendOfAWholeRowMatchesThePerPixelRule) {
    // Wide enough for the four-pixel path and its tail, with a padded row stride.
    QImage frame(11, 2, QImage::Format_RGB32), target(11, 2, QImage::Format_RGB32);
    quint32 seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8 & 0xFF; };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x) {
            // C++ does not fix the order in which the three next() calls run. The expected values
            // are read back from the pictures, so the test does not depend on it.
            frame.setPixel(x, y, qRgb(next(), next(), next()));
            target.setPixel(x, y, qRgb(next(), next(), next()));
        }
    const QImage start = frame.copy(0, 0, 11, 2);
    for (int percent : {1, 37, 64, 100}) {
        QImage f = start.copy();
        BlendTowards(f, target, 11, 2, percent);
        const int k = int(std::lround(256.0 * percent / 100));
        auto rule = [k](int a, int b) { return a + int(std::floor(k * (b - a) / 256.0)); };
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 11; ++x) {
                const QRgb a = start.pixel(x, y), b = target.pixel(x, y), r = f.pixel(x, y);
                ASSERT_EQ(qRed(r), rule(qRed(a), qRed(b))) << x << "," << y << " " << percent;
                ASSERT_EQ(qGreen(r), rule(qGreen(a), qGreen(b)));
                ASSERT_EQ(qBlue(r), rule(qBlue(a), qBlue(b)));
                ASSERT_EQ(qAlpha(r), 255);
            }
    }
}

TEST(PixelFunctions, ScrollThumbAndCentring) {
    // visible 110, content 410: v' 100, c' 400, length 25, top 5 - round(100 * -80 / 400) = 25
    const TScrollThumb t = ScrollThumb(-80, 410, 110);
    EXPECT_TRUE(t.Shown);
    EXPECT_EQ(t.Length, 25);
    EXPECT_EQ(t.Top, 25);
    EXPECT_EQ(ScrollThumb(0, 1000, 12).Length, 3); // never below 3
    EXPECT_FALSE(ScrollThumb(0, 100, 100).Shown);
    // Half the free space is cut to whole pixels, (800 - 301) / 2 = 249 and (481 - 200) / 2 = 140,
    // and then added to the given point.
    EXPECT_EQ(CentreForm(QSize(301, 200), QPoint(1000, 50), QRect(0, 0, 800, 481)),
              QPoint(1000 + 249, 50 + 140));
}

TEST(PixelFunctions, CaptureGrabsTheWidgetBehindAHandle) {
    app();
    QLabel window(QStringLiteral("Fiche"));
    window.setStyleSheet(QStringLiteral("background: rgb(10, 120, 200)"));
    window.resize(120, 80);
    const HWND handle = winmsg::RegisterWindow(&window);
    QImage picture;
    ASSERT_TRUE(CaptureClientArea(handle, picture));
    EXPECT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(QColor(picture.pixel(2, 2)), QColor(10, 120, 200));

    QImage untouched(3, 3, QImage::Format_RGB32);
    EXPECT_FALSE(CaptureClientArea(HWND(987654), untouched)); // no widget: left alone
    EXPECT_EQ(untouched.size(), QSize(3, 3));

    QWidget empty;
    empty.resize(0, 0);
    QImage none(3, 3, QImage::Format_RGB32);
    // The picture starts as 3 by 3, so a null result shows that this call replaced it, unlike the
    // unknown handle above.
    CaptureClientArea(&empty, none);
    EXPECT_TRUE(none.isNull()); // no client area: an empty picture
}

TEST(Glyphs, VariantsAreTheNextValueAndEveryGlyphIsDrawn) {
    app();
    const TSysResources& res = SysResources();
    for (int i = 0; i < SysPngCount; ++i)
        EXPECT_FALSE(res.Glyph(TSysPng(i)).isNull()) << SysPngName(TSysPng(i)).toStdString();
    EXPECT_EQ(SysPngName(spItemBadgeLeft1), "ItemBadgeLeft1");

    // Drawing with the variant flag paints the neighbour: the delete glyph turns red on hover.
    auto draw = [&](TSysPng g, bool variant) {
        QImage img(res.GlyphSize(g), QImage::Format_ARGB32);
        // A new QImage has undefined contents; without the fill, the comparisons below would see
        // noise wherever the glyph paints nothing.
        img.fill(Qt::transparent);
        QPainter p(&img);
        res.DrawGlyph(p, g, true, variant, img.rect());
        p.end();
        return img;
    };
    // The variant flag selects the enumerator after the given one, so a hover or ghost glyph must
    // directly follow its plain glyph in TSysPng. A value inserted between them would change what
    // is drawn.
    EXPECT_EQ(draw(spItemDelete, true), draw(spItemDeleteHover, false));
    EXPECT_NE(draw(spItemDelete, true), draw(spItemDelete, false));
    EXPECT_EQ(draw(spRedCross, true), draw(spRedCrossGhost, false));

    const QSize s = res.GlyphSize(spRedCross);
    EXPECT_EQ(res.GlyphRect(spRedCross, QPoint(100, 50), false, true),
              QRect(100 - s.width() / 2, 50 - s.height() / 2, s.width(), s.height()));
    EXPECT_FALSE(res.OwnPicture("UrlArrow").isNull());
    EXPECT_FALSE(res.Cursor(crHandGrab).pixmap().isNull());
}

TEST(Glyphs, ItemPictureSizeFallback) {
    // Takes the place of the lookup in the bundle, so the search order can be tried on made-up
    // sets of names. The set is captured by value because the returned lambda outlives the
    // parameter.
    auto only = [](QSet<QString> names) {
        return [names](const QString& n) { return names.contains(n); };
    };
    // second decides which of "_S" and "_N" is tried first; the other still serves as a fallback,
    // as the lone PLAN_S64 shows. The name is passed as "plan" and looked up in upper case.
    const struct {
        int index;
        bool second;
        QSet<QString> present;
        QString found;
    } cases[] = {
        {1, false, {"PLAN_S64"}, "PLAN_S64"},             // only 64 pixels: asked at 24, gets 64
        {1, false, {"PLAN_S24", "PLAN_S32"}, "PLAN_S32"}, // 24 is tried after 32 .. 256
        {4, false, {"PLAN_N64", "PLAN_S64"}, "PLAN_S64"}, // first picture: "_S" first
        {4, true, {"PLAN_N64", "PLAN_S64"}, "PLAN_N64"},  // second picture: "_N" first
        {4, true, {"PLAN_S64"}, "PLAN_S64"},
        {6, false, {"PLAN_S256", "PLAN_S24"}, "PLAN_S256"},
        {6, false, {"PLAN_S24"}, "PLAN_S24"},
        {2, false, {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindItemPictureName("plan", c.index, c.second, only(c.present)), c.found)
            << c.index << " " << c.found.toStdString();

    // The bundle beside the program: a known picture, then "UNKNOWN" for a name it lacks.
    app();
    TSysResources& res = SysResources();
    ASSERT_TRUE(res.LoadItemLibrary(QStringLiteral(KALMORA_BIN_DIR "/homepanelRes.rcc")));
    EXPECT_EQ(res.LoadItemPicture("defunt", 4, false).size(), QSize(64, 64));
    EXPECT_EQ(res.LoadItemPicture("defunt", 6, true).size(), QSize(256, 256));
    const QImage missing = res.LoadItemPicture("NOPE", 2, false); // 32 tries 48 first
    EXPECT_EQ(missing.size(), QSize(48, 48));
    // QImage's == gives false for different formats, so both pictures are brought to ARGB32 first.
    EXPECT_EQ(missing.convertToFormat(QImage::Format_ARGB32),
              QImage(QStringLiteral(":/homepanelRes/UNKNOWN_S48"), "PNG")
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST(Glyphs, EditButtonsFromTheBankOrTheOwnPictures) {
    app();
    TResManager bank;
    const QImage* detail = bank.GetPicture("bt_detail", false);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->size(), QSize(100, 20));              // five states side by side
    // The same pointer comes back whatever the letter case, so the bank keeps the picture and a
    // caller must not delete it.
    EXPECT_EQ(bank.GetPicture("BT_DETAIL", false), detail); // loaded once
    EXPECT_EQ(bank.GetPicture("NONE", false), nullptr);
    // The flag asks for a placeholder instead of null. It works even after the plain request for
    // the same name has failed, so that miss does not stick.
    const QImage* placeholder = bank.GetPicture("NONE", true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isNull());
}
