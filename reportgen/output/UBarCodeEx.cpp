/*
 * Turns a text into a string of bar modules and paints that string across a rectangle, for Code 39
 * and EAN-13. Both kinds take the same two steps: a pattern function spells out the modules, then
 * DrawBarPattern scales them to the width and fills the bars. EAN-13 also prints its digits,
 * placed by the module width that DrawBarPattern returns, so the bars have to be drawn first.
 * Nothing is kept between calls, and the painter gets its state back after each drawing step.
 */
#include "UBarCodeEx.h"

#include "UReportError.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace reportgen {

namespace {

// Code 39: each character's nine elements, bar first, "w" wide and "n" narrow.
struct Code39Char {
    char c;
    const char* elements;
};
// Each entry has three wide and six narrow elements, which makes 3 x 3 + 6 = 15 modules for every
// character. A new entry that breaks this would change the width of the code.
constexpr Code39Char kCode39[] = {
    {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"},
    {'9', "nnwwnnwnn"}, {'0', "nnnwwnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"},
    {'$', "nwnwnwnnn"}, {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
};

const char* code39Elements(QChar c) {
    const QChar upper = c.toUpper();
    // Must come before the cast to char, which would cut U+0141 down to 0x41 and take it for an
    // "A".
    if (upper.unicode() > 0x7f)
        return nullptr;
    for (const Code39Char& entry : kCode39) {
        if (entry.c == char(upper.unicode()))
            return entry.elements;
    }
    return nullptr;
}

// The tables depend on each other: kRight is kOdd with 0 and 1 swapped, and kEven is kRight read
// backwards. For digit 0 that is 0001101, 1110010 and 0100111.
const char* const kOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                              "0110001", "0101111", "0111011", "0110111", "0001011"};
const char* const kEven[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kRight[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
// Indexed by the first digit, which gets no bars of its own: it is carried by the choice of "A"
// (kOdd) or "B" (kEven) for the six digits after it.
const char* const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// Does no check, and the result is used as a table index, so the caller must pass only 0 to 9.
int digit(QChar c) {
    return c.unicode() - '0';
}

} // namespace

int MmToPixels(int dotsPerInch, double millimetres) {
    return int(std::lround(dotsPerInch * millimetres / 25.4));
}

QString Code39Pattern(const QString& text) {
    const QString framed = QLatin1Char('*') + text + QLatin1Char('*');
    QString pattern;
    for (QChar c : framed) {
        const char* elements = code39Elements(c);
        // The pattern ends here, without the rest of the text and without the closing "*".
        if (!elements)
            break;
        for (int i = 0; i < 9; ++i) {
            // Even positions are bars and odd ones spaces. "*" is nwnnwnwnn and becomes
            // 100010111011101.
            const QChar module = i % 2 == 0 ? QLatin1Char('1') : QLatin1Char('0');
            pattern += QString(elements[i] == 'w' ? 3 : 1, module);
        }
        // A character starts and ends with a bar, so without this gap its last bar would melt into
        // the next one. With it a character takes 17 modules.
        pattern += QStringLiteral("00");
    }
    return pattern;
}

int EAN13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < twelveDigits.size(); ++i)
        sum += digit(twelveDigits[i]) * (i % 2 == 0 ? 1 : 3);
    // For 123456789012 the sum is 26 + 3 x 22 = 92, so the digit is 10 - 2 = 8. The outer
    // remainder turns a 10 into 0.
    return (10 - sum % 10) % 10;
}

QString EAN13Pattern(const QString& digits, QString* following) {
    // Needs exactly twelve digits. The result has 3 + 42 + 5 + 42 + 3 = 95 modules, with the signs
    // placed so that only the three guards reach full height.
    const int first = digit(digits[0]);
    const QString withCheck = digits + QString::number(EAN13CheckDigit(digits));
    QString pattern = QStringLiteral("101-");
    for (int i = 1; i <= 6; ++i) {
        // For 123456789012 the first digit 1 selects AABABB, so 2, 3 and 5 come from kOdd and 4, 6
        // and 7 from kEven.
        const int d = digit(withCheck[i]);
        pattern += QLatin1String(kParity[first][i - 1] == 'A' ? kOdd[d] : kEven[d]);
    }
    pattern += QStringLiteral("+01010-");
    for (int i = 7; i <= 12; ++i)
        pattern += QLatin1String(kRight[digit(withCheck[i])]);
    pattern += QStringLiteral("+101");
    if (following)
        *following = withCheck.mid(1);
    return pattern;
}

int DrawBarPattern(QPainter& painter, const QRect& rect, int guard, const QString& pattern) {
    int modules = 0;
    for (QChar c : pattern) {
        if (c == QLatin1Char('0') || c == QLatin1Char('1'))
            ++modules;
    }
    // With 95 modules, a width of 200 gives 2 pixels each and 190 in all, which fits. A width of
    // 150 also rounds to 2, but 190 is too wide, so the modules become 150 / 95 = 1.58 pixels and
    // 1 is returned.
    int m = modules > 0 ? int(std::lround(double(rect.width()) / modules)) : 1;
    if (m == 0)
        m = 1;
    // Whole-pixel modules that would run past the object (a screen's resolution, or a width
    // rounded up) give way to modules of the object's width over their count: the bar code
    // keeps to its object, as the designer shows it.
    const bool fits = modules == 0 || m * modules <= rect.width();
    const double module = fits ? m : double(rect.width()) / modules;
    if (!fits)
        m = std::max(1, rect.width() / modules);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    double x = rect.left();
    int h = rect.height();
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('+')) {
            h += guard;
            ++i;
        } else if (c == QLatin1Char('-')) {
            h -= guard;
            ++i;
        } else if (c == QLatin1Char('0')) {
            x += module;
            ++i;
        } else if (c == QLatin1Char('1')) {
            // Neighbouring modules are painted as one rectangle. Painted singly, each would lose
            // its own pixel and a wide bar would fall into stripes.
            int j = 0;
            while (i < pattern.size() && pattern[i] == QLatin1Char('1')) {
                ++j;
                ++i;
            }
            // Filled without outline: one pixel narrower and shorter than the box.
            if (fits)
                painter.fillRect(QRect(int(x), rect.top(), m * j - 1, h - 1), Qt::black);
            else
                painter.fillRect(QRectF(x, rect.top(), module * j, h - 1), Qt::black);
            // Moves on by the full width, so the pixel left out of the bar does not shift the bars
            // after it.
            x += module * j;
        } else {
            ++i;
        }
    }
    painter.restore();
    return m;
}

bool DrawCode39(QPainter& painter, const QString& text, const QRect& rect) {
    DrawBarPattern(painter, rect, 0, Code39Pattern(text));
    return true;
}

void DrawEAN13(QPainter& painter, int dotsPerInchY, const QString& text, double guardMm,
               const QRect& rect) {
    // Checked before the pattern is built, because its digits index the tables.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EReportgenError(QStringLiteral("Le code doit être numérique"));
    }
    // Short texts are filled with zeros on the left, "123" becoming 000000000123; of longer ones
    // the last twelve digits are kept.
    const QString twelve = (QString(12, QLatin1Char('0')) + text).right(12);
    const QString first = twelve.left(1);
    QString following;
    const QString pattern = EAN13Pattern(twelve, &following);
    const int a = MmToPixels(dotsPerInchY, guardMm);
    const int m = DrawBarPattern(painter, rect, a, pattern);

    painter.save();
    QFont font(QStringLiteral("Times New Roman"));
    // The digits are as high as the strip that the shortened bars leave free. The minimum of 1 is
    // there because Qt refuses a pixel size of 0.
    font.setPixelSize(qMax(1, a));
    font.setWeight(QFont::Light);
    // Average character width round(6 x m): stretch the face to it.
    const QFontMetrics plain(font);
    const int average = qMax(1, plain.averageCharWidth());
    // Six modules per character keeps a digit within the seven modules of its bars. The limits are
    // the range that setStretch accepts.
    font.setStretch(qBound(1, int(std::lround(100.0 * 6 * m / average)), 4000));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(font);
    const int bottom = rect.top() + rect.height();
    const int top = bottom - a;
    auto put = [&](int x, const QString& digits) {
        // drawText takes the baseline, so the ascent is added to bring the top of the digits to
        // the strip.
        painter.drawText(QPoint(x, top + metrics.ascent()), digits);
    };
    // The first digit stands outside the rectangle on the left, so the layout needs room there.
    // The left group starts after the 3 guard modules and the right one at module 48, within the
    // centre guard that covers 45 to 49.
    put(rect.left() - metrics.horizontalAdvance(first), first);
    put(rect.left() + 3 * m, following.left(6));
    put(rect.left() + 48 * m, following.mid(6));
    painter.restore();
}

void DrawBarCode(QPainter& painter, const QRect& rect, int type, const QString& value,
                 int dotsPerInchY) {
    if (type == bcEAN13)
        DrawEAN13(painter, dotsPerInchY, value, 2.0, rect);
    else
        DrawCode39(painter, value, rect);
}

} // namespace reportgen
