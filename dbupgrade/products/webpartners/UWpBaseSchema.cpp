/*
 * Binds each of the two bases to its pair of embedded SQL scripts, SQLite and PostgreSQL, and
 * hands that pair to the shared base schema functions, which do the work.
 */
#include "UWpBaseSchema.h"

#include "UBaseSchema.h"

// Stays outside any namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initWebPartnersResources() {
    Q_INIT_RESOURCE(webpartners);
}

namespace dbupgrade::webpartners {

namespace {
// The resources are registered before a path is handed out. The pairs are static, so the returned
// reference stays valid.
const TBaseSchemaScripts& scripts(TBase base) {
    initWebPartnersResources();
    static const TBaseSchemaScripts ferratil{
        QStringLiteral(":/dbupgrade/webpartners/frt_base_sqlite.sql"),
        QStringLiteral(":/dbupgrade/webpartners/frt_base_postgres.sql")};
    static const TBaseSchemaScripts partners{
        QStringLiteral(":/dbupgrade/webpartners/rsm_base_sqlite.sql"),
        QStringLiteral(":/dbupgrade/webpartners/rsm_base_postgres.sql")};
    return base == TBase::Ferratil ? ferratil : partners;
}
} // namespace

QStringList BaseSchemaStatements(TBase base, bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(base), postgres);
}

bool ApplyBaseSchema(TBase base, ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(base), error);
}

bool CreateBaseDatabase(TBase base, const QString& path, QString& error) {
    return dbupgrade::CreateBaseDatabase(path, scripts(base), error);
}

} // namespace dbupgrade::webpartners
