// The citizen-requests updater on a requests site at 2: the steps chained on each other's
// output, the program's run and its rerun, the civilities with and without "Mademoiselle", a
// failed task table, and the Oracle statements with their forms on the other kinds.
#include "ProductFixture.h"
#include "UMajCendrial.h"
#include "UMajPLM.h"
#include "UPlmBaseSchema.h"

using namespace dbupgrade;

namespace {

// Puts a requests site at version 2 under ProductFixture. A test either calls single steps on
// updater() or goes through run("PLM"), which takes its start from what detect() found.
class PlmChain : public ProductFixture {
protected:
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(plm::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        // The script ran directly on ADOCnx, so the table list of cnx is refreshed before
        // detection relies on it.
        cnx->RefreshTables();
        detect();
        return true;
    }
    std::unique_ptr<TMajPLM> updater() {
        auto u = std::make_unique<TMajPLM>(record("PLM"));
        // Set by hand because steps called one by one do not go through the program's run.
        u->DbVersion = "02";
        return u;
    }
    int rights(const QString& code) {
        return count("VQ_ELEMENTS", "ID_APPLI = (SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = '" +
                                        code + "')");
    }
};

// A macro and not a function, because the ASSERT_TRUE inside must return from the test itself. The
// do/while scope makes it one statement and lets it be expanded again in a loop.
#define OPEN_REQUESTS()                                                                            \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

// Rows sharing a time, and a row with none, each end with their own date and time.
TEST_P(PlmChain, TheHistorysTimesSplitRowsSharingATimeAndKeepAMissingOne) {
    OPEN_REQUESTS();
    // The base script's own history goes first, so the checks below see these four rows alone.
    exec("DELETE FROM PLM_HISTO_FICH;"
         "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (11, 1, "
         "'20240201081500');"
         "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (12, 1, "
         "'20240201081500');"
         "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (13, 1, "
         "'20240202');"
         "INSERT INTO PLM_HISTO_FICH (ID_HISTO, ID_FICHE, DATE_LIG_HISTO) VALUES (14, 1, NULL)");
    auto u = updater();
    step(*u, 3, &TMajPLM::UpdateToVersion3);
    // Fourteen characters are cut after the eighth: '20240201081500' gives '20240201' and
    // '081500'. Both rows sharing the value must get it, hence a count of 2.
    EXPECT_EQ(count("PLM_HISTO_FICH", "ID_HISTO IN (11, 12) AND DATE_HISTO = '20240201' AND "
                                      "HEURE_HISTO = '081500'"),
              2);
    EXPECT_EQ(text("SELECT DATE_HISTO FROM PLM_HISTO_FICH WHERE ID_HISTO = 13"), "20240202");
    // Row 13 held eight characters, a date alone, so nothing is left for the time.
    EXPECT_EQ(text("SELECT HEURE_HISTO FROM PLM_HISTO_FICH WHERE ID_HISTO = 13"), "");
    // A missing date must stay NULL in both columns and not turn into an empty string.
    EXPECT_EQ(count("PLM_HISTO_FICH", "ID_HISTO = 14 AND DATE_HISTO IS NULL AND HEURE_HISTO IS "
                                      "NULL"),
              1);
}

// The order of the calls matters: every step works on the tables and rows the one before it left,
// and the right counts build up along the way.
TEST_P(PlmChain, StepsFrom2To10OnTheOutputOfEachOther) {
    OPEN_REQUESTS();
    auto u = updater();
    step(*u, 3, &TMajPLM::UpdateToVersion3);
    EXPECT_EQ(text("SELECT FICH_CLOT FROM PLM_FICHE WHERE ID_FICHE = 1"), "20240105");
    EXPECT_EQ(text("SELECT DATE_HISTO FROM PLM_HISTO_FICH"), "20240103");
    EXPECT_EQ(text("SELECT HEURE_HISTO FROM PLM_HISTO_FICH"), "093015");
    // Once the values are moved, neither the old history column nor the FICH_CLOT2 column may
    // remain.
    EXPECT_FALSE(hasColumn("PLM_HISTO_FICH", "DATE_LIG_HISTO"));
    EXPECT_FALSE(hasColumn("PLM_FICHE", "FICH_CLOT2"));

    step(*u, 4, &TMajPLM::UpdateToVersion4);
    EXPECT_TRUE(hasColumn("PLM_DOCUMENT", "COMMENTAIRE"));
    EXPECT_TRUE(hasColumn("PLM_MODELE_COURRIER", "TEXT_MODELE"));
    EXPECT_EQ(number("SELECT ID_APPLI FROM VQ_APPLI WHERE CODE = 'GDA'"), 4);
    EXPECT_EQ(text("SELECT NOM FROM VQ_APPLI WHERE CODE = 'PLM'"), "DREMONT");
    EXPECT_EQ(text("SELECT BAC FROM PLM_ETATS WHERE CODE = 'D_COURRIER'"), "Bac par défaut");
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '0370'"),
              "Fiche - suppression historique");
    // Two rights were there before the step and eight come with it; steps 5 and 6 then bring the
    // total to 12.
    EXPECT_EQ(rights("PLM"), 2 + 8);
    EXPECT_EQ(rights("GDA"), 15);

    step(*u, 5, &TMajPLM::UpdateToVersion5);
    EXPECT_TRUE(hasColumn("PLM_REQUERANT", "TELPORTABLE_REQ"));
    step(*u, 6, &TMajPLM::UpdateToVersion6);
    EXPECT_TRUE(hasColumn("PLM_AFFAIRE", "CD_SEC"));
    EXPECT_TRUE(hasColumn("PLM_FICHE", "FICH_SERV_PROXIMITE"));
    EXPECT_EQ(text("SELECT TYPE FROM PLM_ETATS WHERE CODE = 'L_AFFAIRE'"), "LISTE");
    EXPECT_EQ(number("SELECT MAX(NUM_ED) FROM PLM_ETATS"), 2);
    EXPECT_EQ(rights("PLM"), 12);

    // 7: the civilities become qualities; no query package is shipped here (a warning).
    step(*u, 7, &TMajPLM::UpdateToVersion7, 1);
    EXPECT_EQ(number("SELECT QUALITE_REQ FROM PLM_REQUERANT WHERE ID_REQ = 1"), 1);
    EXPECT_EQ(number("SELECT QUALITE_REQ FROM PLM_REQUERANT WHERE ID_REQ = 2"), 2);
    // Both requesters now point at the single remaining civility, row 4, while the difference
    // between them lives on in QUALITE_REQ, 1 and 2.
    EXPECT_EQ(count("PLM_REQUERANT", "CIV_REQ = 4"), 2);
    EXPECT_EQ(count("PLM_INFO_APPLI", "FAM_INFO = 'CIV'"), 1);
    EXPECT_EQ(text("SELECT LIB_INFO FROM PLM_INFO_APPLI WHERE ID_INFO = 4"), "Personne physique");
    EXPECT_TRUE(hasTable("PLM_SIGNATAIRE"));

    step(*u, 8, &TMajPLM::UpdateToVersion8);
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '0380'"),
              "Fiche - Annulation de clôture");
    EXPECT_EQ(rights("PLM"), 17);

    // 9: one task a request with its moved state; the destination as a list.
    step(*u, 9, &TMajPLM::UpdateToVersion9, 1);
    EXPECT_EQ(count("PLM_TACHE"), 3);
    EXPECT_EQ(number("SELECT STATUT FROM PLM_TACHE WHERE ID_FICHE = 1"), 2);
    EXPECT_EQ(number("SELECT ID_SERVICE FROM PLM_TACHE WHERE ID_FICHE = 1"), 12);
    EXPECT_EQ(number("SELECT STATUT FROM PLM_TACHE WHERE ID_FICHE = 2"), 4);
    // Request 3 gets its task even without a service, which is why three tasks are counted above.
    EXPECT_EQ(text("SELECT ID_SERVICE FROM PLM_TACHE WHERE ID_FICHE = 3"), "");
    // The numeric key 12 becomes the text "@12@". With a mark on both sides, looking for "@1@"
    // cannot match service 12.
    EXPECT_EQ(text("SELECT FICH_SERV_DEST FROM PLM_FICHE WHERE ID_FICHE = 1"), "@12@");
    EXPECT_EQ(text("SELECT FICH_SERV_DEST FROM PLM_FICHE WHERE ID_FICHE = 2"), "@7@");
    // The request's own state must agree with the STATUT of its task, also 4.
    EXPECT_EQ(number("SELECT PRISE_CHARG FROM PLM_FICHE WHERE ID_FICHE = 2"), 4);
    EXPECT_TRUE(hasColumn("PLM_DOCUMENT", "ID_SERVICE"));

    step(*u, 10, &TMajPLM::UpdateToVersion10);
    EXPECT_TRUE(hasColumn("PLM_MODELE_COURRIER", "NM_ETAT"));
    EXPECT_EQ(versions("PLM"), "01.10.02/10");
}

TEST_P(PlmChain, TheProgramsRunStopsAt10AndASecondRunChangesNothing) {
    OPEN_REQUESTS();
    // 1 stands for a run with warnings, here from steps 7 and 9; a failed step gives 2 and a run
    // with nothing to do gives 0.
    EXPECT_EQ(run("PLM"), 1) << failedRows().join("\n").toStdString();
    QStringList expected{"Dremont"};
    for (int v = 3; v <= 10; ++v)
        expected << QString("Mise à jour vers la version %1").arg(v);
    EXPECT_EQ(headings(), expected);
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(versions("PLM"), "01.10.02/10");
    // The catalogue's target stays 11: no step goes there.
    EXPECT_EQ(record("PLM").Code, "PLM");
    const int elements = count("VQ_ELEMENTS");
    // Versions are detected again and the log emptied, so the second run starts from 10 and its
    // headings are not mixed with the first run's.
    detect();
    log.Clear();
    EXPECT_EQ(run("PLM"), 0);
    EXPECT_EQ(headings(), QStringList({"Dremont"}));
    // Equal counts show that no right or task was inserted twice.
    EXPECT_EQ(count("VQ_ELEMENTS"), elements);
    EXPECT_EQ(count("PLM_TACHE"), 3);
}

TEST_P(PlmChain, CivilitiesWithAndWithoutMademoiselle) {
    // Each pass needs a newly opened site, because step 7 replaces the civilities that the next
    // pass starts from.
    for (const bool withMademoiselle : {false, true}) {
        SCOPED_TRACE(withMademoiselle);
        OPEN_REQUESTS();
        if (withMademoiselle)
            exec("INSERT INTO PLM_INFO_APPLI (ID_INFO, LIB_INFO, FAM_INFO, ACTIF_INFO) VALUES "
                 "(9, 'Mademoiselle', 'CIV', 1);"
                 "INSERT INTO PLM_REQUERANT (ID_REQ, NOM_REQ, CIV_REQ) VALUES (3, 'Petit', 9)");
        // The civility step alone reads only the base tables.
        auto u = updater();
        // Makes step 7 the next one due without running steps 3 to 6.
        u->DbVersion = "06";
        step(*u, 7, &TMajPLM::UpdateToVersion7, 1);
        // The person civility gets a new key: 10 when "Mademoiselle" already holds 9, otherwise 4.
        const int person = withMademoiselle ? 10 : 4;
        EXPECT_EQ(count("PLM_REQUERANT", QString("CIV_REQ = %1").arg(person)), withMademoiselle ? 3 : 2);
        // The civility's key was 9 but the quality is 3, so the quality is not a copy of the key.
        EXPECT_EQ(count("PLM_REQUERANT", "QUALITE_REQ = 3"), withMademoiselle ? 1 : 0);
        EXPECT_EQ(count("PLM_INFO_APPLI", "FAM_INFO = 'CIV'"), 1);
    }
}

TEST_P(PlmChain, AFailedTaskTableKeepsVersion8AndTheRerunCompletes) {
    OPEN_REQUESTS();
    // Matches a statement naming the table right after TABLE, with or without a schema prefix, so
    // the creation fails but an INSERT INTO would not match.
    failOn("TABLE (\\w+\\.)?PLM_TACHE");
    EXPECT_EQ(run("PLM"), 2);
    failOn({});
    // Steps 3 to 8 keep their results; the version only moves on with a completed step.
    EXPECT_EQ(versions("PLM"), "01.09.03/08");
    // The heading of step 9 is the last one, so the run stopped there and did not try step 10.
    EXPECT_EQ(headings().last(), "Mise à jour vers la version 9");
    // Rolled back with its step: the destination is still the service key.
    EXPECT_EQ(number("SELECT FICH_SERV_DEST FROM PLM_FICHE WHERE ID_FICHE = 1"), 12);
    detect();
    log.Clear();
    // Only steps 9 and 10 are left, and the warning of step 9 still makes the result 1.
    EXPECT_EQ(run("PLM"), 1);
    EXPECT_EQ(versions("PLM"), "01.10.02/10");
    EXPECT_EQ(count("PLM_TACHE"), 3);
}

TEST_P(PlmChain, OracleStatementsAndTheirFormsOnTheOtherKinds) {
    // The statements are only built and compared as text here, none is executed, so the site
    // merely has to be declared as Oracle.
    OPEN_SITE({}, ado::tbOracle);
    // The types of the site's run, read at each call.
    const TdbType types(&globals->run());
    EXPECT_EQ(TMajPLM::DocumentTableStatement(types),
              "CREATE TABLE PLM_DOCUMENT(ID_DOCUMENT NUMBER,ID_FICHE NUMBER,DATE_INSERTION "
              "CHAR(14 CHAR),NOM VARCHAR2(256 BYTE),COMMENTAIRE VARCHAR2(512 BYTE),DOCUMENT BLOB)");
    EXPECT_EQ(TMajPLM::LetterTableStatement(types),
              "CREATE TABLE PLM_MODELE_COURRIER(ID_MODELE NUMBER,NM_MODELE VARCHAR2(150 BYTE),"
              "SUJET_MODELE VARCHAR2(150 BYTE),TEXT_MODELE BLOB)");
    EXPECT_EQ(TMajPLM::MobilePhoneStatement(types),
              "ALTER TABLE PLM_REQUERANT ADD (TELPORTABLE_REQ  VARCHAR2(25 BYTE))");
    // The same types object now answers for PostgreSQL: NUMBER becomes NUMERIC, BLOB becomes
    // BYTEA, and the BYTE and CHAR length units disappear.
    cnx->TypeBase = ado::tbPostGre;
    EXPECT_EQ(TMajPLM::DocumentTableStatement(types),
              "CREATE TABLE PLM_DOCUMENT(ID_DOCUMENT NUMERIC,ID_FICHE NUMERIC,DATE_INSERTION "
              "CHAR(14),NOM VARCHAR(256),COMMENTAIRE VARCHAR(512),DOCUMENT BYTEA)");
    EXPECT_EQ(TMajPLM::MobilePhoneStatement(types),
              "ALTER TABLE PLM_REQUERANT ADD TELPORTABLE_REQ VARCHAR(25)");
    // The scheduling product's constants, which no catalogue registers.
    EXPECT_EQ(CendrialConstants().ProgramVersion, "1.0.0.0");
    EXPECT_EQ(catalogue->FindByCode("MJ"), nullptr);
}

// Runs every TEST_P above once for each engine in the list; postgres() tells a test which one it
// is on.
INSTANTIATE_TEST_SUITE_P(Engines, PlmChain, KALMORA_ENGINES);
