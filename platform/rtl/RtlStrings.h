// 1-based string helpers with the runtime's semantics, on QString and, where files and
// wire formats need them, on QByteArray. Out-of-range indexes are clipped, never a crash.
#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <type_traits>

namespace rtl {

// The byte forms below only take a real QByteArray, so that a string literal picks QString.
template <typename B> using IfBytes = std::enable_if_t<std::is_same_v<B, QByteArray>, int>;
QByteArray CopyBytes(const QByteArray& s, qsizetype index, qsizetype count);
qsizetype PosBytes(const QByteArray& sub, const QByteArray& s, qsizetype offset);
QByteArray TrimBytes(const QByteArray& s, bool left, bool right);
QByteArray UpperCaseBytes(const QByteArray& s);
QByteArray LowerCaseBytes(const QByteArray& s);

// Copy(s, index, count): count characters from 1-based index; index < 1 reads from 1.
QString Copy(const QString& s, qsizetype index, qsizetype count = 0x7fffffff);
template <typename B, IfBytes<B> = 0>
B Copy(const B& s, qsizetype index, qsizetype count = 0x7fffffff) {
    return CopyBytes(s, index, count);
}
// 1-based position of sub in s, 0 when absent or sub is empty.
qsizetype Pos(const QString& sub, const QString& s);
qsizetype Pos(QChar sub, const QString& s);
template <typename B, IfBytes<B> = 0> qsizetype Pos(const B& sub, const B& s) {
    return PosBytes(sub, s, 1);
}
// Same, starting at 1-based offset; 0 when offset is out of range.
qsizetype PosEx(const QString& sub, const QString& s, qsizetype offset = 1);
template <typename B, IfBytes<B> = 0>
qsizetype PosEx(const B& sub, const B& s, qsizetype offset = 1) {
    return PosBytes(sub, s, offset);
}
// Removes count characters from 1-based index (nothing when index is out of range).
void Delete(QString& s, qsizetype index, qsizetype count);
void Delete(QByteArray& s, qsizetype index, qsizetype count);
// Inserts sub before 1-based index (index < 1 -> front, beyond the end -> appended).
void Insert(const QString& sub, QString& s, qsizetype index);
void Insert(const QByteArray& sub, QByteArray& s, qsizetype index);

enum class ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
Q_DECLARE_FLAGS(ReplaceFlags, ReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ReplaceFlags)
constexpr ReplaceFlag rfReplaceAll = ReplaceFlag::rfReplaceAll;
constexpr ReplaceFlag rfIgnoreCase = ReplaceFlag::rfIgnoreCase;
// Without rfReplaceAll only the first occurrence; an empty oldPattern changes nothing.
QString StringReplace(const QString& s, const QString& oldPattern, const QString& newPattern,
                      ReplaceFlags flags = {});

// a-z / A-Z only.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
template <typename B, IfBytes<B> = 0> B UpperCase(const B& s) {
    return UpperCaseBytes(s);
}
template <typename B, IfBytes<B> = 0> B LowerCase(const B& s) {
    return LowerCaseBytes(s);
}
// Every letter ("é" -> "É", "œ" -> "Œ", "ÿ" -> "Ÿ"); "ß" and "µ" stay as they are.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);

// Remove characters <= ' ' (blanks and controls), not the no-break space.
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
template <typename B, IfBytes<B> = 0> B Trim(const B& s) {
    return TrimBytes(s, true, true);
}
template <typename B, IfBytes<B> = 0> B TrimLeft(const B& s) {
    return TrimBytes(s, true, false);
}
template <typename B, IfBytes<B> = 0> B TrimRight(const B& s) {
    return TrimBytes(s, false, true);
}

// 'it''s' style: quote added both sides, inner quotes doubled.
QString QuotedStr(const QString& s);
QString AnsiQuotedStr(const QString& s, QChar quote);
// Reverse of AnsiQuotedStr; s is returned unchanged when it does not start with quote or
// holds nothing between the quotes.
QString AnsiDequotedStr(const QString& s, QChar quote);
// Reads a quoted item starting at s[pos] (0-based, which must be quote): doubled quotes become
// one, pos moves past the closing quote (or to the end when it is missing; the rest is kept).
QString AnsiExtractQuotedStr(const QString& s, qsizetype& pos, QChar quote);

// Ordinal comparisons: < 0, 0, > 0.
int CompareStr(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b); // a-z folded only
bool SameStr(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
// Linguistic comparisons as the French desktop sorts: letters before accents before case,
// digits before letters, hyphens and apostrophes weigh only to break ties. Deterministic,
// independent of the process locale.
int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b); // case ignored
bool AnsiSameStr(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// A text equal for two names exactly when AnsiSameText holds for them: a hash key.
QString AnsiTextKey(const QString& s);
qsizetype AnsiPos(const QString& sub, const QString& s);
bool StartsText(const QString& subText, const QString& text); // AnsiStartsText
bool EndsText(const QString& subText, const QString& text);
bool ContainsText(const QString& text, const QString& subText);
bool StartsStr(const QString& subText, const QString& text);
bool EndsStr(const QString& subText, const QString& text);

QString StringOfChar(QChar ch, qsizetype count);
QByteArray StringOfChar(char ch, qsizetype count);
QString DupeString(const QString& s, qsizetype count);
QString LeftStr(const QString& s, qsizetype count);
QString RightStr(const QString& s, qsizetype count);
QString MidStr(const QString& s, qsizetype start, qsizetype count);
QString ReverseString(const QString& s);
// Split on every occurrence of separator, empty parts kept.
QStringList SplitString(const QString& s, const QString& separator);

} // namespace rtl
