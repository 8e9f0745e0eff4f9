#include "UFwBaseSchema.h"

#include "UBaseSchema.h"

static void initOnlineFormsResources() {
    Q_INIT_RESOURCE(onlineforms);
}

namespace dbupgrade::nerolanweb {

namespace {
const TBaseSchemaScripts& scripts() {
    initOnlineFormsResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/onlineforms/fw_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/onlineforms/fw_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateOnlineFormsDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::nerolanweb
