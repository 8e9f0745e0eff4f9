/*
 * Compares the catalogue SQL that schemaStatement returns for each engine with expected text, so
 * no connection is opened. Restrictions go in by position, schema second and table third, and come
 * back as named placeholders with their values in parallel lists. Whole-string comparisons also
 * pin spacing and column order, while the partial ones pin just the clause at stake.
 */
#include "AdoError.h"
#include "AdoSchema.h"

#include <gtest/gtest.h>

using namespace ado;

// Catalogue statements of the kinds with no server here: checked on their text.
TEST(AdoSchemaSql, OracleStatementsBindRestrictions) {
    // An empty restriction adds no condition: of the three entries only "CIM" yields a
    // placeholder, a name and a value.
    auto st = schemaStatement(tbOracle, SchemaKind::Tables, {"", "CIM", ""});
    EXPECT_EQ(st.sql, "SELECT NULL AS TABLE_CATALOG, OWNER AS TABLE_SCHEMA, OBJECT_NAME AS "
                      "TABLE_NAME, CASE WHEN OBJECT_TYPE = 'VIEW' THEN 'VIEW' WHEN OWNER IN "
                      "('SYS', 'SYSTEM') THEN 'SYSTEM TABLE' ELSE 'TABLE' END AS TABLE_TYPE FROM "
                      "ALL_OBJECTS WHERE OBJECT_TYPE IN ('TABLE', 'VIEW') AND OWNER = :pSchema "
                      "ORDER BY 4, 2, 3");
    EXPECT_EQ(st.paramNames, QStringList({"pSchema"}));
    EXPECT_EQ(st.values, QVariantList({"CIM"}));

    st = schemaStatement(tbOracle, SchemaKind::Columns, {"", "CIM", "DEFUNT"});
    EXPECT_TRUE(st.sql.startsWith("SELECT NULL AS TABLE_CATALOG, OWNER AS TABLE_SCHEMA, "
                                  "TABLE_NAME, COLUMN_NAME, COLUMN_ID AS ORDINAL_POSITION"));
    // Sort keys are column positions: 2, 3, 5 means owner, table, then COLUMN_ID, which keeps
    // columns in table order.
    EXPECT_TRUE(st.sql.endsWith("FROM ALL_TAB_COLUMNS WHERE OWNER = :pSchema AND TABLE_NAME = "
                                ":pTable ORDER BY 2, 3, 5"));
    st = schemaStatement(tbOracle, SchemaKind::ForeignKeys, {});
    // Matching on POSITION pairs the columns of a composite key; without it a two-column key would
    // give four rows instead of two.
    EXPECT_TRUE(st.sql.contains("pk.OWNER = c.R_OWNER AND pk.CONSTRAINT_NAME = "
                                "c.R_CONSTRAINT_NAME AND pk.POSITION = fk.POSITION WHERE "
                                "c.CONSTRAINT_TYPE = 'R' ORDER BY"));
    EXPECT_TRUE(st.values.isEmpty());
}

TEST(AdoSchemaSql, SqlServerAndAccess) {
    auto st = schemaStatement(tbSQLServer, SchemaKind::Tables, {"", "dbo", "VQ_APPLI"});
    EXPECT_EQ(st.sql, "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, CASE WHEN TABLE_TYPE = "
                      "'VIEW' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE FROM "
                      "INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = :pSchema AND TABLE_NAME = "
                      ":pTable ORDER BY 4, 2, 3");
    st = schemaStatement(tbSQLServer, SchemaKind::Indexes, {"", "", "T"});
    // UNIQUE is a reserved word in Transact-SQL, so the alias needs its brackets.
    EXPECT_TRUE(st.sql.contains("CAST(i.is_unique AS INT) AS [UNIQUE]"));
    EXPECT_TRUE(st.sql.contains("AND OBJECT_NAME(i.object_id) = :pTable"));

    // The schema restriction leaves no trace in the Access text, whose TABLE_SCHEMA is NULL.
    st = schemaStatement(tbAccess, SchemaKind::Tables, {"", "ignored", ""});
    EXPECT_EQ(st.sql, "SELECT NULL AS TABLE_CATALOG, NULL AS TABLE_SCHEMA, Name AS TABLE_NAME, "
                      "IIF(Type = 5, 'VIEW', IIF(Name LIKE 'MSys*', 'SYSTEM TABLE', 'TABLE')) AS "
                      "TABLE_TYPE FROM MSysObjects WHERE Type IN (1, 5) AND Left(Name, 1) <> '~' "
                      "ORDER BY 4, 3");
    EXPECT_THROW(schemaStatement(tbAccess, SchemaKind::Columns), Error);
    EXPECT_THROW(schemaStatement(tbNone, SchemaKind::Tables), Error);
}

TEST(AdoSchemaSql, MySqlDefaultsToTheConnectedDatabase) {
    const auto st = schemaStatement(tbMySql, SchemaKind::Tables, {});
    // The server itself evaluates DATABASE(), so this default condition binds no value.
    EXPECT_TRUE(st.sql.contains("WHERE TABLE_SCHEMA = DATABASE()"));
    EXPECT_TRUE(st.values.isEmpty());
}
