#pragma once
// Database kinds of the suite. The values are stored and compared as bytes by every program
// (0 none .. 6 PostgreSQL); 7 is this platform's own embedded SQLite file database.

#include <QString>
#include <QtGlobal>

namespace ado {

enum TTypeBase : quint8 {
    tbNone = 0,
    tbAccess = 1,
    tbOracle = 2,
    tbSQLServer = 3,
    tbDB2_400 = 4,
    tbMySql = 5,
    tbPostGre = 6,
    tbSQLite = 7,
};

// "tbNone", "tbAccess", ..., "tbSQLite" (trace texts).
QString typeBaseName(TTypeBase kind);

// Kind of a named connection from its OLE DB provider name, tested in capitals in this order:
// SQLITE -> 7, MSDASQL -> 0, ORA -> 2, POSTGRE -> 6, JET -> 1, MYSQL -> 5, SQL -> 3, else 0.
// DB2/400 is never recognised from a provider name; an empty provider gives 0.
TTypeBase typeBaseFromProvider(const QString& provider);

// Kinds whose database is a file (no schema prefix, no server login, copied before updates).
inline bool isFileKind(TTypeBase kind) {
    return kind == tbAccess || kind == tbSQLite;
}

} // namespace ado
