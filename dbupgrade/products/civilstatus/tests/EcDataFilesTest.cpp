// The mention reference files: a file runs line by line in one transaction (comments skipped,
// semicolons removed, single-byte text), a failing line or a missing file is an error of the
// load that leaves the tables as they were; the "@" of the mention texts become line breaks.
#include "EcFixture.h"
#include "UMajJorvaneV4DataFiles.h"

#include <QDir>

using namespace dbupgrade;
using namespace dbupgrade::jorvanev4;

namespace {

// The tests share two hand-made tables: T_REF shows which statements of a file lasted,
// EC_TYPE_MENTION holds the texts with "@".
class EcDataFiles : public EcFixture {
protected:
    // Call it after OPEN_SITE and stop the test when it returns false, since the tables are then
    // not made.
    bool openMentions() {
        if (!openSite(false))
            return false;
        exec("CREATE TABLE EC_TYPE_MENTION (CATEGORIE_MENTION VARCHAR(10), NUM_ORDRE_MENTION "
             "NUMERIC(5), INTITULE_MENTION VARCHAR(250), MODELE_MENTION VARCHAR(250), "
             "TEXTE_MENTION VARCHAR(250))");
        // The primary key is what makes a chosen line fail: a second row with the same ID is
        // refused.
        exec("CREATE TABLE T_REF (ID NUMERIC(5) NOT NULL, TXT VARCHAR(50), CONSTRAINT PK_T_REF "
             "PRIMARY KEY (ID))");
        // This row must survive each load, and a file that inserts ID 1 again collides with it.
        exec("INSERT INTO T_REF (ID, TXT) VALUES (1, 'avant')");
        cnx->RefreshTables();
        return true;
    }
    // The file is opened without the Text flag, so CR LF and lone LF reach the disk as given. It
    // is flushed and closed when f goes out of scope, before the caller reads it. A folder inside
    // the name must already exist.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

} // namespace

// Each case loads one file, then compares the table, the result and the first log row, and clears
// its own rows for the next case.
TEST_P(EcDataFiles, LinesOfAFile) {
    OPEN_SITE();
    ASSERT_TRUE(openMentions());
    auto maj = updater();
    struct Case {
        const char* Name;
        QByteArray Bytes; // null: no file
        // 0 when the file went through, 2 when it failed.
        quint8 Result;
        QStringList Rows;
        // First detail expected in the log row; null when the case expects no particular one.
        const char* Detail;
    };
    const QStringList before = {"1|avant"};
    // In the second case 'a;b;c' is stored as abc, and the lone byte E9, which is not valid UTF-8
    // there, must come back as é. In the failing case ID 6 goes in, ID 1 is refused as a duplicate
    // and ID 7 must not remain either, which leaves only the row that was there before.
    const std::vector<Case> cases = {
        {"comment, semicolon, no semicolon",
         "-- un commentaire\r\nINSERT INTO T_REF (ID, TXT) VALUES (2, 'deux');\r\n"
         "INSERT INTO T_REF (ID, TXT) VALUES (3, 'trois')\r\n",
         0,
         {"1|avant", "2|deux", "3|trois"},
         nullptr},
        {"semicolons inside a literal are lost, LF ends, code page 1252",
         "INSERT INTO T_REF (ID, TXT) VALUES (4, 'a;b;c');\nINSERT INTO T_REF (ID, TXT) VALUES "
         "(5, '\xE9t\xE9')\n",
         0,
         {"1|avant", "4|abc", "5|\u00e9t\u00e9"},
         nullptr},
        {"a comment may stand anywhere; the header-only file loads nothing",
         "-- EC_SSTYPE\r\n-- ligne 2\r\n", 0, before, nullptr},
        {"the failing second line takes the first back",
         "INSERT INTO T_REF (ID, TXT) VALUES (6, 'six');\r\nINSERT INTO T_REF (ID, TXT) VALUES "
         "(1, 'doublon');\r\nINSERT INTO T_REF (ID, TXT) VALUES (7, 'sept');\r\n",
         2, before, "Erreur lors de l'exécution de la requête."},
        {"a blank line is an empty statement",
         "INSERT INTO T_REF (ID, TXT) VALUES (8, 'huit');\r\n\r\nINSERT INTO T_REF (ID, TXT) "
         "VALUES (9, 'neuf');\r\n",
         2, before, "Erreur lors de l'exécution de la requête."},
        {"missing file", QByteArray(), 2, before, "Le fichier n'existe pas ."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A default QByteArray is null, which picks a path where nothing was written; other cases
        // get a numbered file of their own.
        const QString path = c.Bytes.isNull() ? dir.path() + "/absent.sql"
                                              : write(QString("f%1.sql").arg(++n), c.Bytes);
        const int first = log.Count();
        EXPECT_EQ(RunSqlDataFile(*maj, path), c.Result);
        EXPECT_EQ(rows("SELECT ID, TXT FROM T_REF ORDER BY ID"), c.Rows);
        // The count taken before the load is the index of the first row it logs, so the load has
        // to log at least one.
        const TMajRow& row = log.Rows[size_t(first)];
        EXPECT_EQ(row.Text, " Chargement du fichier " + path);
        // The log has its own scale: result 2 shows as status 3, result 0 as status 1.
        EXPECT_EQ(row.Status, c.Result == 2 ? 3 : 1);
        if (c.Detail) {
            // An assertion, because first() may not be called on an empty list.
            ASSERT_FALSE(row.Details.isEmpty());
            EXPECT_EQ(row.Details.first(), QString::fromUtf8(c.Detail));
        }
        if (c.Bytes.isNull()) {
            // value(1) gives an empty string when there is no second detail, so a short list fails
            // the comparison without a crash.
            EXPECT_EQ(row.Details.value(1), path);
        }
        // Back to row 1 alone, from which each case's expected rows start.
        exec("DELETE FROM T_REF WHERE ID <> 1");
    }
}

// The file runs inside a transaction that is already open. Row 10 goes in, the file adds 20 and
// fails on the second 20, then row 11 goes in: 1, 10 and 11 must remain. Rolling back the whole
// transaction would lose 10 as well.
TEST_P(EcDataFiles, AFailedFileInsideAStepTakesBackOnlyItsOwnStatements) {
    OPEN_SITE();
    ASSERT_TRUE(openMentions());
    auto maj = updater();
    const QString bad = write("bad.sql", "INSERT INTO T_REF (ID, TXT) VALUES (20, 'a')\r\n"
                                         "INSERT INTO T_REF (ID, TXT) VALUES (20, 'b')\r\n");
    {
        jorvanev4::TTransaction step(maj->RunConnexion());
        EXPECT_TRUE(maj->ExecuteSql("INSERT INTO T_REF (ID, TXT) VALUES (10, 'avant')"));
        EXPECT_EQ(RunSqlDataFile(*maj, bad), 2);
        // Some engines, PostgreSQL among them, refuse further statements after an error until a
        // rollback, so this insert shows that the step is usable again.
        EXPECT_TRUE(maj->ExecuteSql("INSERT INTO T_REF (ID, TXT) VALUES (11, 'apres')"));
        step.Commit();
    }
    EXPECT_EQ(rows("SELECT ID FROM T_REF ORDER BY ID"), QStringList({"1", "10", "11"}));
}

TEST_P(EcDataFiles, ShippedFilesLoadFromTheProgramFolder) {
    OPEN_SITE();
    ASSERT_TRUE(openMentions());
    auto maj = updater();
    // The current folder holds a file of the same name that must not be read.
    const QString current = dir.path() + "/courant";
    // The folder is made first because write() does not create it.
    QDir().mkpath(current + "/Datas");
    // The current folder belongs to the whole process, so it is put back once the loads are done.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(current);
    write("courant/Datas/EC_SSTYPE.sql", "INSERT INTO T_REF (ID, TXT) VALUES (50, 'mauvais')\r\n");
    const QString program = dir.path() + "/programme/";
    QDir().mkpath(program + "Datas");
    // The lambda holds its own copy of the path, so it stays valid after the local variable is
    // gone. The path ends with a slash, which the expected file path relies on.
    MajServices().ProgramFolder = [program] { return program; };
    for (const char* name :
         {"EC_TYPE_MENTION.sql", "EC_MENT_PARAMETRES.sql", "EC_TYPE_ACTE.sql", "EC_SSTYPE.sql"})
        ASSERT_TRUE(QFile::copy(QString(EC_DATAS_DIR) + "/" + name, program + "Datas/" + name));
    EXPECT_EQ(DataFilePath("EC_SSTYPE.sql"), program + "Datas/EC_SSTYPE.sql");
    for (const char* name :
         {"EC_TYPE_MENTION.sql", "EC_MENT_PARAMETRES.sql", "EC_TYPE_ACTE.sql", "EC_SSTYPE.sql"})
        EXPECT_EQ(RunSqlDataFile(*maj, DataFilePath(name)), 0) << name;
    QDir::setCurrent(saved);
    // Only 'avant' is left; had the file in the current folder been read, row 50 would make it
    // two.
    EXPECT_EQ(count("T_REF"), 1);
}

TEST_P(EcDataFiles, MentionLineBreaks) {
    OPEN_SITE();
    ASSERT_TRUE(openMentions());
    auto maj = updater();
    // No column list, so the values follow the order of the CREATE TABLE. The doubled quote is SQL
    // notation and is stored as one.
    exec("INSERT INTO EC_TYPE_MENTION VALUES ('N', 1, 'deux@mots', 'l''acte@suite@fin', NULL)");
    exec("INSERT INTO EC_TYPE_MENTION VALUES ('N', 2, 'sans signe', 'x', 'y')");
    EXPECT_EQ(ConvertMentionLineBreaks(*maj), 0);
    EXPECT_EQ(text("SELECT INTITULE_MENTION FROM EC_TYPE_MENTION WHERE NUM_ORDRE_MENTION = 1"),
              "deux\r\nmots");
    EXPECT_EQ(text("SELECT MODELE_MENTION FROM EC_TYPE_MENTION WHERE NUM_ORDRE_MENTION = 1"),
              "l'acte\r\nsuite\r\nfin");
    // Tested with isNull, because a NULL text must stay NULL and not turn into an empty one.
    EXPECT_TRUE(
        scalar("SELECT TEXTE_MENTION FROM EC_TYPE_MENTION WHERE NUM_ORDRE_MENTION = 1").isNull());
    EXPECT_EQ(rows("SELECT INTITULE_MENTION, MODELE_MENTION, TEXTE_MENTION FROM EC_TYPE_MENTION "
                   "WHERE NUM_ORDRE_MENTION = 2"),
              QStringList({"sans signe|x|y"}));
    // A failing update is reported.
    exec("DROP TABLE EC_TYPE_MENTION");
    const int first = log.Count();
    // With the table dropped the update cannot run; result and log row follow the same 2 and 3 as
    // a failed file.
    EXPECT_EQ(ConvertMentionLineBreaks(*maj), 2);
    EXPECT_EQ(log.Rows[size_t(first)].Status, 3);
    EXPECT_EQ(log.Rows[size_t(first)].Details.value(0),
              QString::fromUtf8("Erreur lors de l'exécution de la requête."));
}

TEST_P(EcDataFiles, MentionLineBreakTextsOfTheOtherKinds) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto maj = updater();
    // The Access text is built from the values of one row, hence the WHERE on both keys.
    // "l'acte@suite" is cut at the "@" and joined around chr(13) + chr(10), its quote doubled; an
    // empty text becomes ''.
    EXPECT_EQ(AccessMentionLineBreakUpdate("N", "3", "l'acte@suite", "sans", ""),
              "UPDATE EC_TYPE_MENTION SET INTITULE_MENTION = 'l''acte' + chr(13) + chr(10) + "
              "'suite', MODELE_MENTION = 'sans', TEXTE_MENTION = '' WHERE CATEGORIE_MENTION = 'N' "
              "AND NUM_ORDRE_MENTION = '3'");
    const std::vector<std::pair<ado::TTypeBase, const char*>> kinds = {
        {ado::tbOracle, "INTITULE_MENTION = REPLACE(INTITULE_MENTION, '@', chr(13)||chr(10))"},
        {ado::tbSQLServer, "INTITULE_MENTION = REPLACE(INTITULE_MENTION, '@', char(13)+char(10))"},
        {ado::tbMySql, "INTITULE_MENTION = REPLACE(INTITULE_MENTION, '@', CONCAT(CHAR(13), "
                       "CHAR(10)))"}};
    for (const auto& [kind, fragment] : kinds) {
        // Only the kind is changed, while the connection still leads to the engine under test, so
        // the statement is read and not run.
        cnx->TypeBase = kind;
        const QString sql = MentionLineBreakUpdate(*maj);
        EXPECT_TRUE(sql.startsWith("UPDATE EC_TYPE_MENTION SET " + QString(fragment)))
            << sql.toStdString();
        EXPECT_TRUE(sql.contains("TEXTE_MENTION = REPLACE(TEXTE_MENTION")) << sql.toStdString();
        // REPLACE works on the stored values, so one statement serves the whole table.
        EXPECT_FALSE(sql.contains("WHERE"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EcDataFiles, KALMORA_ENGINES);
