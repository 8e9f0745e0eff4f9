#pragma once
// Small services shared by the cemetery units: the kind of the connection, statements run so
// that a failure cannot poison an open PostgreSQL transaction, transactions that nest inside the
// transaction of a whole step (as savepoints), traces, and the statement texts that differ by
// kind of database.

#include "AdoKinds.h"
#include "URunConnexion.h"
#include "UStepTransaction.h"
#include "UWorkIndexes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dbupgrade {

class TMaj;

namespace cim {

bool IsOracle(ado::TTypeBase kind);
bool IsAccess(ado::TTypeBase kind); // Access itself: the Jet-only operations
bool IsPostgres(ado::TTypeBase kind);
bool IsFileDb(ado::TTypeBase kind); // Access and SQLite: the file-database branches

void Trace(const QString& text);
bool ScriptOnly();

// Runs the statement of the query (a SELECT is opened). On PostgreSQL inside a transaction the
// statement runs under a savepoint, so that its failure leaves the transaction usable.
bool Run(TRequete& q);
// The same, with the error display off and the statement written to the updater's script file.
bool RunScript(TRequete& q, TMaj& updater);
// The rows of table that where selects, each as one line "TABLE (why) : COLUMN = value, …"
// (values trimmed, "(vide)" for NULL), ordered by the first column, added to lines: how the
// checks before a step name the rows they find. False when the select fails (its error logged).
bool NameRows(const TRunConnexion& run, const QString& table, const QStringList& columns,
              const QString& where, const QString& why, QStringList& lines);
// One statement with its named parameters, no rows.
bool Exec(const TRunConnexion& run, const QString& sql,
          const std::vector<std::pair<QString, QVariant>>& params = {}, TMaj* scriptOf = nullptr);

// A transaction of its own, or a savepoint when the step already runs in one.
class Transaction : public TStepTransaction {
public:
    explicit Transaction(const TRunConnexion& run)
        : TStepTransaction(run, QStringLiteral("cim_tx_")) {}
};

// Text expressions of the connected kind.
QString InStr(ado::TTypeBase kind, const QString& text,
              const QString& part); // position from 1, 0 when absent
QString Length(ado::TTypeBase kind, const QString& text);
QString ToNumber(ado::TTypeBase kind, const QString& text);
QString Upper(ado::TTypeBase kind, const QString& text);
QString TodayText(ado::TTypeBase kind); // yyyymmdd of today as an SQL expression
// Literal type texts of the steps, mapped to a type of the kind with the same meaning.
QString LongTextType(ado::TTypeBase kind);       // "MEMO" of the steps
QString TextType(ado::TTypeBase kind, int size); // "TEXT(n)" / "VARCHAR2(n)" of the steps

// The largest key plus one (the program's functions object when it is there).
int NextId(const TRunConnexion& run, const QString& table, const QString& key);

// True for an empty text, "0", or zeros with one kind of decimal separator ("0,00").
bool IsZeroText(const QString& text);
// An entry of the error trace file.
void LogError(const QString& message, const QString& detail);
// True while LogError writes: the entry is the updater's own, not a database's answer.
bool LoggingOwnEntry();

// Integer read from a text, or the fallback when it is not a number.
int ToInt(const QVariant& value, int fallback = 0);

// A table of a step with its keys, created through the updater only when it is absent.
struct BlockColumn {
    QString Name;
    QString Type;
    QString Constraint; // none when empty
};
struct BlockForeignKey {
    const char* Name;
    const char* Column;
    const char* RefTable;
    const char* RefColumn;
};
struct TableBlock {
    QString Name;
    std::vector<BlockColumn> Columns;
    QString Key; // primary key name, none when empty
    QString KeyColumns;
    std::vector<BlockForeignKey> ForeignKeys = {};
    QString Initial = QStringLiteral("2M");
    QString Next = QStringLiteral("2M");
    bool Storage = true;
};
// Creates the table, its primary key and foreign keys when the table does not exist; 0 when it
// exists. `created` tells which.
quint8 CreateBlock(TMaj& updater, const TableBlock& block, bool* created = nullptr);
// Indexes that a conversion's lookups need while it runs, dropped at its end; the statements go
// to the updater's script file too unless `scripted` is false.
class WorkIndexes : public TWorkIndexes {
public:
    WorkIndexes(TMaj& updater, const List& indexes, bool scripted = true);
};

// The key type of the new tables: an integer column on Access, Number(10) elsewhere.
QString KeyType(ado::TTypeBase kind);

// Writes of a conversion that none of its reads waits for, sent by groups rather than a
// statement and a round trip each. Each statement is written to the script file and the SQL
// trace when it comes, in its order, as Exec writes it; what it does runs at the next Flush():
// the inserts first, by rank (the rows others refer to have the lower one), each table's rows
// in their order (as multi-row statements, or COPY on PostgreSQL), then the updates of one column by key, the last value of a key winning (on
// PostgreSQL a statement joins a few hundred keys). The caller flushes before a read or a
// statement that must see them. In script-only mode nothing is kept: Exec writes each one.
class GroupedWrites {
public:
    using Params = std::vector<std::pair<QString, QVariant>>;
    explicit GroupedWrites(TMaj& updater);
    ~GroupedWrites(); // flushes what is left
    GroupedWrites(const GroupedWrites&) = delete;
    GroupedWrites& operator=(const GroupedWrites&) = delete;

    bool Live() const { return live_; }
    // The statement as Exec would write it; false when it is refused (a simulated failure).
    bool Record(const QString& sql, const Params& params = {});
    // A row of an insert: `shape` names a place for each value, in the order of `values`.
    void QueueInsert(const QString& shape, const QVariantList& values, int rank = 0);
    // "update table set column = value where keyColumn = key".
    void QueueUpdate(const QString& table, const QString& column, const QString& keyColumn,
                     const QVariant& key, const QVariant& value);
    // Record then queue, or Exec in script-only mode.
    bool Insert(const QString& sql, const Params& params, const QString& shape,
                const QVariantList& values, int rank = 0);
    bool Update(const QString& sql, const Params& params, const QString& table,
                const QString& column, const QString& keyColumn, const QVariant& key,
                const QVariant& value);
    // Several columns of one row by its integer key, each with its SQL type ("NUMERIC",
    // "TEXT"): the type PostgreSQL gives the column of values that it joins.
    bool UpdateRow(const QString& sql, const Params& params, const QString& table,
                   const QStringList& columns, const QStringList& types,
                   const QString& keyColumn, qint64 key, const QVariantList& values);
    // "delete from table where keyColumn = key" and the condition when there is one; run after
    // the inserts and updates, by rank (the rows that refer to others go first), one statement
    // for a few hundred keys of a table and condition.
    bool Delete(const QString& sql, const QString& table, const QString& keyColumn, qint64 key,
                const QString& condition = QString(), int rank = 0);
    // Runs what is kept; false when a group failed (its error logged).
    bool Flush();

private:
    struct UpdateGroup {
        QString Table, Column, KeyColumn;
        std::vector<std::pair<QVariant, QVariant>> Rows;
        QStringList Columns, Types; // a group of whole rows when not empty
        std::vector<std::pair<qint64, QVariantList>> RowValues;
    };
    bool flushRowUpdates(const UpdateGroup& g);
    struct DeleteGroup {
        QString Table, KeyColumn, Condition;
        int Rank;
        std::vector<qint64> Keys;
    };
    bool flushDeletes(const DeleteGroup& g);
    std::vector<DeleteGroup> deletes_;
    bool keptFew();
    bool flushInserts(const QString& shape, const std::vector<QVariantList>& rows);
    bool flushUpdates(const UpdateGroup& g);
    TMaj& updater_;
    bool live_;
    struct InsertGroup {
        QString Shape;
        int Rank;
        std::vector<QVariantList> Rows;
    };
    std::vector<InsertGroup> inserts_;
    std::vector<UpdateGroup> updates_;
    int kept_ = 0;
};

} // namespace cim
} // namespace dbupgrade
