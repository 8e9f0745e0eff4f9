/*
 * Builds SQL fragments in the dialect of the connected kind, numbers new keys and reads single
 * values. The instance forms ask Connection() for the kind at each call and hand it to the static
 * forms, which need no connection. Without a connection object fragments are still built, for kind
 * none, whereas a query stops in Connected() with an exception. KeyCounters is the state that
 * NextId and SetKeyCounter share.
 */
#include "UFonctionsSql.h"

#include "UConnexion.h"
#include "UDbServices.h"
#include "URequete.h"

#include <stdexcept>

namespace database {

ado::TTypeBase cFonctionsSql::Kind() const {
    const cConnexion* c = Connection();
    return c ? c->TypeBase : ado::tbNone;
}

const cConnexion& cFonctionsSql::Connected() const {
    const cConnexion* c = Connection();
    if (!c)
        throw std::logic_error("cFonctionsSql: no connection object");
    return *c;
}

// With a highest key of 10, the first call stores 10 and returns 11; in script-only mode the next
// one stores 11 and returns 12 without a query. Outside that mode the maximum is read again at
// each call and the counter overwritten.
int cFonctionsSql::NextId(const QString& table, const QString& keyColumn) {
    int index = -1;
    for (int i = 0; i < KeyCounters.size(); ++i)
        if (KeyCounters[i].section(u'=', 0, 0).compare(table, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= 0 && Services().ScriptOnly()) {
        // The stored value is the last key handed out minus one (the database maximum first).
        const int stored = KeyCounters[index].section(u'=', 1).toInt() + 1;
        KeyCounters[index] =
            KeyCounters[index].section(u'=', 0, 0) + u'=' + QString::number(stored);
        return stored + 1;
    }
    // On an empty table Max gives one row holding NULL, which reads as 0, so the first key is 1.
    int max = 0;
    {
        TRequete q(Connected());
        if (q.ExecuteSql(QStringLiteral("select Max(") + keyColumn + QStringLiteral(") from ") +
                         table) &&
            !q.Query->eof())
            max = q.FieldValueAt(0).toInt();
    }
    SetKeyCounter(table, max);
    return max + 1;
}

// Replaces the table's line whatever the case of its name, so a table keeps a single counter.
void cFonctionsSql::SetKeyCounter(const QString& table, int highest) {
    const QString line = table + u'=' + QString::number(highest);
    qsizetype index = -1;
    for (qsizetype i = 0; i < KeyCounters.size(); ++i)
        if (KeyCounters[i].section(u'=', 0, 0).compare(table, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= 0)
        KeyCounters[index] = line;
    else
        KeyCounters << line;
}

// An empty value becomes NULL, not '', so a comparison built with "=" on it matches no row.
// Otherwise l'an gives 'l''an', and on MySQL a\b gives 'a\\b'.
QString cFonctionsSql::QuotedSqlFor(ado::TTypeBase kind, const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("NULL");
    // Most values need no doubling: quoted in one allocation.
    if (!value.contains(u'\'') && (kind != ado::tbMySql || !value.contains(u'\\'))) {
        QString out;
        out.reserve(value.size() + 2);
        out += u'\'';
        out += value;
        out += u'\'';
        return out;
    }
    QString v = value;
    v.replace(u'\'', QLatin1String("''"));
    // MySQL reads backslashes in literals as escapes: doubled so that the value stays a value.
    if (kind == ado::tbMySql)
        v.replace(u'\\', QLatin1String("\\\\"));
    return u'\'' + v + u'\'';
}

QString cFonctionsSql::QuotedSql(const QString& value) const {
    return QuotedSqlFor(Kind(), value);
}

// Operands and separator are SQL expressions, inserted as they are: literals must arrive already
// quoted. For a, b and the separator '-', Oracle gets a||'-'||b and SQL Server a+'-'+b. When
// either operand is empty, the operator alone is returned.
QString cFonctionsSql::SqlConcatFor(ado::TTypeBase kind, const QString& left, const QString& right,
                                    const QString& separator) {
    const QString op = kind == ado::tbAccess || kind == ado::tbSQLServer ? QStringLiteral("+")
                                                                         : QStringLiteral("||");
    if (left.isEmpty() || right.isEmpty())
        return op;
    // The arg() overload with several strings fills all places in one pass, so a "%2" inside an
    // operand is left alone.
    if (kind == ado::tbMySql) // "||" is OR there
        return separator.isEmpty()
                   ? QStringLiteral("CONCAT(%1, %2)").arg(left, right)
                   : QStringLiteral("CONCAT(%1, %2, %3)").arg(left, separator, right);
    return separator.isEmpty() ? left + op + right : left + op + separator + op + right;
}

QString cFonctionsSql::SqlConcat(const QString& left, const QString& right,
                                 const QString& separator) const {
    return SqlConcatFor(Kind(), left, right, separator);
}

QString cFonctionsSql::SqlSubstringFor(ado::TTypeBase kind, const QString& e, int start,
                                       int length) {
    // Ends with the closing parenthesis; each case below adds the function name and the opening
    // one.
    const QString args = e + QStringLiteral(", ") + QString::number(start) + QStringLiteral(", ") +
                         QString::number(length) + u')';
    switch (kind) {
    case ado::tbAccess:
        return QStringLiteral("MID(") + args;
    case ado::tbSQLServer:
        return QStringLiteral("SUBSTRING(") + args;
    case ado::tbOracle:
    case ado::tbDB2_400:
    case ado::tbPostGre:
    case ado::tbSQLite:
        return QStringLiteral("SUBSTR(") + args;
    // Kinds not listed, MySQL included, get an empty string, which the caller must not paste into
    // a statement unchecked.
    default:
        return {};
    }
}

QString cFonctionsSql::SqlSubstring(const QString& e, int start, int length) const {
    return SqlSubstringFor(Kind(), e, start, length);
}

// Doubling the closing delimiter keeps it part of the name: a]b becomes [a]]b]. On Oracle and
// PostgreSQL a quoted name is case-sensitive, so it must be spelled as the catalogue has it.
QString cFonctionsSql::QuoteIdentifierFor(ado::TTypeBase kind, const QString& name) {
    switch (kind) {
    case ado::tbOracle:
    case ado::tbPostGre:
    case ado::tbSQLite:
        return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    case ado::tbMySql:
        return u'`' + QString(name).replace(u'`', QLatin1String("``")) + u'`';
    default:
        return u'[' + QString(name).replace(u']', QLatin1String("]]")) + u']';
    }
}

QString cFonctionsSql::QuoteIdentifier(const QString& name) const {
    return QuoteIdentifierFor(Kind(), name);
}

QVariant cFonctionsSql::LookupValue(const QString& table, const QString& field,
                                    const QString& keyColumn, const QVariant& keyValue) const {
    TRequete q(Connected());
    q.SetSql(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
             QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :pVALUE "));
    // Bound on every kind (positionally on PostgreSQL) rather than written into the text.
    q.SetParam(QStringLiteral("pVALUE"), keyValue);
    // A failed statement and a missing row both give an invalid QVariant; when several rows match,
    // the first one fetched counts.
    if (!q.Execute() || q.Query->eof())
        return {};
    return q.FieldValueAt(0);
}

// The condition goes into the text as given, so values inside it must already be quoted for the
// connected kind.
QVariant cFonctionsSql::LookupValueWhere(const QString& table, const QString& field,
                                         const QString& condition) const {
    TRequete q(Connected());
    q.SetSql(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") + table +
             QStringLiteral(" WHERE ") + condition);
    if (!q.Execute() || q.Query->eof())
        return {};
    return q.FieldValueAt(0);
}

} // namespace database
