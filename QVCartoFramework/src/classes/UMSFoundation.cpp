/*
 * Converts between text and numbers or bytes for the framework, with strict parsers that throw on
 * the first bad character and a lenient Base64 decoder.
 */
#include "UMSFoundation.h"

namespace qvcarto {

bool MSCharsAreEqual(QChar a, QChar b) {
    return a == b;
}

bool MSIsHexaDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

uint64_t MSStrToUInt64(const QString& text) {
    if (text.isEmpty())
        throw EConvertError(QStringLiteral("Convert error"));
    uint64_t value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9')
            throw EConvertError(QStringLiteral("Convert error"));
        const uint64_t digit = u - '0';
        // Tests for overflow before multiplying, since the product itself would wrap silently. At
        // 1844674407370955161 a next digit 5 still fits and gives UINT64_MAX, while a 6 lowers the
        // limit to 1844674407370955160 and throws.
        if (value > (UINT64_MAX - digit) / 10)
            throw EConvertError(QStringLiteral("Convert error"));
        value = value * 10 + digit;
    }
    return value;
}

void MSRaise(const QString& message) {
    throw Exception(message);
}

QString MSBase64Encode(const QByteArray& data) {
    const QByteArray flat = data.toBase64();
    QString text;
    text.reserve(flat.size() + flat.size() / 76 * 2);
    for (qsizetype i = 0; i < flat.size(); i += 76) {
        // The break goes before each piece but the first, so the text never ends with one: 100
        // bytes give 136 characters, written as 76, CR LF and 60.
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromLatin1(flat.mid(i, 76));
    }
    return text;
}

QByteArray MSBase64Decode(const QString& text) {
    // Characters outside the alphabet (CR LF of the line breaks, stray bytes) are skipped.
    return QByteArray::fromBase64(text.toLatin1());
}

QByteArray MSHexToBytes(const QString& text) {
    QString digits = text;
    // "ABC" is read as "ABC0" and gives the bytes AB and C0.
    if (digits.size() % 2 != 0)
        digits += QLatin1Char('0');
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        // Both digits are tested first because toInt is called without a success flag and would
        // turn a bad pair into 0.
        if (!MSIsHexaDigit(digits[i]) || !MSIsHexaDigit(digits[i + 1]))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                    .arg(QStringLiteral("$") + digits.mid(i, 2)));
        bytes.append(char(digits.mid(i, 2).toInt(nullptr, 16)));
    }
    return bytes;
}

} // namespace qvcarto
