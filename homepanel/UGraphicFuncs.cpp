/*
 * Changes, measures and draws pictures and text for the panel through free functions that keep no
 * state between calls. The picture functions work in place and bring the image into a known 32-bit
 * or 24-bit format before its pixels or rows are changed. BlendTowards is the exception: it
 * converts nothing, clips to the common area and hands runs of pixels to blendRun. The mirror
 * under the list of recent views uses FlipVertical first and FadeAlphaDown second, since the flip
 * drops the alpha channel.
 */
#include "UGraphicFuncs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace homepanel {

void GhostPicture(QImage& png, int alphaDivisor) {
    // Besides empty pictures this keeps a zero divisor away from the integer division below.
    if (png.isNull() || alphaDivisor == 0)
        return;
    // An indexed picture is turned grey through its colour table alone; the pixel indexes stay as
    // they are.
    if (png.format() == QImage::Format_Indexed8) {
        QList<QRgb> table = png.colorTable();
        for (QRgb& c : table) {
            const int l = int(std::lround(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c)));
            c = qRgba(l, l, l, qAlpha(c));
        }
        png.setColorTable(table);
        return;
    }
    if (png.isGrayscale() && !png.hasAlphaChannel())
        return;
    // Taken before the conversion and used again per pixel. ARGB32 holds colours not multiplied by
    // alpha, so dividing the alpha leaves the grey value intact.
    const bool alpha = png.hasAlphaChannel();
    if (png.format() != QImage::Format_ARGB32)
        png = png.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < png.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(png.scanLine(y));
        for (int x = 0; x < png.width(); ++x) {
            const QRgb c = line[x];
            // Red 200, green 100, blue 0 gives 60 + 59 + 0 = 119 for all three channels; an alpha
            // of 255 with divisor 2 becomes 127.
            const int l = int(std::lround(0.3 * qRed(c) + 0.59 * qGreen(c) + 0.11 * qBlue(c)));
            line[x] = qRgba(l, l, l, alpha ? qAlpha(c) / alphaDivisor : 255);
        }
    }
}

// A channel of 200 darkened by 25 percent becomes 150. Percentages from 0 to 100 keep the channels
// in range; the result is opaque whatever the alpha of the input.
QColor DarkenColor(const QColor& color, int percent) {
    auto d = [percent](int c) { return c - int(std::lround(c * percent / 100.0)); };
    return QColor(d(color.red()), d(color.green()), d(color.blue()));
}

void FadeAlphaDown(QImage& png) {
    if (png.isNull())
        return;
    png = png.convertToFormat(QImage::Format_ARGB32);
    // For 11 rows a is 8: row 0 gets 64, row 4 gets 32, row 8 gets 0, and the rows below stay at
    // 0. Any alpha the picture had is overwritten. A single row gives a = 0, which the loop
    // handles apart to avoid dividing by zero.
    const int a = int(std::lround((png.height() - 1) * 4 / 5.0));
    for (int i = 0; i < png.height(); ++i) {
        const int alpha = i <= a ? (a == 0 ? 64 : 64 - int(std::lround(64.0 * i / a))) : 0;
        auto* line = reinterpret_cast<QRgb*>(png.scanLine(i));
        for (int x = 0; x < png.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
    }
}

void FlipVertical(QImage& bitmap) {
    bitmap = bitmap.convertToFormat(QImage::Format_RGB888).mirrored(false, true);
}

// drawText with a point expects the baseline, so the ascent is added to the centred top. In a
// rectangle 40 high starting at 0, a font 16 high with ascent 13 has its top at 12 and its
// baseline at 25.
void DrawTextVCentred(QPainter& p, const QRect& r, const QString& text) {
    const QString t = text.trimmed();
    const QFontMetrics fm(p.font());
    const int top = r.top() + (r.height() - fm.height()) / 2;
    p.drawText(QPoint(r.left(), top + fm.ascent()), t);
}

QFont UseClearType(QFont font) {
    if (font.pointSize() == 10 || font.pointSize() == 12)
        font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Offsets are zero or negative, so the subtraction moves the thumb down. With visible 210, content
// 410 and offset -100, v is 200 and c is 400: length 100, top 55. At the last offset, -200, the
// thumb ends at 205, 5 pixels short of the edge.
TScrollThumb ScrollThumb(int offset, int content, int visible) {
    TScrollThumb t;
    const int v = visible - 10, c = content - 10;
    if (c == 0)
        return t;
    t.Length = std::max(3, int(std::lround(double(v) * v / c)));
    t.Top = 5 - int(std::lround(double(v) * offset / c));
    t.Shown = v < c;
    return t;
}

bool CaptureClientArea(QWidget* window, QImage& bitmap) {
    if (!window)
        return false;
    if (window->width() <= 0 || window->height() <= 0) {
        bitmap = QImage();
        return true;
    }
    bitmap = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !bitmap.isNull();
}

bool CaptureClientArea(HWND window, QImage& bitmap) {
    return CaptureClientArea(winmsg::WidgetFromHandle(window), bitmap);
}

// Only the size of rect counts; its position comes from origin. A form of 200 by 100 in 800 by 600
// at origin (10, 20) lands at (310, 270). A form larger than rect starts before the origin.
QPoint CentreForm(const QSize& form, const QPoint& origin, const QRect& rect) {
    return QPoint(origin.x() + (rect.width() - form.width()) / 2,
                  origin.y() + (rect.height() - form.height()) / 2);
}

void CentreForm(QWidget& form, const QPoint& origin, const QRect& rect) {
    form.move(CentreForm(form.size(), origin, rect));
}

// fill and box act independently, and the text is drawn in either case. The painter's font, pen
// and, with box, brush stay changed afterwards.
void PaintMessageBox(QPainter& p, const QRect& r, const QString& text, const QColor& ink,
                     const QColor& back, bool fill, bool box) {
    if (fill)
        p.fillRect(r, back);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics fm(f);
    // The 32 extra pixels are 16 on each side, matching the 16 pixel offset at which the text line
    // is drawn.
    QRect b(0, 0, fm.horizontalAdvance(text) + 32, fm.height() + 32);
    b.moveCenter(r.center());
    if (box) {
        p.setPen(Qt::black);
        p.setBrush(QColor(192, 192, 192));
        p.drawRoundedRect(b, 6, 6);
    }
    p.setPen(ink);
    p.drawText(QRect(b.left(), b.top() + 16, b.width(), fm.height()), Qt::AlignHCenter, text);
}

namespace {

// One run of pixels. With SSE2, four pixels at a time on 16-bit lanes: every product and sum
// stays below 65536, so the result is the same as the plain loop's.
void blendRun(quint32* __restrict f, const quint32* __restrict t, qsizetype n, quint32 k) {
    // The weights add up to 256, so the shift by 8 divides exactly by their sum. This needs k
    // between 0 and 256.
    const quint32 j = 256 - k;
    qsizetype x = 0;
#ifdef __SSE2__
    const __m128i kk = _mm_set1_epi16(short(k)), jj = _mm_set1_epi16(short(j));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), jj),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), kk)),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), jj),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), kk)),
            8);
        // The largest lane is 255 * 256 >> 8 = 255, so the saturating pack changes no value. The
        // next step puts the frame's own alpha byte back.
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(f + x),
                         _mm_or_si128(_mm_andnot_si128(alpha, mixed), _mm_and_si128(alpha, a)));
    }
#endif
    // Takes the pixels left over from the groups of four: for n = 10, the last two. Without SSE2
    // it does the whole run.
    for (; x < n; ++x) {
        const quint32 a = f[x], b = t[x];
        // The mask after the shift removes the fraction bits of red, which would otherwise land in
        // green's byte.
        const quint32 rb = (((a & 0x00FF00FFu) * j + (b & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
        const quint32 g = (((a & 0x0000FF00u) * j + (b & 0x0000FF00u) * k) >> 8) & 0x0000FF00u;
        f[x] = (a & 0xFF000000u) | rb | g;
    }
}

} // namespace

// Both pictures must have 32 bits per pixel, because their bytes are read as whole pixels. At 1
// percent k is 3, so a value of 100 moving towards 200 becomes (253 * 100 + 3 * 200) >> 8 = 101.
void BlendTowards(QImage& frame, const QImage& target, int width, int height, int percent) {
    const quint32 k = quint32(std::lround(256.0 * percent / 100.0));
    const int w = std::min({width, frame.width(), target.width()});
    const int h = std::min({height, frame.height(), target.height()});
    if (w <= 0 || h <= 0)
        return;
    // f + floor(k (t - f) / 256) = floor(((256 - k) f + k t) / 256): both terms stay positive,
    // so red and blue share one multiplication and green takes another.
    auto* f = reinterpret_cast<quint32*>(frame.bits());
    const auto* t = reinterpret_cast<const quint32*>(target.constBits());
    // Row lengths in pixels. When both equal the blended width, the rows follow each other without
    // gaps and are handled as one run.
    const qsizetype fs = frame.bytesPerLine() / 4, ts = target.bytesPerLine() / 4;
    if (fs == w && ts == w) {
        blendRun(f, t, qsizetype(w) * h, k);
        return;
    }
    for (int y = 0; y < h; ++y)
        blendRun(f + y * fs, t + y * ts, w, k);
}

} // namespace homepanel
