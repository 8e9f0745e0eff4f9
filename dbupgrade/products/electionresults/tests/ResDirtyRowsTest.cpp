// An election-results site at 03 from the base script holding the dirt older sites hold, run by
// the program to 06 on SQLite and PostgreSQL: the last version, no error row, and every old row
// either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajBelvoran.h"
#include "UResBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

// Each case has a name, the rows to insert and a query that yields 1 when the old rows arrived; a
// null query leaves only the report line to go by. Where two rows must arrive, CASE turns the
// count into 1: candidates 1 and 2 hang on detail rows 1 and 2, both list 'Union', so the join
// counts 2 and gives 1, while a lost link gives 0. Cases lean on each other: only the first
// inserts ballot 1, which later ones name. Keys must stay distinct, since the queries count by
// key.
const std::vector<DirtyCase> dirtyCases = {
    // The lists of a ballot move to its own table, their detail, computation and candidate rows
    // keyed to them.
    {"deux lignes de détail d'une même liste",
     "INSERT INTO RES_SCRUTIN (ID_SC) VALUES (1);\n"
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, LISTE_DL) VALUES (1, 1, 'Union', "
     "'U', 1);\n"
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, LISTE_DL) VALUES (2, 1, 'Union', "
     "'U', 1);\n"
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (1, 1, 1);\n"
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (2, 1, 2)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM SCRUT_CANDIDAT C JOIN SCRUT_LIST L ON "
     "L.CL_LS = C.CL_LS WHERE C.ID_DC IN (1, 2) AND L.NM_LS = 'Union'"},
    {"liste sans nom ni code",
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL) VALUES (3, 1, NULL, NULL);\n"
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (3, 1, 3)",
     "SELECT count(*) FROM SCRUT_CANDIDAT C JOIN SCRUT_LIST L ON L.CL_LS = C.CL_LS WHERE C.ID_DC = "
     "3 AND L.NM_LS IS NULL"},
    {"suppléant vide et suppléant nul",
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, NM_SUP_DL) VALUES (4, 1, "
     "'Avenir', 'A', '');\n"
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL, NM_SUP_DL) VALUES (5, 1, "
     "'Avenir', 'A', NULL)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM RES_DETAIL_LISTE D JOIN SCRUT_LIST L ON "
     "L.CL_LS = D.CL_LS WHERE D.ID_DL IN (4, 5)"},
    {"homonymes de listes de deux partis",
     "INSERT INTO RES_LISTE (CL_LS, CL_POL, NM_LS) VALUES (1, 1, 'Renouveau');\n"
     "INSERT INTO RES_LISTE (CL_LS, CL_POL, NM_LS) VALUES (2, 2, 'Renouveau');\n"
     "INSERT INTO RES_POL (CL_POL, CL_TP, CODE_POL, NM_POL) VALUES (1, 1, 'P1', 'Parti un');\n"
     "INSERT INTO RES_POL (CL_POL, CL_TP, CODE_POL, NM_POL) VALUES (2, 1, 'P2', 'Parti deux');\n"
     "INSERT INTO RES_TENDPOL (CL_TP, CODE_TP, NM_TP) VALUES (1, 'T', 'Tendance');\n"
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL) VALUES (6, 1, 'Renouveau', 'R')",
     "SELECT count(*) FROM SCRUT_LIST L JOIN SCRUT_POL P ON P.CL_POL = L.CL_POL AND P.ID_SC = "
     "L.ID_SC JOIN SCRUT_TENDPOL T ON T.CL_TP = P.CL_TP AND T.ID_SC = P.ID_SC WHERE L.NM_LS = "
     "'Renouveau' AND L.CL_POL IN (1, 2)"},
    {"liste d'un parti disparu",
     "INSERT INTO RES_LISTE (CL_LS, CL_POL, NM_LS) VALUES (3, 99, 'Seule');\n"
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL) VALUES (7, 1, 'Seule', 'S')",
     "SELECT count(*) FROM SCRUT_LIST WHERE NM_LS = 'Seule' AND CL_POL = 99"},
    {"calcul et répartition d'une liste",
     "INSERT INTO CALC_DETAIL_LISTE (ID_SC, ID_RES, NM_CDL, CD_CDL, LISTE_CDL) VALUES (1, 9999, "
     "'Union', 'U', 1);\n"
     "INSERT INTO CALC_REPART (ID_SC, CD_REP) VALUES (1, 'U')",
     "SELECT CASE WHEN (SELECT count(*) FROM CALC_DETAIL_LISTE WHERE ID_RES = 9999 AND CL_LS IS "
     "NOT NULL) = 1 AND (SELECT count(*) FROM CALC_REPART WHERE CD_REP = 'U' AND CL_LS IS NOT "
     "NULL) = 1 THEN 1 ELSE 0 END FROM RES_PARAM"},
    {"répartition sans code", "INSERT INTO CALC_REPART (ID_SC, CD_REP) VALUES (1, NULL)",
     "SELECT count(*) FROM CALC_REPART WHERE CD_REP IS NULL"},
    // A candidate whose list link cannot be carried is named before the link goes.
    {"candidat d'une ligne de liste disparue",
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (8, 1, 999)", nullptr,
     "SCRUT_CANDIDAT (candidat sans liste retrouvée) : ID_DC = 8, ID_SC = 1, ID_DL = 999"},
    {"candidat d'une ligne de liste numéro 0",
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL) VALUES (0, 1, 'Zéro', 'Z');\n"
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (9, 1, 0)",
     "SELECT count(*) FROM SCRUT_CANDIDAT C JOIN SCRUT_LIST L ON L.CL_LS = C.CL_LS WHERE C.ID_DC "
     "= 9 AND L.NM_LS = 'Zéro'",
     "SCRUT_CANDIDAT (candidat sans liste retrouvée) : ID_DC = 9, ID_SC = 1, ID_DL = 0"},
    {"liste sans scrutin",
     "INSERT INTO RES_DETAIL_LISTE (ID_DL, ID_SC, NM_DL, CD_DL) VALUES (10, NULL, 'Hors', 'H')",
     nullptr, "RES_DETAIL_LISTE (liste sans scrutin) : ID_DL = 10, NM_DL = Hors, CD_DL = H", "03"},
    {"candidat sans liste",
     "INSERT INTO RES_DETAIL_CANDIDAT (ID_DC, ID_SC, ID_DL) VALUES (10, 1, NULL)",
     "SELECT count(*) FROM SCRUT_CANDIDAT WHERE ID_DC = 10"},
    // Stations get their constituency through their canton when there is one.
    {"bureau d'un canton disparu", "INSERT INTO RES_BUREAUX (CL_B, CL_C) VALUES (1, 99)",
     "SELECT count(*) FROM RES_BUREAUX WHERE CL_B = 1 AND CR_CODE IS NULL"},
    {"canton sans circonscription",
     "INSERT INTO RES_CANTONS (CL_C, CR_CODE) VALUES (2, NULL);\n"
     "INSERT INTO RES_BUREAUX (CL_B, CL_C) VALUES (2, 2)",
     "SELECT count(*) FROM RES_BUREAUX WHERE CL_B = 2 AND CR_CODE IS NULL"},
    {"résultat au plus grand numéro", "INSERT INTO RES_PAR_BV (ID_RES, CL_B) VALUES (9999, 1)",
     "SELECT count(*) FROM RES_PAR_BV WHERE ID_RES = 9999"},
};

// Fixture for one engine at a time; the connection and the program's run come from ProductFixture,
// and only the opening of the site is defined here.
class ResDirtyRows : public ProductFixture {
protected:
    // Builds a version 3 site holding the given cases and no other rows than the base script's.
    // The order matters: the tables must exist before the dirty rows go in, and detect() comes
    // last, when both are in place. An empty list gives the plain base site.
    bool openSite(const std::vector<DirtyCase>& cases) {
        // False means that no site was opened; no table or row has been added by then.
        if (!open())
            return false;
        QString error;
        // EXPECT rather than ASSERT, because a googletest ASSERT needs a function returning void
        // and this one returns bool. A failed script is therefore recorded with its error text,
        // and the set-up goes on.
        EXPECT_TRUE(belvoran::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        // The script ran directly on the ADO connection, so cnx has to read the list of tables
        // again to know the ones just created.
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(ResDirtyRows, EveryOldRowIsCarriedOrNamed) {
    // A PostgreSQL run has a requirement of its own, checked before any site is opened; the SQLite
    // run skips the block.
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    // The expected text joins the program version and the database version, 03.00.00 and 06, as
    // declared in TMajBelvoran, so it has to change together with that declaration. The site is
    // opened through a callback because checkDirtyChain() chooses which cases go into it; the
    // lambda captures this to reach the fixture's protected openSite().
    checkDirtyChain(dirtyCases, "RES", "03.00.00/06",
                    [this](const std::vector<DirtyCase>& c) { return openSite(c); });
}

// Without this line googletest would have no parameter values for the suite, and the test above
// would not run on any engine.
INSTANTIATE_TEST_SUITE_P(Engines, ResDirtyRows, KALMORA_ENGINES);

} // namespace
