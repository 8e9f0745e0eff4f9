// The election-results updater on a results site at 3: the steps chained on each other's output
// with the ballot move's edge cases, the program's run and its rerun, a site that still has the
// older rights tables, and failed statements and reads.
#include "ProductFixture.h"
#include "UMajBelvoran.h"
#include "UResBaseSchema.h"

#include <algorithm>

using namespace dbupgrade;

namespace {

// Two ballots. Ballot 1: list "Union" with a substitute name and the same list without one
// (null), list "Sans parti" (no party in RES_LISTE), list "Vide" with an empty substitute name;
// 251 more detail rows of "Union" with a substitute name (ids 101 to 351), a candidate on each;
// a candidate with detail key 0.
// Ballot 2: list "Union" again (same party). Party 10 of tendency 3; party 11 without tendency.
const char* Site =
    "INSERT INTO RES_SCRUTIN (ID_SC) VALUES (1);"
    "INSERT INTO RES_SCRUTIN (ID_SC) VALUES (2);"
    "INSERT INTO RES_TENDPOL (CL_TP, CODE_TP, NM_TP) VALUES (3, 'DIV', 'Divers');"
    "INSERT INTO RES_POL (CL_POL, CL_TP, CODE_POL, NM_POL) VALUES (10, 3, 'UNI', 'Union');"
    "INSERT INTO RES_POL (CL_POL, CL_TP, CODE_POL, NM_POL) VALUES (11, 0, 'VID', 'Vide');"
    "INSERT INTO RES_LISTE (CL_LS, CL_POL, NM_LS) VALUES (1, 10, 'Union');"
    "INSERT INTO RES_LISTE (CL_LS, CL_POL, NM_LS) VALUES (2, 11, 'Vide');"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (1, 1, 1, 'Union', 'A', 'Suppléants', 1, 255);"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (2, 1, 2, 'Union', 'A', 'Suppléants', 1, 255);"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (3, 1, 1, 'Union', 'A', NULL, 1, 255);"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (4, 1, 1, 'Sans parti', 'B', NULL, 1, 0);"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (5, 1, 1, 'Vide', 'C', '', 1, 0);"
    "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, "
    "COULEUR_DL) VALUES (6, 2, 3, 'Union', 'A', 'Suppléants', 1, 255);"
    "INSERT INTO CALC_DETAIL_LISTE (ID_SC, ID_RES, NM_CDL, CD_CDL, NM_SUP_CDL, LISTE_CDL, "
    "COULEUR_CDL) VALUES (1, 1, 'Union', 'A', NULL, 1, 255);"
    "INSERT INTO CALC_REPART (ID_SC, CD_REP) VALUES (2, 'A');"
    "INSERT INTO RES_CANTONS (CL_C, CR_CODE) VALUES (1, 5);"
    "INSERT INTO RES_CIRCONSCRIPTIONS (CR_CODE) VALUES (5);"
    "INSERT INTO RES_BUREAUX (CL_B, CL_C) VALUES (1, 1);"
    "INSERT INTO RES_BUREAUX (CL_B, CL_C) VALUES (2, NULL);"
    "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (9000, 1, 0);"
    "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (9001, 1, 3)";

class ResChain : public ProductFixture {
protected:
    bool openSite(const QString& extra = {}) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(belvoran::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        exec(Site);
        data->ADOCnx.execute("BEGIN");
        for (int i = 101; i <= 351; ++i) {
            data->ADOCnx.execute(QString("INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, ID_RES, "
                                         "NM_DL, CD_DL, NM_SUP_DL, LISTE_DL, COULEUR_DL) VALUES "
                                         "(%1, 1, 1, 'Union', 'A', 'Suppléants', 1, 255)")
                                     .arg(i));
            data->ADOCnx.execute(QString("INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) "
                                         "VALUES (%1, 1, %1)")
                                     .arg(i));
        }
        data->ADOCnx.execute("COMMIT");
        exec(extra);
        cnx->RefreshTables();
        detect();
        return true;
    }
    std::unique_ptr<TMajBelvoran> updater() {
        auto u = std::make_unique<TMajBelvoran>(record("RES"));
        u->DbVersion = "03";
        return u;
    }
    QString listOf(int detailRow) {
        return text(QString("SELECT CL_LS FROM RES_DETAIL_LISTE WHERE ID_DL = %1").arg(detailRow));
    }
};

#define OPEN_RESULTS(...)                                                                          \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite(__VA_ARGS__));                                                        \
    } while (false)

} // namespace

TEST_P(ResChain, StepsFrom3To6OnTheOutputOfEachOther) {
    OPEN_RESULTS();
    auto u = updater();
    // The older rights tables are absent: their columns only warn.
    step(*u, 4, &TMajBelvoran::UpdateToVersion4, 1);
    EXPECT_EQ(failedRows(), QStringList());
    // The lookups' indexes are for the run only.
    EXPECT_EQ(number(postgres() ? "SELECT count(*) FROM pg_indexes WHERE upper(indexname) LIKE "
                                  "'IDX_RES4%'"
                                : "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                  "upper(name) LIKE 'IDX_RES4%'"),
              0);

    // The lists per ballot: a null substitute name is a list of its own, and so is an empty one.
    EXPECT_EQ(count("SCRUT_LIST"), 5);
    EXPECT_EQ(listOf(1), listOf(2));
    EXPECT_NE(listOf(1), listOf(3));
    EXPECT_NE(listOf(5), "");
    EXPECT_EQ(count("RES_DETAIL_LISTE", "CL_LS IS NULL"), 0);
    EXPECT_EQ(text("SELECT NM_SUP_LS FROM SCRUT_LIST WHERE CL_LS = " + listOf(1)), "Suppléants");
    EXPECT_EQ(count("SCRUT_LIST", "CL_LS = " + listOf(3) + " AND NM_SUP_LS IS NULL"), 1);
    EXPECT_EQ(text("SELECT CL_LS FROM CALC_DETAIL_LISTE"), listOf(3));
    EXPECT_EQ(text("SELECT CL_LS FROM CALC_REPART"), listOf(6));
    // A list whose name has no party gets 0; a party used on two ballots has a row for each.
    EXPECT_EQ(number("SELECT CL_POL FROM SCRUT_LIST WHERE NM_LS = 'Sans parti'"), 0);
    EXPECT_EQ(count("SCRUT_POL"), 3);
    EXPECT_EQ(count("SCRUT_POL", "CL_POL = 10"), 2);
    EXPECT_EQ(text("SELECT NM_POL FROM SCRUT_POL WHERE CL_POL = 11"), "Vide");
    // Only the tendency above 0 is copied, once per ballot of its party.
    EXPECT_EQ(count("SCRUT_TENDPOL"), 2);
    EXPECT_EQ(count("SCRUT_TENDPOL", "CL_TP = 3 AND NM_TP = 'Divers'"), 2);

    // The candidates under their new table and key, all keyed; the 253 detail keys of one list
    // in two updates (250 and 3).
    EXPECT_FALSE(hasTable("RES_DETAIL_CANDIDAT"));
    EXPECT_FALSE(hasColumn("SCRUT_CANDIDAT", "ID_DL"));
    EXPECT_EQ(count("SCRUT_CANDIDAT", "CL_LS = " + listOf(1)), 251);
    EXPECT_EQ(count("SCRUT_CANDIDAT", "CL_LS IS NOT NULL"), 252);
    EXPECT_EQ(count("SCRUT_CANDIDAT", "ID_DC = 9001 AND CL_LS = " + listOf(3)), 1);
    EXPECT_EQ(count("SCRUT_CANDIDAT", "ID_DC = 9000 AND CL_LS IS NULL"), 1);
    const QStringList updates =
        script("Belvoran_4.sql").split('\n').filter("SCRUT_CANDIDAT SET CL_LS");
    QList<int> batches;
    for (const QString& u : updates)
        batches << int(u.count(',')) + 1;
    std::sort(batches.begin(), batches.end());
    EXPECT_EQ(batches, QList<int>({1, 1, 1, 1, 3, 250}));
    EXPECT_TRUE(cnx->Tables->ColumnExists("SCRUT_CANDIDAT", "POS_CC_DC"));
    exec("INSERT INTO SCRUT_CANDIDAT (ID_DC, ID_SC) VALUES (101, 2)");
    EXPECT_EQ(count("SCRUT_CANDIDAT", "ID_DC = 101"), 2);

    // The stations' constituencies, the seat editions, the closing right of the administrators.
    EXPECT_EQ(number("SELECT CR_CODE FROM RES_BUREAUX WHERE CL_B = 1"), 5);
    EXPECT_EQ(text("SELECT CR_CODE FROM RES_BUREAUX WHERE CL_B = 2"), "");
    EXPECT_EQ(count("RES_ETATS", "FAMILLE = 'SIEGES' AND TYPE_ED = '4' AND BAC = 'Bac par "
                                 "défaut' AND NM_IMP = 'Imprimante par défaut'"),
              6);
    EXPECT_EQ(text("SELECT TYPE FROM RES_ETATS WHERE CODE = 'E2_DETSIE_CC'"), "ESTIM 2");
    EXPECT_EQ(text("SELECT FONCTION FROM VQ_ELEMENTS WHERE CODE = 'RES_0420'"),
              "Clôture/Exportation des données au format préfecture");
    EXPECT_EQ(count("VQ_DRT_GROUPES", "ID_GROUP = 1"), 1);
    for (const char* t : {"RES_IMAGES", "SCRUT_IMAGES", "SC_CONTEXT_CONFIG", "SC_PRINT_TASK_DEF",
                          "SC_PRINT_TASK_PARAM", "SC_PRINTED_DOC"})
        EXPECT_TRUE(hasTable(t)) << t;
    exec("INSERT INTO RES_IMAGES (ID_IMG, NOM_IMG) VALUES (1, 'logo')");
    EXPECT_EQ(text("SELECT VERSIONBD FROM RES_PARAM"), "04");
    EXPECT_EQ(versions("RES"), "01.40.04/04");

    // 5: blank votes, wider result keys, positions as empty text.
    step(*u, 5, &TMajBelvoran::UpdateToVersion5);
    EXPECT_EQ(count("RES_SCRUTIN", "BLANCS_SC = 0"), 2);
    exec("INSERT INTO RES_PAR_BV (ID_RES, CL_B, POS_X_B) VALUES (123456, 1, 'x=12,5')");
    EXPECT_EQ(text("SELECT POS_X_B FROM RES_PAR_BV"), "x=12,5");
    EXPECT_EQ(count("RES_BUREAUX", "POS_X_B IS NULL AND POS_Y_B IS NULL"), 2);
    EXPECT_EQ(number("SELECT CR_CODE FROM RES_BUREAUX WHERE CL_B = 1"), 5);
    EXPECT_EQ(versions("RES"), "01.50.05/05");

    // 6: the parameter editions and the counting sheet.
    step(*u, 6, &TMajBelvoran::UpdateToVersion6);
    EXPECT_EQ(count("RES_ETATS", "FAMILLE = 'PARAM' AND TYPE_ED = '1'"), 10);
    EXPECT_EQ(text("SELECT NM_ETAT FROM RES_ETATS WHERE TYPE = 'DEFINITIF'"), "DEPOUIA4.ETA");
    EXPECT_EQ(count("RES_ETATS"), 16);
    EXPECT_EQ(number("SELECT MAX(NUM_ED) FROM RES_ETATS"), 16);
    EXPECT_EQ(text("SELECT VERSIONBD FROM RES_PARAM"), "06");
    EXPECT_EQ(versions("RES"), "03.00.00/06");
}

TEST_P(ResChain, TheProgramsRunReachesTheTargetAndASecondRunChangesNothing) {
    OPEN_RESULTS();
    EXPECT_EQ(run("RES"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(headings(), QStringList({"Belvoran", "Belvoran", "Mise à jour vers la version 4",
                                       "Belvoran", "Mise à jour vers la version 5", "Belvoran",
                                       "Mise à jour vers la version 6"}));
    // Only the last title row receives the status.
    EXPECT_EQ(log.Rows[0].Status, 0);
    EXPECT_EQ(versions("RES"), "03.00.00/06");
    const int lists = count("SCRUT_LIST");
    detect();
    log.Clear();
    EXPECT_EQ(run("RES"), 0);
    EXPECT_EQ(headings(), QStringList({"Belvoran"}));
    EXPECT_EQ(count("SCRUT_LIST"), lists);
    EXPECT_EQ(count("RES_ETATS"), 16);
}

TEST_P(ResChain, ASiteWithTheOlderRightsTablesGetsTheirColumns) {
    OPEN_RESULTS();
    exec("CREATE TABLE APPLI (APPLI_AP VARCHAR(50) NOT NULL, DESAPPLI_AP VARCHAR(255));"
         "CREATE TABLE ELEMENTS (APPLI_NI VARCHAR(20) NOT NULL, DES_NI VARCHAR(100))");
    auto u = updater();
    // Candidate 9000, whose list is not found, is named: a warning.
    step(*u, 4, &TMajBelvoran::UpdateToVersion4, 1);
    for (const auto& [t, c] : {std::pair{"APPLI", "VERSION_PRG"}, std::pair{"APPLI", "VERSION_BD"},
                               std::pair{"ELEMENTS", "DESC_NI"}})
        EXPECT_TRUE(hasColumn(t, c)) << c;
}

TEST_P(ResChain, AFailureStopsTheRunWhereTheVersionWasAndTheRerunCompletes) {
    // The statement that fails, the version the site stays at, a row that shows it (patterns
    // without the schema prefix that PostgreSQL statements get).
    const struct {
        const char* pattern;
        const char* stays;
        const char* row;
    } cases[] = {{"SCRUT_LIST \\(CL_LS", "03", "données dans SCRUT_LISTE"},
                 {"RES_LISTE WHERE NM_LS", "03", "SCRUT_LISTE"},
                 {"RES_BUREAUX B,", "03", "circonscriptions"},
                 {"TABLE (\\w+\\.)?SCRUT_LIST ", "03", ""},
                 {"SET BLANCS_SC", "04", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        log.Clear();
        OPEN_RESULTS();
        failOn(c.pattern);
        EXPECT_EQ(run("RES"), 2);
        failOn({});
        EXPECT_EQ(text("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'RES'"), c.stays);
        EXPECT_EQ(text("SELECT VERSIONBD FROM RES_PARAM"), c.stays);
        if (*c.row) {
            const TMajRow* r = findRow(c.row);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Status, 3);
        }
        // Nothing of the failed step stays behind.
        if (QString(c.stays) == "03") {
            EXPECT_TRUE(hasTable("RES_DETAIL_CANDIDAT"));
            EXPECT_FALSE(hasTable("SCRUT_LIST"));
        }
        detect();
        log.Clear();
        // From 3 the older rights tables warn again.
        EXPECT_EQ(run("RES"), QString(c.stays) == "03" ? 1 : 0)
            << failedRows().join("\n").toStdString();
        EXPECT_EQ(versions("RES"), "03.00.00/06");
        EXPECT_EQ(count("SCRUT_LIST"), 5);
        EXPECT_EQ(count("RES_ETATS"), 16);
    }
}

TEST_P(ResChain, AFailedReadShowsTheTwoDetailLinesUnderItsPhase) {
    OPEN_RESULTS();
    failOn("RES_POL WHERE CL_POL");
    auto u = updater();
    step(*u, 4, &TMajBelvoran::UpdateToVersion4, 2);
    const TMajRow* r = findRow("Récupération des données dans SCRUT_POL");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Status, 3);
    ASSERT_FALSE(r->Details.isEmpty());
    EXPECT_EQ(r->Details.first(), "Erreur lors de l'exécution de la requête.");
    EXPECT_EQ(u->DbVersion, "03");
}

TEST_P(ResChain, TheStepTo4InOraclesTextsWithSequencesLongRawAndTheRename) {
    OPEN_SITE({}, ado::tbOracle);
    QString error;
    ASSERT_TRUE(belvoran::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
    exec(Site);
    cnx->RefreshTables();
    detect();
    scriptOnly = true;
    auto u = updater();
    u->RunStep([&] { return u->UpdateToVersion4(); });
    scriptOnly = false;
    const QString s = script("Belvoran_4.sql");
    for (const char* expected :
         {"RENAME RES_DETAIL_CANDIDAT TO SCRUT_CANDIDAT", "CREATE SEQUENCE SC_CONTEXT_CONFIG_SEQ",
          "CREATE SEQUENCE SC_PRINTED_DOC_SEQ", "IMAGE_IMG LONG RAW", "MJ_CONTENT LONG RAW",
          "MJ_ACCESS_RIGHTS NUMBER ", "INITIAL 128K NEXT 64K PCTINCREASE 0",
          "DROP INDEX IDX_RES_DETAIL_CANDIDAT"})
        EXPECT_TRUE(s.contains(expected)) << expected;
    EXPECT_FALSE(s.contains("CREATE SEQUENCE SCRUT_LIST"));
    // Nothing reached the database.
    EXPECT_TRUE(hasTable("RES_DETAIL_CANDIDAT"));
    EXPECT_FALSE(hasTable("SCRUT_LIST"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ResChain, KALMORA_ENGINES);
