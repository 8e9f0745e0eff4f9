#pragma once
// Statements kept prepared on the engine's own interface (SQLite, PostgreSQL), for the repeated
// runs of one text with new values that imports, updates and batched selects make. Values are
// bound and rows read as the Qt drivers bind and read them, so a statement means the same on
// either path; the Qt path stays for what this one does not handle.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace ado::detail {

class NativeStatement {
public:
    virtual ~NativeStatement() = default;
    // Runs once with these values (one per "?" place) and sets the rows affected. Returns false,
    // without running anything, when a value or the connection's state needs the driver's path.
    // Throws ado::Error with the engine's text when the engine refuses the statement.
    virtual bool run(const QVariantList& values, int* rowsAffected) = 0;
    // Runs a statement with rows once with these values, handing row the values of the
    // columns named (see pickColumns) as the Qt driver would read them. Returns false, without
    // running anything, when the driver's path must answer. Throws ado::Error as run does.
    // PostgreSQL inside a live transaction: the commands without places of before (a savepoint
    // and the release of the one before it), then one run per row of values, all sent without
    // waiting for an answer (the engine's pipeline), a sync every so many rows. Returns false,
    // sending nothing, when that path cannot take them. The first command or row that fails
    // raises its own engine's text with *failed set to its place (before's first, then the
    // rows'): those ahead of it ran, none after it did; the transaction is then failed, as
    // after that statement alone.
    // rowSavepoints: each row runs under a savepoint of its own, released after it.
    virtual bool runPipelined(const QList<QByteArray>& before, const QVariantList* rows,
                              size_t count, int* rowsAffected, qsizetype* failed,
                              bool rowSavepoints = false) {
        (void)before, (void)rows, (void)count, (void)rowsAffected, (void)failed,
            (void)rowSavepoints;
        return false;
    }
    // Gives the statement up without freeing it on the engine: the command that frees it, for
    // the caller to send later on the same session (before it ends); empty when there is
    // nothing to free, the statement then freed as usual.
    virtual QByteArray detach() { return {}; }
    virtual bool select(const QVariantList& values, const QStringList& columns,
                        const std::function<void(const QVariantList&)>& row) {
        (void)values, (void)columns, (void)row;
        return false;
    }
};

// The statement prepared on the connection's engine; nullptr when the engine or its state is
// not one this layer drives itself. Throws ado::Error when the engine cannot prepare the text.
std::unique_ptr<NativeStatement> prepareNative(const QSqlDatabase& db, const QString& sql);

// The engine's session behind the driver's connection (its handle, and on PostgreSQL the server
// process too, as a new session may sit at a freed one's address); empty while there is none.
// A statement the driver prepared lives only while this stays the same.
struct Session {
    quintptr handle = 0;
    int process = 0;
    bool operator==(const Session&) const = default;
};
Session sessionOf(const QSqlDatabase& db);

// PostgreSQL only: runs a text of several commands without rows in one round trip on the
// engine's session, results left unread before it discarded as the driver discards them.
// Returns false, running nothing, when the connection is not PostgreSQL; throws ado::Error with the
// engine's text when a command fails (those after it are not run), *failed then its place
// (-1 when none failed). *rowsAffected: the rows of the last command.
bool runPgCommands(const QSqlDatabase& db, const QString& sql, int* rowsAffected = nullptr,
                   qsizetype* failed = nullptr);

// PostgreSQL only: runs a text with "?" places once with these values without keeping it
// prepared, after the commands of before (a release, a savepoint), all in one round trip.
// Returns false, sending nothing, when the connection is not PostgreSQL, a value or the
// session's state needs the statement path, the places and values differ in number, or commands
// wait outside a transaction. Throws ado::Error with the engine's text when a command or the
// statement fails, *failed then its place (before's first, the statement last); none after it ran.
bool runPgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
               const QList<QByteArray>& before, int* rowsAffected, qsizetype* failed);

// PostgreSQL inside a transaction only: prepares a text with "?" places and runs it once with
// these values, after the commands of before (at least one), all in one round trip; *statement
// receives the statement prepared, kept for the runs after. Returns false, sending nothing, as
// runPgOnce does. Throws ado::Error as runPgOnce does, *statement still set when the text was
// prepared but its run failed.
bool preparePgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                   const QList<QByteArray>& before, std::unique_ptr<NativeStatement>* statement,
                   int* rowsAffected, qsizetype* failed);

// A result column as the PostgreSQL driver describes it.
struct PgColumn {
    QString name;
    QMetaType type;
    int length = -1;
    int precision = -1;
};

// A SELECT that neither changes data nor answers otherwise when run again (no call but of the
// engine's plain built-ins): safe to read once, and again by the driver. standardStrings: the
// session reads a backslash in a plain quoted text as itself (standard_conforming_strings).
bool plainRead(const QByteArray& text, bool standardStrings = false);

// PostgreSQL inside a transaction only: runs a read with "?" places (or none) once, unprepared,
// after the commands of before (at least one), all in one round trip, and gives its columns and
// rows as the driver reads them. Returns false, sending nothing, when that path cannot take
// it; false with *unread set when it ran but a column is of a kind left to the driver, which
// must then run it again. Throws ado::Error as runPgOnce does.
bool readPgOnce(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                const QList<QByteArray>& before, std::vector<PgColumn>* columns,
                std::vector<QVariantList>* rows, qsizetype* failed, bool* unread);

// PostgreSQL only: loads rows into target (a table name, with its column list when it has one,
// as an INSERT names them) by COPY on the engine's session, each value sent as the text the
// server reads for it, never as SQL. Returns false, sending nothing, when the connection is
// not PostgreSQL or its state or a value needs the statement path. Throws ado::Error with the
// engine's text when the server refuses the rows: the transaction is then failed, as after a
// failed INSERT.
bool copyPgRows(const QSqlDatabase& db, const QString& target,
                const std::vector<QVariantList>& rows, int* rowsAffected);

// Whether the engine's session is inside a transaction, whoever opened it (a "BEGIN" sent as
// text too): 1 yes, 0 no, -1 when this layer cannot tell (engines other than SQLite and
// PostgreSQL).
int sessionInTransaction(const QSqlDatabase& db);
// PostgreSQL only: whether the session's transaction is failed (runs nothing but a rollback).
bool sessionTransactionFailed(const QSqlDatabase& db);

// Whether a text changes the schema (CREATE, ALTER, DROP...): statements kept prepared before it
// may no longer fit.
bool looksLikeDdl(const QString& sql);

// What a statement may change in the catalogue: nothing; the columns, keys and indexes of one
// table (the tables and views listed stay as they were); or anything (any other schema change, a
// rollback, a call of a site's function, a role or path set, several commands in one text).
enum class SchemaEffect { None, Columns, Any };
SchemaEffect schemaEffect(const QString& sql);
// A catalogue read that lists tables and views alone (names, kinds, schemas): what a change of
// columns, keys or indexes leaves as it was.
bool readsTableListOnly(const QString& sql);
// A catalogue read whose answer only a schema change alters (not the rows, their statistics or
// sizes, the session's settings or the time).
bool steadyCatalogueRead(const QString& sql);

// Where each wanted column is among a result's names, ignoring case; every column when none is
// wanted. Throws ado::Error for a name the result does not have.
std::vector<int> pickColumns(const QStringList& names, const QStringList& wanted);

// "?" places outside quoted texts and names numbered "$1", "$2"... as PostgreSQL wants them;
// places receives their number.
QString numberedPlaces(const QString& sql, int* places = nullptr);

// An "INSERT INTO ... VALUES (?, ?, ...)" text whose row is made of places alone, split so
// that several rows can go in one statement: head + " VALUES " + tuple + "," + tuple...
// Empty head for any other text (a row with literals, subqueries, RETURNING, ON CONFLICT...),
// whose meaning could change when its rows share one statement.
struct MultiRowInsert {
    QString head;
    QString tuple;
    int places = 0;
    QString text(int rows) const;
};
MultiRowInsert multiRowInsert(const QString& sql);

// Texts of old sites hold Windows-1252 bytes where UTF-8 is expected (an old Windows program
// wrote them; SQLite and a SQL_ASCII PostgreSQL database keep whatever bytes they are given).
// Such a text reads as Windows-1252, and the text read is noted for its session so that, bound
// back on that session, it is sent as the bytes it came from and still matches them.
QString siteText(quintptr session, const char* bytes, qsizetype size);
// The bytes a text noted by siteText came from on that session; false for any other text.
bool siteBytes(quintptr session, const QString& text, QByteArray* bytes);
void forgetSiteTexts(quintptr session);
// A session whose database keeps bytes as given (SQL_ASCII), where the old stations wrote
// Windows-1252: the program's own texts go there as Windows-1252 too, in statements and in
// bound values, so a column's length counts them as it did; a text with a character the code
// page lacks, or read as UTF-8, goes as UTF-8.
void writeWindowsTexts(quintptr session);
// Whether a statement's text goes to its session as other bytes than UTF-8: the driver, which
// sends UTF-8, must not carry it.
bool windowsText(const QSqlDatabase& db, const QString& text);
// Whether any session has read such a text.
bool anySiteTexts();
// After a read through the driver, which turns such bytes into U+FFFD: the same statement run
// again on the engine's own interface gives each of those texts as siteText reads it. Rows
// that do not line up with the first read are left as they are.
// A read whose values hold such a text, which the driver would bind as UTF-8: its rows read
// again on the engine's own interface, the text bound as its bytes; so too a plain read whose
// own text goes as Windows-1252 (see windowsText). False, rows untouched, when neither holds or
// the engine's interface cannot read the statement.
// types: the driver's type of each column.
bool rereadWithSiteTexts(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         std::vector<QVariantList>& rows, const std::vector<QMetaType>& types);
// A row the driver has just read (q still on it; columns: where each value of row is among
// the result's, every column when empty): on PostgreSQL each text it could not decode is taken
// again from the driver's own result, as siteText reads it. Nothing runs again, so a text of
// several statements is mended too. Other engines: the row is left as it is.
void mendDriverRow(const QSqlQuery& q, QVariantList& row, const std::vector<int>& columns = {});
void repairSiteTexts(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                     std::vector<QVariantList>& rows, const std::vector<int>& columns = {});

// Text forms the engines store dates in, built without the locale machinery.
QString isoDate(const QDate& date);             // yyyy-MM-dd
QString isoDateMidnight(const QDate& date);     // yyyy-MM-dd 00:00:00
QString isoDateTime(const QDateTime& dateTime); // yyyy-MM-dd hh:mm:ss

} // namespace ado::detail
