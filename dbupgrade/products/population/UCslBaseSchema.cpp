/*
 * Passes this product's pair of SQL scripts, kept as Qt resources, to the shared base-schema
 * functions, which do the work.
 */
#include "UCslBaseSchema.h"

#include "UBaseSchema.h"

// Stays outside any namespace, as Q_INIT_RESOURCE requires; scripts() calls it before handing out
// the resource paths.
static void initPopulationResources() {
    Q_INIT_RESOURCE(population);
}

namespace dbupgrade::corsalis {

namespace {
const TBaseSchemaScripts& scripts() {
    initPopulationResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/population/csl_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/population/csl_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateRegisterDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::corsalis
