#pragma once
// Tables written as plain data and the routine that creates one with its key, foreign keys and
// indexes: the toolkit's own tables (access rights, editions) are built this way.

#include <QString>

#include <functional>
#include <vector>

namespace dbupgrade {

class TMaj;
class TdbType;

struct TColumnSpec {
    const char* name;
    char kind; // 'N' number, 'V' varchar, 'C' char, 'L' text large object, 'B' binary large object
    int size;
    bool notNull;
};
struct TForeignKeySpec {
    const char* name;
    const char* columns;
    const char* refTable;
    const char* refColumns = nullptr; // nullptr: the same names as columns
};
struct TIndexSpec {
    const char* name;
    const char* columns;
};
struct TTableSpec {
    const char* name;
    std::vector<TColumnSpec> columns;
    const char* pkColumns; // nullptr: no primary key
    std::vector<TForeignKeySpec> keys;
    std::vector<TIndexSpec> indexes;
    const char* initial;
    const char* next;
    const char* pkName = nullptr; // nullptr: "PK_" and the table name
};

// The column's type in the kind of types.
QString ColumnSpecType(const TdbType& types, const TColumnSpec& c);

// Creates the table, then its key, foreign keys and indexes, combining every outcome.
// columnName, when given, maps a column's written name to the one to create.
quint8 CreateSpecTable(TMaj& m, const TTableSpec& t,
                       const std::function<QString(const QString&)>& columnName = {});

} // namespace dbupgrade
