#pragma once
// SQL names and literals of the query designer per database kind (ado::TTypeBase).
//
// The dictionary gives up to five variants of an expression (Access, Oracle, SQL Server,
// DB2/400, MySQL); a kind without a variant of its own (none, PostgreSQL, SQLite) takes the
// first, as does a kind whose variant is empty.
//
// Quoting: a name holding a blank or a reserved word is quoted in the kind's own way
// ("[...]" Access and SQL Server, double quotes Oracle, DB2/400, PostgreSQL and SQLite,
// backticks MariaDB); other names are left as written. Values reach SQL text only through
// QuoteSqlText and LikePatternText, which quote them for the kind.

#include "AdoKinds.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace querydesk {

using ado::TTypeBase;

constexpr int kVariantCount = 5;

// Index (0-based) of the variant a kind reads.
int VariantIndex(TTypeBase kind);
// The kind's variant of a list of up to five, the first when it is empty or missing.
QString VariantFor(const QStringList& variants, TTypeBase kind);
// Splits a text at "¤" into five variants (missing trailing ones empty).
QStringList SplitVariants(const QString& text);

bool IsReservedWord(const QString& name);
// Adds the words of "ReservedWords.txt" (one a line) in the folder; the count read.
int LoadReservedWords(const QString& folder);
QString QuoteName(TTypeBase kind, const QString& name);
QString RemoveNameQuotes(TTypeBase kind, const QString& text);
// The text as a string literal of the kind: between single quotes, inner quotes doubled.
// MariaDB reads a backslash in a literal as an escape: there it is doubled too. PostgreSQL
// does so only when standard_conforming_strings is off: a text holding a backslash takes the
// escape form E'...' (backslashes doubled), which reads alike either way.
QString QuoteSqlText(TTypeBase kind, const QString& text);
// The literal of a LIKE pattern: the value between the wildcards before and after it. Where
// the kind takes a backslash as the pattern's escape (MariaDB, PostgreSQL), the value's own
// backslashes are doubled so that they match themselves, as on the other kinds; "%" and "_"
// typed in the value stay wildcards.
QString LikePatternText(TTypeBase kind, const QString& before, const QString& value,
                        const QString& after);
// A date without time as a literal of the kind; every kind has one.
QString SqlDateLiteral(TTypeBase kind, const QDate& date);
// True when the text holds an odd number of single quotes.
bool InsideQuotedText(const QString& text);
QString DashToUnderscore(QString text);
// The n-th field (from 1) of text cut at separator; empty when there are fewer or n < 1.
QString GetField(const QString& separator, const QString& text, int n);
// Whether a schema name may prefix table names: letters, digits and "_" only.
bool IsPlainIdentifier(const QString& name);

// The field separator "§" and the variant separator "¤" of stored texts.
inline const QChar kFieldSep = QChar(0xA7);
inline const QChar kVariantSep = QChar(0xA4);

// Whether a kind's FROM part is one nested JOIN expression (else joins are WHERE equalities).
bool UsesJoinSyntax(TTypeBase kind);

} // namespace querydesk
