/*
 * Ties the shared base-schema functions to the two cemetery scripts, SQLite and PostgreSQL; each
 * entry point goes through scripts(), which registers the resources before their paths are used.
 */
#include "UCimBaseSchema.h"

#include "UBaseSchema.h"

// Q_INIT_RESOURCE cannot be expanded inside a namespace, hence a global function. Without the
// call, resources linked in from a static library may not be found.
static void initCemeteryResources() {
    Q_INIT_RESOURCE(cemetery);
}

namespace dbupgrade::cim {

namespace {
const TBaseSchemaScripts& scripts() {
    initCemeteryResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/cemetery/cim_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/cemetery/cim_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateCemeteryDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::cim
