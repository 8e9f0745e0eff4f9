#pragma once
// The table rebuild of SQLite, for the changes that its ALTER TABLE cannot make (a column's type
// or null attribute, a constraint added or dropped, a column dropped): the table's definition is
// read from the database, changed in memory, and the table is copied into a new one of the new
// form, which then takes the old one's name. Column order, rows, indexes and triggers survive
// (an index on a dropped column goes with it); views keep reading the table by its name.

#include <QString>
#include <QStringList>
#include <vector>

namespace ado {
class Connection;
}

namespace dbupgrade {

struct TRebuildColumn {
    QString Name;       // as the catalogue gives it
    QString Definition; // "NAME TYPE CONSTRAINTS"
    QString Source;     // the value copied into it by a rebuild; the column itself when empty
};

struct TRebuildPlan {
    QString Table;
    std::vector<TRebuildColumn> Columns;
    QStringList Constraints;  // table constraints, in order
    QString Options;          // what follows the column list ("WITHOUT ROWID", "STRICT")
    QStringList IndexSql;     // CREATE INDEX statements of the table
    QStringList IndexColumns; // per index, its column names joined by ","
    QStringList TriggerSql;

    int FindColumn(const QString& name) const;     // ignoring case; -1 when absent
    int FindConstraint(const QString& name) const; // "CONSTRAINT <name> ..." ignoring case
    QString CreateStatement(const QString& tableName) const;
};

// Reads the table from the SQLite database; false with a message when it is not there.
bool ReadSqliteTable(ado::Connection& connection, const QString& table, TRebuildPlan& plan,
                     QString& error);

// The statements that turn the table into the changed plan, in order: create the work table,
// copy the rows of the columns kept, drop the old table, rename the work table, then the indexes
// and triggers again. Run them inside one transaction with legacy renaming on.
QStringList RebuildStatements(const TRebuildPlan& original, const TRebuildPlan& changed);

// "NOT NULL" and "NULL" removed from a column definition, then " NOT NULL" added when asked.
QString WithNullAttribute(const QString& definition, bool notNull);

// A column definition with a new type. What the old definition said of the column (NOT NULL,
// DEFAULT, CHECK, PRIMARY KEY, UNIQUE, REFERENCES, COLLATE) stays, as the other engines keep it
// when they change a type; the null attribute and the default that the added constraint text
// gives take the place of the old ones.
QString ChangedColumnDefinition(const QString& definition, const QString& type,
                                const QString& constraint);

// Top-level comma split of a column list (parentheses and quotes respected).
QStringList SplitDefinitions(const QString& body);

} // namespace dbupgrade
