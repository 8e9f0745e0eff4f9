// The Ferratil and web-partners updaters on their sites at 1: the step and the program's run
// with its rerun, a site that already has the product's row or the new tables, the Oracle
// texts, script-only runs replayed on a copy, and a failed creation.
#include "ProductFixture.h"
#include "UMajFerratil.h"
#include "UMajRSM.h"
#include "UWpBaseSchema.h"

#include <QFile>

using namespace dbupgrade;
using webpartners::TBase;

namespace {

// Adds to the product fixture a site built from one of the two base scripts, and the replay of a
// script that a script-only run has written.
class WebPartners : public ProductFixture {
protected:
    // The order matters: the base script creates the tables, RefreshTables makes the connection
    // see them, and detect then reads the site's versions. False comes back only when open()
    // fails; a base script error is recorded as a test failure.
    bool openSite(TBase base) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(webpartners::ApplyBaseSchema(base, data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        detect();
        return true;
    }
    // The statements of a step's script, run on the database as a site would replay them.
    void replay(const QString& name) {
        QString text = script(name);
        text.replace("\r\n", "\n");
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        // The cut is made on a semicolon that ends a line, so one inside a line does not split its
        // statement. Line ends are normalised first for that reason.
        for (QString s : text.split(";\n")) {
            s = s.trimmed();
            // A heading comment shares its piece with the statement below it: "-- title\nCREATE
            // TABLE X" becomes "CREATE TABLE X". A piece that is still a comment after that is
            // skipped.
            if (s.startsWith("--"))
                s = s.section('\n', 1).trimmed();
            if (!s.isEmpty() && !s.startsWith("--")) {
                try {
                    // Errors are caught per statement, so one failure is reported with its text
                    // and the rest still run.
                    data->ADOCnx.execute(s);
                } catch (const ado::Error& e) {
                    ADD_FAILURE() << s.toStdString() << ": " << e.message().toStdString();
                }
            }
        }
        cnx->RefreshTables();
    }
};

// A macro rather than a method, because a failed ASSERT_TRUE returns only from the function it
// stands in, and here that must be the test itself. The do block gives each use its own scope, so
// one test can open several sites.
#define OPEN_BASE(base)                                                                            \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite(base));                                                               \
    } while (false)

} // namespace

TEST_P(WebPartners, FerratilEntersItsRowKeepsItsTemplatesAndASecondRunChangesNothing) {
    OPEN_BASE(TBase::Ferratil);
    EXPECT_EQ(run("FRT"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(headings(), QStringList({"Ferratil", "Mise à jour vers la version 2"}));
    EXPECT_TRUE(hasTable("VQ_APPLI"));
    EXPECT_EQ(count("VQ_APPLI", "CODE = 'FRT'"), 1);
    EXPECT_EQ(text("SELECT NOM FROM VQ_APPLI WHERE CODE = 'FRT'"), "Ferratil");
    // The row goes in as 01.00.01/01 and the end of the step raises it to 01.00.02/02. APPLI holds
    // the version as well and is checked separately.
    EXPECT_EQ(versions("FRT"), "01.00.02/02");
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'FRT'"), "02");
    // The templates' rows stay.
    EXPECT_EQ(text("SELECT STATUS_TXT FROM FRT_TMPL WHERE ID_TMPL = 1"), "Modèle de demande");
    // Detecting again lets the second run start from version 2, where no step is left. The log is
    // cleared so that the headings below belong to that run alone.
    detect();
    log.Clear();
    EXPECT_EQ(run("FRT"), 0);
    EXPECT_EQ(headings(), QStringList({"Ferratil"}));
    EXPECT_EQ(count("VQ_APPLI"), 1);
}

TEST_P(WebPartners, FerratilOnASiteWithItsRowAndWithoutTemplates) {
    OPEN_BASE(TBase::Ferratil);
    // The GDA row shows that the product is looked up by its code, not by whether the table has
    // rows. With FRT already present the insert is skipped, so key 7 survives.
    exec("DROP TABLE FRT_TMPL;"
         "CREATE TABLE VQ_APPLI (ID_APPLI NUMERIC(10), CODE VARCHAR(30), NOM VARCHAR(80), "
         "PROG CHAR(20), VERSION_PRG CHAR(8), VERSION_BD CHAR(2));"
         "INSERT INTO VQ_APPLI VALUES (4, 'GDA', 'Gestion des droits', '', '02.04.00', '08');"
         "INSERT INTO VQ_APPLI VALUES (7, 'FRT', 'Ferratil', '', '01.00.01', '01')");
    detect();
    EXPECT_EQ(run("FRT"), 0) << failedRows().join("\n").toStdString();
    // One row, its key kept; the template table created.
    EXPECT_EQ(count("VQ_APPLI", "CODE = 'FRT'"), 1);
    EXPECT_EQ(number("SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = 'FRT'"), 7);
    EXPECT_EQ(versions("FRT"), "01.00.02/02");
    EXPECT_TRUE(hasColumn("FRT_TMPL", "STATUS_TXT"));
}

TEST_P(WebPartners, FerratilAFailedRowInsertWarnsAndTheVersionsAreWritten) {
    OPEN_BASE(TBase::Ferratil);
    // The optional group lets the pattern match the table name with or without a schema prefix.
    failOn("INSERT INTO (\\w+\\.)?VQ_APPLI");
    // The failed insert gives 1, a warning. The step still ends with its versions written, so
    // APPLI reaches 02 while VQ_APPLI stays empty.
    EXPECT_EQ(run("FRT"), 1);
    failOn({});
    EXPECT_EQ(count("VQ_APPLI"), 0);
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'FRT'"), "02");
}

TEST_P(WebPartners, ScriptOnlyRunsChangeNothingAndTheirScriptsReplayOnACopy) {
    const struct {
        TBase base;
        const char* code;
        const char* file;
        const char* table;
    } cases[] = {{TBase::Ferratil, "FRT", "Ferratil_2.sql", "VQ_APPLI"},
                 {TBase::Partners, "RSM", "Rasmira_2.sql", "PLM_QUERY"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        OPEN_BASE(c.base);
        scriptOnly = true;
        run(c.code);
        scriptOnly = false;
        EXPECT_FALSE(hasTable(c.table));
        // The part after the slash is the database version: "01.00.02/02" gives "02".
        EXPECT_EQ(versions(c.code).section('/', 1), "01");
        // The same statements on a fresh copy of the site bring it to 2.
        const QString file = c.file;
        // The script is held in memory while the site is opened afresh, then written back to the
        // script folder, where replay finds it by name.
        const QString saved = script(file);
        OPEN_BASE(c.base);
        QFile f(TMaj::ScriptFolder() + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(saved.toLatin1());
        f.close();
        replay(file);
        EXPECT_TRUE(hasTable(c.table));
        EXPECT_EQ(versions(c.code).section('/', 1), "02");
    }
    // The site still open is that of the last case, RSM; its replayed script must not have left a
    // second product row.
    EXPECT_EQ(count("VQ_APPLI", "CODE = 'RSM'"), 1);
}

TEST_P(WebPartners, PartnersStepAddsTheQueryTablesAndAnExistingOneCountsNothing) {
    OPEN_BASE(TBase::Partners);
    // The table is created with one column only, so the missing XML_XPATH below proves that the
    // step left it alone while still creating the other two.
    exec("CREATE TABLE PLM_QUERY (ID_QUERY INTEGER NOT NULL)");
    EXPECT_EQ(run("RSM"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RSM"), "01.00.01/02");
    EXPECT_TRUE(hasColumn("PLM_TYPE_DOSSIER", "HELP_DOSSIER"));
    EXPECT_TRUE(hasColumn("PLM_DATA_LIST", "LIB_ELEMENT"));
    EXPECT_TRUE(hasTable("PLM_DOSSIER_QUERY"));
    EXPECT_FALSE(hasColumn("PLM_QUERY", "XML_XPATH"));
    // Asserted first because the next check dereferences the row.
    ASSERT_NE(findRow("Création d'une table : PLM_QUERY"), nullptr);
    EXPECT_EQ(findRow("Création d'une table : PLM_QUERY")->Details,
              QStringList{"Table déjà existante"});
    detect();
    log.Clear();
    EXPECT_EQ(run("RSM"), 0);
    EXPECT_EQ(headings(), QStringList({"Rasmira"}));
}

TEST_P(WebPartners, PartnersAFailedCreationKeepsTheVersionAndTheRerunCompletes) {
    OPEN_BASE(TBase::Partners);
    // PLM_DATA_LIST is the last of the three tables, so both columns and two tables come before
    // the failure. The missing HELP_DOSSIER below shows that this earlier work does not remain.
    failOn("TABLE (\\w+\\.)?PLM_DATA_LIST");
    EXPECT_EQ(run("RSM"), 2);
    failOn({});
    EXPECT_EQ(versions("RSM"), "01.00.00/01");
    EXPECT_FALSE(hasColumn("PLM_TYPE_DOSSIER", "HELP_DOSSIER"));
    detect();
    log.Clear();
    EXPECT_EQ(run("RSM"), 0);
    EXPECT_EQ(versions("RSM"), "01.00.01/02");
}

TEST_P(WebPartners, FerratilTablesInTheOracleTextsAndTheEnginesForm) {
    // Only the statement texts are compared here; neither is run on the database.
    OPEN_SITE({}, ado::tbOracle);
    // The types of the site's run, read at each call.
    const TdbType types(&globals->run());
    EXPECT_EQ(TMajFerratil::ProductTableStatement(types),
              "CREATE TABLE VQ_APPLI (ID_APPLI NUMBER(10), CODE VARCHAR2(30), NOM VARCHAR2(80), "
              "PROG CHAR(20), VERSION_PRG CHAR(8), VERSION_BD CHAR(2))");
    EXPECT_EQ(
        TMajFerratil::TemplateTableStatement(types),
        "CREATE TABLE FRT_TMPL (ID_TMPL NUMBER(10), ID_APP_SOURCE VARCHAR2(5), XML_TMPL BLOB, "
        "STATUS_CODE NUMBER(1), STATUS_DATE CHAR(14), STATUS_TXT CLOB)");
    // The same types object now answers for PostgreSQL, since it reads the kind at each call:
    // NUMBER becomes NUMERIC, VARCHAR2 VARCHAR, BLOB BYTEA and CLOB TEXT.
    cnx->TypeBase = ado::tbPostGre;
    EXPECT_EQ(
        TMajFerratil::TemplateTableStatement(types),
        "CREATE TABLE FRT_TMPL (ID_TMPL NUMERIC(10), ID_APP_SOURCE VARCHAR(5), XML_TMPL BYTEA, "
        "STATUS_CODE NUMERIC(1), STATUS_DATE CHAR(14), STATUS_TXT TEXT)");
}

// Runs each test above once per engine in KALMORA_ENGINES.
INSTANTIATE_TEST_SUITE_P(Engines, WebPartners, KALMORA_ENGINES);
