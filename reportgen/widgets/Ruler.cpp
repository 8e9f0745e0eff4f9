/*
 * Converts base coordinates to pixels and paints a graduated strip from them. Px does the
 * conversion, Marks works out which ticks and numbers fit, and paintEvent draws the background
 * bands, the marks, whatever OnPaint adds and the indicator, in that order. The graduation has its
 * own origin and extents, so it can run at another scale than the base coordinates. The setters
 * ask for a repaint themselves, but the public fields are plain data: after changing one, the
 * caller has to call update().
 */
#include "Ruler.h"

#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace reportgen {

// Works on absolute values and puts the sign back at the end, so halves round away from zero on
// both sides: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 gives -3. A zero divisor returns -1, which a
// caller cannot tell from a real -1.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0)
        return -1;
    const long long n = a * b;
    const long long half = std::llabs(c) / 2;
    const bool negative = (n < 0) != (c < 0);
    const long long q = (std::llabs(n) + half) / std::llabs(c);
    return int(negative ? -q : q);
}

TRuler::TRuler(QWidget* parent) : QWidget(parent) {
    resize(121, 15);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    setFont(f);
}

void TRuler::SetKind(TRulerKind kind) {
    m_kind = kind;
    update();
}

// Zero and negative values are ignored here and in the next two setters. Marks divides by all
// three values and steps by the division, so a zero would divide by zero.
void TRuler::SetScaleDivision(int v) {
    if (v > 0)
        m_division = v;
    update();
}
void TRuler::SetScaleInterval(int v) {
    if (v > 0)
        m_interval = v;
    update();
}
void TRuler::SetScaleUnit(int v) {
    if (v > 0)
        m_unit = v;
    update();
}

void TRuler::SetIndicator(int position) {
    if (position == m_indicator)
        return;
    m_indicator = position;
    update();
}

// An extent of 0 means "not set" and falls back to the window's logical DPI. With the default
// BaseExtent of 254, one inch of tenths of a millimetre then covers one logical inch on screen.
int TRuler::EffectivePixelExtent() const {
    if (PixelExtent)
        return PixelExtent;
    const QWidget* form = window();
    return form ? form->logicalDpiX() : 96;
}

int TRuler::EffectiveBaseExtent() const { return BaseExtent ? BaseExtent : EffectivePixelExtent(); }

int TRuler::ScalePixelExtentEffective() const {
    return ScalePixelExtent ? ScalePixelExtent : EffectivePixelExtent();
}

// Falls back in steps: ScaleExtent, then ScalePixelExtent, then PixelExtent, then the DPI.
int TRuler::ScaleExtentEffective() const {
    return ScaleExtent ? ScaleExtent : ScalePixelExtentEffective();
}

// With a BaseExtent of 254 at 96 DPI and both origins 0, Px(100) is 9600 / 254 = 37.8, rounded to
// 38.
int TRuler::Px(int v) const {
    return MulDiv((long long)v - BaseOrigin, EffectivePixelExtent(), EffectiveBaseExtent()) +
           PixelOrigin;
}

int TRuler::Length() const { return m_kind == rbHorizontal ? width() : height(); }

std::vector<TRuler::Mark> TRuler::Marks() const {
    std::vector<Mark> marks;
    const int pe = EffectivePixelExtent(), be = EffectiveBaseExtent();
    const int spe = ScalePixelExtentEffective(), se = ScaleExtentEffective();
    const int origin = Px(0);
    int end = (Size < 0 || Size == INT_MAX) ? INT_MAX : Px(Size);
    end = std::min(end, Length());
    const int so = MulDiv((long long)ScaleOrigin - BaseOrigin, pe, be) + PixelOrigin;
    // What rounding the scale origin to a whole pixel lost, in units of 1/se pixel. Adding it to
    // every mark keeps the graduation in line with Px when ScaleOrigin differs from BaseOrigin.
    const int c = MulDiv((long long)(ScaleOrigin - BaseOrigin) * pe - (long long)(so - PixelOrigin) * be,
                         se, be);
    int v = MulDiv((long long)origin - so, se, spe);
    // Cuts towards zero to a multiple of the division, so that the tests for numbers and long
    // ticks below can match.
    v -= v % m_division;
    int drawStart = std::max(origin, 0);
    const QFontMetrics fm(font());
    for (;;) {
        // Each pixel is computed afresh from the value, so rounding errors do not add up along the
        // ruler. With the defaults at 96 DPI, value 100 gives (9600 + 127) / 254 = 38.
        const long long num = (long long)spe * v + c;
        const long long pixel = (num >= 0 ? (num + se / 2) / se : (num - se / 2) / se) + so;
        if (pixel >= end)
            break;
        if (pixel > drawStart) {
            Mark m;
            m.Pixel = int(pixel);
            m.Value = v;
            if (v % m_interval == 0) {
                m.Kind = Mark::Number;
                m.Text = QString::number(std::abs(v / m_unit));
                const int tw = fm.horizontalAdvance(m.Text);
                const int left = m_kind == rbHorizontal ? int(pixel) - tw / 2 : int(pixel);
                const int right = m_kind == rbHorizontal ? left + tw
                                                         : int(pixel) + (fm.ascent() - fm.leading()) / 2;
                // A number is kept only if its text starts after the origin and stops before the
                // end; otherwise this value gets no mark at all. Moving drawStart to the end of
                // the text then drops the ticks that would run through it.
                if ((left > drawStart && right < end) || (left > origin && right < end)) {
                    marks.push_back(m);
                    drawStart = right;
                }
            } else {
                // With division 25 and interval 100, 25 and 75 are short ticks, 50 is a long one
                // and 100 is a number. The inner test avoids a modulo by zero when the interval is
                // 1.
                m.Kind = (v % (m_interval / 2 ? m_interval / 2 : 1) == 0) ? Mark::Long : Mark::Short;
                marks.push_back(m);
            }
        }
        v += m_division;
    }
    return marks;
}

void TRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool horizontal = m_kind == rbHorizontal;
    const int len = Length();
    const int origin = Px(0);
    const int mini = Min == INT_MIN ? INT_MIN : Px(Min);
    const int maxi = Max == INT_MAX ? INT_MAX : Px(Max);
    const int end = (Size < 0 || Size == INT_MAX) ? INT_MAX : Px(Size);
    if (!Transparent) {
        const QPalette& pal = palette();
        // Limits of five bands: before the origin, up to Min, the usable range, up to the end, and
        // beyond it. Clamping each limit between the previous one and the length keeps them in
        // order, so a band that falls outside shrinks to nothing and is skipped. With the default
        // fields only the band in Color remains.
        int stops[6] = {0, origin, std::max(origin, mini), maxi, end, len};
        for (int i = 1; i < 6; ++i)
            stops[i] = std::clamp(stops[i], stops[i - 1], len);
        const QColor colours[5] = {pal.color(QPalette::Dark), pal.color(QPalette::Button), Color,
                                   pal.color(QPalette::Button), pal.color(QPalette::Dark)};
        for (int i = 0; i < 5; ++i) {
            if (stops[i + 1] <= stops[i])
                continue;
            const QRect r = horizontal ? QRect(stops[i], 0, stops[i + 1] - stops[i], height())
                                       : QRect(0, stops[i], width(), stops[i + 1] - stops[i]);
            p.fillRect(r, colours[i]);
            if (Framed) {
                p.setPen(pal.color(QPalette::Light));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(pal.color(QPalette::Shadow));
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            }
        }
    }
    const QFontMetrics fm(font());
    p.setPen(palette().color(QPalette::WindowText));
    for (const Mark& m : Marks()) {
        if (m.Kind == Mark::Number) {
            const int tw = fm.horizontalAdvance(m.Text);
            if (horizontal)
                p.drawText(m.Pixel - tw / 2, 4 - fm.leading() + fm.ascent(), m.Text);
            else
                p.drawText(7 - (tw + 1) / 2, m.Pixel + (fm.ascent() - fm.leading()) / 2, m.Text);
        } else {
            const int a = m.Kind == Mark::Long ? 5 : 6, b = m.Kind == Mark::Long ? 10 : 8;
            if (horizontal)
                p.drawLine(m.Pixel, a, m.Pixel, b);
            else
                p.drawLine(a, m.Pixel, b, m.Pixel);
        }
    }
    // The hook gets the same painter, so a transform or clip it leaves behind also applies to the
    // indicator.
    if (OnPaint)
        OnPaint(this, p);
    if (m_indicator >= 0) {
        // This raster mode keeps the line visible on any background: blue stays blue over white
        // and turns yellow over black. A negative indicator is not drawn.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(Qt::blue);
        if (horizontal)
            p.drawLine(m_indicator, 1, m_indicator, height() - 1);
        else
            p.drawLine(1, m_indicator, width() - 1, m_indicator);
    }
}

} // namespace reportgen
