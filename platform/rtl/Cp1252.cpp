/*
 * Converts text between single-byte Windows-1252 and UTF-16, and checks whether bytes form
 * well-formed UTF-8. Two per-character functions carry the mapping: kHigh serves decoding, and a
 * hash built from it serves encoding. The string functions loop over these, and the buffer
 * functions encode into a temporary QByteArray before copying it with a closing zero. The UTF-8
 * check stands apart and uses neither table.
 */
#include "Cp1252.h"

#include <QHash>
#include <cstring>

namespace rtl {

namespace {

// 0x80..0x9F; the undefined bytes keep their own value as C1 controls.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Inverts kHigh on the first call and keeps the result for the life of the program: index 0 holds
// U+20AC, so U+20AC maps to 0x80. C++ guarantees that the static is initialised once, even when
// threads race here.
const QHash<char16_t, unsigned char>& reverseHigh() {
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        for (int i = 0; i < 32; ++i)
            t.insert(kHigh[i], static_cast<unsigned char>(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

char16_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

// U+0080 to U+009F must go through the table too: U+0081 is in it and gives 0x81, while U+0080 is
// not and gives -1.
int unicodeToCp1252(char16_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    const auto& t = reverseHigh();
    auto it = t.constFind(ch);
    return it == t.constEnd() ? -1 : it.value();
}

QString fromCp1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    // One byte gives exactly one QChar, which is why the uninitialised string is filled
    // completely. The cast to unsigned matters where char is signed: 0xE9 would otherwise be
    // negative.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

// An exact match for QByteArray, which can convert implicitly both to a view and to const char*.
QString fromCp1252(const QByteArray& bytes) {
    return fromCp1252(QByteArrayView(bytes));
}

QString fromCp1252(const char* zeroTerminated) {
    if (!zeroTerminated)
        return QString();
    return fromCp1252(QByteArrayView(zeroTerminated, qsizetype(std::strlen(zeroTerminated))));
}

// A surrogate pair followed by 'a' is three units but gives "?a", so n ends at 2 and truncate
// drops the spare byte.
QByteArray toCp1252(QStringView text, bool* ok) {
    // Never longer than the text: written in place, cut to length at the end.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    qsizetype n = 0;
    bool allMapped = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        const int b = unicodeToCp1252(ch);
        if (b >= 0) {
            d[n++] = static_cast<char>(b);
            continue;
        }
        allMapped = false;
        d[n++] = '?';
        // A surrogate pair is one character: one '?'.
        if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    out.truncate(n);
    if (ok)
        *ok = allMapped;
    return out;
}

QByteArray toCp1252(QStringView text) {
    return toCp1252(text, nullptr);
}

bool isCp1252Representable(QStringView text) {
    for (QChar c : text)
        if (unicodeToCp1252(c.unicode()) < 0)
            return false;
    return true;
}

bool copyToCp1252Buffer(QStringView text, char* buffer, qsizetype bufferSize) {
    if (!buffer)
        return false;
    const QByteArray bytes = toCp1252(text);
    if (bytes.size() + 1 > bufferSize)
        return false;
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return true;
}

// Room for text.size() + 1 bytes is enough, as encoding never lengthens the text.
void copyToCp1252BufferUnchecked(QStringView text, char* buffer) {
    if (!buffer)
        return;
    const QByteArray bytes = toCp1252(text);
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
}

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // Starting at 0xC2 rules out two-byte overlong forms, so the later check covers only the
        // longer ones.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the view: a lone 0xC3 gives 0 + 1 >= 1 and is
        // refused.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // Each step appends six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace rtl
