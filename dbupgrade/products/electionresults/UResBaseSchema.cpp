/*
 * Pairs the product's two embedded base scripts, SQLite first and PostgreSQL second, and passes
 * them to the shared base-schema functions, registering the Qt resource that holds them
 * beforehand.
 */
#include "UResBaseSchema.h"

#include "UBaseSchema.h"

// Kept outside the namespaces because Q_INIT_RESOURCE cannot be used inside one; in a static
// library the resource could otherwise go unregistered.
static void initResultsResources() {
    Q_INIT_RESOURCE(electionresults);
}

namespace dbupgrade::belvoran {

namespace {
const TBaseSchemaScripts& scripts() {
    initResultsResources();
    static const TBaseSchemaScripts s{
        QStringLiteral(":/dbupgrade/electionresults/res_base_sqlite.sql"),
        QStringLiteral(":/dbupgrade/electionresults/res_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateResultsDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::belvoran
