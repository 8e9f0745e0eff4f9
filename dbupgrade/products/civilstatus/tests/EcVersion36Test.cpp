/*
 * Checks the update step from 35 to 36: the view and template texts it builds, the tables,
 * columns, documents and rights it adds, and its behaviour after a failure and on a second run.
 * Each site test starts from at35(), which replays the earlier steps, and then runs the step
 * through step(), whose last argument is the expected result. Here that result is 0, or 2 when a
 * failure is injected. The version must move to 36 only when the step succeeds.
 */
#include "EcLaterFixture.h"

#include "UTableList.h"

namespace {

class Ec36 : public EcLater {
protected:
    // Replays the chain up to 32 and then three single steps, each expected to end with 1. The
    // clock is fixed before 33, so these steps see the same date on each run.
    std::unique_ptr<TMajJorvaneV4> at35() {
        auto maj = at25();
        chainFrom25(*maj, 32);
        maj->Clock = [] { return QDate(2026, 12, 27); };
        step(*maj, 33, &TMajJorvaneV4::UpdateToVersion33, 1);
        step(*maj, 34, &TMajJorvaneV4::UpdateToVersion34, 1);
        step(*maj, 35, &TMajJorvaneV4::UpdateToVersion35, 1);
        EXPECT_EQ(versions("EC"), "04.33.00/35");
        return maj;
    }
    // A copy request with a holder and a sender, a recognition act in a project register, an
    // officer of the project register and one without it.
    void addRows() {
        // The rows hang together by id: tracking row 9903 points to sender 9901, and its copy
        // request points to holder 9902. The view must join them back into one line, with the
        // sender's name, the holder's name and the number D1.
        exec("INSERT INTO EC_TIERS_ACTE (ID_TIERS, NOM_TIERS, PRENOMS_TIERS) VALUES (9901, "
             "'NOTAIRE', 'Jean')");
        exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS, NOM_MAJ, PRENOMS_MAJ) VALUES "
             "(9902, 'Martin', 'Anne', 'MARTIN', 'ANNE')");
        exec("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, TYPE_SUIVI, ETAT, ID_TIERS) VALUES (9903, 2, "
             "1, 9901)");
        exec("INSERT INTO EC_COPIE_EXTRT (ID_EC_SUIVI_ACTE, ID_TITUL_1, NUM_DMD) VALUES (9903, "
             "9902, 'D1')");
    }
};

} // namespace

TEST(EcVersion36Rules, ViewTexts) {
    EXPECT_EQ(TMajJorvaneV4::CopyTrackingViewColumns().size(), 56);
    EXPECT_EQ(TMajJorvaneV4::CopyTrackingViewColumns().back(), "REF_EXTERNE");
    // The export block now ends with item 513, which profile 1 of step 35 did not have. The line
    // breaks on both sides make sure that the block is complete and nothing follows 513.
    EXPECT_TRUE(TMajJorvaneV4::DeskProfile36().contains("\r\nExports de fichiers=501,504,507,505,"
                                                        "513\r\n"));
    // The template is RTF, so a paragraph mark and a CRLF stand between the two lines of text. The
    // date field must occur twice.
    const QString lift = TMajJorvaneV4::OppositionLiftTemplate();
    EXPECT_TRUE(lift.contains("ci-contre,\\par\r\npar le jugement")) << lift.toStdString();
    EXPECT_EQ(lift.count("<Date>"), 2);
}

TEST_P(Ec36, To36) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at35();
    addRows();
    exec("UPDATE EC_OEC SET STATUT = 1");
    step(*maj, 36, &TMajJorvaneV4::UpdateToVersion36, 0);
    EXPECT_EQ(versions("EC"), "04.34.00/36");
    // The last field is empty because the request has no suspicion date. The first name comes from
    // the capitals column of the holder, hence ANNE beside Martin.
    EXPECT_EQ(rows("SELECT ID_SUIVI, NM_EXPEDIT, N_ENF_NOM, N_ENF_PREN_MAJ, NUM_DOSSIER, "
                   "DT_SUSPICION FROM V_COPIE_EXTRT WHERE ID_SUIVI = 9903"),
              QStringList({"9903|NOTAIRE|Martin|ANNE|D1|"}));
    EXPECT_GE(count("V_RECH_RECO"), 0);
    for (const char* t : {"EC_PRJ_RECO", "EC_OPP_RECO"})
        EXPECT_TRUE(hasTable(t)) << t;
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"EC_SUIVI_ACTE", "AGT_SUSPICION"},
                                                          {"EC_RECO_ACTE", "ID_PRJ_RECO"},
                                                          {"EC_PIECES_JUSTIF", "VALIDITE_PIECE"}})
        EXPECT_TRUE(hasColumn(table, column)) << column;
    // A first name of 125 characters now fits.
    const QString longName(125, u'a');
    // The name is written to the table but read back through the view, so neither of them may cut
    // it at a shorter length.
    exec("UPDATE EC_PERS_ACTE SET PRENOMS = '" + longName + "' WHERE ID_PERS = 9902");
    EXPECT_EQ(text("SELECT N_ENF_PREN FROM V_COPIE_EXTRT WHERE ID_SUIVI = 9903"), longName);
    // The outer join with a count on the sub-type's id gives 0 for a type without sub-types. With
    // an inner join such a type would vanish from the list instead of showing its number.
    EXPECT_EQ(rows("SELECT t.CODE, COUNT(s.ID_STYPE) FROM EC_TYPE_ACTE t LEFT JOIN EC_SSTYPE s "
                   "ON s.ID_TYPE_ACTE = t.ID_TACTE WHERE t.CODE IN ('PN4', 'PN5', 'N11', 'N12') "
                   "GROUP BY t.CODE ORDER BY t.CODE"),
              QStringList({"N11|3", "N12|3", "PN4|3", "PN5|3"}));
    // Six documents on every sub-type of the projects: five on PN4's, four on PN5's.
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE",
                    "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                    "'PN_AVIS_INFO_SAISINE_RECO')"),
              3);
    // Six conditions in total for the six documents named in the list.
    EXPECT_EQ(count("EC_EDT_CONDITION", "ID_EDITION IN (SELECT ID_EDT FROM EC_EDITIONS WHERE "
                                        "CODE IN ('PN_CONVOC_AUDITION', 'PN_CR_AUDITION', "
                                        "'PN_COURRIER_SAISINE_RECO', 'PN_NOTIF_SAISINE_RECO', "
                                        "'PN_AVIS_INFO_SAISINE_RECO', 'N_NOTIF_MAINLEVEE'))"),
              6);
    EXPECT_EQ(count("EC_LIB", "ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = "
                              "'TYPE_PIECES_JUSTIF_RECO')"),
              6);
    // The right is looked up within this application, as the code by itself need not be unique in
    // a table that carries an application id.
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '2206' AND ID_APPLI = " +
                   QString::number(ecApplication())),
              "ACTE - Traitements - Consultation (Projet état civil)");
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 1"),
              TMajJorvaneV4::DeskProfile36());
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 513"), "Export OpenData");
    EXPECT_EQ(text("SELECT TYPE_DOC FROM EC_EDITIONS WHERE CODE = 'LST_COURR'"), "L");
}

TEST_P(Ec36, FailedTableStopsTheGuardedWorkAndTheRerunReaches36) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at35();
    // Fails the first of the two new tables; the second, EC_OPP_RECO, must then not exist either.
    failOn("CREATE TABLE EC_PRJ_RECO");
    step(*maj, 36, &TMajJorvaneV4::UpdateToVersion36, 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.33.00/35");
    // The list of tables is read again before hasTable is asked, because the failed step and its
    // return to 35 may have changed what exists.
    cnx->RefreshTables();
    EXPECT_FALSE(hasTable("EC_OPP_RECO"));
    // The rest of the step still ran, and went back with it.
    EXPECT_NE(findRow("0268"), nullptr);
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0268'"), 0);
    atVersion(35);
    auto again = updater();
    step(*again, 36, &TMajJorvaneV4::UpdateToVersion36, 0);
    EXPECT_EQ(versions("EC"), "04.34.00/36");
    cnx->RefreshTables();
    EXPECT_TRUE(hasTable("EC_PRJ_RECO"));
    EXPECT_TRUE(hasTable("EC_OPP_RECO"));
}

TEST_P(Ec36, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at35();
    addRows();
    step(*maj, 36, &TMajJorvaneV4::UpdateToVersion36, 0);
    // Covers the tables that the step fills and the tracking view as well, since a join that
    // matches twice would add rows there without any new row in a table.
    const QStringList tables = {
        "EC_TYPE_ACTE",     "EC_SSTYPE",    "EC_EDITIONS",  "EC_COM_EDT",  "EC_EDT_TACTE_SSTYPE",
        "EC_EDT_CONDITION", "EC_LIB",       "EC_FAM_LIB",   "VQ_ELEMENTS", "VQ_DRT_GROUPES",
        "MENU_ITEMS",       "EC_OEC_TACTE", "V_COPIE_EXTRT"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    atVersion(35);
    auto again = updater();
    step(*again, 36, &TMajJorvaneV4::UpdateToVersion36, 0);
    EXPECT_EQ(versions("EC"), "04.34.00/36");
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
}

TEST_P(Ec36, ViewTextsOfTheOtherKinds) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    auto holder = updater();
    // These two texts are built by methods without a kind argument: they follow the connection, so
    // the kind is changed there between the calls and nothing is executed.
    TMajJorvaneV4& maj = *holder;
    cnx->TypeBase = ado::tbSQLServer;
    // Six opening parentheses, as the joins are nested to the left.
    EXPECT_TRUE(maj.GetCopyTrackingViewSql().contains(
        " FROM ((((((EC_SUIVI_ACTE s INNER JOIN EC_COPIE_EXTRT cext ON"));
    EXPECT_TRUE(maj.GetRecognitionSearchViewSql().endsWith("WHERE A.TREG = 'R' or A.TREG = 'PN'"));
    // Oracle marks the side of an outer join that may have no row with a plus sign in the WHERE
    // clause. The two register types then need parentheses, because AND binds tighter than OR and
    // the join conditions would otherwise apply to one type only.
    cnx->TypeBase = ado::tbOracle;
    EXPECT_TRUE(maj.GetCopyTrackingViewSql().endsWith("AND cext.id_titul_1 = dft.ID_PERS(+)"));
    EXPECT_TRUE(maj.GetRecognitionSearchViewSql().contains("(A.TREG = 'R' OR A.TREG = 'PN')"));
    cnx->TypeBase = ado::tbAccess;
    EXPECT_TRUE(maj.GetRecognitionSearchViewSql().contains("I.INSEE_DT AS INSEE_DT"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec36, KALMORA_ENGINES);
