/*
 * Resolves data source names to a database path by trying name and scope pairs in a fixed order,
 * where the first usable entry wins. A source without a file value counts as not found, so the
 * search goes on.
 */
#include "UDataSource.h"

namespace tablemender {

bool ReadDataSourceFile(ado::OdbcScope scope, const QString& source, QString& file) {
    // A command may leave a name blank; it then simply never matches.
    if (source.trimmed().isEmpty() || !ado::odbcSourceExists(scope, source))
        return false;
    QString value = ado::odbcSourceValue(scope, source, QStringLiteral("DBQ"));
    if (value.isEmpty())
        value = ado::odbcSourceValue(scope, source, QStringLiteral("Database"));
    if (value.isEmpty())
        return false;
    // Written on success only, so a failed search leaves the caller's text unchanged.
    file = value;
    return true;
}

bool ResolveDataSource(const QString& first, const QString& second, QString& file) {
    using ado::OdbcScope;
    const std::pair<const QString*, OdbcScope> order[] = {{&first, OdbcScope::User},
                                                          {&first, OdbcScope::System},
                                                          {&second, OdbcScope::System},
                                                          {&second, OdbcScope::User}};
    for (const auto& [name, scope] : order)
        if (ReadDataSourceFile(scope, *name, file))
            return true;
    return false;
}

} // namespace tablemender
