#pragma once
// A database connection opened from an OLE DB connection string (see AdoConnectionString.h).
//
// Each Connection owns one uniquely named Qt SQL connection, usable only from the thread that
// opened it. Opening failures (no driver, unreachable server, wrong password, malformed string)
// raise ado::Error with a French message followed by the driver's text; the connection then stays
// closed. Closing a closed connection does nothing. Transactions are one level deep.

#include "AdoError.h"
#include "AdoKinds.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlField>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;

namespace ado {

class Connection {
public:
    Connection();
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Changing the string of an open connection closes it first.
    void setConnectionString(const QString& connectionString);
    const QString& connectionString() const { return connectionString_; }

    QString provider() const;                    // the "Provider" item
    QString property(const QString& name) const; // any item, e.g. "Data Source"

    // Opens with these credentials, or with the string's "User ID"/"Password" when empty.
    void open(const QString& user = {}, const QString& password = {});
    void close();
    bool isOpen() const;

    // Dialect of the engine serving the open connection (tbSQLite, tbPostGre, tbMySql, or the
    // kind behind an ODBC source); tbNone while closed.
    TTypeBase engine() const { return engine_; }
    QString driverName() const; // QSQLITE, QPSQL, QMYSQL, QODBC; empty while closed

    // reserveWrites: on SQLite the transaction takes the write lock at once (BEGIN IMMEDIATE),
    // so that a read followed by a write cannot meet another writer half-way.
    void beginTrans(bool reserveWrites = false);
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return inTransaction_; }
    // The transaction begun here was ended by the engine itself (SQLite rolls it back after
    // some errors, a full disk among them): every statement is refused until rollbackTrans, so
    // that nothing meant for the transaction runs in autocommit.
    bool transactionEnded() const;
    // The engine's transaction is failed (PostgreSQL after an error outside a savepoint): it
    // runs nothing but a rollback. A session lost under a transaction counts as failed.
    bool transactionAborted() const;
    // Throws ado::Error when transactionEnded.
    void requireLiveTransaction() const;

    // Runs one statement without rows; returns the rows affected (-1 when unknown).
    int execute(const QString& sql);

    // SQLite only (no-op elsewhere): registers the Jet functions that stored SQL relies on
    // (MID, LEN, UCASE, LCASE, NZ; IIF is built in; LEFT and RIGHT are join keywords there).
    // Idempotent.
    void registerJetFunctions();

    // Creates an empty SQLite database file (fails when the file exists or cannot be written):
    // opening never creates a missing file, so that a mistyped path is reported, not hidden.
    static void createSqliteDatabase(const QString& path);

    QString lastError() const { return lastError_; }
    // The underlying Qt connection (valid while open), for the query and schema classes.
    QSqlDatabase database() const;
    const QString& qtConnectionName() const { return name_; }

    // A prepared statement kept for repeated runs of the same text; valid until the next call
    // with another text or until the connection closes.
    QSqlQuery& preparedStatement(const QString& sql);
    // Runs a text with "?" places once with these values, on a statement kept prepared while
    // the same text comes back (on the engine's own interface for SQLite and PostgreSQL);
    // returns the rows affected. Throws ado::Error with the engine's text.
    int executePrepared(const QString& sql, const QVariantList& values);
    // Runs a text with "?" places once per row of values, with the meaning of executePrepared
    // called row after row but without a round trip per row: on PostgreSQL and MariaDB an
    // INSERT whose row is made of places sends many rows per statement (SQLite too, for its
    // fewer steps), and on PostgreSQL a plain table takes them by COPY; every value is bound.
    // When a row fails, the caller sees that row's error with the rows before it written and
    // none after, in or out of a transaction, as row by row. Returns the rows affected.
    // failedRow, when given, receives the place of the row whose error is raised (-1 for none).
    int executeBatch(const QString& sql, const std::vector<QVariantList>& rows,
                     qsizetype* failedRow = nullptr);
    // Runs a select with "?" places once with these values, on a statement kept prepared in
    // the same way, handing row the values of the columns named (ignoring case; all of them, in
    // the statement's order, when none is named) as the driver reads them, without keeping the
    // rows. A row may run other statements, this one included. Throws ado::Error with the
    // engine's text, or for a column the result does not have.
    void selectPrepared(const QString& sql, const QVariantList& values, const QStringList& columns,
                        const std::function<void(const QVariantList& row)>& row);
    // Runs a select with "?" places once with these values on the driver's statement kept
    // prepared for that text (prepared anew when the driver's session changed under it), and
    // hands it, executed and forward only, to read, which must read every row it needs before
    // returning; the statement is finished afterwards. Throws ado::Error with the driver's text.
    // catalogue: the text reads only the engine's catalogue, whose columns no schema change
    // alters; on PostgreSQL its statement then stays prepared over schema changes.
    void openPrepared(const QString& sql, const QVariantList& values,
                      const std::function<void(QSqlQuery& q)>& read, bool catalogue = false);
    // After a schema change; elsewhere than on PostgreSQL, at the end of every transaction too.
    void dropPreparedStatements();
    // PostgreSQL inside a transaction, with a release or savepoint waiting: runs a text without
    // places after them in one round trip and returns true, *rows set to what its last command
    // changed. A savepoint waiting that the engine refused counts as not set. So too, alone,
    // a text its session takes as Windows-1252 (see detail::writeWindowsTexts), which the
    // driver would send as UTF-8. False, sending nothing, elsewhere. Throws ado::Error with the
    // engine's text.
    bool executeWithPending(const QString& sql, int* rows);
    // PostgreSQL inside a transaction, with a release or savepoint waiting: runs a read (with
    // "?" places or none) once after them in one round trip and returns true, with its columns
    // and rows as the driver reads them. False elsewhere, and for a result the driver must read
    // itself (the commands waiting then went). Throws ado::Error with the engine's text.
    bool readWithPending(const QString& sql, const QVariantList& values, QList<QSqlField>* fields,
                         std::vector<QVariantList>* rows);

    // PostgreSQL inside a transaction, outside a statement's savepoint: runs texts without
    // places, one command each, in one round trip after what waits, each under its own
    // savepoint `name` (the last one's release waits as releaseSavepointLater's does) and
    // returns true. When one is refused, those before it stay done, it is undone to its
    // savepoint, none after it runs, and the engine's words are thrown with *failed its place.
    // False, sending nothing, elsewhere or for a text the session must take otherwise.
    bool executeGroup(const QStringList& texts, const QString& name, qsizetype* failed);

    // Releases a savepoint. On PostgreSQL inside a transaction the release waits for what is
    // sent next: a new savepoint goes with it in one round trip, anything else after it. Several
    // releases wait together, in their order.
    void releaseSavepointLater(const QString& name);

    // The savepoint of one statement that must not fail the transaction. On PostgreSQL inside
    // a transaction it waits, like a release, for what is sent next: a statement kept prepared
    // takes it (and the release before it) in its own round trip. Elsewhere it is set at once.
    // endStatementSavepoint(false) undoes what ran since, when anything did; either way the
    // savepoint is then released as releaseSavepointLater does.
    void beginStatementSavepoint(const QString& name);
    void endStatementSavepoint(bool ok);
    bool statementSavepointActive() const {
        return statementSavepoint_ != StatementSavepoint::None;
    }

    // Answers of catalogue reads kept on PostgreSQL while the schema stays as it was, so that a
    // lookup made again costs no round trip. A statement that may change the catalogue (see
    // detail::schemaEffect), a rollback, or a schema change on another connection of the
    // program drops those it may have changed; a read of rows, sizes or settings is never kept.
    bool keptCatalogueAnswer(const QString& sql, const QVariantList& values,
                             QList<QSqlField>* fields, std::vector<QVariantList>* rows);
    void keepCatalogueAnswer(const QString& sql, const QVariantList& values,
                             const QList<QSqlField>& fields, const std::vector<QVariantList>& rows);
    // Before a text goes to the engine: forgets what it may change in the catalogue.
    void aboutToSend(const QString& sql);
    // Moves on whatever drops the catalogue answers kept above (on any PostgreSQL connection of
    // the program) and when an open connection closes: what a caller read of the catalogue at
    // one value still holds while it stays there.
    static quint64 catalogueGeneration();

private:
    QSqlDatabase openDatabase() const;
    void flushRelease() const;
    // PostgreSQL in a live transaction: the savepoint waits, after whatever waits, for the next
    // statement, in its round trip. False, setting nothing, elsewhere.
    bool savepointWithNext(const QString& name);
    // The commands waiting to be sent (a release, a savepoint), and the note that they went
    // with a statement; failed is the place of the one the engine refused, -1 for none.
    QList<QByteArray> pendingCommands() const;
    void pendingCommandsSent(qsizetype failed) const;
    bool commandsWaiting() const;
    bool savepointCommandsWaiting() const; // the commands waiting but the freeings below
    QList<QByteArray> savepointCommands() const;
    qsizetype deallocationsReady() const; // how many of the freeings below may go now
    void keepStatementsOverTransaction();
    void forgetCatalogue(bool everything);
    void readRows(QSqlQuery& q, const QStringList& columns,
                  const std::function<void(const QVariantList&)>& row, const QString& sql,
                  const QVariantList& values);
    struct Cache;
    std::unique_ptr<Cache> cache_;
    QString connectionString_;
    QString name_;
    TTypeBase engine_ = tbNone;
    bool inTransaction_ = false;
    bool jetRegistered_ = false;
    mutable QString lastError_;
    mutable QStringList pendingRelease_; // savepoints released, not yet told to the server
    mutable QString pendingOpened_;  // a savepoint execute() opened, not yet told to the server
    mutable bool openedLast_ = false;    // it goes after the statement's savepoint waiting
    mutable bool openedRefused_ = false; // what went before it was refused: it was never set
    mutable QString pendingSavepoint_; // a statement's savepoint not yet told to the server
    // Statements kept prepared, dropped inside a PostgreSQL transaction, not yet freed on the
    // server: they go first with what is sent next.
    mutable QList<QByteArray> pendingDeallocations_;
    mutable qsizetype deallocationsOut_ = 0; // how many pendingCommands last gave
    enum class StatementSavepoint { None, Waiting, Set, Refused };
    mutable StatementSavepoint statementSavepoint_ = StatementSavepoint::None;
    QString statementSavepointName_;
};

// Appends a value's text as PostgreSQL's COPY text format reads it: the backslash and the line
// and field separators escaped (a NULL, written \N, is the caller's).
void appendCopyText(QByteArray& out, const QByteArray& text);

} // namespace ado
