/*
 * Loads rows into one table by the quickest route the connection offers. BatchInsert checks the
 * connection, then offers all the rows to copyRows, which streams them as COPY text through the
 * driver's own libpq handle. Without a usable handle copyRows reports the load as not handled, and
 * BatchInsert sends multi-row INSERT statements instead. A COPY once attempted is final: its
 * failure is returned, not retried as INSERT.
 */
#include "UBatchLoad.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "UConnexion.h"
#include "UData.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace database {

namespace {

// COPY's text form of one value: \N for NULL, the separators and the backslash escaped.
void copyValue(QByteArray& out, const QVariant& v) {
    // A row shorter than the column list ends here too, value(c) past its end being an invalid
    // QVariant. The marker bypasses appendCopyText, whose escaping would double its backslash.
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    // 1 and 0 suit boolean and numeric columns alike; toString() would give true or false, which a
    // numeric column refuses.
    ado::appendCopyText(out, v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "1" : "0")
                                                           : v.toString().toUtf8());
}

// PostgreSQL: the rows through COPY on the connection's own handle, one round trip for all.
// False with ok set when the copy failed; not handled (ok false) when there is no such handle.
bool copyRows(const cConnexion& connexion, const QString& table, const QStringList& columns,
              const std::vector<QVariantList>& rows, QString* error, bool* handled) {
    *handled = false;
    const QSqlDatabase db = connexion.DataModule()->ADOCnx.database();
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return false;
    *handled = true;
    const QByteArray head = (QStringLiteral("COPY ") + connexion.SchemaPrefix() + table + u'(' +
                             columns.join(QStringLiteral(", ")) + QStringLiteral(") FROM STDIN"))
                                .toUtf8();
    PGresult* r = PQexec(conn, head.constData());
    const bool started = PQresultStatus(r) == PGRES_COPY_IN;
    if (!started) {
        if (error)
            *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return false;
    }
    PQclear(r);
    QByteArray chunk;
    bool sent = true;
    for (size_t i = 0; i < rows.size() && sent; ++i) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                chunk += '\t';
            copyValue(chunk, rows[i].value(c));
        }
        chunk += '\n';
        // Rows gather until the chunk passes 65536 bytes; the last row flushes what is left.
        if (chunk.size() > 1 << 16 || i + 1 == rows.size()) {
            sent = PQputCopyData(conn, chunk.constData(), int(chunk.size())) == 1;
            chunk.clear();
        }
    }
    // A non-null message makes the server fail the COPY, so an interrupted send leaves none of the
    // rows.
    PQputCopyEnd(conn, sent ? nullptr : "envoi interrompu");
    bool ok = sent;
    // libpq takes no new command until PQgetResult has returned null, so the results are drained
    // even after an error.
    while ((r = PQgetResult(conn)) != nullptr) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            ok = false;
            if (error && error->isEmpty())
                *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        }
        PQclear(r);
    }
    if (!ok && error && error->isEmpty())
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    return ok;
}

} // namespace

bool BatchInsert(const cConnexion& connexion, const QString& table, const QStringList& columns,
                 const std::vector<QVariantList>& rows, QString* error) {
    TData* data = connexion.DataModule();
    // copyRows dereferences the data module without a test, and the batch size below divides by
    // the column count: both rely on this guard.
    if (!data || !data->ADOCnx.isOpen() || columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("Aucune connexion ouverte.");
        return false;
    }
    if (rows.empty())
        return true;
    bool handled = false;
    const bool copied = copyRows(connexion, table, columns, rows, error, &handled);
    if (handled)
        return copied;
    // Far below the engines' limits (SQLite 32766 values, PostgreSQL 65535): binding by name
    // costs more than linearly in the values of one statement.
    const int perBatch = qMax(1, qMin(500, 300 / int(columns.size())));
    const QString head = QStringLiteral("INSERT INTO ") + connexion.SchemaPrefix() + table + u'(' +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    ado::Query q(data->ADOCnx);
    QString preparedFor; // the text of the last full batch, kept prepared
    for (size_t start = 0; start < rows.size(); start += size_t(perBatch)) {
        const size_t n = qMin(size_t(perBatch), rows.size() - start);
        QString sql = head;
        sql.reserve(head.size() + int(n) * int(columns.size()) * 10);
        for (size_t r = 0; r < n; ++r) {
            sql += r ? QStringLiteral(", (") : QStringLiteral("(");
            // With 7 columns, row 2 column 3 is :b17. The values are set below by the same
            // position, so both formulas must change together.
            for (int c = 0; c < columns.size(); ++c)
                sql += (c ? QStringLiteral(", :b") : QStringLiteral(":b")) +
                       QString::number(r * size_t(columns.size()) + size_t(c));
            sql += u')';
        }
        try {
            // 100 rows of 7 columns make batches of 42, 42 and 16: the second reuses the prepared
            // text, the shorter third replaces it.
            if (sql != preparedFor) {
                q.setSql(sql);
                preparedFor = sql;
            }
            ado::Parameters& p = q.parameters();
            for (size_t r = 0; r < n; ++r) {
                const QVariantList& row = rows[start + r];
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

} // namespace database
