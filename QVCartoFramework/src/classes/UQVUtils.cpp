#include "UQVUtils.h"

#include "FormatSettings.h"
#include "RtlDateTime.h"
#include "RtlFormat.h"
#include "RtlMath.h"
#include "StringList.h"
#include "UColor.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace qvcarto {

// ---- TObjString ----

TObjString::TObjString(double d) : theString(floatToStrDot(d)) {}

TObjString::TObjString(long double ext) : theString(floatToStrDot(double(ext))) {}

bool TObjString::ToBoolean() const {
    return theString.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           theString == QLatin1String("-1");
}

double TObjString::ToDouble() const {
    if (theString.isEmpty())
        return 0;
    // Negative coordinates and angles must keep their sign: one leading "-" is the sign.
    const bool negative = theString.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? theString.mid(1) : theString;
    if (magnitude.isEmpty() || !isDecimalNumber(magnitude))
        return 0;
    const double value = strToFloatAnySep(magnitude);
    return negative ? -value : value;
}

int TObjString::ToInteger() const {
    if (theString.isEmpty() || !isSignedNumber(theString))
        return 0;
    return rtl::StrToInt(theString);
}

// ---- text ----

QString stringBefore(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {};
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString stringAfter(const QString& text, const QString& separator) {
    if (separator.isEmpty())
        return {};
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + 1);
}

void splitToList(QChar delimiter, const QString& text, rtl::TStringList* list) {
    if (!list)
        throw EAssertionFailed(QStringLiteral("splitToList : no list to fill"));
    list->Clear();
    list->SetDelimiter(delimiter);
    list->SetStrictDelimiter(true);
    list->SetDelimitedText(text);
}

TDictObjString flatJsonToDictionary(const QString& text) {
    QString flat = text;
    flat.remove(QLatin1Char('{'));
    flat.remove(QLatin1Char('}'));
    flat.remove(QLatin1Char('"'));
    rtl::TStringList items;
    splitToList(QLatin1Char(','), flat, &items);
    TDictObjString dictionary;
    for (int i = 0; i < items.Count(); ++i) {
        const QString& item = items[i];
        const QString key = stringBefore(item, QStringLiteral(":"));
        if (dictionary.contains(key))
            throw EListError(QStringLiteral("Duplicates not allowed"));
        dictionary.insert(key, TObjString(stringAfter(item, QStringLiteral(":"))));
    }
    return dictionary;
}

// ---- numbers ----

double strToFloatAnySep(const QString& text) {
    QString t = text;
    QChar separator;
    for (qsizetype i = t.size() - 1; i >= 0; --i) {
        if (t[i] == QLatin1Char('.') || t[i] == QLatin1Char(',')) {
            separator = t[i];
            break;
        }
    }
    if (separator == QLatin1Char('.'))
        t.remove(QLatin1Char(','));
    else if (separator == QLatin1Char(','))
        t.remove(QLatin1Char('.'));
    const rtl::FormatSettings french = rtl::FormatSettings::French();
    if (french.DecimalSeparator == QLatin1Char(',') && separator == QLatin1Char('.'))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else if (french.DecimalSeparator == QLatin1Char('.') && separator == QLatin1Char(','))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return rtl::StrToFloat(t, french);
}

QString floatToStrDot(double value) {
    QString text = rtl::FloatToStr(value);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

bool isDigitsOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isDecimalNumber(const QString& text) {
    for (QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.'))
            return false;
    return true;
}

bool isSignedNumber(const QString& text) {
    for (QChar c : text)
        if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.') &&
            c != QLatin1Char('-'))
            return false;
    return true;
}

QString urlEncode(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const auto putByte = [&](unsigned char b) {
        out += QLatin1Char('%');
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 0xF]);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            QStringView(u"@!$'()*-._").contains(QChar(c))) {
            out += QChar(c);
        } else if (c == ' ') {
            out += QLatin1Char('+');
        } else if (c > 127) {
            // A surrogate pair is one character: its UTF-8 bytes together.
            qsizetype n = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                QChar::isLowSurrogate(text[i + 1].unicode()))
                n = 2;
            for (char b : text.mid(i, n).toUtf8())
                putByte(static_cast<unsigned char>(b));
            i += n - 1;
        } else {
            putByte(static_cast<unsigned char>(c));
        }
    }
    return out;
}

// ---- dates ----

double strToDateTimeYMD(const QString& dateText, const QString& timeText) {
    if (dateText.isEmpty())
        return kNoDate;
    const int year = rtl::StrToInt(dateText.left(4));
    const int month = rtl::StrToInt(dateText.mid(4, 2));
    const int day = rtl::StrToInt(dateText.right(2));
    double value = rtl::EncodeDate(year, month, day);
    if (!timeText.isEmpty()) {
        const int hour = rtl::StrToInt(timeText.left(2));
        const int minute = rtl::StrToInt(timeText.right(2));
        value = rtl::ComposeDateTime(value, rtl::EncodeTime(hour, minute, 0, 0));
    }
    return value;
}

bool isDateDefined(double dateTime) {
    return dateTime != kNoDate;
}

double unixToDate(int64_t seconds) {
    return 25569.0 + double(seconds) / 86400.0;
}

double intToDate(int yyyymmdd) {
    if (yyyymmdd <= 0)
        return kInvalidIntDate;
    const int year = yyyymmdd / 10000;
    const int month = (yyyymmdd / 100) % 100;
    const int day = yyyymmdd % 100;
    double value = 0;
    if (rtl::TryEncodeDate(year, month, day, value))
        return value;
    // A 29th or later of February means its last day; a year with no such day is no date.
    if (month == 2 && day >= 29 && rtl::TryEncodeDate(year, 2, 28, value))
        return value;
    return kInvalidIntDate;
}

// ---- geometry sentinels ----

bool isNullPoint(const QPoint& point) {
    return point.x() == 0 && point.y() == 0;
}

bool isNullRect(const TScreenRect& rect) {
    return rect.Left == 0 && rect.Top == 0 && rect.Right == 0 && rect.Bottom == 0;
}

QPoint zeroPoint() {
    return QPoint(0, 0);
}

gis::TGIS_Point zeroGisPoint() {
    return gis::TGIS_Point{0.0, 0.0};
}

// ---- colours ----

QString colorToHex(uint32_t color) {
    const auto hex2 = [](uint32_t v) {
        return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    return hex2(color) + hex2(color >> 8) + hex2(color >> 16);
}

namespace {
int hexByte(const QString& text, qsizetype at) {
    return rtl::StrToInt(QLatin1Char('$') + text.mid(at, 2));
}

bool isSixHexDigits(const QString& text) {
    if (text.size() != 6)
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return false;
    return true;
}
} // namespace

uint32_t hexToColor(const QString& text) {
    QString t = text.isEmpty() ? QStringLiteral("$010101") : text;
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char('#'));
    if (t.size() < 6)
        throw EConvertError(QStringLiteral("'%1' n'est pas une couleur correcte").arg(text));
    const uint32_t red = uint32_t(hexByte(t, 0));
    const uint32_t green = uint32_t(hexByte(t, 2));
    const uint32_t blue = uint32_t(hexByte(t, 4));
    return red + green * 256 + blue * 65536;
}

uint32_t strToColor(const QString& text) {
    QString t = text.isEmpty() ? QStringLiteral("$010101") : text;
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char('#'));
    t = t.toUpper();
    if (isSixHexDigits(t)) {
        const uint32_t blue = uint32_t(hexByte(t, 0));
        const uint32_t green = uint32_t(hexByte(t, 2));
        const uint32_t red = uint32_t(hexByte(t, 4));
        return red + green * 256 + blue * 65536;
    }
    // A colour name: looked up with its "cl" prefix, ignoring case; names only, no numbers.
    rtl::TColor color = 0;
    const QString name = QStringLiteral("cl") + t;
    if (t.isEmpty() || !t.at(0).isLetter() || !rtl::IdentToColor(name, color))
        throw EConvertError(QStringLiteral("'%1' n'est pas une couleur correcte").arg(text));
    return uint32_t(color);
}

// ---- arithmetic ----

double floatMod(double value, double modulus) {
    const double quotient = std::trunc(value / modulus);
    if (!std::isfinite(quotient) || std::fabs(quotient) >= 9.2e18)
        throw Exception(QStringLiteral("Invalid floating point operation"));
    // The quotient is kept in 32 bits, as the angle code always did.
    const int32_t q = int32_t(uint32_t(uint64_t(int64_t(quotient))));
    return value - modulus * q;
}

double roundTo(double value, int decimals) {
    // The product is formed in extended precision, as the runtime always did: 2.675 * 100 is
    // then just below 267.5 and rounds down.
    const long double factor = rtl::IntPower(10.0, decimals);
    return double(std::nearbyint(static_cast<long double>(value) * factor) / factor);
}

QString removeLastChar(const QString& text) {
    return text.isEmpty() ? text : text.left(text.size() - 1);
}

bool sameDouble(double a, double b) {
    return std::fabs(a - b) <= std::max(1e-6 * std::min(std::fabs(a), std::fabs(b)), 1e-6);
}

// ---- files ----

bool deleteDirectory(const QString& folder) {
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link is removed itself: what it points to is not ours to delete.
        if (entry.isDir() && !entry.isSymLink())
            deleteDirectory(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    return QDir().rmdir(dir.absolutePath());
}

QString getUniqueFileName(const QString& base, const QString& extension, bool forceNumber) {
    if (!forceNumber && !QFileInfo::exists(base + extension))
        return base + extension;
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

double valueToDouble(const TTaggedValue& value) {
    switch (value.kind) {
    case 0:
        // An empty text is no number: 0, as for any other text that is none.
        if (value.text.isEmpty() || !isDecimalNumber(value.text))
            return 0;
        return strToFloatAnySep(value.text);
    case 1:
        return double(value.integer);
    case 2:
        return value.number;
    default:
        return 0;
    }
}

} // namespace qvcarto
