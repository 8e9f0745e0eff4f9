#pragma once
// The report's line naming a value too long for a column that an update narrows: the row by its
// table and key, the column, the value, its length and the most the column will hold.

#include <QString>

namespace dbupgrade {

// "TABLE KEY = k : COLUMN = 'value' (n caractères, width au plus)"
QString ValueTooLongDetail(const QString& table, const QString& keyColumn, const QString& key,
                           const QString& column, const QString& value, int width);

} // namespace dbupgrade
