/*
 * Converts a database kind to its trace name and derives a kind from an OLE DB provider name by
 * searching it for known fragments.
 */
#include "AdoKinds.h"

namespace ado {

QString typeBaseName(TTypeBase kind) {
    switch (kind) {
    case tbNone:
        return QStringLiteral("tbNone");
    case tbAccess:
        return QStringLiteral("tbAccess");
    case tbOracle:
        return QStringLiteral("tbOracle");
    case tbSQLServer:
        return QStringLiteral("tbSQLServer");
    case tbDB2_400:
        return QStringLiteral("tbDB2_400");
    case tbMySql:
        return QStringLiteral("tbMySql");
    case tbPostGre:
        return QStringLiteral("tbPostGre");
    case tbSQLite:
        return QStringLiteral("tbSQLite");
    }
    // Reached when a byte cast to the enum matches no enumerator, for example 9.
    return QStringLiteral("tbNone");
}

TTypeBase typeBaseFromProvider(const QString& provider) {
    const QString p = provider.toUpper();
    if (p.contains(QLatin1String("SQLITE")))
        return tbSQLite;
    if (p.contains(QLatin1String("MSDASQL")))
        return tbNone;
    if (p.contains(QLatin1String("ORA")))
        return tbOracle;
    if (p.contains(QLatin1String("POSTGRE")))
        return tbPostGre;
    if (p.contains(QLatin1String("JET")))
        return tbAccess;
    if (p.contains(QLatin1String("MYSQL")))
        return tbMySql;
    // Must stay last: "SQLITE", "MSDASQL", "POSTGRESQL" and "MYSQL" all hold "SQL" and would be
    // taken for SQL Server if this test ran earlier.
    if (p.contains(QLatin1String("SQL")))
        return tbSQLServer;
    return tbNone;
}

} // namespace ado
