#include "DbFixture.h"
#include "KalmoraTestSupport.h"
#include "URequete.h"

#include <QFile>

using namespace database;

namespace {

QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<absent>");
}

} // namespace

// Positional placeholders get their values back in the script files, at the right places (bound
// as texts there, so numbers are written as text literals too).
TEST_F(DbFixture, PostgresScriptOnlyWritesValuesAtThePlaces) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    data->ADOCnx.setConnectionString(kalmora::test::postgresConnectionString(db));
    data->ADOCnx.open(db.user, db.password);
    data->ADOCnx.execute("CREATE SCHEMA cim");
    data->ADOCnx.execute("CREATE TABLE cim.t (a INTEGER, b VARCHAR(40), c VARCHAR(40))");
    cnx->AdoptConnection({"agent", ""}, "cim", ado::tbPostGre);

    scriptOnly = true;
    const QString script = dir.path() + "/P_25.sql";
    TRequete q(*cnx);
    q.SetSql("INSERT INTO T (A, B, C) VALUES (:pA::integer, :pB, :pC || '?')");
    EXPECT_EQ(q.Sql, "Insert into cim.T (A, B, C) VALUES (?::integer, ?, ? || '?')");
    q.SetParam("pA", 2);
    q.SetParam("pB", QString("l'été ?"));
    q.SetParam("pC", QString());
    const QString insert = QString::fromUtf8(
        "Insert into cim.T (A, B, C) VALUES ('2'::integer, 'l''été ?', '' || '?')");
    EXPECT_EQ(q.GetTraceText(), insert);
    EXPECT_TRUE(q.ExecuteScript(true, script, 0));

    q.SetSql("UPDATE T SET C = :pC WHERE A = :pA");
    q.SetParam("pC", QVariant());
    q.SetParam("pA", 2);
    EXPECT_TRUE(q.ExecuteScript(true, script, 0));

    // Operators and concatenation next to places; more places than values keep their mark.
    q.SetSql("SELECT :pA||B FROM T WHERE C ?| :pK AND \"?\" = :pZ");
    q.SetParam("pA", QString("v"));
    q.SetParam("pK", QString("k"));
    EXPECT_EQ(q.GetTraceText(), "SELECT 'v'||B FROM cim.T WHERE C ?| 'k' AND \"?\" = ?");
    // An untranslated text keeps its names: the values go there.
    q.SetSqlRaw("SELECT b FROM cim.t WHERE b = :pB AND c <> '?'");
    q.SetParam("pB", QString("x"));
    EXPECT_EQ(q.GetTraceText(), "SELECT b FROM cim.t WHERE b = 'x' AND c <> '?'");
    scriptOnly = false;

    const QString update = "Update cim.T SET C = NULL WHERE A = '2'";
    EXPECT_EQ(readFile(script), insert + ";\r\n\r\n" + update + ";\r\n");
    EXPECT_EQ(readFile(dir.path() + "/P_25_DML.sql"), readFile(script));
    EXPECT_EQ(readFile(dir.path() + "/P_25_DDL.sql"), "");
    ASSERT_TRUE(q.ExecuteSql("SELECT COUNT(*) FROM T"));
    EXPECT_EQ(q.FieldValueAt(0).toInt(), 0);

    // The same statement run for real: the cast after a place is kept, the literal '?' too.
    q.SetSql("INSERT INTO T (A, B, C) VALUES (:pA::integer, :pB, :pC || '?')");
    q.SetParam("pA", QString("7"));
    q.SetParam("pB", QString("l'été ?"));
    q.SetParam("pC", QString("x"));
    ASSERT_TRUE(q.Execute()) << messages.join("\n").toStdString();
    ASSERT_TRUE(q.ExecuteSql("SELECT A, B, C FROM T"));
    ASSERT_EQ(q.RecordCount, 1);
    EXPECT_EQ(q.FieldValue("A").toInt(), 7);
    EXPECT_EQ(q.FieldValue("B").toString(), QString::fromUtf8("l'été ?"));
    EXPECT_EQ(q.FieldValue("C").toString(), "x?");
}
