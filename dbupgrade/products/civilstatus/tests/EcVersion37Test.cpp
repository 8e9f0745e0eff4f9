// The step from 36 to 37 through the loop's frame on a site brought there by the earlier steps:
// its heading, script, key refresh and versions; recognition projects of two years moved to
// registers of their own; an injected failure in the overseas collectivities, then the rerun,
// then a run that adds nothing.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

namespace {

// Both tests start from at36() and compare projects() with moved, so a change to the rows seeded
// in at36() has to be carried into moved by hand.
class Ec37 : public EcLater {
protected:
    // Returns the updater that ran the earlier steps, so a test can go straight on to 37 with it.
    // The checks inside are EXPECTs: a step that goes wrong on the way is reported, but the
    // seeding continues.
    std::unique_ptr<TMajJorvaneV4> at36() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        // Pinned before steps 33 to 36 run, so whatever they or step 37 read from Clock is this
        // date and not the day of the test run.
        maj->Clock = [] { return QDate(2026, 12, 27); };
        // Each step gets its own RunStep, called through a member pointer. Only 2, the failure
        // result, is refused; warnings are accepted on the way.
        for (auto s : {&TMajJorvaneV4::UpdateToVersion33, &TMajJorvaneV4::UpdateToVersion34,
                       &TMajJorvaneV4::UpdateToVersion35, &TMajJorvaneV4::UpdateToVersion36})
            EXPECT_NE(maj->RunStep([&] { return (maj.get()->*s)(); }), 2);
        EXPECT_EQ(versions("EC"), "04.34.00/36");
        // The online-services product's address table, which the loop installs at 27.
        if (!TMaj::TableExists(globals->run(), "QNT_ADRESSE"))
            exec("CREATE TABLE QNT_ADRESSE (ID NUMERIC(10) NOT NULL)");
        // To37 expects this 42 back as LAST_ID of QNT_ADRESSE, so it has to stay the highest ID in
        // the table.
        exec("INSERT INTO QNT_ADRESSE (ID) VALUES (42)");
        // Recognition projects of 2019 and 2020 in the birth-project registers of commune 1.
        exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
             "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (9701, 1, 'PN', "
             "'20190101', '2019', '1', 2, '3', 1, 0)");
        // NUM_SUIVANT agrees with the acts seeded below: register 9701 gets two acts, so its next
        // number is 3, and 9702 gets one, so its next is 2.
        exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
             "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (9702, 1, 'PN', "
             "'20200101', '2020', '1', 2, '2', 1, 0)");
        // Each tuple is act, register and type code. The type's key is looked up by an INSERT ...
        // SELECT, so a code the site lacks would insert no row and raise no error; the gap would
        // only show as a shorter list in projects(). The first arg fills both places of %1, so act
        // 9801 also has the number '9801'.
        for (const auto& [id, reg, code] : std::vector<std::tuple<int, int, const char*>>{
                 {9801, 9701, "PN4"}, {9802, 9701, "PN5"}, {9803, 9702, "PN4"}})
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE) "
                         "SELECT %1, %2, ID_TACTE, 'PN', '%1' FROM EC_TYPE_ACTE WHERE CODE = '%3'")
                     .arg(id)
                     .arg(reg)
                     .arg(code));
        // A commune whose names have a trailing blank and a non-breaking space.
        exec(QString::fromUtf8("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO, NCCENR_CO) "
                               "VALUES (9901, 1, 9999, ' SAINT\u00a0JEAN ', 'Saint\u00a0Jean ')"));
        return maj;
    }
    // Reads TREG twice, from the act and from the register it now points to, because the
    // conversion has to change both together. The inner join drops an act whose register does not
    // exist, so a lost link shows as a missing row.
    QStringList projects() {
        return rows("SELECT A.ID_ACTE, A.TREG, R.TREG, R.ANNEE, R.DT_OUVERT_PV FROM EC_ACTE A "
                    "JOIN EC_REGISTRE R ON R.ID_REG = A.ID_REGISTRE WHERE A.ID_ACTE BETWEEN 9801 "
                    "AND 9803 ORDER BY A.ID_ACTE");
    }
    // PN4 and PN5 acts both end up under PR. The two acts of 2019 share a year and an opening
    // date, the one of 2020 has its own. The seed leaves DT_OUVERT_PV out; the expected value
    // equals the old register's DT_CREATION, 20190101 or 20200101.
    const QStringList moved = {"9801|PR|PR|2019|20190101", "9802|PR|PR|2019|20190101",
                               "9803|PR|PR|2020|20200101"};
};

} // namespace

TEST_P(Ec37, To37) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at36();
    // Taken after at36(), so the checks on the log below see the rows of step 37 and not those of
    // the earlier steps.
    const int first = log.Count();
    // No query package ships and no secure address is set: warnings.
    step(*maj, 37, &TMajJorvaneV4::UpdateToVersion37, 1);
    // Tells the two outcomes apart: the step ends with 1 because of warnings, while no row of its
    // log is a failure.
    EXPECT_EQ(failedRows(first), QStringList());
    EXPECT_EQ(versions("EC"), "04.35.00/37");
    EXPECT_EQ(headings(first), QStringList({"Mise à jour vers la version 37"}));
    EXPECT_TRUE(scriptExists("Jorvane_37.sql"));
    EXPECT_EQ(text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'QNT_ADRESSE'"), "42");
    // The refresh at the end counts the registers the conversion made.
    EXPECT_EQ(text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'EC_REGISTRE'"),
              text("SELECT MAX(ID_REG) FROM EC_REGISTRE"));
    EXPECT_EQ(projects(), moved);
    EXPECT_EQ(rows("SELECT CODE, TREG FROM EC_TYPE_ACTE WHERE CODE IN ('PN4', 'PR1', 'PR2', "
                   "'PD1') ORDER BY CODE"),
              QStringList({"PD1|PD", "PN4|PN", "PR1|PR", "PR2|PR"}));
    // The code PN4 exists before and after the step with different meanings: the seeded acts used
    // it for a recognition project, and afterwards it names a birth project. The label is what
    // proves the change.
    EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE CODE = 'PN4'"), "Projet de naissance");
    // The search view has to find a converted act, which had the type PN4 when it was seeded.
    EXPECT_GE(count("V_RECH_RECO", "ACT_ID = 9801"), 1);
    EXPECT_GE(count("V_RECH_DECES"), 0);
    EXPECT_EQ(rows("SELECT ID, RESOURCENAME FROM MENU_ITEMS WHERE ID IN (7, 1004, 1010, 1011) "
                   "ORDER BY ID"),
              QStringList({"7|FOLDERSEARCH", "1004|INVERTEDCOFFIN", "1010|COFFINFOLDER",
                           "1011|FAMILYFOLDER"}));
    // The expected text comes from the same function the product uses, so this checks that each
    // profile is stored whole under its ID, not the wording of the profile.
    for (int id : {1, 2, 3})
        EXPECT_EQ(text(QString("SELECT CONTENT FROM MENU_PROFILS WHERE ID = %1").arg(id)),
                  jorvanev4::DeskProfile37(id, true));
    // INS_COMMUNE holds the department's key, not its public code, hence the subquery. The 100 is
    // the total of the four departments together, including communes the site may have had before.
    EXPECT_EQ(count("INS_COMMUNE", "CD_DEP IN (SELECT CD_DEP FROM INS_DEPARTEMENT WHERE CODE_DEP "
                                   "IN ('975', '976', '987', '988'))"),
              100);
    // The brackets make blanks at the ends visible. Outer blanks and the inner non-breaking space
    // both go, and nothing takes their place: ' SAINT JEAN ' gives SAINTJEAN.
    EXPECT_EQ(rows("SELECT '[' || NCC_CO || ']', '[' || NCCENR_CO || ']' FROM INS_COMMUNE WHERE "
                   "CD_CO = 9901"),
              QStringList({"[SAINTJEAN]|[SaintJean]"}));
    for (const char* c : {"AUTORITE_JUDICIAIRE_CREM_FERM", "ID_ADR_CABINET_MEDICAL"})
        EXPECT_TRUE(hasColumn("EC_TDECES_ACTE", c)) << c;
    EXPECT_TRUE(hasColumn("QNT_STATUT", "ACK_PROVIDER"));
    // Limited to this application's ID, so the same codes under another product are not counted.
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0290', '0288', '2550') AND ID_APPLI = " +
                                       QString::number(ecApplication())),
              3);
}

// Three runs on one site: one that fails after the conversion, one that succeeds, and one over the
// finished result.
TEST_P(Ec37, FailedStepRollsBackTheConversionAndTheRerunsReach37) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at36();
    // The schema prefix is optional in the pattern, so the insert is caught whether or not the
    // table name is qualified.
    failOn("insert into (public\\.)?INS_REGION");
    step(*maj, 37, &TMajJorvaneV4::UpdateToVersion37, 2);
    // The injection has to be lifted before the rerun, which would otherwise stop at the same
    // insert.
    failOn({});
    EXPECT_EQ(versions("EC"), "04.34.00/36");
    cnx->RefreshTables();
    // The conversion before the failure went back with the step.
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE IN ('PR1', 'PR2', 'PD1')"), 0);
    // Acts and registers are checked apart, since the move touches both: the three acts are back
    // under PN and no PR register is left.
    EXPECT_EQ(count("EC_ACTE", "ID_ACTE BETWEEN 9801 AND 9803 AND TREG = 'PN'"), 3);
    EXPECT_EQ(count("EC_REGISTRE", "TREG = 'PR'"), 0);
    EXPECT_EQ(count("MENU_ITEMS", "ID IN (1010, 1011)"), 0);
    // Columns added by the step have to go as well, not only rows.
    EXPECT_FALSE(hasColumn("EC_DECES_ACTE", "CODE_ORIGINE"));

    atVersion(36);
    // A new updater, so the rerun cannot lean on anything the failed one held in memory. Clock
    // belongs to the object and has to be pinned again.
    auto again = updater();
    again->Clock = [] { return QDate(2026, 12, 27); };
    step(*again, 37, &TMajJorvaneV4::UpdateToVersion37, 1);
    EXPECT_EQ(versions("EC"), "04.35.00/37");
    EXPECT_EQ(projects(), moved);
    // Counted after the successful rerun. Equal counts rule out added rows but not rows changed in
    // place, which is why types and projects are read by value at the end.
    const QStringList tables = {
        "EC_TYPE_ACTE",        "EC_SSTYPE",        "EC_EDITIONS",  "EC_COM_EDT",
        "EC_EDT_TACTE_SSTYPE", "EC_EDT_CONDITION", "EC_LIB",       "VQ_ELEMENTS",
        "VQ_DRT_GROUPES",      "MENU_ITEMS",       "EC_OEC_TACTE", "EC_REGISTRE",
        "INS_REGION",          "INS_DEPARTEMENT",  "INS_COMMUNE",  "COMMUNE_PTT"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // A run over a site that reached 37: nothing more, the new birth project left alone.
    atVersion(36);
    // Clock is left at its default here: with nothing to convert, the date must make no difference
    // to the result.
    auto third = updater();
    step(*third, 37, &TMajJorvaneV4::UpdateToVersion37, 1);
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    // PN4 now carries the birth project. A conversion that went by the code alone would move it to
    // PR on this run.
    EXPECT_EQ(rows("SELECT CODE, TREG FROM EC_TYPE_ACTE WHERE CODE IN ('PN4', 'PR1', 'PR2') "
                   "ORDER BY CODE"),
              QStringList({"PN4|PN", "PR1|PR", "PR2|PR"}));
    EXPECT_EQ(projects(), moved);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec37, KALMORA_ENGINES);
