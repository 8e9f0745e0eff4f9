// The step to 31 on the site brought from 25: tracked mentions and history, platform codes,
// rights, the document wordings per site in the three site modes, the failure of the wordings'
// transaction and the rerun, a base without right 0539, a second run that adds nothing.
#include "EcLaterFixture.h"
#include "UDbType.h"

namespace {

// Fixture for the step to 31. The wording helpers find the label family by its code LIB_EDT,
// because the step itself assigns the family's key. The right helpers look up the element by code
// and application, so the same code held by another application does not answer.
class Ec31 : public EcLater {
protected:
    // The data that 31 converts, on a site at 30.
    std::unique_ptr<TMajJorvaneV4> at30() {
        auto maj = at25();
        // The last argument is the result the step must return. Steps 27, 29 and 30 have to end
        // with 1, which still reaches the version but leaves something reported; the others must
        // end with 0.
        for (int v = 26; v <= 30; ++v)
            step(*maj, v, stepOf(v), v == 27 || v == 29 || v == 30 ? 1 : 0);
        // EC_INFOGENE names a site by its code in SITE_PARA, while EC_LIB uses ID_SITE. These
        // codes let the wording stored for CENTRE end up on site 1.
        exec("UPDATE VQ_SITE SET CODE = 'CENTRE' WHERE ID_SITE = 1");
        exec("UPDATE VQ_SITE SET CODE = 'NORD' WHERE ID_SITE = 2");
        exec("UPDATE VQ_SITE SET CODE = 'SUD' WHERE ID_SITE = 3");
        // An act of site 2 without event place, one with its place.
        exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, ANNEE, NUMERO) VALUES (9001, 2, "
             "'N', '2024', '9')");
        // COM_EVN is left null so that the step has a place to fill in. The act reaches commune 2
        // through register 9001, which gives Le Mans in mode 1 and the main site's Angers in mode
        // 2.
        exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, TREG, NUM_ACTE) VALUES (9001, 9001, 'N', "
             "'1')");
        // This act hangs on the same register but already names its place, so Ailleurs has to
        // survive the step.
        exec("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, TREG, NUM_ACTE, COM_EVN) VALUES (9002, "
             "9001, 'N', '2', 'Ailleurs')");
        // Site 1's own officer wording, and a key that is no document wording.
        exec("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA, SITE_PARA) VALUES "
             "('PARAM', 'DOC', 'OEC', 'L''officier d''état civil', 'CENTRE')");
        // If this key were taken for a document wording, site 1 would end with more than its
        // fourteen labels.
        exec("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA, SITE_PARA) VALUES "
             "('PARAM', 'DOC', 'AUTRE', 'x', 'CENTRE')");
        exec("UPDATE EC_MENTIONS SET NUM_ORD = 0 WHERE ID_MENTION = 1");
        exec("INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE, NUM_ORD, AUTO) VALUES "
             "(9101, 45, 'MD_MPF_MED', 'Mort pour la France', 1, 1)");
        // Two platform requests: one answered by post (no act, sent), one with its act.
        exec("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, TYPE_SUIVI, ETAT, DT_ENVOI) VALUES (7, 5, 0, "
             "'20240105')");
        // Same type, state and sending date as request 7, so the act is the one difference between
        // the two tracking rows. It decides STATUT_REPONSE: 100 for request 7 without an act, 0
        // for request 8.
        exec("INSERT INTO EC_SUIVI_ACTE (ID_SUIVI, ID_ACTE, TYPE_SUIVI, ETAT, DT_ENVOI) VALUES (8, "
             "1, 5, 0, '20240105')");
        exec("INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE, ID_DMD) VALUES (7, 'D7')");
        exec("INSERT INTO EC_ECD (ID_EC_SUIVI_ACTE, ID_DMD) VALUES (8, 'D8')");
        // Tracked mentions, history rows and one condition on the commune name.
        exec("INSERT INTO EC_ECD_MENTIONS (ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
             "TYPE_PFECD) VALUES (7, 9001, '20240102', '105')");
        // The null date and null type check that missing values are carried over as they are: the
        // row is expected as 2|8|9002|||1, with two empty cells.
        exec("INSERT INTO EC_ECD_MENTIONS (ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
             "TYPE_PFECD) VALUES (8, 9002, NULL, NULL)");
        exec("INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST, ACTION_HST) VALUES (1, "
             "'20240101', '0900', 'a')");
        // Later date but earlier hour than the row before. It must still be numbered 2, which
        // shows that the date is compared before the time.
        exec("INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST, ACTION_HST) VALUES (1, "
             "'20240201', '0800', 'b')");
        // The oldest date of the three, yet it must get number 3, because the numbering goes by
        // act first and act 2 follows act 1.
        exec("INSERT INTO EC_HISTORIQUE (ID_ACTE, DATE_HST, HEURE_HST, ACTION_HST) VALUES (2, "
             "'20230101', '1000', 'c')");
        exec("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, KEY_A, KEY_B) VALUES (9001, 1, "
             "'Epoux:Domicile ( Adresse décomposée ):Ville', '00 - Paramètres généraux:Commune : "
             "Nom')");
        // Same KEY_B as condition 9001, but KEY_A is a name and not a town in an address. The step
        // must rewrite 9001 and leave this one unchanged.
        exec("INSERT INTO EC_EDT_CONDITION (ID_COND, ID_EDITION, KEY_A, KEY_B) VALUES (9002, 1, "
             "'Epoux:Nom', '00 - Paramètres généraux:Commune : Nom')");
        cnx->RefreshTables();
        return maj;
    }
    // Removes the earlier option before writing the new one, so a test can switch modes on one
    // base without two SITE_ACTE rows. Mode 0 leaves no row at all. The mode goes to NBRE_PARA and
    // the key of the main site, as text, to LIB_PARA.
    void siteOption(int mode, const QString& main) {
        exec("DELETE FROM EC_INFOGENE WHERE TYPE_PARA = 'ACTE'");
        if (mode)
            exec(QString("INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA, "
                         "LIB_PARA) VALUES ('PARAM', 'ACTE', 'SITE_ACTE', %1, '%2')")
                     .arg(mode)
                     .arg(main));
    }
    // "site|code|complement" of the document wordings.
    QStringList wordings(const QString& where = "1 = 1") {
        return rows("SELECT l.ID_SITE, l.CODE, l.COMPLMT FROM EC_LIB l JOIN EC_FAM_LIB f ON "
                    "f.ID_FAM = l.ID_FAMILLE WHERE f.CODE = 'LIB_EDT' AND " +
                    where + " ORDER BY l.ID_SITE, l.NUM_ORD");
    }
    // Counts the labels with an empty complement too, so a site can have fourteen labels of which
    // two carry a text.
    int wordingCount(int site) {
        return count("EC_LIB", QString("ID_SITE = %1 AND ID_FAMILLE = (SELECT ID_FAM FROM "
                                       "EC_FAM_LIB WHERE CODE = 'LIB_EDT')")
                                   .arg(site));
    }
    QString right(const char* code) {
        return text(QString("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '%1' AND ID_APPLI = %2")
                        .arg(code)
                        .arg(ecApplication()));
    }
    // Counts the groups that hold the right. A missing element also gives 0, since a comparison
    // with a null subquery matches nothing; a test that expects 0 should therefore check the
    // right's name as well, as To31 does for 0545.
    int grants(const char* code) {
        return count("VQ_DRT_GROUPES", QString("ID_ELEMENT = (SELECT ID_ELEMENT FROM VQ_ELEMENTS "
                                               "WHERE CODE = '%1' AND ID_APPLI = %2)")
                                           .arg(code)
                                           .arg(ecApplication()));
    }
};

} // namespace

TEST_P(Ec31, To31) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at30();
    siteOption(1, "1");
    step(*maj, 31, &TMajJorvaneV4::UpdateToVersion31);
    EXPECT_EQ(versions("EC"), "04.29.00/31");
    EXPECT_TRUE(hasTable("VQ_OBJ_LOCKS"));
    // Keys start at 1 in the order of the tracked rows, TYPE_PFECD becomes EXTERN_TYPE, and
    // SELECTED is 1 even for the mention without a date.
    EXPECT_EQ(rows("SELECT ID_MENTION_SUIVI, ID_EC_SUIVI_ACTE, ID_MENTION, DT_APPOSITION, "
                   "EXTERN_TYPE, SELECTED FROM EC_MENTIONS_SUIVI ORDER BY ID_MENTION_SUIVI"),
              QStringList({"1|7|9001|20240102|105|1", "2|8|9002|||1"}));
    EXPECT_EQ(rows("SELECT ID_EC_SUIVI_ACTE, STATUT_REPONSE FROM EC_ECD WHERE ID_EC_SUIVI_ACTE "
                   "IN (7, 8) ORDER BY 1"),
              QStringList({"7|100", "8|0"}));
    // The counter has to stand at the highest key given out, here 2; a lower value would let a
    // later insert reuse an existing key.
    EXPECT_EQ(number("SELECT LAST_ID FROM VQ_PK_TABLE WHERE TABLENAME = 'EC_MENTIONS_SUIVI'"), 2);
    // History numbered by act, date and time; the act's latest mention on its latest history.
    EXPECT_EQ(rows("SELECT ID_HST, ID_TMODULE, ACTION_HST FROM EC_HISTORIQUE ORDER BY ID_HST"),
              QStringList({"1|1|a", "2|1|b", "3|1|c"}));
    EXPECT_EQ(rows("SELECT ID_MENTION, ID_HISTO FROM EC_MENTIONS WHERE ID_MENTION IN (9001, "
                   "9002) ORDER BY ID_MENTION"),
              QStringList({"9001|1", "9002|2"}));
    EXPECT_EQ(text("SELECT CD_PFECD FROM EC_SSTYPE WHERE CODE = 'MD_MPF_MED'"), "505");
    EXPECT_EQ(right("0539"), "COURRIER - Plateforme ECD - Vérification plateforme");
    EXPECT_EQ(right("0545"),
              "COURRIER - Plateforme ECD - Modifications ponctuelles (actes images/repris)");
    EXPECT_EQ(grants("0542"), 1); // EC_ADMIN only
    EXPECT_EQ(grants("0545"), 0);
    EXPECT_EQ(rows("SELECT l.CODE, l.LIBELLE FROM EC_LIB l JOIN EC_FAM_LIB f ON f.ID_FAM = "
                   "l.ID_FAMILLE WHERE f.CODE = 'MOTIF_REJET_ECD' ORDER BY l.NUM_ORD"),
              QStringList({"HD|Hors délai", "CP|Réponse via courrier postal"}));
    // Site 0: the fourteen, empty; site 1 its officer wording; every site the fixed three.
    EXPECT_EQ(wordingCount(0), 14);
    EXPECT_EQ(wordings("l.ID_SITE = 0 AND l.NUM_ORD IN (1, 2, 14)"),
              QStringList({"0|ACTE_LIEU_EVT_ADR|", "0|OFFICIER_ETAT_CIVIL|",
                           "0|MESSAGE_MULTISITES|"}));
    for (int site : {1, 2, 3})
        EXPECT_EQ(wordingCount(site), 14) << site;
    // Seven of the 42 labels of sites 1 to 3 carry a text: two places for each site, taken from
    // its own commune in mode 1, plus the officer wording that was stored for CENTRE. The other 35
    // exist but are empty.
    EXPECT_EQ(wordings("l.ID_SITE > 0 AND l.COMPLMT IS NOT NULL AND l.COMPLMT <> ''"),
              QStringList({"1|ACTE_LIEU_EVT_ADR|Angers", "1|OFFICIER_ETAT_CIVIL|L'officier "
                                                         "d'état civil",
                           "1|SIGNATURE_LIEU|Angers", "2|ACTE_LIEU_EVT_ADR|Le Mans",
                           "2|SIGNATURE_LIEU|Le Mans", "3|ACTE_LIEU_EVT_ADR|Nulle Part",
                           "3|SIGNATURE_LIEU|Nulle Part"}));
    EXPECT_EQ(rows("SELECT ID_ACTE, COM_EVN FROM EC_ACTE WHERE ID_ACTE IN (1, 9001, 9002) ORDER "
                   "BY ID_ACTE"),
              QStringList({"1|Angers", "9001|Le Mans", "9002|Ailleurs"}));
    EXPECT_EQ(rows("SELECT ID_COND, KEY_B FROM EC_EDT_CONDITION WHERE ID_COND > 9000 ORDER BY "
                   "ID_COND"),
              QStringList({"9001|00 - Paramètres généraux:Libellés:Lieu d'événement / adresses "
                           "des intéressés dans les actes",
                           "9002|00 - Paramètres généraux:Commune : Nom"}));
    // One link per site: the count must follow VQ_SITE, so the edition is offered on sites 1 to 3
    // and not just on the main one.
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'M_CONS_EPX2')"),
              count("VQ_SITE"));
    EXPECT_EQ(count("EC_EDT_TACTE_SSTYPE", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE "
                                           "CODE = 'M_CONS_EPX2')"),
              count("EC_SSTYPE", "ID_TYPE_ACTE = (SELECT ID_TACTE FROM EC_TYPE_ACTE WHERE CODE = "
                                 "'M1')"));
    // The new columns, read.
    EXPECT_EQ(count("VQ_UTILIS", "URN IS NULL"), count("VQ_UTILIS"));
    // Comparing the null count with the full count checks two things at once: the query fails if
    // the column was not added, and the counts differ if an existing row was given a value.
    EXPECT_EQ(count("EC_ORGANISME", "CODE_ORG_EXT IS NULL"), count("EC_ORGANISME"));
    EXPECT_TRUE(scriptExists("Jorvane_31.sql"));
}

// Runs MoveDocumentLabels by itself, three times on one base still at 30, so each mode is seen
// without the rest of the step. What the step would have prepared is created by hand first, and
// what the call writes is undone between modes.
TEST_P(Ec31, SiteModesOfTheWordings) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at30();
    struct Case {
        const char* Name;
        int Mode; // 0: no option row
        QStringList Places; // acts 1 and 9001
        std::vector<int> Counts; // labels of sites 0 to 3
    };
    // Mode 2 gives both acts the main site's commune, so 9001 gets Angers although its register
    // belongs to commune 2. Mode 1 uses the act's own commune. Without the option no place is
    // filled, site 0 still gets its fourteen labels, and site 1 keeps just its own officer
    // wording.
    const std::vector<Case> cases = {
        {"MainSite", 2, {"1|Angers", "9001|Angers"}, {14, 14, 14, 14}},
        {"OwnSite", 1, {"1|Angers", "9001|Le Mans"}, {14, 14, 14, 14}},
        {"NoOption", 0, {"1|", "9001|"}, {14, 1, 0, 0}},
    };
    // The labels' table and family as 31 creates them before the wordings.
    ASSERT_EQ(maj->AddColumn("EC_LIB", "ID_SITE", TdbType(&globals->run()).NumberType(10)), 0);
    ASSERT_EQ(jorvane::AddLabelFamily(*maj, "LIB_EDT", "Libellés pour les éditions", 0, true,
                                      false),
              0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Labels and places left by the previous mode have to go first. A place already filled is
        // kept by the conversion, as act 9002 shows, so NoOption would otherwise still read the
        // values of OwnSite.
        exec("DELETE FROM EC_LIB WHERE ID_FAMILLE = (SELECT ID_FAM FROM EC_FAM_LIB WHERE CODE = "
             "'LIB_EDT')");
        exec("UPDATE EC_ACTE SET COM_EVN = NULL WHERE ID_ACTE IN (1, 9001)");
        siteOption(c.Mode, "1");
        EXPECT_EQ(maj->MoveDocumentLabels(), 0);
        EXPECT_EQ(rows("SELECT ID_ACTE, COM_EVN FROM EC_ACTE WHERE ID_ACTE IN (1, 9001) ORDER BY "
                       "ID_ACTE"),
                  c.Places);
        for (int site = 0; site < 4; ++site)
            EXPECT_EQ(wordingCount(site), c.Counts[size_t(site)]) << site;
    }
}

TEST_P(Ec31, FailedWordingsRollBackAndTheRerunReaches31) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at30();
    siteOption(1, "1");
    // Makes the statement that fills the missing event places fail, which breaks off the wordings
    // in the middle of their transaction.
    failOn("COM_EVN IS NULL");
    EXPECT_EQ(maj->RunStep([&] { return maj->UpdateToVersion31(); }), 2);
    failOn({});
    cnx->RefreshTables();
    EXPECT_EQ(versions("EC"), "04.28.00/30");
    // The one place found is Ailleurs, set by at30() on act 9002. Any other would mean that the
    // failed run left part of its work behind.
    EXPECT_EQ(count("EC_ACTE", "COM_EVN IS NOT NULL"), 1);
    step(*maj, 31, &TMajJorvaneV4::UpdateToVersion31);
    EXPECT_EQ(wordingCount(0), 14);
    EXPECT_EQ(text("SELECT COM_EVN FROM EC_ACTE WHERE ID_ACTE = 9001"), "Le Mans");
    // Two rows, as after a single run: the rerun must not copy the tracked mentions a second time.
    EXPECT_EQ(count("EC_MENTIONS_SUIVI"), 2);
}

TEST_P(Ec31, BaseWithoutRight0539StillReaches31) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at30();
    // The grants are deleted first because the subquery finds them through the element, which the
    // next statement removes.
    exec(QString("DELETE FROM VQ_DRT_GROUPES WHERE ID_ELEMENT IN (SELECT ID_ELEMENT FROM "
                 "VQ_ELEMENTS WHERE CODE = '0539' AND ID_APPLI = %1)")
             .arg(ecApplication()));
    exec(QString("DELETE FROM VQ_ELEMENTS WHERE CODE = '0539' AND ID_APPLI = %1")
             .arg(ecApplication()));
    // The missing right lowers the result to 1 but must not hold back the version: the step goes
    // on and reports the right on its own row.
    step(*maj, 31, &TMajJorvaneV4::UpdateToVersion31, 1);
    EXPECT_EQ(versions("EC"), "04.29.00/31");
    const TMajRow* row = findRow(" Mise à jour du droit : COURRIER - Plateforme ECD - "
                                 "Vérification plateforme");
    // An assertion that stops the test, since the next line dereferences the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Details, QStringList({"L'élément n'existe pas."}));
}

TEST_P(Ec31, SecondRunAddsNothing) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = at30();
    siteOption(2, "2");
    step(*maj, 31, &TMajJorvaneV4::UpdateToVersion31);
    const QStringList tables = {"EC_LIB",        "EC_FAM_LIB",          "VQ_ELEMENTS",
                                "VQ_DRT_GROUPES", "EC_EDITIONS",         "EC_COM_EDT",
                                "EC_EDT_TACTE_SSTYPE", "EC_MENTIONS_SUIVI", "INS_COMMUNE",
                                "VQ_PK_TABLE"};
    std::vector<int> before;
    for (const QString& t : tables)
        before.push_back(count(t));
    // Full contents and not just counts: a second run that renumbered or rewrote these rows would
    // leave the counts equal.
    const QStringList tracked = rows("SELECT * FROM EC_MENTIONS_SUIVI ORDER BY ID_MENTION_SUIVI");
    const QStringList history = rows("SELECT ID_HST, ACTION_HST FROM EC_HISTORIQUE ORDER BY 1");
    // Puts the recorded version back to 30 while the data stays as 31 left it, so the step meets
    // its own results.
    atVersion(30);
    auto again = updater();
    step(*again, 31, &TMajJorvaneV4::UpdateToVersion31);
    for (int i = 0; i < int(tables.size()); ++i)
        EXPECT_EQ(count(tables[i]), before[size_t(i)]) << tables[i].toStdString();
    EXPECT_EQ(rows("SELECT * FROM EC_MENTIONS_SUIVI ORDER BY ID_MENTION_SUIVI"), tracked);
    EXPECT_EQ(rows("SELECT ID_HST, ACTION_HST FROM EC_HISTORIQUE ORDER BY 1"), history);
}

INSTANTIATE_TEST_SUITE_P(Engines, Ec31, KALMORA_ENGINES);
