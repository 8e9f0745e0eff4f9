/*
 * Runs TRequete against a real SQLite database and checks what it returns, what it tells the user
 * and what it writes in script files. DbFixture supplies the shared state: the connection, the
 * temporary folder, the list of messages and the script-only switch. openSqlite comes first in
 * each test, as the queries are built on its connection. A message is checked with takeLast, which
 * also removes it, so a later check can't be met by an earlier message.
 */
#include "BatchLoadCases.h"
#include "DbFixture.h"
#include "URequete.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace database;

namespace {

// Latin-1 turns each byte into one character, so the expected texts can name the bytes of the
// file, such as \xe9 for é.
QString readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString("<absent>");
}

// Schema and rows of the whole database, to compare before and after.
QString snapshot(const cConnexion& cnx) {
    QString out;
    // Sorted by name, so that two snapshots of the same database list its objects in the same
    // order.
    TRequete q(cnx, "SELECT type, name, sql FROM sqlite_master ORDER BY name");
    q.Execute();
    QStringList tables;
    for (; !q.Eof(); q.Next()) {
        out += q.FieldValue("sql").toString() + "\n";
        // Only tables have their rows read below; other objects count through their SQL text.
        if (q.FieldValue("type").toString() == "table")
            tables << q.FieldValue("name").toString();
    }
    for (const QString& t : tables) {
        TRequete r(cnx, "SELECT * FROM " + t);
        r.Execute();
        for (; !r.Eof(); r.Next())
            for (int i = 0; i < r.FieldCount(); ++i)
                out += r.FieldValueAt(i).toString() + "|";
        out += "\n";
    }
    return out;
}

} // namespace

TEST_F(DbFixture, ExecuteSelectCountsRowsAndReportsMisuse) {
    openSqlite("CREATE TABLE T (A INTEGER, B TEXT);INSERT INTO T VALUES (1, 'x');"
               "INSERT INTO T VALUES (2, NULL)");
    TRequete q(*cnx);
    // No text was given yet, so nothing runs and the user is told. In the messages, the part
    // before the bar is empty here, "Erreur" or "ERREUR SQL" further down.
    EXPECT_FALSE(q.Execute());
    EXPECT_EQ(messages.takeLast(),
              "|La commande SQL de la requête est vide.\r\nExécution impossible");
    // The two leading spaces are enough to make the type unknown: the text is not trimmed before
    // it is classified.
    EXPECT_FALSE(q.ExecuteSql("  SELECT * FROM T"));
    EXPECT_EQ(messages.takeLast(), "|Le type de requête est inconnu.");
    // Closed: said, and no row to read, so that a row loop ends.
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(messages.takeLast(), "|La requête n'est pas ouverte...");

    ASSERT_TRUE(q.ExecuteSql("select A, B from T order by A"));
    EXPECT_EQ(q.RecordCount, 2);
    EXPECT_EQ(q.FieldValue("A").toInt(), 1);
    // Indexes start at 0, so with two columns 0 and 1 exist; the message repeats the index asked
    // for, 3, and the count, 2.
    q.FieldValueAt(3);
    EXPECT_EQ(messages.takeLast(),
              "|La requête ne contient pas suffisament de champs\r\nN° demandé  : 3\r\n"
              "Disponibles : 2");
    q.FieldValue("C");
    EXPECT_EQ(messages.takeLast(), "|Le champ \"C\"\r\nn'existe pas dans la requête...");
    q.Next();
    EXPECT_FALSE(q.FieldValue("B").isValid()); // Null is Unassigned
    // Parameters are refused while the query is open, hence the Close before the next text.
    q.SetParam("x", 1);
    EXPECT_EQ(messages.takeLast(), "|La requête est déjà ouverte...");
    q.Close();

    q.SetSql("UPDATE T SET B = :pB WHERE A = :pA");
    // A name that the text doesn't hold is reported and not kept: the parameter text below lists
    // only pB and pA.
    q.SetParam("pC", 1);
    EXPECT_TRUE(messages.takeLast().startsWith(
        "Erreur|Le paramètre \"pC\" est introuvable dans la requête\r\n"));
    q.SetParam("pB", QVariant());
    q.SetParam("pA", 2);
    // Lines follow the order of the SetParam calls. A null value reads "Null" here, but NULL in
    // the trace, which is SQL.
    EXPECT_EQ(q.GetParamText(), "pB=Null\r\npA=2");
    EXPECT_EQ(q.GetTraceText(), "UPDATE T SET B = NULL WHERE A = 2");
    EXPECT_TRUE(q.Execute());

    EXPECT_FALSE(q.ExecuteSqlShowErrors("INSERT INTO NOPE VALUES (1)", false));
    // Asked not to show errors, the failed call returns false and adds no message. The list is
    // empty only because every earlier message was taken.
    EXPECT_TRUE(messages.isEmpty());
    QStringList logged;
    Services().LogError = [&](const QString& m, const QString& d) { logged << m << d; };
    EXPECT_FALSE(q.ExecuteSql("INSERT INTO NOPE VALUES (1)"));
    // Each LogError call adds two entries, so 2 means one call: the message, then the SQL that
    // failed.
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[1], "INSERT INTO NOPE VALUES (1)");
    EXPECT_TRUE(messages.takeLast().startsWith("ERREUR SQL|"));
}

TEST_F(DbFixture, TraceTextWritesValuesAtEveryPlace) {
    openSqlite();
    TRequete q(*cnx);
    // :pParam1 is also the start of :pParam10, so a plain text replacement would spoil the second
    // place. It also stands twice and is set once.
    q.SetSql("INSERT INTO T (A, B, C, D) VALUES (:pParam1, :pParam10, :pParam1, :pDate)");
    q.SetParam("pParam1", QString("O'Neil"));
    q.SetParam("pParam10", 12.5);
    q.SetParam("pDate", QDateTime(QDate(2024, 1, 5), QTime(10, 0)));
    // Texts are quoted with inner quotes doubled, the number is bare, and the date is a quoted
    // text down to the seconds.
    EXPECT_EQ(q.GetTraceText(), "INSERT INTO T (A, B, C, D) VALUES ('O''Neil', 12.5, 'O''Neil', "
                                "'2024-01-05 10:00:00')");
}

TEST_F(DbFixture, ParamTextHasALineANameWhereItWasFirstSet) {
    openSqlite();
    TRequete q(*cnx);
    q.SetSql("UPDATE T SET B = :pB, C = :pBC WHERE A = :pA OR A = :pB");
    q.SetParam("pBC", QString("1"));
    q.SetParam("pB", QString("x"));
    q.SetParam("pA", 2);
    q.SetParam("PB", QString("y=z")); // the same name: its line, in the new spelling
    EXPECT_EQ(q.GetParamText(), "pBC=1\r\nPB=y=z\r\npA=2");
    // Both places of pB take the last value, set as "PB", and :pBC is not taken for :pB followed
    // by a C.
    EXPECT_EQ(q.GetTraceText(), "UPDATE T SET B = 'y=z', C = '1' WHERE A = 2 OR A = 'y=z'");
    q.SetParam("pBC", QVariant());
    EXPECT_EQ(q.GetParamText(), "pBC=Null\r\nPB=y=z\r\npA=2");
    // A new text starts the lines again.
    q.SetSql("UPDATE T SET B = :pB");
    q.SetParam("pB", QString("w"));
    EXPECT_EQ(q.GetParamText(), "pB=w");
}

TEST_F(DbFixture, ScriptOnlyWritesScriptsAndChangesNothing) {
    openSqlite("CREATE TABLE T (A INTEGER, B TEXT);INSERT INTO T VALUES (1, 'x')");
    // Taken before script-only mode is on and compared after it is off, since snapshot has to read
    // real rows.
    const QString before = snapshot(*cnx);
    scriptOnly = true;
    const QString script = dir.path() + "/P_25.sql";
    TRequete q(*cnx);
    // The last argument picks the pair of split files: 0 gives P_25_DDL.sql and P_25_DML.sql, 1
    // gives the same names with _2. The main script receives the statements of both.
    EXPECT_TRUE(q.ExecuteToScript("CREATE TABLE U (A INTEGER)", script, 0));
    q.SetSql("INSERT INTO T VALUES (:pA, :pB)");
    q.SetParam("pA", 2);
    q.SetParam("pB", QString("l'été"));
    EXPECT_TRUE(q.ExecuteScript(true, script, 0));
    EXPECT_TRUE(q.ExecuteToScript("SELECT * FROM T", script, 0));
    // In this mode a SELECT is written like the rest and brings no rows.
    EXPECT_EQ(q.RecordCount, 0);
    EXPECT_TRUE(q.ExecuteToScript("TRUNCATE TABLE T", script, 1));
    EXPECT_TRUE(q.ExecuteToScript("DROP TABLE T", script, 1));
    scriptOnly = false;
    EXPECT_EQ(snapshot(*cnx), before);

    EXPECT_EQ(readFile(script),
              QString::fromLatin1(
                  "CREATE TABLE U (A INTEGER);\r\n\r\nINSERT INTO T VALUES (2, 'l''\xe9t\xe9');"
                  "\r\n\r\nSELECT * FROM T;\r\n\r\nTRUNCATE TABLE T;\r\n\r\nDROP TABLE T;\r\n"));
    EXPECT_EQ(readFile(dir.path() + "/P_25_DDL.sql"), "CREATE TABLE U (A INTEGER);\r\n");
    // The first DML file ends with a commit once the run has gone on to number 1. The main script
    // and the second DML file have none.
    EXPECT_EQ(readFile(dir.path() + "/P_25_DML.sql"),
              QString::fromLatin1("INSERT INTO T VALUES (2, 'l''\xe9t\xe9');\r\n\r\nSELECT * FROM "
                                  "T;\r\n\r\ncommit;\r\n"));
    EXPECT_EQ(readFile(dir.path() + "/P_25_DDL_2.sql"), "DROP TABLE T;\r\n");
    // TRUNCATE is filed with the DML, while DROP goes with the DDL.
    EXPECT_EQ(readFile(dir.path() + "/P_25_DML_2.sql"), "TRUNCATE TABLE T;\r\n");
}

TEST_F(DbFixture, BlobParametersAndPost) {
    openSqlite("CREATE TABLE P (ID INTEGER PRIMARY KEY, PHOTO BLOB, TXT TEXT)");
    QFile f(dir.path() + "/img.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The size is given because the data holds a zero byte, where a plain C string would end.
    f.write(QByteArray("\x89PNG\x00\x01", 6));
    // Closed before the query reads the file by name, so that the buffered bytes are on disk.
    f.close();
    TRequete q(*cnx);
    q.SetSql("INSERT INTO P (ID, PHOTO, TXT) VALUES (1, :pStreamParam0, :pStreamParam1)");
    q.SetParamFromFile("pStreamParam0", f.fileName());
    QBuffer memo;
    memo.setData("texte long");
    memo.open(QIODevice::ReadOnly);
    q.SetParamFromStream("pStreamParam1", memo);
    ASSERT_TRUE(q.Execute());
    ASSERT_TRUE(q.ExecuteSql("SELECT ID, PHOTO, TXT FROM P"));
    EXPECT_EQ(q.FieldValue("PHOTO").toByteArray(), QByteArray("\x89PNG\x00\x01", 6));
    EXPECT_EQ(q.FieldValue("TXT").toString(), "texte long");
    q.Edit();
    q.SetFieldValue("TXT", "modifié");
    q.Post();
    // Read again with a new SELECT, so the value comes from the database and not from the edited
    // record.
    ASSERT_TRUE(q.ExecuteSql("SELECT TXT FROM P"));
    EXPECT_EQ(q.FieldValue("TXT").toString(), "modifié");
}

TEST_F(DbFixture, BatchLoadInSeveralStatements) {
    openSqlite();
    checkBatchLoad(*cnx);
}
