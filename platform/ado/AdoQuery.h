#pragma once
// A statement on a Connection: a SELECT opened into rows, or any other statement executed.
//
// open() runs the statement and keeps its rows in memory, so recordCount() is known at once and
// other statements may run on the same connection while the rows are read. Parameters are parsed
// from ":name" in the text while paramCheck() is on (the default); with it off, the parameters
// created by the caller are bound in their order to the "?" placeholders of the text. Failures
// raise ado::Error with the driver's text; the query then stays closed.
//
// Editing: edit()/insert() then Field::setValue() then post() writes the row back with an UPDATE
// by primary key (all original values when the table has none) or an INSERT, on the single
// table named after the statement's FROM. post() failures raise ado::Error and leave the state.

#include "AdoFields.h"
#include "AdoParameters.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace ado {

class Connection;

enum class QueryState { Inactive, Browse, Edit, Insert };

class Query {
public:
    explicit Query(Connection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *connection_; }
    void setConnection(Connection& connection); // closes the query first

    // Setting the text closes the query; with paramCheck on, the parameter list is rebuilt from
    // the text (values of names kept are kept).
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void setParamCheck(bool on) { paramCheck_ = on; }
    bool paramCheck() const { return paramCheck_; }
    Parameters& parameters() { return parameters_; }
    const Parameters& parameters() const { return parameters_; }

    void open();   // runs a statement with rows, goes to the first row
    // open() of a read of the engine's catalogue alone: on PostgreSQL its statement stays
    // prepared over schema changes. keepAnswer: a read of the schema alone, whose answer the
    // connection may keep until the schema changes (see Connection::keptCatalogueAnswer).
    void openCatalogue(bool keepAnswer = false);
    int execSql(); // runs a statement without rows; rows affected, -1 when unknown
    // Batches: addBatch() keeps the parameters' current values as one run of the statement,
    // execBatch() runs every run kept, as execSql() would one after the other but without a
    // round trip each (see Connection::executeBatch), and empties the batch. The text is the
    // query's own: setting another one empties the batch.
    void addBatch();
    int execBatch(qsizetype* failedRow = nullptr); // rows affected in all
    int batchSize() const { return int(batch_.size()); }
    void clearBatch() { batch_.clear(); }

    void close();
    bool active() const { return state_ != QueryState::Inactive; }
    QueryState state() const { return state_; }

    void first();
    void next();
    bool eof() const;
    bool bof() const;
    int recNo() const;       // 1-based; 0 without rows
    int recordCount() const; // rows of the open statement

    int fieldCount() const { return int(defs_.size()); }
    Field field(int index) const; // throws ado::Error when out of range
    bool hasField(const QString& name) const;
    int fieldIndex(const QString& name) const;    // ignoring case; -1 when missing
    Field fieldByName(const QString& name) const; // throws ado::Error when missing
    QStringList fieldNames() const;

    void edit();
    void insert();
    void post();
    void cancel();

    // Text of the statement as sent and its bound values, for traces (secrets masked).
    QString traceText() const;

private:
    friend class Field;
    struct Prepared;
    Prepared prepare() const;
    void openRows(bool catalogue, bool keepAnswer = false);
    const QVariant& currentValue(int index) const;
    void setCurrentValue(int index, const QVariant& value);

    Connection* connection_;
    QString sql_;
    bool paramCheck_ = true;
    Parameters parameters_;
    QueryState state_ = QueryState::Inactive;
    std::vector<FieldDef> defs_;
    std::vector<QVariantList> rows_;
    std::vector<QVariantList> batch_;
    QString batchSql_;
    int row_ = 0;
    QVariantList editRow_;
    QVariantList editOriginal_;
    QString positionalSql_;  // the text with "?" places, computed once per text
    QStringList placeNames_; // parameter name of each place
    QStringList textNames_;  // names of the text, once each, in order of first appearance
    mutable std::vector<int> placeIndex_; // parameter of each place, -1 until looked up
    mutable quint64 placeGeneration_ = 0;
};

} // namespace ado
