#pragma once
// PostgreSQL plans a query by the statistics of its tables: a table loaded or much changed
// since they were taken is read with the plan of an empty or other table, and a step that reads
// it row by row pays that plan on every row. Before a step, the tables of the site's schema
// that hold data and were never analysed, or changed much since, are analysed.

#include <QStringList>

namespace ado {
class Connection;
}

namespace dbupgrade {

// PostgreSQL only (nothing elsewhere): ANALYZE of the tables of the current schema of at least
// 64 KiB that were never analysed, or had 1,000 rows and a fifth of their rows changed since.
// Each under a savepoint inside a transaction; a failure leaves the table as it was. Returns
// the number of tables analysed.
int AnalyzeChangedTables(ado::Connection& connection);
// As above, among the tables named only (letter case ignored).
int AnalyzeChangedTables(ado::Connection& connection, const QStringList& only);

} // namespace dbupgrade
