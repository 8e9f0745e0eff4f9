// The police site brought from the base at 44 to 49 (and by the program's run to 54), each step
// on the output of the one before, on SQLite and PostgreSQL; the program's run with its target
// stop; reruns and a step that fails half-way.
#include "GpmFixture.h"

using namespace dbupgrade;

class GpmChain : public GpmFixture {};

TEST_P(GpmChain, StepsFrom44To49OnTheOutputOfEachOther) {
    OPEN_POLICE();
    auto gpm = updater();

    step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
    EXPECT_EQ(versions("GPM"), "04.07.00/45");
    // Single keys: a shared registration number leaves the highest key; the found objects
    // follow the declaring agent's period, an open period running to today.
    EXPECT_EQ(number("SELECT ID_P_OUV_AF FROM GPM_AFFAIRE WHERE NUM_AF = 1"), 3);
    EXPECT_EQ(number("SELECT ID_P_AGENT FROM GPM_MAINC WHERE ID_PK_MC = 2"), 9);
    EXPECT_EQ(number("SELECT ID_P_DECL_TR FROM GPM_TROUVE WHERE ID_TR = 1"), 8);
    EXPECT_EQ(count("GPM_TROUVE", "ID_TR = 2 AND ID_P_DECL_TR IS NULL"), 1);
    EXPECT_EQ(number("SELECT ID_P_DECL_TR FROM GPM_TROUVE WHERE ID_TR = 3"), 9);
    // Lists: separator first, empty item, non-number and an injection attempt, unknown number,
    // two staff members on one number.
    const std::vector<std::pair<int, QString>> lists = {
        {1, "3;7"}, {2, "3"}, {3, "3"}, {4, "3;7"}, {5, ""}, {6, "3;7"}, {7, "8;9"}};
    for (const auto& [key, keys] : lists)
        EXPECT_EQ(text(QString("SELECT ID_P_LST_AF FROM GPM_AFFAIRE WHERE NUM_AF = %1").arg(key)),
                  keys)
            << key;
    EXPECT_EQ(count("GPM_AFFAIRE", "NUM_AF = 5 AND ID_P_LST_AF IS NULL"), 1);
    EXPECT_EQ(text("SELECT ID_P_IMPLIQUE FROM GPM_MAINC WHERE ID_PK_MC = 1"), "3,7");
    EXPECT_EQ(text("SELECT ID_P_IMPLIQUE FROM GPM_MAINC WHERE ID_PK_MC = 2"), "8,9");
    EXPECT_EQ(text("SELECT ID_P_IMPLIQUE FROM GPM_MAINC WHERE ID_PK_MC = 3"), "3");
    EXPECT_EQ(text("SELECT GENRE FROM GPM_FOURAUTO WHERE NUM_FOURAUTO = 1"), "08");
    EXPECT_EQ(text("SELECT GENRE FROM GPM_FOURAUTO WHERE NUM_FOURAUTO = 2"), "01");
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'REUTIL_MATR'"), 1);
    EXPECT_TRUE(hasColumn("GPM_EQUIPEMENT", "DT_RENOUVEL_EQT"));

    // 46: the rights of the other programs are missing on this site, hence the warning.
    step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
    EXPECT_EQ(versions("GPM"), "04.08.00/46");
    EXPECT_EQ(count("GPM_LIB", "ACTIV_LIB = 1"), count("GPM_LIB"));
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Famille PV' AND CODE_LIB = 'NS'"), 1);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Famille PV'"), 3);
    EXPECT_EQ(text("SELECT LIB FROM GPM_LIB WHERE CODE_LIB = 'CIM'"), "Cimetière");
    EXPECT_EQ(text("SELECT MODELE_DOC FROM GPM_DOC WHERE ID_DOC = 1"), "courrier.eta");
    EXPECT_EQ(count("GPM_DOC", "ID_DOC = 2 AND MODELE_DOC IS NULL"), 1);
    EXPECT_EQ(number("SELECT NB_UTILIS FROM GPM_CARNET WHERE ID_CARNET = 1"), 0);
    EXPECT_EQ(count("GPM_CARNET", "ID_CARNET = 2 AND NB_UTILIS IS NULL"), 1);
    EXPECT_EQ(text("SELECT DEPNAIS_T FROM GPM_TIERS"), "69");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GPM_0610'"), 1);
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0610'"),
              "Trelmont - Configuration Poste Scanner");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0542'"),
              "Permet d'effectuer des dotations/restitutions rapide (douchette)");
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0100'"),
              "Droits d'ouverture du logiciel Holmira");
    EXPECT_EQ(count("GROUPES", "GR_GR = 'ADMIN'"), 9);

    // 47: the packages are not shipped here, a warning.
    step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
    EXPECT_EQ(versions("GPM"), "05.00.00/47");
    EXPECT_EQ(text("SELECT DESAPPLI_AP FROM APPLI WHERE APPLI_AP = 'GPM'"), "Holmira");
    EXPECT_EQ(text("SELECT DESAPPLI_AP FROM APPLI WHERE APPLI_AP = 'RQ'"), "querydesk V2");
    EXPECT_EQ(count("APPLI", "APPLI_AP IN ('REQ', 'GA')"), 0);
    // "_" stays a wildcard: GA_0100 goes, the code GA itself stays.
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GA_0100'"), 0);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GA'"), 1);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'REQ_ADMIN'"), 0);
    // GPM_0126 is obsolete and harmonised: new label, its old grant gone.
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0126'"),
              "Carte de stationnement");
    EXPECT_EQ(count("GROUPES", "EL_GR = 'GPM_0126'"), 0);
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0650'"),
              "Recherches - Registre d'accueil");
    // The harmonised list and the seven rights of 46 it leaves out.
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI LIKE 'GPM%'"), 298 + 7);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN'"), 1 + 31);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_AGENT'"), 1);
    EXPECT_TRUE(hasTable("GPM_ACCUEIL"));
    EXPECT_TRUE(hasTable("GPM_VENTOUSE"));
    EXPECT_EQ(text("SELECT LIB FROM GPM_LIB WHERE TYPE_LIB = 'TypAccueil' AND CODE_LIB = 'AT'"),
              "Appel téléphonique");
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB IN ('TypAccueil', 'TypeReleve')"), 10);
    EXPECT_EQ(count("MENU_ITEMS"), 41);
    EXPECT_EQ(count("MENU_PROFILS", "OWNER = 'QUORVEL' AND SHARED = 1"), 5);
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 3"),
              "IconSize=3\r\nAccueil - Administratif=117,115,212,108,404,405\r\n"
              "Statistiques=210,135,403");
    // Impound documents: the section itself stays and is rewritten, a longer section goes.
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'ETATFOUR'"), 18);
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'ETATFOUR2'"), 0);
    EXPECT_EQ(text("SELECT DER_ENREG FROM GPM_INFOGENE WHERE RUBRIQUE = 'ETATFOUR' AND TYPE = "
                   "'FOUR.eta'"),
              "ENTREE - Page de garde + Fiche signalétique + Photo");
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'ETATFOUR' AND TYPE = 'Autre.eta'"), 1);
    const TMajRow* package = findRow(" Mise à jour du querydesk");
    ASSERT_NE(package, nullptr);
    EXPECT_TRUE(package->Details.join(" ").contains("Holmira_050000.maj"));
    EXPECT_EQ(package->Status, 2);

    step(*gpm, 48, &TMajHolmira::UpdateToVersion48, 1);
    EXPECT_EQ(versions("GPM"), "05.01.00/48");
    EXPECT_EQ(text("SELECT ORDRES_SPE FROM GPM_BS WHERE ID_BS = 'BS1'"), "AB");
    EXPECT_EQ(text("SELECT CPTE_RENDU FROM GPM_BS WHERE ID_BS = 'BS1'"), "C");
    EXPECT_EQ(text("SELECT ORDRES_SPE FROM GPM_BS WHERE ID_BS = 'BS2'"), "D");
    EXPECT_EQ(count("GPM_BS", "ORDRES_SPE_2 IS NOT NULL OR CPTE_RENDU_2 IS NOT NULL"), 0);
    EXPECT_EQ(text("SELECT DES_M FROM GPM_MISSION"), "Ronde");
    EXPECT_EQ(text("SELECT OBJ FROM GPM_FOURAUTO WHERE NUM_FOURAUTO = 1"), "Objets");
    EXPECT_TRUE(hasColumn("GPM_VENTOUSE", "VEH_ASSU_DT_ECH"));
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 115"), "&Courriers");
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR IN ('GPM_0354', 'GPM_0951', "
                               "'GPM_0671', 'GPM_0672')"),
              4);

    // The balances look their dockets up through an index of the pass, gone with it.
    QStringList workIndex;
    Services().FailStatement = [&](const QString& sql) {
        if (sql.contains("IDX_GPM49_PAIEMENT", Qt::CaseInsensitive))
            workIndex << sql.section(' ', 0, 1).toUpper();
        return false;
    };
    step(*gpm, 49, &TMajHolmira::UpdateToVersion49, 1);
    Services().FailStatement = nullptr;
    EXPECT_EQ(workIndex, QStringList({"CREATE INDEX", "DROP INDEX"}));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "GPM_TAPAIEMENT", "IDX_GPM49_PAIEMENT"));
    EXPECT_EQ(versions("GPM"), "05.02.00/49");
    EXPECT_TRUE(hasTable("GPM_TRANQUIL_PASS"));
    EXPECT_TRUE(hasColumn("GPM_MAINC", "OBSERV_ANL"));
    // Balance links: every service on mode 1, a named service on the cheques, a service holding
    // quotes matched as a text.
    EXPECT_EQ(count("GPM_BORD_VERS", "ID_BORD_B = 1"), 2);
    EXPECT_EQ(number("SELECT ID_BORD_B FROM GPM_HISTOCHQ WHERE ID_HC = 1"), 2);
    EXPECT_EQ(count("GPM_HISTOCHQ", "ID_HC = 2 AND ID_BORD_B IS NULL"), 1);
    EXPECT_EQ(number("SELECT ID_BORD_B FROM GPM_HISTOCHQ WHERE ID_HC = 3"), 3);
    EXPECT_EQ(count("GPM_HISTOCHQ", "ID_HC = 4 AND ID_BORD_B IS NULL"), 1);
    // Tariff types: only untyped stamps of a known class and price change, once.
    const std::vector<std::pair<int, int>> types = {{1, 2}, {2, 0}, {3, 0}, {4, 3}, {5, 3}};
    for (const auto& [stamp, type] : types)
        EXPECT_EQ(number(QString("SELECT CTARIF_TA FROM GPM_TA WHERE ID_PK_TA = %1").arg(stamp)),
                  type)
            << stamp;
    EXPECT_EQ(text("SELECT DER_ENREG FROM GPM_INFOGENE WHERE RUBRIQUE = 'EXCEPT_UDATE'"), "2");
    EXPECT_EQ(text("SELECT DER_ENREG FROM GPM_INFOGENE WHERE RUBRIQUE = 'NATINF_STAT'"),
              "7591,7594,7596,7599,7600,7504,7592,7595,7572,2268,7505,7506,7507,7508,7576");
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB IN ('TypOTVPass', 'TypOTVRet', 'TypAnlMC')"), 8);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR BETWEEN 'GPM_0553' AND 'GPM_0558'"),
              6);
    EXPECT_EQ(count("GROUPES", "EL_GR IN ('GPM_0171', 'GPM_0174', 'GPM_0216')"), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // A second run of each step adds nothing.
    const QString after = fingerprint();
    const std::vector<std::pair<int, quint8 (TMajHolmira::*)()>> steps = {
        {45, &TMajHolmira::UpdateToVersion45},
        {46, &TMajHolmira::UpdateToVersion46},
        {47, &TMajHolmira::UpdateToVersion47},
        {48, &TMajHolmira::UpdateToVersion48},
        {49, &TMajHolmira::UpdateToVersion49}};
    for (const auto& [v, operation] : steps) {
        gpm->DbVersion = TwoDigits(v - 1);
        step(*gpm, v, operation, v == 45 ? 0 : 1);
    }
    EXPECT_EQ(fingerprint(), after);
    EXPECT_EQ(text("SELECT ID_P_LST_AF FROM GPM_AFFAIRE WHERE NUM_AF = 1"), "3;7");
    EXPECT_EQ(text("SELECT ORDRES_SPE FROM GPM_BS WHERE ID_BS = 'BS1'"), "AB");
}

TEST_P(GpmChain, TheProgramsRunGoesToTheLastStepAndStopsAtALowerTarget) {
    OPEN_POLICE();
    ASSERT_EQ(record("GPM").DbVersion, "44");
    // Target 46 from the command line: two steps.
    record("GPM").TargetDbVersion = "46";
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("GPM"), "04.08.00/46");
    EXPECT_EQ(headings(), QStringList({"Holmira", "Mise à jour vers la version 45",
                                       "Mise à jour vers la version 46"}));
    EXPECT_TRUE(scriptExists("Holmira_45.sql"));
    detect();
    log.Rows.clear();
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    // On to the last version: the rights now live in the shared tables.
    EXPECT_EQ(versions("GPM"), "05.08.00/54");
    EXPECT_EQ(headings().size(), 9);
    EXPECT_TRUE(hasTable("VQ_ELEMENTS"));
    EXPECT_TRUE(hasTable("GPM_HST_EXP"));
    EXPECT_FALSE(hasTable("MJ_NOM"));
    // At the last version nothing more runs; the title and end rows are still written.
    detect();
    log.Rows.clear();
    EXPECT_EQ(run("GPM"), 0);
    EXPECT_EQ(headings(), QStringList({"Holmira"}));
    EXPECT_EQ(log.Rows[1].Text, "Mise à jour terminée avec succès");
}

// The kind of a column's declared type: keys of one kind refer to each other on every engine.
static QString typeKind(QString type) {
    type = type.toLower();
    if (type.startsWith("int"))
        return "integer";
    if (type.startsWith("numeric") || type.startsWith("decimal"))
        return "numeric";
    if (type.contains("char") || type.startsWith("text"))
        return "text";
    return type;
}

TEST_P(GpmChain, EveryForeignKeyTheStepsAskForExistsBetweenColumnsOfOneType) {
    OPEN_POLICE();
    execLines("INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA, NM_V_PA, CP_COM_PA, CD_COM_PA, "
              "CD_DEP_PA, SEXE_MAI, LOGO_LIG1) VALUES (2, 'Ville de Champdor', 'CHAMPDOR', "
              "'01110', '01079', '01', 1, 3)");
    EXPECT_EQ(run("GPM"), 1) << failedRows().join("\n").toStdString();
    ASSERT_EQ(versions("GPM"), "05.08.00/54");
    cnx->RefreshTables();

    // Each request leaves its row: " Ajout d'une clé étrangère : name : table (columns) >> ...".
    const QRegularExpression request(
        "^ Ajout d'une clé étrangère : (\\w+) : (\\w+) \\((\\w+)\\) >> (\\w+) \\((\\w+)\\)");
    std::map<QString, std::array<QString, 4>> asked;
    QStringList refused; // at any step, a key asked for and not made, even one replaced later
    for (const TMajRow& r : log.Rows) {
        const auto m = request.match(r.Text);
        if (m.hasMatch())
            asked[m.captured(1).toUpper()] = {m.captured(2), m.captured(3), m.captured(4),
                                              m.captured(5)};
        if (m.hasMatch() && r.Status != 1)
            refused << r.Text;
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join("\n").toStdString();
    ASSERT_GT(asked.size(), 90u);
    auto columnType = [&](const QString& table, const QString& column) {
        if (postgres())
            return text(QString("SELECT data_type FROM information_schema.columns WHERE "
                                "table_schema = 'public' AND lower(table_name) = lower('%1') AND "
                                "lower(column_name) = lower('%2')")
                            .arg(table, column));
        return text(QString("SELECT type FROM pragma_table_info('%1') WHERE lower(name) = "
                            "lower('%2')")
                        .arg(table, column));
    };
    QStringList missing;
    QStringList mixed;
    for (const auto& [name, k] : asked) {
        // The tables of the old scheduling program are renamed out of the way.
        const QString table = hasTable(k[0]) ? k[0] : QString("DROPED_") + k[0];
        if (!TMaj::ConstraintExists(globals->run(), table, name))
            missing << name;
        const QString from = typeKind(columnType(table, k[1]));
        const QString to = typeKind(columnType(k[2], k[3]));
        if (from != to)
            mixed << name + " " + from + " >> " + to;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    EXPECT_TRUE(mixed.isEmpty()) << mixed.join("\n").toStdString();

    // The site's settings reach the shared sites; no column read is missing from the base.
    EXPECT_EQ(text("SELECT NOM_COM FROM VQ_SITE WHERE ID_SITE = 2"), "CHAMPDOR");
    EXPECT_EQ(text("SELECT TXT_COM FROM VQ_SITE WHERE ID_SITE = 2"), "Ville de Champdor");
    EXPECT_EQ(text("SELECT CP_COM FROM VQ_SITE WHERE ID_SITE = 2"), "01110");
    EXPECT_EQ(text("SELECT CD_INSEE_COM FROM VQ_SITE WHERE ID_SITE = 2"), "01079");
    EXPECT_EQ(number("SELECT SEXE_MAIRE FROM VQ_SITE WHERE ID_SITE = 2"), 1);
    EXPECT_EQ(number("SELECT LOGO_L1 FROM VQ_SITE WHERE ID_SITE = 2"), 3);
    EXPECT_TRUE(messages.filter("n'existe pas").isEmpty()) << messages.join("\n").toStdString();
}

TEST_P(GpmChain, AFailedStepRollsBackAndItsRerunMatchesAnUninterruptedOne) {
    OPEN_POLICE();
    auto reference = updater("46");
    execLines("ALTER TABLE ELEMENTS ADD DESC_NI VARCHAR(150)");
    execLines("ALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER");
    step(*reference, 47, &TMajHolmira::UpdateToVersion47, 1);
    const QString uninterrupted = fingerprint();
    reference.reset();

    ASSERT_TRUE(openSite());
    execLines("ALTER TABLE ELEMENTS ADD DESC_NI VARCHAR(150)");
    execLines("ALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER");
    execLines(
        "UPDATE APPLI SET VERSION_PRG = '04.08.00', VERSION_BD = '46' WHERE APPLI_AP = 'GPM'");
    auto gpm = updater("46");
    // The desk's profiles fail, after the tables, items and clean-up have run.
    failOn("INSERT INTO (public\\.)?MENU_PROFILS");
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion47(); }), 2);
    EXPECT_EQ(gpm->DbVersion, "46");
    EXPECT_EQ(versions("GPM"), "04.08.00/46");
    EXPECT_FALSE(hasTable("GPM_ACCUEIL"));
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GA_0100'"), 1);
    failOn("");
    step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
    EXPECT_EQ(fingerprint(), uninterrupted);
}

TEST_P(GpmChain, Step45CountsItsFailures) {
    OPEN_POLICE();
    auto gpm = updater();
    failOn("UPDATE (public\\.)?GPM_ABS SET ID_PERS");
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion45(); }), 2);
    EXPECT_EQ(versions("GPM"), "04.06.00/44");
    EXPECT_FALSE(hasColumn("GPM_ABS", "ID_PERS"));
}

TEST_P(GpmChain, AMissingTableKeeps46AndEveryOtherOperationRuns) {
    OPEN_POLICE();
    execLines("DROP TABLE GPM_CODE");
    auto gpm = updater();
    step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
    const int before = log.Count();
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion46(); }), 2);
    EXPECT_EQ(versions("GPM"), "04.07.00/45");
    // The operations after the failed ones ran and were logged before the step was undone.
    bool described = false;
    for (int i = before; i < log.Count(); ++i)
        described |= log.Rows[size_t(i)].Text.contains("description du droit : ( GPM_0552 )");
    EXPECT_TRUE(described);
    EXPECT_FALSE(hasColumn("GPM_LIB", "ACTIV_LIB"));
}

// The rights 46 describes are found as the engine compares codes: one of other letter case, or
// padded in a variable-length column, is another code; padded in a fixed-length column on
// PostgreSQL, the same one.
TEST_P(GpmChain, Step46DescribesTheRightsTheEngineFinds) {
    OPEN_POLICE();
    execLines("INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('gpm_0263', 'Minuscules')");
    execLines("INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('GPM_0425 ', 'Blanc')");
    auto gpm = updater();
    step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
    const int before = log.Count();
    step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
    QStringList missing;
    for (int i = before; i < log.Count(); ++i)
        if (log.Rows[size_t(i)].Details.join(" ").contains("L'élément n'existe pas."))
            missing << log.Rows[size_t(i)].Text.section("( ", 1).section(" )", 0, 0);
    EXPECT_TRUE(missing.contains("GPM_0263")) << missing.join(" ").toStdString();
    EXPECT_TRUE(missing.contains("GPM_0425")) << missing.join(" ").toStdString();
    EXPECT_FALSE(missing.contains("GPM_0100")) << missing.join(" ").toStdString();
    EXPECT_EQ(count("ELEMENTS", "DES_NI in ('Minuscules', 'Blanc') AND DESC_NI IS NULL"), 2);
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_0100'"),
              "Droits d'ouverture du logiciel Holmira");
    if (!postgres())
        return;
    // The same padded code in a fixed-length column is described.
    execLines("UPDATE ELEMENTS SET DESC_NI = NULL WHERE DES_NI = 'Blanc'");
    execLines("ALTER TABLE ELEMENTS ALTER COLUMN APPLI_NI TYPE CHAR(20)");
    cnx->RefreshTables();
    gpm->DbVersion = "45";
    step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
    EXPECT_EQ(count("ELEMENTS", "DES_NI = 'Blanc' AND DESC_NI IS NOT NULL"), 1);
}

TEST_P(GpmChain, ScriptOnlyRunScriptsTheBalanceLinks) {
    OPEN_POLICE();
    auto gpm = updater();
    step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
    step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
    step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
    step(*gpm, 48, &TMajHolmira::UpdateToVersion48, 1);
    // The link columns exist, as the script of 49 would have made them.
    execLines("ALTER TABLE GPM_BORD_VERS ADD ID_BORD_B NUMERIC(10)");
    execLines("ALTER TABLE GPM_HISTOCHQ ADD ID_BORD_B NUMERIC(10)");
    scriptOnly = true;
    const int heading = TMaj::AddLogRow(2, "Mise à jour vers la version 49");
    gpm->CreateScriptFile("Holmira_49.sql");
    EXPECT_EQ(gpm->LinkBalanceDockets(heading), 0);
    gpm->CloseScriptFile();
    scriptOnly = false;
    EXPECT_EQ(count("GPM_BORD_VERS", "ID_BORD_B IS NOT NULL"), 0);
    const QString sql = script("Holmira_49.sql");
    EXPECT_TRUE(sql.contains("GPM_BORD_VERS SET ID_BORD_B", Qt::CaseInsensitive))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("GPM_HISTOCHQ SET ID_BORD_B", Qt::CaseInsensitive))
        << sql.toStdString();
    // The index of the searches is neither made nor scripted.
    EXPECT_FALSE(sql.contains("IDX_GPM49_PAIEMENT", Qt::CaseInsensitive));
    EXPECT_FALSE(TMaj::IndexExists(globals->run(), "GPM_TAPAIEMENT", "IDX_GPM49_PAIEMENT"));
}

INSTANTIATE_TEST_SUITE_P(Engines, GpmChain, KALMORA_ENGINES);
