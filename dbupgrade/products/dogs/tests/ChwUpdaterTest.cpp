// The dangerous-dogs updater from its base at 04: columns, letters, report rows numbered from
// one key read, rights with their descriptions, then the move to the shared rights tables with
// the site, the settings, the vaccination due dates and the older tables dropped only when
// nothing else reads them.
#include "ProductFixture.h"
#include "UMajGalvory.h"

#include <QDir>

using namespace dbupgrade;

class ChwUpdater : public ProductFixture {
protected:
    void site(const QString& extra = {}) {
        OPEN_SITE();
        QString error;
        ASSERT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajGalvory::BaseSchema(), error))
            << error.toStdString();
        exec(extra);
        cnx->RefreshTables();
        detect();
    }
    // Steps 5 to 8, each on the output of the one before.
    void toEight(TMajGalvory& chw) {
        step(chw, 5, &TMajGalvory::UpdateToVersion5);
        step(chw, 6, &TMajGalvory::UpdateToVersion6);
        step(chw, 7, &TMajGalvory::UpdateToVersion7);
        step(chw, 8, &TMajGalvory::UpdateToVersion8);
    }
    QByteArray bytes(const QString& sql) { return scalar(sql).toByteArray(); }
};

TEST(ChwDueDate, TwelveMonthsLater) {
    const std::pair<const char*, const char*> cases[] = {
        {"20240229", "20250228"}, {"20231015", "20241015"}, {"20231231", "20241231"},
        {"20200131", "20210131"}, {"20240229xx", "20250228"}, {"2024022", ""},
        {"20241340", ""},         {"", ""},
    };
    for (const auto& [date, due] : cases)
        EXPECT_EQ(TMajGalvory::VaccinationDueDate(date), QString(due)) << date;
}

TEST_P(ChwUpdater, StepsFiveToEight) {
    site();
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    toEight(*chw);
    EXPECT_EQ(versions("CHW"), "01.23.08/08");
    // The ten rows of 6 then the four of 8, numbered on from the highest key.
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 5"), "F_Organisme.eta");
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 14"), "Permis_detention.Eta");
    EXPECT_TRUE(scalar("SELECT NM_IMP FROM GALVORY_ETATS WHERE NUM_ED = 14").isNull());
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 18"),
              "Mise_demeure_evaluation.Eta");
    EXPECT_EQ(text("SELECT BAC FROM GALVORY_ETATS WHERE NUM_ED = 15"), "Sélection automatique");
    EXPECT_EQ(count("GALVORY_ETATS"), 18);
    // Old report file names, the first row's name, the letter's title.
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 2"), "L_Prop.eta");
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 3"), "L_Veto.eta");
    EXPECT_EQ(text("SELECT NM_ED FROM GALVORY_ETATS WHERE NUM_ED = 1"), "F_Prop.ETA");
    EXPECT_EQ(text("SELECT NM_ETAT FROM GALVORY_ETATS WHERE NUM_ED = 4"),
              "Courrier de Convocation");
    // Descriptions: given texts, a label where none is given, the two rights of 6.
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CHW_0620'"),
              "Autorise la recherche d'un dossier ( Menu Fichier / Registre)");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CHW_0401'"), "Paramètres");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CHW_0713'"),
              "Permet d'activer ou non le tableau de bord de demarrage");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CHW_0108'"),
              "Accéde à la gestion des courriers (Menu Fichier / Courriers)");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CHW_0109'"),
              "Accéde à la gestion des organismes (Menu Fichier / Organismes)");
    EXPECT_EQ(count("GROUPES", "GR_GR = 'CHW_ADMIN'"), 3 + 2 + 4 + 8);
    // Flags and columns.
    EXPECT_EQ(count("GALVORY_IDENT", "DOSSIERVALIDE = 1 AND DOSSIERARCHIVE = 0 AND "
                                     "CHIENMORDEUR = 0 AND DECLARANT = 1"),
              3);
    EXPECT_TRUE(hasColumn("GALVORY_IDENT", "NiveauRisque"));
    EXPECT_TRUE(hasColumn("GALVORY_IDENT", "PuceChien"));
    EXPECT_TRUE(hasTable("GALVORY_COURRIER"));
    EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'REQ'"), "2.0.3.0");
}

TEST_P(ChwUpdater, DescriptionsAreWrittenWhenTheColumnExists) {
    site("ALTER TABLE ELEMENTS ADD DESC_NI VARCHAR(150);"
         "UPDATE APPLI SET VERSION_PRG = '01.17.05', VERSION_BD = '05' WHERE APPLI_AP = 'CHW'");
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    step(*chw, 6, &TMajGalvory::UpdateToVersion6);
    const TMajRow* r = findRow("ELEMENTS.DESC_NI");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->Details.contains("Colonne déjà existante"));
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'GDA_0104'"),
              "Permet d'ajouter un utilisateur ou un groupe");
}

TEST_P(ChwUpdater, BaseAtFourReachesNineOnTheSharedTables) {
    site();
    EXPECT_NE(run("CHW"), 2) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("CHW"), "02.01.00/09");
    for (const char* t : {"APPLI", "ELEMENTS", "GROUPES", "UTILIS"})
        EXPECT_FALSE(hasTable(t)) << t;
    // Site of users, streets and dogs.
    const qlonglong site = number("SELECT MIN(ID_SITE) FROM VQ_SITE");
    EXPECT_GT(site, 0);
    EXPECT_EQ(count("VQ_UTILIS", "ID_SITE = " + QString::number(site)), count("VQ_UTILIS"));
    EXPECT_EQ(count("RUES", "ID_COM = " + QString::number(site)), 2);
    EXPECT_EQ(count("GALVORY_IDENT", "ID_SITE = " + QString::number(site)), 3);
    // Settings moved, the logo's bytes whole.
    EXPECT_EQ(number("SELECT VNUM FROM GALVORY_DIV WHERE CODE = 'JRNL_SEUIL'"), 30);
    EXPECT_EQ(text("SELECT VALEUR FROM GALVORY_DIV WHERE CODE = 'JRNL_OPT'"), "LIM");
    EXPECT_EQ(text("SELECT VALEUR FROM GALVORY_DIV WHERE CODE = 'OPT_LOGO'"), "dft_logo.tmp");
    EXPECT_EQ(bytes("SELECT VBIN FROM GALVORY_DIV WHERE CODE = 'OPT_LOGO'"),
              QByteArray::fromHex("89504e470d0a1a0a"));
    // Due dates: a leap day gives the last day of February, no date none.
    EXPECT_EQ(text("SELECT VACCECHEANCEDATE FROM GALVORY_IDENT WHERE NUMORDRE = 1"), "20250228");
    EXPECT_EQ(text("SELECT VACCECHEANCEDATE FROM GALVORY_IDENT WHERE NUMORDRE = 2"), "20241015");
    EXPECT_EQ(text("SELECT VACCECHEANCEDATE FROM GALVORY_IDENT WHERE NUMORDRE = 3"), "");
    // Text columns trimmed by the type change.
    EXPECT_EQ(scalar("SELECT CD_INS_P FROM DEPART").toString(), "01");
    // The site history finds the town and its department whatever blanks pad their codes.
    EXPECT_EQ(text("SELECT CHA_COM FROM VQ_HISTO_SITE"), "de");
    EXPECT_EQ(text("SELECT CHA_DEPART FROM VQ_HISTO_SITE"), "de l'");
    // The site right for every group of the product, the rights' descriptions kept.
    EXPECT_EQ(count("VQ_ELEMENTS E, VQ_APPLI A WHERE E.ID_APPLI = A.ID_APPLI AND A.CODE = "
                    "'CHW' AND E.CODE = '0409'"),
              1);
    EXPECT_EQ(count("VQ_DRT_GROUPES D, VQ_ELEMENTS E, VQ_APPLI A WHERE D.ID_ELEMENT = "
                    "E.ID_ELEMENT AND E.ID_APPLI = A.ID_APPLI AND A.CODE = 'CHW' AND E.CODE = "
                    "'0409'"),
              count("VQ_GROUPES", "CODE LIKE 'CHW%'"));
    EXPECT_GE(count("VQ_GROUPES", "CODE LIKE 'CHW%'"), 2);

    // A second run adds nothing.
    const int settings = count("GALVORY_DIV"), reports = count("GALVORY_ETATS");
    detect();
    EXPECT_EQ(run("CHW"), 0);
    EXPECT_EQ(count("GALVORY_DIV"), settings);
    EXPECT_EQ(count("GALVORY_ETATS"), reports);
}

TEST_P(ChwUpdater, SmallestSiteGivenOnlyWhereNoneIsSet) {
    site("INSERT INTO GALVORY_PARAM (CD_COM_PA, NM_V_PA, NM_COM_PA, CP_COM_PA) VALUES ('081', "
         "'Brénod', 'Ville de Brénod', '01110');"
         "UPDATE GALVORY_PARAM SET JRNL_OPT = ' 2 ', LOGO_IMG = NULL");
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    toEight(*chw);
    step(*chw, 9, &TMajGalvory::UpdateToVersion9);
    EXPECT_EQ(count("VQ_SITE"), 2);
    const qlonglong site = number("SELECT MIN(ID_SITE) FROM VQ_SITE");
    EXPECT_EQ(count("GALVORY_IDENT", "ID_SITE = " + QString::number(site)), 3);
    // A numeric option goes into the numeric value; no logo, no logo row.
    EXPECT_EQ(number("SELECT VNUM FROM GALVORY_DIV WHERE CODE = 'JRNL_OPT'"), 2);
    EXPECT_EQ(count("GALVORY_DIV", "CODE = 'OPT_LOGO'"), 0);
}

TEST_P(ChwUpdater, WithoutASiteTheOlderTablesStay) {
    site("DELETE FROM GALVORY_PARAM");
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    toEight(*chw);
    const int users = count("UTILIS");
    EXPECT_EQ(chw->RunStep([&] { return chw->UpdateToVersion9(); }), 2);
    cnx->RefreshTables();
    EXPECT_EQ(versions("CHW"), "01.23.08/08");
    EXPECT_EQ(count("UTILIS"), users);
    EXPECT_TRUE(hasTable("APPLI"));
    EXPECT_FALSE(hasColumn("GALVORY_IDENT", "VACCECHEANCEDATE"));
    bool told = false;
    for (const auto& r : log.Rows)
        told = told || r.Details.join("\n").contains(
                           "Aucun site par défaut n'a pu être récupéré pour l'application traitée.");
    EXPECT_TRUE(told);
    EXPECT_EQ(count("GALVORY_DIV", "CODE = 'JRNL_SEUIL'"), 0);
}

TEST_P(ChwUpdater, AnotherProductOfTheOlderLayoutKeepsItsTables) {
    site("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('GPM', "
         "'Holmira', '05.00.00', '48');"
         "CREATE TABLE GPM_PARAM (ID_COM_PA INTEGER, NM_V_PA VARCHAR(80))");
    // The groups' rights are read through an index of the pass, gone with it.
    QStringList workIndex;
    Services().FailStatement = [&](const QString& sql) {
        if (sql.contains("IDX_MAJ_GROUPES_GR", Qt::CaseInsensitive))
            workIndex << sql.section(' ', 0, 1).toUpper();
        return false;
    };
    EXPECT_NE(run("CHW"), 2) << failedRows().join("\n").toStdString();
    Services().FailStatement = nullptr;
    EXPECT_EQ(workIndex, QStringList({"CREATE INDEX", "DROP INDEX"}));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "GROUPES", "IDX_MAJ_GROUPES_GR"));
    EXPECT_TRUE(hasTable("APPLI"));
    EXPECT_TRUE(hasTable("UTILIS"));
    EXPECT_TRUE(hasTable("GPM_PARAM"));
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'GPM'"), "48");
    // Both application tables say 09, so the next start finds the product up to date.
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CHW'"), "09");
    EXPECT_EQ(text("SELECT VERSION_BD FROM VQ_APPLI WHERE CODE = 'CHW'"), "09");
}

// A script-only run of the move to the shared tables neither makes nor scripts the index its
// reads of the groups' rights use.
TEST_P(ChwUpdater, ScriptOnlyMoveToTheSharedTablesLeavesNoWorkIndex) {
    site();
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    toEight(*chw);
    scriptOnly = true;
    chw->RunStep([&] { return chw->UpdateToVersion9(); });
    scriptOnly = false;
    cnx->RefreshTables();
    EXPECT_EQ(versions("CHW"), "01.23.08/08");
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "GROUPES", "IDX_MAJ_GROUPES_GR"));
    QString sql;
    for (const QString& name : QDir(TMaj::ScriptFolder()).entryList({"*_9.sql"}))
        sql += script(name);
    EXPECT_TRUE(sql.contains("VQ_GROUPES", Qt::CaseInsensitive)) << sql.left(2000).toStdString();
    EXPECT_FALSE(sql.contains("IDX_MAJ_GROUPES_GR", Qt::CaseInsensitive));
}

TEST_P(ChwUpdater, AFailedDueDateRollsTheStepBackAndTheRerunCompletes) {
    site();
    auto chw = std::make_unique<TMajGalvory>(record("CHW"));
    toEight(*chw);
    failOn("VACCECHEANCEDATE = ");
    EXPECT_EQ(chw->RunStep([&] { return chw->UpdateToVersion9(); }), 2);
    failOn({});
    cnx->RefreshTables();
    EXPECT_EQ(versions("CHW"), "01.23.08/08");
    EXPECT_TRUE(hasTable("APPLI"));
    step(*chw, 9, &TMajGalvory::UpdateToVersion9);
    EXPECT_EQ(versions("CHW"), "02.01.00/09");
    EXPECT_EQ(text("SELECT VACCECHEANCEDATE FROM GALVORY_IDENT WHERE NUMORDRE = 1"), "20250228");
    EXPECT_EQ(count("GALVORY_DIV", "CODE = 'JRNL_SEUIL'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChwUpdater, KALMORA_ENGINES);
