/*
 * Ties the shared base-schema functions to the census product's two scripts, one for each kind of
 * database, which scripts() hands to every call.
 */
#include "URcBaseSchema.h"

#include "UBaseSchema.h"

// Stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void initCensusResources() {
    Q_INIT_RESOURCE(census);
}

namespace dbupgrade::marvost {

namespace {
const TBaseSchemaScripts& scripts() {
    initCensusResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/census/rc_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/census/rc_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateCensusDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::marvost
