/*
 * Turns a command line into the values of an attribute command. ReadAttributeCommand has the text
 * normalised, then cut at ";" into six parts, and reads sources, fields and type or width from
 * their "+" lists. The order matters: the cutting only counts separators, so a keyword lands in
 * its part once normalising has put the ";" signs in place. No state is kept between calls.
 */
#include "UCommandText.h"

#include <QRegularExpression>

namespace tablemender {

namespace {

// Brings the first occurrence of a nullability keyword into the form "KEYWORD = v", looking at
// exactly one position per test, as the stored commands were written against.
void shapeKeyword(QString& s, const QString& keyword) {
    qsizetype i = s.indexOf(keyword);
    if (i < 0)
        return;
    // A keyword at index 0 gets a ";" too; testing that case first keeps s.at(i - 1) from being
    // asked for index -1.
    if (i == 0 || s.at(i - 1) != u';')
        s.insert(i, u';');
    i = s.indexOf(keyword);
    const qsizetype after = i + keyword.size();
    auto ensureAt = [&s](qsizetype pos, QChar c) {
        if (pos >= s.size() || s.at(pos) != c)
            s.insert(pos, c);
    };
    // Left to right, since each test relies on the position fixed by the one before: "ALLOWNULL=0"
    // becomes "ALLOWNULL =0", then "ALLOWNULL = 0". nullabilityOf in URebuild.cpp counts on this
    // spacing.
    ensureAt(after, u' ');
    ensureAt(after + 1, u'=');
    ensureAt(after + 2, u' ');
}

} // namespace

bool TAttributeCommand::ChangesField(const QString& name) const {
    return (Fields.size() == 1 && Fields.first() == QLatin1String("0")) ||
           Fields.contains(name.toUpper());
}

QString NormaliseCommand(const QString& commandLine) {
    QString s = commandLine;
    // SplitCommand drops a piece that no ";" closes, so the last part needs this one.
    if (!s.endsWith(u';'))
        s += u';';
    if (!s.trimmed().toUpper().startsWith(QLatin1String("ATTRIBUT")))
        return s;
    // The first three pieces (word, sources, table) keep their blanks.
    qsizetype cut = -1;
    for (int n = 0; n < 3; ++n) {
        cut = s.indexOf(u';', cut + 1);
        if (cut < 0)
            break;
    }
    if (cut >= 0) {
        QString rest = s.mid(cut + 1);
        rest.remove(u' ');
        s = s.left(cut + 1) + rest;
    }
    s = s.toUpper();
    const bool hasNull = s.contains(QLatin1String("ALLOWNULL"));
    const bool hasEmpty = s.contains(QLatin1String("ALLOWEMPTYSTRING"));
    shapeKeyword(s, QStringLiteral("ALLOWNULL"));
    shapeKeyword(s, QStringLiteral("ALLOWEMPTYSTRING"));
    if (!hasNull && !hasEmpty) {
        // The type setting lands in part 6 behind an empty part 5.
        const qsizetype t = s.indexOf(QLatin1String("TYPE"));
        // "F+;TYPE+TXT+50+;" becomes "F+;;;TYPE+TXT+50+;" here; the replacement below cuts the
        // three signs to two, which leaves part 5 empty and the type in part 6.
        if (t >= 0 && !(t >= 2 && s.mid(t - 2, 2) == QLatin1String(";;")))
            s.insert(t, QLatin1String(";;"));
        s.replace(QLatin1String(";;;"), QLatin1String(";;"));
    }
    return s;
}

std::array<QString, 6> SplitCommand(const QString& normalised) {
    std::array<QString, 6> parts;
    qsizetype start = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        const qsizetype end = normalised.indexOf(u';', start);
        if (end < 0)
            break;
        parts[n] = normalised.mid(start, end - start);
        start = end + 1;
    }
    return parts;
}

QStringList SplitPlusList(const QString& text) {
    // split() gives at least one item even for an empty text, so removeLast() has something to
    // remove. "TYPE+TXT+50+" yields three items, "TYPE+TXT+50" only two.
    QStringList items = text.trimmed().toUpper().split(u'+');
    items.removeLast(); // what follows the last "+" (all of it when there is none)
    return items;
}

float LeadingNumber(const QString& text) {
    // Only a point counts as decimal sign: "12.5CM" gives 12.5, "12,5" gives 12.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toFloat() : 0.0f;
}

int TypeCodeOf(const QString& code) {
    static const std::pair<const char*, int> codes[] = {
        {"BOU", ftBoolean}, {"BYT", ftByte},   {"INT", ftInteger},  {"LGI", ftLong},
        {"CUR", ftCurrency}, {"SGL", ftSingle}, {"DBL", ftDouble},   {"DTM", ftDateTime},
        {"TXT", ftText},    {"OLE", ftBinary}, {"MMO", ftMemo}};
    for (const auto& [text, type] : codes)
        if (code == QLatin1String(text))
            return type;
    return -1;
}

TAttributeCommand ReadAttributeCommand(const QString& commandLine) {
    TAttributeCommand c;
    c.Normalised = NormaliseCommand(commandLine);
    c.Parts = SplitCommand(c.Normalised);
    // A part 4 without "+" selects every field, whatever it holds.
    c.Fields = c.Part(4).contains(u'+') ? SplitPlusList(c.Part(4)) : QStringList{"0"};
    if (c.Part(2).contains(u'+'))
        c.Sources = SplitPlusList(c.Part(2));
    const QString six = c.Part(6).toUpper();
    if (six.startsWith(QLatin1String("TYPE")) || six.startsWith(QLatin1String("LARCOL"))) {
        const QStringList items = SplitPlusList(c.Part(6));
        const QString item1 = items.value(0);
        if (item1 == QLatin1String("TYPE")) {
            const int type = TypeCodeOf(items.value(1));
            // An unknown code is no error: the field becomes a text of 55.
            if (type < 0) {
                c.TypeCode = ftText;
                c.Size = 55;
            } else {
                c.TypeCode = type;
                // A missing third item reads as 0, which ColumnTypeOf refuses for a text.
                if (type == ftDateTime || type == ftText)
                    c.Size = LeadingNumber(items.value(2));
            }
        } else if (item1 == QLatin1String("LARCOL")) {
            c.Size = LeadingNumber(items.value(2));
        }
    }
    return c;
}

} // namespace tablemender
