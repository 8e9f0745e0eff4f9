#pragma once
// The connection argument string handed to the programs and libraries that share the connection
// component: up to six tokens (source, user, password, schema, database user, database
// password). A token between double quotes may hold blanks; two double quotes inside stand for
// one. "[ODBC]" in front of the source (any case) names an ODBC data source; only then is the
// schema token taken.

#include <QString>
#include <QStringList>

namespace commun {

class TAdoCnxBase;

// Tokens of a connection argument string; an unclosed quoted token runs to the end.
QStringList SplitConnectionArgs(const QString& text);

// Fills the component from the tokens; absent tokens leave their property as it was. For an
// ODBC data source the source is converted to a connection string, and the schema is emptied
// for an Access one when clearAccessSchema is on.
void ApplyConnectionArgs(TAdoCnxBase& cnx, const QStringList& tokens,
                         bool clearAccessSchema = true);

// ParseConnectionArgs: an empty text takes the process's own arguments (the program path
// dropped), each argument one token as the shell split it.
void ParseConnectionArgs(TAdoCnxBase& cnx, const QString& text, bool clearAccessSchema = true);

} // namespace commun
