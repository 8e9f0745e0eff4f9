/*
 * Turns the connected kind of database into SQL text: column types from TdbType, upper-case
 * expressions from TdbFunction, plus an Oracle dictionary check. The type methods ask Kind() on
 * each call and hand one text per kind to pick(), where a null entry means the kind has no such
 * type. Sized types carry the marks %p and %s, which withArgs() replaces with numbers. An
 * unhandled kind therefore ends as an empty text rather than an error, and callers that build a
 * statement from the result have to allow for that.
 */
#include "UDbType.h"

#include "UConnexion.h"
#include "UDbServices.h"
#include "UFonctionsSql.h"
#include "UMaj.h"
#include "URequete.h"
#include "URunConnexion.h"

#include <QRegularExpression>

namespace dbupgrade {

using namespace ado;

// A run pointer wins over the stored kind. It is looked at again on each call, so a connection
// object attached to the run after construction is taken into account.
TTypeBase TdbType::Kind() const {
    return run_ ? TMaj::Kind(*run_) : kind_;
}

// There is no default case: a kind added to the enumeration but not listed here falls out of the
// switch and is refused.
bool TdbType::HasUpdaterDialect(TTypeBase kind) {
    switch (kind) {
    case tbAccess:
    case tbOracle:
    case tbSQLServer:
    case tbDB2_400:
    case tbPostGre:
    case tbSQLite:
        return true;
    case tbNone:
    case tbMySql:
        break;
    }
    return false;
}

QString TdbType::UnsupportedKindText(TTypeBase kind) {
    const QString name =
        kind == tbMySql ? QStringLiteral("MariaDB / MySQL") : QStringLiteral("de ce type");
    return QStringLiteral("Les programmes de mise à jour ne prennent pas en charge une base ") +
           name +
           QStringLiteral(". Types de base de données pris en charge : SQLite, PostgreSQL, "
                          "Oracle, SQL Server, DB2/400 et Access. Aucune modification n'a été "
                          "faite.");
}

// The pattern covers the whole text: on PostgreSQL "text ( 50 )" becomes "VARCHAR(50)", while
// "TEXT" without a size or "TEXT(50) NOT NULL" comes back unchanged.
QString TdbType::ForKind(const QString& type) const {
    if (Kind() != tbPostGre)
        return type;
    // Static, so the expression is compiled once and not for each column of a step.
    static const QRegularExpression text(QStringLiteral("^\\s*TEXT\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = text.match(type);
    return m.hasMatch() ? QStringLiteral("VARCHAR(") + m.captured(1) + u')' : type;
}

namespace {
// One text per kind: Access, Oracle, SQL Server, DB2/400, PostgreSQL, MySQL, SQLite.
QString pick(TTypeBase kind, const char* access, const char* oracle, const char* sqlServer,
             const char* db2, const char* postgres, const char* mysql, const char* sqlite) {
    const char* text = nullptr;
    switch (kind) {
    case tbAccess:
        text = access;
        break;
    case tbOracle:
        text = oracle;
        break;
    case tbSQLServer:
        text = sqlServer;
        break;
    case tbDB2_400:
        text = db2;
        break;
    case tbPostGre:
        text = postgres;
        break;
    case tbMySql:
        text = mysql;
        break;
    case tbSQLite:
        text = sqlite;
        break;
    default:
        break;
    }
    // The pointer stays null both for an unknown kind and for a kind given nullptr; both give the
    // empty text. The conversion is from UTF-8, the encoding of these literals.
    return text ? QString::fromUtf8(text) : QString();
}
// Decimal(10, 2) on Oracle goes from "NUMBER(%p,%s)" to "NUMBER(10,2)". A pattern without marks
// ignores the numbers, and an empty pattern stays empty, so an unhandled kind passes through.
QString withArgs(QString pattern, int a, int b = 0) {
    return pattern.replace(QLatin1String("%p"), QString::number(a))
        .replace(QLatin1String("%s"), QString::number(b));
}
} // namespace

QString TdbType::IntegerType() const {
    return pick(Kind(), "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER",
                "INTEGER");
}
QString TdbType::FloatType() const {
    return pick(Kind(), "DOUBLE", "FLOAT", "FLOAT", "FLOAT", "FLOAT", nullptr, "REAL");
}
QString TdbType::BooleanType() const {
    return pick(Kind(), "INTEGER", "NUMBER(1)", "NUMERIC(1)", "SMALLINT", "NUMERIC(1)", nullptr,
                "INTEGER");
}
// Access has no sized number here: up to 9 digits, at most 999999999, fit its 32-bit INTEGER,
// while 10 digits may not and take DOUBLE. So NumberType(10) is DOUBLE on Access and NUMBER(10) on
// Oracle.
QString TdbType::NumberType(int p) const {
    if (Kind() == tbAccess)
        return p < 10 ? QStringLiteral("INTEGER") : QStringLiteral("DOUBLE");
    if (Kind() == tbOracle && p == 0)
        return QStringLiteral("NUMBER ");
    // An unsized number: a precision of 0 is refused by these kinds.
    if (p == 0 && (Kind() == tbPostGre || Kind() == tbSQLite))
        return QStringLiteral("NUMERIC");
    return withArgs(pick(Kind(), nullptr, "NUMBER(%p)", "NUMERIC(%p)", "DECIMAL(%p)", "NUMERIC(%p)",
                         nullptr, "NUMERIC(%p)"),
                    p);
}
// Access's entry has no marks, so precision and scale are dropped there and the column is a plain
// DOUBLE.
QString TdbType::DecimalType(int p, int s) const {
    return withArgs(pick(Kind(), "DOUBLE", "NUMBER(%p,%s)", "NUMERIC(%p,%s)", "DECIMAL(%p,%s)",
                         "NUMERIC(%p,%s)", nullptr, "NUMERIC(%p,%s)"),
                    p, s);
}
QString TdbType::BlobType() const {
    return pick(Kind(), "IMAGE", "BLOB", "IMAGE", "LONG VARGRAPHIC", "BYTEA", nullptr, "BLOB");
}
QString TdbType::ClobType() const {
    return pick(Kind(), "MEMO", "CLOB", "TEXT", "CLOB", "TEXT", nullptr, "TEXT");
}
QString TdbType::DateTimeType() const {
    // SQLite keeps dates as ISO texts.
    return pick(Kind(), "DATETIME", "DATE", "DATETIME", "DATE", "DATE", nullptr, "TEXT");
}
QString TdbType::CharType(int n) const {
    return withArgs(pick(Kind(), "CHAR(%p)", "CHAR(%p)", "CHAR(%p)", "CHAR(%p)", "CHAR(%p)",
                         "CHAR(%p)", "CHAR(%p)"),
                    n);
}
// An Access TEXT column holds at most 255 characters: 255 gives TEXT(255), 256 gives MEMO, which
// takes no size.
QString TdbType::VarCharType(int n) const {
    if (Kind() == tbAccess)
        return n < 256 ? QStringLiteral("TEXT(%1)").arg(n) : QStringLiteral("MEMO");
    return withArgs(pick(Kind(), nullptr, "VARCHAR2(%p)", "VARCHAR(%p)", "VARCHAR(%p)",
                         "VARCHAR(%p)", nullptr, "VARCHAR(%p)"),
                    n);
}
QString TdbType::LongVarCharType() const {
    return pick(Kind(), "MEMO", "VARCHAR2(2000)", "VARCHAR(2000)", "VARCHAR(2000)", "VARCHAR(2000)",
                nullptr, "VARCHAR(2000)");
}
QString TdbType::LongTextType() const {
    return pick(Kind(), "MEMO", "LONG", "TEXT", "LONG VARCHAR", "TEXT", nullptr, "TEXT");
}
QString TdbType::LongRawType() const {
    // Off Oracle the kind's binary type, so that a table with such a column can be created.
    return Kind() == tbOracle ? QStringLiteral("LONG RAW") : BlobType();
}

// The text is a value, turned into a quoted literal here; a column name passed in would be
// compared as a word. The result ends with a blank. MySQL's name is empty, which leaves the
// literal alone in parentheses.
QString TdbFunction::Upper(TTypeBase kind, const QString& text) {
    const QString literal = cFonctionsSql::QuotedSqlFor(kind, text);
    const QString name = pick(kind, "UCASE", "UPPER", "UPPER", "UCASE", "UPPER", "", "UPPER");
    if (kind == tbNone)
        return {};
    return name + u'(' + literal + QStringLiteral(") ");
}

// Unlike Upper, this takes an SQL expression and inserts it unquoted, so a value must already be a
// literal or a parameter place. On Oracle and PostgreSQL 'cœur été' passes through 'cœur EtE' and
// 'cOEur EtE' to 'COEUR ETE'. The two Translate lists pair up by position and must keep equal
// lengths: a letter without a partner would be deleted.
QString TdbFunction::UpperNoAccent(TTypeBase kind, const QString& e) {
    switch (kind) {
    case tbOracle:
    case tbPostGre:
        // Every French accent, small or capital, and the joined letters, taken off before the
        // upper case: the same comparison as SQLite's below, whatever the server's locale.
        return QStringLiteral("Upper(Replace(Replace(Replace(Replace(Translate(") + e +
               QStringLiteral(", 'àâäáãåçèéêëìíîïñòóôöõùúûüýÿÀÂÄÁÃÅÇÈÉÊËÌÍÎÏÑÒÓÔÖÕÙÚÛÜÝŸ', "
                              "'AAAAAACEEEEIIIINOOOOOUUUUYYAAAAAACEEEEIIIINOOOOOUUUUYY'), 'œ', "
                              "'OE'), 'Œ', 'OE'), 'æ', 'AE'), 'Æ', 'AE'))");
    // The text itself is not changed: the collation makes comparisons of the expression ignore
    // case and accents.
    case tbSQLServer:
        return u'(' + e + QStringLiteral(" COLLATE French_CI_AI)");
    case tbAccess:
        return QStringLiteral("StrConv(") + e + QStringLiteral(",1,18)");
    case tbSQLite:
        // Registered on every SQLite connection by the data-access layer; it keeps the joined
        // letters, which the other servers spell out.
        return QStringLiteral("Replace(Replace(UPPER_NO_ACCENT(") + e +
               QStringLiteral("), 'Œ', 'OE'), 'Æ', 'AE')");
    default:
        return {};
    }
}

// Reads an Oracle dictionary view, so it is meant for an Oracle connection. True means that hidden
// columns were found and logged; false covers both none found and a failed query, the latter
// leaving an error in the log.
bool TdbFunction::HasHiddenColumns(const TRunConnexion& run) {
    TRequete q(run);
    q.SetSqlRaw(
        QStringLiteral("select table_name, column_name, data_default from user_tab_cols where "
                       "hidden_column='YES'"));
    if (!q.Execute()) {
        Services().LogError(QStringLiteral("Erreur lors de la tentative de detection de colonnes "
                                           "virtuelles-cachées."),
                            QString());
        return false;
    }
    if (q.Query->eof())
        return false;
    Services().LogError(QStringLiteral("Colonne virtuelle-cachée detectée, arrêt du programme de "
                                       "mise à jour."),
                        QString());
    for (q.First(); !q.Eof(); q.Next())
        if (MajServices().WriteLog)
            MajServices().WriteLog(QStringLiteral("Colonne virtuelle-cachée detectée : ") +
                                   q.FieldValue(QStringLiteral("column_name")).toString() +
                                   QStringLiteral(", pour la table=") +
                                   q.FieldValue(QStringLiteral("table_name")).toString() +
                                   QStringLiteral(", et les colonnes=") +
                                   q.FieldValue(QStringLiteral("data_default")).toString());
    return true;
}

} // namespace dbupgrade
