/*
 * Spells names, text values and dates as SQL for one database kind, and cuts stored dictionary
 * texts into fields and variants. Apart from one set of extra reserved words the functions keep no
 * state between calls. LoadReservedWords fills that set and IsReservedWord reads it, so the words
 * must be loaded before QuoteName is asked about them. LIKE patterns and the dates of every kind
 * but Access end in QuoteSqlText, which makes it the one place where a literal's escaping is
 * decided.
 */
#include "UQueryNames.h"

#include <QDir>
#include <QFile>

#include <QSet>

namespace querydesk {

// Relies on the five kinds from tbAccess to tbMySql being numbered without gaps from 1, in the
// order the dictionary stores its variants. A kind outside that range reads index 0.
int VariantIndex(TTypeBase kind) {
    if (kind >= ado::tbAccess && kind <= ado::tbMySql)
        return int(kind) - 1;
    return 0;
}

QString VariantFor(const QStringList& variants, TTypeBase kind) {
    const int i = VariantIndex(kind);
    if (i < variants.size() && !variants[i].isEmpty())
        return variants[i];
    return variants.isEmpty() ? QString() : variants[0];
}

// The result has exactly five entries: "a¤b" gives "a", "b" and three empty texts, and parts past
// the fifth are dropped.
QStringList SplitVariants(const QString& text) {
    QStringList parts = text.split(kVariantSep);
    while (parts.size() < kVariantCount)
        parts << QString();
    return parts.mid(0, kVariantCount);
}

namespace {
QSet<QString>& extraWords() {
    static QSet<QString> words;
    return words;
}
} // namespace

int LoadReservedWords(const QString& folder) {
    QFile file(QDir(folder).filePath("ReservedWords.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Trimming also takes off the carriage return of a Windows line end. The upper case must
        // stay, since IsReservedWord looks names up in upper case.
        const QString word = QString::fromLatin1(line).trimmed().toUpper();
        if (!word.isEmpty()) {
            extraWords().insert(word);
            ++n;
        }
    }
    return n;
}

bool IsReservedWord(const QString& name) {
    // Words the supported engines refuse as bare names, and those the dictionaries use.
    static const QSet<QString> words = {
        "ADD",    "ALL",      "ALTER",   "AND",    "ANY",     "AS",      "ASC",     "BETWEEN",
        "BY",     "CASE",     "CHECK",   "COLUMN", "CREATE",  "CROSS",   "CURRENT", "DATE",
        "DEFAULT", "DELETE",  "DESC",    "DISTINCT", "DROP",  "ELSE",    "END",     "EXISTS",
        "FROM",   "FULL",     "GROUP",   "HAVING", "IN",      "INDEX",   "INNER",   "INSERT",
        "INTO",   "IS",       "JOIN",    "KEY",    "LEFT",    "LEVEL",   "LIKE",    "LIMIT",
        "NOT",    "NULL",     "NUMBER",  "OF",     "ON",      "OR",      "ORDER",   "OUTER",
        "PASSWORD", "POSITION", "PRIMARY", "RIGHT", "ROW",    "SECTION", "SELECT",  "SET",
        "SIZE",   "TABLE",    "THEN",    "TIME",   "TO",      "UNION",   "UNIQUE",  "UPDATE",
        "USER",   "VALUE",    "VALUES",  "VIEW",   "WHEN",    "WHERE",   "YEAR",
    };
    return words.contains(name.toUpper()) || extraWords().contains(name.toUpper());
}

QString QuoteName(TTypeBase kind, const QString& name) {
    if (name.isEmpty() || !(name.contains(' ') || IsReservedWord(name)))
        return name;
    switch (kind) {
    case ado::tbAccess:
    case ado::tbSQLServer:
        return '[' + name + ']';
    case ado::tbOracle:
    case ado::tbDB2_400:
    case ado::tbPostGre:
    case ado::tbSQLite:
        return '"' + name + '"';
    case ado::tbMySql:
        return '`' + name + '`';
    default:
        return name;
    }
}

// Strips every quoting character of the kind, not just an outer pair, so a qualified name works
// too: "[A].[B]" becomes "A.B" for Access.
QString RemoveNameQuotes(TTypeBase kind, const QString& text) {
    QString out = text;
    switch (kind) {
    case ado::tbAccess:
    case ado::tbSQLServer:
        out.remove('[').remove(']');
        break;
    case ado::tbOracle:
    case ado::tbDB2_400:
    case ado::tbPostGre:
    case ado::tbSQLite:
        out.remove('"');
        break;
    case ado::tbMySql:
        out.remove('`');
        break;
    default:
        break;
    }
    return out;
}

QString QuoteSqlText(TTypeBase kind, const QString& text) {
    QString inner = text;
    inner.replace('\'', "''");
    // With the text a'b\c, Access gets 'a''b\c', MySQL 'a''b\\c' and PostgreSQL E'a''b\\c'.
    const bool backslash = inner.contains('\\');
    if (backslash && (kind == ado::tbMySql || kind == ado::tbPostGre))
        inner.replace('\\', "\\\\");
    return (backslash && kind == ado::tbPostGre ? "E'" : "'") + inner + '\'';
}

QString LikePatternText(TTypeBase kind, const QString& before, const QString& value,
                        const QString& after) {
    QString v = value;
    // This doubling is for the pattern; QuoteSqlText then doubles again for the literal. One
    // backslash typed in the value therefore reaches MySQL and PostgreSQL as four.
    if (kind == ado::tbMySql || kind == ado::tbPostGre)
        v.replace('\\', "\\\\");
    return QuoteSqlText(kind, before + v + after);
}

QString SqlDateLiteral(TTypeBase kind, const QDate& date) {
    // The order of day and month must match how the engine reads it: Oracle's mask and SQL
    // Server's style 103 take the day first, an Access # literal the month.
    switch (kind) {
    case ado::tbAccess:
        return '#' + date.toString("MM/dd/yyyy") + '#';
    case ado::tbOracle:
        return "To_Date(" + QuoteSqlText(kind, date.toString("dd/MM/yyyy")) + ",'DD/MM/YYYY')";
    case ado::tbSQLServer:
        return "Convert(DateTime," + QuoteSqlText(kind, date.toString("dd/MM/yyyy")) + ", 103)";
    case ado::tbDB2_400:
        return "DATE(" + QuoteSqlText(kind, date.toString("yyyy-MM-dd")) + ')';
    case ado::tbPostGre:
        return "DATE " + QuoteSqlText(kind, date.toString("yyyy-MM-dd"));
    case ado::tbMySql:
    case ado::tbSQLite:
        return QuoteSqlText(kind, date.toString("yyyy-MM-dd"));
    default:
        return "{d " + QuoteSqlText(kind, date.toString("yyyy-MM-dd")) + '}';
    }
}

bool InsideQuotedText(const QString& text) {
    // A doubled quote adds two and leaves the parity alone: N = 'O''Br holds three quotes, so its
    // end lies inside a literal.
    return text.count('\'') % 2 == 1;
}

QString DashToUnderscore(QString text) {
    return text.replace('-', '_');
}

QString GetField(const QString& separator, const QString& text, int n) {
    if (n < 1)
        return {};
    // Empty fields keep their place: in "a:b::d" cut at ":", field 3 is empty and field 4 is "d".
    // A caller cannot tell an empty field from a missing one.
    const QStringList parts = text.split(separator);
    return n <= parts.size() ? parts[n - 1] : QString();
}

bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty())
        return false;
    // Accented letters and a leading digit pass; a dot, a blank or a quoting character does not.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_'))
            return false;
    return true;
}

bool UsesJoinSyntax(TTypeBase kind) {
    return kind == ado::tbAccess || kind == ado::tbSQLServer || kind == ado::tbMySql ||
           kind == ado::tbPostGre || kind == ado::tbSQLite;
}

} // namespace querydesk
