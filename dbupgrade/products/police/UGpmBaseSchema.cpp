/*
 * Binds the shared base-schema functions to the police product's two script resources; each public
 * function goes through scripts(), which registers the resource before its paths are used.
 */
#include "UGpmBaseSchema.h"

#include "UBaseSchema.h"

// Q_INIT_RESOURCE declares a function where it is expanded, so it must stay outside every
// namespace.
static void initPoliceResources() {
    Q_INIT_RESOURCE(police);
}

namespace dbupgrade::holmira {

namespace {
const TBaseSchemaScripts& scripts() {
    initPoliceResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/police/gpm_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/police/gpm_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreatePoliceDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::holmira
