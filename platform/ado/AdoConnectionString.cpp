/*
 * Turns an OLE DB connection string into a DriverTarget: the Qt driver, the engine, where to
 * connect and with which credentials. resolveDriver parses the string, reads the items shared by
 * its branches, then lets the first provider test that matches fill the target. SQLite, PostgreSQL
 * and MySQL go to Qt's own drivers, ODBC sources are looked up by name, and the other engines need
 * a matching installed ODBC driver. A problem found on the way is written as a French message in
 * refusal, so a target is usable only while that text is empty. installedProviders runs the same
 * resolution on trial strings.
 */
#include "AdoConnectionString.h"

#include "AdoOdbc.h"

namespace ado {

namespace {

// An item of "Extended Properties" (itself a connection string).
QString extendedProperty(const ConnectionString& cs, const QString& name) {
    // Unquoted twice: the outer value must lose its quotes before it can be parsed as a string of
    // its own, and the item found inside may carry quotes too.
    return unquoteValue(
        ConnectionString::parse(unquoteValue(cs.value(QStringLiteral("Extended Properties"))))
            .value(name));
}

// Gives 0 when no port is named or the text is not a number. The extended properties are read only
// when "Port" is empty, so an unreadable "Port" gives 0 without trying them.
int portOf(const ConnectionString& cs) {
    QString p = unquoteValue(cs.value(QStringLiteral("Port")));
    if (p.isEmpty())
        p = extendedProperty(cs, QStringLiteral("PORT"));
    return p.toInt();
}

// The order of the installed drivers decides, not that of the needles: the first driver containing
// any needle is returned under its full name, or an empty string when none does.
QString firstDriverMatching(const QStringList& needles) {
    const QStringList drivers = odbcInstalledDrivers();
    for (const QString& d : drivers)
        for (const QString& n : needles)
            if (d.contains(n, Qt::CaseInsensitive))
                return d;
    return {};
}

QString refusedProvider(const QString& provider, const QString& engine) {
    return QStringLiteral("Le fournisseur « %1 » (%2) ne peut pas être utilisé sur ce poste : "
                          "aucun pilote installé ne permet d'ouvrir cette base.")
        .arg(provider, engine);
}

// Expects t.user to be filled from the connection string already, since the source's own user is
// only a fallback.
void resolveOdbc(const ConnectionString& cs, DriverTarget& t) {
    QString dsn = unquoteValue(cs.value(QStringLiteral("DSN")));
    if (dsn.isEmpty())
        dsn = unquoteValue(cs.value(QStringLiteral("Data Source")));
    if (dsn.isEmpty()) {
        t.refusal =
            QStringLiteral("La chaîne de connexion ODBC ne donne pas de source de données.");
        return;
    }
    // A user source hides a system source of the same name. The scope settled here is also the one
    // val reads from below.
    OdbcScope scope = OdbcScope::User;
    if (!odbcSourceExists(scope, dsn))
        scope = OdbcScope::System;
    if (!odbcSourceExists(scope, dsn)) {
        t.refusal = QStringLiteral("La source de données ODBC « %1 » est introuvable.").arg(dsn);
        return;
    }
    const QString driver = odbcDriverName(scope, dsn);
    auto val = [&](const char* key) { return odbcSourceValue(scope, dsn, QLatin1String(key)); };
    QString catalog = unquoteValue(cs.value(QStringLiteral("Initial Catalog")));
    // A PostgreSQL or MySQL source is opened by Qt's own driver, which knows nothing of the ODBC
    // source, so its server, port and database are copied out here. An "Initial Catalog" in the
    // string wins over the source's database.
    if (driver.contains(QLatin1String("postgre"), Qt::CaseInsensitive)) {
        t.qtDriver = QStringLiteral("QPSQL");
        t.engine = tbPostGre;
        t.host = val("Servername");
        if (t.host.isEmpty())
            t.host = val("Server");
        t.port = val("Port").toInt();
        t.database = catalog.isEmpty() ? val("Database") : catalog;
    } else if (driver.contains(QLatin1String("mysql"), Qt::CaseInsensitive) ||
               driver.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)) {
        t.qtDriver = QStringLiteral("QMYSQL");
        t.engine = tbMySql;
        t.host = val("Server");
        if (t.host.isEmpty())
            t.host = val("Servername");
        t.port = val("Port").toInt();
        t.database = catalog.isEmpty() ? val("Database") : catalog;
    } else {
        t.qtDriver = QStringLiteral("QODBC");
        t.database = QStringLiteral("DSN=") + dsn;
        // The driver stays QODBC whatever matches; only the engine kind is chosen. An unmatched
        // name leaves the engine at its initial value and is not refused.
        if (driver.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
            t.engine = tbSQLServer;
        else if (driver.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
            t.engine = tbOracle;
        else if (driver.contains(QLatin1String("*.mdb"), Qt::CaseInsensitive))
            t.engine = tbAccess;
        else if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
            t.engine = tbSQLite;
    }
    if (t.user.isEmpty()) {
        t.user = val("Username");
        if (t.user.isEmpty())
            t.user = val("UID");
    }
}

// For example, with "FreeTDS" the first match, server srv and catalog shop, the database text
// becomes DRIVER={FreeTDS};SERVER=srv;DATABASE=shop, which QODBC takes as a whole connection
// string.
void resolveThroughOdbcDriver(const QString& provider, const QString& engineName,
                              const QStringList& needles, const QString& connectText,
                              TTypeBase engine, DriverTarget& t) {
    const QString driver = firstDriverMatching(needles);
    if (driver.isEmpty()) {
        t.refusal = refusedProvider(provider, engineName);
        return;
    }
    t.qtDriver = QStringLiteral("QODBC");
    t.engine = engine;
    t.database = QStringLiteral("DRIVER={%1};").arg(driver) + connectText;
}

} // namespace

DriverTarget resolveDriver(const QString& connectionString) {
    const ConnectionString cs = ConnectionString::parse(connectionString);
    DriverTarget t;
    const QString provider = unquoteValue(cs.value(QStringLiteral("Provider")));
    const QString p = provider.toUpper();
    t.user = unquoteValue(cs.value(QStringLiteral("User ID")));
    if (t.user.isEmpty())
        t.user = unquoteValue(cs.value(QStringLiteral("UID")));
    t.password = cs.password();
    const QString dataSource = unquoteValue(cs.value(QStringLiteral("Data Source")));
    const QString catalog = unquoteValue(cs.value(QStringLiteral("Initial Catalog")));
    const QString location = unquoteValue(cs.value(QStringLiteral("Location")));

    if (connectionString.trimmed().isEmpty()) {
        t.refusal = QStringLiteral("La chaîne de connexion est vide.");
        return t;
    }
    // These are substring tests on the upper-cased provider, so their order matters: SQLITE,
    // POSTGRESQL, MYSQL and MSDASQL all contain "SQL" and must be tested before the general SQL
    // Server case near the end.
    if (p.contains(QLatin1String("SQLITE"))) {
        t.qtDriver = QStringLiteral("QSQLITE");
        t.engine = tbSQLite;
        t.database = dataSource;
        if (t.database.isEmpty())
            t.refusal = QStringLiteral("La chaîne de connexion ne donne pas le fichier de la base "
                                       "(« Data Source »).");
        return t;
    }
    if (p.contains(QLatin1String("POSTGRE")) || p.contains(QLatin1String("PGNP"))) {
        t.qtDriver = QStringLiteral("QPSQL");
        t.engine = tbPostGre;
        t.host = dataSource;
        // "srv:5433" gives host srv and port 5433. A host with several colons, such as an IPv6
        // address, stays whole, and so does one that starts with its only colon.
        const qsizetype colon = t.host.lastIndexOf(u':');
        if (colon > 0 && t.host.count(u':') == 1) {
            t.port = t.host.mid(colon + 1).toInt();
            t.host = t.host.left(colon);
        }
        // A separate port replaces the one taken from the host only when positive; the 0 of a
        // missing item must not erase it.
        if (const int port = portOf(cs); port > 0)
            t.port = port;
        t.database = location.isEmpty() ? catalog : location;
        return t;
    }
    if (p.contains(QLatin1String("MYSQL"))) {
        t.qtDriver = QStringLiteral("QMYSQL");
        t.engine = tbMySql;
        // The roles are the reverse of the PostgreSQL branch: here "Data Source" names the
        // database and "Location" the host.
        t.database = dataSource;
        t.host = location;
        t.port = portOf(cs);
        return t;
    }
    // A string without a provider still counts as ODBC when it has a "DSN" item.
    if (p.contains(QLatin1String("MSDASQL")) ||
        (p.isEmpty() && cs.contains(QStringLiteral("DSN")))) {
        resolveOdbc(cs, t);
        return t;
    }
    if (p.contains(QLatin1String("JET")) || p.contains(QLatin1String("ACE.OLEDB"))) {
        resolveThroughOdbcDriver(provider, QStringLiteral("Access"), {"*.mdb", "Access"},
                                 QStringLiteral("DBQ=") + dataSource, tbAccess, t);
        return t;
    }
    if (p.contains(QLatin1String("ORA"))) {
        resolveThroughOdbcDriver(provider, QStringLiteral("Oracle"), {"Oracle"},
                                 QStringLiteral("DBQ=") + dataSource, tbOracle, t);
        return t;
    }
    if (p.contains(QLatin1String("IBMDA400")) || p.contains(QLatin1String("DB2"))) {
        resolveThroughOdbcDriver(provider, QStringLiteral("DB2/400"), {"iSeries", "IBM i", "DB2"},
                                 QStringLiteral("SYSTEM=") + dataSource, tbDB2_400, t);
        return t;
    }
    if (p.contains(QLatin1String("SQL"))) {
        resolveThroughOdbcDriver(provider, QStringLiteral("SQL Server"), {"SQL Server", "FreeTDS"},
                                 QStringLiteral("SERVER=%1;DATABASE=%2").arg(dataSource, catalog),
                                 tbSQLServer, t);
        return t;
    }
    if (p.isEmpty())
        t.refusal = QStringLiteral("La chaîne de connexion ne précise pas de fournisseur "
                                   "(« Provider »).");
    else
        t.refusal = QStringLiteral("Le fournisseur « %1 » n'est pas reconnu.").arg(provider);
    return t;
}

// The first four names are listed without a check. The others are kept only if a trial string
// resolves without refusal, which means a matching ODBC driver is installed; nothing is opened, so
// the data source "x" need not exist.
QStringList installedProviders() {
    QStringList providers = {QStringLiteral("MSDASQL"), QStringLiteral("MySQLProv"),
                             QStringLiteral("PostgreSQL OLE DB Provider"),
                             QStringLiteral("SQLite")};
    for (const char* p : {"Microsoft.Jet.OLEDB.4.0", "OraOLEDB.Oracle", "SQLOLEDB", "IBMDA400"})
        if (resolveDriver(QStringLiteral("Provider=%1;Data Source=x").arg(QLatin1String(p)))
                .refusal.isEmpty())
            providers << QLatin1String(p);
    // Ignoring case puts "Microsoft.Jet.OLEDB.4.0" before "MSDASQL"; a plain comparison would put
    // capitals first and reverse them.
    std::sort(providers.begin(), providers.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return providers;
}

} // namespace ado
