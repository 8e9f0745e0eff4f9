/*
 * Builds the SELECT that reads one kind of catalogue information (tables, views, columns, keys,
 * indexes or constraints) from the engine in use, and runs it on a Query. openSchema() asks
 * schemaStatement() for the statement, which picks the builder of the engine; the builder fills a
 * SchemaStatement with the text and two parallel lists, parameter names and values, and
 * openStatement() binds them and opens the query. The result columns carry the same names whatever
 * the engine, so readers need not know which one answered. Restrictions are positional: 0
 * catalogue, 1 schema, 2 table, 3 column or constraint; an engine ignores those it has no use for.
 */
#include "AdoSchema.h"

#include "AdoConnection.h"
#include "AdoError.h"
#include "AdoQuery.h"

namespace ado {

namespace {

// Collects the restriction conditions of one statement; each value becomes a bound parameter.
struct Conditions {
    // Conditions in the order added, joined with AND and without parentheses, so a condition
    // holding an OR must bring its own.
    QStringList parts;
    // Not owned. Names and values go straight into this statement, while the conditions stay here
    // until the builder calls where() to complete the text.
    SchemaStatement* st;
    // The column, parameter name and suffix go into the text as they are, so they must be
    // constants of the code; only the value is bound. Adding "name", "pTable", "Clients" and "
    // COLLATE NOCASE" gives the condition "name = :pTable COLLATE NOCASE" and the pair pTable /
    // Clients.
    void add(const QString& column, const QString& param, const QString& value,
             const QString& suffix = {}) {
        // An empty value means no restriction. Leaving before anything is stored keeps the text
        // and the lists in step: a name without its placeholder in the text would have no
        // parameter to bind to in openStatement().
        if (value.isEmpty())
            return;
        // The suffix follows the placeholder because SQLite writes a collation after the operand
        // it applies to.
        parts << column + QStringLiteral(" = :") + param + suffix;
        // Name and value are pushed together: openStatement() pairs them by index.
        st->paramNames << param;
        st->values << value;
    }
    // For conditions without a value from the caller; nothing is bound.
    void addFixed(const QString& condition) { parts << condition; }
    // Pass false when the text before it already has a WHERE: the result then starts with AND.
    // With parts "a = :x" and "b = 1", it gives " WHERE a = :x AND b = 1" or " AND a = :x AND b =
    // 1".
    QString where(bool first = true) const {
        // No condition gives no text at all, so the statement stays valid with or without a WHERE
        // of its own.
        if (parts.isEmpty())
            return {};
        return (first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
               parts.join(QStringLiteral(" AND "));
    }
};

// QStringList::value() returns an empty string past the end, so callers may pass a shorter list,
// or none. Trimming makes a restriction of blanks count as absent.
QString r(const QStringList& restrictions, int i) {
    return restrictions.value(i).trimmed();
}

// Being noreturn, it can end a switch branch without a return after it. The message is in French
// because it is meant to be shown as it stands.
[[noreturn]] void unsupported(TTypeBase kind) {
    throw Error(
        QStringLiteral("Le catalogue demandé n'est pas disponible pour une base de type %1.")
            .arg(typeBaseName(kind)));
}

// SQLite results have neither catalogue nor schema: those columns are NULL and restrictions 0 and
// 1 are ignored. The unqualified sqlite_master is that of the main database, so objects of
// attached databases are not listed.
void sqlite(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    // Starts with no condition and the address of the statement to fill; the other builders do the
    // same.
    Conditions c{{}, &st};
    // SQLite compares text with case by default although its table names ignore it. NOCASE lets
    // "clients" find "Clients"; it folds ASCII letters only.
    const QString nocase = QStringLiteral(" COLLATE NOCASE");
    // Each case returns by itself and there is no default, so a kind added to SchemaKind needs a
    // case here too, or the text stays empty.
    switch (rowset) {
    case SchemaKind::Tables:
        c.add(QStringLiteral("name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        // In LIKE a bare underscore matches any character, hence the escape: sqlite_sequence
        // becomes SYSTEM TABLE while a table named sqlitedata stays TABLE. The text has its own
        // WHERE, so the restriction is added with where(false).
        st.sql = QStringLiteral(
                     "SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, name AS TABLE_NAME, "
                     "CASE WHEN type = 'view' THEN 'VIEW' WHEN name LIKE 'sqlite\\_%' ESCAPE '\\' "
                     "THEN 'SYSTEM TABLE' ELSE 'TABLE' END AS TABLE_TYPE "
                     "FROM sqlite_master WHERE type IN ('table', 'view')") +
                 c.where(false) + QStringLiteral(" ORDER BY TABLE_TYPE, TABLE_NAME");
        return;
    case SchemaKind::Views:
        c.add(QStringLiteral("name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        // The sql column holds the whole CREATE VIEW statement, so VIEW_DEFINITION here is more
        // than the SELECT of the view.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, name AS "
                                "TABLE_NAME, sql AS VIEW_DEFINITION FROM sqlite_master "
                                "WHERE type = 'view'") +
                 c.where(false) + QStringLiteral(" ORDER BY TABLE_NAME");
        return;
    case SchemaKind::Columns:
        // Both sources of the join have a column called name, so the conditions need the m. and p.
        // prefixes.
        c.add(QStringLiteral("m.name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        c.add(QStringLiteral("p.name"), QStringLiteral("pColumn"), r(rs, 3), nocase);
        st.sql =
            QStringLiteral(
                "SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, m.name AS TABLE_NAME, "
                "p.name AS COLUMN_NAME, p.cid + 1 AS ORDINAL_POSITION, p.dflt_value AS "
                "COLUMN_DEFAULT, CASE WHEN p.\"notnull\" <> 0 THEN 'NO' ELSE 'YES' END AS "
                "IS_NULLABLE, p.type AS DATA_TYPE, "
                "CASE WHEN instr(p.type, '(') > 0 AND (upper(p.type) LIKE '%CHAR%' OR "
                "upper(p.type) LIKE '%TEXT%') THEN CAST(substr(p.type, instr(p.type, '(') + 1) "
                "AS INTEGER) END AS CHARACTER_MAXIMUM_LENGTH, "
                "CASE WHEN instr(p.type, '(') > 0 AND NOT (upper(p.type) LIKE '%CHAR%' OR "
                "upper(p.type) LIKE '%TEXT%') THEN CAST(substr(p.type, instr(p.type, '(') + 1) "
                "AS INTEGER) END AS NUMERIC_PRECISION, "
                "CASE WHEN instr(p.type, ',') > 0 THEN CAST(substr(p.type, instr(p.type, ',') + "
                "1) AS INTEGER) END AS NUMERIC_SCALE "
                "FROM sqlite_master m, pragma_table_info(m.name) p "
                "WHERE m.type IN ('table', 'view')") +
            c.where(false) + QStringLiteral(" ORDER BY m.name, p.cid");
        return;
    case SchemaKind::PrimaryKeys:
        c.add(QStringLiteral("m.name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        // p.pk is 0 for a column outside the key, otherwise its 1-based rank in the key. The key
        // name is made up from the table name, and the Constraints case builds the same one, so
        // the two results can be matched on it.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_SCHEMA, m.name AS TABLE_NAME, p.name AS "
                                "COLUMN_NAME, p.pk AS ORDINAL, 'pk_' || m.name AS PK_NAME "
                                "FROM sqlite_master m, pragma_table_info(m.name) p "
                                "WHERE m.type = 'table' AND p.pk > 0") +
                 c.where(false) + QStringLiteral(" ORDER BY m.name, p.pk");
        return;
    case SchemaKind::ForeignKeys:
        c.add(QStringLiteral("m.name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        // f.id numbers the keys of a table and f.seq the columns of one key, both from 0: the
        // second column of the first key of orders comes out as fk_orders_0 with ORDINAL 2. The
        // names from, table and to are SQL keywords and must stay quoted. PK_COLUMN_NAME is NULL
        // when the key was declared without naming the columns it refers to.
        st.sql = QStringLiteral(
                     "SELECT NULL AS FK_TABLE_SCHEMA, m.name AS FK_TABLE_NAME, f.\"from\" AS "
                     "FK_COLUMN_NAME, NULL AS PK_TABLE_SCHEMA, f.\"table\" AS PK_TABLE_NAME, "
                     "f.\"to\" AS PK_COLUMN_NAME, f.seq + 1 AS ORDINAL, 'fk_' || m.name || '_' || "
                     "f.id AS FK_NAME FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                     "WHERE m.type = 'table'") +
                 c.where(false) + QStringLiteral(" ORDER BY m.name, f.id, f.seq");
        return;
    case SchemaKind::Indexes:
        c.add(QStringLiteral("m.name"), QStringLiteral("pTable"), r(rs, 2), nocase);
        // Each source feeds the next: table, then its indexes, then the columns of each index. An
        // INTEGER PRIMARY KEY is the rowid itself and has no index, so such a table shows no row
        // with PRIMARY_KEY 1.
        st.sql = QStringLiteral(
                     "SELECT NULL AS TABLE_SCHEMA, m.name AS TABLE_NAME, il.name AS INDEX_NAME, "
                     "CASE WHEN il.origin = 'pk' THEN 1 ELSE 0 END AS PRIMARY_KEY, il.\"unique\" "
                     "AS \"UNIQUE\", ii.seqno + 1 AS ORDINAL_POSITION, ii.name AS COLUMN_NAME "
                     "FROM sqlite_master m, pragma_index_list(m.name) il, "
                     "pragma_index_info(il.name) ii WHERE m.type = 'table'") +
                 c.where(false) + QStringLiteral(" ORDER BY m.name, il.name, ii.seqno");
        return;
    case SchemaKind::Constraints:
        // The restriction applies outside the UNION, where only the result names exist, hence
        // TABLE_NAME and not m.name.
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2), nocase);
        st.sql = QStringLiteral(
                     "SELECT NULL AS CONSTRAINT_SCHEMA, CONSTRAINT_NAME, NULL AS TABLE_SCHEMA, "
                     "TABLE_NAME, CONSTRAINT_TYPE FROM ("
                     "SELECT 'pk_' || m.name AS CONSTRAINT_NAME, m.name AS TABLE_NAME, "
                     "'PRIMARY KEY' AS CONSTRAINT_TYPE FROM sqlite_master m WHERE m.type = 'table' "
                     "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) p WHERE p.pk > 0) "
                     "UNION ALL SELECT DISTINCT 'fk_' || m.name || '_' || f.id, m.name, "
                     "'FOREIGN KEY' FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                     "WHERE m.type = 'table' "
                     "UNION ALL SELECT il.name, m.name, 'UNIQUE' FROM sqlite_master m, "
                     "pragma_index_list(m.name) il WHERE m.type = 'table' AND il.origin = 'u')") +
                 c.where() + QStringLiteral(" ORDER BY TABLE_NAME, CONSTRAINT_NAME");
        return;
    }
}

// PostgreSQL folds unquoted names to lower case, so the aliases are quoted to come out in capitals
// as on the other engines. Restrictions are compared with case: a table created as Clients without
// quotes is found as "clients" only.
void postgres(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    Conditions c{{}, &st};
    // Parentheses included, ready to follow IN or NOT IN.
    const QString system = QStringLiteral("('pg_catalog', 'information_schema', 'pg_toast')");
    switch (rowset) {
    case SchemaKind::Tables:
        // Only the Tables case reads the catalogue restriction here.
        c.add(QStringLiteral("table_catalog"), QStringLiteral("pCatalog"), r(rs, 0));
        c.add(QStringLiteral("table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("table_name"), QStringLiteral("pTable"), r(rs, 2));
        // Tables of the system schemas are kept and labelled: pg_catalog.pg_class gives SYSTEM
        // TABLE and pg_catalog.pg_tables SYSTEM VIEW. Outside those schemas, whatever is not a
        // view counts as TABLE, foreign tables among them. The ORDER BY numbers are result
        // positions: type, schema, name.
        st.sql = QStringLiteral(
                     "SELECT table_catalog AS \"TABLE_CATALOG\", table_schema AS \"TABLE_SCHEMA\", "
                     "table_name AS \"TABLE_NAME\", CASE WHEN table_schema IN ") +
                 system +
                 QStringLiteral(" THEN CASE WHEN table_type = 'VIEW' THEN 'SYSTEM VIEW' ELSE "
                                "'SYSTEM TABLE' END WHEN table_type = 'VIEW' THEN 'VIEW' ELSE "
                                "'TABLE' END AS \"TABLE_TYPE\" FROM information_schema.tables") +
                 c.where() + QStringLiteral(" ORDER BY 4, 2, 3");
        return;
    case SchemaKind::Views:
        c.add(QStringLiteral("table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("table_name"), QStringLiteral("pTable"), r(rs, 2));
        // System views are left out only while no schema is asked for, so naming pg_catalog still
        // lists its views.
        if (r(rs, 1).isEmpty())
            c.addFixed(QStringLiteral("table_schema NOT IN ") + system);
        // PostgreSQL gives a NULL view_definition for views the current role does not own.
        st.sql = QStringLiteral("SELECT table_catalog AS \"TABLE_CATALOG\", table_schema AS "
                                "\"TABLE_SCHEMA\", table_name AS \"TABLE_NAME\", view_definition "
                                "AS \"VIEW_DEFINITION\" FROM information_schema.views") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3");
        return;
    case SchemaKind::Columns:
        c.add(QStringLiteral("table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("table_name"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("column_name"), QStringLiteral("pColumn"), r(rs, 3));
        // Sorted by schema, table and position. A dropped column leaves its number unused, so
        // positions may have gaps: dropping the second of three columns leaves 1 and 3.
        st.sql = QStringLiteral(
                     "SELECT table_catalog AS \"TABLE_CATALOG\", table_schema AS \"TABLE_SCHEMA\", "
                     "table_name AS \"TABLE_NAME\", column_name AS \"COLUMN_NAME\", "
                     "ordinal_position AS \"ORDINAL_POSITION\", column_default AS "
                     "\"COLUMN_DEFAULT\", is_nullable AS \"IS_NULLABLE\", data_type AS "
                     "\"DATA_TYPE\", character_maximum_length AS \"CHARACTER_MAXIMUM_LENGTH\", "
                     "numeric_precision AS \"NUMERIC_PRECISION\", numeric_scale AS "
                     "\"NUMERIC_SCALE\" FROM information_schema.columns") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3, 5");
        return;
    case SchemaKind::PrimaryKeys:
        // The key usage view also holds unique and foreign keys; this condition on the joined
        // constraint keeps the primary ones.
        c.addFixed(QStringLiteral("c.constraint_type = 'PRIMARY KEY'"));
        c.add(QStringLiteral("k.table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("k.table_name"), QStringLiteral("pTable"), r(rs, 2));
        // PostgreSQL requires constraint names to be unique within a table, not within a schema,
        // so the join also compares the table name; without it, columns of namesakes would mix.
        // ORDINAL is the rank in the key, not in the table: PRIMARY KEY (b, a) gives b 1 and a 2.
        st.sql = QStringLiteral(
                     "SELECT k.table_schema AS \"TABLE_SCHEMA\", k.table_name AS \"TABLE_NAME\", "
                     "k.column_name AS \"COLUMN_NAME\", k.ordinal_position AS \"ORDINAL\", "
                     "k.constraint_name AS \"PK_NAME\" FROM information_schema.table_constraints c "
                     "JOIN information_schema.key_column_usage k ON k.constraint_schema = "
                     "c.constraint_schema AND k.constraint_name = c.constraint_name AND "
                     "k.table_name = c.table_name") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 4");
        return;
    case SchemaKind::ForeignKeys:
        c.add(QStringLiteral("fk.table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("fk.table_name"), QStringLiteral("pTable"), r(rs, 2));
        // The key usage view is joined twice, for the referring and the referred columns.
        // position_in_unique_constraint pairs them: FOREIGN KEY (x, y) REFERENCES t (a, b) yields
        // x with a and y with b, where a join on names alone would give all four combinations.
        // Sorting by key name, then ordinal keeps the columns of one key together and in order.
        st.sql = QStringLiteral(
                     "SELECT fk.table_schema AS \"FK_TABLE_SCHEMA\", fk.table_name AS "
                     "\"FK_TABLE_NAME\", fk.column_name AS \"FK_COLUMN_NAME\", pk.table_schema AS "
                     "\"PK_TABLE_SCHEMA\", pk.table_name AS \"PK_TABLE_NAME\", pk.column_name AS "
                     "\"PK_COLUMN_NAME\", fk.ordinal_position AS \"ORDINAL\", rc.constraint_name "
                     "AS \"FK_NAME\" FROM information_schema.referential_constraints rc "
                     "JOIN information_schema.key_column_usage fk ON fk.constraint_schema = "
                     "rc.constraint_schema AND fk.constraint_name = rc.constraint_name "
                     "JOIN information_schema.key_column_usage pk ON pk.constraint_schema = "
                     "rc.unique_constraint_schema AND pk.constraint_name = "
                     "rc.unique_constraint_name AND pk.ordinal_position = "
                     "fk.position_in_unique_constraint") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 8, 7");
        return;
    case SchemaKind::Indexes:
        c.add(QStringLiteral("n.nspname"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("t.relname"), QStringLiteral("pTable"), r(rs, 2));
        // As for views, system schemas are skipped unless one is named.
        if (r(rs, 1).isEmpty())
            c.addFixed(QStringLiteral("n.nspname NOT IN ") + system);
        // The standard views do not describe indexes, so the system tables are read. unnest WITH
        // ORDINALITY turns the column numbers of indkey into rows ranked from 1. An expression has
        // number 0 there and matches no column, so it yields no row while its rank stays used: an
        // index on (a, lower(b), c) gives a 1 and c 3.
        st.sql = QStringLiteral(
                     "SELECT n.nspname AS \"TABLE_SCHEMA\", t.relname AS \"TABLE_NAME\", i.relname "
                     "AS \"INDEX_NAME\", CASE WHEN x.indisprimary THEN 1 ELSE 0 END AS "
                     "\"PRIMARY_KEY\", CASE WHEN x.indisunique THEN 1 ELSE 0 END AS \"UNIQUE\", "
                     "k.ord AS \"ORDINAL_POSITION\", a.attname AS \"COLUMN_NAME\" FROM pg_index x "
                     "JOIN pg_class t ON t.oid = x.indrelid JOIN pg_class i ON i.oid = "
                     "x.indexrelid JOIN pg_namespace n ON n.oid = t.relnamespace CROSS JOIN "
                     "LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, ord) JOIN "
                     "pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 3, 6");
        return;
    case SchemaKind::Constraints:
        // The view also reports NOT NULL columns as CHECK constraints, with generated names such
        // as 2200_16390_1_not_null. The name test drops them, and with them any named constraint
        // that ends the same way. The backslashes make the underscores literal.
        c.addFixed(QStringLiteral("constraint_type IN ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE', "
                                  "'CHECK') AND constraint_name NOT LIKE '%\\_not\\_null'"));
        c.add(QStringLiteral("table_schema"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("table_name"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("constraint_name"), QStringLiteral("pConstraint"), r(rs, 3));
        st.sql =
            QStringLiteral("SELECT constraint_schema AS \"CONSTRAINT_SCHEMA\", "
                           "constraint_name AS \"CONSTRAINT_NAME\", table_schema AS "
                           "\"TABLE_SCHEMA\", table_name AS \"TABLE_NAME\", constraint_type "
                           "AS \"CONSTRAINT_TYPE\" FROM information_schema.table_constraints") +
            c.where() + QStringLiteral(" ORDER BY 3, 4, 2");
        return;
    }
}

void mysql(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    Conditions c{{}, &st};
    // A MySQL schema is a database: without a restriction, the connected one.
    auto schema = [&](const QString& column) {
        // Exactly one schema condition is added in either case, so the statements using this never
        // span all databases by default. On a connection without a default database DATABASE() is
        // NULL, the comparison is never true and the result is empty.
        if (r(rs, 1).isEmpty())
            c.addFixed(column + QStringLiteral(" = DATABASE()"));
        else
            c.add(column, QStringLiteral("pSchema"), r(rs, 1));
    };
    switch (rowset) {
    case SchemaKind::Tables:
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // MySQL says BASE TABLE where the common result says TABLE; the ELSE branch translates it.
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, CASE WHEN "
                                "TABLE_TYPE = 'VIEW' THEN 'VIEW' WHEN TABLE_TYPE = 'SYSTEM VIEW' "
                                "THEN 'SYSTEM VIEW' ELSE 'TABLE' END AS TABLE_TYPE FROM "
                                "INFORMATION_SCHEMA.TABLES") +
                 c.where() + QStringLiteral(" ORDER BY 4, 2, 3");
        return;
    case SchemaKind::Views:
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION "
                                "FROM INFORMATION_SCHEMA.VIEWS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3");
        return;
    case SchemaKind::Columns:
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("COLUMN_NAME"), QStringLiteral("pColumn"), r(rs, 3));
        // DATA_TYPE is the bare type name: a varchar(40) column gives varchar with 40 in
        // CHARACTER_MAXIMUM_LENGTH, whereas SQLite returns the declared type in full.
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, "
                                "ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, "
                                "CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE FROM "
                                "INFORMATION_SCHEMA.COLUMNS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3, 5");
        return;
    case SchemaKind::PrimaryKeys:
        // MySQL names every primary key PRIMARY, so the name is enough to select them and no join
        // on the constraints is needed. It also means that PK_NAME does not tell tables apart; use
        // it with schema and table.
        c.addFixed(QStringLiteral("CONSTRAINT_NAME = 'PRIMARY'"));
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION "
                                "AS ORDINAL, CONSTRAINT_NAME AS PK_NAME FROM "
                                "INFORMATION_SCHEMA.KEY_COLUMN_USAGE") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 4");
        return;
    case SchemaKind::ForeignKeys:
        // The same view holds primary and unique keys, which refer to no table; this test leaves
        // the foreign keys. Each remaining row carries both ends of the reference, so no second
        // join is needed.
        c.addFixed(QStringLiteral("REFERENCED_TABLE_NAME IS NOT NULL"));
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral(
                     "SELECT TABLE_SCHEMA AS FK_TABLE_SCHEMA, TABLE_NAME AS FK_TABLE_NAME, "
                     "COLUMN_NAME AS FK_COLUMN_NAME, REFERENCED_TABLE_SCHEMA AS PK_TABLE_SCHEMA, "
                     "REFERENCED_TABLE_NAME AS PK_TABLE_NAME, REFERENCED_COLUMN_NAME AS "
                     "PK_COLUMN_NAME, ORDINAL_POSITION AS ORDINAL, CONSTRAINT_NAME AS FK_NAME "
                     "FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 8, 7");
        return;
    case SchemaKind::Indexes:
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // NON_UNIQUE has the opposite sense of the common column and is turned round: 0 becomes 1.
        // UNIQUE is a reserved word, and backticks quote it whatever the SQL mode of the server.
        st.sql = QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, CASE WHEN "
                                "INDEX_NAME = 'PRIMARY' THEN 1 ELSE 0 END AS PRIMARY_KEY, CASE "
                                "WHEN NON_UNIQUE = 0 THEN 1 ELSE 0 END AS `UNIQUE`, SEQ_IN_INDEX "
                                "AS ORDINAL_POSITION, COLUMN_NAME FROM "
                                "INFORMATION_SCHEMA.STATISTICS") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 3, 6");
        return;
    case SchemaKind::Constraints:
        schema(QStringLiteral("TABLE_SCHEMA"));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("pConstraint"), r(rs, 3));
        st.sql = QStringLiteral("SELECT CONSTRAINT_SCHEMA, CONSTRAINT_NAME, TABLE_SCHEMA, "
                                "TABLE_NAME, CONSTRAINT_TYPE FROM "
                                "INFORMATION_SCHEMA.TABLE_CONSTRAINTS") +
                 c.where() + QStringLiteral(" ORDER BY 3, 4, 2");
        return;
    }
}

// The schema is the owner. The ALL_ views show what the connected user may access, over all owners
// when no schema is given. Names are compared exactly and Oracle stores unquoted ones in capitals,
// so a table created as clients must be asked for as CLIENTS.
void oracle(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    Conditions c{{}, &st};
    switch (rowset) {
    case SchemaKind::Tables:
        // ALL_OBJECTS lists tables and views together but also indexes, sequences and more, hence
        // the fixed condition.
        c.addFixed(QStringLiteral("OBJECT_TYPE IN ('TABLE', 'VIEW')"));
        c.add(QStringLiteral("OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("OBJECT_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // Views are tested first, so a view owned by SYS is a plain VIEW here, unlike PostgreSQL
        // where it would be SYSTEM VIEW.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, OWNER AS TABLE_SCHEMA, "
                                "OBJECT_NAME AS TABLE_NAME, CASE WHEN OBJECT_TYPE = 'VIEW' THEN "
                                "'VIEW' WHEN OWNER IN ('SYS', 'SYSTEM') THEN 'SYSTEM TABLE' ELSE "
                                "'TABLE' END AS TABLE_TYPE FROM ALL_OBJECTS") +
                 c.where() + QStringLiteral(" ORDER BY 4, 2, 3");
        return;
    case SchemaKind::Views:
        c.add(QStringLiteral("OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("VIEW_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // TEXT is a LONG column: Oracle accepts it in a select list but not in a WHERE or an ORDER
        // BY.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, OWNER AS TABLE_SCHEMA, VIEW_NAME "
                                "AS TABLE_NAME, TEXT AS VIEW_DEFINITION FROM ALL_VIEWS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3");
        return;
    case SchemaKind::Columns:
        c.add(QStringLiteral("OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("COLUMN_NAME"), QStringLiteral("pColumn"), r(rs, 3));
        // CHAR_LENGTH is 0 for types other than character ones; the CASE without ELSE turns that
        // into NULL, as on the other engines. NULLABLE holds Y or N and is spelt out as YES or NO.
        // DATA_DEFAULT is a LONG, so it cannot be filtered on.
        st.sql = QStringLiteral(
                     "SELECT NULL AS TABLE_CATALOG, OWNER AS TABLE_SCHEMA, TABLE_NAME, "
                     "COLUMN_NAME, COLUMN_ID AS ORDINAL_POSITION, DATA_DEFAULT AS COLUMN_DEFAULT, "
                     "CASE WHEN NULLABLE = 'N' THEN 'NO' ELSE 'YES' END AS IS_NULLABLE, DATA_TYPE, "
                     "CASE WHEN CHAR_LENGTH > 0 THEN CHAR_LENGTH END AS CHARACTER_MAXIMUM_LENGTH, "
                     "DATA_PRECISION AS NUMERIC_PRECISION, DATA_SCALE AS NUMERIC_SCALE FROM "
                     "ALL_TAB_COLUMNS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3, 5");
        return;
    case SchemaKind::PrimaryKeys:
        c.addFixed(QStringLiteral("c.CONSTRAINT_TYPE = 'P'"));
        c.add(QStringLiteral("c.OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("c.TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // Constraint names are unique per owner in Oracle, so owner and name identify the key and
        // the join needs no table name.
        st.sql = QStringLiteral("SELECT c.OWNER AS TABLE_SCHEMA, c.TABLE_NAME, k.COLUMN_NAME, "
                                "k.POSITION AS ORDINAL, c.CONSTRAINT_NAME AS PK_NAME FROM "
                                "ALL_CONSTRAINTS c JOIN ALL_CONS_COLUMNS k ON k.OWNER = c.OWNER "
                                "AND k.CONSTRAINT_NAME = c.CONSTRAINT_NAME") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 4");
        return;
    case SchemaKind::ForeignKeys:
        c.addFixed(QStringLiteral("c.CONSTRAINT_TYPE = 'R'"));
        c.add(QStringLiteral("c.OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("c.TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // R_OWNER and R_CONSTRAINT_NAME point at the key referred to, possibly of another owner.
        // Equal positions pair the columns of the two keys; without that condition a two-column
        // key would give four rows.
        st.sql = QStringLiteral(
                     "SELECT c.OWNER AS FK_TABLE_SCHEMA, c.TABLE_NAME AS FK_TABLE_NAME, "
                     "fk.COLUMN_NAME AS FK_COLUMN_NAME, pk.OWNER AS PK_TABLE_SCHEMA, "
                     "pk.TABLE_NAME AS PK_TABLE_NAME, pk.COLUMN_NAME AS PK_COLUMN_NAME, "
                     "fk.POSITION AS ORDINAL, c.CONSTRAINT_NAME AS FK_NAME FROM ALL_CONSTRAINTS c "
                     "JOIN ALL_CONS_COLUMNS fk ON fk.OWNER = c.OWNER AND fk.CONSTRAINT_NAME = "
                     "c.CONSTRAINT_NAME JOIN ALL_CONS_COLUMNS pk ON pk.OWNER = c.R_OWNER AND "
                     "pk.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME AND pk.POSITION = fk.POSITION") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 8, 7");
        return;
    case SchemaKind::Indexes:
        // An index may belong to another owner than its table. The restriction is on the table's
        // owner, while the join on the index columns uses the index's own.
        c.add(QStringLiteral("i.TABLE_OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("i.TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // ALL_INDEXES does not say which index serves the primary key, so it is looked up among
        // the constraints of type 'P' that use it. UNIQUE is quoted as a reserved word.
        st.sql = QStringLiteral(
                     "SELECT i.TABLE_OWNER AS TABLE_SCHEMA, i.TABLE_NAME, i.INDEX_NAME, CASE WHEN "
                     "EXISTS (SELECT 1 FROM ALL_CONSTRAINTS p WHERE p.OWNER = i.TABLE_OWNER AND "
                     "p.INDEX_NAME = i.INDEX_NAME AND p.CONSTRAINT_TYPE = 'P') THEN 1 ELSE 0 END "
                     "AS PRIMARY_KEY, CASE WHEN i.UNIQUENESS = 'UNIQUE' THEN 1 ELSE 0 END AS "
                     "\"UNIQUE\", k.COLUMN_POSITION AS ORDINAL_POSITION, k.COLUMN_NAME FROM "
                     "ALL_INDEXES i JOIN ALL_IND_COLUMNS k ON k.INDEX_OWNER = i.OWNER AND "
                     "k.INDEX_NAME = i.INDEX_NAME") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 3, 6");
        return;
    case SchemaKind::Constraints:
        // Leaves out the constraint types Oracle keeps for views, which DECODE would otherwise
        // report as CHECK through its last, default value.
        c.addFixed(QStringLiteral("CONSTRAINT_TYPE IN ('P', 'R', 'U', 'C')"));
        c.add(QStringLiteral("OWNER"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("pConstraint"), r(rs, 3));
        // Oracle records NOT NULL as a constraint of type 'C', so those columns appear here as
        // CHECK rows.
        st.sql = QStringLiteral("SELECT OWNER AS CONSTRAINT_SCHEMA, CONSTRAINT_NAME, OWNER AS "
                                "TABLE_SCHEMA, TABLE_NAME, DECODE(CONSTRAINT_TYPE, 'P', 'PRIMARY "
                                "KEY', 'R', 'FOREIGN KEY', 'U', 'UNIQUE', 'CHECK') AS "
                                "CONSTRAINT_TYPE FROM ALL_CONSTRAINTS") +
                 c.where() + QStringLiteral(" ORDER BY 3, 4, 2");
        return;
    }
}

// The catalogue views cover the current database only. Names compare by its collation, so whether
// case matters depends on the database.
void sqlServer(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    Conditions c{{}, &st};
    switch (rowset) {
    case SchemaKind::Tables:
        // It can only match the current database: the name of another one gives an empty result.
        c.add(QStringLiteral("TABLE_CATALOG"), QStringLiteral("pCatalog"), r(rs, 0));
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, CASE WHEN "
                                "TABLE_TYPE = 'VIEW' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE "
                                "FROM INFORMATION_SCHEMA.TABLES") +
                 c.where() + QStringLiteral(" ORDER BY 4, 2, 3");
        return;
    case SchemaKind::Views:
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, VIEW_DEFINITION "
                                "FROM INFORMATION_SCHEMA.VIEWS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3");
        return;
    case SchemaKind::Columns:
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("COLUMN_NAME"), QStringLiteral("pColumn"), r(rs, 3));
        // CHARACTER_MAXIMUM_LENGTH is -1 for the (MAX) types, so a reader must not take it for a
        // size without testing.
        st.sql = QStringLiteral("SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, "
                                "ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, "
                                "CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE FROM "
                                "INFORMATION_SCHEMA.COLUMNS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3, 5");
        return;
    case SchemaKind::PrimaryKeys:
        c.addFixed(QStringLiteral("c.CONSTRAINT_TYPE = 'PRIMARY KEY'"));
        c.add(QStringLiteral("k.TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("k.TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        // ORDINAL is the rank of the column in the key. The table name in the join keeps the
        // columns to those of the constraint's own table.
        st.sql = QStringLiteral(
                     "SELECT k.TABLE_SCHEMA, k.TABLE_NAME, k.COLUMN_NAME, k.ORDINAL_POSITION AS "
                     "ORDINAL, k.CONSTRAINT_NAME AS PK_NAME FROM "
                     "INFORMATION_SCHEMA.TABLE_CONSTRAINTS c JOIN "
                     "INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = "
                     "c.CONSTRAINT_SCHEMA AND k.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND "
                     "k.TABLE_NAME = c.TABLE_NAME") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 4");
        return;
    case SchemaKind::ForeignKeys:
        // sys.foreign_keys holds ids, and a WHERE cannot use the aliases of the select list, so
        // the conditions repeat the expressions that turn ids into names.
        c.add(QStringLiteral("SCHEMA_NAME(fk.schema_id)"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("OBJECT_NAME(fk.parent_object_id)"), QStringLiteral("pTable"),
              r(rs, 2));
        // sys.foreign_key_columns already has the referring and the referred column on one row, so
        // a single join is enough.
        st.sql = QStringLiteral(
                     "SELECT SCHEMA_NAME(fk.schema_id) AS FK_TABLE_SCHEMA, "
                     "OBJECT_NAME(fk.parent_object_id) AS FK_TABLE_NAME, "
                     "COL_NAME(fkc.parent_object_id, fkc.parent_column_id) AS FK_COLUMN_NAME, "
                     "OBJECT_SCHEMA_NAME(fk.referenced_object_id) AS PK_TABLE_SCHEMA, "
                     "OBJECT_NAME(fk.referenced_object_id) AS PK_TABLE_NAME, "
                     "COL_NAME(fkc.referenced_object_id, fkc.referenced_column_id) AS "
                     "PK_COLUMN_NAME, fkc.constraint_column_id AS ORDINAL, fk.name AS FK_NAME "
                     "FROM sys.foreign_keys fk JOIN sys.foreign_key_columns fkc ON "
                     "fkc.constraint_object_id = fk.object_id") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 8, 7");
        return;
    case SchemaKind::Indexes:
        // A table without a clustered index has a row with a NULL name in sys.indexes that stands
        // for the heap; it is dropped. The property test drops system tables, and indexes on views
        // as well.
        c.addFixed(QStringLiteral("i.name IS NOT NULL AND OBJECTPROPERTY(i.object_id, "
                                  "'IsUserTable') = 1"));
        c.add(QStringLiteral("OBJECT_SCHEMA_NAME(i.object_id)"), QStringLiteral("pSchema"),
              r(rs, 1));
        c.add(QStringLiteral("OBJECT_NAME(i.object_id)"), QStringLiteral("pTable"), r(rs, 2));
        // The bit flags are cast to INT so that they read as 0 or 1, as on the other engines.
        // Included columns are listed too, with a key_ordinal of 0: an index on (a) INCLUDE (b)
        // gives a 1 and b 0.
        st.sql = QStringLiteral(
                     "SELECT OBJECT_SCHEMA_NAME(i.object_id) AS TABLE_SCHEMA, "
                     "OBJECT_NAME(i.object_id) AS TABLE_NAME, i.name AS INDEX_NAME, "
                     "CAST(i.is_primary_key AS INT) AS PRIMARY_KEY, CAST(i.is_unique AS INT) AS "
                     "[UNIQUE], ic.key_ordinal AS ORDINAL_POSITION, COL_NAME(ic.object_id, "
                     "ic.column_id) AS COLUMN_NAME FROM sys.indexes i JOIN sys.index_columns ic "
                     "ON ic.object_id = i.object_id AND ic.index_id = i.index_id") +
                 c.where() + QStringLiteral(" ORDER BY 1, 2, 3, 6");
        return;
    case SchemaKind::Constraints:
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("pConstraint"), r(rs, 3));
        st.sql = QStringLiteral("SELECT CONSTRAINT_SCHEMA, CONSTRAINT_NAME, TABLE_SCHEMA, "
                                "TABLE_NAME, CONSTRAINT_TYPE FROM "
                                "INFORMATION_SCHEMA.TABLE_CONSTRAINTS") +
                 c.where() + QStringLiteral(" ORDER BY 3, 4, 2");
        return;
    }
}

// Jet keeps its catalogue in MSysObjects; columns and keys are only reachable through DAO.
void access(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    // Only the table restriction is used: a Jet file has neither catalogue nor schema to select.
    Conditions c{{}, &st};
    switch (rowset) {
    case SchemaKind::Tables:
        // Type 5 is reported as VIEW and type 1 as a table below, so the two places must agree.
        // Names starting with '~' are left out in both types.
        c.addFixed(QStringLiteral("Type IN (1, 5) AND Left(Name, 1) <> '~'"));
        c.add(QStringLiteral("Name"), QStringLiteral("pTable"), r(rs, 2));
        // Jet SQL has no CASE, hence the nested IIF. Type 5 is tested first, so the name test only
        // concerns tables.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, Name AS "
                                "TABLE_NAME, IIF(Type = 5, 'VIEW', IIF(Name LIKE 'MSys*', "
                                "'SYSTEM TABLE', 'TABLE')) AS TABLE_TYPE FROM MSysObjects") +
                 c.where() + QStringLiteral(" ORDER BY 4, 3");
        return;
    case SchemaKind::Views:
        c.addFixed(QStringLiteral("Type = 5 AND Left(Name, 1) <> '~'"));
        c.add(QStringLiteral("Name"), QStringLiteral("pTable"), r(rs, 2));
        // The column is kept, as NULL, so that the result has the same shape as on the other
        // engines.
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, Name AS "
                                "TABLE_NAME, NULL AS VIEW_DEFINITION FROM MSysObjects") +
                 c.where() + QStringLiteral(" ORDER BY 3");
        return;
    // Columns, keys, indexes and constraints end here with ado::Error rather than with an empty
    // result, which would look like a database that has none.
    default:
        unsupported(tbAccess);
    }
}

// Reads the QSYS2 catalogue, and handles tables and columns only. No schema restriction means all
// schemas, system ones included.
void db2(SchemaStatement& st, SchemaKind rowset, const QStringList& rs) {
    Conditions c{{}, &st};
    switch (rowset) {
    case SchemaKind::Tables:
        // Type V is reported as VIEW and the two others as TABLE; objects of further types are not
        // listed.
        c.addFixed(QStringLiteral("TABLE_TYPE IN ('T', 'P', 'V')"));
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, CASE "
                                "WHEN TABLE_TYPE = 'V' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE "
                                "FROM QSYS2.SYSTABLES") +
                 c.where() + QStringLiteral(" ORDER BY 4, 2, 3");
        return;
    case SchemaKind::Columns:
        c.add(QStringLiteral("TABLE_SCHEMA"), QStringLiteral("pSchema"), r(rs, 1));
        c.add(QStringLiteral("TABLE_NAME"), QStringLiteral("pTable"), r(rs, 2));
        c.add(QStringLiteral("COLUMN_NAME"), QStringLiteral("pColumn"), r(rs, 3));
        st.sql = QStringLiteral("SELECT NULL AS TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, "
                                "COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, "
                                "DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                                "NUMERIC_SCALE FROM QSYS2.SYSCOLUMNS") +
                 c.where() + QStringLiteral(" ORDER BY 2, 3, 5");
        return;
    // The remaining kinds, Views among them, raise ado::Error; views can still be had from the
    // Tables case by their TABLE_TYPE.
    default:
        unsupported(tbDB2_400);
    }
}

} // namespace

// Depends on its arguments alone and touches no connection, so a text can be examined without a
// database. Raises ado::Error when the engine has no such catalogue.
SchemaStatement schemaStatement(TTypeBase kind, SchemaKind rowset, const QStringList& rs) {
    SchemaStatement st;
    switch (kind) {
    case tbSQLite:
        sqlite(st, rowset, rs);
        break;
    case tbPostGre:
        postgres(st, rowset, rs);
        break;
    case tbMySql:
        mysql(st, rowset, rs);
        break;
    case tbOracle:
        oracle(st, rowset, rs);
        break;
    case tbSQLServer:
        sqlServer(st, rowset, rs);
        break;
    case tbAccess:
        access(st, rowset, rs);
        break;
    case tbDB2_400:
        db2(st, rowset, rs);
        break;
    // Without an engine there is no catalogue to read, so this raises an error instead of
    // returning an empty statement.
    case tbNone:
        unsupported(kind);
    }
    return st;
}

// Prefix "pTable" and the list A, B store pTable0 = A and pTable1 = B, and return ":pTable0,
// :pTable1" for the caller to put between the parentheses of an IN. An empty list returns an empty
// string, and IN () is invalid SQL, so the caller must test for it first. The prefix must not
// produce a name already used in the statement.
QString SchemaStatement::bindList(const QString& prefix, const QStringList& list) {
    QStringList places;
    for (qsizetype k = 0; k < list.size(); ++k) {
        paramNames << prefix + QString::number(k);
        values << list.at(k);
        places << u':' + paramNames.last();
    }
    return places.join(QStringLiteral(", "));
}

// The statement is built before the query is touched: when the kind is not available for the
// engine, the error leaves the query as it was, still open if it was open.
void openSchema(Query& query, SchemaKind rowset, const QStringList& restrictions) {
    openStatement(query, schemaStatement(query.connection().engine(), rowset, restrictions));
}

// Gives the schema, table and column names alone, from the system tables. Without a schema it
// covers all of them, the system ones included; without tables, every table, view, foreign or
// partitioned table that passes the tests below.
SchemaStatement postgresColumnNames(const QString& schema, const QStringList& tables) {
    SchemaStatement st;
    // The columns view's own conditions: relation kinds, rights, other sessions' temporary
    // tables left out.
    st.sql = QStringLiteral(
        "SELECT n.nspname AS \"TABLE_SCHEMA\", c.relname AS \"TABLE_NAME\", a.attname AS "
        "\"COLUMN_NAME\" FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = "
        "a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN "
        "('r', 'v', 'f', 'p') AND a.attnum > 0 AND NOT a.attisdropped AND NOT "
        "pg_catalog.pg_is_other_temp_schema(n.oid) AND (pg_catalog.pg_has_role(c.relowner, "
        "'USAGE') OR pg_catalog.has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, "
        "REFERENCES'))");
    // The text above already has its WHERE, so each restriction is simply added with AND.
    if (!schema.trimmed().isEmpty()) {
        st.sql += QStringLiteral(" AND n.nspname = :pSchema");
        st.paramNames << QStringLiteral("pSchema");
        st.values << schema.trimmed();
    }
    // The IN must be left out for an empty list: bindList() would return nothing to put between
    // its parentheses. The names are trimmed as the other restrictions are, but a blank one stays
    // in the list and matches no table.
    if (!tables.isEmpty()) {
        QStringList trimmed;
        for (const QString& t : tables)
            trimmed << t.trimmed();
        st.sql += QStringLiteral(" AND c.relname IN (") +
                  st.bindList(QStringLiteral("pTable"), trimmed) + u')';
    }
    // attnum grows in the order the columns were created, so the names of a table come in its own
    // order.
    st.sql += QStringLiteral(" ORDER BY n.nspname, c.relname, a.attnum");
    return st;
}

// Runs a statement built in this file; also for callers that made one themselves, provided each
// name in paramNames appears as ":name" in the text.
void openStatement(Query& query, const SchemaStatement& st) {
    // Must come before setSql(), which builds the parameter list from the text only while this is
    // on. The query keeps the setting afterwards.
    query.setParamCheck(true);
    query.setSql(st.sql);
    // Binding goes by name, so the order of the lists is free as long as each value has the index
    // of its name.
    for (qsizetype i = 0; i < st.paramNames.size(); ++i) {
        Parameter& p = query.parameters().paramByName(st.paramNames.at(i));
        // All values are object names, so the type is set to String rather than left to whatever
        // the parameter had before.
        p.dataType = DataType::String;
        p.setValue(st.values.at(i));
    }
    // Passing true lets the connection keep the answer until the schema changes. So only reads of
    // the schema may go through here: a statement reading table data could be answered with old
    // rows.
    query.openCatalogue(true);
}

} // namespace ado
