// The base schema brought step by step from version 19 to 25 on SQLite and PostgreSQL, each step
// checked on the output of the one before; failures injected in the steps to 21 and 25, then
// the rerun; a script-only run that changes nothing and whose scripts replay on a copy.
#include "EcFixture.h"

#include <QDir>
#include <map>

using namespace dbupgrade;

class EcChain : public EcFixture {
protected:
    // The desk tables of another product and a configuration store.
    void addDeskTablesAndConfigurationStore() {
        exec("CREATE TABLE MENU_ITEMS (ID NUMERIC(6) NOT NULL, CAPTION VARCHAR(50), RESOURCENAME "
             "VARCHAR(50));"
             "CREATE TABLE MENU_PROFILS (ID NUMERIC(6) NOT NULL, CAPTION VARCHAR(50), OWNER "
             "VARCHAR(50), SHARED NUMERIC(1), CONTENT TEXT);"
             "ALTER TABLE VQ_UTILIS ADD ID_PROFIL NUMERIC(10)");
        exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, "
             "'VQCFG', 'Configuration', '01.00.00', '01')");
    }
};

TEST_P(EcChain, From19To25) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    ASSERT_EQ(versions("EC"), "04.17.00/19");
    auto maj = updater();

    step(*maj, 20, &TMajJorvaneV4::UpdateToVersion20);
    EXPECT_EQ(versions("EC"), "04.18.00/20");
    EXPECT_TRUE(hasColumn("VQ_APPLI", "NEXT_SETUP"));
    EXPECT_TRUE(hasColumn("EC_ACTE", "ACT_ANNULE"));
    EXPECT_EQ(rows("SELECT l.CODE, l.NUM_ORD, l.ID_SITE FROM EC_LIB l JOIN EC_FAM_LIB f ON "
                   "f.ID_FAM = l.ID_FAMILLE WHERE f.CODE = 'MOTIF_REJET' ORDER BY l.NUM_ORD"),
              QStringList({"NO_ACTE|1|0", "DMD_ERRONEE|2|0"}));
    EXPECT_TRUE(scriptExists("Jorvane_20.sql"));

    step(*maj, 21, &TMajJorvaneV4::UpdateToVersion21);
    EXPECT_TRUE(hasTable("EC_ECD"));
    EXPECT_TRUE(hasTable("EC_ECD_MENTIONS"));
    // Codes set before the new sub-types exist: every sub-type of MN_2 then, not the new one.
    EXPECT_EQ(rows("SELECT CODE, CD_PFECD FROM EC_SSTYPE WHERE CODE IN ('MN_REC_PRM', "
                   "'MN_REC_MRP', 'MN_DECES', 'MN_ABSENCE', 'MN_DECES_JD', 'MN_2_DIVERS', "
                   "'MN_9_DIVERS', 'MN_PACS_CONCLU', 'MN_NP_PRN') ORDER BY CODE"),
              QStringList({"MN_2_DIVERS|", "MN_9_DIVERS|", "MN_ABSENCE|M11", "MN_DECES|M11",
                           "MN_DECES_JD|M11", "MN_NP_PRN|M08", "MN_PACS_CONCLU|M05",
                           "MN_REC_MRP|M02", "MN_REC_PRM|M02"}));
    // MN_NP_PRN inserted at 4 moves the sub-type of order 4; 99 stays last.
    EXPECT_EQ(rows("SELECT s.CODE, s.NUM_ORD FROM EC_SSTYPE s JOIN EC_TYPE_ACTE t ON t.ID_TACTE = "
                   "s.ID_TYPE_ACTE WHERE t.CODE = 'MN_5' ORDER BY s.NUM_ORD"),
              QStringList({"MN_NP_DEC_NM|1", "MN_NP_DEC_NM_2|2", "MN_NP_NMF|3", "MN_NP_PRN|4",
                           "MN_NP_AUTRE|5", "MN_5_DIVERS|99"}));
    EXPECT_EQ(rows("SELECT CODE, NUM_ORD, CD_IGEC FROM EC_SSTYPE WHERE CODE LIKE 'MM_LMAT_%' AND "
                   "CODE <> 'MM_LMAT_CHGMT_NOT' ORDER BY NUM_ORD"),
              QStringList({"MM_LMAT_DJ|1|252", "MM_LMAT_TRP|2|252", "MM_LMAT_CRM|3|252-1"}));
    const QString tpl = text("SELECT TRAME_TXT FROM EC_SSTYPE WHERE CODE = 'MN_DIV_CHG_SX'");
    EXPECT_TRUE(tpl.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << tpl.toStdString();
    EXPECT_TRUE(tpl.contains("\\cf1\\b0 <Nouveau sexe>\\cf0\\b ")) << tpl.toStdString();
    EXPECT_TRUE(tpl.contains("d\\'e9sormais")) << tpl.toStdString();
    // The rebuilt editable values keep the key of a listed field and drop the others.
    EXPECT_EQ(count("EC_MENT_CDEF", "ID_TMENTION = 20"), 113);
    EXPECT_EQ(text("SELECT NUM_ORD FROM EC_MENT_CDEF WHERE ID_COLUMN = 1"), "4");
    EXPECT_EQ(text("SELECT NAME FROM EC_MENT_CDEF WHERE ID_COLUMN = 1"), "Enfant - Nom");
    EXPECT_EQ(count("EC_MENT_CDEF", "CD_COLUMN = 'ANCIEN_CHAMP'"), 0);
    EXPECT_EQ(rows("SELECT VALEUR FROM EC_MENT_CDATA"), QStringList({"MARTIN"}));
    EXPECT_EQ(count("EC_MENT_CDEF", "ID_TMENTION = (SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = "
                                    "'MM_LMAT_CRM')"),
              130);
    EXPECT_EQ(count("EC_MENT_CDEF", "ID_TMENTION = (SELECT ID_STYPE FROM EC_SSTYPE WHERE CODE = "
                                    "'MD_4_DIVERS')"),
              50);
    // The views return the site's rows.
    EXPECT_FALSE(hasTable("V_AVIS"));
    EXPECT_EQ(rows("SELECT id_suivi, num_dossier, n_enf_nom, n_enf_pren, nm_expedit FROM "
                   "V_AVIS_NAIS"),
              QStringList({"1|1/1|MARTIN|Léa|MAIRIE DE NAISSANCE"}));
    EXPECT_EQ(rows("SELECT id_suivi, m_epx_nom, m_epx_pren, m_epse_nom, m_epse_pren, nm_expedit "
                   "FROM V_AVIS_MAR"),
              QStringList({"2|DUBOIS|Paul|MOREAU|Julie|"}));
    EXPECT_EQ(rows("SELECT id_suivi, d_dft_nom, d_dft_pren FROM V_AVIS_DECES"),
              QStringList({"3|PETIT|Louis"}));
    EXPECT_EQ(count("V_AVIS_RECO"), 0);
    // The first holder fills the child, husband and deceased columns, the second the wife's.
    EXPECT_EQ(rows("SELECT id_suivi, num_dossier, n_enf_nom, m_epx_nom, d_dft_nom, m_epse_pren "
                   "FROM V_COPIE_EXTRT"),
              QStringList({"4|DMD-2024-1|DUBOIS|DUBOIS|DUBOIS|Julie"}));
    EXPECT_EQ(count("V_INSEE"), 2);
    // Editions on every site, linked to the act types of their domains.
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'CE_REFUS')"),
              3);
    EXPECT_EQ(rows("SELECT t.CODE, s.CODE FROM EC_EDT_TACTE_SSTYPE l JOIN EC_EDITIONS e ON "
                   "e.ID_EDT = l.ID_EDITION JOIN EC_TYPE_ACTE t ON t.ID_TACTE = l.ID_TYPE_ACTE "
                   "LEFT JOIN EC_SSTYPE s ON s.ID_STYPE = l.ID_SSTYPE_ACTE WHERE e.CODE = "
                   "'N_PLURIR_MENT' ORDER BY t.CODE, s.CODE"),
              QStringList({"N1|N1_ABD_SPM", "N1|N1_LEG", "N1|N1_LEG_SP", "N1|N1_NAT_MS",
                           "N1|N1_NAT_PM", "N1|N1_NAT_PS", "N2|N2_TR", "N3|N3_ESV", "N4|", "N5|",
                           "N6|N6_JAP", "N6|N6_JDN", "N6|N6_N"}));
    EXPECT_EQ(text("SELECT NBR FROM EC_EDITIONS WHERE CODE = 'D_COPIE_ARCHIVE'"), "7");
    EXPECT_EQ(text("SELECT ETA_NAME FROM EC_EDITIONS WHERE CODE = 'R_COPIE_ARCHIVE'"),
              "[default_directory]_exploit\\N_COPIE_ARCHIVE.eta");
    EXPECT_EQ(count("EC_EDT_CONDITION"), 1);
    EXPECT_EQ(count("EC_EDT_SCN", "ID_SCENARIO = 2"), 1);
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE '%\\_CREATE' ESCAPE '\\'"), 21);
    EXPECT_EQ(text("SELECT TYPE FROM EC_TYPE_ACTE WHERE CODE = 'AUTSOINS'"),
              "Autorisation de soins");
    EXPECT_EQ(count("VQ_ELEMENTS", QString("ID_APPLI = %1").arg(ecApplication())), 225);
    EXPECT_EQ(text("SELECT NOM FROM VQ_ELEMENTS WHERE CODE = '3223'"),
              "IMAGE - Traitements - Validation (Décès.)");
    EXPECT_TRUE(hasColumn("INS_TR", "ETRNAISPERE"));

    step(*maj, 22, &TMajJorvaneV4::UpdateToVersion22);
    EXPECT_TRUE(hasColumn("EC_TDECES_ACTE", "ID_PARTPACS_DEFUNT"));

    step(*maj, 23, &TMajJorvaneV4::UpdateToVersion23);
    EXPECT_TRUE(hasTable("EC_PV_DECOUV"));
    EXPECT_TRUE(hasColumn("EC_NAIS_ACTE", "ACTE_PROVISOIRE"));
    EXPECT_EQ(text("SELECT CD_PFECD FROM EC_SSTYPE WHERE CODE = 'MN_REC_PRM'"), "301");
    EXPECT_EQ(text("SELECT SSTYPE FROM EC_SSTYPE WHERE CODE = 'MN_NP_DEC_NM'"),
              "Changement de nom par déclaration devant greffier");
    EXPECT_EQ(count("MENU_ITEMS"), 32);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 507"), "Export PMI");
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3"),
              "IconSize=3\r\nActes de l'Etat civil=1,1007\r\nCourriers=4001,4002,2002");
    // The desk rights go to the administrators' group only.
    EXPECT_EQ(count("VQ_DRT_GROUPES d JOIN VQ_ELEMENTS e ON e.ID_ELEMENT = d.ID_ELEMENT",
                    "e.CODE IN ('1600', '1664', '0232') AND d.ID_GROUP = 1"),
              3);
    EXPECT_EQ(count("VQ_DRT_GROUPES", "ID_GROUP = 2"), 0);
    ado::Query v(data->ADOCnx);
    v.setSql("SELECT * FROM V_ECD");
    v.open();
    EXPECT_EQ(v.fieldCount(), 44);
    v.close();

    step(*maj, 24, &TMajJorvaneV4::UpdateToVersion24);
    EXPECT_TRUE(hasTable("INS_PVD"));
    exec("INSERT INTO INS_PVD (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('P1', '20250101', '0800', "
         "1)");
    EXPECT_EQ(count("V_INSEE"), 3);
    // A bulletin held by two tables with the same values is one row of the union.
    exec("INSERT INTO INS_PVD (CLE, DTINSEE, HRINSEE, ID_ACTE) VALUES ('N2024-1', '20240320', "
         "'1000', 1)");
    EXPECT_EQ(count("V_INSEE"), 3);
    // A discovery report whose birth act is gone goes before its key is added.
    exec("INSERT INTO EC_PV_DECOUV (ID_EC_TNAISS_ACTE) VALUES (1);"
         "INSERT INTO EC_PV_DECOUV (ID_EC_TNAISS_ACTE) VALUES (999)");
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'N8_CREATE')"),
              3);
    EXPECT_EQ(text("SELECT IGEC FROM EC_TYPE_ACTE WHERE CODE = 'N8'"), "292");
    EXPECT_EQ(count("VQ_ELEMENTS", "CODE = '0757'"), 1);

    step(*maj, 25, &TMajJorvaneV4::UpdateToVersion25);
    EXPECT_EQ(versions("EC"), "04.23.00/25");
    // The opponent became a third party, the person row went, the old column too.
    EXPECT_FALSE(hasColumn("EC_OPP_MARIAGE", "QUAL_OPPOSANT"));
    EXPECT_EQ(rows("SELECT t.NOM_REPR, t.QUAL_TIERS, t.ID_ADRESSE, t.NOM_TIERS, "
                   "o.PROFESSION_OPPOSANT FROM EC_OPP_MARIAGE o JOIN EC_TIERS_ACTE t ON "
                   "t.ID_TIERS = o.ID_OPPOSANT"),
              QStringList({"D'ARTOIS|Mère de l'époux|||Notaire"}));
    EXPECT_EQ(count("EC_PERS_ACTE", "ID_PERS = 5"), 0);
    EXPECT_EQ(rows("SELECT ID_EC_TNAISS_ACTE FROM EC_PV_DECOUV"), QStringList({"1"}));
    EXPECT_EQ(count("EC_EDITIONS", "CODE IN ('N_AVIS_P', 'N_AVIS_M')"), 0);
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = 1"), 0);
    EXPECT_EQ(count("EC_EDT_SCN", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'N_AVIS')"),
              1);
    EXPECT_EQ(count("EC_EDITIONS", "CODE LIKE 'LF_%2012'"), 9);
    EXPECT_EQ(count("EC_EDITIONS", "NOM LIKE '%fournisseur%'"), 9);
    EXPECT_EQ(rows("SELECT l.CODE FROM EC_LIB l JOIN EC_FAM_LIB f ON f.ID_FAM = l.ID_FAMILLE "
                   "WHERE f.CODE = 'MOTIF_LFM' ORDER BY l.NUM_ORD"),
              QStringList({"DUPL_DIV", "PERTE", "VOL"}));
    EXPECT_EQ(count("EC_SSTYPE", "CODE = 'N6_CDN'"), 1);
    EXPECT_TRUE(hasColumn("EC_LIVRET_FM", "EPSE_DT_DECL_CONJ"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The engine's run from 25 goes on to the first step that this program does not hold yet.
    detect();
    int missingAt = 26;
    while (TMajJorvaneV4::HasStep(missingAt))
        ++missingAt;
    const int before = log.Count();
    EXPECT_EQ(run("EC"), 1);
    const TMajRow* missing =
        findRow(QString(" Mise à jour vers la version %1 non disponible").arg(missingAt));
    // Every step held: the run ends at the last version, nothing missing.
    if (missingAt > 41) {
        EXPECT_EQ(missing, nullptr);
    } else {
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(missing->Status, 2);
    }
    EXPECT_EQ(
        versions("EC"),
        QString("%1/%2").arg(TMajJorvaneV4::StepProgramVersion(missingAt - 1)).arg(missingAt - 1));
    EXPECT_EQ(log.Rows.back().Kind, 4);
    EXPECT_EQ(log.Rows[size_t(log.Count() - 2)].Text,
              "Mise à jour terminée avec succès (plus de détails dans le fichier log)");
    // The product's title, then its steps; the online-services product installed at 27.
    const QStringList h = headings(before);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h.first(), "Jorvane");
    EXPECT_TRUE(h.contains("Mise à jour vers la version 26")) << h.join(", ").toStdString();
}

// Several opponents: each becomes a third party of its own with the next keys, its marriage
// names it, the person rows go.
TEST_P(EcChain, EveryOpponentBecomesAThirdParty) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = updater();
    chainTo(*maj, 24);
    exec("INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS, SEXE, PROFESSION) VALUES (6, 'BLANC', "
         "'Jean', 'M', 'Boulanger');"
         "INSERT INTO EC_PERS_ACTE (ID_PERS, NOM, PRENOMS, SEXE) VALUES (7, 'NOIR', 'Anne', 'F');"
         "INSERT INTO EC_OPP_MARIAGE (ID_EC_TMARIAGE_ACTE, ID_OPPOSANT, QUAL_OPPOSANT, MOTIF) "
         "VALUES (12, 6, 'Père', 'Défaut de consentement');"
         "INSERT INTO EC_OPP_MARIAGE (ID_EC_TMARIAGE_ACTE, ID_OPPOSANT, QUAL_OPPOSANT, MOTIF) "
         "VALUES (13, 7, 'Tante', 'Défaut de consentement')");
    step(*maj, 25, &TMajJorvaneV4::UpdateToVersion25);
    EXPECT_EQ(rows("SELECT o.ID_EC_TMARIAGE_ACTE, t.NOM_REPR, t.PRENOMS_TIERS, t.QUAL_TIERS, "
                   "t.SEXE_TIERS, t.TYPE_TIERS, o.PROFESSION_OPPOSANT FROM EC_OPP_MARIAGE o JOIN "
                   "EC_TIERS_ACTE t ON t.ID_TIERS = o.ID_OPPOSANT ORDER BY 1"),
              QStringList({"2|D'ARTOIS|Hélène|Mère de l'époux|F|0|Notaire",
                           "12|BLANC|Jean|Père|M|0|Boulanger", "13|NOIR|Anne|Tante|F|0|"}));
    EXPECT_EQ(rows("SELECT ID_TIERS FROM EC_TIERS_ACTE ORDER BY 1"),
              QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(count("EC_PERS_ACTE", "ID_PERS IN (5, 6, 7)"), 0);
}

TEST_P(EcChain, FailedStepsRollBackAndRunAgain) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = updater();
    step(*maj, 20, &TMajJorvaneV4::UpdateToVersion20);
    // A view that cannot be created: the step ends with 2, its other work is undone.
    failOn("CREATE VIEW V_AVIS_MAR");
    EXPECT_EQ(maj->RunStep([&] { return maj->UpdateToVersion21(); }), 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.18.00/20");
    EXPECT_FALSE(hasTable("EC_ECD"));
    EXPECT_TRUE(hasTable("V_AVIS"));
    EXPECT_EQ(count("EC_SSTYPE", "CODE = 'MN_NP_PRN'"), 0);
    const TMajRow* failed = findRow(" Création de la vue : V_AVIS_MAR");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->Status, 3);
    chainTo(*maj, 24);
    EXPECT_EQ(count("EC_SSTYPE", "CODE = 'MN_NP_PRN'"), 1);

    // The opponents' conversion fails: the opponent stays a person, the column stays.
    failOn("insert into (public\\.)?EC_TIERS_ACTE");
    EXPECT_EQ(maj->RunStep([&] { return maj->UpdateToVersion25(); }), 2);
    failOn({});
    EXPECT_EQ(versions("EC"), "04.22.00/24");
    EXPECT_TRUE(hasColumn("EC_OPP_MARIAGE", "QUAL_OPPOSANT"));
    EXPECT_EQ(count("EC_PERS_ACTE", "ID_PERS = 5"), 1);
    EXPECT_EQ(count("EC_TIERS_ACTE"), 1);
    step(*maj, 25, &TMajJorvaneV4::UpdateToVersion25);
    EXPECT_EQ(count("EC_TIERS_ACTE"), 2);
    EXPECT_FALSE(hasColumn("EC_OPP_MARIAGE", "QUAL_OPPOSANT"));
}

TEST_P(EcChain, StepsRunTwiceAddNothingTheSecondTime) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    auto maj = updater();
    chainTo(*maj, 25);
    const QStringList tables = {"EC_EDITIONS",  "EC_COM_EDT",       "EC_EDT_TACTE_SSTYPE",
                                "EC_EDT_SCN",   "EC_EDT_CONDITION", "EC_SSTYPE",
                                "EC_TYPE_ACTE", "EC_LIB",           "EC_FAM_LIB",
                                "EC_MENT_CDEF", "VQ_ELEMENTS",      "VQ_DRT_GROUPES",
                                "MENU_ITEMS",   "MENU_PROFILS",     "EC_SCENARIO"};
    QStringList before;
    for (const QString& t : tables)
        before << t + "=" + QString::number(count(t));
    // The database is back at 20 with everything the steps made: each step meets its work.
    atVersion(20);
    auto again = updater();
    // The indexes and the rest are met as present; step 25 no longer finds the editions it
    // removed, a warning.
    for (int v = 21; v <= 25; ++v)
        step(*again, v, stepOf(v), v == 25 ? 1 : 0);
    QStringList after;
    for (const QString& t : tables)
        after << t + "=" + QString::number(count(t));
    EXPECT_EQ(after, before);
    int present = 0;
    for (const auto& r : log.Rows)
        present += r.Details.contains("Edition déjà existante");
    EXPECT_GT(present, 40);
}

TEST_P(EcChain, ScriptOnlyRunChangesNothingAndItsScriptsReplay) {
    OPEN_SITE();
    ASSERT_TRUE(openSite());
    const QStringList fingerprint =
        rows("SELECT CODE, VERSION_BD FROM VQ_APPLI ORDER BY CODE") +
        QStringList{QString::number(count("EC_EDITIONS")), QString::number(count("EC_SSTYPE")),
                    QString::number(count("VQ_ELEMENTS"))};
    // A configuration store is there, and the desk tables of another product: the run holds
    // the product's own scripts only (the desk updater reads its tables live).
    addDeskTablesAndConfigurationStore();
    // An opening detail, which the script of 38 copies as the first sheet range.
    exec("INSERT INTO EC_PV_OUVERT_DETAIL (ID_PV_OUVERT, NB_FEUILLETS, PREM_NUM_EX) VALUES (9001, "
         "50, 'A1')");
    detect();
    scriptOnly = true;
    const quint8 result = run("EC");
    scriptOnly = false;
    EXPECT_EQ(result, 1) << failedRows().join("\n").toStdString();
    const QStringList after =
        rows("SELECT CODE, VERSION_BD FROM VQ_APPLI WHERE CODE <> 'VQCFG' "
             "ORDER BY CODE") +
        QStringList{QString::number(count("EC_EDITIONS")), QString::number(count("EC_SSTYPE")),
                    QString::number(count("VQ_ELEMENTS"))};
    EXPECT_EQ(after, fingerprint);
    EXPECT_FALSE(hasTable("EC_ECD"));
    EXPECT_EQ(count("MENU_ITEMS"), 0);
    // Texts written into the scripts are quoted, their apostrophes doubled.
    const QString s20 = script("Jorvane_20.sql");
    EXPECT_TRUE(s20.contains("'Il manque l''information suivante : '")) << s20.toStdString();
    EXPECT_TRUE(s20.contains("EC_FAM_LIB WHERE CODE = 'MOTIF_ATTENTE'"));
    // The SQLite scripts rebuild tables from their live layout, so only the server's scripts
    // are replayed whole.
    if (!postgres())
        return;

    // The scripts of the steps, replayed in order on a copy of the site, bring it to 25.
    auto replay = [&](const QString& name) {
        const QString s = script(name);
        ASSERT_FALSE(s.isEmpty()) << name.toStdString();
        for (const QString& st : scriptStatements(s))
            replayStatement(st, name.toStdString());
    };
    // The scripts of every step held, the desk's after 23's (it holds the desk of 23 and 28).
    int last = 20;
    while (TMajJorvaneV4::HasStep(last + 1))
        ++last;
    for (int v = 20; v <= last; ++v) {
        replay(QString("Jorvane_%1.sql").arg(v));
        if (v == 23)
            replay(TMajMainMenu::ScriptName());
        // Recognition projects of two years in the registers of the birth projects, which the
        // script of 37 moves to registers of their own.
        if (v == 36 && last >= 37) {
            exec("INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
                 "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (9701, 1, 'PN', "
                 "'20190101', '2019', '1', 2, '3', 1, 0);"
                 "INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
                 "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (9702, 1, 'PN', "
                 "'20200101', '2020', '1', 2, '2', 1, 0)");
            for (const auto& [id, reg, code] : std::vector<std::tuple<int, int, const char*>>{
                     {9801, 9701, "PN4"}, {9802, 9701, "PN5"}, {9803, 9702, "PN4"}})
                exec(QString("INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, "
                             "NUM_ACTE) SELECT %1, %2, ID_TACTE, 'PN', '%1' FROM EC_TYPE_ACTE "
                             "WHERE CODE = '%3'")
                         .arg(id)
                         .arg(reg)
                         .arg(code));
        }
        // The online-services product that the loop installs at 27 writes scripts of its own.
        if (v == 27)
            for (int q = 1; scriptExists(QString("Sondrel_%1.sql").arg(q)); ++q)
                replay(QString("Sondrel_%1.sql").arg(q));
    }
    cnx->RefreshTables();
    EXPECT_EQ(versions("EC"),
              TMajJorvaneV4::StepProgramVersion(last) + "/" + QString::number(last));
    EXPECT_TRUE(hasTable("EC_ECD"));
    EXPECT_EQ(count("V_AVIS_NAIS"), 1);
    EXPECT_EQ(count("EC_COM_EDT", "ID_EDITION = (SELECT ID_EDT FROM EC_EDITIONS WHERE CODE = "
                                  "'N8_CREATE')"),
              3);
    EXPECT_GE(count("VQ_ELEMENTS", QString("ID_APPLI = %1").arg(ecApplication())), 225 + 12);
    // A script cannot read the items an earlier script adds: each step's script inserts all of
    // its items, those written again included.
    EXPECT_EQ(count("MENU_ITEMS"), 32 + (last >= 28 ? 4 : 0) + (last >= 33 ? 2 : 0) +
                                       (last >= 34 ? 4 : 0) + (last >= 35 ? 6 : 0) +
                                       (last >= 36 ? 2 : 0) + (last >= 37 ? 4 : 0) +
                                       (last >= 41 ? 2 : 0));
    EXPECT_EQ(count("EC_LIB", "CODE = 'VOL'"), 1);
    if (last < 37)
        return;
    EXPECT_EQ(rows("SELECT CODE, TREG, TYPE FROM EC_TYPE_ACTE WHERE CODE IN ('PN4', 'PR1', "
                   "'PR2') ORDER BY CODE"),
              QStringList({"PN4|PN|Projet de naissance",
                           "PR1|PR|Audition à reconnaissance avant naissance",
                           "PR2|PR|Audition à reconnaissance après naissance"}));
    EXPECT_EQ(rows("SELECT A.ID_ACTE, A.TREG, R.TREG, R.ANNEE, R.NUMERO, R.DT_OUVERT_PV FROM "
                   "EC_ACTE A JOIN EC_REGISTRE R ON R.ID_REG = A.ID_REGISTRE WHERE A.ID_ACTE "
                   "BETWEEN 9801 AND 9803 ORDER BY A.ID_ACTE"),
              QStringList({"9801|PR|PR|2019|2019|20190101", "9802|PR|PR|2019|2019|20190101",
                           "9803|PR|PR|2020|2020|20200101"}));
    EXPECT_EQ(count("EC_SSTYPE", "CODE LIKE 'PR_\\_%' ESCAPE '\\'"), 6);
    // The overseas communes, each with a key of its own.
    const QString overseas = "CD_DEP IN (SELECT D.CD_DEP FROM INS_DEPARTEMENT D JOIN INS_REGION "
                             "R ON R.CD_REG = D.CD_REG WHERE R.CODE_REG = '99')";
    EXPECT_EQ(count("INS_COMMUNE", overseas), 100);
    EXPECT_EQ(text("SELECT COUNT(DISTINCT CD_CO) FROM INS_COMMUNE"),
              QString::number(count("INS_COMMUNE")));
    EXPECT_EQ(count("COMMUNE_PTT", "COM_PTT = (SELECT CD_CO FROM INS_COMMUNE WHERE NCC_CO = "
                                   "'MAMOUDZOU')"),
              4);
    if (last < 38)
        return;
    EXPECT_EQ(rows("SELECT ID_EC_PV_OUVERT_DETAIL, NUM_ORD, NB_FEUILLETS, PREM_NUM_EX FROM "
                   "EC_PV_OUVERT_DETAIL_FEUILLET"),
              QStringList({"9001|1|50|A1"}));
    // Written by the scripts of 38 and 39, stored once.
    EXPECT_EQ(count("EC_INFOGENE", "CLE_PARA = 'V043601'"), 1);
    if (last < 39)
        return;
    EXPECT_EQ(count("EC_SSTYPE S JOIN EC_TYPE_ACTE T ON T.ID_TACTE = S.ID_TYPE_ACTE",
                    "T.CODE IN ('PN5', 'N13')"),
              6);
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "EC_PV_OUVERT_DETAIL_FEUILLET",
                                       "PK_EC_PV_OUVERT_DETAIL_FEUIL"));
    EXPECT_TRUE(hasTable("INS_ME_MA"));
}

// The link tables of a base, each as sorted (owner, target) rows named by codes: keys differ
// between a replayed base and a base brought up by a normal run.
static const std::vector<std::pair<const char*, const char*>> LinkTables = {
    {"EC_EDT_TACTE_SSTYPE",
     "SELECT E.CODE, T.CODE, S.CODE FROM EC_EDT_TACTE_SSTYPE L JOIN EC_EDITIONS E ON E.ID_EDT = "
     "L.ID_EDITION JOIN EC_TYPE_ACTE T ON T.ID_TACTE = L.ID_TYPE_ACTE LEFT JOIN EC_SSTYPE S ON "
     "S.ID_STYPE = L.ID_SSTYPE_ACTE ORDER BY 1, 2, 3"},
    {"EC_SCN_TACTE_SSTYPE",
     "SELECT C.NOM, T.CODE, S.CODE FROM EC_SCN_TACTE_SSTYPE L JOIN EC_SCENARIO C ON C.ID_SCN = "
     "L.ID_SCENARIO JOIN EC_TYPE_ACTE T ON T.ID_TACTE = L.ID_TYPE_ACTE LEFT JOIN EC_SSTYPE S ON "
     "S.ID_STYPE = L.ID_SSTYPE_ACTE ORDER BY 1, 2, 3"},
    {"EC_COM_EDT", "SELECT E.CODE, L.ID_COMMUNE FROM EC_COM_EDT L JOIN EC_EDITIONS E ON E.ID_EDT "
                   "= L.ID_EDITION ORDER BY 1, 2"},
    {"EC_COM_SCN", "SELECT C.NOM, L.ID_COMMUNE FROM EC_COM_SCN L JOIN EC_SCENARIO C ON C.ID_SCN "
                   "= L.ID_SCENARIO ORDER BY 1, 2"},
    {"EC_EDT_SCN",
     "SELECT C.NOM, E.CODE, L.IMPR, L.BAC, L.MODE_DFT, L.NBR FROM EC_EDT_SCN L JOIN EC_SCENARIO C "
     "ON C.ID_SCN = L.ID_SCENARIO JOIN EC_EDITIONS E ON E.ID_EDT = L.ID_EDITION ORDER BY 1, 2"},
    {"EC_EDT_CONDITION",
     "SELECT E.CODE, L.KEY_A, L.KEY_B, L.OP_COMPARAISON, L.ORD, L.OP_RELATION, L.TYPEKEY_B, "
     "L.EMPTYKEY_B FROM EC_EDT_CONDITION L JOIN EC_EDITIONS E ON E.ID_EDT = L.ID_EDITION ORDER "
     "BY 1, 2, 3, 4, 5"},
    {"EC_OEC_TACTE", "SELECT L.ID_OEC, T.CODE FROM EC_OEC_TACTE L JOIN EC_TYPE_ACTE T ON "
                     "T.ID_TACTE = L.ID_TACTE ORDER BY 1, 2"},
};

// The link routines of a script-only run cannot see the act types, editions and scenarios that
// earlier steps' scripts add: their statements find them when the script runs, so the run warns
// of no missing link and its replayed scripts give the links of a normal run, none doubled.
TEST_P(EcChain, ScriptOnlyRunWritesTheLinksOfANormalRun) {
    OPEN_SITE();
    // The desk tables and a configuration store, as in the replay above.
    auto prepare = [&] {
        ASSERT_TRUE(openSite());
        addDeskTablesAndConfigurationStore();
        detect();
    };
    prepare();
    scriptOnly = true;
    const int from = log.Count();
    EXPECT_NE(run("EC"), 2) << failedRows(from).join("\n").toStdString();
    scriptOnly = false;
    QStringList warned;
    for (int i = from; i < log.Count(); ++i) {
        const auto& r = log.Rows[size_t(i)];
        const bool link = r.Text.startsWith(" Ajout du domaine") ||
                          r.Text.startsWith(" Rattachement") ||
                          r.Text.startsWith(" Ajout d'une condition");
        if (link && r.Status == 2)
            warned << r.Text + " / " + r.Details.join(" / ");
    }
    EXPECT_EQ(warned, QStringList()) << warned.join("\n").toStdString();
    // The SQLite scripts rebuild tables from their live layout: only the server's replay whole.
    if (!postgres())
        return;
    int last = 20;
    while (TMajJorvaneV4::HasStep(last + 1))
        ++last;
    // Each guarded link statement runs twice: the second time adds nothing, which the
    // comparison with a normal run shows.
    const QRegularExpression guarded(
        "^insert into (\\w+\\.)?(EC_EDT_TACTE_SSTYPE|EC_SCN_TACTE_SSTYPE|EC_COM_EDT|EC_COM_SCN|"
        "EC_EDT_SCN|EC_EDT_CONDITION|EC_OEC_TACTE) \\(.* NOT EXISTS ",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    int again = 0;
    auto replay = [&](const QString& name) {
        for (const QString& st : scriptStatements(script(name)))
            if (replayStatement(st, name.toStdString()) && guarded.match(st).hasMatch() &&
                replayStatement(st, name.toStdString()))
                ++again;
    };
    for (int v = 20; v <= last; ++v) {
        ASSERT_TRUE(scriptExists(QString("Jorvane_%1.sql").arg(v))) << v;
        replay(QString("Jorvane_%1.sql").arg(v));
        if (v == 23 && scriptExists(TMajMainMenu::ScriptName()))
            replay(TMajMainMenu::ScriptName());
        if (v == 27)
            for (int q = 1; scriptExists(QString("Sondrel_%1.sql").arg(q)); ++q)
                replay(QString("Sondrel_%1.sql").arg(q));
    }
    ASSERT_EQ(versions("EC"),
              TMajJorvaneV4::StepProgramVersion(last) + "/" + QString::number(last));
    EXPECT_GT(again, 100);
    std::map<QString, QStringList> replayed;
    for (const auto& [table, sql] : LinkTables)
        replayed[table] = rows(sql);
    // A normal run of a fresh site to the same version.
    prepare();
    EXPECT_NE(run("EC"), 2) << failedRows().join("\n").toStdString();
    ASSERT_EQ(versions("EC"),
              TMajJorvaneV4::StepProgramVersion(last) + "/" + QString::number(last));
    for (const auto& [table, sql] : LinkTables) {
        const QStringList normal = rows(sql);
        const QStringList& got = replayed[table];
        QStringList missing, extra;
        for (const QString& r : normal)
            if (!got.contains(r))
                missing << r;
        for (const QString& r : got)
            if (!normal.contains(r))
                extra << r;
        EXPECT_EQ(got, normal) << table
                               << "\nmissing: " << missing.mid(0, 20).join(", ").toStdString()
                               << "\nextra: " << extra.mid(0, 20).join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EcChain, KALMORA_ENGINES);
