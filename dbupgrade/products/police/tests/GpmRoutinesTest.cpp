// The police updater's shared routines (labels, general information, equipment, check columns,
// the refusals), its list and tariff rules, its data tables, and the SQL text it gives the kinds
// without a server here.
#include "GpmFixture.h"

using namespace dbupgrade;

// The cases fix how a list is read: fields are trimmed, and those that are not positive whole
// numbers are skipped. One leading separator is allowed, but an empty field after that ends the
// reading, so "12;;15" gives 12 alone and ";;12" gives nothing. With the wrong separator "12;15"
// is a single field that is not a number, and is dropped.
TEST(GpmRules, ListRegistrationNumbers) {
    struct Case {
        QString List;
        QChar Separator;
        std::vector<qlonglong> Numbers;
    };
    const std::vector<Case> cases = {
        {"12;15", u';', {12, 15}},
        {";12", u';', {12}},
        {"12;;15", u';', {12}},
        {"12;x;15", u';', {12, 15}},
        {"", u';', {}},
        {";;12", u';', {}},
        {"12,0,-3,15", u',', {12, 15}},
        {"1 OR 1=1,12", u',', {12}},
        {" 7,8 ", u',', {7, 8}},
        {"12;15", u',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMajHolmira::ListRegistrationNumbers(c.List, c.Separator), c.Numbers)
            << c.List.toStdString();
}

// Each triple holds the two arguments, then the type expected. The result depends on the pair: 11
// gives 2 when the first argument is 1, but 0 when it is 0.
TEST(GpmRules, TariffTypes) {
    const std::vector<std::array<int, 3>> cases = {{1, 0, 1},  {1, 11, 2}, {1, 17, 2},  {1, 33, 3},
                                                   {2, 22, 1}, {2, 30, 0}, {3, 180, 3}, {4, 375, 3},
                                                   {0, 7, 3},  {5, 10, 0}, {0, 11, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TMajHolmira::TariffType(c[0], c[1]), c[2]) << c[0] << "/" << c[1];
}

// Sizes together with first or last codes show a row lost, added or moved at the ends of a table.
// A deliberate change to the data needs these numbers changed with it.
TEST(GpmRules, DataTablesFollowTheirCounts) {
    EXPECT_EQ(holmira::RightDescriptions46().size(), 439u);
    EXPECT_EQ(holmira::RightDescriptions46().front().Code, "GPM_0213");
    EXPECT_EQ(holmira::RightDescriptions46().back().Code, "GPM_0552");
    const auto& rights = holmira::HarmonisedRights47();
    EXPECT_EQ(rights.size(), 298u);
    EXPECT_EQ(rights.back().Code, "GPM_0950");
    int described = 0;
    for (const auto& r : rights) {
        // Counts the descriptions that are not null; an empty but non-null text would count as
        // described. 151 of the 298 rights have none, so 147 do.
        described += !r.Description.isNull();
        EXPECT_LE(r.Label.size(), 100) << r.Code.toStdString();
        // 150 is also the width given to DESC_NI in the step 47 test below.
        EXPECT_LE(r.Description.toString().size(), 150) << r.Code.toStdString();
    }
    EXPECT_EQ(298 - described, 151);
    for (const auto& r : holmira::RightDescriptions46())
        EXPECT_LE(r.Description.toString().size(), 150) << r.Code.toStdString();
    EXPECT_EQ(holmira::DeskItems47().size(), 41u);
    EXPECT_EQ(holmira::ObsoleteRights47().size(), 38);
    // The whole text is compared, so the order of the numbers and the CR LF between lines count as
    // well.
    EXPECT_EQ(holmira::ProfileContent(holmira::DeskProfiles47().at(4)),
              "IconSize=3\r\nTimbres Amendes=106,116,202,204,203\r\n"
              "Accueil - Administratif=117,115,212,107,210,135,403");
}

TEST(GpmRules, RegistrationAndDescriptions) {
    TApplications catalogue;
    TMajHolmira::RegisterApplication(catalogue);
    const TDbupgradeApplication* r = catalogue.FindByCode("GPM");
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name, "Holmira");
    EXPECT_EQ(r->MinDbVersion, "44");
    EXPECT_EQ(r->ProgramVersion, "05.08.00");
    EXPECT_EQ(r->TargetDbVersion, "54");
    // Fatal too: the indexes used below rely on nine descriptions being there.
    ASSERT_EQ(r->Descriptions.size(), 9u);
    EXPECT_EQ(r->Descriptions.front()->Version, 46);
    EXPECT_EQ(r->Descriptions.front()->Lines.size(), 14);
    EXPECT_EQ(r->Descriptions.front()->Lines.at(1), "  - Tables de gestion des Libellés");
    EXPECT_EQ(r->Descriptions.at(7)->Lines.at(3),
              "    un fichier LOG contiendra les informations à transmettre à QUORVEL");
    // Version 54, the target, gives the same program version as the registration above. 55 lies
    // one past it and gives an empty text.
    const std::vector<std::pair<int, QString>> programs = {{45, "04.07.00"}, {47, "05.00.00"},
                                                           {50, "05.03.00"}, {51, "05.05.00"},
                                                           {54, "05.08.00"}, {55, ""}};
    for (const auto& [v, p] : programs)
        EXPECT_EQ(TMajHolmira::StepProgramVersion(v), p) << v;
}

class GpmRoutines : public GpmFixture {};

TEST_P(GpmRoutines, Labels) {
    OPEN_POLICE(false);
    // The highest key seeded is 6, which lets the test recognise a newly created label by a key
    // above 6. The three columns are added first because the site opens without them.
    execLines(
        "ALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER\n"
        "ALTER TABLE GPM_LIB ADD ID_PRT_LIB NUMERIC(10)\n"
        "ALTER TABLE GPM_LIB ADD HCODE_LIB NUMERIC(8)\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (0, 'Zero', 'Z', 'Zéro')\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (4, 'Fam', 'C', 'c')\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (5, 'Fam', 'C_1', 'c1')\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB) VALUES (6, 'Fam', 'D_1', 'd1')");
    auto gpm = updater();
    // One variable serves all the calls, so each check on it must follow directly the call that
    // sets it.
    int id = -1;
    // An existing family and code: text, position and flags rewritten, key returned.
    EXPECT_EQ(gpm->AddOrUpdateLabelWithId("Fam", "C", "Nouveau", 3, 1, 0, 255, "x", id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(text("SELECT LIB FROM GPM_LIB WHERE ID_LIB = 4"), "Nouveau");
    EXPECT_EQ(number("SELECT COULEUR_LIB FROM GPM_LIB WHERE ID_LIB = 4"), 255);
    // A key 0 is present for the update routine, absent for the unique-code one.
    EXPECT_EQ(gpm->AddOrUpdateLabelWithId("Zero", "Z", "Zéro bis", 0, 1, 0, {}, {}, id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Zero'"), 1);
    EXPECT_EQ(gpm->AddLabelWithUniqueCode("Zero", "Z", "Autre zéro", 0, 1, 0, {}, {}, id), 0);
    // The unique-code routine adds a second row and keeps the code Z without a suffix, as it takes
    // key 0 to mean that the code is free.
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Zero' AND CODE_LIB = 'Z'"), 2);
    // C and C_1 exist: C_2 with the duplicate detail; only D_1 exists: D itself, no detail.
    struct Case {
        const char* Code;
        const char* Stored;
        bool Detail;
    };
    // For C, both C and C_1 are taken, so the next free code is C_2. For D, the bare code is free
    // and is used as it stands, whatever suffixed codes exist.
    for (const Case& c : {Case{"C", "C_2", true}, Case{"D", "D", false}}) {
        // The count before the call is the index of the first log row the call adds, which is how
        // its details are found below.
        const int before = log.Count();
        EXPECT_EQ(gpm->AddLabelWithUniqueCode("Fam", c.Code, "t", 0, 1, 0, {}, {}, id), 0);
        EXPECT_GT(id, 6);
        EXPECT_EQ(text(QString("SELECT CODE_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(id)),
                  c.Stored);
        EXPECT_EQ(log.Rows[size_t(before)].Details.size(), c.Detail ? 1 : 0) << c.Code;
    }
    // A child: parent and hierarchy code set on the label's row.
    EXPECT_EQ(gpm->AddOrUpdateChildLabelWithId(4, "Fam", "E", "enfant", 1, 1, 0, {}, {}, 7, id), 0);
    // 4 is the key of the seeded label C, the parent passed in, and 7 is the hierarchy code.
    EXPECT_EQ(number(QString("SELECT ID_PRT_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(id)), 4);
    EXPECT_EQ(number(QString("SELECT HCODE_LIB FROM GPM_LIB WHERE ID_LIB = %1").arg(id)), 7);
    // A text holding quotes or SQL is stored as it is.
    const QString odd = "O'Brien'); DELETE FROM GPM_LIB; --";
    EXPECT_EQ(gpm->AddOrUpdateLabel("Fam", "1 OR 1=1", odd, 0, 1, 0, {}, {}), 0);
    EXPECT_EQ(text("SELECT LIB FROM GPM_LIB WHERE CODE_LIB = '1 OR 1=1'"), odd);
    // Absence is -1 and not 0, since 0 can be the key of a real label, as with Zero above.
    EXPECT_EQ(TMajHolmira::FindLabelId(globals->run(), "Fam", "absent"), -1);
    // A failing write: result 2, the two detail lines, the identifier stays -1.
    failOn("INSERT INTO (public\\.)?GPM_LIB");
    const int before = log.Count();
    // The variable still holds the child label's key at this point, so the -1 checked next shows
    // that the routine resets it on failure.
    EXPECT_EQ(gpm->AddOrUpdateLabelWithId("Fam", "F", "f", 0, 1, 0, {}, {}, id), 2);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(log.Rows[size_t(before)].Details.value(0),
              "Erreur lors de l'exécution de la requête.");
    // The log row's status and the routine's result are separate values: 3 in the log for a result
    // of 2.
    EXPECT_EQ(log.Rows[size_t(before)].Status, 3);
}

TEST_P(GpmRoutines, GeneralInfoEquipmentAndCheckColumns) {
    OPEN_POLICE(false);
    auto gpm = updater();
    // Two rows share the rubric and type, so that the first save has more than one row to match.
    execLines("INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG) VALUES ('R', 'T', 'a')\n"
              "INSERT INTO GPM_INFOGENE (RUBRIQUE, TYPE, DER_ENREG) VALUES ('R', 'T', 'b')");
    EXPECT_EQ(gpm->SaveGeneralInfo("R", {}, "c", "T", 4), 0);
    // The save rewrites every matching row, not just the first, and adds none.
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'R' AND DER_ENREG = 'c' AND NUMERO = 4"), 2);
    EXPECT_EQ(gpm->SaveGeneralInfo("R", "2024", "d", "U", 1), 0);
    // No row has type U yet, so this save inserts one: two rows before, three now.
    EXPECT_EQ(count("GPM_INFOGENE", "RUBRIQUE = 'R'"), 3);

    // An empty table gives key 1; an existing name keeps its key.
    int group = -1;
    EXPECT_EQ(gpm->SaveEquipmentGroup("Armement", group), 0);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(gpm->SaveEquipmentGroup("Radio", group), 0);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(gpm->SaveEquipmentGroup("Armement", group), 0);
    EXPECT_EQ(group, 1);
    EXPECT_EQ(count("GPM_EQT_GROUPE"), 2);
    // A family is identified by its group and name together. The repeat in group 1 adds nothing,
    // while the same name in group 2 makes a second row.
    EXPECT_EQ(gpm->SaveEquipmentFamily(1, "Bâton"), 0);
    EXPECT_EQ(gpm->SaveEquipmentFamily(1, "Bâton"), 0);
    EXPECT_EQ(gpm->SaveEquipmentFamily(2, "Bâton"), 0);
    EXPECT_EQ(count("GPM_EQT_FAMILLE"), 2);
    // The highest key is 2, so the repeated save did not use up a key.
    EXPECT_EQ(number("SELECT MAX(ID_FAMILLE_FEQT) FROM GPM_EQT_FAMILLE"), 2);

    // One of the four columns is put there beforehand, so the routine must accept it and still add
    // the other three.
    execLines("ALTER TABLE GPM_PV ADD ANL_DT VARCHAR(8)");
    EXPECT_EQ(gpm->AddCheckColumns("GPM_PV", "ANL"), 0);
    for (const char* c : {"ANL_CHK", "ANL_DT", "ANL_HR", "ANL_AGT"})
        EXPECT_TRUE(hasColumn("GPM_PV", c)) << c;
    EXPECT_TRUE(findRow("ANL_DT"));
    // A table that does not exist gives result 2, as a failed write does.
    EXPECT_EQ(gpm->AddCheckColumns("ABSENTE", "X"), 2);
}

TEST_P(GpmRoutines, RefusalsOnlyForTheFileDatabaseOfAccess) {
    OPEN_POLICE(false);
    auto gpm = updater();
    // On the engines really tested neither refusal applies, and no message may be shown.
    EXPECT_EQ(gpm->StopOnAccessDatabase(), 0);
    EXPECT_EQ(gpm->StopOnHiddenColumns(), 0);
    EXPECT_TRUE(messages.isEmpty());
    // Only the kind recorded on the connection changes; the site behind it stays the same. The
    // checks made on the real kind must therefore come before this line.
    cnx->TypeBase = ado::tbAccess;
    EXPECT_EQ(gpm->StopOnAccessDatabase(), 2);
    // Fatal, since the next check reads the first message.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Erreur|\r\n\r\nLa migration d'une base de données Microsoft "
                           "Access\r\n\r\nest interdite vers une version supérieure à 05.06.xx");
    EXPECT_EQ(TMajHolmira::HiddenColumnsText(),
              "\r\nDetection de colonnes virtuelles\r\n\r\nMise à jour interrompue.");
}

TEST_P(GpmRoutines, ContinuationMergeTextPerKind) {
    OPEN_POLICE(false);
    auto gpm = updater();
    // The texts differ in how each kind treats NULL. Oracle's ||, PostgreSQL's Concat and Access's
    // & take it as empty text. With + in SQL Server or || in SQLite, one NULL makes the whole
    // result NULL: 'A' joined to a NULL continuation would lose the 'A'. There the first column is
    // defaulted to '' and rows without a continuation are left out.
    const std::vector<std::pair<ado::TTypeBase, QString>> cases = {
        {ado::tbOracle, "Update GPM_BS set ORDRES_SPE = ORDRES_SPE||ORDRES_SPE_2"},
        {ado::tbPostGre, "Update GPM_BS set ORDRES_SPE = Concat( ORDRES_SPE,ORDRES_SPE_2)"},
        {ado::tbSQLServer, "Update GPM_BS set ORDRES_SPE = ISNULL(ORDRES_SPE,'')+ORDRES_SPE_2 "
                           "WHERE ORDRES_SPE_2 IS NOT NULL"},
        {ado::tbAccess, "Update GPM_BS set ORDRES_SPE = ORDRES_SPE & ORDRES_SPE_2"},
        {ado::tbSQLite, "Update GPM_BS set ORDRES_SPE = COALESCE(ORDRES_SPE,'')||ORDRES_SPE_2 "
                        "WHERE ORDRES_SPE_2 IS NOT NULL"},
    };
    for (const auto& [kind, sql] : cases) {
        // The statement is only built and compared, not run, so any kind can be set whatever
        // engine is behind the connection.
        cnx->TypeBase = kind;
        EXPECT_EQ(gpm->ContinuationMergeStatement("ORDRES_SPE", "ORDRES_SPE_2"), sql) << int(kind);
    }
}

// The Oracle text is written once, from a SQLite site seen as Oracle.
class GpmOracleText : public GpmFixture {};

// The order matters: the site is prepared as SQLite, then presented as Oracle, and the step runs
// with script-only on. The checks read both the script it wrote and the site it had to leave
// alone.
TEST_P(GpmOracleText, ScriptOfStep47CarriesTheStorageClauses) {
    OPEN_POLICE();
    // Really executed on the SQLite site, so it has to come before the kind is changed.
    execLines(
        "ALTER TABLE ELEMENTS ADD DESC_NI VARCHAR(150)\nALTER TABLE GPM_LIB ADD ACTIV_LIB INTEGER");
    cnx->TypeBase = ado::tbOracle;
    // The name must turn up in the TABLESPACE clause of the script, which is checked below.
    cnx->TableTablespace = "GPM_DATA";
    scriptOnly = true;
    // Starts from version 46, the one just before the step run here.
    auto gpm = updater("46");
    gpm->UpdateToVersion47();
    // Turned off once the step is done, before the script and the site are read.
    scriptOnly = false;
    const QString sql = script("Holmira_47.sql");
    EXPECT_TRUE(sql.contains("CREATE TABLE GPM_ACCUEIL")) << sql.left(2000).toStdString();
    EXPECT_TRUE(sql.contains("TABLESPACE GPM_DATA  STORAGE (  INITIAL 25M NEXT 5M PCTINCREASE 0"))
        << sql.left(3000).toStdString();
    EXPECT_TRUE(sql.contains("ELEMENTS where APPLI_NI like 'GA_%'")) << sql.left(600).toStdString();
    // Script-only: nothing of the step reaches the site.
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GA_0100'"), 1);
    // The script was written in full, yet the labels of this family are not in the table.
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'TypeReleve'"), 0);
}

// These tests run once for each engine that KALMORA_ENGINES lists.
INSTANTIATE_TEST_SUITE_P(Engines, GpmRoutines, KALMORA_ENGINES);
// The Oracle kind is set by the test itself, so one local engine is enough.
INSTANTIATE_TEST_SUITE_P(Engines, GpmOracleText, ::testing::Values(Engine::SQLite), EngineName);
