#pragma once
// Batched load of rows into one table of the main connection: multi-row INSERT statements of
// bound values, a few hundred rows each, for loads that need only success or failure (reference
// data). One round trip per batch instead of one per row; on PostgreSQL one COPY for all rows. Runs inside the caller's transaction
// when one is open; the rows of a failed batch are not written and the load stops there.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace database {

class cConnexion;

// On the main connection of the connection object's data module, in its schema. Table and
// column names are the caller's fixed names. False with the driver's message in error when a
// batch fails (rows of earlier batches stay written).
bool BatchInsert(const cConnexion& connexion, const QString& table, const QStringList& columns,
                 const std::vector<QVariantList>& rows, QString* error = nullptr);

} // namespace database
