/*
 * Keeps the pane's embedded pictures in one process-wide array and supplies the fonts, text
 * measures, drawing calls and colour arithmetic used with them. LoadPictures fills the array, with
 * the TSysPng value as index, and the drawing helpers read it through Png. Before loading and
 * after FreePictures the entries are null images, which have size 0 x 0 and paint nothing. Text is
 * measured either on a fixed off-screen image or on the painter's own device, depending on the
 * helper.
 */
#include "UDatas.h"

#include "UColor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <array>
#include <cmath>

namespace summarypane {

// Read whenever ArialFont builds a font, so a change does not affect fonts made earlier.
bool g_ClearType = true;

namespace {

// Indexed by the TSysPng value, so the order must follow that enum; each name is also the
// picture's file name in the resources.
const char* const kNames[kSysPngCount] = {
    "Badge0", "Badge1", "Badge2", "HolderTag0", "HolderTag1", "HolderTag2", "HolderIcon0",
    "HolderIcon0s", "HolderIcon1", "HolderIcon1s", "InfoTag0", "InfoTag1", "InfoTag2", "InfoIcon0",
    "InfoIcon0s", "DeadTag0", "DeadTag1", "DeadTag2", "DeadIcon0", "DeadIcon0s", "DeadIcon1",
    "DeadIcon1s", "Content0", "Content1", "Content2", "Content3", "Content4", "Content5",
    "Category0", "Category1", "Category2", "Category3", "Category4", "Shadow", "RightArrow",
    "RightArrowGhost", "ButtonAddHover", "ButtonAddBlueGhost", "ButtonAddGreenGhost",
    "ButtonAddPinkGhost", "ButtonFullScreen", "ButtonFullScreenGhost", "ButtonNormalScreen",
    "ButtonNormalScreenGhost", "DeadBanner", "ButtonDeadHide", "ButtonDeadHideHover",
    "ButtonDeadShow", "ButtonDeadShowHover", "RedTag0", "RedTag1", "RedTag2"};

std::array<QImage, kSysPngCount>& pictures() {
    static std::array<QImage, kSysPngCount> p;
    return p;
}
// Says that LoadPictures has run, not that every picture was found.
bool g_loaded = false;

// A 96-dpi device, so that measures agree with what is painted into the off-screen image.
const QImage& measureDevice() {
    static const QImage img(1, 1, QImage::Format_RGB32);
    return img;
}

} // namespace

QString SysPngName(TSysPng png) {
    return QString::fromLatin1(kNames[int(png)]);
}

// A missing resource yields a null image without an error. Premultiplied ARGB is the format
// QPainter blends fastest.
void LoadPictures() {
    for (int i = 0; i < kSysPngCount; ++i)
        pictures()[size_t(i)] =
            QImage(QStringLiteral(":/summarypane/%1.png").arg(QLatin1String(kNames[i])))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    g_loaded = true;
}

void FreePictures() {
    for (auto& p : pictures())
        p = QImage();
    g_loaded = false;
}

bool PicturesLoaded() {
    return g_loaded;
}

// Refers to the array entry itself, so a reference kept across FreePictures then sees a null
// image.
const QImage& Png(TSysPng png) {
    return pictures()[size_t(png)];
}

QSize PngSize(TSysPng png) {
    return Png(png).size();
}

QCursor LibraryCursor(int index) {
    const char* name = index == crHandOver        ? "HandOver"
                       : index == crScrollHand    ? "ScrollHand"
                       : index == crScrollHandHld ? "ScrollHandHld"
                                                  : nullptr;
    // A QPixmap needs a QGuiApplication, so without one, or for an index not listed above, the
    // plain arrow is returned. A picture that fails to load gives the pointing hand.
    if (!name || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QCursor(Qt::ArrowCursor);
    QPixmap pm(QStringLiteral(":/summarypane/%1.png").arg(QLatin1String(name)));
    return pm.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(pm, 12, 4);
}

// The size is in points, so the pixel size depends on the device: 9 points at 96 dpi are 12
// pixels.
QFont ArialFont(int size, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(size);
    f.setBold(bold);
    f.setStyleStrategy(g_ClearType ? QFont::PreferAntialias : QFont::NoAntialias);
    return f;
}

QFont DefaultBitmapFont(bool bold) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

int TextWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font, &measureDevice()).horizontalAdvance(text);
}

int TextHeight(const QFont& font, const QString& text) {
    Q_UNUSED(text);
    return QFontMetrics(font, &measureDevice()).height();
}

// Takes y as the top of the text, whereas QPainter expects the baseline, hence the added ascent.
// The returned advance lets a caller continue at x plus the result.
int TextOut(QPainter& p, int x, int y, const QString& text) {
    const QFontMetrics fm(p.font(), p.device());
    p.drawText(x, y + fm.ascent(), text);
    return fm.horizontalAdvance(text);
}

void DrawTextIn(QPainter& p, const TRect& r, int flags, const QString& text, bool ellipsis) {
    QString shown = text;
    if (ellipsis)
        shown = QFontMetrics(p.font(), p.device()).elidedText(text, Qt::ElideRight, r.Width());
    p.drawText(r.q(), flags | Qt::TextSingleLine, shown);
}

// Returns the rectangle actually painted, at the picture's natural size. A 16-pixel picture in a
// width of 21 gets 2 pixels on the left and 3 on the right; a larger one spills over both sides.
TRect DrawPngCentered(QPainter& p, TSysPng png, const TRect& r) {
    const QImage& img = Png(png);
    const int x = r.Left + (r.Width() - img.width()) / 2;
    const int y = r.Top + (r.Height() - img.height()) / 2;
    p.drawImage(x, y, img);
    return Rect(x, y, x + img.width(), y + img.height());
}

void DrawPng(QPainter& p, TSysPng png, int x, int y) {
    p.drawImage(x, y, Png(png));
}

void StretchPng(QPainter& p, TSysPng png, const TRect& r) {
    if (!r.IsEmpty())
        p.drawImage(r.q(), Png(png));
}

// Multiplies in 64 bits and rounds halves away from zero: 5 * 3 / 2 gives (15 + 1) / 2 = 8, and -5
// * 3 / 2 gives -8. A zero divisor yields -1, and the quotient must fit an int.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const qint64 n = qint64(a) * b;
    const qint64 half = std::abs(qint64(c)) / 2;
    const qint64 q = (n >= 0) == (c > 0) ? (std::abs(n) + half) / std::abs(qint64(c)) : -((std::abs(n) + half) / std::abs(qint64(c)));
    return int(q);
}

QColor ColorOf(qint32 tcolor) {
    return rtl::TColorToQColor(tcolor);
}

// Luminance moved on the 0-240 HLS scale, hue and saturation kept.
qint32 ColorAdjustLuma(qint32 tcolor, int delta) {
    const QColor c = ColorOf(tcolor);
    const double r = c.red() / 255.0, g = c.green() / 255.0, b = c.blue() / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double h = 0, s = 0, l = (mx + mn) / 2;
    // Greys skip this block, which would divide by zero, and keep saturation 0.
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    // Delta counts in 240ths: grey 128 has luminance 120.47, so +20 rounds to 140 and comes out as
    // grey 149. Clamping stops at black and white.
    l = std::clamp(std::round(l * 240 + delta), 0.0, 240.0) / 240.0;
    // Wrapping t once is enough, since h lies in [0, 1) and is shifted by a third at most.
    auto hue = [](double p, double q, double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.0 / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5)
            return q;
        if (t < 2.0 / 3)
            return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double rr = l, gg = l, bb = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double pp = 2 * l - q;
        rr = hue(pp, q, h + 1.0 / 3);
        gg = hue(pp, q, h);
        bb = hue(pp, q, h - 1.0 / 3);
    }
    return rtl::RGB(int(std::lround(rr * 255)), int(std::lround(gg * 255)),
                    int(std::lround(bb * 255)));
}

// Subtracts the same amount from each channel, unlike QColor::darker, which takes a percentage.
// Channels stop at 0, so (10, 100, 200) less 30 gives (0, 70, 170), and the result is opaque.
QColor Darker(const QColor& c, int amount) {
    return QColor(std::max(0, c.red() - amount), std::max(0, c.green() - amount),
                  std::max(0, c.blue() - amount));
}

QColor Lighter(const QColor& c, int amount) {
    return QColor(std::min(255, c.red() + amount), std::min(255, c.green() + amount),
                  std::min(255, c.blue() + amount));
}

} // namespace summarypane
