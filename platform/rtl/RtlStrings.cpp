/*
 * Implements string functions that count positions from 1 on top of Qt's 0-based ones, together
 * with comparisons, quoting and splitting. Shared templates serve the QString and QByteArray forms
 * of copying, deleting and inserting. The linguistic comparisons turn each text into lists of
 * weights and compare them level by level. AnsiTextKey packs the same weights into one string, so
 * the two must change together. Nothing here keeps state between calls.
 */
#include "RtlStrings.h"

#include <algorithm>

namespace rtl {

namespace {

// Limits a count to what is left from the start position, so that callers never add index and
// count, a sum that could overflow.
qsizetype clipCount(qsizetype available, qsizetype count) {
    return count < 0 ? 0 : std::min(count, available);
}

// A start below 1 is moved to 1 without shortening count: ("abcde", -3, 2) gives "ab". For
// ("abcde", 4, 10), 5 - 4 + 1 = 2 characters are left and "de" comes back.
template <typename S> S copyImpl(const S& s, qsizetype index, qsizetype count) {
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return S();
    return s.mid(index - 1, clipCount(s.size() - index + 1, count));
}

// Unlike in copyImpl, an index below 1 is not moved to 1: nothing is deleted.
template <typename S> void deleteImpl(S& s, qsizetype index, qsizetype count) {
    if (index < 1 || index > s.size() || count <= 0)
        return;
    s.remove(index - 1, clipCount(s.size() - index + 1, count));
}

template <typename S> void insertImpl(const S& sub, S& s, qsizetype index) {
    if (index < 1)
        index = 1;
    // size() + 1 means appending. QString::insert beyond the end would pad the gap with spaces, so
    // the index is brought back first.
    if (index > s.size() + 1)
        index = s.size() + 1;
    s.insert(index - 1, sub);
}

bool isTrimmed(QChar c) {
    return c.unicode() <= u' ';
}

} // namespace

QString Copy(const QString& s, qsizetype index, qsizetype count) {
    return copyImpl(s, index, count);
}

QByteArray CopyBytes(const QByteArray& s, qsizetype index, qsizetype count) {
    return copyImpl(s, index, count);
}

qsizetype Pos(const QString& sub, const QString& s) {
    return PosEx(sub, s, 1);
}

qsizetype Pos(QChar sub, const QString& s) {
    // indexOf gives -1 when the character is absent, which + 1 turns into 0.
    return s.indexOf(sub) + 1;
}

// The result counts from the start of s, not from offset: PosEx("a", "banana", 3) searches from
// 0-based 2, finds 3 and returns 4. An empty sub is refused first because indexOf would report a
// match for it.
qsizetype PosEx(const QString& sub, const QString& s, qsizetype offset) {
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return s.indexOf(sub, offset - 1) + 1;
}

qsizetype PosBytes(const QByteArray& sub, const QByteArray& s, qsizetype offset) {
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return s.indexOf(sub, offset - 1) + 1;
}

void Delete(QString& s, qsizetype index, qsizetype count) {
    deleteImpl(s, index, count);
}

void Delete(QByteArray& s, qsizetype index, qsizetype count) {
    deleteImpl(s, index, count);
}

void Insert(const QString& sub, QString& s, qsizetype index) {
    insertImpl(sub, s, index);
}

void Insert(const QByteArray& sub, QByteArray& s, qsizetype index) {
    insertImpl(sub, s, index);
}

QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      ReplaceFlags flags) {
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs =
        flags.testFlag(ReplaceFlag::rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags.testFlag(ReplaceFlag::rfReplaceAll)) {
        // QString::replace goes on after the inserted text, so a newPattern that holds oldPattern
        // does not loop: "aaa" with "aa" replaced by "a" gives "aa".
        QString out = s;
        return out.replace(oldPattern, newPattern, cs);
    }
    const qsizetype at = s.indexOf(oldPattern, 0, cs);
    if (at < 0)
        return s;
    QString out = s;
    return out.replace(at, oldPattern.size(), newPattern);
}

QString UpperCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

QString LowerCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

// Bytes from 0x80 up are left alone whether char is signed (negative) or not (above 'z'), so UTF-8
// sequences stay whole.
QByteArray UpperCaseBytes(const QByteArray& s) {
    QByteArray out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

QByteArray LowerCaseBytes(const QByteArray& s) {
    QByteArray out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return out;
}

QString AnsiUpperCase(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        // The micro sign has no upper case in the single-byte code page.
        if (c.unicode() == 0xB5)
            continue;
        // One character for one, so the length stays the same: "ß" does not become "SS".
        c = c.toUpper();
    }
    return out;
}

QString AnsiLowerCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

// For a text of blanks b runs up to e, the second loop has nothing left to do and the result is
// empty.
QString Trim(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s[b]))
        ++b;
    while (e > b && isTrimmed(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString& s) {
    qsizetype b = 0;
    while (b < s.size() && isTrimmed(s[b]))
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && isTrimmed(s[e - 1]))
        --e;
    return s.left(e);
}

// Without the casts a signed char such as 0xE9 would be negative, hence below ' ', and would be
// trimmed as a blank.
QByteArray TrimBytes(const QByteArray& s, bool left, bool right) {
    qsizetype b = 0, e = s.size();
    while (left && b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (right && e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.mid(b, e - b);
}

QString QuotedStr(const QString& s) {
    return AnsiQuotedStr(s, u'\'');
}

// The reserve covers the text and its two outer quotes; an inner quote takes one more character.
QString AnsiQuotedStr(const QString& s, QChar quote) {
    QString out;
    out.reserve(s.size() + 2);
    out += quote;
    for (QChar c : s) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

// With the quote ', the text 'it''s',x read from 0 gives it's and moves pos to 7, the comma. An
// unclosed 'ab gives ab with pos at 3. When s[pos] is not the quote, pos does not move, which
// tells this case from an empty quoted item.
QString AnsiExtractQuotedStr(const QString& s, qsizetype& pos, QChar quote) {
    if (pos < 0 || pos >= s.size() || s[pos] != quote)
        return QString();
    QString out;
    qsizetype i = pos + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            // Two quotes in a row stand for one; a quote followed by something else, or by the
            // end, closes the item.
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i; // past the closing quote
            pos = i;
            return out;
        }
        out += s[i++];
    }
    pos = i;
    return out;
}

// What follows the closing quote is dropped: with the quote ', 'a'b gives a.
QString AnsiDequotedStr(const QString& s, QChar quote) {
    qsizetype pos = 0;
    const QString out = AnsiExtractQuotedStr(s, pos, quote);
    return out.isEmpty() ? s : out;
}

int CompareStr(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folding goes to upper case, which places the characters between 'Z' and 'a' after the letters:
// "a_" sorts after "ab" because '_' (0x5F) is above 'B' (0x42).
int CompareText(const QString& a, const QString& b) {
    return CompareStr(UpperCase(a), UpperCase(b));
}

bool SameStr(const QString& a, const QString& b) {
    return a == b;
}

// "É" and "é" differ here but are equal for AnsiSameText.
bool SameText(const QString& a, const QString& b) {
    return CompareText(a, b) == 0;
}

namespace {

// Collation weights: level 1 the base letter (or digit, or symbol), level 2 the accent,
// level 3 the case. Hyphens and apostrophes only break ties, as the desktop's word sort does.
struct Weights {
    // The first three lists run in parallel: index k is the same letter in each.
    QList<quint32> primary;
    QList<quint32> secondary;
    QList<quint32> tertiary;
    QList<quint32> ignored; // positions and codes of ignorable characters
};

bool isIgnorable(char16_t c) {
    return c == u'-' || c == u'\'' || c == 0x2019 || c == 0x00AD;
}

// Appends one weight per level for c, or two for a ligature. Symbols keep their code (up to
// 0xFFFF), digits start at 0x10000 and letters at 0x20000, so the ranges cannot meet and they sort
// in that order. "É" gives primary 0x20045, secondary 0x0301 and tertiary 1.
void addWeights(Weights& w, QChar c) {
    char16_t u = c.unicode();
    // Ligatures expand to two letters.
    auto expand = [&](char16_t first, char16_t second, bool upper) {
        for (char16_t l : {first, second}) {
            w.primary.append(0x20000 + l);
            w.secondary.append(0);
            w.tertiary.append(upper ? 1 : 0);
        }
    };
    switch (u) {
    case 0x0153:
        expand(u'O', u'E', false);
        return;
    case 0x0152:
        expand(u'O', u'E', true);
        return;
    case 0x00E6:
        expand(u'A', u'E', false);
        return;
    case 0x00C6:
        expand(u'A', u'E', true);
        return;
    case 0x00DF:
        expand(u'S', u'S', false);
        return;
    default:
        break;
    }
    QChar base = c;
    quint32 accent = 0;
    // Canonical decompositions alone are split into letter and accent; a compatibility one such as
    // "²" keeps its own code.
    if (c.decompositionTag() == QChar::Canonical) {
        const QString d = c.decomposition();
        if (!d.isEmpty()) {
            base = d[0];
            // A one-character decomposition gets 1, so that it still differs from the plain
            // letter, whose accent is 0.
            accent = d.size() > 1 ? d[1].unicode() : 1;
        }
    }
    const bool upper = base.isUpper();
    if (base.isLetter()) {
        w.primary.append(0x20000 + base.toUpper().unicode());
    } else if (base.isDigit()) {
        w.primary.append(0x10000 + quint32(base.digitValue()));
    } else {
        w.primary.append(base.unicode());
    }
    w.secondary.append(accent);
    w.tertiary.append(upper ? 1 : 0);
}

Weights weightsOf(const QString& s) {
    Weights w;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (isIgnorable(c.unicode())) {
            // Two entries for an ignorable, its index in the text and its code, so that another
            // place or another character makes a difference.
            w.ignored.append(quint32(i));
            w.ignored.append(c.unicode());
            continue;
        }
        addWeights(w, c);
    }
    return w;
}

// When one list begins with the other, the shorter comes first: "cote" before "cotes".
int compareLists(const QList<quint32>& a, const QList<quint32>& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

// A level counts once the one before it is equal over the whole text: "cote" < "coté" < "côte",
// since 0x0302 at the second letter of "côte" is above 0. Lower case (0) comes before upper case
// (1). "coop" comes before "co-op", as its list of ignorables is empty.
int ansiCompare(const QString& a, const QString& b, bool caseSensitive) {
    const Weights wa = weightsOf(a);
    const Weights wb = weightsOf(b);
    if (int c = compareLists(wa.primary, wb.primary))
        return c;
    if (int c = compareLists(wa.secondary, wb.secondary))
        return c;
    if (caseSensitive) {
        if (int c = compareLists(wa.tertiary, wb.tertiary))
            return c;
    }
    return compareLists(wa.ignored, wb.ignored);
}

} // namespace

int AnsiCompareStr(const QString& a, const QString& b) {
    if (a == b)
        return 0;
    if (int c = ansiCompare(a, b, true))
        return c;
    // Different texts may share their weights, such as "oe" and "œ"; ordinal order then separates
    // them, so 0 means identical texts.
    return CompareStr(a, b);
}

int AnsiCompareText(const QString& a, const QString& b) {
    if (a == b)
        return 0;
    return ansiCompare(a, b, false);
}

bool AnsiSameStr(const QString& a, const QString& b) {
    return a == b;
}

bool AnsiSameText(const QString& a, const QString& b) {
    return AnsiCompareText(a, b) == 0;
}

// The weights that AnsiCompareText compares (base letter, accent, ignorables), written out
// with fixed widths after their count, so that equal keys mean equal weights.
QString AnsiTextKey(const QString& s) {
    // 3 units a weight (ligatures give two weights), then 3 units an ignorable.
    QString key(2 + s.size() * 6, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    // Layout: the weight count in two units, the weights, then the ignorables. "a-1" gives 0 2,
    // then 2 0x41 0, then 1 1 0, then 0 1 0x2D: 11 units. Without the count, a weight could be
    // taken for an ignorable.
    char16_t* body = out + 2;
    char16_t* w = body;
    QString ignored;
    // A primary weight goes up to 0x2FFFF and needs two units; an accent is one UTF-16 unit. Case
    // is left out, as it is in AnsiCompareText.
    auto put = [&w](quint32 primary, quint32 secondary) {
        *w++ = char16_t(primary >> 16);
        *w++ = char16_t(primary & 0xFFFF);
        *w++ = char16_t(secondary);
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (isIgnorable(c)) {
            ignored += QChar(char16_t(quint32(i) >> 16));
            ignored += QChar(char16_t(quint32(i) & 0xFFFF));
            ignored += QChar(c);
        } else if (c < 0x80) {
            // The weights of addWeights for plain ASCII, without its allocations.
            if (c >= u'a' && c <= u'z')
                put(0x20000 + (c - u'a' + u'A'), 0);
            else if (c >= u'A' && c <= u'Z')
                put(0x20000 + c, 0);
            else if (c >= u'0' && c <= u'9')
                put(0x10000 + (c - u'0'), 0);
            else
                put(c, 0);
        } else {
            Weights weights;
            addWeights(weights, s[i]);
            for (qsizetype k = 0; k < weights.primary.size(); ++k)
                put(weights.primary[k], weights.secondary[k]);
        }
    }
    const quint32 count = quint32((w - body) / 3);
    out[0] = char16_t(count >> 16);
    out[1] = char16_t(count & 0xFFFF);
    // Cuts the unused end of the buffer, so that the ignorables follow the last weight directly.
    key.truncate(w - out);
    return key + ignored;
}

// An exact search: neither case nor accents are folded.
qsizetype AnsiPos(const QString& sub, const QString& s) {
    return Pos(sub, s);
}

// Compares as many characters as subText has, so "oe" does not match the start of "œuvre", whose
// first two characters are "œu". An empty subText matches.
bool StartsText(const QString& subText, const QString& text) {
    return text.size() >= subText.size() && AnsiSameText(text.left(subText.size()), subText);
}

bool EndsText(const QString& subText, const QString& text) {
    return text.size() >= subText.size() && AnsiSameText(text.right(subText.size()), subText);
}

// Folds case without using the weights: "oe" does not match "œ", and hyphens count like other
// characters.
bool ContainsText(const QString& text, const QString& subText) {
    return AnsiUpperCase(text).contains(AnsiUpperCase(subText));
}

bool StartsStr(const QString& subText, const QString& text) {
    return text.startsWith(subText);
}

bool EndsStr(const QString& subText, const QString& text) {
    return text.endsWith(subText);
}

QString StringOfChar(QChar ch, qsizetype count) {
    return count > 0 ? QString(count, ch) : QString();
}

QByteArray StringOfChar(char ch, qsizetype count) {
    return count > 0 ? QByteArray(count, ch) : QByteArray();
}

QString DupeString(const QString& s, qsizetype count) {
    return count > 0 ? s.repeated(count) : QString();
}

QString LeftStr(const QString& s, qsizetype count) {
    // QString::left returns the whole string for a negative count, hence the test; the same goes
    // for right below.
    return count > 0 ? s.left(count) : QString();
}

QString RightStr(const QString& s, qsizetype count) {
    return count > 0 ? s.right(count) : QString();
}

QString MidStr(const QString& s, qsizetype start, qsizetype count) {
    return Copy(s, start, count);
}

QString ReverseString(const QString& s) {
    QString out = s;
    std::reverse(out.begin(), out.end());
    return out;
}

QStringList SplitString(const QString& s, const QString& separator) {
    // QString::split would cut around each character on an empty separator. With a real separator,
    // an empty s gives one empty part.
    if (separator.isEmpty())
        return {s};
    return s.split(separator, Qt::KeepEmptyParts);
}

} // namespace rtl
