/*
 * Loads rows into one table with multi-row INSERT statements on the shared Data connection. Each
 * pass builds the text of a batch, gives it to the query only if it changed, binds the values by
 * position and runs it. No transaction is started here, so batches run before an error are not
 * undone by this function.
 */
#include "UBatchLoad.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UConnexion.h"
#include "UData.h"

namespace dbupgrade {

bool BatchInsert(const QString& table, const QStringList& columns,
                 const std::vector<QVariantList>& rows, QString* error) {
    // The test on columns also protects the division that sizes the batches.
    if (!Data || !Data->ADOCnx.isOpen() || columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("Aucune connexion ouverte.");
        return false;
    }
    // Far below the engines' limits (SQLite 32766 values, PostgreSQL 65535): binding by name
    // costs more than linearly in the values of one statement.
    const int perBatch = qMax(1, qMin(500, 300 / int(columns.size())));
    const QString head = QStringLiteral("INSERT INTO ") +
                         (Connexion ? Connexion->SchemaPrefix() : QString()) + table + u'(' +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    ado::Query q(Data->ADOCnx);
    QString preparedFor; // the text of the last full batch, kept prepared
    // With 7 columns a batch holds 300 / 7 = 42 rows, so 100 rows go as 42, 42 and 16.
    for (size_t start = 0; start < rows.size(); start += size_t(perBatch)) {
        const size_t n = qMin(size_t(perBatch), rows.size() - start);
        QString sql = head;
        sql.reserve(head.size() + int(n) * int(columns.size()) * 10);
        for (size_t r = 0; r < n; ++r) {
            sql += r ? QStringLiteral(", (") : QStringLiteral("(");
            for (int c = 0; c < columns.size(); ++c)
                sql += (c ? QStringLiteral(", :b") : QStringLiteral(":b")) +
                       QString::number(r * size_t(columns.size()) + size_t(c));
            sql += u')';
        }
        try {
            // Full batches share one text; only a shorter last batch needs a new one.
            if (sql != preparedFor) {
                q.setSql(sql);
                preparedFor = sql;
            }
            ado::Parameters& p = q.parameters();
            for (size_t r = 0; r < n; ++r) {
                const QVariantList& row = rows[start + r];
                // value(c) yields an invalid QVariant when the row is shorter than columns.
                for (int c = 0; c < columns.size(); ++c)
                    p.at(int(r) * int(columns.size()) + c).setValue(row.value(c));
            }
            q.execSql();
        } catch (const ado::Error& e) {
            if (error)
                *error = e.message();
            return false;
        }
    }
    return true;
}

} // namespace dbupgrade
