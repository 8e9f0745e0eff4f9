/*
 * Pairs the product's two embedded base scripts, SQLite first and PostgreSQL second, and passes
 * them to the shared base-schema functions, registering the Qt resource that holds them
 * beforehand.
 */
#include "UEpBaseSchema.h"

#include "UBaseSchema.h"

// Kept outside the namespaces because Q_INIT_RESOURCE cannot be used inside one; in a static
// library the resource could otherwise go unregistered.
static void initElectionsResources() {
    Q_INIT_RESOURCE(elections);
}

namespace dbupgrade::lunaver {

namespace {
const TBaseSchemaScripts& scripts() {
    initElectionsResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/elections/ep_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/elections/ep_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateElectionsDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::lunaver
