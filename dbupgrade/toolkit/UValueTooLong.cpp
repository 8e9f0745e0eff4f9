/*
 * Builds, by plain concatenation, one French report line about a value wider than its column.
 */
#include "UValueTooLong.h"

namespace dbupgrade {

QString ValueTooLongDetail(const QString& table, const QString& keyColumn, const QString& key,
                           const QString& column, const QString& value, int width) {
    // size() counts UTF-16 units: a character outside the BMP counts as two.
    return table + u' ' + keyColumn + QStringLiteral(" = ") + key + QStringLiteral(" : ") + column +
           QStringLiteral(" = '") + value + QStringLiteral("' (") + QString::number(value.size()) +
           QStringLiteral(" caractères, ") + QString::number(width) + QStringLiteral(" au plus)");
}

} // namespace dbupgrade
