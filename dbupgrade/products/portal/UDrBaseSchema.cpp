/*
 * Hands the portal's base scripts, one for SQLite and one for PostgreSQL, to the shared schema
 * functions. Each public function takes them from scripts(), which registers the Qt resource
 * before the paths are used.
 */
#include "UDrBaseSchema.h"

#include "UBaseSchema.h"

static void initPortalResources() {
    // Q_INIT_RESOURCE must stand outside any namespace, or its symbol is not found.
    Q_INIT_RESOURCE(portal);
}

namespace dbupgrade::dremont {

namespace {
const TBaseSchemaScripts& scripts() {
    initPortalResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/portal/dr_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/portal/dr_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreatePortalDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::dremont
