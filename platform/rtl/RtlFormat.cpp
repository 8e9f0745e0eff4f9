/*
 * Turns numbers into text and text into numbers under a set of FormatSettings. Output starts from
 * a Decimal, the value's decimal digits as text, which is rounded there and then laid out by
 * fixedText, generalText, currencyText or applyMask; rounding must come first, since the layout
 * steps only cut or pad. Input goes through parseFloat or parseInteger, which the throwing, Try
 * and Def functions share. Format reads its specifiers from left to right and sends floating-point
 * ones to FloatToStrF. Overloads without settings use DefaultFormatSettings(). Examples in the
 * comments below assume ',' as decimal separator.
 */
#include "RtlFormat.h"

#include "RtlError.h"

#include <QByteArray>
#include <QList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace rtl {

namespace {

// A finite value as 0.d1d2d3... x 10^exponent; digits carry no trailing zeros; zero has none.
struct Decimal {
    // Stays set when the value is zero or is rounded to zero, so callers test isZero() before
    // writing a minus.
    bool negative = false;
    QByteArray digits;
    // Position of the decimal point relative to the first digit: 123.45 is "12345" with 3, and
    // 0.00123 is "123" with -2.
    int exponent = 0;
    bool isZero() const { return digits.isEmpty(); }
};

void stripTrailingZeros(Decimal& d) {
    while (!d.digits.isEmpty() && d.digits.back() == '0')
        d.digits.chop(1);
    // Zero has one form only, no digits and exponent 0, which the layout code relies on.
    if (d.digits.isEmpty())
        d.exponent = 0;
}

// The value's 18 significant digits (what the extended type holds of a double).
Decimal toDecimal(double v) {
    // Expects a finite value; the callers answer NaN and infinities beforehand, as these print no
    // exponent to look for.
    Decimal d;
    d.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0)
        return d;
    char buf[64];
    // One digit before the point and 17 after it make the 18.
    std::snprintf(buf, sizeof buf, "%.17e", v);
    // "d.ddddddddddddddddde+XX"
    QByteArray s(buf);
    const qsizetype e = s.indexOf('e');
    // Joins the first digit to those after the point, skipping the point itself without looking at
    // it.
    d.digits = s.left(1) + s.mid(2, e - 2);
    // One more than printf's exponent, because the point moves from behind the first digit to in
    // front of it: 1.5e+00 becomes "15" with exponent 1.
    d.exponent = s.mid(e + 1).toInt() + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first keep digits, rounding halves up (away from zero).
void roundToDigits(Decimal& d, int keep) {
    if (keep >= d.digits.size())
        return;
    // The first digit lies at least one place beyond the last one kept, so the value is under half
    // a unit: 0.004 to one decimal has exponent -2 and keep -1, and becomes zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // Only the first dropped digit decides. With keep 0 that is the first digit of all: 0.05 to
    // one decimal drops its '5', rounds up and becomes 0.1 through the carry below.
    const bool up = d.digits[keep] >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        // Carries through nines: 9.99 kept to two digits is "99", turns into "00", gets a '1' in
        // front and its exponent raised from 1 to 2, hence 10.
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.prepend('1');
            d.exponent += 1;
        } else {
            d.digits[i] = char(d.digits[i] + 1);
        }
    }
    stripTrailingZeros(d);
}

// Rounded to at most precision significant digits and decimals places after the point.
Decimal rounded(double v, int precision, int decimals) {
    Decimal d = toDecimal(v);
    if (d.isZero())
        return d;
    precision = std::clamp(precision, 1, 18);
    // exponent + decimals is the count of digits down to the wanted place: 123.456 to two decimals
    // keeps 3 + 2 = 5. The tighter of the two limits wins.
    const int keep = std::min(precision, d.exponent + decimals);
    roundToDigits(d, keep);
    return d;
}

QString digitsAt(const Decimal& d, int from, int count) {
    // Digits from 0-based position from (relative to the first), zeros past the end.
    QString out;
    // Positions before the first digit also give zeros, which supplies those after the point in
    // small numbers: 0.05 has exponent -1, so two digits from -1 are "05".
    for (int i = from; i < from + count; ++i)
        out += (i >= 0 && i < d.digits.size()) ? QChar(d.digits[i]) : QChar(u'0');
    return out;
}

QString groupThousands(const QString& intPart, QChar sep) {
    QString out;
    const qsizetype n = intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += intPart[i];
        // left is the number of digits still to come; a separator follows when it is a multiple of
        // three but not zero, so none ends the text.
        const qsizetype left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += sep;
    }
    return out;
}

QString nonFinite(double v) {
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString exponentText(int e, int minDigits, bool plusSign) {
    QString out;
    if (e < 0)
        out += u'-';
    else if (plusSign)
        out += u'+';
    // minDigits pads but never cuts: 5 with two digits is "05", 123 stays "123".
    out += QString::number(std::abs(e)).rightJustified(minDigits, u'0');
    return out;
}

QString fixedText(const Decimal& d, int decimals, const FormatSettings& fs, bool thousands) {
    // d must already be rounded to decimals places, as surplus digits are cut here. A value below
    // 1 has no integer digits and gets a single "0". The sign is left to the caller.
    QString intPart = d.exponent > 0 ? digitsAt(d, 0, d.exponent) : QStringLiteral("0");
    if (thousands)
        intPart = groupThousands(intPart, fs.ThousandSeparator);
    QString out = intPart;
    if (decimals > 0)
        out += fs.DecimalSeparator + digitsAt(d, d.exponent, decimals);
    return out;
}

QString generalText(const Decimal& d, int precision, int expDigits, const FormatSettings& fs) {
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    // Plain notation is kept down to 0.0001, whose exponent is -3; 0.00001 becomes "1E-5". At the
    // upper end the limit is precision: 1234567 rounded to 5 digits has exponent 7 and gives
    // "1,2346E6".
    if (d.exponent > precision || d.exponent < -3) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1)
            out += fs.DecimalSeparator + QString::fromLatin1(d.digits.mid(1));
        out += u'E' + exponentText(d.exponent - 1, expDigits, false);
    } else if (d.exponent <= 0) {
        // The zeros between point and first digit number -exponent: 0.0001 is "1" with exponent
        // -3, so three zeros precede the 1.
        out = QStringLiteral("0") + fs.DecimalSeparator + QString(-d.exponent, u'0') +
              QString::fromLatin1(d.digits);
    } else {
        // Integer places beyond the stored digits are filled with zeros: 1200 is held as "12" with
        // exponent 4.
        out = digitsAt(d, 0, d.exponent);
        if (d.digits.size() > d.exponent)
            out += fs.DecimalSeparator + QString::fromLatin1(d.digits.mid(d.exponent));
    }
    return out;
}

QString currencyText(const QString& number, bool negative, const FormatSettings& fs) {
    const QString& c = fs.CurrencyString;
    const QString& n = number;
    // number comes in without a sign; the minus or the parentheses are added by the pattern alone.
    // Values of CurrencyFormat other than 0, 1 and 2 share the default, number, space, symbol.
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 0:
            return c + n;
        case 1:
            return n + c;
        case 2:
            return c + u' ' + n;
        default:
            return n + u' ' + c;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return u'(' + c + n + u')';
    case 1:
        return u'-' + c + n;
    case 2:
        return c + u'-' + n;
    case 3:
        return c + n + u'-';
    case 4:
        return u'(' + n + c + u')';
    case 5:
        return u'-' + n + c;
    case 6:
        return n + u'-' + c;
    case 7:
        return n + c + u'-';
    case 9:
        return u'-' + c + u' ' + n;
    case 10:
        return n + u' ' + c + u'-';
    case 11:
        return c + u' ' + n + u'-';
    case 12:
        return c + u' ' + u'-' + n;
    case 13:
        return n + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + n + u')';
    case 15:
        return u'(' + n + u' ' + c + u')';
    // Serves pattern 8 and every value not listed: minus, number, space, symbol.
    default:
        return u'-' + n + u' ' + c;
    }
}

// ---- FormatFloat masks ----

struct MaskToken {
    // IntDigit and FracDigit are placeholders before and after the point. Literal text keeps its
    // place between them, so a mask can put characters inside a number.
    enum Kind { Literal, IntDigit, FracDigit, Point, Exponent } kind;
    QString text;      // Literal
    QChar digit;       // '0' or '#'
    bool plus = false; // Exponent: E+ always signs
    // Least number of exponent digits, 1 to 4 once parseMask has built the token.
    int expDigits = 0;
};

// One section of a mask, parsed. "#,##0.00" gives intDigits 4, minInt 1, fracDigits 2, minFrac 2
// and thousands set; the counts tell applyMask how far to pad or trim before it walks the tokens.
struct Mask {
    QList<MaskToken> tokens;
    int intDigits = 0;  // placeholders before the point
    int minInt = 0;     // from the first '0' before the point
    int fracDigits = 0; // placeholders after the point
    int minFrac = 0;    // up to the last '0' after the point
    bool thousands = false;
    bool scientific = false;
};

QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    // The quote character that is open, or null outside quotes; a ';' between quotes does not
    // split, and the other kind of quote does not close it.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            // Quotes are kept in the section, because parseMask needs them to recognise the
            // literal.
            current += c;
            continue;
        }
        if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // Added even when empty, so the list has at least one entry and its first can be read without
    // a test.
    sections << current;
    return sections;
}

Mask parseMask(const QString& section) {
    Mask m;
    bool afterPoint = false;
    // From the first '0' on, every integer placeholder must print, '#' included: "#0##" has a
    // minimum of three digits.
    bool seenZero = false;
    int intSinceZero = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            // A quote left open runs to the end of the section. Setting i to stop lets the loop's
            // own increment step over the closing quote.
            const qsizetype stop = end < 0 ? section.size() : end;
            m.tokens.append({MaskToken::Literal, section.mid(i + 1, stop - i - 1), {}, false, 0});
            i = stop;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++m.fracDigits;
                // Takes the position of the latest '0', so a '#' before it is forced as well:
                // "0.0#0#" always shows three decimals and at most four.
                if (c == u'0')
                    m.minFrac = m.fracDigits;
                m.tokens.append({MaskToken::FracDigit, {}, c, false, 0});
            } else {
                ++m.intDigits;
                if (c == u'0')
                    seenZero = true;
                if (seenZero)
                    ++intSinceZero;
                m.tokens.append({MaskToken::IntDigit, {}, c, false, 0});
            }
            continue;
        }
        if (c == u'.') {
            // Only the first point counts; later ones vanish from the output.
            if (!afterPoint) {
                afterPoint = true;
                m.tokens.append({MaskToken::Point, {}, {}, false, 0});
            }
            continue;
        }
        if (c == u',') {
            // A comma leaves no token, so its position does not matter: groups are counted from
            // the point, not from where it stands.
            m.thousands = true;
            continue;
        }
        // An E counts as exponent only with a sign right after it, and only once; otherwise it
        // falls through to the literals.
        if ((c == u'E' || c == u'e') && i + 1 < section.size() &&
            (section[i + 1] == u'+' || section[i + 1] == u'-') && !m.scientific) {
            MaskToken t{MaskToken::Exponent, QString(c), {}, section[i + 1] == u'+', 0};
            i += 2;
            while (i < section.size() && section[i] == u'0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // The inner loop stopped on the first character after the zeros; stepping back makes
            // the outer increment land on it.
            --i;
            if (t.expDigits == 0)
                t.expDigits = 1;
            m.scientific = true;
            m.tokens.append(t);
            continue;
        }
        m.tokens.append({MaskToken::Literal, QString(c), {}, false, 0});
    }
    m.minInt = intSinceZero;
    return m;
}

bool hasPlaceholder(const Mask& m) {
    return m.intDigits + m.fracDigits > 0;
}

// Writes a value that formatFloatImpl has already rounded to the mask's places. The digits to show
// are prepared first, then the tokens are walked in order, each placeholder taking its digit.
// minus goes in front of everything, leading literals included.
QString applyMask(const Mask& m, const Decimal& d, bool minus, const FormatSettings& fs) {
    QString intDigits; // integer digits to print, padded to the mask's minimum
    QString fracDigits;
    int exponent = 0;
    if (m.scientific) {
        const int intSlots = m.intDigits;
        // The integer slots take the first digits and the exponent makes up for them: 12345 in
        // "0.00E+00" is rounded to "123" with exponent 5, one slot leaves 4, and the result is
        // "1,23E+04". Zero keeps exponent 0.
        if (!d.isZero())
            exponent = d.exponent - intSlots;
        intDigits = digitsAt(d, 0, intSlots);
        // Leading '#' slots print nothing when the mantissa has fewer digits (not the case here).
        fracDigits = digitsAt(d, intSlots, m.fracDigits);
    } else {
        // A value below 1 has no integer digits, so "#.##" shows 0.5 as ",5"; only a '0' in the
        // mask brings in the padding below.
        if (d.exponent > 0)
            intDigits = digitsAt(d, 0, d.exponent);
        if (intDigits.size() < m.minInt)
            intDigits = QString(m.minInt - intDigits.size(), u'0') + intDigits;
        fracDigits = digitsAt(d, d.exponent, m.fracDigits);
    }
    // Drops zeros down to the last forced place: 2 in "0.0#" starts as "00" and is shown as "2,0".
    while (fracDigits.size() > m.minFrac && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);

    QString out;
    if (minus)
        out += u'-';
    const bool group = m.thousands && !m.scientific;
    const int n = int(intDigits.size());
    // Ties placeholders to digits from the right. With n digits the current placeholder shows
    // digit n - slot; 12 in "#,##0" gives -2, -1, 0, 1, so the first two print nothing.
    int slot = m.intDigits; // placeholders left before the point, this one included
    int fracIndex = 0;
    bool intWritten = false;
    auto sepAfter = [&](int position) { // position = digits still to come after this one
        if (group && position > 0 && position % 3 == 0)
            out += fs.ThousandSeparator;
    };
    auto writeLeading = [&]() {
        // Digits beyond the mask's placeholders go before the first one.
        for (int j = 0; j < n - m.intDigits; ++j) {
            out += intDigits[j];
            sepAfter(n - 1 - j);
        }
        intWritten = true;
    };
    for (const MaskToken& t : m.tokens) {
        switch (t.kind) {
        case MaskToken::Literal:
            out += t.text;
            break;
        case MaskToken::IntDigit: {
            if (!intWritten)
                writeLeading();
            const int idx = n - slot;
            if (idx >= 0) {
                out += intDigits[idx];
                sepAfter(slot - 1);
            }
            --slot;
            break;
        }
        case MaskToken::Point:
            // A mask such as ".00" has no integer placeholder, so the whole integer part is
            // written at this point: 12.5 gives "12,50".
            if (!intWritten)
                writeLeading();
            // Without remaining decimals the separator goes too: 2 in "0.##" is "2", not "2,".
            if (!fracDigits.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case MaskToken::FracDigit:
            if (!intWritten)
                writeLeading();
            if (fracIndex < fracDigits.size())
                out += fracDigits[fracIndex];
            ++fracIndex;
            break;
        case MaskToken::Exponent:
            if (!intWritten)
                writeLeading();
            out += t.text + exponentText(exponent, t.expDigits, t.plus);
            break;
        }
    }
    return out;
}

QString formatFloatImpl(const QString& format, double value, const FormatSettings& fs) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if (format.isEmpty())
        return FloatToStrF(value, ffGeneral, 15, 0, fs);
    const QStringList sections = splitSections(format);
    int index = 0;
    // An empty second section counts as absent. When it is used, it has to show the sign itself,
    // so no minus is added later.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        index = 1;
    Mask mask = parseMask(sections[index]);
    Decimal d = toDecimal(value);
    // From 10^18 upwards the mask is dropped and the general form used, unless the mask has an
    // exponent.
    if (!mask.scientific && d.exponent > 18)
        return FloatToStrF(value, ffGeneral, 15, 0, fs);
    // The 15 digits a double shows first, then the mask's places: 1.005 gives "1,01".
    roundToDigits(d, 15);
    if (mask.scientific) {
        // In scientific form the places are significant digits, counted from the first digit and
        // not from the point.
        const int significant = std::max(1, mask.intDigits) + mask.fracDigits;
        roundToDigits(d, std::min(significant, 15));
    } else {
        // Second of two roundings. 1.005 is stored as 1.00499999999999989, which alone would round
        // down; the pass to 15 digits has made it 1.005, so now the '5' rounds up.
        roundToDigits(d, std::min(15, d.exponent + mask.fracDigits));
    }
    bool minus = d.negative && index == 0;
    // Decided after rounding: -0.001 in "0.00;(0.00)" counts as zero, falls back to the first
    // section and shows "0,00" without sign or parentheses. No new rounding is needed for the
    // changed mask, as zero has no digits.
    if (d.isZero()) {
        minus = false;
        if (sections.size() > 2 && !sections[2].isEmpty())
            mask = parseMask(sections[2]);
        else if (index == 1)
            mask = parseMask(sections[0]);
    }
    // A section of text alone replaces the number, as in a third section that shows a word for
    // zero.
    if (!hasPlaceholder(mask)) {
        QString out;
        for (const MaskToken& t : mask.tokens)
            if (t.kind == MaskToken::Literal)
                out += t.text;
        return minus ? u'-' + out : out;
    }
    return applyMask(mask, d, minus, fs);
}

// ---- Number parsing ----

bool parseFloat(const QString& text, double& value, QChar decimalSeparator) {
    // Checks the text by hand and copies it into s with '.' as the point, the form std::from_chars
    // reads whatever the locale. value is written only on success.
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Drops every character up to and including the space, so tabs and line ends at either side
    // are accepted.
    while (i < n && text[i].unicode() <= u' ')
        ++i;
    qsizetype end = n;
    while (end > i && text[end - 1].unicode() <= u' ')
        --end;
    std::string s;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        // A leading '+' is dropped because from_chars refuses it; the one in an exponent is
        // allowed and copied.
        if (text[i] == u'-')
            s += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && text[i] >= u'0' && text[i] <= u'9') {
        s += char(text[i++].unicode());
        ++mantissaDigits;
    }
    // Only the given separator is a point: with ',' the text "1.5" stops at the '.' and is refused
    // below, as is a number with grouped thousands.
    if (i < end && text[i] == decimalSeparator) {
        s += '.';
        ++i;
        while (i < end && text[i] >= u'0' && text[i] <= u'9') {
            s += char(text[i++].unicode());
            ++mantissaDigits;
        }
    }
    // "1," and ",5" pass, while a lone separator, a lone sign or an empty text does not.
    if (mantissaDigits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        s += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            s += char(text[i++].unicode());
        int expDigits = 0;
        while (i < end && text[i] >= u'0' && text[i] <= u'9') {
            s += char(text[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != end)
        return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Also refuses what a double cannot hold, such as "1E400".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool parseInteger(const QString& text, qint64& value, bool is32) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading spaces are skipped; a trailing one meets the digit loop and makes the text
    // invalid.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing left after the sign or prefix: "", "-" and "$" all fail.
    if (i >= n)
        return false;
    quint64 acc = 0;
    // Largest magnitude accepted while reading. In decimal it is one more than the largest
    // positive value, so that the smallest negative number can be read.
    const quint64 limit =
        hex ? (is32 ? 0xFFFFFFFFull : ~0ull) : (is32 ? 0x80000000ull : 0x8000000000000000ull);
    for (; i < n; ++i) {
        const QChar c = text[i];
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        else
            return false;
        const quint64 base = hex ? 16 : 10;
        // Tests before multiplying, so acc cannot wrap. In 32 bits, with acc 214748364, a next
        // digit 8 gives the bound 214748364 and passes, while 9 gives 214748363 and is refused.
        if (acc > (limit - quint64(digit)) / base)
            return false;
        acc = acc * base + quint64(digit);
    }
    // "$FFFFFFFF" is -1 in 32 bits and 4294967295 in 64; the decimal text "4294967295" is refused
    // in 32 bits.
    if (hex) {
        // Hexadecimal reads as the bit pattern of the type.
        qint64 v = is32 ? qint64(qint32(quint32(acc))) : qint64(acc);
        value = negative ? -v : v;
        return true;
    }
    if (!negative && acc == limit)
        return false; // one past the largest positive value
    // Goes by way of acc - 1 because 2^63 itself has no positive qint64. "-0" works too: acc - 1
    // wraps to all ones, reads as -1, and 1 - 1 is 0.
    value = negative ? -qint64(acc - 1) - 1 : qint64(acc);
    return true;
}

QString invalidInteger(const QString& text) {
    return QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text);
}

QString invalidFloat(const QString& text) {
    return QStringLiteral("'%1' n'est pas une valeur en virgule flottante correcte").arg(text);
}

// ---- Format ----

[[noreturn]] void invalidFormat(const QString& format) {
    throw EConvertError(
        QStringLiteral("Format '%1' incorrect ou incompatible avec l'argument").arg(format));
}

[[noreturn]] void argumentMissing(const QString& format) {
    throw EConvertError(QStringLiteral("Aucun argument pour le format '%1'").arg(format));
}

QString hexOf(quint64 v, int minDigits) {
    // minDigits only pads; a longer value keeps all its digits.
    return QString::number(v, 16).toUpper().rightJustified(minDigits, u'0');
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, DefaultFormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FormatSettings& fs) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // Beyond 18 toDecimal has no digits to offer, and at least one is needed for the leading
    // digit.
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case TFloatFormat::ffGeneral: {
        // The large decimals argument leaves precision as the only limit. In this form digits is
        // the least length of the exponent, not a count of decimals.
        Decimal d = rounded(value, precision, 9999);
        const QString body = generalText(d, precision, std::clamp(digits, 0, 4), fs);
        return d.negative && !d.isZero() ? u'-' + body : body;
    }
    case TFloatFormat::ffExponent: {
        Decimal d = toDecimal(value);
        roundToDigits(d, precision);
        // Shows all precision digits, zeros included: 1234.5 with precision 3 and digits 3 is
        // "1,23E+003".
        QString body = digitsAt(d, 0, 1);
        if (precision > 1)
            body += fs.DecimalSeparator + digitsAt(d, 1, precision - 1);
        body +=
            u'E' + exponentText(d.isZero() ? 0 : d.exponent - 1, std::clamp(digits, 0, 4), true);
        return d.negative && !d.isZero() ? u'-' + body : body;
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
        digits = std::clamp(digits, 0, 18);
        Decimal d = toDecimal(value);
        // An integer part longer than precision cannot be shown exactly, so the general form takes
        // over, which then uses an exponent.
        if (d.exponent > precision)
            return FloatToStrF(value, ffGeneral, precision, 0, fs);
        // One rounding straight from the 18 digits, without the pass to 15 that formatFloatImpl
        // makes: 1.005 to two places is "1,00" here.
        roundToDigits(d, std::min(precision, d.exponent + digits));
        const QString body = fixedText(d, digits, fs, format == TFloatFormat::ffNumber);
        return d.negative && !d.isZero() ? u'-' + body : body;
    }
    case TFloatFormat::ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        Decimal d = toDecimal(value);
        if (d.exponent > precision)
            return FloatToStrF(value, ffGeneral, precision, 0, fs);
        roundToDigits(d, std::min(precision, d.exponent + digits));
        const QString body = fixedText(d, digits, fs, true);
        // The sign is judged after rounding, so an amount that rounds to zero does not take the
        // negative pattern.
        return currencyText(body, d.negative && !d.isZero(), fs);
    }
    }
    return QString();
}

QString FloatToStr(double value) {
    // 15 digits hide binary noise: 0.1 + 0.2 shows as "0,3". The text may therefore not read back
    // as the identical double.
    return FloatToStrF(value, ffGeneral, 15, 0, DefaultFormatSettings());
}

QString FloatToStr(double value, const FormatSettings& settings) {
    return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString CurrToStr(double value) {
    return CurrToStr(value, DefaultFormatSettings());
}

QString CurrToStr(double value, const FormatSettings& settings) {
    return FloatToStrF(std::round(value * 10000.0) / 10000.0, ffGeneral, 18, 0, settings);
}

QString FormatFloat(const QString& format, double value) {
    return formatFloatImpl(format, value, DefaultFormatSettings());
}

QString FormatFloat(const QString& format, double value, const FormatSettings& settings) {
    return formatFloatImpl(format, value, settings);
}

QString FormatCurr(const QString& format, double value) {
    return FormatCurr(format, value, DefaultFormatSettings());
}

QString FormatCurr(const QString& format, double value, const FormatSettings& settings) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // A currency holds four decimals.
    return formatFloatImpl(format, std::round(value * 10000.0) / 10000.0, settings);
}

QString Format(const QString& format, std::initializer_list<FormatArg> args) {
    return Format(format, args, DefaultFormatSettings());
}

QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const FormatSettings& fs) {
    // Specifiers have the form %[index:][-][width][.precision]type. next is the argument position
    // shared by takeArg and takeInt, so '*' values and the formatted value come from the same
    // sequence, in the order they are read.
    const FormatArg* argv = args.begin();
    const int argc = int(args.size());
    int next = 0;
    QString out;
    const qsizetype n = format.size();
    auto takeArg = [&]() -> const FormatArg& {
        if (next >= argc)
            argumentMissing(format);
        return argv[next++];
    };
    auto takeInt = [&]() -> int {
        const FormatArg& a = takeArg();
        // A width, precision or index given as '*' must be an integer argument; anything else
        // raises EConvertError.
        if (a.kind() != FormatArg::Kind::Integer && a.kind() != FormatArg::Kind::Unsigned)
            invalidFormat(format);
        return int(a.integer());
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            invalidFormat(format);
        if (format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // [index:]
        qsizetype j = i;
        // -1 stands for "not given" here and in readNumber, which keeps an explicit 0 distinct.
        int number = -1;
        auto readNumber = [&](qsizetype& k) -> int {
            if (k < n && format[k] == u'*') {
                ++k;
                return takeInt();
            }
            int v = -1;
            while (k < n && format[k].isDigit()) {
                v = (v < 0 ? 0 : v * 10) + format[k].digitValue();
                ++k;
            }
            return v;
        };
        bool leftAlign = false;
        // Digits here may be an index or a width, and only a ':' after them tells. Without it j
        // has not moved, and readNumber reads them again as the width: "%8d" against "%0:8d".
        if (j < n && format[j].isDigit()) {
            qsizetype k = j;
            int v = 0;
            while (k < n && format[k].isDigit())
                v = v * 10 + format[k++].digitValue();
            if (k < n && format[k] == u':') {
                number = v;
                j = k + 1;
            }
        } else if (j < n && format[j] == u'*' && j + 1 < n && format[j + 1] == u':') {
            number = takeInt();
            j += 2;
        }
        // An index moves the sequence for good: after "%1:d" a plain "%d" takes argument 2.
        if (number >= 0)
            next = number;
        if (j < n && format[j] == u'-') {
            leftAlign = true;
            ++j;
        }
        int width = readNumber(j);
        int precision = -1;
        if (j < n && format[j] == u'.') {
            ++j;
            precision = readNumber(j);
            // A point without digits, or a negative '*', means precision 0 and not the type's
            // default.
            if (precision < 0)
                precision = 0;
        }
        if (j >= n)
            invalidFormat(format);
        const QChar type = format[j].toLower();
        i = j + 1;
        // Taken after any '*', so "%*.*f" expects width, precision, value in that order.
        const FormatArg& a = takeArg();
        const bool isInt =
            a.kind() == FormatArg::Kind::Integer || a.kind() == FormatArg::Kind::Unsigned;
        const bool isFloat = a.kind() == FormatArg::Kind::Float;
        // integer() is reread as unsigned for the Unsigned kind, so that values from 2^63 up do
        // not turn negative.
        auto asDouble = [&]() {
            return a.kind() == FormatArg::Kind::Unsigned
                       ? double(quint64(a.integer()))
                       : (isFloat ? a.floating() : double(a.integer()));
        };
        QString item;
        switch (type.unicode()) {
        case u'd': {
            if (!isInt)
                invalidFormat(format);
            if (a.kind() == FormatArg::Kind::Unsigned) {
                item = QString::number(quint64(a.integer()));
                if (precision > item.size())
                    item = item.rightJustified(precision, u'0');
            } else {
                const qint64 v = a.integer();
                // The magnitude is formed in unsigned arithmetic, since the smallest qint64 has no
                // positive counterpart. Precision counts digits without the sign: -5 with "%.3d"
                // is "-005".
                QString digits = QString::number(v < 0 ? quint64(0) - quint64(v) : quint64(v));
                if (precision > digits.size())
                    digits = digits.rightJustified(precision, u'0');
                item = v < 0 ? u'-' + digits : digits;
            }
            break;
        }
        case u'u': {
            if (!isInt)
                invalidFormat(format);
            qint64 v = a.integer();
            // A negative that fits 32 bits is shown as a 32-bit pattern, so -1 gives 4294967295;
            // smaller ones use all 64 bits.
            quint64 u = (a.kind() == FormatArg::Kind::Integer && v < 0 &&
                         v >= std::numeric_limits<qint32>::min())
                            ? quint64(quint32(qint32(v)))
                            : quint64(v);
            item = QString::number(u);
            if (precision > item.size())
                item = item.rightJustified(precision, u'0');
            break;
        }
        case u'x': {
            if (!isInt)
                invalidFormat(format);
            qint64 v = a.integer();
            // Same choice of width as for 'u': -1 gives FFFFFFFF, not sixteen digits.
            quint64 u = (a.kind() == FormatArg::Kind::Integer && v < 0 &&
                         v >= std::numeric_limits<qint32>::min())
                            ? quint64(quint32(qint32(v)))
                            : quint64(v);
            item = hexOf(u, std::max(precision, 0));
            break;
        }
        case u'e':
            if (!isInt && !isFloat)
                invalidFormat(format);
            // Precision is the count of significant digits here and for 'g', but the count of
            // decimals for 'f', 'n' and 'm'.
            item = FloatToStrF(asDouble(), ffExponent, precision < 0 ? 15 : precision, 3, fs);
            break;
        case u'f':
            if (!isInt && !isFloat)
                invalidFormat(format);
            item = FloatToStrF(asDouble(), ffFixed, 18, precision < 0 ? 2 : precision, fs);
            break;
        case u'g':
            if (!isInt && !isFloat)
                invalidFormat(format);
            item = FloatToStrF(asDouble(), ffGeneral, precision < 0 ? 15 : precision, 0, fs);
            break;
        case u'n':
            if (!isInt && !isFloat)
                invalidFormat(format);
            item = FloatToStrF(asDouble(), ffNumber, 18, precision < 0 ? 2 : precision, fs);
            break;
        case u'm':
            if (!isInt && !isFloat)
                invalidFormat(format);
            item = FloatToStrF(asDouble(), ffCurrency, 18,
                               precision < 0 ? fs.CurrencyDecimals : precision, fs);
            break;
        case u'p': {
            if (a.kind() != FormatArg::Kind::Pointer && !isInt)
                invalidFormat(format);
            const quint64 u = quint64(a.integer());
            item = hexOf(u, u > 0xFFFFFFFFull ? 16 : 8);
            break;
        }
        case u's':
            if (a.kind() != FormatArg::Kind::String)
                invalidFormat(format);
            item = a.string();
            // For text, precision is a maximum length: "%.3s" keeps the first three characters.
            if (precision >= 0 && precision < item.size())
                item.truncate(precision);
            break;
        default:
            invalidFormat(format);
        }
        // Width only pads; a longer item is written whole, and a negative width from '*' has no
        // effect.
        if (width > item.size())
            item = leftAlign ? item.leftJustified(width, u' ') : item.rightJustified(width, u' ');
        out += item;
    }
    return out;
}

bool TryStrToFloat(const QString& text, double& value) {
    return parseFloat(text, value, DefaultFormatSettings().DecimalSeparator);
}

bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings) {
    return parseFloat(text, value, settings.DecimalSeparator);
}

double StrToFloat(const QString& text) {
    return StrToFloat(text, DefaultFormatSettings());
}

double StrToFloat(const QString& text, const FormatSettings& settings) {
    double v = 0;
    if (!parseFloat(text, v, settings.DecimalSeparator))
        throw EConvertError(invalidFloat(text));
    return v;
}

double StrToFloatDef(const QString& text, double defaultValue) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

double StrToFloatDef(const QString& text, double defaultValue, const FormatSettings& settings) {
    double v = 0;
    return TryStrToFloat(text, v, settings) ? v : defaultValue;
}

bool TryStrToCurr(const QString& text, double& value) {
    double v = 0;
    if (!TryStrToFloat(text, v))
        return false;
    // Rounds to four decimals, halves away from zero: "1,23456" gives 1.2346.
    value = std::round(v * 10000.0) / 10000.0;
    return true;
}

double StrToCurr(const QString& text) {
    double v = 0;
    if (!TryStrToCurr(text, v))
        throw EConvertError(invalidFloat(text));
    return v;
}

double StrToCurrDef(const QString& text, double defaultValue) {
    double v = 0;
    return TryStrToCurr(text, v) ? v : defaultValue;
}

bool TryStrToInt(const QString& text, int& value) {
    qint64 v = 0;
    if (!parseInteger(text, v, true))
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& text) {
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(invalidInteger(text));
    return v;
}

int StrToIntDef(const QString& text, int defaultValue) {
    int v = 0;
    return TryStrToInt(text, v) ? v : defaultValue;
}

bool TryStrToInt64(const QString& text, qint64& value) {
    return parseInteger(text, value, false);
}

qint64 StrToInt64(const QString& text) {
    qint64 v = 0;
    if (!TryStrToInt64(text, v))
        throw EConvertError(invalidInteger(text));
    return v;
}

qint64 StrToInt64Def(const QString& text, qint64 defaultValue) {
    qint64 v = 0;
    return TryStrToInt64(text, v) ? v : defaultValue;
}

bool TryStrToBool(const QString& text, bool& value) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    double d = 0;
    // Any number is accepted and all but zero is true, so both the "-1"/"0" and the "True"/"False"
    // output of BoolToStr can be read back.
    if (!TryStrToFloat(text, d))
        return false;
    value = d != 0;
    return true;
}

bool StrToBool(const QString& text) {
    bool v = false;
    if (!TryStrToBool(text, v))
        throw EConvertError(
            QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(text));
    return v;
}

bool StrToBoolDef(const QString& text, bool defaultValue) {
    bool v = false;
    return TryStrToBool(text, v) ? v : defaultValue;
}

QString BoolToStr(bool value, bool useBoolStrs) {
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString IntToStr(int value) {
    return QString::number(value);
}

QString IntToStr(long value) {
    return QString::number(value);
}

QString IntToStr(long long value) {
    return QString::number(value);
}

QString IntToStr(unsigned value) {
    return QString::number(value);
}

QString IntToStr(unsigned long value) {
    return QString::number(value);
}

QString IntToStr(unsigned long long value) {
    return QString::number(value);
}

QString IntToHex(int value, int digits) {
    // Converted to 32 bits first, so -1 gives FFFFFFFF and no sign extension to sixteen digits.
    return hexOf(quint32(value), digits);
}

QString IntToHex(long value, int digits) {
    // Widening a negative value extends its sign, so it prints sixteen digits even where long has
    // 32 bits.
    return hexOf(quint64(value), digits);
}

QString IntToHex(long long value, int digits) {
    return hexOf(quint64(value), digits);
}

} // namespace rtl
