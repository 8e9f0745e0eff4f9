/*
 * Converts and tests small values for the plan editor: points, delimited text, colours, numbers
 * and URL text. The functions keep no state between calls and hardly depend on each other;
 * urlEncode is the exception, taking its character test from isUrlUnreservedChar. Bad input is
 * handled in two ways: some conversions throw, while others fall back to a default such as an
 * empty string or the last pen style.
 */
#include "QVUtils.h"

#include "FormatSettings.h"
#include "RtlFormat.h"
#include "RtlMath.h"
#include "UColor.h"

#include <cmath>

namespace plandesk::QVUtils {

bool isNullPoint(const QPoint& p) {
    return p.x() == 0 && p.y() == 0;
}

bool isNullRect(const TScreenRect& r) {
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

QPoint zeroPoint() {
    return {0, 0};
}

gis::TGIS_Point zeroGisPoint() {
    return {0.0, 0.0};
}

// With "," as delimiter, the text a,"b,c",d gives three items: a, then b,c without its quotes,
// then d. An empty text leaves the list empty rather than holding one empty item.
void splitToList(QChar delimiter, const QString& text, QStringList* list) {
    if (!list)
        throw EAssertionFailed(QStringLiteral("Echec de l'assert (QVUtils, ligne 157)"));
    list->clear();
    if (text.isEmpty())
        return;
    const QChar quote = u'"';
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        QString item;
        // A quote counts only as the first character of an item; further on, as in a"b, it is
        // ordinary text.
        if (i < n && text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // what follows the closing quote up to the delimiter belongs to the item
            while (i < n && text[i] != delimiter)
                item += text[i++];
        } else {
            while (i < n && text[i] != delimiter)
                item += text[i++];
        }
        list->append(item);
        if (i >= n)
            return;
        ++i; // the delimiter
        // A delimiter at the very end announces one more, empty item: "a," gives "a" and "".
        // Without this step the loop would still add one, but as an ordinary pass over no
        // characters.
        if (i == n) {
            list->append(QString());
            return;
        }
    }
}

// Tests the characters, not the form: "1.2.3" passes too, so true does not mean the text converts
// to a number.
bool isDecimalNumber(const QString& text) {
    for (const QChar c : text)
        if ((c < u'0' || c > u'9') && c != u'.')
            return false;
    return true;
}

bool isDigitsOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "#FF8000" loses its "#" and splits into blue FF, green 80 and red 00, which gives 0x00FF8000.
quint32 strToColor(const QString& text) {
    QString t = text;
    t.remove(u'$');
    t.remove(u'#');
    t = t.toUpper();
    bool hex = t.size() == 6;
    for (const QChar c : t)
        hex = hex && ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    if (hex) {
        const quint32 blue = t.mid(0, 2).toUInt(nullptr, 16);
        const quint32 green = t.mid(2, 2).toUInt(nullptr, 16);
        const quint32 red = t.mid(4, 2).toUInt(nullptr, 16);
        return red | (green << 8) | (blue << 16);
    }
    // Text that is not exactly six hex digits is looked up as a name, with "cl" before the
    // upper-cased text: "Red" is searched as "clRED".
    rtl::TColor color = 0;
    if (t.isEmpty() || !rtl::IdentToColor(QStringLiteral("cl") + t, color))
        throw EConvertError(QStringLiteral("'%1' n'est pas une couleur correcte").arg(text));
    return quint32(color);
}

int penStyleFromName(const QString& name) {
    static const QStringList names = {QStringLiteral("SOLID"), QStringLiteral("DASH"),
                                      QStringLiteral("DOT"), QStringLiteral("DASHDOT"),
                                      QStringLiteral("DASHDOTDOT"), QStringLiteral("CLEAR")};
    const qsizetype at = names.indexOf(name.toUpper());
    return at < 0 ? 5 : int(at);
}

// Truncation goes towards zero, so the result takes the sign of x: -7 and 3 give -1, not 2. A zero
// y gives NaN instead of an exception.
double floatMod(double x, double y) {
    return x - y * std::trunc(x / y);
}

// 0.125 at two decimals becomes 12.5, is rounded to the even 12 and comes back as 0.12. Negative
// decimals round to tens, hundreds and so on.
double roundTo(int decimals, double x) {
    if (decimals == 2)
        return double(rtl::Round(x * 100)) / 100;
    const double factor = std::pow(10.0, decimals);
    return double(rtl::Round(x * factor)) / factor;
}

// The rightmost point or comma is taken as the decimal separator and the other sign is dropped as
// grouping: "1.234,56" becomes "1234,56", while "1,234" reads as a little over one.
double StrToFloatAnySeparator(const QString& text) {
    QString t = text;
    QChar found;
    for (qsizetype i = t.size() - 1; i >= 0; --i)
        if (t[i] == u'.' || t[i] == u',') {
            found = t[i];
            break;
        }
    if (found == u'.')
        t.remove(u',');
    else if (found == u',')
        t.remove(u'.');
    const rtl::FormatSettings& settings = rtl::DefaultFormatSettings();
    const QChar system = settings.DecimalSeparator;
    if (!found.isNull() && found != system)
        t.replace(found, system);
    double value = 0;
    if (!rtl::TryStrToFloat(t, value, settings))
        throw EConvertError(QStringLiteral("'%1' n'est pas une valeur à virgule flottante correcte")
                                .arg(text));
    return value;
}

// An empty separator counts as not found; indexOf alone would report it at position 0.
QString stringBefore(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString stringAfter(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + 1);
}

QString floatToStrDot(double x) {
    return rtl::FloatToStr(x).replace(u',', u'.');
}

QString removeLastChar(const QString& text) {
    return text.isEmpty() ? text : text.left(text.size() - 1);
}

bool isUrlUnreservedChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '\'': case '(': case ')': case '*': case '-': case '.': case '_': case '~':
        return true;
    default:
        return false;
    }
}

QString urlEncode(const QString& text) {
    static const char* hex = "0123456789ABCDEF";
    QString out;
    // Works on UTF-8 bytes, so one character may give several escapes: "é" becomes "%C3%A9" and a
    // blank "%20".
    for (const char ch : text.toUtf8()) {
        // Plain char may be signed; without the cast a byte above 127 could give a negative index
        // into hex.
        const auto c = static_cast<unsigned char>(ch);
        if (isUrlUnreservedChar(c)) {
            out += QChar(c);
        } else {
            out += u'%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

} // namespace plandesk::QVUtils
