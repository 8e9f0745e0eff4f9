/*
 * Checks the helpers that number rows, look values up and write SQL fragments. Numbering and
 * lookups run on a SQLite file through an adopted connection, while the fragments come from static
 * functions that take the kind of database, so every dialect is tested without a server.
 */
#include "UFonctionsSql.h"
#include "DbFixture.h"

using namespace database;

TEST_F(DbFixture, NextIdCountsOnInScriptOnlyMode) {
    openSqlite(
        "CREATE TABLE EMPTY (ID INTEGER);CREATE TABLE T (ID INTEGER);INSERT INTO T VALUES (41)");
    cFonctionsSql f(*cnx);
    EXPECT_EQ(f.NextId("EMPTY", "ID"), 1);
    scriptOnly = true;
    // In script-only mode the new rows are not in the table, so the numbers given are remembered:
    // 41 is stored, then come 42, 43 and 44. The count is shared by "T" and "t".
    EXPECT_EQ(f.NextId("T", "ID"), 42);
    EXPECT_EQ(f.NextId("t", "ID"), 43);
    EXPECT_EQ(f.NextId("T", "ID"), 44);
    scriptOnly = false;
    // Out of that mode the table alone counts again: its highest is still 41.
    EXPECT_EQ(f.NextId("T", "ID"), 42);
}

TEST_F(DbFixture, LookupsBindTheKey) {
    openSqlite("CREATE TABLE P (CODE TEXT, NOM TEXT);INSERT INTO P VALUES ('O''N', 'Neil')");
    cFonctionsSql f(*cnx);
    EXPECT_EQ(f.LookupValue("P", "NOM", "CODE", QString("O'N")).toString(), "Neil");
    // The key is bound as a value, so its quotes stay part of the text and no row matches; an
    // invalid value means nothing was found.
    EXPECT_FALSE(f.LookupValue("P", "NOM", "CODE", QString("x' OR '1'='1")).isValid());
    // This form takes a condition written in SQL and uses it as it stands, so the caller must
    // quote any value in it.
    EXPECT_EQ(f.LookupValueWhere("P", "NOM", "CODE LIKE 'O%'").toString(), "Neil");
    // A missing table also gives an invalid value, not an exception.
    EXPECT_FALSE(f.LookupValueWhere("NOPE", "NOM", "1=1").isValid());
}

TEST(cFonctionsSql, FragmentsPerKind) {
    using namespace ado;
    // Empty text is written as NULL, without quotes.
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbOracle, ""), "NULL");
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbOracle, "O'Neil"), "'O''Neil'");
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbMySql, "a\\'b"), "'a\\\\''b'");
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbMySql, "a\\b"), "'a\\\\b'");
    // Backslashes are doubled for MySQL only; PostgreSQL keeps them as they are.
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbPostGre, "a\\b"), "'a\\b'");
    EXPECT_EQ(cFonctionsSql::QuotedSqlFor(tbPostGre, "Hélène"), "'Hélène'");
    // With an operand missing, only the operator is returned.
    EXPECT_EQ(cFonctionsSql::SqlConcatFor(tbSQLServer, "A", "", ""), "+");
    EXPECT_EQ(cFonctionsSql::SqlConcatFor(tbOracle, "", "B", ""), "||");
    EXPECT_EQ(cFonctionsSql::SqlConcatFor(tbSQLServer, "A", "B", "' '"), "A+' '+B");
    EXPECT_EQ(cFonctionsSql::SqlConcatFor(tbPostGre, "A", "B", ""), "A||B");
    EXPECT_EQ(cFonctionsSql::SqlConcatFor(tbMySql, "A", "B", "' '"), "CONCAT(A, ' ', B)");
    EXPECT_EQ(cFonctionsSql::SqlSubstringFor(tbAccess, "NOM", 1, 3), "MID(NOM, 1, 3)");
    EXPECT_EQ(cFonctionsSql::SqlSubstringFor(tbSQLServer, "NOM", 1, 3), "SUBSTRING(NOM, 1, 3)");
    EXPECT_EQ(cFonctionsSql::SqlSubstringFor(tbOracle, "NOM", 2, 3), "SUBSTR(NOM, 2, 3)");
    EXPECT_EQ(cFonctionsSql::SqlSubstringFor(tbSQLite, "NOM", 2, 3), "SUBSTR(NOM, 2, 3)");
    EXPECT_EQ(cFonctionsSql::SqlSubstringFor(tbMySql, "NOM", 2, 3), "");
    EXPECT_EQ(cFonctionsSql::QuoteIdentifierFor(tbOracle, "A\"B"), "\"A\"\"B\"");
    // Only the closing bracket is doubled, as it would otherwise end the name.
    EXPECT_EQ(cFonctionsSql::QuoteIdentifierFor(tbSQLServer, "A]B"), "[A]]B]");
    EXPECT_EQ(cFonctionsSql::QuoteIdentifierFor(tbAccess, "Nom"), "[Nom]");
    EXPECT_EQ(cFonctionsSql::QuoteIdentifierFor(tbMySql, "Nom"), "`Nom`");
}
