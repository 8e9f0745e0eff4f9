/*
 * Gives the shared base-schema functions the civil-status scripts, SQLite's first and PostgreSQL's
 * second, so that listing the statements and running them start from the same resources.
 */
#include "UEcBaseSchema.h"

#include "UBaseSchema.h"

// Stands outside the namespaces: Q_INIT_RESOURCE declares the resource's init function where it is
// used, and within a namespace the link would fail.
static void initCivilStatusResources() {
    Q_INIT_RESOURCE(civilstatus);
}

namespace dbupgrade::jorvane {

namespace {
const TBaseSchemaScripts& scripts() {
    initCivilStatusResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/civilstatus/ec_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/civilstatus/ec_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

} // namespace dbupgrade::jorvane
