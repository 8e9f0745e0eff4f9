// A version-33 site holding the dirt older sites hold, brought to the last version on SQLite and
// PostgreSQL: every old row ends in the table that carries it or is named in the report.
#include "CimFixture.h"
#include "CimSites.h"
#include "KalmoraDirtyRows.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

// Each case: its rows at version 33, where the row is afterwards, or the text naming it.
const std::vector<DirtyCase> dirtyCases = {
    // Rows of concessions that no longer exist: the step deletes them, naming each.
    {"mouvement d'une concession disparue",
     "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M) VALUES (980, 98, 'A', "
     "'ORPHMVT', 'Marc')",
     nullptr, "CD_M = 980, CD_C = 98, T_NOM_M = ORPHMVT"},
    {"titulaire d'une concession disparue",
     "INSERT INTO KM_TIT_MULT (CD_TM, CD_MULT, CD_M, CD_C, T_NOM_M) VALUES (940, 940, 980, 98, "
     "'ORPHTIT')",
     nullptr, "CD_TM = 940, CD_C = 98, T_NOM_M = ORPHTIT"},
    {"contact et son texte d'une concession disparue",
     "INSERT INTO KM_COMPL (CD_CPL, CD_C, NOM_CPL, PREN_CPL, OBS_INT_CPL) VALUES (970, 97, "
     "'ORPHCPL', 'Carla', 'texte du contact')",
     nullptr, "CD_CPL = 970, CD_C = 97, NOM_CPL = ORPHCPL"},
    {"travaux d'une concession disparue",
     "INSERT INTO KM_TRAV (CD_T, CD_C, DEM_NOM_T) VALUES (960, 96, 'ORPHTRAV')", nullptr,
     "CD_T = 960, CD_C = 96, DEM_NOM_T = ORPHTRAV"},
    {"facture d'une concession disparue",
     "INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F) VALUES (950, 95, 0, "
     "'20100101', 'ORPHFACT')",
     nullptr, "CD_F = 950, CD_C = 95, DEB_NOM_F = ORPHFACT"},
    {"ligne d'une facture d'une concession disparue",
     "INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, TOTAL_EURO_FA, LIB_FA) VALUES (950, 1, "
     "1, 10, 'LIGNEORPH')",
     nullptr, "CD_F = 950, NUM_ART_FA = 1, LIB_FA = LIGNEORPH"},
    {"personne d'une concession disparue",
     "INSERT INTO KM_PERSSUP (CD_E, CD_C, NOM_E) VALUES (930, 93, 'ORPHPERS')", nullptr,
     "CD_E = 930, CD_C = 93, NOM_E = ORPHPERS"},
    {"avenant d'une concession disparue",
     "INSERT INTO KM_AVEN (CD_V, CD_C, DEM_NOM_V) VALUES (920, 92, 'ORPHAVEN')", nullptr,
     "CD_V = 920, CD_C = 92, DEM_NOM_V = ORPHAVEN"},
    {"observation d'une inhumation disparue",
     "INSERT INTO KM_OBS_TECH (CD_I, OBS_TECH) VALUES (78, 'OBSORPH')", nullptr,
     "CD_I = 78, OBS_TECH = OBSORPH"},
    {"état en double, le premier",
     "INSERT INTO KM_ETATS (NUM_ED, NM_ED, NM_ETAT, TYPE, CODE) VALUES (900, 'Double', "
     "'Double.eta', 'COURRIER', 'DBL')",
     "SELECT count(*) FROM KM_ETATS WHERE NUM_ED = 900"},
    {"état en double, le second",
     "INSERT INTO KM_ETATS (NUM_ED, NM_ED, NM_ETAT, TYPE, CODE) VALUES (901, 'Double', "
     "'Double.eta', 'COURRIER', 'DBL')",
     nullptr, "NUM_ED = 901, NM_ED = Double"},
    // A cemetery code with blanks around it names its cemetery all the same.
    {"code de cimetière précédé d'un blanc",
     "INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('SUD ', 'CIM', 'Cimetière du "
     "Sud', 11);\n"
     "INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, "
     "ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (501, 1, ' SUD', 'S', '1', '1', 0, 'S1', 0, "
     "0)",
     "SELECT count(*) FROM KM_EMPL WHERE CLE_EMPL = 501 AND ID_CIM = 11"},
    {"code de cimetière suivi d'un blanc",
     "INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, "
     "ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (502, 1, 'SUD ', 'S', '1', '2', 0, 'S2', 0, "
     "0)",
     "SELECT count(*) FROM KM_EMPL WHERE CLE_EMPL = 502 AND ID_CIM = 11"},
    // Codes of a cemetery written in other letters name no cemetery, alike on both engines: the
    // rows left without one are named, and only the labels of the code itself are prefixed.
    {"emplacement d'un code de cimetière en minuscules",
     "INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('EST', 'CIM', 'Cimetière de "
     "l''Est', 12);\n"
     "INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, CLE2_EMPL, TOMBE_EMPL, CD_C, "
     "ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) VALUES (503, 1, 'est', 'E', '1', '3', 0, 'E3', 0, "
     "0)",
     nullptr, "KM_EMPL (emplacement d'un cimetière inconnu) : CLE_EMPL = 503, CD_CIM_EMPL = est"},
    {"subdivision d'un code de cimetière en minuscules",
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, TYPE_C, LIB_S) VALUES ('est', 'V', 1, 'Carré V')",
     nullptr, "KM_SUBDIV (subdivision d'un cimetière inconnu) : CD_CIM_S = est, CLE1_S = V"},
    {"libellé d'un code de cimetière en minuscules",
     "INSERT INTO KM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB) VALUES ('est/A2', 'CARRE', "
     "'Carré A2')",
     "SELECT count(*) FROM KM_LIBELLES WHERE CODE_LIB = 'est/A2'"},
    {"libellé du cimetière",
     "INSERT INTO KM_LIBELLES (CODE_LIB, TYPE_LIB, CHAMP1_LIB) VALUES ('EST/A3', 'CARRE', "
     "'Carré A3')",
     "SELECT count(*) FROM KM_LIBELLES WHERE CODE_LIB = '12/EST/A3'"},
    // Homonyms stay two persons, each with the movement that named it.
    {"homonymes",
     "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M) VALUES (990, 1, 'R', "
     "'HOMONYME', 'Jean');\n"
     "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_PREN_M) VALUES (991, 2, 'R', "
     "'HOMONYME', 'Jean')",
     "SELECT count(DISTINCT p.CD_E) - 1 FROM KM_MVT m JOIN KM_PERSSUP p ON p.CD_E = m.CD_E_TITUL "
     "WHERE m.CD_M IN (990, 991) AND p.NOM_E = 'HOMONYME'"},
    // A movement without concession key keeps its holder.
    {"mouvement sans concession",
     "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M) VALUES (982, NULL, 'R', 'SANSCLE')",
     "SELECT count(*) FROM KM_MVT m JOIN KM_PERSSUP p ON p.CD_E = m.CD_E_TITUL WHERE m.CD_M = "
     "982 AND p.NOM_E = 'SANSCLE'"},
    // Keys made of texts that were never unique or never set.
    {"subdivision sans type",
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, TYPE_C, LIB_S) VALUES ('CIM1', 'Y', NULL, 'Carré "
     "Y')",
     "SELECT count(*) FROM KM_SUBDIV WHERE LIB_S = 'Carré Y' AND ID_SUBDIV IS NOT NULL"},
    {"subdivision au code suivi d'un blanc",
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, TYPE_C, LIB_S) VALUES ('CIM1 ', 'W ', 1, 'Carré "
     "W')",
     "SELECT count(*) FROM KM_SUBDIV WHERE LIB_S = 'Carré W' AND ID_SUBDIV IS NOT NULL"},
    {"deux modèles de courrier sous une clé",
     "INSERT INTO KM_DOC (CLE, TEXTE) VALUES ('DOUBLE', 'premier');\n"
     "INSERT INTO KM_DOC (CLE, TEXTE) VALUES ('DOUBLE', 'second')",
     nullptr, "KM_DOC (clé de modèle de document absente ou en double) : CLE = DOUBLE", "33"},
    // Records whose other end is missing or unset keep their persons.
    {"exhumation d'une inhumation disparue",
     "INSERT INTO KM_EXH (NUM_EXH_E, CD_I, CD_C, TYPE_EXH_E, DT_EXH_E, DEM_NOM_E) VALUES (700, "
     "555, 0, 1, '20120505', 'DEMEXH')",
     "SELECT count(*) FROM KM_EXH e JOIN KM_PERSSUP p ON p.CD_E = e.CD_E_DEM WHERE e.NUM_EXH_E = "
     "700 AND p.NOM_E = 'DEMEXH'"},
    {"inhumation sans concession",
     "INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, "
     "PRESENT_I, EXHUM_I, TYPE_CONT_I, NOM_I, PREN_I, DT_INH_I) VALUES (62, NULL, 1, 0, 0, 0, "
     "'C', '1', 0, '1', 'SANSCONC', 'Sam', '20010101')",
     "SELECT count(*) FROM KM_INH i JOIN KM_PERSSUP p ON p.CD_E = i.CD_E_DEFUNT WHERE i.CD_I = 62 "
     "AND p.NOM_E = 'SANSCONC'"},
    {"ancienne facture d'une concession sans attribution",
     "INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F) VALUES (64, 2, 0, "
     "'20150101', 'GOLF');\n"
     "INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, TOTAL_EURO_FA, LIB_FA) VALUES (64, 4, 1, "
     "7, 'Sans attribution')",
     "SELECT CASE WHEN count(*) = 1 THEN 1 ELSE 0 END FROM FA_LIGNE_FACTURE WHERE LIB_ART = 'Sans "
     "attribution' AND TOTAL_EURO = 7",
     "facture 64, concession 2 : ligne non rattachée"},
    // The old invoice's own label goes with its line.
    {"libellé propre d'une ancienne ligne",
     "INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F) VALUES (61, 10, 0, "
     "'20150101', 'GOLF');\n"
     "INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, TOTAL_EURO_FA, LIB_FA) VALUES (61, 4, 1, "
     "12, 'Gravure de la stèle')",
     "SELECT count(*) FROM FA_LIGNE_FACTURE WHERE LIB_ART = 'Gravure de la stèle' AND TOTAL_EURO "
     "= 12"},
    {"montant seul d'une ancienne ligne",
     "INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F, MONTANT_F) VALUES (62, 10, 0, "
     "'20150101', 'GOLF', 45);\n"
     "INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, MONTANT_FA) VALUES (62, 4, 1, 45)",
     nullptr, "CD_F = 62, NUM_ART_FA = 4, MONTANT_FA = 45"},
    {"montant seul d'une ancienne facture", "", nullptr,
     "CD_F = 62, CD_C = 10, CD_I = 0, MONTANT_F = 45"},
    // A receipt number longer than the payments' column.
    {"numéro de quittance trop long",
     "UPDATE KM_INH SET PRIX_E_I = 20, REGLT_EURO_I = 1, MODE_REGLT_I = 1, DT_QUIT_I = "
     "'20100105', NUM_QUIT_I = 'Q-2010-0000000000042' WHERE CD_I = 10",
     nullptr, "CD_I = 10, CD_C = 1, NUM_QUIT_I = Q-2010-0000000000042", "34"},
    // An additional holder whose movement is gone: its link to the concession goes at
    // version 36, named with the person and the concession.
    {"titulaire supplémentaire d'un mouvement disparu",
     "INSERT INTO KM_TIT_MULT (CD_TM, CD_MULT, CD_M, CD_C, T_NOM_M, T_PREN_M) VALUES (945, 945, "
     "556, 10, 'SANSMVT', 'Sophie')",
     nullptr, ", CD_C = 10, CD_E = "},
    {"personne du titulaire supplémentaire d'un mouvement disparu", "", nullptr,
     "SANSMVT Sophie, CD_MULT = 945"},
    // A temporary concession's attribution, billed and paid: its invoice, line and payment go
    // at version 37, each named with its amount and receipt.
    {"facture payée de l'attribution d'une concession temporaire",
     "INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, NUM_CONC_C, DT_EXP_C, DUREE_C) VALUES (30, "
     "'T', 't30', 'C30', '20300101', 5);\n"
     "INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, DT_OP_T_M, DT_EFF_M, PRIX_E_M, "
     "REGLT_EURO_M, MODE_REGLT_M, REF_REGLT_M, NUM_QUIT_M, DT_QUIT_M) VALUES (985, 30, 'A', "
     "'TEMPO', '20250101', '20250101', 120, '1', 1, 'CHQ 50', 'Q-2025-050', '20250110')",
     nullptr, "FA_FACTURE (facture de l'attribution d'une concession temporaire) : ID_FACT = "},
    {"règlement de l'attribution d'une concession temporaire", "", nullptr,
     "NUM_QUIT = Q-2025-050"},
    {"paiement de l'attribution d'une concession temporaire", "", nullptr,
     "FA_PAIEMENT (paiement de l'attribution d'une concession temporaire) : ID_REGLT = "},
    {"ligne de la facture de l'attribution d'une concession temporaire", "", nullptr,
     "FA_LIGNE_FACTURE (ligne de facture de l'attribution d'une concession temporaire)"},
    {"attribution d'une concession temporaire", "", nullptr,
     "KM_MVT (attribution d'une concession temporaire) : CD_M = 985"},
    // Keys the new keys cannot hold: the step refuses the site and names them.
    {"deux cimetières sous un mnémonique",
     "INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('NORD', 'CIM', 'Nord ancien', "
     "21);\n"
     "INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A, NUM_A) VALUES ('NORD ', 'CIM', 'Nord nouveau', "
     "24)",
     nullptr, "MNEMO_A = NORD, NUM_A = 24", "33"},
    {"subdivisions en double",
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, CLE2_S, TYPE_C, LIB_S) VALUES ('CIM1', 'Z', '', 1, "
     "'Carré Z');\n"
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, CLE2_S, TYPE_C, LIB_S) VALUES ('CIM1', 'Z', NULL, "
     "1, 'Carré Z bis')",
     nullptr, "CD_CIM_S = CIM1, CLE1_S = Z", "33"},
    // Blanks around a key make no difference; another concession type makes another key.
    {"subdivisions en double aux blancs près, pas celle d'un autre type",
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, CLE2_S, TYPE_C, LIB_S) VALUES ('CIM1', 'Y', '', 1, "
     "'Carré Y');\n"
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, CLE2_S, TYPE_C, LIB_S) VALUES (' CIM1', 'Y ', "
     "NULL, 1, 'Carré Y bis');\n"
     "INSERT INTO KM_SUBDIV (CD_CIM_S, CLE1_S, CLE2_S, TYPE_C, LIB_S) VALUES ('CIM1', 'Y', '', 2, "
     "'Carré Y autre type')",
     nullptr, "2 ligne(s) à corriger", "33"},
    {"ligne d'un article absent de la nomenclature",
     "INSERT INTO KM_FACT (CD_F, CD_C, CD_I, DT_ENREG_F, DEB_NOM_F) VALUES (63, 10, 0, "
     "'20150101', 'GOLF');\n"
     "INSERT INTO KM_FACT_ART (CD_F, NUM_ART_FA, QTE_FA, TOTAL_EURO_FA, LIB_FA) VALUES (63, 777, "
     "1, 42, 'Article inconnu')",
     nullptr, "CD_F = 63, NUM_ART_FA = 777", "34"},
};

// The engine name is the test parameter. CimFixture already derives from ::testing::Test, so only
// WithParamInterface is added here to provide GetParam.
class CimDirtyRows : public CimFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Opens a new version-20 database on the engine under test. It returns nothing because an
    // ASSERT leaves its function with a bare return; a failure here therefore ends only open, and
    // the test has to look at its own state afterwards.
    void open() {
        // The parameter is a const char*, so it is wrapped in a QString to compare the characters
        // and not the addresses. Any name other than "sqlite" takes the PostgreSQL branch.
        if (QString(GetParam()) == "sqlite") {
            openSqlite();
            return;
        }
        KALMORA_REQUIRE_POSTGRES(pg);
        (void)pg;
        // False means that no server settings were found. A schema that fails to apply still
        // returns true, but the ASSERT inside adopt has then recorded a fatal failure.
        ASSERT_TRUE(openPostgres());
    }
    // A site at version 33 with the chain's population and the rows of the cases.
    void at33(const std::vector<DirtyCase>& cases) {
        // The population goes in while the schema is still at version 20, so that the steps below
        // transform its rows as well as the tables.
        exec(site);
        using Step = quint8 (TMajKalmora::*)();
        // The steps are called one by one because RunUpdate heads for the target version, 38 in
        // SetUp, and would pass 33 before the dirty rows are in. The order matters: each step
        // expects the schema left by the one before it, from 21 up to 33.
        static const Step steps[] = {
            &TMajKalmora::UpdateToVersion21, &TMajKalmora::UpdateToVersion22,
            &TMajKalmora::UpdateToVersion23, &TMajKalmora::UpdateToVersion24,
            &TMajKalmora::UpdateToVersion25, &TMajKalmora::UpdateToVersion26,
            &TMajKalmora::UpdateToVersion27, &TMajKalmora::UpdateToVersion28,
            &TMajKalmora::UpdateToVersion29, &TMajKalmora::UpdateToVersion30,
            &TMajKalmora::UpdateToVersion31, &TMajKalmora::UpdateToVersion32,
            &TMajKalmora::UpdateToVersion33};
        // A result of 2 is a failed step. The assertion then leaves at33, so no dirty row is
        // inserted into a site that is only part of the way to 33.
        for (const Step s : steps)
            ASSERT_NE(maj->RunStep([&] { return (maj.get()->*s)(); }), 2);
        exec(persons33);
        // exec cuts the script at each semicolon followed by a line feed, which is why cases with
        // two statements separate them that way and why no text value may hold that pair. Cases
        // with an empty script insert nothing and check another effect of an earlier case's rows:
        // the payment of movement 985, for instance, is looked for by a case of its own.
        exec(::kalmora::test::DirtyInserts(cases));
        // The steps up to 33 may have written to the same log. Emptying it leaves only the rows of
        // the update under test for failedRows and outcome, so a case cannot be met by a name
        // reported earlier.
        log.Clear();
        // SetUp put the record at 20 and the steps were called directly, so the version reached is
        // set by hand. This comes before the new updater is built on the record, so that RunUpdate
        // sets out from 33.
        app.DbVersion = "33";
        maj = std::make_unique<TMajKalmora>(app);
    }
    ::kalmora::test::DirtyRun outcome() {
        ::kalmora::test::DirtyRun run;
        // The query runs when Count is called, not here, and it goes through this fixture's
        // connection. The result of outcome must therefore be used before TearDown, as both calls
        // in the test do. As an example, the homonyms query gives 2 - 1 = 1 when the two movements
        // point to two persons, and 0 when they were merged into one.
        run.Count = [this](const QString& sql) {
            try {
                return number(sql);
            } catch (...) {
                // A query that throws, for instance on a table or column the schema does not have,
                // becomes a value instead of ending the test, so the remaining cases are still
                // checked.
                return -1;
            }
        };
        // Rows of every status are taken, not just the failed ones: a step that succeeds also
        // names the rows it drops, and the cases that go through to the end look for those names.
        // Each row gives its text first, then its details.
        for (const auto& r : log.Rows)
            run.Report << r.Text << r.Details;
        return run;
    }
    // Read from the database and not from app.DbVersion, so the assertions check what the update
    // really stored there.
    QString version() { return text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"); }
};

// Works in two parts. The cases without a stopping version share one site that must reach the last
// version; then each case with one gets a site of its own, because a single refusal stops the
// whole update and would hide the others.
TEST_P(CimDirtyRows, EveryOldRowIsCarriedOrNamed) {
    open();
    // A fatal failure or a skip inside open returns only from open. Without this check the test
    // would go on with no updater, and at33 would call its steps through a null pointer.
    if (HasFatalFailure() || IsSkipped())
        return;
    std::vector<DirtyCase> going, stopping;
    // The split keeps the order of the table, which some cases depend on: location 502 names
    // cemetery SUD, whose row is inserted by the case of location 501 just before. A refusing case
    // runs alone, so it must bring every row it needs beyond the common population, as the one of
    // invoice 63 does.
    for (const DirtyCase& c : dirtyCases)
        (c.StopsAt ? stopping : going).push_back(c);
    // All these rows live together in one database, so a new case needs keys that do not clash
    // with the others. Refusing cases are free of this: subdivision Y of CIM1 appears in both
    // groups without ever meeting.
    at33(going);
    // Any result but 2 is accepted here. The failed rows are added to the message to show which
    // step broke, and are computed only when the expectation fails.
    EXPECT_NE(maj->RunUpdate(), 2) << failedRows().join("\n").toStdString();
    // This is the TargetDbVersion set in CimFixture::SetUp; the two values have to change
    // together.
    EXPECT_EQ(version(), "38");
    // Checked apart from the result of RunUpdate, so that a row logged as failed is caught even
    // when the update as a whole does not return 2. Comparing with an empty list prints the
    // offending rows.
    EXPECT_EQ(failedRows(), QStringList());
    // The queries of the cases run against the final schema, so they use its tables and columns,
    // such as FA_LIGNE_FACTURE for the old invoice lines. The result is the list of cases not met.
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(going, outcome()), QStringList());
    // Each refusing case on a site of its own: the site stays at the version it was brought to
    // and the report says why.
    for (const DirtyCase& c : stopping) {
        // All refusing cases run in one test body, so the name of the case is attached to each
        // failure in this pass of the loop.
        SCOPED_TRACE(c.What);
        // GoogleTest calls these two only once around the whole test, so they are called by hand
        // to drop the updater and connection and build new ones. The calls stay paired: the first
        // TearDown closes the opening SetUp, and the last SetUp is closed by the framework.
        TearDown();
        SetUp();
        // The database counter survives TearDown, so on SQLite the first refusing case opens
        // cim2.db after the cim1.db of the shared site, and no rows carry over.
        open();
        // The whole chain from 20 to 33 is replayed for this single case, and the log, which SetUp
        // does not empty, is cleared there.
        at33({c});
        EXPECT_EQ(maj->RunUpdate(), 2);
        // The version expected is the last one completed. With "33" the first step of the update
        // refuses the site; with "34", as for the overlong receipt number, the step to 34 is kept
        // and the next one refuses.
        EXPECT_EQ(version(), c.StopsAt);
        EXPECT_EQ(::kalmora::test::UnmetDirtyCases({c}, outcome()), QStringList());
    }
}

// The parameter also serves as the suffix of the test name, as in
// Engines/CimDirtyRows.EveryOldRowIsCarriedOrNamed/sqlite, so it may hold only letters, digits and
// underscores. "sqlite" must stay spelled as open compares it.
INSTANTIATE_TEST_SUITE_P(Engines, CimDirtyRows, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
