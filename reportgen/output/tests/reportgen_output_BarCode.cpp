#include "UBarCodeEx.h"
#include "UReportError.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace reportgen;

namespace {

int Modules(const QString& pattern) {
    return int(pattern.count(QLatin1Char('0')) + pattern.count(QLatin1Char('1')));
}

} // namespace

TEST(BarCode, Code39Patterns) {
    EXPECT_EQ(Code39Pattern(QStringLiteral("ab-1")), Code39Pattern(QStringLiteral("AB-1")));
    EXPECT_EQ(Modules(Code39Pattern(QString())), 34);
    // The underscore ends the encoding: start, A and B, no stop character.
    EXPECT_EQ(Modules(Code39Pattern(QStringLiteral("AB_C"))), 3 * 17);
    EXPECT_EQ(Code39Pattern(QStringLiteral("AB_C")),
              Code39Pattern(QStringLiteral("AB")).left(3 * 17));
    // The blank is in the alphabet.
    EXPECT_EQ(Modules(Code39Pattern(QStringLiteral("A B"))), 5 * 17);
    // "*" is narrow bar, wide space, narrow bar, narrow space, wide bar, narrow space, wide bar,
    // narrow space, narrow bar, then the gap.
    EXPECT_EQ(Code39Pattern(QString()).left(17), QStringLiteral("10001011101110100"));
}

TEST(BarCode, Ean13PatternsAndCheckDigit) {
    QString digits;
    const QString pattern = EAN13Pattern(QStringLiteral("000000000123"), &digits);
    EXPECT_EQ(Modules(pattern), 95);
    EXPECT_EQ(digits, QStringLiteral("000000001236"));
    EXPECT_EQ(EAN13CheckDigit(QStringLiteral("000000000000")), 0);
    EXPECT_EQ(EAN13CheckDigit(QStringLiteral("400638133393")), 1); // 4006381333931
    EXPECT_TRUE(pattern.startsWith(QStringLiteral("101-")));
    EXPECT_TRUE(pattern.endsWith(QStringLiteral("+101")));
}

TEST(BarCode, Ean13RefusesNonDigits) {
    QImage image(200, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    for (const QString& text : {QStringLiteral("12 3"), QStringLiteral("12a")}) {
        try {
            DrawEAN13(painter, 96, text, 2.0, QRect(10, 0, 190, 80));
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const EReportgenError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Le code doit être numérique"));
        }
    }
    EXPECT_NO_THROW(DrawEAN13(painter, 96, QString(), 2.0, QRect(10, 0, 190, 80)));
}

TEST(BarCode, BarsFillTheWidthOnePixelShort) {
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_EQ(DrawBarPattern(painter, QRect(0, 0, 96, 40), 0, QStringLiteral("1101")), 24);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(46, 38), QColor(Qt::black)); // a run of two modules: one rectangle
    EXPECT_EQ(image.pixelColor(47, 0), QColor(Qt::white));  // one pixel narrower
    EXPECT_EQ(image.pixelColor(10, 39), QColor(Qt::white)); // one pixel shorter
    EXPECT_EQ(image.pixelColor(80, 10), QColor(Qt::black));

    // Narrower than the module count (a screen's resolution), or a module width rounded up:
    // the bars still keep inside the object's width.
    for (const int wide : {10, 150, 29}) {
        QImage narrow(400, 10, QImage::Format_RGB32);
        narrow.fill(Qt::white);
        QPainter p2(&narrow);
        const QString pattern = wide == 29 ? QStringLiteral("1010101011111111101") // 19 modules
                                           : Code39Pattern(QStringLiteral("DUPONT 2026"));
        EXPECT_GE(DrawBarPattern(p2, QRect(0, 0, wide, 10), 0, pattern), 1);
        p2.end();
        int right = -1;
        for (int x = 0; x < narrow.width(); ++x)
            if (qGray(narrow.pixel(x, 5)) < 128)
                right = x;
        EXPECT_GE(right, wide / 2) << wide;
        EXPECT_LT(right, wide) << wide << ": the bars run past the object";
    }
}

TEST(BarCode, GuardBarsReachTheBottom) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawEAN13(painter, 254, QStringLiteral("123"), 2.0, QRect(20, 0, 190, 100));
    painter.end();
    const int a = MmToPixels(254, 2.0); // 20 pixels
    EXPECT_EQ(a, 20);
    // The start guard (first module) reaches the bottom; a data bar stops a pixels above it.
    EXPECT_EQ(image.pixelColor(20, 97), QColor(Qt::black));
    bool dataBarShort = true;
    for (int x = 20 + 3 * 2; x < 20 + 45 * 2; ++x) {
        if (image.pixelColor(x, 79) == QColor(Qt::black))
            dataBarShort = false;
    }
    EXPECT_TRUE(dataBarShort);
}
