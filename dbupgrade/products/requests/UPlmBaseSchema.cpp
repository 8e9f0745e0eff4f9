/*
 * Picks the request base script for the connected kind of database and hands it to the shared
 * base-schema functions, registering the embedded scripts first.
 */
#include "UPlmBaseSchema.h"

#include "UBaseSchema.h"

// Q_INIT_RESOURCE must be expanded outside any namespace, so this function stands at global scope;
// scripts() calls it before giving out a resource path.
static void initRequestsResources() {
    Q_INIT_RESOURCE(requests);
}

namespace dbupgrade::plm {

namespace {
const TBaseSchemaScripts& scripts() {
    initRequestsResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/requests/plm_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/requests/plm_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateRequestsDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::plm
