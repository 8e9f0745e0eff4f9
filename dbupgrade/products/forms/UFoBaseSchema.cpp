/*
 * Binds the shared base-schema functions to the forms scripts, one for each engine; all three
 * entry points go through scripts().
 */
#include "UFoBaseSchema.h"

#include "UBaseSchema.h"

// Stays outside any namespace because Q_INIT_RESOURCE declares an external function, which would
// otherwise fail to link.
static void initFormsResources() {
    Q_INIT_RESOURCE(forms);
}

namespace dbupgrade::nerolan {

namespace {
const TBaseSchemaScripts& scripts() {
    // Registers the resource before a caller can open either path.
    initFormsResources();
    static const TBaseSchemaScripts s{QStringLiteral(":/dbupgrade/forms/fo_base_sqlite.sql"),
                                      QStringLiteral(":/dbupgrade/forms/fo_base_postgres.sql")};
    return s;
}
} // namespace

QStringList BaseSchemaStatements(bool postgres) {
    return dbupgrade::BaseSchemaStatements(scripts(), postgres);
}

bool ApplyBaseSchema(ado::Connection& connection, QString& error) {
    return dbupgrade::ApplyBaseSchema(connection, scripts(), error);
}

bool CreateFormsDatabase(const QString& path, QString& error) {
    return CreateBaseDatabase(path, scripts(), error);
}

} // namespace dbupgrade::nerolan
