// The census updater on a census site at 11: the steps chained on each other's output up to 22, the
// program's run with the online-services product's reinstall and the rerun, a site that starts at
// 17, the blanks of city names, shared record keys and the case files of the online requests,
// streets, districts, desk and follow-up files, and injected failures with their reruns.
#include "ProductFixture.h"
#include "UMajMarvost.h"
#include "UMajQNT.h"
#include "URcBaseSchema.h"

#include <QCoreApplication>

using namespace dbupgrade;

namespace {

// Each test opens a site at 11, then either drives single steps through chainTo() and step() or
// lets run("RC") do the whole update. Before a second whole run the tests call detect(), so that
// the program starts from the version the site has reached, and log.Clear(), so that the rows they
// read belong to that run. The SQL written here runs on every engine of the suite and must suit
// them all.
class RcChain : public ProductFixture {
protected:
    // The tables are created after open(), so the list of tables is refreshed before detect()
    // looks at the site. A refused script is recorded with EXPECT_TRUE, because ASSERT_TRUE cannot
    // be used in a function that returns a value; the function then still returns true.
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(marvost::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        detect();
        return true;
    }
    // The version is set by hand and not read from the site. A test that skips steps or repeats
    // one must set DbVersion again itself before the call.
    std::unique_ptr<TMajMarvost> updater() {
        auto u = std::make_unique<TMajMarvost>(record("RC"));
        u->DbVersion = "11";
        return u;
    }
    // Steps 12 up to and including the one to `last`.
    void chainTo(TMajMarvost& u, int last) {
        using S = quint8 (TMajMarvost::*)();
        const S steps[] = {&TMajMarvost::UpdateToVersion12, &TMajMarvost::UpdateToVersion13,
                           &TMajMarvost::UpdateToVersion14, &TMajMarvost::UpdateToVersion15,
                           &TMajMarvost::UpdateToVersion16, &TMajMarvost::UpdateToVersion17,
                           &TMajMarvost::UpdateToVersion18, &TMajMarvost::UpdateToVersion19};
        // Entry 0 is the step to 12, so 19 uses entry 7, the last one. A `last` below 12 runs
        // nothing; one above 19 would read past the array, so later steps are called directly.
        for (int v = 12; v <= last; ++v)
            step(u, v, steps[v - 12], stepWarns(v));
    }
    // Warnings the engines give on this site: SQLite rebuilds for every key; none of them fail.
    quint8 stepWarns(int) const { return 0; }
    // Declaring this overload hides the fixture's record(product), which updater() needs; the
    // using-declaration below brings it back.
    QString record(int id, const QString& column) {
        return text(QString("SELECT %1 FROM RECENSE WHERE CL_R = %2").arg(column).arg(id));
    }
    // Asks for exactly one row, so a record that is missing, or a number that two records share
    // with nulls in both, does not pass as null.
    bool isNull(int id, const QString& column) {
        return count("RECENSE", QString("CL_R = %1 AND %2 IS NULL").arg(id).arg(column)) == 1;
    }
    // `from` is the size of the log noted before a step, so that rows of earlier steps are left
    // out. Each match adds 1, as startsWith gives a bool.
    int rowsStarting(const QString& prefix, int from = 0) const {
        int n = 0;
        for (int i = from; i < log.Count(); ++i)
            n += log.Rows[size_t(i)].Text.startsWith(prefix);
        return n;
    }
    using ProductFixture::record;

    // A site at 19 with the online-services tables, then the rows of the case below.
    void siteAt19(TMajMarvost& u) {
        // The online-services product goes in between 17 and 18, the same place as in the
        // program's own run, and step 20 then finds its tables.
        chainTo(u, 17);
        EXPECT_EQ(TMajQNT::InstallIfAbsent(globals->run()), 0);
        step(u, 18, &TMajMarvost::UpdateToVersion18);
        step(u, 19, &TMajMarvost::UpdateToVersion19);
    }
    // Three records share 7 (the latest birth keeps it), two of one site share 8 with nothing
    // but nulls (a site whose key of number and site was lost); requests 2 then 1 reached
    // status 14 (so their keys swap), 2 was closed, 5 is an export.
    void sharedKeysAndRequests(TMajMarvost& u) {
        // With the key of number and site in place, the second (8, 1) row would be refused. The
        // five records added here join the three of the base script, which makes the eight that
        // expectCaseFiles() counts.
        u.DropConstraint("RECENSE", "PK_RECENSE2");
        exec("INSERT INTO RM_PARAM (ID_COM, NM_COM_PA) VALUES (2, 'Annexe');"
             "INSERT INTO RM_PARAM (ID_COM, NM_COM_PA) VALUES (3, 'Hameau');"
             "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, PN_R, DTN_R) VALUES (7, 1, 'A', 'X', "
             "'19900101');"
             "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, PN_R, DTN_R) VALUES (7, 2, 'B', 'Y', "
             "'20000101');"
             "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, PN_R, DTN_R) VALUES (7, 3, 'C', 'Z', "
             "'19950101');"
             "INSERT INTO RECENSE (CL_R, ID_COM) VALUES (8, 1);"
             "INSERT INTO RECENSE (CL_R, ID_COM) VALUES (8, 1);"
             "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, NUMEROTELEDEMARCHE, MESSAGEID) "
             "VALUES (2, '20240105', 'RCO', 'T-2', 'M2');"
             "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, NUMEROTELEDEMARCHE, MESSAGEID) "
             "VALUES (1, '20240110', 'RCO', 'T-1', 'M1');"
             "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, MESSAGEID) "
             "VALUES (5, '20240201', 'PECOTO', 'P5');"
             "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
             "(1, 2, 14, '20240106');"
             "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
             "(2, 2, 100, '20240301');"
             "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
             "(3, 1, 14, '20240111');"
             "INSERT INTO QNT_ADRESSE (ID, IDMESSAGE) VALUES (1, 2);"
             "INSERT INTO QNT_ADRESSE (ID, IDMESSAGE) VALUES (2, 5);"
             "INSERT INTO RM_FICHIERS (ID_FICHIER, CL_R, NOM_FICHIER) VALUES (1, 2, 'avis.pdf')");
    }
    // Holds both right after step 20 and after a full run to 22. It therefore looks case files up
    // by number and does not count DOSSIER_REC, to which step 21 adds a follow-up file for each
    // record.
    void expectCaseFiles() {
        EXPECT_EQ(count("RECENSE", "CL_R = 7"), 1);
        EXPECT_EQ(number("SELECT ID_COM FROM RECENSE WHERE CL_R = 7"), 2);
        // The highest number before the split is 8, so new ones start at 9. In group 7, B (born
        // 2000) keeps the number, C (1995) takes 9 and A (1990) takes 10; the second of the two
        // records numbered 8 then takes 11.
        EXPECT_EQ(record(9, "NM_R"), "C");
        EXPECT_EQ(record(10, "NM_R"), "A");
        EXPECT_EQ(count("RECENSE", "CL_R IN (8, 11) AND NM_R IS NULL"), 2);
        EXPECT_EQ(count("RECENSE"), 8);
        // Requests are numbered first, the older one ahead, then the exports: message 2 becomes
        // file 1, message 1 file 2 and export 5 file 3. A request's registration date is that of
        // its status 14 (20240106, not the message's 20240105), its closing date that of status
        // 100; an export takes the message's own date.
        const struct {
            int id;
            const char* kind;
            const char* text; // description|internal|external|registered|closed
        } files[] = {{1, "1", "Dossier QNT - RCO|M2|T-2|20240106|20240301"},
                     {2, "1", "Dossier QNT - RCO|M1|T-1|20240111|"},
                     {3, "2", "Dossier QNT - PECOTO|P5||20240201|"}};
        for (const auto& f : files) {
            EXPECT_EQ(text(QString("SELECT TYPE_DOSSIER FROM DOSSIER_REC WHERE ID_DOSSIER = %1")
                               .arg(f.id)),
                      f.kind);
            // Joining a null with || gives null for the whole text, hence the coalesce on the two
            // columns that may be empty: the export has no external reference, and two of the
            // files are not closed.
            EXPECT_EQ(
                text(QString("SELECT DESCR_DOSSIER || '|' || REF_INTERNE || '|' || "
                             "coalesce(REF_EXTERNE, '') || '|' || DT_ENREG || '|' || "
                             "coalesce(DT_CLOTURE, '') FROM DOSSIER_REC WHERE ID_DOSSIER = %1")
                         .arg(f.id)),
                f.text);
        }
        // Messages, statuses, addresses and files follow their case file's number.
        EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 1"), "M2");
        EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 2"), "M1");
        EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 3"), "P5");
        // Statuses 1 and 2 belonged to message 2, status 3 to message 1. Because the two keys
        // swap, plain updates one after the other would mix them: 2 to 1 turns the owners 2, 2, 1
        // into 1, 1, 1, and 1 to 2 then sends all three to 2.
        EXPECT_EQ(count("QNT_STATUT", "IDREC_QNTST = 1"), 2);
        EXPECT_EQ(number("SELECT IDREC_QNTST FROM QNT_STATUT WHERE ID_QNTST = 3"), 2);
        EXPECT_EQ(number("SELECT IDMESSAGE FROM QNT_ADRESSE WHERE ID = 1"), 1);
        EXPECT_EQ(number("SELECT IDMESSAGE FROM QNT_ADRESSE WHERE ID = 2"), 3);
        // The file was stored under 2, the key of the request that became case file 1.
        EXPECT_EQ(number("SELECT ID_DOSSIER FROM RM_FICHIERS WHERE ID_FICHIER = 1"), 1);
        // One flag for each of the two conversions; a later pass finds them and does not convert
        // again.
        EXPECT_EQ(count("RM_DIV", "CODE LIKE '_DBUPGRADE20_%'"), 2);
        EXPECT_EQ(text("SELECT CL_NAT FROM NATION WHERE CL_P = 1"), "1");
    }
};

// A macro and not a function because ASSERT_TRUE returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would go on without a site. The do/while
// makes it a single statement.
#define OPEN_CENSUS()                                                                              \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

// Results are checked between the steps and not at the end, because later steps write over some of
// them: department 3, for example, reads differently after 14 and after 15.
TEST_P(RcChain, StepsFrom11To19OnTheOutputOfEachOther) {
    OPEN_CENSUS();
    auto u = updater();
    chainTo(*u, 12);
    // Every row that was there before the step must now belong to site 1. The query counts the
    // exceptions, so a table without rows passes too.
    for (const char* t : {"RM_PARAM", "RECENSE", "RM_DOC", "RM_ETATS", "PERIODE", "RM_ERREUR",
                          "RM_RAPPORT", "RM_DIV", "RUES"})
        EXPECT_EQ(count(t, "ID_COM IS NULL OR ID_COM <> 1"), 0) << t;
    EXPECT_EQ(count("UTILIS2", "ID_COM = 1"), 2);
    // The bar added at the end makes trailing blanks show: a value still padded to a fixed width
    // would read 'ADMIN   |'. The same device is used for the trims of step 13.
    EXPECT_EQ(text("SELECT N_UT || '|' FROM UTILIS2 WHERE N_UT LIKE 'ADMIN%'"), "ADMIN|");
    // The record key is now (CL_R, ID_COM): a second site may reuse a number.
    exec("INSERT INTO RM_PARAM (ID_COM, NM_COM_PA) VALUES (2, 'Annexe');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R) VALUES (1, 2, 'AUTRE')");
    EXPECT_EQ(count("RECENSE", "CL_R = 1"), 2);
    // The second site is taken away again, as later checks count on the three records of site 1
    // alone. The record goes before the site it belongs to.
    exec("DELETE FROM RECENSE WHERE ID_COM = 2; DELETE FROM RM_PARAM WHERE ID_COM = 2");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'RC_0%' AND APPLI_NI <> 'RC_0101'"), 12);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'RC_ADMIN'"), 13);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'RC_AGENT'"), 1);

    // 13: one row for each of the 185 columns, then the trims.
    const int before = log.Count();
    step(*u, 13, &TMajMarvost::UpdateToVersion13);
    // Counting from `before` keeps the rows that step 12 wrote to the same log out of the 185.
    EXPECT_EQ(rowsStarting(" Modification d'une colonne : ", before), 185);
    EXPECT_EQ(text("SELECT N_UT || '|' FROM UTILIS WHERE NOM_UT = 'Administrateur'"), "ADMIN|");
    EXPECT_EQ(text("SELECT PASSW_UT || '|' FROM UTILIS WHERE N_UT = 'ADMIN'"), "secret|");
    EXPECT_EQ(record(1, "NM_R || '|' || PN_R || '|'"), "MARTIN|Louis|");
    EXPECT_EQ(text("SELECT CLE || '|' FROM RM_DOC"), "LOGO|");
    EXPECT_EQ(text("SELECT VERSIONBD FROM RM_PARAM"), "13");
    // A longer value now fits where the fixed width stopped it.
    exec("UPDATE RM_DIV SET VALEUR = '" + QString(150, 'x') + "'");

    step(*u, 14, &TMajMarvost::UpdateToVersion14);
    EXPECT_EQ(count("RM_ETATS"), 1);
    EXPECT_EQ(text("SELECT NM_P FROM DEPART WHERE CL_P = 2"), "TERRITOIRES-D'OUTRE-MER");
    EXPECT_EQ(text("SELECT NM_P FROM DEPART WHERE CL_P = 3"), "T.O.M.");
    EXPECT_EQ(text("SELECT CD_INS_P || '|' FROM DEPART WHERE CL_P = 1"), "12|");
    // The unique constraint of the cities is gone.
    exec("INSERT INTO VILLES (CL_V, NM_V, CODE_DEP) VALUES (2, 'RODEZ BIS', '12')");
    EXPECT_EQ(count("VILLES", "CL_V = 2"), 2);
    exec("DELETE FROM VILLES WHERE NM_V = 'RODEZ BIS'");
    EXPECT_EQ(text("SELECT VERSIONBD FROM RM_PARAM"), "14");

    step(*u, 15, &TMajMarvost::UpdateToVersion15);
    EXPECT_TRUE(hasTable("RM_FICHIERS"));
    EXPECT_TRUE(hasColumn("RECENSE", "EMAIL_R"));
    // Step 14 corrected department 2 and left this one at 'T.O.M.'; it is step 15 that writes it
    // out.
    EXPECT_EQ(text("SELECT NM_P FROM DEPART WHERE CL_P = 3"), "TERRITOIRES-D'OUTRE-MER");
    // Written before step 18 adds SAVE_LOCATION, so that the check after that step shows the value
    // given to files that already existed.
    exec("INSERT INTO RM_FICHIERS (ID_FICHIER, CL_R, NOM_FICHIER) VALUES (1, 1, 'avis.pdf')");

    step(*u, 16, &TMajMarvost::UpdateToVersion16);
    // Tool rights go to every group of the product.
    EXPECT_EQ(count("GROUPES", "EL_GR IN ('RC_0510', 'RC_0511', 'RC_0512')"), 6);
    step(*u, 17, &TMajMarvost::UpdateToVersion17);
    EXPECT_TRUE(hasColumn("RECENSE", "TELPORT_R"));
    // Still three rights for each of two groups: step 17 meets the rights that step 16 gave and
    // must not add them twice.
    EXPECT_EQ(count("GROUPES", "EL_GR IN ('RC_0510', 'RC_0511', 'RC_0512')"), 6);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'RC_0511'"), 1);

    step(*u, 18, &TMajMarvost::UpdateToVersion18);
    EXPECT_EQ(count("RECENSE", "ORIGINE_DMD = 0"), 3);
    // A conscientious objector's text sets the flag; empty and null do not.
    EXPECT_EQ(record(1, "CONVINT_ON_R"), "1");
    EXPECT_EQ(record(2, "CONVINT_ON_R"), "0");
    EXPECT_EQ(record(3, "CONVINT_ON_R"), "0");
    EXPECT_EQ(number("SELECT SAVE_LOCATION FROM RM_FICHIERS"), 1);
    exec("UPDATE RECENSE SET NAT_P_R = '" + QString(100, 'n') + "' WHERE CL_R = 1");
    EXPECT_EQ(text("SELECT VERSIONBD FROM RM_PARAM"), "18");

    step(*u, 19, &TMajMarvost::UpdateToVersion19);
    EXPECT_EQ(text("SELECT NM_V FROM VILLES WHERE CL_V = 1"), "SAINT JEAN DU BOIS");
    EXPECT_EQ(text("SELECT NM_V_MIN FROM VILLES WHERE CL_V = 1"), "Saint Jean du Bois");
    // Step 19 empties VERSIONBD, which still read 18 one step earlier. From here on the tests take
    // the version from versions() alone.
    EXPECT_EQ(count("RM_PARAM", "VERSIONBD IS NULL"), 1);
    exec("UPDATE RM_PARAM SET USER_EC = '" + QString(50, 'u') + "'");
    EXPECT_EQ(versions("RC"), "04.00.00/19");
    EXPECT_EQ(errors.filter("PK_RECENSE2").size(), 0);
}

TEST_P(RcChain, Step22FillsSchoolingActivityAndOneTelephoneField) {
    OPEN_CENSUS();
    auto u = updater();
    chainTo(*u, 19);
    // Mobile only, both numbers, neither, fixed only (record 1), a mobile holding a slash of its
    // own (every slash goes once the joined number ends with one).
    exec("UPDATE RECENSE SET TELPORT_R = '0611' WHERE CL_R = 3;"
         "UPDATE RECENSE SET TELPORT_R = ' 0622 ', TEL_R = '0133' WHERE CL_R = 2;"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, SIT_SCOL_R, PROF_R) VALUES "
         "(4, 1, 'VIDE', NULL, 'Boulanger');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, TELPORT_R) VALUES (5, 1, 'BARRE', '06/11')");
    // Goes from 19 straight to 22. The columns that the fill reads are all there by 19, so steps
    // 20 and 21 are not needed, but the version has to be set as if they had run.
    u->DbVersion = "21";
    step(*u, 22, &TMajMarvost::UpdateToVersion22);
    // The two flags tell whether SIT_SCOL_R and PROF_R hold a text; record 4 has a null and
    // 'Boulanger', so 0 and 1. The telephone field joins mobile, slash and fixed number: ' 0622 '
    // and '0133' give '0622/0133', while '06/11' with no fixed number gives '06/11/', which ends
    // with a slash and so loses both, leaving '0611'.
    const struct {
        int id;
        const char* schooled;
        const char* active;
        const char* mobile; // nullptr: null
    } cases[] = {{1, "1", "1", "0102030405"},
                 {2, "0", "0", "0622/0133"},
                 {3, "0", "0", "0611"},
                 {4, "0", "1", nullptr},
                 {5, "0", "0", "0611"}};
    for (const auto& c : cases) {
        EXPECT_EQ(record(c.id, "SCOLARISE_R"), c.schooled) << c.id;
        EXPECT_EQ(record(c.id, "ACTIVITE_PROF_R"), c.active) << c.id;
        // A record with neither number must end up null; an empty text would fail here.
        if (c.mobile)
            EXPECT_EQ(record(c.id, "TELPORT_R"), c.mobile) << c.id;
        else
            EXPECT_TRUE(isNull(c.id, "TELPORT_R")) << c.id;
    }
    EXPECT_EQ(versions("RC"), "04.03.00/22");
}

TEST_P(RcChain, EveryRunOfBlanksInACityNameBecomesOne) {
    OPEN_CENSUS();
    auto u = updater();
    chainTo(*u, 18);
    // Replacing two blanks by one a single time is not enough: the three in 'A   B' would still
    // leave two. The names also show that blanks are reduced and not trimmed: two in front of 'A'
    // become one, and a name with single blanks stays as it is.
    const char* const names[][2] = {
        {"A  B", "A B"},         {"A   B", "A B"},
        {"A     B  C", "A B C"}, {"A                                  B", "A B"},
        {"  A", " A"},           {"A B", "A B"}};
    int id = 10;
    // Keys from 10 stay clear of the cities of the base script. One arg() fills both %2, so NM_V
    // and NM_V_MIN start from the same text and must end the same.
    for (const auto& n : names)
        exec(QString("INSERT INTO VILLES (CL_V, NM_V, NM_V_MIN) VALUES (%1, '%2', '%2')")
                 .arg(id++)
                 .arg(n[0]));
    step(*u, 19, &TMajMarvost::UpdateToVersion19);
    id = 10;
    for (const auto& n : names) {
        EXPECT_EQ(text(QString("SELECT '|' || NM_V || '|' FROM VILLES WHERE CL_V = %1").arg(id)),
                  "|" + QString(n[1]) + "|")
            << n[0];
        // The key moves on only here, after both columns of the same city have been read.
        EXPECT_EQ(
            text(QString("SELECT '|' || NM_V_MIN || '|' FROM VILLES WHERE CL_V = %1").arg(id++)),
            "|" + QString(n[1]) + "|");
    }
}

TEST_P(RcChain, TheProgramsRunReaches22WithTheOnlineServicesAndASecondRunChangesNothing) {
    OPEN_CENSUS();
    // 1 is the result for warnings and 2 for a failure. A warning has to be accepted because step
    // 21 gives one when the query package is not there, as in these tests.
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(versions("RC"), "04.03.00/22");
    EXPECT_EQ(versions("QNT"), "06.01.00/09");
    const QStringList h = headings();
    // The title at the start and again after the online-services product's own rows.
    EXPECT_EQ(h.count("Marvost"), 2);
    EXPECT_EQ(h.first(), "Marvost");
    EXPECT_EQ(h.last(), "Mise à jour vers la version 22");
    // The second title must come straight before the heading of 18, which places the
    // online-services rows between 17 and 18.
    const int title = int(h.lastIndexOf("Marvost"));
    EXPECT_EQ(h.at(title + 1), "Mise à jour vers la version 18");
    EXPECT_EQ(h.count("Mise à jour vers la version 18"), 1);
    const int rights = count("ELEMENTS");
    const int files = count("DOSSIER_REC");
    const int labels = count("RM_LIBELLES");
    const int options = count("RM_DIV");
    // One follow-up file for each of the three base records; the site has no requests, so nothing
    // else creates a case file.
    EXPECT_EQ(files, 3);
    detect();
    log.Clear();
    EXPECT_EQ(run("RC"), 0);
    // Only the title is left: no step ran. The counts taken after the first run must also be
    // unchanged, which would reveal rows added twice without a heading.
    EXPECT_EQ(headings(), QStringList({"Marvost"}));
    EXPECT_EQ(count("ELEMENTS"), rights);
    EXPECT_EQ(count("DOSSIER_REC"), files);
    EXPECT_EQ(count("RM_LIBELLES"), labels);
    EXPECT_EQ(count("RM_DIV"), options);
    EXPECT_EQ(versions("RC"), "04.03.00/22");
}

TEST_P(RcChain, VersionsWithoutAStepRunNothingAndStillCloseTheLog) {
    OPEN_CENSUS();
    // 10 lies before the first step, 22 is the last version reached and 23 is beyond it. None of
    // them has a step that leads on from it.
    for (const char* version : {"10", "22", "23"}) {
        log.Clear();
        auto u = updater();
        u->DbVersion = version;
        EXPECT_EQ(u->RunUpdate(), 0) << version;
        EXPECT_EQ(headings(), QStringList({"Marvost"})) << version;
        // An ASSERT, because the next lines index from the end of the log and must not run on a
        // shorter one.
        ASSERT_GE(log.Count(), 3);
        EXPECT_EQ(log.Rows[size_t(log.Count() - 2)].Text, "Mise à jour terminée avec succès");
        EXPECT_EQ(log.Rows.back().Kind, 4);
    }
    // Only the updater's own DbVersion was changed above; the site was at 11 all along and must
    // still be.
    EXPECT_EQ(versions("RC"), "03.13.11/11");
}

TEST_P(RcChain, ASiteAt17ShowsTheOnlineServicesRowsBeforeItsTitle) {
    OPEN_CENSUS();
    auto u = updater();
    chainTo(*u, 17);
    // The updater used for the single steps is dropped first; the whole run below starts from what
    // detect() finds on the site, now 17.
    u.reset();
    detect();
    log.Clear();
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    const QStringList h = headings();
    ASSERT_FALSE(h.isEmpty());
    // Starting at 17, the online-services product is installed before any census step, so its rows
    // open the log and the census title comes once, right before 18.
    EXPECT_NE(h.first(), "Marvost");
    EXPECT_EQ(h.count("Marvost"), 1);
    EXPECT_EQ(h.at(h.indexOf("Marvost") + 1), "Mise à jour vers la version 18");
    EXPECT_EQ(versions("RC"), "04.03.00/22");
}

TEST_P(RcChain, AFailedTableStopsAt14AndAFailedFillAt21AndTheirRerunsComplete) {
    OPEN_CENSUS();
    // failOn() makes the statements that match the pattern fail. The optional group lets a schema
    // name stand before the table, as in the statements sent to PostgreSQL. failOn({}) must follow
    // before the rerun, or the same statement would fail again.
    failOn("CREATE TABLE (\\w+\\.)?RM_FICHIERS");
    EXPECT_EQ(run("RC"), 2);
    failOn({});
    // Steps 12 to 14 are kept and only the failing one is undone, so the site stays at the last
    // complete version. EMAIL_R, which step 15 brings as well, must therefore be missing.
    EXPECT_EQ(versions("RC"), "03.17.14/14");
    EXPECT_FALSE(hasColumn("RECENSE", "EMAIL_R"));
    const TMajRow* head = findRow("Mise à jour vers la version 15");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Status, 3);
    EXPECT_TRUE(findRow("Mise à jour interrompue, des erreurs sont présentes"));

    // The rerun passes 14; the fill of 22 fails on its statement that writes the telephone
    // field (its last): the site stops at 21 and nothing of that step stays.
    detect();
    log.Clear();
    failOn("TELPORT_R = (replace|CASE)");
    EXPECT_EQ(run("RC"), 2);
    failOn({});
    // The rerun took up at 15 and its finished steps stay, so a second failure costs only step 22.
    EXPECT_EQ(versions("RC"), "04.03.00/21");
    const TMajRow* fill = findRow(" Mise à jour des nouvelles colonnes");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Status, 3);
    // The two lines of a failed statement, then the engine's own text.
    ASSERT_EQ(fill->Details.size(), 3);
    EXPECT_EQ(fill->Details[2], "Message de la base de données : Échec simulé de la requête.");
    // The column is added earlier in the same step than the failing fill; its absence shows that
    // the whole step was taken back and not just its last statement.
    EXPECT_FALSE(hasColumn("RECENSE", "SCOLARISE_R"));
    detect();
    log.Clear();
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RC"), "04.03.00/22");
    EXPECT_EQ(record(1, "SCOLARISE_R"), "1");
}

TEST_P(RcChain, ScriptOnlyStepsLeaveTheDatabaseAsItIs) {
    OPEN_CENSUS();
    // While this is set, the steps write their statements to the script files and leave the site
    // alone. It is cleared before the checks.
    scriptOnly = true;
    auto u = updater();
    u->RunStep([&] { return u->UpdateToVersion12(); });
    // Step 12 changed nothing, so the version is moved by hand to the one that step 19 starts
    // from.
    u->DbVersion = "18";
    u->RunStep([&] { return u->UpdateToVersion19(); });
    scriptOnly = false;
    EXPECT_FALSE(hasColumn("RECENSE", "ID_COM"));
    EXPECT_FALSE(hasTable("UTILIS2"));
    EXPECT_EQ(text("SELECT NM_V FROM VILLES WHERE CL_V = 1"), "SAINT  JEAN   DU  BOIS");
    // The statements as the engine runs them (PostgreSQL names the schema).
    EXPECT_TRUE(script("Marvost_12.sql").contains("select distinct n_ut,1 from"));
    // The blank and equals sign after NM_V keep the statement for NM_V_MIN out of the count.
    EXPECT_EQ(script("Marvost_19.sql").count(QRegularExpression("VILLES Set NM_V = Replace")), 1);
}

TEST_P(RcChain, Step20GivesEveryRecordItsOwnKeyAndEveryRequestACaseFile) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    sharedKeysAndRequests(*u);
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    expectCaseFiles();
    EXPECT_EQ(versions("RC"), "04.02.00/20");
    // The key is the record number alone now.
    exec("INSERT INTO RM_PARAM (ID_COM) VALUES (4)");
    // Site 4 has no record 7, so the former key of number and site would have let this row in;
    // only a key on the number alone refuses it.
    EXPECT_THROW(exec("INSERT INTO RECENSE (CL_R, ID_COM) VALUES (7, 4)"), std::exception);
    // A second pass of the conversions finds their flags and changes nothing (its keys exist
    // already: nothing is sent).
    u->DbVersion = "19";
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    expectCaseFiles();
}

// Shared numbers split together: the rows, result, report lines and key counter of the updates
// one after the other, with a number kept by its latest record, records of other sites, records
// alike in every column (two pairs, then a number shared by two sites alone), and a new number
// the server refuses in the first group or in the last.
TEST_P(RcChain, SharedKeysTogetherAsTheCallsOneAfterTheOther) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    sharedKeysAndRequests(*u);
    // 13 is now the highest number, so new ones start at 14: group 7 gives C 14 and A 15, group 8
    // gives 16, group 12 gives its second D 17 and group 13 gives F 18. E keeps 13, being born
    // later than F.
    exec("INSERT INTO RECENSE (CL_R, ID_COM, NM_R) VALUES (12, 1, 'D');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R) VALUES (12, 1, 'D');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, DTN_R) VALUES (13, 1, 'E', '20010101');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, DTN_R) VALUES (13, 2, 'F', '19800101')");
    // The empty text refuses nothing, A is moved in the first shared group (7) and F in the last
    // (13), so a refusal is met both before and after other groups have been handled.
    for (const char* refused : {"", "A", "F"}) {
        SCOPED_TRACE(refused);
        // Runs the split in a transaction that is rolled back at the end, so that both ways start
        // from the same rows. It returns all that can be compared as one list: the result, the key
        // counters, the log rows added, then the records.
        const auto outcome = [&](bool together) {
            // The counters live in memory, where a rollback does not reach them; left in place,
            // they would make the second call number from another start.
            MajServices().Fonctions->KeyCounters.clear();
            data->ADOCnx.beginTrans();
            // The trigger refuses an update that touches the named record, which stands in for a
            // server that turns down one new number. PostgreSQL needs a function for it, SQLite
            // takes the body in the trigger; both go away with the rollback.
            if (*refused && postgres()) {
                data->ADOCnx.execute(
                    QString("CREATE FUNCTION refuse_essai() RETURNS trigger AS $$ BEGIN IF "
                            "NEW.NM_R = '%1' THEN RAISE EXCEPTION 'refus'; END IF; RETURN NEW; "
                            "END $$ LANGUAGE plpgsql")
                        .arg(refused));
                data->ADOCnx.execute("CREATE TRIGGER T_REFUS BEFORE UPDATE ON RECENSE FOR EACH "
                                     "ROW EXECUTE FUNCTION refuse_essai()");
            } else if (*refused) {
                data->ADOCnx.execute(
                    QString("CREATE TRIGGER T_REFUS BEFORE UPDATE ON RECENSE WHEN NEW.NM_R = "
                            "'%1' BEGIN SELECT RAISE(ABORT, 'refus'); END")
                        .arg(refused));
            }
            const int from = log.Count();
            const quint8 r = u->SplitSharedKeys(together);
            QStringList out{QString::number(r), MajServices().Fonctions->KeyCounters.join(u',')};
            for (int i = from; i < log.Count(); ++i)
                out << log.Rows[size_t(i)].Text + " | " +
                           QString::number(log.Rows[size_t(i)].Status) + " | " +
                           log.Rows[size_t(i)].Details.join(" / ");
            // Read before the rollback, while the new numbers are still there.
            out << rows("SELECT CL_R, ID_COM, NM_R FROM RECENSE ORDER BY CL_R, ID_COM, NM_R");
            data->ADOCnx.rollbackTrans();
            return out;
        };
        // The updates one after the other give the reference; the grouped form must match it in
        // every entry, the failure texts included.
        const QStringList alone = outcome(false);
        EXPECT_EQ(outcome(true), alone);
        if (!*refused) {
            EXPECT_EQ(alone.first(), "0");
            // The new numbers follow on from the highest, in the order of the records.
            for (const char* moved : {"7|2|B", "8|1|", "12|1|D", "13|1|E", "14|3|C", "15|1|A",
                                      "16|1|", "17|1|D", "18|2|F"})
                EXPECT_TRUE(alone.contains(moved)) << moved;
        } else {
            EXPECT_EQ(alone.first(), "2");
            // Entry 0 is the result and entry 1 the counters, so entry 2 is the first log row; it
            // must carry the server's own reason.
            EXPECT_TRUE(alone.at(2).contains("refus")) << alone.at(2).toStdString();
        }
    }
}

TEST_P(RcChain, WithoutRequestsTheExportsAreNumberedFrom1) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    exec("INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, MESSAGEID) VALUES (40, '20240201', "
         "'PECOTO', 'P40');"
         "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, MESSAGEID) VALUES (30, '20240202', "
         "'PECOTO', 'P30')");
    // The exports are numbered by date and not by key: P40 (20240201) becomes 1 and P30 (20240202)
    // becomes 2, although 30 is the lower key.
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    EXPECT_EQ(count("DOSSIER_REC", "TYPE_DOSSIER = 1"), 0);
    EXPECT_EQ(text("SELECT REF_INTERNE FROM DOSSIER_REC WHERE ID_DOSSIER = 1"), "P40");
    EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 2"), "P30");
    // Both flags are set even though there was no request to convert, so a later pass does not
    // look for any.
    EXPECT_EQ(count("RM_DIV", "CODE LIKE '_DBUPGRADE20_%'"), 2);
}

TEST_P(RcChain, AFailedRenumberingLeavesTheSiteAt19AndTheRerunCompletes) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    sharedKeysAndRequests(*u);
    // Fails on the addresses, when the shared numbers have already been split and the case-file
    // table created. The checks below show that all this is undone together with the renumbering.
    failOn("UPDATE (\\w+\\.)?QNT_ADRESSE SET IDMESSAGE");
    // RunStep is called directly because the outcome wanted here is 2, a failure.
    EXPECT_EQ(u->RunStep([&] { return u->UpdateToVersion20(); }), 2);
    failOn({});
    EXPECT_EQ(u->DbVersion, "19");
    EXPECT_EQ(count("RECENSE", "CL_R = 7"), 3);
    EXPECT_FALSE(hasTable("DOSSIER_REC"));
    EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 1"), "M1");
    // Had a flag survived the failure, the rerun would take that conversion as done and skip it.
    EXPECT_EQ(count("RM_DIV", "CODE LIKE '_DBUPGRADE20_%'"), 0);
    const TMajRow* row = findRow(" Mise à jour des dossiers QNT");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Status, 3);
    // The two lines of a failed statement, then the engine's own text.
    ASSERT_EQ(row->Details.size(), 3);
    EXPECT_EQ(row->Details[2], "Message de la base de données : Échec simulé de la requête.");
    detect();
    log.Clear();
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    expectCaseFiles();
    EXPECT_EQ(versions("RC"), "04.03.00/22");
}

TEST_P(RcChain, AMessageThatNeverReached14MovesOutOfTheWayOfTheRenumbering) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    // 70 and 90 (records of the town) become case files 1 and 2; 1 stopped at status 10 and holds a
    // new key.
    exec("INSERT INTO RECENSE (CL_R, ID_COM, NM_R) VALUES (70, 1, 'S');"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R) VALUES (90, 1, 'N');"
         "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, NUMEROTELEDEMARCHE, MESSAGEID) "
         "VALUES (70, '20240105', 'RCO', 'T-7', 'M7');"
         "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, NUMEROTELEDEMARCHE, MESSAGEID) "
         "VALUES (90, '20240110', 'RCO', 'T-9', 'M9');"
         "INSERT INTO QNT_MESSAGE (QNT_ID, DTENREG, FLOWTYPE, NUMEROTELEDEMARCHE, MESSAGEID) "
         "VALUES (1, '20240101', 'RCO', 'T-1', 'M1');"
         "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
         "(1, 70, 14, '20240106');"
         "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
         "(2, 90, 14, '20240111');"
         "INSERT INTO QNT_STATUT (ID_QNTST, IDREC_QNTST, ETAT_QNTST, DTETAT_QNTST) VALUES "
         "(3, 1, 10, '20240102');"
         "INSERT INTO QNT_ADRESSE (ID, IDMESSAGE) VALUES (1, 1)");
    // Message 70 is to become 1, which M1 still holds. M1 must be moved first, beyond the highest
    // key, with its status and address following it; otherwise two messages would meet on the same
    // key.
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 1"), "M7");
    EXPECT_EQ(text("SELECT MESSAGEID FROM QNT_MESSAGE WHERE QNT_ID = 2"), "M9");
    EXPECT_EQ(count("QNT_MESSAGE"), 3);
    const int moved = number("SELECT QNT_ID FROM QNT_MESSAGE WHERE MESSAGEID = 'M1'");
    EXPECT_GT(moved, 90);
    EXPECT_EQ(number("SELECT IDREC_QNTST FROM QNT_STATUT WHERE ID_QNTST = 3"), moved);
    EXPECT_EQ(number("SELECT IDMESSAGE FROM QNT_ADRESSE WHERE ID = 1"), moved);
    // The one status left under 1 is that of M7, now case file 1; M1's own has moved away with it.
    EXPECT_EQ(count("QNT_STATUT", "IDREC_QNTST = 1"), 1);
    // M1 never reached status 14, so it is kept as a message but gets no case file.
    EXPECT_EQ(count("DOSSIER_REC"), 2);
}

TEST_P(RcChain, OnSqlServerTheStreetKeyIsFilledBeforeItBecomesNotNullAndTheKey) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    // The texts of SQL Server, written beside the site.
    cnx->AdoptConnection({"agent", ""}, "", ado::tbSQLServer);
    // Must be set before the step: the connection is still that of the site, and only the kind of
    // engine announced to the updater has changed, so these statements may be written but not
    // sent.
    scriptOnly = true;
    u->RunStep([&] { return u->UpdateToVersion21(); });
    scriptOnly = false;
    const QString s = script("Marvost_21.sql");
    const qsizetype added = s.indexOf("ALTER TABLE [dbo].[RUES] ADD [ID_RUE] NUMERIC(10) ;");
    const qsizetype filled = s.indexOf("UPDATE RUES SET ID_RUE");
    // SQL Server refuses NOT NULL while a row holds a null, and a primary key on a column that
    // allows nulls. A column added to a filled table starts out null, so the numbers have to come
    // in between.
    const qsizetype notNull = s.indexOf("ALTER COLUMN [ID_RUE] NUMERIC(10) NOT NULL");
    const qsizetype key = s.indexOf("PK_RUE");
    // indexOf gives -1 for a text that is not found. Testing the first position against 0 and each
    // of the others against the one before it proves both that all four are there and that they
    // stand in order.
    EXPECT_GE(added, 0) << s.left(3000).toStdString();
    EXPECT_GT(filled, added);
    EXPECT_GT(notNull, filled);
    EXPECT_GT(key, notNull);
}

TEST_P(RcChain, Step21NumbersStreetsDividesThemAndGivesEveryRecordAFollowUpFile) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    // A street of the same site sorted first; a record far beyond the first batches.
    exec("INSERT INTO RUES (CL_U, NM_U, ID_COM) VALUES ('A001', 'RUE BASSE', 1);"
         "INSERT INTO RECENSE (CL_R, ID_COM, NM_R, PER_R, AN_R) VALUES (2500, 1, 'LOIN', 4, "
         "'2025');"
         "INSERT INTO UTILIS (N_UT, DR_UT) VALUES ('JOURNAL', 'RC=ADMIN,JA_ADMIN')");
    // Taken before the step; the number of rights added is checked only after the second pass, so
    // that one comparison covers both.
    const int rights = count("ELEMENTS");
    // The query package is not shipped: a warning.
    step(*u, 21, &TMajMarvost::UpdateToVersion21, 1);
    EXPECT_EQ(versions("RC"), "04.03.00/21");
    const TMajRow* package = findRow(" Mise à jour du querydesk");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->Status, 2);
    // Streets are numbered in the order of their keys and not of their insertion: A001 was added
    // last but gets 1, which moves R001 to 2.
    EXPECT_EQ(number("SELECT ID_RUE FROM RUES WHERE CL_U = 'A001'"), 1);
    EXPECT_EQ(number("SELECT ID_RUE FROM RUES WHERE CL_U = 'R001'"), 2);
    EXPECT_THROW(exec("INSERT INTO RUES (CL_U, ID_COM, ID_RUE) VALUES ('B', 1, 2)"),
                 std::exception);
    // An empty case-file table starts at 0; the batch of 2500 continues after the first one.
    const struct {
        int record;
        int file;
        const char* date;
    } files[] = {{1, 0, "20240701"}, {2, 1, "20230401"}, {3, 2, "0101"}, {2500, 3, "20251001"}};
    for (const auto& f : files)
        EXPECT_EQ(text(QString("SELECT ID_DOSSIER || '|' || DT_DOSSIER || '|' || DT_ENREG FROM "
                               "DOSSIER_SUIVI WHERE ID_RECENSE = %1")
                           .arg(f.record)),
                  QString("%1|%2|%2").arg(f.file).arg(f.date))
            << f.record;
    // The sum is 0 only if both are empty: follow-up files must not show up among the requests or
    // the exports.
    EXPECT_EQ(count("DOSSIER_RCO") + count("DOSSIER_BSN_PECOTO"), 0);
    // The files' link to the records, taken off on PostgreSQL while the files go in, is back.
    if (postgres()) {
        EXPECT_THROW(exec("INSERT INTO DOSSIER_REC (ID_DOSSIER, ID_RECENSE, TYPE_DOSSIER) VALUES "
                          "(99999, 987654, 0)"),
                     std::exception);
    }
    // Rows written to the new tables must be readable under the older names. District 1 has no
    // parent and shows in QUARTIER; 2 has parent 1 and shows in SECTION under it; the division's
    // street number 2 reads back in DECOUP as R001 with its site.
    exec("INSERT INTO IG_QUARTIER (CD_QUAR, NM_QUAR) VALUES (1, 'Centre');"
         "INSERT INTO IG_QUARTIER (CD_QUAR, NM_QUAR, CD_PARENT_QUAR) VALUES (2, 'Gare', 1);"
         "INSERT INTO IG_DECOUP (CD_D, ID_RUE, CD_QUAR, PAIR_D) VALUES (1, 2, 2, 'P')");
    EXPECT_EQ(text("SELECT NM_QUAR FROM QUARTIER"), "Centre");
    EXPECT_EQ(text("SELECT CD_SEC || '|' || NM_SEC || '|' || CD_QUAR FROM SECTION"), "2|Gare|1");
    EXPECT_EQ(text("SELECT CD_SEC || '|' || CL_U || '|' || ID_COM FROM DECOUP"), "2|R001|1");
    EXPECT_TRUE(hasColumn("RECENSE", "CD_DECOUP_RES_R"));
    EXPECT_TRUE(hasTable("JOURNAL"));
    EXPECT_TRUE(hasTable("RQ_FIC"));
    EXPECT_EQ(count("MENU_ITEMS"), 18);
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3"),
              "IconSize=3\r\nRecensement=1\r\nTraitements=15\r\nOutils=31");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI IN ('RC_0513', 'RC_2061', 'JA_0100', 'JA_0101')"), 4);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'RC_ADMIN' AND EL_GR = 'RC_2061'"), 1);
    EXPECT_EQ(text("SELECT DESAPPLI_AP FROM APPLI WHERE APPLI_AP = 'JA'"), "Journal d'activité");
    // An RC administrator also becomes one for JA, while AGENT, who is not, keeps his rights.
    // JOURNAL is an RC administrator too, but his text already has a JA entry and stays as it is.
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'ADMIN'"), "RC=ADMIN,JA=ADMIN");
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'AGENT'"), "RC=AGENT");
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'JOURNAL'"), "RC=ADMIN,JA_ADMIN");
    EXPECT_EQ(text("SELECT CHAMP1_LIB || '|' || CHAMP2_LIB FROM RM_LIBELLES WHERE TYPE_LIB = "
                   "'NATION' AND CODE_LIB = '1'"),
              "Française|1");
    EXPECT_EQ(count("RM_DIV", "CODE = 'PECOTO_NON_RECENSES' AND ID_COM = 1"), 1);
    EXPECT_EQ(count("RM_DIV", "CODE = 'PECOTO_FICHIER_UNIQUE'"), 1);
    EXPECT_EQ(text("SELECT NM_P_MIN FROM DEPART WHERE CD_INS_P = '976'"), "Mayotte");

    // A second pass adds nothing.
    const int all[] = {count("DOSSIER_REC"), count("RM_LIBELLES"),  count("RM_DIV"),
                       count("MENU_ITEMS"),  count("MENU_PROFILS"), count("GROUPES"),
                       count("DEPART")};
    // Set back by hand so that the step runs again on a site that already has its results.
    u->DbVersion = "20";
    step(*u, 21, &TMajMarvost::UpdateToVersion21, 1);
    const int again[] = {count("DOSSIER_REC"), count("RM_LIBELLES"),  count("RM_DIV"),
                         count("MENU_ITEMS"),  count("MENU_PROFILS"), count("GROUPES"),
                         count("DEPART")};
    // std::equal goes by the length of the first array, so both must list the same tables in the
    // same order; a table added to one has to be added to the other.
    EXPECT_TRUE(std::equal(std::begin(all), std::end(all), std::begin(again)));
    // Compared with the count from before the first pass: 20 rights in all after two passes, so
    // the second added none.
    EXPECT_EQ(count("ELEMENTS"), rights + 20);
    EXPECT_EQ(text("SELECT DR_UT FROM UTILIS WHERE N_UT = 'ADMIN'"), "RC=ADMIN,JA=ADMIN");
    EXPECT_EQ(number("SELECT ID_RUE FROM RUES WHERE CL_U = 'R001'"), 2);
}

TEST_P(RcChain, AFailedFollowUpFileLeavesTheSiteAt20AndTheRerunReaches22) {
    OPEN_CENSUS();
    auto u = updater();
    siteAt19(*u);
    step(*u, 20, &TMajMarvost::UpdateToVersion20);
    // The follow-up files are rows of DOSSIER_REC, so this stops the step in the middle: the
    // streets are already numbered, and the department is still to come.
    failOn("INSERT INTO (\\w+\\.)?DOSSIER_REC");
    EXPECT_EQ(u->RunStep([&] { return u->UpdateToVersion21(); }), 2);
    failOn({});
    EXPECT_EQ(u->DbVersion, "20");
    EXPECT_EQ(versions("RC"), "04.02.00/20");
    const TMajRow* row = findRow(" Ajout des dossiers de suivi");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Status, 3);
    // The two lines of a failed statement, then the engine's own text.
    ASSERT_EQ(row->Details.size(), 3);
    EXPECT_EQ(row->Details[2], "Message de la base de données : Échec simulé de la requête.");
    // The department comes after the files: not reached.
    EXPECT_EQ(count("DEPART", "CD_INS_P = '976'"), 0);
    detect();
    log.Clear();
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RC"), "04.03.00/22");
    // After the rerun each record has its follow-up file, with none doubled from the failed
    // attempt.
    EXPECT_EQ(count("DOSSIER_SUIVI"), count("RECENSE"));
    EXPECT_EQ(count("DEPART", "CD_INS_P = '976'"), 1);
}

// On PostgreSQL a member of the role that owns the tables runs the update: what it creates
// belongs to that role, so another member can run the next update.
TEST_P(RcChain, AMemberOfTheOwnersRoleCreatesTablesTheOwnerOwns) {
    OPEN_CENSUS();
    // Elsewhere there is no role to take.
    if (!postgres()) {
        // An empty text means that there is nothing to report.
        EXPECT_EQ(cnx->TakeTablesOwnerRole(), "");
        return;
    }
    // Kept for the end of the test, which has to log in again as the server's own user.
    const auto server = kalmora::test::postgresSettings();
    ASSERT_TRUE(server);
    // Roles belong to the whole server and not to the test's database, so the process number keeps
    // two runs at the same time from using the same names.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString owner = "rc_owner_" + pid, first = "rc_member1_" + pid,
                  second = "rc_member2_" + pid;
    // The owning role cannot log in itself; the two members act for it through their membership.
    // It needs CREATE on the schema because tables made in its name are checked against its
    // rights.
    exec("CREATE ROLE " + owner + " NOLOGIN; CREATE ROLE " + first +
         " LOGIN PASSWORD 'membre-1' IN ROLE " + owner + "; CREATE ROLE " + second +
         " LOGIN PASSWORD 'membre-2' IN ROLE " + owner + "; GRANT CREATE ON SCHEMA public TO " +
         owner);
    // Hands each table, view and sequence of the schema to the role, since the site was created
    // under another user. ALTER needs the right word for each kind, which the CASE picks from
    // relkind.
    data->ADOCnx.execute("DO $$ DECLARE r record; BEGIN FOR r IN SELECT c.relname, c.relkind "
                         "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                         "n.nspname = 'public' AND c.relkind IN ('r', 'v', 'S') LOOP EXECUTE "
                         "'ALTER ' || CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'S' THEN "
                         "'SEQUENCE' ELSE 'TABLE' END || ' public.' || quote_ident(r.relname) || "
                         "' OWNER TO " +
                         owner + "'; END LOOP; END $$");
    // Logging in again takes all four calls: the updater must be told of the new user, and its
    // list of tables read again on the new connection.
    auto login = [&](const QString& user, const QString& password) {
        data->ADOCnx.close();
        data->ADOCnx.open(user, password);
        cnx->AdoptConnection({user, password}, "public", ado::tbPostGre);
        cnx->RefreshTables();
    };
    login(first, "membre-1");
    EXPECT_EQ(cnx->AlterRightsProblem(), "");
    EXPECT_EQ(cnx->TakeTablesOwnerRole(), "");
    EXPECT_LE(run("RC"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("RC"), "04.03.00/22");
    // Counts what does not belong to the role. In PostgreSQL a new table belongs to the current
    // role, so anything the update created under the member's own name would show here.
    const QString notTheOwners =
        "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
        "n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'S') AND "
        "pg_get_userbyid(c.relowner) <> '" +
        owner + "'";
    EXPECT_EQ(text(notTheOwners), "0");
    // The next member finds every table its role's.
    login(second, "membre-2");
    EXPECT_EQ(cnx->AlterRightsProblem(), "");
    login(server->user, server->password);
    // DROP OWNED comes first because PostgreSQL refuses to drop a role that still owns objects or
    // holds rights, and the session must by then be the server user's, as a role in use by the
    // session cannot be dropped. It also removes the site's tables, so nothing can be read after
    // it.
    exec("DROP OWNED BY " + first + ", " + second + ", " + owner + "; DROP ROLE " + first +
         "; DROP ROLE " + second + "; DROP ROLE " + owner);
}

// Runs each TEST_P above once for every engine in the list, which is why tests with a part for one
// engine ask postgres() themselves.
INSTANTIATE_TEST_SUITE_P(Engines, RcChain, KALMORA_ENGINES);
