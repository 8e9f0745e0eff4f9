/*
 * Draws picture and font symbols into small off-screen images and samples pixels to check size,
 * rotation and what stays blank. The test picture is red over blue, so a turn shows as the two
 * colours changing sides. The last test covers the symbol list, which is static state shared by
 * the whole process; it is cleared before and after, so cached symbols neither reach that test nor
 * outlive it.
 */
#include "GisParams.h"
#include "GisSymbol.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gis;

namespace {
// 10 x 10 picture: red upper half, blue lower half
QImage halves() {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter p(&img);
    p.fillRect(0, 0, 10, 5, Qt::red);
    return img;
}
QImage canvas() {
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
QRgb at(const QImage& img, int x, int y) {
    // The mask drops the alpha byte, so pixels compare directly with 0xRRGGBB values.
    return img.pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(GisSymbol, PictureDrawnAtSizeAndTurnedClockwise) {
    const TGIS_SymbolPicture sym(QStringLiteral("halves"), halves());
    QImage img = canvas();
    {
        // The painter has a block of its own so that it has ended before the pixels are read and
        // before img is replaced.
        QPainter p(&img);
        sym.DrawAt(p, QPointF(30, 30), 40, Qt::black, Qt::black, 0);
    }
    // At 40 px around (30, 30) the picture spans 10 to 50, so its halves meet at y = 30 and rows
    // 15 and 45 fall well inside them.
    EXPECT_EQ(at(img, 30, 15), 0xFF0000u); // upper half red
    EXPECT_EQ(at(img, 30, 45), 0x0000FFu);
    EXPECT_EQ(at(img, 5, 5), 0xFFFFFFu); // 40 px wide: the corner stays blank

    img = canvas();
    {
        QPainter p(&img);
        sym.DrawAt(p, QPointF(30, 30), 40, Qt::black, Qt::black, M_PI / 2); // a quarter clockwise
    }
    EXPECT_EQ(at(img, 45, 30), 0xFF0000u); // the top now points east
    EXPECT_EQ(at(img, 15, 30), 0x0000FFu);
}

TEST(GisSymbol, PreparedDrawingUsesTheBoundCanvas) {
    TGIS_SymbolPicture sym(QStringLiteral("halves"), halves());
    QImage img = canvas();
    QPainter p(&img);
    sym.Prepare(&p, -20, Qt::black, Qt::black, 0);
    ASSERT_TRUE(sym.IsPrepared());
    // Draw takes a position only: the painter, size, colours and angle are those bound by Prepare,
    // until Unprepare releases them.
    sym.Draw(10, 10);
    sym.Unprepare();
    sym.Draw(50, 50); // released: draws nothing
    p.end();
    EXPECT_EQ(at(img, 10, 5), 0xFF0000u);
    EXPECT_EQ(at(img, 50, 50), 0xFFFFFFu);
}

TEST(GisSymbol, FontSymbolsAndTheirFallbackArrow) {
    EXPECT_TRUE(GisIsFontSymbolName(QStringLiteral("Wingdings 3:35:NORMAL")));
    EXPECT_FALSE(GisIsFontSymbolName(QStringLiteral("C:\\icones\\borne.png")));
    EXPECT_FALSE(GisIsFontSymbolName(QStringLiteral("/tmp/a.png")));
    const TGIS_SymbolFont sym(QStringLiteral("Wingdings 3:35:BOLD"));
    EXPECT_EQ(sym.Family(), QStringLiteral("Wingdings 3"));
    EXPECT_EQ(sym.Code(), 35);
    EXPECT_TRUE(sym.Bold());
    EXPECT_THROW(TGIS_SymbolFont(QStringLiteral("Arial")), EGIS_Exception);

    // Counts dark pixels; x1 and y1 are excluded, so (0, 20, 60, 21) is the single row 20.
    auto ink = [](const QImage& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    QImage img = canvas();
    {
        QPainter p(&img);
        sym.DrawAt(p, QPointF(30, 30), 40, Qt::black, Qt::black, 0);
    }
    // an upward arrow: a wide head above, a narrow shaft below
    EXPECT_GT(ink(img, 0, 20, 60, 21), 2 * ink(img, 0, 45, 60, 46));
    EXPECT_EQ(ink(img, 0, 0, 60, 8), 0);
    img = canvas();
    {
        QPainter p(&img);
        sym.DrawAt(p, QPointF(30, 30), 40, Qt::black, Qt::black, M_PI / 2);
    }
    // The clockwise turn takes row y to about column 60 - y: the head at row 20 is now at column
    // 39, the shaft at row 45 near column 15.
    EXPECT_GT(ink(img, 39, 0, 40, 60), 2 * ink(img, 15, 0, 16, 60)); // head to the east
    EXPECT_EQ(ink(img, 52, 0, 60, 60), 0);
}

TEST(GisSymbol, ListKeepsOneSymbolPerNameAndMarkersFindIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("borne.png"));
    ASSERT_TRUE(halves().save(path));
    TGIS_SymbolList::Clear();
    auto a = TGIS_SymbolList::Prepare(path);
    ASSERT_TRUE(a);
    EXPECT_EQ(TGIS_SymbolList::Prepare(path), a);
    EXPECT_TRUE(dynamic_cast<TGIS_SymbolPicture*>(a.get()));
    EXPECT_TRUE(dynamic_cast<TGIS_SymbolFont*>(
        TGIS_SymbolList::Prepare(QStringLiteral("Wingdings 3:35:NORMAL")).get()));
    // A file that cannot be loaded gives an empty pointer from the list but an exception from the
    // constructor.
    EXPECT_FALSE(TGIS_SymbolList::Prepare(dir.filePath(QStringLiteral("none.png"))));
    EXPECT_THROW(TGIS_SymbolPicture(dir.filePath(QStringLiteral("none.png"))), EGIS_Exception);

    TGIS_ParamsSection sec;
    EXPECT_FALSE(sec.Marker.symbol());
    sec.setValue(QStringLiteral("Marker.Symbol"), path);
    // The marker resolves its symbol by name through the list, hence the very object that Prepare
    // returned above.
    EXPECT_EQ(sec.Marker.symbol(), a);
    auto own = std::make_shared<TGIS_SymbolPicture>(QStringLiteral("mine"), halves());
    sec.Marker.SetSymbol(own);
    // A symbol set as an object passes its own name to the Symbol text, and symbol() returns that
    // object although no file is called "mine".
    EXPECT_EQ(sec.Marker.Symbol, QStringLiteral("mine"));
    EXPECT_EQ(sec.Marker.symbol(), own);
    TGIS_SymbolList::Clear();
}
