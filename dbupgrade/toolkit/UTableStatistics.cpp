#include "UTableStatistics.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"

#include <functional>

namespace dbupgrade {

namespace {

// A failure inside a transaction must not fail it: each statement under its savepoint.
bool runGuarded(ado::Connection& c, const std::function<void()>& run) {
    const bool guarded = c.inTransaction() && !c.statementSavepointActive();
    try {
        if (guarded)
            c.beginStatementSavepoint(QStringLiteral("maj_statistics"));
        run();
    } catch (const ado::Error&) {
        if (guarded) {
            try {
                c.endStatementSavepoint(false);
            } catch (const ado::Error&) {
            }
        }
        return false;
    }
    if (guarded)
        c.endStatementSavepoint(true);
    return true;
}

int analyzeChanged(ado::Connection& c, const QStringList* only) {
    if (!c.isOpen() || c.engine() != ado::tbPostGre || (only && only->isEmpty()))
        return 0;
    // The names come from the catalogue, quoted by the server itself. The counter is the one
    // the statistics view shows, read without the view, which sums the scans of every table of
    // the database; the size, which asks the file system, only of a table changed enough.
    static const QString changed = QStringLiteral(
        "SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname), c.relname FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind = 'r' AND n.nspname = current_schema() "
        "AND CASE WHEN c.reltuples < 0 OR pg_stat_get_mod_since_analyze(c.oid) >= "
        "GREATEST(1000, 0.2 * c.reltuples) THEN pg_relation_size(c.oid) >= 65536 ELSE false END "
        "ORDER BY 1");
    QStringList tables;
    runGuarded(c, [&] {
        ado::Query q(c);
        q.setSql(changed);
        q.openCatalogue();
        for (; !q.eof(); q.next())
            if (!only || only->contains(q.field(1).asString(), Qt::CaseInsensitive))
                tables << q.field(0).asString();
    });
    int analysed = 0;
    for (const QString& table : tables)
        if (runGuarded(c, [&] { c.execute(QStringLiteral("ANALYZE ") + table); }))
            ++analysed;
    return analysed;
}

} // namespace

int AnalyzeChangedTables(ado::Connection& c) {
    return analyzeChanged(c, nullptr);
}

int AnalyzeChangedTables(ado::Connection& c, const QStringList& only) {
    return analyzeChanged(c, &only);
}

} // namespace dbupgrade
