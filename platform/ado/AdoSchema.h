#pragma once
// Schema rowsets, in the shape of the OLE DB ones: a query whose fields carry the OLE DB column
// names, read like any other query.
//
// Restrictions are given as in OLE DB: catalog, schema, table (then column / constraint name);
// an empty restriction does not restrict. Values are bound, never pasted into the text.
//
// Fields per rowset:
//  Tables:       TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE", "VIEW",
//                "SYSTEM TABLE", "SYSTEM VIEW")
//  Views:        TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION
//  Columns:      TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
//                COLUMN_DEFAULT, IS_NULLABLE ("YES"/"NO"), DATA_TYPE (engine type name),
//                CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE
//  PrimaryKeys:  TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL, PK_NAME
//  ForeignKeys:  FK_TABLE_SCHEMA, FK_TABLE_NAME, FK_COLUMN_NAME, PK_TABLE_SCHEMA, PK_TABLE_NAME,
//                PK_COLUMN_NAME, ORDINAL, FK_NAME
//  Indexes:      TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, PRIMARY_KEY, UNIQUE, ORDINAL_POSITION,
//                COLUMN_NAME
//  Constraints:  CONSTRAINT_SCHEMA, CONSTRAINT_NAME, TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_TYPE
//                ("PRIMARY KEY", "FOREIGN KEY", "UNIQUE", "CHECK")
// SQLite has no schemas: TABLE_SCHEMA is Null and a schema restriction is ignored. Constraint
// names that SQLite does not keep come out generated ("pk_<table>", "fk_<table>_<n>").

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ado {

class Query;

enum class SchemaKind { Tables, Views, Columns, PrimaryKeys, ForeignKeys, Indexes, Constraints };

struct SchemaStatement {
    QString sql; // with ":pCatalog", ":pSchema", ":pTable", ":pColumn" parameters
    QStringList paramNames;
    QVariantList values;
    // Binds each value under prefix + its index; their places, for an IN list.
    QString bindList(const QString& prefix, const QStringList& list);
};

// Catalogue statement of a kind. Throws ado::Error for a kind with no catalogue statement
// (tbNone, and DB2/400 for indexes).
SchemaStatement schemaStatement(TTypeBase kind, SchemaKind rowset,
                                const QStringList& restrictions = {});

// Opens the rowset into the query (its text and parameters are replaced).
void openSchema(Query& query, SchemaKind rowset, const QStringList& restrictions = {});

// PostgreSQL: TABLE_SCHEMA, TABLE_NAME and COLUMN_NAME of the Columns rowset's rows, in its
// order, read from the system catalogue rather than the columns view (which costs a few
// milliseconds a read). An empty schema does not restrict; no tables: every table.
SchemaStatement postgresColumnNames(const QString& schema, const QStringList& tables = {});

// Opens a catalogue statement into the query, its values bound as text.
void openStatement(Query& query, const SchemaStatement& statement);

} // namespace ado
