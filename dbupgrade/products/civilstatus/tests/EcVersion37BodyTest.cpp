// The work of the step from 36 to 37 on a site brought to 34 plus what the steps 35 and 36 bring
// that this one reads (the recognition projects PN4 and PN5 with their sub-types, documents,
// registers and acts; marriages and online-services tables; the recognition record's parents):
// the recognition projects moved to "PR" registers of their commune and year, the birth project
// taking the freed code, the views, desk blocks and rights; an injected failure in the registers,
// then the rerun, which leaves the new birth project alone; a second run that adds nothing.
#include "EcLaterFixture.h"
#include "UMajJorvaneV4Steps.h"

using namespace dbupgrade::jorvanev4;

TEST(EcVersion37Rules, DeskProfiles) {
    // The second argument adds the block of the projects, as the next check shows: same lines,
    // with block 7 placed between the acts and the civil unions.
    EXPECT_EQ(DeskProfile37(3, false), "IconSize=3\r\nActes de l'Etat civil=1,1007\r\nPACS=6\r\n"
                                       "Courriers=4001,4002,2002");
    EXPECT_EQ(DeskProfile37(3, true),
              "IconSize=3\r\nActes de l'Etat civil=1,1007\r\nProjets de l'Etat civil=7\r\n"
              "PACS=6\r\nCourriers=4001,4002,2002");
    // Splitting on CRLF gives exactly eight parts because the text has no closing line break; one
    // would add an empty ninth part. The size must be right before parts 2 and 5 are read by
    // index.
    const QStringList admin = DeskProfile37(1, true).split("\r\n");
    ASSERT_EQ(admin.size(), 8);
    EXPECT_EQ(admin[2], "Projets de l'Etat civil=7,1009,1005,6002,1010,1011");
    EXPECT_EQ(admin[5], QString::fromUtf8("Dématérialisation=503,508,501,504,507,505,509,510"));
    // The agent's profile is the administrator's first five lines.
    EXPECT_EQ(DeskProfile37(2, false).split("\r\n"),
              DeskProfile37(1, false).split("\r\n").mid(0, 5));
    EXPECT_FALSE(DeskProfile37(1, false).endsWith("\n"));
}

TEST(EcVersion37Rules, RecognitionSearchView) {
    // The checks by position fix the order of the view's columns: 85 names, from REG_ID at index 0
    // to MERE_ETAT_MATR at index 84.
    const QStringList columns = RecognitionSearchViewColumns();
    ASSERT_EQ(columns.size(), 85);
    EXPECT_EQ(columns.mid(0, 2), QStringList({"REG_ID", "REG_TYPE"}));
    EXPECT_EQ(columns[30], "INSEE_DT");
    EXPECT_EQ(columns[32], "ENF_ID");
    EXPECT_EQ(columns.last(), "MERE_ETAT_MATR");
    QStringList unique = columns;
    // removeDuplicates changes the list and returns how many names it removed, so it works on a
    // copy, and 0 means that no column name occurs twice.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    // Access reads the transmission view's own names and wants every join in parentheses.
    const QString access = GetRecognitionProjectSearchViewSql(ado::tbAccess);
    EXPECT_TRUE(access.contains("I.INSEE_DT AS INSEE_DT, I.INSEE_HR AS INSEE_HR"));
    EXPECT_TRUE(access.contains("FROM (((((((EC_ACTE A LEFT JOIN EC_RECO_ACTE R ON A.ID_ACTE = "
                                "R.ID_EC_ACTE) INNER JOIN EC_REGISTRE REG"));
    EXPECT_TRUE(access.endsWith("LEFT JOIN V_INSEE I ON A.ID_ACTE = I.ID_ACTE) WHERE A.TREG = "
                                "'R' or A.TREG = 'PR'"));
    // In Oracle the transmission view names its date DTINSEE; the alias brings it back to
    // INSEE_DT, so that readers of the search view find the same column on each engine.
    const QString oracle = GetRecognitionProjectSearchViewSql(ado::tbOracle);
    EXPECT_TRUE(oracle.contains("I.DTINSEE AS INSEE_DT"));
    EXPECT_TRUE(oracle.contains("A.ID_ACTE = R.ID_EC_ACTE(+) AND R.ID_ENFANT = ENF.ID_PERS(+)"));
    // The child's name in capitals is taken from the act itself and not from the person's record.
    // An act without a recognition record can therefore still show it.
    EXPECT_TRUE(oracle.contains("A.TIT1_NOM1_MAJ AS ENF_NOM_MAJ"));
}

namespace {
// Fixture that builds a site at 34, adds by hand what the step reads from 35 and 36, and holds the
// full comparison of the converted site, which the tests repeat after each successful run.
class Ec37Body : public EcLater {
protected:
    std::unique_ptr<TMajJorvaneV4> at36() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        // The date ends up in the data: the registers that the step creates must carry 20261227 as
        // their creation date.
        maj->Clock = [] { return QDate(2026, 12, 27); };
        // Steps 33 and 34 are only preparation here, so any result but a failure is accepted. The
        // table list is refreshed after each one so that the next step sees the tables just made.
        EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion33(); }), 2);
        cnx->RefreshTables();
        EXPECT_NE(maj->RunStep([&] { return maj->UpdateToVersion34(); }), 2);
        cnx->RefreshTables();
        exec("CREATE TABLE IF NOT EXISTS EC_MARIAGE_ACTE (ID_EC_ACTE NUMERIC(10) NOT NULL)");
        for (const char* t : {"QNT_STATUT", "QNT_ADRESSE"})
            if (!TMaj::TableExists(globals->run(), t))
                exec(QString("CREATE TABLE %1 (ID NUMERIC(10) NOT NULL)").arg(t));
        // This id must come back later as the last used id of QNT_ADRESSE in the key table.
        exec("INSERT INTO QNT_ADRESSE (ID) VALUES (42)");
        // The column is added only if the site lacks it, because adding an existing column is an
        // error.
        if (!hasColumn("EC_PV_OUVERT_DETAIL", "FEUIL_MANQU_EX"))
            exec("ALTER TABLE EC_PV_OUVERT_DETAIL ADD FEUIL_MANQU_EX VARCHAR(1000)");
        // The death record's relatives, which the death search view reads.
        for (const char* c : {"ID_PERE_DEFUNT", "ID_MERE_DEFUNT", "ID_PERE_ADOP_DEFUNT",
                              "ID_MERE_ADOP_DEFUNT", "ID_CONJOINT_DEFUNT"})
            if (!hasColumn("EC_TDECES_ACTE", c))
                exec(QString("ALTER TABLE EC_TDECES_ACTE ADD %1 NUMERIC(10)").arg(c));
        // The recognition projects as 36 leaves them.
        for (const auto& [id, code, order] :
             std::vector<std::tuple<int, const char*, int>>{{9601, "PN4", 4}, {9602, "PN5", 5}})
            exec(QString("INSERT INTO EC_TYPE_ACTE (ID_TACTE, TYPE, TREG, CODE, NUM_ORD, AUTO) "
                         "VALUES (%1, 'Audition à reconnaissance', 'PN', '%2', %3, 1)")
                     .arg(id)
                     .arg(code)
                     .arg(order));
        // Sub-type ids run on across both types: 9611 to 9613 belong to PN4 and 9614 to 9616 to
        // PN5, each in the order CNJ, MS, PS. The later checks rely on this order to see which row
        // took which new code.
        int sub = 9611;
        for (const char* type : {"PN4", "PN5"})
            for (const char* s : {"CNJ", "MS", "PS"})
                exec(QString("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE) VALUES "
                             "(%1, %2, '%3_%4', '%4')")
                         .arg(sub++)
                         .arg(type[2] == '4' ? 9601 : 9602)
                         .arg(type)
                         .arg(s));
        exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (9621, "
             "'PN4_CREATE', 'Projet', 1, 'D')");
        exec("INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM, NBR, TYPE_DOC) VALUES (9622, "
             "'PN5_CREATE', 'Projet', 1, 'D')");
        // Commune 1: PN and U registers of 2019 (numbered differently), PN of 2020; commune 2:
        // PN of 2019 and 2020 and its own PR register of 2020 already; a recognition register.
        for (const auto& [id, commune, treg, year, number, typeNum] :
             std::vector<std::tuple<int, int, const char*, const char*, const char*, int>>{
                 {9701, 1, "PN", "2019", "1", 2},
                 {9702, 1, "U", "2019", "1", 3},
                 {9703, 2, "PN", "2019", "1", 1},
                 {9704, 1, "PN", "2020", "1", 2},
                 {9705, 2, "PN", "2020", "1", 1},
                 {9706, 2, "PR", "2020", "2020", 1},
                 {9707, 1, "R", "2020", "1", 1}})
            exec(QString("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, "
                         "NUMERO, TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (%1, %2, "
                         "'%3', '20000101', '%4', '%5', %6, '9', 1, 0)")
                     .arg(id)
                     .arg(commune)
                     .arg(treg)
                     .arg(year)
                     .arg(number)
                     .arg(typeNum));
        // A subquery as text, put where the other acts have a number: the id of PN1 is given out
        // by the site, so the insert looks it up. This is why the type is a string in the list
        // below.
        const QString pn1 = "(SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'PN1')";
        // Each act tests one case. 9801 to 9803 share a register, but 9803 is of type PN1 and must
        // stay in it. 9804 to 9806 cover the other communes and years. 9807 already sits in a PR
        // register and must not move.
        for (const auto& [id, reg, type, treg] :
             std::vector<std::tuple<int, int, QString, const char*>>{{9801, 9701, "9601", "PN"},
                                                                     {9802, 9701, "9602", "PN"},
                                                                     {9803, 9701, pn1, "PN"},
                                                                     {9804, 9703, "9601", "PN"},
                                                                     {9805, 9704, "9601", "PN"},
                                                                     {9806, 9705, "9602", "PN"},
                                                                     {9807, 9706, "9601", "PR"}})
            exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE) "
                         "VALUES (%1, %2, %3, '%4', '%1')")
                     .arg(id)
                     .arg(reg)
                     .arg(type)
                     .arg(treg));
        // A recognition act with its child and parents.
        exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE, "
             "TIT1_NOM1_MAJ) VALUES (9808, 9707, 1, 'R', '1', 'MARTIN')");
        // In order the child, the father and the mother. The first names carry the id, P9901 for
        // the child, so that a swapped parent shows in the search view.
        for (const auto& [id, name] : std::vector<std::pair<int, const char*>>{
                 {9901, "Martin"}, {9902, "Durand"}, {9903, "Martin"}})
            exec(QString("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM1, PRENOMS) VALUES (%1, '%2', "
                         "'P%1')")
                     .arg(id)
                     .arg(name));
        exec("INSERT INTO EC_RECO_ACTE (ID_EC_ACTE, ID_ENFANT, ID_PERE, ID_MERE) VALUES (9808, "
             "9901, 9902, 9903)");
        // An officer of the projects.
        exec("INSERT INTO EC_OEC (ID_OEC, NOM, PRENOMS, QUALITE, STATUT) VALUES (2, 'ROUX', "
             "'Paul', 'Adjoint', 1)");
        // The officer may sign PN4 under its old id, and PN1. After the conversion he must have
        // PN1, PN4, PR1 and PR2.
        exec("INSERT INTO EC_OEC_TACTE (ID_OEC, ID_TACTE) VALUES (2, 9601)");
        exec("INSERT INTO EC_OEC_TACTE (ID_OEC, ID_TACTE) SELECT 2, ID_TACTE FROM EC_TYPE_ACTE "
             "WHERE CODE = 'PN1'");
        // The extra blanks, before and after the names, are there for the step to trim.
        exec("INSERT INTO INS_COMMUNE (CD_CO, COM_CO, CD_DEP, NCC_CO, NCCENR_CO) VALUES (99001, "
             "1, 1, 'BOURG  ', '  Bourg ')");
        cnx->RefreshTables();
        return maj;
    }
    // Gives the type of register from both sides, the act and the register it points to. An act
    // whose own type changed without being moved, or the reverse, shows as two different codes.
    QStringList acts() {
        return rows("SELECT A.ID_ACTE, A.TREG, R.ID_COMMUNE, R.TREG, R.ANNEE FROM EC_ACTE A "
                    "INNER JOIN EC_REGISTRE R ON A.ID_REGISTRE = R.ID_REG WHERE A.ID_ACTE "
                    "BETWEEN 9801 AND 9807 ORDER BY A.ID_ACTE");
    }
    // Compares the whole converted site, so it can be called after a first run, a second one or a
    // rerun. Take commune 1 in 2019: the new register has the year as its number, numbering 2 as
    // in PN register 9701 and not 3 as in U register 9702, and restarts at 1 although the model
    // stood at 9. Register 9706 existed before and keeps its 9, its creation date and its empty
    // opening date.
    void expectConverted() {
        // 9801 and 9802 go to the 2019 register of their commune while 9803 stays behind in PN.
        // 9805 follows its own year, 2020. 9806 joins 9807 in the register that commune 2 already
        // had.
        EXPECT_EQ(acts(),
                  QStringList({"9801|PR|1|PR|2019", "9802|PR|1|PR|2019", "9803|PN|1|PN|2019",
                               "9804|PR|2|PR|2019", "9805|PR|1|PR|2020", "9806|PR|2|PR|2020",
                               "9807|PR|2|PR|2020"}));
        // One register per commune and year, modelled on the PN register; the existing one kept.
        EXPECT_EQ(rows("SELECT ID_COMMUNE, ANNEE, NUMERO, TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, "
                       "REG_COMMUN, DT_OUVERT_PV, DT_CREATION FROM EC_REGISTRE WHERE TREG = 'PR' "
                       "ORDER BY ANNEE, ID_COMMUNE"),
                  QStringList({"1|2019|2019|2|1|1|0|20190101|20261227",
                               "2|2019|2019|1|1|1|0|20190101|20261227",
                               "1|2020|2020|2|1|1|0|20200101|20261227",
                               "2|2020|2020|1|9|1|0||20000101"}));
        // The old projects keep their ids and change their codes: 9601 goes from PN4 to PR1 and
        // 9602 from PN5 to PR2, so acts that point to them need no new type. PN4 is now another
        // row, whose id is read from the site because the step creates it.
        EXPECT_EQ(
            rows("SELECT ID_TACTE, CODE, TREG, NUM_ORD FROM EC_TYPE_ACTE WHERE TREG = 'PR' "
                 "OR CODE = 'PN4' ORDER BY CODE"),
            QStringList({text("SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = 'PN4'") + "|PN4|PN|4",
                         "9601|PR1|PR|1", "9602|PR2|PR|2"}));
        EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE CODE = 'PN4'"), "Projet de naissance");
        // The sub-types are read by id to prove that they were renamed in place: 9611 goes from
        // PN4_CNJ to PR1_CNJ, and 9614 from PN5_CNJ to PR2_CNJ.
        EXPECT_EQ(rows("SELECT CODE FROM EC_SSTYPE WHERE ID_STYPE BETWEEN 9611 AND 9616 ORDER BY "
                       "ID_STYPE"),
                  QStringList({"PR1_CNJ", "PR1_MS", "PR1_PS", "PR2_CNJ", "PR2_MS", "PR2_PS"}));
        EXPECT_EQ(rows("SELECT ID_EDT, CODE FROM EC_EDITIONS WHERE CODE IN ('PR1_CREATE', "
                       "'PR2_CREATE') ORDER BY ID_EDT"),
                  QStringList({"9621|PR1_CREATE", "9622|PR2_CREATE"}));
        // The old PN4_CREATE became PR1_CREATE, so the one found here is a new document that
        // belongs to the birth project.
        EXPECT_EQ(count("EC_EDITIONS", "CODE = 'PN4_CREATE'"), 1);
        EXPECT_EQ(rows("SELECT T.CODE FROM EC_OEC_TACTE O INNER JOIN EC_TYPE_ACTE T ON "
                       "O.ID_TACTE = T.ID_TACTE WHERE O.ID_OEC = 2 ORDER BY T.CODE"),
                  QStringList({"PN1", "PN4", "PR1", "PR2"}));
    }
};
} // namespace

TEST_P(Ec37Body, WorkOfTheStepAndASecondRun) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at36();
    // The log goes on growing through the test. Its size before the call marks where the rows of
    // this run begin, so failures of the preparation are not counted.
    const int first = log.Count();
    // Warnings: no SDFI address set, documents and sub-types the sample site lacks, no query
    // package, officers before the conversion.
    EXPECT_EQ(Version37Body(*maj), 1) << failedRows(first).join("\n").toStdString();
    EXPECT_EQ(failedRows(first), QStringList());
    cnx->RefreshTables();
    expectConverted();
    // 9801 has no recognition record, so its names are empty but the act is still listed. 9808
    // shows its child and both parents.
    EXPECT_EQ(rows("SELECT ACT_ID, ACT_TYPE_REG, REG_TYPE, ENF_NOM1, ENF_NOM_MAJ, ENF_PRENOMS, "
                   "PERE_NOM1, MERE_PRENOMS FROM V_RECH_RECO WHERE ACT_ID IN (9801, 9808) ORDER "
                   "BY ACT_ID"),
              QStringList({"9801|PR|PR|||||", "9808|R|R|Martin|MARTIN|P9901|Durand|P9903"}));
    // The six acts now in PR registers, 9801, 9802 and 9804 to 9807, plus recognition act 9808.
    // The PN act 9803 is left out.
    EXPECT_EQ(count("V_RECH_RECO"), 7);
    // The search view must give one row per death act, whether its relatives are filled in or not;
    // an inner join on them would lose acts.
    EXPECT_EQ(count("V_RECH_DECES", "ACT_TYPE_REG = 'D'"), count("EC_ACTE", "TREG = 'D'"));
    // The step must write the variant of the profile that has the block of the projects.
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3"), DeskProfile37(3, true));
    EXPECT_EQ(rows("SELECT ID, RESOURCENAME FROM MENU_ITEMS WHERE ID IN (7, 1004, 1010, 1011) "
                   "ORDER BY ID"),
              QStringList({"7|FOLDERSEARCH", "1004|INVERTEDCOFFIN", "1010|COFFINFOLDER",
                           "1011|FAMILYFOLDER"}));
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0290', '0369', '0280', '0288', '0218', '2549', "
                                   "'0289', '0219', '2550')"),
              9);
    EXPECT_EQ(text("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'QNT_ADRESSE'"), "42");
    EXPECT_EQ(rows("SELECT NCC_CO, NCCENR_CO FROM INS_COMMUNE WHERE CD_CO = 99001"),
              QStringList({"BOURG|Bourg"}));
    EXPECT_EQ(count("INS_DEPARTEMENT", "CODE_DEP IN ('975', '976', '987', '988')"), 4);
    for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
             {"EC_TDECES_ACTE", "ID_ADR_CABINET_MEDICAL"},
             {"EC_MARIAGE_ACTE", "CODE_ORIGINE"},
             {"EC_RECO_ACTE", "CODE_ORIGINE"},
             {"EC_DECES_ACTE", "OBSERVATIONS"},
             {"QNT_STATUT", "ACK_PROVIDER"},
             {"EC_ORGANISME", "TYPE_ADR_DEFAUT"}})
        EXPECT_TRUE(maj->ColumnExists(table, column)) << table << "." << column;

    // Row counts after the first run. The second run may change rows in these tables but must not
    // add or remove any.
    std::map<std::string, int> before;
    for (const char* t : {"EC_REGISTRE", "EC_TYPE_ACTE", "EC_SSTYPE", "EC_EDITIONS", "EC_OEC_TACTE",
                          "VQ_ELEMENTS", "VQ_DRT_GROUPES", "MENU_ITEMS", "INS_COMMUNE",
                          "COMMUNE_PTT", "EC_EDT_CONDITION", "EC_LIB"})
        before[t] = count(t);
    const int second = log.Count();
    // The body is called directly on the same updater, so no version has to be set back. It ends
    // with 1 again and must log no failed row.
    EXPECT_EQ(Version37Body(*maj), 1);
    EXPECT_EQ(failedRows(second), QStringList());
    for (const auto& [t, n] : before)
        EXPECT_EQ(count(QString::fromStdString(t)), n) << t;
    expectConverted();
}

TEST_P(Ec37Body, AFailedRegisterYearThenTheRerunLeavesTheBirthProjectAlone) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at36();
    // The pattern accepts an optional schema name before the table. The word boundary at the end
    // keeps a table whose name merely begins with EC_REGISTRE from being hit.
    failOn("INSERT INTO (\\w+\\.)?EC_REGISTRE\\b");
    // Called directly, the body leaves in place the work that did not fail. This is the half-done
    // state that the rerun has to recognise.
    EXPECT_EQ(Version37Body(*maj), 2);
    failOn("");
    // The act types took their new codes and the birth project its code; no act moved, no
    // register of the failed year kept.
    EXPECT_EQ(count("EC_REGISTRE", "TREG = 'PR'"), 1);
    // The range stops at 9806, since 9807 was PR before the run and would hide the result.
    EXPECT_EQ(count("EC_ACTE", "ID_ACTE BETWEEN 9801 AND 9806 AND TREG = 'PR'"), 0);
    EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE CODE = 'PN4'"), "Projet de naissance");
    // An act already made on the new birth project must stay one.
    exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE) SELECT 9809, "
         "9704, ID_TACTE, 'PN', '9809' FROM EC_TYPE_ACTE WHERE CODE = 'PN4'");
    cnx->RefreshTables();
    // The rerun must finish moving the acts without taking PN4 for the old project. If it renamed
    // by code again, the birth project and its act 9809 would be turned into a recognition
    // project.
    EXPECT_EQ(Version37Body(*maj), 1) << failedRows().join("\n").toStdString();
    expectConverted();
    // acts() ends at 9807, so this act is checked by itself: it and its register must both still
    // be PN.
    EXPECT_EQ(rows("SELECT A.TREG, R.TREG FROM EC_ACTE A INNER JOIN EC_REGISTRE R ON "
                   "A.ID_REGISTRE = R.ID_REG WHERE A.ID_ACTE = 9809"),
              QStringList({"PN|PN"}));
    // One row per code: the rerun neither created a second birth project nor a second PR type.
    EXPECT_EQ(count("EC_TYPE_ACTE", "CODE IN ('PN4', 'PR1', 'PR2')"), 3);
}

TEST_P(Ec37Body, AnEarlyFailureSkipsOnlyTheDeskBlocks) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at36();
    // Hits an ALTER that comes before the desk blocks. These are skipped after a failure, unlike
    // the work checked further down.
    failOn("ALTER TABLE (\\w+\\.)?EC_ORGANISME");
    EXPECT_EQ(Version37Body(*maj), 2);
    failOn("");
    EXPECT_EQ(count("MENU_ITEMS", "ID IN (1010, 1011)"), 0);
    // The rights, columns, conversion and views after it are still attempted.
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE IN ('0280', '0288', '0289', '2550')"), 4);
    EXPECT_TRUE(maj->ColumnExists("EC_DECES_ACTE", "OBSERVATIONS"));
    // Five of the six acts in the range moved; 9803, of type PN1, is the one that stays.
    EXPECT_EQ(count("EC_ACTE", "ID_ACTE BETWEEN 9801 AND 9806 AND TREG = 'PR'"), 5);
    // The rerun completes the step.
    cnx->RefreshTables();
    EXPECT_EQ(Version37Body(*maj), 1) << failedRows().join("\n").toStdString();
    // The two menu items skipped by the failed run are now there, and the conversion done in that
    // run is not applied twice.
    EXPECT_EQ(count("MENU_ITEMS", "ID IN (1010, 1011)"), 2);
    expectConverted();
}

// Runs the Ec37Body tests once for each engine in the list. The EcVersion37Rules tests need no
// database and run once.
INSTANTIATE_TEST_SUITE_P(Engines, Ec37Body, KALMORA_ENGINES);
