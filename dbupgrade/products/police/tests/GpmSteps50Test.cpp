// Steps 50 to 52 on a police site brought to 49: the map and vehicle-list tables, the vehicle
// copies and their reruns, the equipment group written once, the found-object defaults and the
// journal group that never hides an earlier error.
#include "GpmFixture.h"
#include "URunConnexion.h"

using namespace dbupgrade;

namespace {

// One statement per line, as execLines runs them. Entry 1 has a brand and a plate, entry 2 only a
// model with an escaped apostrophe, and entry 3 holds empty texts rather than NULL, so that step
// 51 meets both ways of saying "nothing". Report 2 has no vehicle fields at all. Site 5 is
// inserted before site 3, so a default taken from the first row instead of the smallest key would
// show up in step 52.
const char* Vehicles =
    R"(UPDATE GPM_MAINC SET MARQUE = 'Peugeot', MODELE = NULL, NUM_IMMAT = 'AB-123-CD' WHERE ID_PK_MC = 1
UPDATE GPM_MAINC SET MARQUE = '', MODELE = 'Ami d''été', NUM_IMMAT = NULL WHERE ID_PK_MC = 2
UPDATE GPM_MAINC SET MARQUE = '', MODELE = '', NUM_IMMAT = '' WHERE ID_PK_MC = 3
INSERT INTO GPM_PV (ID_PK_PV, C_MARQUE, C_IMMAT, C_PAYSIMMAT, ORG_ASSUR) VALUES (1, 'Renault', 'XY-1', 'F', 'Mutuelle')
INSERT INTO GPM_PV (ID_PK_PV, NUM_PV) VALUES (2, 'Sans véhicule')
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (5, 'Centre')
INSERT INTO GPM_PARAM (ID_COM_PA, NM_COM_PA) VALUES (3, 'Nord'))";

} // namespace

// Runs once per engine. The tests share two helpers: at49() builds the starting site and
// vehicles() turns a vehicle table into one comparable string.
class GpmSteps50 : public GpmFixture {
protected:
    // The steps must run in this order, since each one starts from the schema the previous one
    // left. The last argument of step() is the result it expects: 0 for a clean run, 1 for
    // warnings. The vehicle rows go in after 49, so that 51 is the first step here to deal with
    // them.
    std::unique_ptr<TMajHolmira> at49() {
        auto gpm = updater();
        step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
        step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
        step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
        step(*gpm, 48, &TMajHolmira::UpdateToVersion48, 1);
        step(*gpm, 49, &TMajHolmira::UpdateToVersion49, 1);
        execLines(Vehicles);
        return gpm;
    }
    // Gives each row as six fields joined by '|' and the rows joined by a space, for example
    // "41|1|1|Peugeot||AB-123-CD". A NULL and an empty text both come out as nothing between two
    // bars, so this string cannot tell them apart. Trimming removes column padding, which may
    // differ between engines. The order by ID_VEH makes the result depend on the keys given as
    // well as on the contents.
    QString vehicles(const QString& table) {
        QStringList out;
        dbupgrade::TRequete q(globals->run());
        q.SetSql("SELECT ID_VEH, ID_OBJ, NORDER, VEH_MARK, VEH_MODEL, VEH_IMMAT FROM " + table +
                 " ORDER BY ID_VEH");
        EXPECT_TRUE(q.ExecuteShowErrors(false));
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << q.FieldValueAt(i).toString().trimmed();
            out << row.join('|');
        }
        return out.join(' ');
    }
};

// Each step is run, checked, then run again on its own results, so the expected values of a later
// block depend on the rows changed in the earlier ones.
TEST_P(GpmSteps50, From49To52WithVehicleCopiesDefaultsAndReruns) {
    OPEN_POLICE();
    auto gpm = at49();
    // 50: the holiday-watch links take its text key, so every engine makes every key.
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    EXPECT_EQ(versions("GPM"), "05.03.00/50");
    for (const char* t : {"GPM_OBJECT_XY", "GPM_MC_XY", "GPM_VVT_XY", "GPM_FV_XY", "GPM_TA_XY",
                          "GPM_PV_XY", "GPM_OTV_XY", "GPM_REF_XY", "GPM_MC_VEH", "GPM_PV_VEH"})
        EXPECT_TRUE(hasTable(t)) << t;
    EXPECT_TRUE(TMaj::ConstraintExists(globals->run(), "GPM_OTV_XY", "FK_OTV_XY_OBJ"));
    EXPECT_TRUE(hasColumn("SECTION", "ID_CARTO"));
    EXPECT_TRUE(hasColumn("QUARTIER", "ID_CARTO"));
    // One record linked to two objects and one object to two records.
    execLines("INSERT INTO GPM_OBJECT_XY (ID_CARTO) VALUES ('A')\n"
              "INSERT INTO GPM_OBJECT_XY (ID_CARTO) VALUES ('B')\n"
              "INSERT INTO GPM_MC_XY (ID_OBJ, ID_CARTO) VALUES (1, 'A')\n"
              "INSERT INTO GPM_MC_XY (ID_OBJ, ID_CARTO) VALUES (1, 'B')\n"
              "INSERT INTO GPM_MC_XY (ID_OBJ, ID_CARTO) VALUES (2, 'A')");
    // All three links must be accepted. A key on ID_OBJ alone would refuse (1, 'B') and a key on
    // ID_CARTO alone would refuse (2, 'A'), so the key has to cover the pair.
    EXPECT_EQ(count("GPM_MC_XY"), 3);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR = 'GPM_1666'"), 1);

    // 51: a missing pass key gives a warning, and the vehicles are copied all the same.
    execLines("INSERT INTO GPM_MC_VEH (ID_VEH, ID_OBJ, NORDER) VALUES (40, 2, 1)");
    // Vehicle 40 is already linked to entry 2, so new keys have to continue above it: the vehicle
    // of entry 1 gets 41.
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    EXPECT_EQ(versions("GPM"), "05.05.00/51");
    // Entry 2 was listed already, entry 3 holds only empty texts.
    EXPECT_EQ(vehicles("GPM_MC_VEH"), "40|2|1||| 41|1|1|Peugeot||AB-123-CD");
    // The reports' vehicles are numbered apart from the entries', from 1 in a table that was
    // empty. Report 2 has no brand, model or plate and gets no row.
    EXPECT_EQ(vehicles("GPM_PV_VEH"), "1|1|1|Renault||XY-1");
    // The insurer is copied along with the vehicle, from ORG_ASSUR of the report to ASSU_ORGANISME
    // of its vehicle row.
    EXPECT_EQ(text("SELECT ASSU_ORGANISME FROM GPM_PV_VEH"), "Mutuelle");
    EXPECT_EQ(count("GPM_LIB", "CODE_LIB IN ('TypOTVPass', 'TypOTVRet')"), 0);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'StatutVeh'"), 5);
    EXPECT_EQ(number("SELECT SYS_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Statut EQT'"), 1);
    // One group and two families are the figures the rerun below must find unchanged.
    EXPECT_EQ(count("GPM_EQT_GROUPE", "LIB_GROUPE_GEQT = 'Appareil de contrôle'"), 1);
    EXPECT_EQ(count("GPM_EQT_FAMILLE"), 2);
    EXPECT_TRUE(hasTable("GPM_BS_EXT"));
    EXPECT_TRUE(hasColumn("GPM_ACCUEIL", "OBSERV_ANL"));
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR = 'GPM_0707'"), 1);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'GPM_0464'"), 0);
    // The text owner keys hold their codes.
    execLines("INSERT INTO GPM_TRANQUIL_EXT (GPM_EXT_OWNER_ID, GPM_TRANQUIL_EXT_ID, GPM_DOMAIN, "
              "GPM_RANK, "
              "GPM_NAME, GPM_HCODE) VALUES ('OTV1', 1, 1, 1, 'N', 1)");
    EXPECT_EQ(text("SELECT GPM_EXT_OWNER_ID FROM GPM_TRANQUIL_EXT"), "OTV1");

    // A second run copies nothing again and adds no second equipment group.
    execLines("UPDATE GPM_MAINC SET MARQUE = 'Fiat' WHERE ID_PK_MC = 3");
    // Only the updater's idea of the version goes back to 50. The tables, labels and copied
    // vehicles stay as the first run left them, so the step meets its own results.
    gpm->DbVersion = "50";
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    // Entry 3 has a brand now and gets the next key, 42. Entry 2 keeps its bare row 40 although
    // its model is filled in GPM_MAINC: a row already linked to an entry is enough to leave that
    // entry out, whatever the row contains.
    EXPECT_EQ(vehicles("GPM_MC_VEH"), "40|2|1||| 41|1|1|Peugeot||AB-123-CD 42|3|1|Fiat||");
    EXPECT_EQ(count("GPM_PV_VEH"), 1);
    EXPECT_EQ(count("GPM_EQT_GROUPE"), 1);
    EXPECT_EQ(count("GPM_EQT_FAMILLE"), 2);

    // 52: the smallest site where a found object has none.
    execLines("ALTER TABLE GPM_TROUVE ADD ID_SITE_ACTUAL_TR NUMERIC(10)\n"
              "UPDATE GPM_TROUVE SET ID_SITE_ACTUAL_TR = 5 WHERE ID_TR = 2");
    // The current-site column was added by hand just above, so the step must accept a column that
    // is already there and fill in only its NULL values.
    step(*gpm, 52, &TMajHolmira::UpdateToVersion52, 1);
    EXPECT_EQ(versions("GPM"), "05.06.00/52");
    // Sites 5 and 3 exist, so the default is 3. All three objects take it as their first deposit,
    // including object 2, whose current site is 5: the first deposit is not derived from the
    // current one.
    EXPECT_EQ(count("GPM_TROUVE", "ID_SITE_DEPOT_INIT_TR = 3"), 3);
    // Objects without a current site take 3, which makes two, while object 2 keeps the 5 it had.
    EXPECT_EQ(count("GPM_TROUVE", "ID_SITE_ACTUAL_TR = 3"), 2);
    EXPECT_EQ(number("SELECT ID_SITE_ACTUAL_TR FROM GPM_TROUVE WHERE ID_TR = 2"), 5);
    EXPECT_TRUE(hasTable("GPM_TROUVE_KEYWORDS"));
    EXPECT_TRUE(hasColumn("JOURNAL", "OWNER_ID"));
    EXPECT_TRUE(hasColumn("GPM_ADR", "EMAIL_A"));
    EXPECT_EQ(text("SELECT COMPL_LIB FROM GPM_LIB WHERE TYPE_LIB = 'Type Objet' AND CODE_LIB = "
                   "'CB'"),
              "Service CB");
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'Type Objet' AND POS_LIB IS NULL"), 1);
    EXPECT_EQ(number("SELECT NUMERO FROM GPM_INFOGENE WHERE RUBRIQUE = 'OBJ_CORRESPOND' AND "
                     "TYPE = 'NB_JOUR'"),
              7);
    // Totals after the first run of 52. The rerun must reach the same ones, which shows that
    // options and labels already present are not inserted a second time.
    const int options = count("GPM_INFOGENE");
    const int labels = count("GPM_LIB");
    gpm->DbVersion = "51";
    step(*gpm, 52, &TMajHolmira::UpdateToVersion52, 1);
    EXPECT_EQ(count("GPM_INFOGENE"), options);
    EXPECT_EQ(count("GPM_LIB"), labels);
    // Steps ending with 1 leave their warnings in the log. None of the runs above may put a
    // message before the user.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// More rows than one statement carries: every entry's list and vehicle comes out whole, in the
// order of the entries, past each group's end.
TEST_P(GpmSteps50, ManyEntriesKeepTheirListsAndVehiclesInOrder) {
    OPEN_POLICE();
    QStringList lines;
    // 250 entries, 101 to 350. Odd keys name person 4 and even keys persons 12 and 15, while
    // multiples of 3 have no model. So 101 gets '4' and 'Mod101', and 102 gets '12,15' and NULL.
    // The varying rows make a value that slips to a neighbour visible.
    for (int id = 101; id <= 350; ++id)
        lines << QString("INSERT INTO GPM_MAINC (ID_PK_MC, AGENT, IMPLIQUE, M_DATE, MARQUE, "
                         "MODELE, NUM_IMMAT) VALUES (%1, 15, '%2', '20240101', 'M%1', %3, "
                         "'I%1')")
                     .arg(id)
                     .arg(id % 2 ? "4" : "12,15")
                     .arg(id % 3 ? QString("'Mod%1'").arg(id) : QString("NULL"));
    // Forty reports, 11 to 50, without a model, so the model field stays empty in the expected
    // rows.
    for (int id = 11; id <= 50; ++id)
        lines << QString("INSERT INTO GPM_PV (ID_PK_PV, C_MARQUE, C_IMMAT, ORG_ASSUR) VALUES "
                         "(%1, 'P%1', 'X%1', 'A%1')")
                     .arg(id);
    // These rows go in before step 45, unlike those of at49(), because the lists of persons are
    // converted by step 46. Since at49() is not used, its vehicles are absent as well and the
    // copies are numbered from 1.
    execLines(lines.join('\n'));
    auto gpm = updater();
    step(*gpm, 45, &TMajHolmira::UpdateToVersion45);
    step(*gpm, 46, &TMajHolmira::UpdateToVersion46, 1);
    // The 250 entries split evenly between odd and even keys, so each of the two converted lists
    // must be found 125 times. Entries missed at the end of a group would lower one of the counts.
    EXPECT_EQ(count("GPM_MAINC", "ID_PK_MC > 100 AND ID_P_IMPLIQUE = '3,7'"), 125);
    EXPECT_EQ(count("GPM_MAINC", "ID_PK_MC > 100 AND ID_P_IMPLIQUE = '8,9'"), 125);
    step(*gpm, 47, &TMajHolmira::UpdateToVersion47, 1);
    step(*gpm, 48, &TMajHolmira::UpdateToVersion48, 1);
    step(*gpm, 49, &TMajHolmira::UpdateToVersion49, 1);
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    QStringList entries;
    // The vehicle key follows the order of the entries: 101 gives "1|101|1|M101|Mod101|I101", and
    // 102, whose model is NULL, gives "2|102|1|M102||I102".
    for (int id = 101; id <= 350; ++id)
        entries << QString("%1|%2|1|M%2|%3|I%2")
                       .arg(id - 100)
                       .arg(id)
                       .arg(id % 3 ? QString("Mod%1").arg(id) : QString());
    // Comparing the whole text at once catches a missing row, a repeated one and a change of order
    // alike.
    EXPECT_EQ(vehicles("GPM_MC_VEH"), entries.join(' '));
    QStringList reports;
    // Same rule for the reports: 11 gives "1|11|1|P11||X11" and 50 gives "40|50|1|P50||X50".
    for (int id = 11; id <= 50; ++id)
        reports << QString("%1|%2|1|P%2||X%2").arg(id - 10).arg(id);
    EXPECT_EQ(vehicles("GPM_PV_VEH"), reports.join(' '));
    // Report 50 is the last one, so its insurer shows that the final group was written with all
    // its columns.
    EXPECT_EQ(count("GPM_PV_VEH", "ASSU_ORGANISME = 'A50' AND ID_OBJ = 50"), 1);
}

// The journal group has a result of its own. If that result replaced the one gathered so far, a
// failed column would pass for a success and the version would be written.
TEST_P(GpmSteps50, AnErrorBeforeTheJournalGroupStaysAnError) {
    OPEN_POLICE();
    auto gpm = at49();
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    // Statements that match this pattern are made to fail.
    failOn("EMAIL_C_TR");
    // 2 is the error result: the step must not record its version, so the site still reads 51.
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion52(); }), 2);
    EXPECT_EQ(versions("GPM"), "05.05.00/51");
}

// Checks that a step stopped between its copies can simply be run again, without cleaning up
// first.
TEST_P(GpmSteps50, AFailedCopyEndsTheStepAndItsRerunCopiesTheRest) {
    OPEN_POLICE();
    auto gpm = at49();
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    // The optional prefix lets one pattern match table names with or without their schema, as the
    // engines write them differently.
    failOn("insert into (public\\.)?GPM_PV_VEH");
    EXPECT_EQ(gpm->RunStep([&] { return gpm->UpdateToVersion51(); }), 2);
    EXPECT_EQ(versions("GPM"), "05.03.00/50");
    failOn("");
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    // The same list is expected whether the first attempt's entries were undone or kept, because
    // entries that already have a vehicle are skipped. Entry 2 gets its model here, since no row
    // was linked to it beforehand, and entry 3 with its empty texts still gets none.
    EXPECT_EQ(vehicles("GPM_MC_VEH"), "1|1|1|Peugeot||AB-123-CD 2|2|1||Ami d'été|");
    EXPECT_EQ(count("GPM_PV_VEH"), 1);
}

TEST_P(GpmSteps50, ScriptOnlyRunScriptsTheCopiesAndTheEquipmentGroup) {
    OPEN_POLICE();
    auto gpm = at49();
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    // From here the step writes its statements to the script file instead of executing them. The
    // tables made by 50 exist, so the counts below can be read and must be 0.
    scriptOnly = true;
    gpm->UpdateToVersion51();
    scriptOnly = false;
    EXPECT_EQ(count("GPM_MC_VEH"), 0);
    EXPECT_EQ(count("GPM_EQT_GROUPE"), 0);
    // The patterns are matched without regard to case, as the script mixes "insert into" and
    // "DELETE FROM".
    const QString sql = script("Holmira_51.sql");
    for (const char* written :
         {"insert into (public\\.)?GPM_MC_VEH \\(ID_VEH", "insert into (public\\.)?GPM_EQT_GROUPE",
          "DELETE FROM (public\\.)?GPM_LIB WHERE CODE_LIB"})
        EXPECT_TRUE(
            sql.contains(QRegularExpression(written, QRegularExpression::CaseInsensitiveOption)))
            << written;
}

TEST_P(GpmSteps50, TheSectionTableIsBracketedOnAccessOnly) {
    OPEN_POLICE(false);
    const std::vector<std::pair<ado::TTypeBase, QString>> cases = {{ado::tbAccess, "[SECTION]"},
                                                                   {ado::tbSQLite, "SECTION"},
                                                                   {ado::tbOracle, "SECTION"},
                                                                   {ado::tbSQLServer, "SECTION"},
                                                                   {ado::tbPostGre, "SECTION"}};
    // The function depends only on the engine kind it is given, so the names for Access, Oracle
    // and SQL Server can be checked without such a database. Square brackets are the way Access
    // quotes a name.
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(TMajHolmira::SectionTableName(kind), name) << int(kind);
    }
}

// Runs just the text conversion of step 53, so the tables that an earlier part of the step would
// have made are created by hand.
TEST_P(GpmSteps50, TextColumnsBecomeVariableAndTrimmed) {
    OPEN_POLICE();
    auto gpm = at49();
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    step(*gpm, 52, &TMajHolmira::UpdateToVersion52, 1);
    // The shared tables that 53 creates before its text columns.
    execLines("CREATE TABLE VQ_ELEMENTS (ID_ELEMENT INTEGER, TYPE CHAR(2))\n"
              "CREATE TABLE VQ_HISTO_SITE (ID_HS INTEGER, DT_DEBUT CHAR(8))\n"
              "CREATE TABLE VQ_JOURNAL (ID_J INTEGER, DT_ACTION CHAR(8), HR_ACTION CHAR(6))\n"
              "INSERT INTO GPM_ABS (ID_ABS, DT_DEB, HR_DEB, DT_FIN) VALUES (1, '2024011 ', ' 930', "
              "NULL)\n"
              "INSERT INTO GPM_DEPART (CD_INS_P, NM_P) VALUES ('01', 'Ain   ')\n"
              // Codes keep a leading blank, which is part of the value; the padding goes.
              "UPDATE GPM_TA SET NUM_IMMAT = '  AB-123-CD  ', DEP_IMMAT = ' 69', NUM_RUE = ' "
              "0042 ' WHERE ID_PK_TA = 1\n"
              "INSERT INTO GPM_TRANQUIL_PASS (ID_TR_PASS, ID_TRANQUIL, ID_P_REDACT) VALUES (1, "
              "'OTV1', 3)");
    // Marks the current end of the log, so that a failure lists the rows of the conversion and not
    // those of steps 45 to 52.
    const int before = log.Count();
    quint8 result = 0;
    gpm->CreateScriptFile("Holmira_53.sql");
    EXPECT_EQ(gpm->ConvertTextColumns53(result), 0) << failedRows(before).join("\n").toStdString();
    gpm->CloseScriptFile();
    // Two rules are at work. Dates and hours lose blanks on both sides: ' 930' becomes '930'.
    // Codes lose only the trailing ones: '  AB-123-CD  ' keeps its two leading blanks and ' 0042 '
    // becomes ' 0042'. The last two cases read the same key in a table and in the one that refers
    // to it, since both have to change alike for the link to hold.
    const std::vector<std::pair<QString, QVariant>> cases = {
        {"SELECT DT_DEB FROM GPM_ABS WHERE ID_ABS = 1", "2024011"},
        {"SELECT HR_DEB FROM GPM_ABS WHERE ID_ABS = 1", "930"},
        {"SELECT NM_P FROM GPM_DEPART WHERE CD_INS_P = '01'", "Ain"},
        {"SELECT NUM_IMMAT FROM GPM_TA WHERE ID_PK_TA = 1", "  AB-123-CD"},
        {"SELECT DEP_IMMAT FROM GPM_TA WHERE ID_PK_TA = 1", " 69"},
        {"SELECT NUM_RUE FROM GPM_TA WHERE ID_PK_TA = 1", " 0042"},
        {"SELECT ID_TRANQUIL FROM GPM_TRANQUIL WHERE NOM_OTV = 'Été'", "OTV1"},
        {"SELECT ID_TRANQUIL FROM GPM_TRANQUIL_PASS WHERE ID_TR_PASS = 1", "OTV1"}};
    for (const auto& [sql, value] : cases)
        EXPECT_EQ(scalar(sql).toString(), value.toString()) << sql.toStdString();
    // A missing date must stay NULL and not turn into an empty text.
    EXPECT_EQ(count("GPM_ABS", "ID_ABS = 1 AND DT_FIN IS NULL"), 1);
    // The value read back is compared as well, because the WHERE clause alone proves little:
    // PostgreSQL ignores trailing blanks when it compares CHAR values.
    EXPECT_TRUE(scalar("SELECT ID_BS FROM GPM_BS WHERE ID_BS = 'BS1'").toString() == "BS1");
    // A second run changes nothing.
    result = 0;
    EXPECT_EQ(gpm->ConvertTextColumns53(result), 0);
    EXPECT_EQ(scalar("SELECT NM_P FROM GPM_DEPART WHERE CD_INS_P = '01'").toString(), "Ain");
}

TEST_P(GpmSteps50, NewTablesAndColumnsOf53) {
    OPEN_POLICE();
    auto gpm = at49();
    step(*gpm, 50, &TMajHolmira::UpdateToVersion50, 0);
    step(*gpm, 51, &TMajHolmira::UpdateToVersion51, 1);
    step(*gpm, 52, &TMajHolmira::UpdateToVersion52, 1);
    // VQ_SITE is supplied here because only one part of step 53 is run. The two vehicles carry the
    // statuses 0 and -1, which the step has to clear.
    execLines("CREATE TABLE VQ_SITE (ID_SITE NUMERIC(10) NOT NULL PRIMARY KEY)\n"
              "INSERT INTO VQ_SITE (ID_SITE) VALUES (3)\n"
              "INSERT INTO GPM_MC_VEH (ID_VEH, ID_OBJ, VEH_STATUS) VALUES (101, 1, 0)\n"
              "INSERT INTO GPM_MC_VEH (ID_VEH, ID_OBJ, VEH_STATUS) VALUES (102, 1, -1)");
    gpm->CreateScriptFile("Holmira_53.sql");
    quint8 result = 0;
    const int before = log.Count();
    // The outcome comes back through the argument, so the variable is set to 0 before each run;
    // otherwise a warning of the first run would be counted for the second.
    gpm->AddTablesAndColumns53(result);
    EXPECT_LE(result, 1) << failedRows(before).join("\n").toStdString();
    EXPECT_TRUE(hasTable("GPM_ACTVT_REPORT"));
    EXPECT_TRUE(hasTable("GPM_FVV"));
    EXPECT_TRUE(hasTable("GPM_TA_EXT"));
    for (const auto& [table, column] :
         std::vector<std::pair<const char*, const char*>>{{"GPM_LIB", "ID_PRT_LIB"},
                                                          {"GPM_NATINF", "ID_TCATEG_NATINF"},
                                                          {"GPM_TA", "CNT_STATUS"},
                                                          {"GPM_ZONEARRETE", "IMPACT_ID_ZARR"},
                                                          {"GPM_FOURAUTO", "PMM_SND_REF"},
                                                          {"GPM_PERS", "FNC_ANTAI"},
                                                          {"GPM_PHOTO", "STORAGEMODE_P"}})
        EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;
    // Both 0 and -1 have become NULL. The condition on ID_VEH leaves out the vehicles copied by
    // step 51, whose keys are low.
    EXPECT_EQ(count("GPM_MC_VEH", "ID_VEH > 100 AND VEH_STATUS IS NULL"), 2);
    // A second run adds nothing twice and stays clean.
    result = 0;
    gpm->AddTablesAndColumns53(result);
    EXPECT_LE(result, 1);
    gpm->CloseScriptFile();
}

TEST_P(GpmSteps50, LabelTypesOf53AndTheNatinfClassification) {
    OPEN_POLICE();
    auto gpm = at49();
    // The columns that another part of step 53 adds are created by hand. The labels cover three
    // situations: a theme that exists with an old text, a type stored with a trailing blank, and
    // an outdated code filed under an unrelated type.
    execLines(
        "ALTER TABLE GPM_LIB ADD ID_PRT_LIB NUMERIC(10)\n"
        "ALTER TABLE GPM_LIB ADD HCODE_LIB NUMERIC(8)\n"
        "ALTER TABLE GPM_NATINF ADD ID_TNATINF NUMERIC(10)\n"
        "ALTER TABLE GPM_NATINF ADD ID_TCATEG_NATINF NUMERIC(10)\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (50, 'TNATINF', "
        "'AEAMD', 'Ancien thème', 9)\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (51, 'NVOIE ', "
        "'AV', 'Av.', 1)\n"
        "INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, POS_LIB) VALUES (52, 'Autre', "
        "'TypAnlMC', 'Obsolète', 1)\n"
        "INSERT INTO GPM_NATINF (NATINF, LIBELLE) VALUES (6227, 'DEFAUT DE PERMIS')\n"
        "INSERT INTO GPM_NATINF (NATINF, LIBELLE) VALUES (29966, 'SURCHARGE')\n"
        "INSERT INTO GPM_NATINF (NATINF, LIBELLE) VALUES (7560, 'ABUSIF')");
    // The label step takes the index of a heading row in the log, so the test adds one in place of
    // the row that the full step would have.
    const int heading = TMaj::AddLogRow(2, "Mise à jour vers la version 53");
    gpm->CreateScriptFile("Holmira_53.sql");
    quint8 result = 0;
    EXPECT_EQ(gpm->AddLabels53(heading, result), 0) << failedRows().join("\n").toStdString();
    // The theme with key 50 is updated in place and therefore counted once in the 90.
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'TNATINF'"), 90);
    EXPECT_EQ(count("GPM_LIB", "TYPE_LIB = 'NVOIE'"), 73);
    // Label 52 has the type 'Autre', so the removal goes by the code and not by the type.
    EXPECT_EQ(count("GPM_LIB", "CODE_LIB = 'TypAnlMC'"), 0);
    // The theme already there keeps its key and takes the new text; its sub-themes point at it.
    EXPECT_EQ(text("SELECT LIB FROM GPM_LIB WHERE ID_LIB = 50"),
              "Armes, explosifs et autres moyens dangereux");
    EXPECT_EQ(count("GPM_LIB", "ID_PRT_LIB = 50"), 3);
    EXPECT_EQ(number("SELECT COULEUR_LIB FROM GPM_LIB WHERE TYPE_LIB = 'TCATEG_NATINF' AND "
                     "CODE_LIB = 'VIT'"),
              16753920);
    EXPECT_EQ(
        text("SELECT LIB FROM GPM_LIB WHERE TYPE_LIB = 'ANTAI_SNE_MOTIF' AND CODE_LIB = '03'"),
        "Classement – opportunité.");
    EXPECT_EQ(count("GPM_EQT_FAMILLE"), 5);
    // A sub-theme of the same text under another theme is not taken.
    execLines("INSERT INTO GPM_LIB (ID_LIB, TYPE_LIB, CODE_LIB, LIB, ID_PRT_LIB) VALUES (900, "
              "'TNATINF', 'X_DPC', 'Défaut de permis de conduire', 50)");
    // The arguments are the label type, the parent's text, the NATINF codes, the column to fill
    // and the label's text. Label 900 has the same text but hangs under theme 50, so the parent
    // decides and 6227 gets the key of 'ICC_DPC'. The other codes listed were not inserted by this
    // test, and the call still returns 0.
    EXPECT_EQ(gpm->LinkNatinfCodes("TNATINF", "Infraction à capacité de conduite",
                                   "6227,7553,22878,22879", "ID_TNATINF",
                                   "Défaut de permis de conduire"),
              0);
    EXPECT_EQ(number("SELECT ID_TNATINF FROM GPM_NATINF WHERE NATINF = 6227"),
              number("SELECT ID_LIB FROM GPM_LIB WHERE CODE_LIB = 'ICC_DPC'"));
    EXPECT_EQ(gpm->LinkNatinfCodes("TCATEG_NATINF", "", "29966,29967,30007,30008",
                                   "ID_TCATEG_NATINF", "Surcharge"),
              0);
    EXPECT_EQ(number("SELECT ID_TCATEG_NATINF FROM GPM_NATINF WHERE NATINF = 29966"),
              number("SELECT ID_LIB FROM GPM_LIB WHERE TYPE_LIB = 'TCATEG_NATINF' AND LIB = "
                     "'Surcharge'"));
    // An unknown label changes nothing and succeeds; a failing update gives 2.
    EXPECT_EQ(gpm->LinkNatinfCodes("TCATEG_NATINF", "", "7560", "ID_TCATEG_NATINF", "Inconnu"), 0);
    EXPECT_EQ(count("GPM_NATINF", "NATINF = 7560 AND ID_TCATEG_NATINF IS NULL"), 1);
    failOn("UPDATE (public\\.)?GPM_NATINF");
    EXPECT_EQ(gpm->LinkNatinfCodes("TCATEG_NATINF", "", "", "ID_TCATEG_NATINF", "Route"), 2);
    failOn("");
    EXPECT_EQ(gpm->LinkNatinfCodes("TCATEG_NATINF", "", "", "ID_TCATEG_NATINF", "Route"), 0);
    // Code 7560, left at NULL by the unknown label and by the failed update, has its category now.
    EXPECT_EQ(count("GPM_NATINF", "ID_TCATEG_NATINF IS NULL"), 0);
    // A second run writes the same rows.
    const int labels = count("GPM_LIB");
    result = 0;
    EXPECT_EQ(gpm->AddLabels53(heading, result), 0);
    EXPECT_EQ(count("GPM_LIB"), labels);
    gpm->CloseScriptFile();
}

TEST_P(GpmSteps50, SchedulingRightsDepartViewAndDeskOf53) {
    OPEN_POLICE();
    auto gpm = at49();
    // Replaces the wait between operations with nothing, so the test does not spend time on
    // pauses.
    MajServices().Sleep = [](int) {};
    execLines("INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_0104', 'Planning')\n"
              "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_0102', 'Ancien')\n"
              "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('MJ_1200', 'Sans zéro')\n"
              "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('MJ_ADMIN', 'MJ_0104')\n"
              "INSERT INTO GPM_DEPART (CD_INS_P, CL_P, NM_P) VALUES ('01', 1, 'AIN')");
    const int heading = TMaj::AddLogRow(2, "Mise à jour vers la version 53");
    gpm->CreateScriptFile("Holmira_53.sql");
    quint8 result = 0;
    // Right MJ_0104 becomes GPM_2104 and its name gets the "Cendrial - " prefix. MJ_0102 stays
    // although its code also starts with 0, and so does MJ_1200, which has no leading 0.
    gpm->ConvertSchedulingRights53(heading, result);
    EXPECT_EQ(result, 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'GPM_2104'"),
              "Cendrial - Planning");
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'MJ_0102'"), 1);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'MJ_1200'"), 1);
    // The right held by MJ_ADMIN passes to GPM_ADMIN under its new code, and no group of the old
    // program is left.
    EXPECT_EQ(count("GROUPES", "GR_GR = 'GPM_ADMIN' AND EL_GR = 'GPM_2104'"), 1);
    EXPECT_EQ(count("GROUPES", "GR_GR LIKE 'MJ%'"), 0);
    // The departments' table becomes a view; a second pass drops the view it made.
    for (int pass = 0; pass < 2; ++pass) {
        result = 0;
        // Start of this pass in the log. The text streamed after the check is built only if the
        // check fails, and then lists the rows of this pass alone.
        const int from = log.Count();
        EXPECT_EQ(gpm->ReplaceDepartByView53(result), 0) << pass << [&] {
            std::string rows;
            for (int i = from; i < log.Count(); ++i)
                rows += (log.Rows[size_t(i)].Text + " " + log.Rows[size_t(i)].Details.join(" / "))
                            .toStdString() +
                        "\n";
            return rows;
        }();
        cnx->RefreshTables();
        // The row was inserted into GPM_DEPART, so reading it through DEPART shows that the view
        // returns that table's data, after the second pass too.
        EXPECT_EQ(text("SELECT NM_P FROM DEPART WHERE CD_INS_P = '01'"), "AIN");
    }
    result = 0;
    EXPECT_EQ(gpm->UpdateDesk53(result), 0);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 141"), "&Tableau de bord");
    // A profile is stored as lines of the form title=item numbers, each ended by CR LF. The line
    // end is part of the comparison, so an item added after 403 would be noticed.
    EXPECT_TRUE(text("SELECT CONTENT FROM MENU_PROFILS WHERE ID = 2")
                    .contains("Suivi de l'activité=141,210,403\r\n"));
    gpm->CloseScriptFile();
}

// Instantiates every test of the suite for each engine in KALMORA_ENGINES, which is why the
// expected texts above must not depend on one engine's padding or name prefixes.
INSTANTIATE_TEST_SUITE_P(Engines, GpmSteps50, KALMORA_ENGINES);
