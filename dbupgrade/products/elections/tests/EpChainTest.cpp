// The elections updater on a town at 30 with two simulations: the steps chained on each other's
// output, the program's run with its installs in place, the simulation rule, the inversion of
// the supplementary-lists right, the third parties' statement for each kind, and a failed
// step's rollback.
#include "ProductFixture.h"
#include "UEpBaseSchema.h"
#include "UMajLunaver.h"

using namespace dbupgrade;

namespace {

// One statement per line: openSite cuts this text at the line breaks, so a statement or a value
// must not span two lines. Electors 3 to 8 are the name cases of steps 35 and 36, electors 20 to
// 22 the registrations that 37 examines, and elector 23 the fixed station of 38. The tests quote
// these values, so a changed row changes their expected results.
const char* Town =
    R"(INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, CL_1_E, TIERS_L) VALUES (1, 'DUPONT', 'Jean', 11, 0)
INSERT INTO ELECTEUR (CL_L, NM_L, PR_L, CL_1_E, TIERS_L) VALUES (2, 'O''BRIEN', 'Ann', 12, 0)
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_MAJU_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L, HOL_USA_L) VALUES (3, 'Abc', 1, 'ÉLOI', 'Abc', 'ABC', 'Xyz', 'XYZ', 'K')
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_MAR_L, NM_MAR_MAJU_L, HOL_MAR_L, NM_USA_L, NM_USA_MAJU_L) VALUES (4, 'Abc', 1, 'Abc', 'ABC', 'AB', 'Abc', 'ABC')
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L) VALUES (5, 'Abc', 1, 'Abc', 'ABC', 'ABC', 'ABC')
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_USA_L, NM_USA_MAJU_L) VALUES (6, 'Abc', 1, 'Xyz', 'XYZ')
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_MAJU_L) VALUES (7, 'Élie', 7, 'ÉLIE')
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, NM_MAJU_L, NM_MAR_L, NM_MAR_MAJU_L, NM_USA_L, NM_USA_MAJU_L) VALUES (8, 'X', 1, 'ÉÈÔ-Ø', 'D''Été', 'D''ÉTÉ', 'O''Neil', 'O''NEIL')
INSERT INTO EP_TIERS (CL_TI, NM_TI, CL_L_TI, CL_1_E_TI) VALUES (1, 'DUPONT', 1, 0)
INSERT INTO EP_TIERS (CL_TI, NM_TI, CL_L_TI, CL_1_E_TI, NM_MAJU_TI) VALUES (2, 'EXTERNE', 0, 99, 'ÉLIE')
INSERT INTO EP_CHGINS (CL_CI, MODELE_CI, ETAT_CI) VALUES (1, ' C ', 1)
INSERT INTO EP_CHGINS (CL_CI, MODELE_CI, ETAT_CI) VALUES (2, '7B', 0)
INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (1, 'Paris', 101)
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE) VALUES (20, 'JEUNE', 5, '15/03/1998', '10/02/2016', 104, 0)
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE) VALUES (21, 'AINE', 6, '15/03/1998', '10/02/2017', 104, 0)
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, DT_NAI_L, DT_INS_L, MF_INS_L, RC_CODE) VALUES (22, 'BIZARRE', 1, '15/0x/1998', '10/02/2016', 104, 0)
INSERT INTO ELECTEUR (CL_L, NM_L, ST_L, CL_1_E, BV_FIXE_L) VALUES (23, 'FIXE', 1, -1, 0)
INSERT INTO COMMISSION (CL_COM, IO1_COM) VALUES (1, 1)
INSERT INTO EP_DIV (CODE, ANNEE, NUMERO) VALUES ('ECHBUR', 3, 9)
INSERT INTO ASS_AFFECT (CL_AF, HR_DEB_AF, HR_FIN_AF) VALUES (1, '08:00', '12:00')
INSERT INTO ASS_AFFECT (CL_AF, HR_DEB_AF, HR_FIN_AF) VALUES (2, '', '18:00')
INSERT INTO ASS_AFFECT (CL_AF, HR_DEB_AF, HR_FIN_AF) VALUES (3, '14:00', NULL)
INSERT INTO FCTASS (CL_FA, LIB_FA) VALUES (1, 'Président')
INSERT INTO EP_DIV (CODE, VALEUR, TYPE) VALUES ('LEMG_ETA', 'x', 'P')
INSERT INTO EP_ETATS (NUM_ED, FAMILLE, CODE, NM_ETAT) VALUES (4, 'LISTE', 'EP_L_EMRG_A3PA', 'L_EmgPay.wde')
INSERT INTO EP_ETATS (NUM_ED, FAMILLE, CODE, NM_ETAT) VALUES (5, 'LISTE', 'EP_L_EMRG_MAT', 'Autre.wde')
INSERT INTO EP_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (3, 'SERVICE', 'ELEC', 'Elections')
INSERT INTO BUREAUX (CL_B, NM_B) VALUES (1, 'Mairie')
INSERT INTO BUREAUX1 (CL_B, NM_B) VALUES (1, 'Mairie')
INSERT INTO BUREAUX2 (CL_B, NM_B) VALUES (1, 'Ecole')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('EP_A', 'EP_0001')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('EP_B', 'EP_0102')
INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('EP_BX', 'EP_0102'))";

// Gives each test a town at 30 and an updater to move it. A test opens the site, makes an updater,
// runs steps through chain or RunStep, then reads the database with the small queries below and
// the log through the base fixture.
class EpChain : public ProductFixture {
protected:
    // Returns false when the base fixture cannot open its site. Without simulations it empties
    // SIMU but leaves BUREAUX1 and the other numbered tables, so a test can see whether a step
    // goes by the rows of SIMU or by the tables present.
    bool openSite(bool simulations = true) {
        if (!open())
            return false;
        QString error;
        // An ASSERT would not compile in a function that returns a bool, so a schema error is
        // recorded and the function goes on.
        EXPECT_TRUE(lunaver::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        for (const QString& s : QString(Town).split('\n', Qt::SkipEmptyParts))
            data->ADOCnx.execute(s);
        if (!simulations)
            data->ADOCnx.execute("DELETE FROM SIMU");
        // The schema and the rows went in through ADOCnx directly, so the refresh and the
        // detection have to follow them.
        cnx->RefreshTables();
        detect();
        return true;
    }
    // Sets the version on the updater object alone; the database stays as it is. The caller must
    // therefore give the version the site has reached, unless it means to replay a step.
    std::unique_ptr<TMajLunaver> updater(const QString& version) {
        auto u = std::make_unique<TMajLunaver>(record("EP"));
        u->DbVersion = version;
        return u;
    }
    // Runs the steps from first to last, both included and both between 31 and 39, since the
    // version minus 31 is the index in the table. The last argument of step is the result
    // expected: 1 for a step that warns on this town, 0 for the others.
    void chain(TMajLunaver& u, int from, int to) {
        using S = quint8 (TMajLunaver::*)();
        static const S steps[] = {&TMajLunaver::UpdateToVersion31, &TMajLunaver::UpdateToVersion32,
                                  &TMajLunaver::UpdateToVersion33, &TMajLunaver::UpdateToVersion34,
                                  &TMajLunaver::UpdateToVersion35, &TMajLunaver::UpdateToVersion36,
                                  &TMajLunaver::UpdateToVersion37, &TMajLunaver::UpdateToVersion38,
                                  &TMajLunaver::UpdateToVersion39};
        // 31, 32 and 36 warn for their absent query packages, 37 for an unreadable date.
        for (int v = from; v <= to; ++v)
            step(u, v, steps[v - 31], v == 31 || v == 32 || v == 36 || v == 37 ? 1 : 0);
    }
    // Compares the whole group name, so EP_B does not answer for EP_BX. A right written twice
    // still counts as held, which is why the tests also check exact counts.
    bool holds(const QString& group, const QString& right) {
        return count("GROUPES", "GR_GR = '" + group + "' AND EL_GR = '" + right + "'") > 0;
    }
    // Returns the declared length of a text column. PostgreSQL stores unquoted names in lower
    // case, hence toLower. SQLite does not enforce the length and keeps it just in the text of
    // CREATE TABLE, where "NM_B VARCHAR(100)" gives 100. A column that is not found gives 0.
    int width(const QString& table, const QString& column) {
        if (postgres())
            return int(number("SELECT character_maximum_length FROM information_schema.columns "
                              "WHERE table_name = '" +
                              table.toLower() + "' AND column_name = '" + column.toLower() + "'"));
        const QString sql = text("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
        const QRegularExpression re(column + R"(\s+VARCHAR\((\d+)\))",
                                    QRegularExpression::CaseInsensitiveOption);
        return re.match(sql).captured(1).toInt();
    }
};

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in, and here
// that must be the test itself. With no argument openSite takes its default and keeps the
// simulations.
#define OPEN_TOWN(...)                                                                             \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite(__VA_ARGS__));                                                        \
    } while (false)

} // namespace

// One updater runs the four steps, and the checks come after the last of them. They therefore also
// show that the later steps leave the work of the earlier ones in place.
TEST_P(EpChain, StepsFrom30To34OnTheOutputOfEachOther) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 34);
    EXPECT_EQ(versions("EP"), "08.04.00/34");
    // 31: tables, widened labels with their copies, parameters, labels kept once.
    for (const char* t : {"EP_DOCUMENTS", "EP_EDITIONS", "EP_RAPPORTS", "EP_REPDOCDEF", "PROCU_V"})
        EXPECT_TRUE(hasTable(t)) << t;
    for (const char* t : {"BUREAUX", "BUREAUX1", "BUREAUX2"})
        EXPECT_EQ(width(t, "NM_B"), 100) << t;
    // Widening must keep the rows and not mix up the copies: simulation 2 calls station 1 Ecole,
    // while simulation 1 calls it Mairie.
    EXPECT_EQ(text("SELECT NM_B FROM BUREAUX2 WHERE CL_B = 1"), "Ecole");
    // Still 31 at version 34: steps 32 to 34 leave this column alone, and it reads 36 once steps
    // 35 and 36 have run.
    EXPECT_EQ(text("SELECT VERSIONBD FROM PARAM"), "31");
    EXPECT_EQ(number("SELECT GESTDOC FROM PARAM"), 1);
    // The town already holds this label, so a count of 1 means that the step did not insert it
    // again.
    EXPECT_EQ(count("EP_LIB", "TYPE_LIB = 'SERVICE' AND CODE_LIB = 'ELEC'"), 1);
    EXPECT_EQ(count("EP_LIB", "TYPE_LIB = 'MBRBUR-CAR'"), 1);
    EXPECT_EQ(count("EP_ETATS", "CODE = 'EP_L_RADNTR'"), 1);
    // 31's rights: the new ones to the administrators, the inversion to exactly its groups.
    EXPECT_TRUE(holds("EP_ADMIN", "EP_0106"));
    // EP_A starts with EP_0001 and loses it. EP_B and EP_BX start with EP_0102 and no EP_0001, and
    // gain it.
    EXPECT_FALSE(holds("EP_A", "EP_0001"));
    EXPECT_FALSE(holds("EP_AGENT", "EP_0001"));
    EXPECT_TRUE(holds("EP_B", "EP_0001"));
    EXPECT_TRUE(holds("EP_BX", "EP_0001"));
    EXPECT_EQ(count("GROUPES", "EL_GR = 'EP_0001'"), 3); // EP_ADMIN, EP_B, EP_BX
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'EP_0202'"),
              "Découpage\\Electoral\\Circonscription");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'EP_8010'"),
              "Affiche l'échéancier à l'ouverture de l'application");
    // 32: export fields, reports, third parties, time slots.
    EXPECT_EQ(count("EXP_PREF"), 32);
    EXPECT_EQ(number("SELECT POS_EXP FROM EXP_PREF WHERE ID_EXP = 128"), 4);
    // The two reports start with a .wde file. This one gets a new file name, while the next,
    // Autre.wde, is left as the site set it.
    EXPECT_EQ(text("SELECT NM_ETAT FROM EP_ETATS WHERE CODE = 'EP_L_EMRG_A3PA'"), "L_EMGA3PA.ETA");
    EXPECT_EQ(text("SELECT NM_ETAT FROM EP_ETATS WHERE CODE = 'EP_L_EMRG_MAT'"), "Autre.wde");
    // Third party 1 points to elector 1, whose CL_1_E is 11, so its 0 becomes 11. Third party 2
    // has 0 as its elector, falls outside the update and keeps 99.
    EXPECT_EQ(number("SELECT CL_1_E_TI FROM EP_TIERS WHERE CL_TI = 1"), 11);
    EXPECT_EQ(number("SELECT CL_1_E_TI FROM EP_TIERS WHERE CL_TI = 2"), 99);
    EXPECT_EQ(number("SELECT TIERS_L FROM ELECTEUR WHERE CL_L = 1"), 1);
    // The town's three assignments give two slots. Assignment 3 has a start and no end: its slot
    // is kept, and the end stays null and does not become an empty text.
    EXPECT_EQ(count("ASS_TR_HOR"), 2);
    EXPECT_EQ(text("SELECT HR_DEB_ATH FROM ASS_TR_HOR WHERE CL_AF_ATH = 3"), "14:00");
    EXPECT_TRUE(scalar("SELECT HR_FIN_ATH FROM ASS_TR_HOR WHERE CL_AF_ATH = 3").isNull());
    EXPECT_EQ(count("EP_DIV", "CODE = 'LEMG_ETA'"), 0);
    EXPECT_EQ(count("FCTASS", "FA_UNIQUE = 0"), 1);
    // 33, 34.
    EXPECT_TRUE(hasColumn("INSOFF", "LCOMM_AI"));
    EXPECT_EQ(count("EP_TRANCHES"), 10);
    // The last of the ten ranges has no upper bound; the first starts at 17.
    EXPECT_TRUE(scalar("SELECT FIN_TA FROM EP_TRANCHES WHERE ID_TA = 10").isNull());
    EXPECT_EQ(number("SELECT DEB_TA FROM EP_TRANCHES WHERE ID_TA = 1"), 17);
    EXPECT_EQ(count("MENU_ITEMS"), 32);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_PROFILS WHERE ID = 1"), "Default");
    EXPECT_TRUE(holds("EP_ADMIN", "EP_0610"));
}

// Follows six electors through the merge of step 35 and the folding of step 36. Both rewrite the
// same name columns, so the values read at the end are the combined result.
TEST_P(EpChain, Steps35And36MergeTheUsageNamesAndFoldTheCapitals) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 36);
    EXPECT_EQ(versions("EP"), "08.06.00/36");
    EXPECT_EQ(text("SELECT VERSIONBD FROM PARAM"), "36");
    // 35: one change with " C " read: every model row gets 0.
    EXPECT_EQ(number("SELECT TYPE_CHG FROM MODELE_C WHERE CL_MC = 1"), 0);
    EXPECT_EQ(number("SELECT POS_EXP FROM EXP_PREF WHERE ID_EXP = 135"), 35);
    // 36: the parameter rewritten as the single row (ECHBUR, 1, 5); copies get their columns.
    EXPECT_EQ(count("EP_DIV", "CODE = 'ECHBUR'"), 1);
    // The town had 9 here, with 3 as its year, so 5 shows that the old row was replaced and not
    // kept beside the new one.
    EXPECT_EQ(number("SELECT NUMERO FROM EP_DIV WHERE CODE = 'ECHBUR'"), 5);
    EXPECT_TRUE(hasColumn("CANTONS2", "CODE_SUBDIV_C"));
    EXPECT_TRUE(hasColumn("CIRCONSCRIPTIONS1", "CR_CODE_SUBDIV"));

    // A null in married, marriedUp or usage means that the column must be empty. A null in family
    // means that the column is not checked.
    struct Case {
        int key;
        const char *married, *marriedUp, *usage, *family;
        int kind;
    };
    // Elector 3, Abc with usage name Xyz, becomes "Abc (Xyz)" and its usage name is cleared.
    // Elector 5 shows that the comparison respects case: Abc and ABC differ and are merged. Kind 0
    // is left to elector 6, who has a usage name and no married name. Elector 8 has accents in
    // both capital columns, and both are folded.
    const Case cases[] = {
        {3, "Abc (Xyz)", "ABC (XYZ)", nullptr, "ELOI", 1},            // merged, capitals folded
        {4, "Abc", "ABC", nullptr, nullptr, 1},                       // equal: usage cleared only
        {5, "Abc (ABC)", "ABC (ABC)", nullptr, nullptr, 1},           // differ by case
        {6, nullptr, nullptr, "Xyz", nullptr, 0},                     // no married name: kept
        {7, nullptr, nullptr, nullptr, "ÉLIE", 1},                    // status 7: not folded
        {8, "D'Été (O'Neil)", "D'ETE (O'NEIL)", nullptr, "EEO-Ø", 1}, // quotes bound, Ø kept
    };
    for (const Case& c : cases) {
        const QString where = QString(" FROM ELECTEUR WHERE CL_L = %1").arg(c.key);
        auto value = [&](const char* col) { return scalar(QString("SELECT ") + col + where); };
        // Accepts NULL as well as an empty text when no value is wanted, so the cases do not
        // depend on which of the two a step writes.
        auto expect = [&](const char* col, const char* want) {
            const QVariant v = value(col);
            if (want)
                EXPECT_EQ(v.toString(), QString::fromUtf8(want)) << c.key << " " << col;
            else
                EXPECT_TRUE(v.isNull() || v.toString().isEmpty()) << c.key << " " << col;
        };
        expect("NM_MAR_L", c.married);
        expect("NM_MAR_MAJU_L", c.marriedUp);
        expect("NM_USA_L", c.usage);
        if (c.family)
            expect("NM_MAJU_L", c.family);
        EXPECT_EQ(number("SELECT TYPE_NOM_USAGE_L" + where), c.kind) << c.key;
    }
    // The merged name carries the key of its text; the equal pair keeps its own key.
    EXPECT_EQ(text("SELECT HOL_MAR_L FROM ELECTEUR WHERE CL_L = 3"),
              TMajLunaver::PhoneticKey("Abc (Xyz)"));
    // Without this check the comparison above would also succeed if both keys were empty.
    EXPECT_FALSE(TMajLunaver::PhoneticKey("Abc (Xyz)").isEmpty());
    EXPECT_EQ(text("SELECT HOL_MAR_L FROM ELECTEUR WHERE CL_L = 4"), "AB");
    EXPECT_TRUE(scalar("SELECT HOL_USA_L FROM ELECTEUR WHERE CL_L = 3").isNull());
    EXPECT_EQ(text("SELECT NM_IMPR_L FROM ELECTEUR WHERE CL_L = 3"), "Abc (Xyz)");
    // Third parties are folded whatever their status.
    EXPECT_EQ(text("SELECT NM_MAJU_TI FROM EP_TIERS WHERE CL_TI = 2"), "ELIE");

    // A second fold finds nothing to write.
    const int before = log.Count();
    // The log length is compared as well as the result, so a fold that rewrote names and reported
    // it would be noticed even if it returned 0.
    EXPECT_EQ(u->FoldUpperNames(-1), 0);
    EXPECT_EQ(log.Count(), before);
}

// BUREAUX1 still exists here and keeps its width of 35, which shows that the step takes the
// simulations from the rows of SIMU.
TEST_P(EpChain, WithoutSimulationsOnlyTheMainTablesChange) {
    OPEN_TOWN(false);
    auto u = updater("30");
    chain(*u, 31, 31);
    EXPECT_EQ(width("BUREAUX", "NM_B"), 100);
    EXPECT_EQ(width("BUREAUX1", "NM_B"), 35);
}

// An inversion applied twice would return EP_0001 to EP_A and take it from EP_B, so the second
// pass has to recognise that the first took place.
TEST_P(EpChain, ARerunOf31KeepsTheFirstInversionAndAddsNoLabel) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 31);
    // The step again, as after a failure further on where nothing was rolled back.
    auto again = updater("30");
    // A second updater, again at 30, runs on a database that already has the output of 31. The
    // result expected is the same warning as the first time.
    step(*again, 31, &TMajLunaver::UpdateToVersion31, 1);
    EXPECT_FALSE(holds("EP_A", "EP_0001"));
    EXPECT_TRUE(holds("EP_B", "EP_0001"));
    // One label is the town's own SERVICE/ELEC, the other the MBRBUR-CAR that step 31 adds.
    EXPECT_EQ(count("EP_LIB"), 2);
}

// Goes through the whole program and not through chain, so the products installed between the
// steps are included. The order is read from the headings of the log.
TEST_P(EpChain, TheProgramsRunInstallsMailAndQueriesAt30AndOnlineServicesAt33) {
    OPEN_TOWN();
    EXPECT_EQ(run("EP"), 1) << failedRows().join("\n").toStdString();
    const QStringList h = headings();
    // No title before the installs at 30; one before every step.
    EXPECT_NE(h.first(), "Lunaver");
    // The position of the first title separates the installs made at 30, which must stand before
    // it, from the steps.
    const int first = int(h.indexOf("Lunaver"));
    EXPECT_TRUE(h.mid(0, first).contains("Varnost")) << h.join(" | ").toStdString();
    EXPECT_TRUE(h.mid(0, first).contains("querydeskV2")) << h.join(" | ").toStdString();
    EXPECT_EQ(h[first + 1], "Mise à jour vers la version 31");
    // The title comes back after step 31 because it is written again ahead of 32.
    EXPECT_EQ(h[first + 2], "Lunaver");
    const int at33 = int(h.indexOf("Mise à jour vers la version 33"));
    const int at34 = int(h.indexOf("Mise à jour vers la version 34"));
    // The title of 34 is the heading just before the step, which gives the upper bound for the
    // online-services block below.
    EXPECT_EQ(h[at34 - 1], "Lunaver");
    // The online-services product's block between 33 and the title of 34.
    const int online = int(h.indexOf("Sondrel"));
    EXPECT_GT(online, at33) << h.join(" | ").toStdString();
    EXPECT_LT(online, at34 - 1);
    EXPECT_EQ(h[online + 1], "Initialisation du module QNT version 1");
    EXPECT_EQ(versions("EP"), "08.09.00/39");
    // The value "absent" stands for a product with no recorded version, so these three lines check
    // that the installs left their versions in the database.
    EXPECT_NE(versions("VQM"), "absent");
    EXPECT_NE(versions("RQ"), "absent");
    EXPECT_NE(versions("QNT"), "absent");
}

// The failure is provoked inside step 32, after 31 has succeeded, so the rollback must take back
// 32 and leave 31.
TEST_P(EpChain, AFailedStepRollsBackAndItsRerunMatchesAnUninterruptedOne) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 31);
    // Makes the statement containing this text fail. It has to be cleared before the rerun, or
    // step 32 would fail again at the same place.
    failOn("FCTASS SET FA_UNIQUE");
    EXPECT_EQ(u->RunStep([&] { return u->UpdateToVersion32(); }), 2);
    failOn({});
    // Tables created by the step went away with the rollback, so the connection's view of them is
    // renewed before the checks and the rerun.
    cnx->RefreshTables();
    EXPECT_EQ(versions("EP"), "08.01.00/31");
    // A completed step 32 leaves EXP_PREF with 32 rows; here the table itself must be gone.
    EXPECT_FALSE(hasTable("EXP_PREF"));
    step(*u, 32, &TMajLunaver::UpdateToVersion32, 1);
    // These are the counts the first test finds after an uninterrupted chain, so nothing was left
    // half done or inserted twice.
    EXPECT_EQ(count("EXP_PREF"), 32);
    EXPECT_EQ(count("ASS_TR_HOR"), 2);
}

// Calls AddReport alone on the base schema, with no step run before it.
TEST_P(EpChain, AReportCodeThatExistsIsLeftAndQuotesAreBound) {
    OPEN_TOWN();
    auto u = updater("31");
    const int before = count("EP_ETATS");
    // The family, title and file differ from the existing row, so the code by itself decides that
    // the report is already there. Leaving it counts as success, result 0.
    EXPECT_EQ(u->AddReport("AUTRE", "EP_L_EMRG_MAT", "Titre", "x.eta", "0"), 0);
    EXPECT_EQ(count("EP_ETATS"), before);
    // A quote stands in the family, the code, the title and the file name, so one value joined
    // into the SQL text and not bound would break the statement.
    EXPECT_EQ(u->AddReport("F'A", "C'O", "L'état d'O'Brien", "x'.eta", "0"), 0);
    EXPECT_EQ(text("SELECT NM_ED FROM EP_ETATS WHERE CODE = 'C''O'"), "L'état d'O'Brien");
}

TEST_P(EpChain, Steps37To39ReclassifyPlaceTheExportFieldsAndFinishAt39) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 39);
    EXPECT_EQ(versions("EP"), "08.09.00/39");
    EXPECT_EQ(text("SELECT VERSIONBD FROM PARAM"), "39");
    // 37: reclassification, codes from the status, motifs, key of the model rows.
    EXPECT_EQ(number("SELECT MF_INS_L FROM ELECTEUR WHERE CL_L = 20"), 107);
    EXPECT_EQ(number("SELECT MF_INS_L FROM ELECTEUR WHERE CL_L = 21"), 104);
    EXPECT_EQ(number("SELECT MF_INS_L FROM ELECTEUR WHERE CL_L = 22"), 104);
    EXPECT_NE(findRow("Reclassement des inscriptions d'office"), nullptr);
    // The code follows the elector's status: 5 gives 1 for elector 20, 6 gives 2 for elector 21,
    // and status 1 leaves 0 for elector 22.
    EXPECT_EQ(number("SELECT RC_CODE FROM ELECTEUR WHERE CL_L = 20"), 1);
    EXPECT_EQ(number("SELECT RC_CODE FROM ELECTEUR WHERE CL_L = 21"), 2);
    EXPECT_EQ(number("SELECT RC_CODE FROM ELECTEUR WHERE CL_L = 22"), 0);
    EXPECT_EQ(text("SELECT MF_DESI FROM MF_INS WHERE MF_CODE = 105"),
              "Inscription d'office L11-2 alinéa 2");
    EXPECT_EQ(number("SELECT IO2_1_COM FROM COMMISSION WHERE CL_COM = 1"), 1);
    EXPECT_EQ(count("EDITIONS_PARAM"), 4);
    EXPECT_TRUE(hasColumn("BUREAUX2", "POS_Y_B"));
    // 38: cantons and their copies current, the fixed stations.
    EXPECT_TRUE(hasColumn("CANTONS1", "ACTUAL_C"));
    // Elector 23 has -1 in CL_1_E and gets the mark. Elector 1, with 11 there, must still have 0,
    // as the end of this test checks.
    EXPECT_EQ(number("SELECT BV_FIXE_L FROM ELECTEUR WHERE CL_L = 23"), 1);
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'EP_0609'"),
              "INSEE - Envoi - Annuler un envoi");
    EXPECT_EQ(text("SELECT MF_DESI FROM MF_RAD WHERE MF_CODE = 103"),
              "Changement de commune(INSEE)");
    // 39: the export fields in order, the copies widened.
    auto position = [&](int id) {
        return number(QString("SELECT POS_EXP FROM EXP_PREF WHERE ID_EXP = %1").arg(id));
    };
    // Field 138 goes in after 119 and field 139 after 121, and the fields behind them move up: 120
    // to 22, 121 to 23, 122 to 25.
    EXPECT_EQ(position(119), 20);
    EXPECT_EQ(position(138), 21);
    EXPECT_EQ(position(120), 22);
    EXPECT_EQ(position(121), 23);
    EXPECT_EQ(position(139), 24);
    EXPECT_EQ(position(122), 25);
    EXPECT_EQ(position(123), 26);
    EXPECT_EQ(position(137), 39);
    EXPECT_EQ(count("EXP_PREF"), 39);
    // As many distinct positions as fields means that the moves left no two fields on the same
    // place.
    EXPECT_EQ(number("SELECT COUNT(DISTINCT POS_EXP) FROM EXP_PREF"), 39);
    EXPECT_EQ(width("SECTPOST2", "SP_DESIG"), 100);
    EXPECT_EQ(width("CANTONS1", "CODE_SUBDIV_C"), 10);
    EXPECT_EQ(number("SELECT BV_FIXE_L FROM ELECTEUR WHERE CL_L = 1"), 0);

    // The program again: nothing left to do.
    detect();
    log.Clear();
    EXPECT_EQ(run("EP"), 0);
    EXPECT_EQ(headings(), QStringList({"Lunaver"}));
}

// Removes the one change that had been read and adds a second model row with another number, so
// that step 37 can build its key on (NUMCOM, TYPE_CHG).
TEST_P(EpChain, WithoutAChangeFileTheModelCKeyHoldsAndRefusesADuplicate) {
    OPEN_TOWN();
    exec("DELETE FROM EP_CHGINS WHERE ETAT_CI = 1;"
         "INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (2, 'Lyon', 102)");
    auto u = updater("30");
    chain(*u, 31, 37);
    EXPECT_EQ(count("MODELE_C", "TYPE_CHG = 0"), 2);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "MODELE_C", "PK_MODELE_C"));
    const TMajRow* filled = findRow("Type de changement des fiches C");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->Details, QStringList("2 fiche(s) sans type de changement : type 0 (fichier "
                                           "C) donné"));
    // Notice number 3 is new, but Paris already holds 101 with type 0. The refusal can therefore
    // come just from the key on (NUMCOM, TYPE_CHG).
    EXPECT_THROW(exec("INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM, TYPE_CHG) VALUES (3, 'Nice', "
                      "101, 0)"),
                 ado::Error);
    EXPECT_EQ(count("MODELE_C"), 2);
}

// Two model rows share 101 and both get type 0, so the pair is not unique and the new key cannot
// be built. Step 37 must fail, keep version 36 and log the rows to correct.
TEST_P(EpChain, AModelCDuplicateKeepsTheOldKeyAndNamesTheRows) {
    OPEN_TOWN();
    exec("INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (2, 'Paris 2', 101)");
    auto u = updater("30");
    chain(*u, 31, 36);
    EXPECT_EQ(u->RunStep([&] { return u->UpdateToVersion37(); }), 2);
    cnx->RefreshTables();
    EXPECT_EQ(versions("EP"), "08.06.00/36");
    // The old and the new key have the same name, so this shows merely that a key is there. The
    // insert at the end tells which one: notice 1 with number 103 would pass the new key and is
    // refused by the old.
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "MODELE_C", "PK_MODELE_C"));
    const TMajRow* r = findRow("PK_MODELE_C (NUMCOM, TYPE_CHG) impossible");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Status, 3);
    EXPECT_TRUE(r->Details.contains("CL_MC = 1, NUMCOM = 101, TYPE_CHG = 0"));
    EXPECT_TRUE(r->Details.contains("CL_MC = 2, NUMCOM = 101, TYPE_CHG = 0"));
    // The old key still refuses a second notice 1.
    EXPECT_THROW(exec("INSERT INTO MODELE_C (CL_MC, LI_NAI, NUMCOM) VALUES (1, 'Nice', 103)"),
                 ado::Error);
}

// Field 138 is planted before step 39, which adds a field with that number. The label of 119 and
// the position of 120 are read first, as values that must come back unchanged after the failure.
TEST_P(EpChain, TheExportFieldsRollBackWhenField138Exists) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 38);
    exec("INSERT INTO EXP_PREF (ID_EXP, LIB_EXP, POS_EXP) VALUES (138, 'Déjà là', 99)");
    const QString label = text("SELECT LIB_EXP FROM EXP_PREF WHERE ID_EXP = 119");
    const qlonglong at120 = number("SELECT POS_EXP FROM EXP_PREF WHERE ID_EXP = 120");
    EXPECT_EQ(u->RunStep([&] { return u->UpdateToVersion39(); }), 2);
    cnx->RefreshTables();
    EXPECT_EQ(text("SELECT LIB_EXP FROM EXP_PREF WHERE ID_EXP = 119"), label);
    EXPECT_EQ(number("SELECT POS_EXP FROM EXP_PREF WHERE ID_EXP = 120"), at120);
    EXPECT_EQ(versions("EP"), "08.08.00/38");
    // Alone (no step transaction around it), the routine takes its own statements back too.
    EXPECT_EQ(u->AddMissingExportFields(), 2);
    EXPECT_EQ(text("SELECT LIB_EXP FROM EXP_PREF WHERE ID_EXP = 119"), label);
}

// Runs each EpChain test once per engine of the list.
INSTANTIATE_TEST_SUITE_P(Engines, EpChain, KALMORA_ENGINES);

// Here moved is the answer expected and ok tells whether both dates could be read. An unreadable
// date gives false for both, so ok is what separates it from an elector who simply does not
// qualify.
TEST(EpReclassification, TheYoungElectorsOfAnAutomaticRegistration) {
    struct Case {
        const char *birth, *registration;
        bool moved, ok;
    };
    // The age is the difference between the years, not the age on the day. For 15/03/1998 and
    // 10/02/2017 it is 19, although the birthday is still a month away. The last three dates fail
    // on a letter in the month, a year of two digits and a blank in the month.
    const Case cases[] = {
        {"15/03/1998", "10/02/2017", false, true}, // 19 in January-February: not below 19
        {"15/03/1998", "10/02/2016", true, true},  // 18 < 19
        {"15/03/1998", "10/10/2015", true, true},  // 17 < 18 later in the year
        {"15/04/1998", "10/10/2015", false, true}, // not born in March
        {"15/03/1998", "10/10/2016", false, true}, // 18, not below 18
        {"15/0x/1998", "10/02/2016", false, false}, {"15/03/19", "10/02/2016", false, false},
        {"15/03/1998", "10/ 2/2016", false, false},
    };
    for (const Case& c : cases) {
        // Starts as true, so a false below must have been set by the call.
        bool ok = true;
        EXPECT_EQ(TMajLunaver::Reclassified(c.birth, c.registration, ok), c.moved)
            << c.birth << " " << c.registration;
        EXPECT_EQ(ok, c.ok) << c.birth << " " << c.registration;
    }
}

TEST(EpNames, RemoveAccentsReplacesTheTwentySevenCapitalsOnly) {
    // One letter replaces one letter, 27 in and 27 out, so a folded name keeps its length.
    // Lower-case letters, Ø and the ligatures Œ and Æ pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝ", "AAAAAACEEEEIIIIDNOOOOOUUUUY"},
        {"ÉÈÔ-Ø", "EEO-Ø"},
        {"éèà", "éèà"},
        {"", ""},
        {"LŒUVRE ÆSOP", "LŒUVRE ÆSOP"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TMajLunaver::RemoveAccents(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// The statements of the kinds without a server here, as they are sent.
TEST(EpStatements, TheThirdPartiesKeyForEachKind) {
    // Access joins the two tables in the UPDATE itself, while Oracle takes the value from a
    // correlated subquery. Both keep the filter CL_L_TI > 0. The comparison is exact, down to the
    // two spaces before WHERE.
    EXPECT_EQ(TMajLunaver::ThirdPartyKeyStatement(ado::tbAccess).toStdString(),
              "UPDATE EP_TIERS T, ELECTEUR E SET T.CL_1_E_TI = E.CL_1_E  WHERE T.CL_L_TI=E.CL_L "
              "AND T.CL_L_TI > 0");
    EXPECT_EQ(TMajLunaver::ThirdPartyKeyStatement(ado::tbOracle).toStdString(),
              "UPDATE EP_TIERS T SET T.CL_1_E_TI = (SELECT E.CL_1_E FROM ELECTEUR E WHERE "
              "T.CL_L_TI=E.CL_L) WHERE T.CL_L_TI > 0");
    // The middle number is the step minus 30, so 31 gives 08.01.00. The chained tests find the
    // same text in front of the database version, as in 08.04.00/34.
    EXPECT_EQ(TMajLunaver::StepProgramVersion(31), "08.01.00");
    EXPECT_EQ(TMajLunaver::StepProgramVersion(39), "08.09.00");
}

// The Oracle and Access texts of 32, written once from a SQLite site seen as that kind.
class EpScriptText : public EpChain {};

// Step 31 really runs on SQLite first. The kind is changed after that, and scriptOnly is set
// before step 32, because SQLite could not execute the statements written for Oracle and Access.
TEST_P(EpScriptText, Step32ScriptsTheStorageClausesAndTheJoinedUpdate) {
    OPEN_TOWN();
    auto u = updater("30");
    chain(*u, 31, 31);
    cnx->TypeBase = ado::tbOracle;
    cnx->TableTablespace = "EP_DATA";
    scriptOnly = true;
    // A new updater is made after the change of kind, and the step is called without RunStep.
    auto oracle = updater("31");
    oracle->UpdateToVersion32();
    // Definitions and data statements go to their own files (keywords in the case they are
    // written there).
    const QString sql = script("Lunaver_32.sql") + script("Lunaver_32_DDL.sql");
    const QString data = script("Lunaver_32_DML.sql");
    EXPECT_TRUE(sql.contains("CREATE TABLE ASS_TR_HOR")) << sql.left(2000).toStdString();
    EXPECT_TRUE(sql.contains("TABLESPACE EP_DATA  STORAGE (  INITIAL 64K NEXT 32K PCTINCREASE 0"))
        << sql.left(2000).toStdString();
    EXPECT_TRUE(
        data.contains(TMajLunaver::ThirdPartyKeyStatement(ado::tbOracle), Qt::CaseInsensitive))
        << data.mid(data.indexOf("CL_1_E_TI") - 200, 600).toStdString();
    // The same step again for Access, where the update is looked for in the main script and not in
    // a DML file.
    cnx->TypeBase = ado::tbAccess;
    auto access = updater("31");
    access->UpdateToVersion32();
    scriptOnly = false;
    EXPECT_TRUE(script("Lunaver_32.sql")
                    .contains("UPDATE EP_TIERS T, ELECTEUR E SET T.CL_1_E_TI = E.CL_1_E  WHERE",
                              Qt::CaseInsensitive));
    // Script-only: nothing of the step reaches the site.
    EXPECT_FALSE(hasTable("EXP_PREF"));
}

// A fixture of its own allows this list of engines to differ from that of EpChain: the texts are
// written with SQLite underneath, and a PostgreSQL run is not asked for.
INSTANTIATE_TEST_SUITE_P(Engines, EpScriptText, ::testing::Values(Engine::SQLite), EngineName);
