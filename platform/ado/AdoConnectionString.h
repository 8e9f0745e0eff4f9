#pragma once
// OLE DB connection strings, kept in their own form ("Provider=...;Data Source=...") and mapped
// to a Qt SQL driver when a connection opens. Their syntax and the password masking of traces
// are in AdoConnectionSyntax.h.
//
// Mapping to drivers (resolveDriver):
//  - Provider containing "SQLITE": QSQLITE, file = "Data Source".
//  - PostgreSQL providers ("PostgreSQL OLE DB Provider", "PostgreSQL", "PGNP", any name holding
//    "POSTGRE" or "PGNP"): QPSQL, host = "Data Source" (optionally "host:port"), database =
//    "Location", else "Initial Catalog"; port = item "Port", else "PORT=" inside
//    "Extended Properties".
//  - MySQL providers (name holding "MYSQL"): QMYSQL, database = "Data Source", host = "Location"
//    (the items the ODBC conversion writes), port as above.
//  - "MSDASQL" or no provider with a "DSN" item: an ODBC data source ("DSN", else "Data Source")
//    read from the odbc.ini files. A source whose driver is PostgreSQL or MySQL/MariaDB opens
//    through the native driver with its Servername/Port/Database values (the catalogue item of the
//    string wins over Database); any other source opens through QODBC ("DSN=name").
//  - Jet/ACE, Oracle (OraOLEDB, MSDAORA), SQL Server (SQLOLEDB, SQLNCLI, MSOLEDBSQL) and DB2
//    (IBMDA400): QODBC when odbcinst.ini lists a driver for that engine, otherwise refused with
//    a French message (DriverTarget::refusal).

#include "AdoConnectionSyntax.h"
#include "AdoKinds.h"

#include <QList>
#include <QPair>
#include <QString>

namespace ado {

struct DriverTarget {
    QString qtDriver; // QSQLITE, QPSQL, QMYSQL, QODBC; empty when refused
    QString host;
    int port = 0;
    QString database;          // file, database name, or the ODBC connection text
    QString user;              // "User ID" item
    QString password;          // "Password" item
    QString options;           // Qt connect options
    TTypeBase engine = tbNone; // dialect of the engine that will answer
    QString refusal;           // French message when no driver can serve the string
};

// Maps a connection string to a driver. Never throws; a refusal is given in DriverTarget::refusal.
DriverTarget resolveDriver(const QString& connectionString);

// The OLE DB provider names this workstation can serve (the native ones always, the others when
// an ODBC driver for their engine is installed), sorted by name.
QStringList installedProviders();

} // namespace ado
