/*
 * Checks the static text functions of TRequete, which need no connection. ClassifyText gives a
 * statement's kind, and QualifyWith takes such a kind to decide how to put the schema prefix
 * before table names. ToPositionalParams turns named parameters into question marks. The expected
 * texts are exact, spaces and keyword case included, so a change of spacing alone fails here.
 */
#include "URequete.h"

#include "DbFixture.h"
#include <gtest/gtest.h>

using namespace database;

// The start of the text decides, in either case. SELECT with INTO counts as 4, like CREATE, since
// it makes a table. Leading spaces, or a line break instead of the space after SELECT, give 7, the
// unknown kind.
TEST(TRequeteTranslation, Classification) {
    struct Case {
        const char* sql;
        quint8 kind;
    } cases[] = {{"select * from T", 0},
                 {"SELECT A INTO B FROM T", 4},
                 {"INSERT INTO T VALUES (1)", 1},
                 {"update T set A = 1", 2},
                 {"DELETE FROM T", 3},
                 {"CREATE TABLE T (A INT)", 4},
                 {"ALTER TABLE T ADD B INT", 5},
                 {"GRANT SELECT ON T TO U", 6},
                 {"DROP TABLE T", 8},
                 {"RENAME T TO U", 9},
                 {"TRUNCATE TABLE T", 10},
                 {"  SELECT * FROM T", 7},
                 {"commit", 7},
                 {"SELECT\n* FROM T", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(TRequete::ClassifyText(c.sql), c.kind) << c.sql;
}

TEST(TRequeteTranslation, OracleSchemaPrefix) {
    const QString s = "SELECT * FROM VQ_ELEMENTS WHERE ID_APPLI =  (SELECT ID_APPLI FROM VQ_APPLI "
                      "WHERE CODE = :pParam0)  AND CODE = :pParam1";
    // The sub-select's table is prefixed too. A closing parenthesis is set apart by spaces:
    // ":pParam0)" becomes ":pParam0 ) ".
    EXPECT_EQ(TRequete::QualifyWith(s, 0, "S."),
              "SELECT * FROM S.VQ_ELEMENTS WHERE ID_APPLI =  (SELECT ID_APPLI FROM S.VQ_APPLI "
              "WHERE CODE = :pParam0 )   AND CODE = :pParam1");
    // Only names in the FROM list are prefixed: the column A stays as it is, and the alias X is
    // kept.
    EXPECT_EQ(TRequete::QualifyWith("SELECT A FROM A, B X", 0, "S."), "SELECT A FROM S.A, S.B X ");
    EXPECT_EQ(TRequete::QualifyWith("SELECT 1", 0, "S."), "SELECT 1");
    // A dictionary view such as ALL_USERS belongs to no site schema, so it stays bare.
    EXPECT_EQ(TRequete::QualifyWith("SELECT OWNER FROM ALL_USERS", 0, "S."),
              "SELECT OWNER FROM ALL_USERS");
    // A parenthesis inside a literal is text and is not set apart.
    EXPECT_EQ(TRequete::QualifyWith("SELECT A FROM T WHERE B = 'x)' ORDER BY A", 0, "S."),
              "SELECT A FROM S.T WHERE B = 'x)' ORDER BY A");
    EXPECT_EQ(TRequete::QualifyWith("SELECT * FROM (SELECT A FROM B) X", 0, "S."),
              "SELECT * FROM (SELECT A FROM S.B )  X");
    EXPECT_EQ(TRequete::QualifyWith("SELECT * FROM A,,B", 0, "S."), "SELECT * FROM S.A, S., S.B ");

    EXPECT_EQ(TRequete::QualifyWith("DELETE FROM T WHERE A IN (SELECT A FROM U)", 3, "S."),
              "Delete From S.T WHERE A IN (SELECT A FROM U)");
    EXPECT_EQ(TRequete::QualifyWith("delete from T", 3, "S."), "Delete From S. T");
    // An empty prefix adds nothing, yet the keywords are still rewritten as "Insert into".
    EXPECT_EQ(TRequete::QualifyWith("INSERT INTO T (A) VALUES (1)", 1, ""),
              "Insert into T (A) VALUES (1)");
    // The SELECT that feeds an INSERT has its own tables prefixed as well.
    EXPECT_EQ(TRequete::QualifyWith("insert into T (A) select A from U", 1, "S."),
              "Insert into S.T (A )  select A from S.U ");
    EXPECT_EQ(TRequete::QualifyWith("UPDATE T SET A = 1", 2, "S."), "Update S.T SET A = 1");
    EXPECT_EQ(TRequete::QualifyWith("TRUNCATE TABLE T", 10, "S."), "Truncate table S. T");
    EXPECT_EQ(TRequete::QualifyWith("DROP TABLE T CASCADE", 8, "S."), "DROP TABLE S.T CASCADE");
    // A name that already has a schema keeps it.
    EXPECT_EQ(TRequete::QualifyWith("DROP TABLE X.T", 8, "S."), "DROP TABLE X.T");
    EXPECT_EQ(TRequete::QualifyWith("DROP INDEX I", 8, "S."), "DROP INDEX I");
    EXPECT_EQ(TRequete::QualifyWith("  CREATE TABLE T (A INT)  ", 4, "S."),
              "CREATE TABLE T (A INT)");
}

TEST(TRequeteTranslation, PositionalParameters) {
    // Neither the double colon of a cast nor a colon inside a literal starts a parameter.
    EXPECT_EQ(TRequete::ToPositionalParams("SELECT a::int, ':x' FROM t WHERE a = :p1, b = :p2"),
              "SELECT a::int, ':x' FROM t WHERE a = ?, b = ?");
    // The doubled quote doesn't end the literal, so :x is still inside it.
    EXPECT_EQ(TRequete::ToPositionalParams("VALUES ('it''s :x', :pA)"), "VALUES ('it''s :x', ?)");
    // A cast or a literal right after a name is read as such.
    EXPECT_EQ(TRequete::ToPositionalParams("VALUES (:pA::int, :pB':x')"), "VALUES (?::int, ?':x')");
    // 0 stands for "not found" and is passed over: of 0, 5, 3, 0 the answer is 3. It comes back
    // only when there is nothing else.
    EXPECT_EQ(SmallestPosition({0, 5, 3, 0}), 3);
    EXPECT_EQ(SmallestPosition({0, 0}), 0);
}
