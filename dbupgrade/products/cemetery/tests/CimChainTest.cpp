// The base schema brought step by step from version 20 to 33, each step checked on the output
// of the one before, on SQLite and on PostgreSQL.
#include "CimFixture.h"
#include "CimSites.h"
#include "KalmoraPrivatePostgres.h"
#include "UCimSql.h"
#include "maj_FullDisk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

using namespace dbupgrade;

// Drives a cemetery database through the numbered upgrade steps and checks, after each one, the
// rows, columns, indexes and version it leaves. Scenario methods hold the checks and know nothing
// of the engine; each TEST_F at the end opens SQLite or PostgreSQL first, then calls one scenario.
// A scenario loads the site rows, climbs with step(), which demands success, and uses runStep()
// alone where the step is expected to stop. The fixture's connection, log, error list and upgrade
// object are shared by these helpers, so steps must run in ascending order on one open database.
// Failures are provoked by triggers, spoiled rows or the global FailStatement hook, which has to
// be cleared after use.
class CimChain : public CimFixture {
protected:
    // Returns the step's own result, where 2 means that it stopped. Going through RunStep gives
    // the step the same surroundings whether it is expected to pass or to fail. The version is not
    // checked against the range: a number outside 21 to 33 falls to the default and runs step 34.
    quint8 runStep(int version) {
        return maj->RunStep([&]() -> quint8 {
            switch (version) {
            case 21:
                return maj->UpdateToVersion21();
            case 22:
                return maj->UpdateToVersion22();
            case 23:
                return maj->UpdateToVersion23();
            case 24:
                return maj->UpdateToVersion24();
            case 25:
                return maj->UpdateToVersion25();
            case 26:
                return maj->UpdateToVersion26();
            case 27:
                return maj->UpdateToVersion27();
            case 28:
                return maj->UpdateToVersion28();
            case 29:
                return maj->UpdateToVersion29();
            case 30:
                return maj->UpdateToVersion30();
            case 31:
                return maj->UpdateToVersion31();
            case 32:
                return maj->UpdateToVersion32();
            case 33:
                return maj->UpdateToVersion33();
            default:
                return maj->UpdateToVersion34();
            }
        });
    }

    // Runs the step to the version and checks that it was recorded.
    void step(int version) {
        // The log keeps growing over the whole climb, so its size is noted before the step and
        // only the rows added after it are quoted if the step fails.
        const int before = log.Count();
        const quint8 result = runStep(version);
        QStringList failed;
        // Rows of status 3 are the failed ones. Their text and details are collected before the
        // assertion because they form its message; without them a stopped step would show only its
        // number.
        for (int i = before; i < log.Count(); ++i)
            if (log.Rows[size_t(i)].Status == 3)
                failed << log.Rows[size_t(i)].Text + " " + log.Rows[size_t(i)].Details.join(" / ");
        // Only 2 is refused; other results count as a step that went through. When the assertion
        // fails it leaves step() at once, so neither the recorded version is compared nor the
        // table list refreshed for that step.
        ASSERT_NE(result, 2) << "step " << version << ": " << failed.join("\n").toStdString()
                             << "\n"
                             << errors.join("\n").toStdString();
        // The result alone does not prove the step finished: the version has to be written in the
        // database too, since the next step and a rerun start from it.
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"),
                  QString::number(version));
        // Steps create and drop tables, so the connection's table list is read again before the
        // caller asks TableExists about them.
        cnx->RefreshTables();
    }

    // Each group of checks stands right after its step because many of the values hold for that
    // version only. RETRO_OPT, for example, is there after 22 and gone after 23, and SCHEMA_C is
    // read after 27 but dropped by 29. Moving a check below a later step would test something
    // else.
    void chain() {
        exec(site);
        step(21);
        EXPECT_EQ(count("KM_LIBELLES", "TYPE_LIB = 'ENT'"), 4);
        EXPECT_EQ(text("SELECT FAM_A FROM KM_ADR WHERE MNEMO_A = 'ENTR1'"), "ENT04");
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "03.00.00");
        step(22);
        EXPECT_TRUE(hasColumn("KM_PARAM", "RETRO_OPT"));
        step(23);
        EXPECT_FALSE(hasColumn("KM_PARAM", "RETRO_OPT"));
        EXPECT_EQ(count("KM_DIV", "CODE in ('TARIF_ECHEANCE', 'COURRIER_CONTACT')"), 2);
        step(24);
        EXPECT_EQ(text("SELECT NUMTIT_C FROM KM_CO WHERE CD_C = 1"), "T1A");
        EXPECT_EQ(text("SELECT NUMTIT_M FROM KM_MVT WHERE CD_M = 1"), "AB");
        step(25);
        // Duplicate exhumations of burial 30 merged into the smaller number, payment kept.
        EXPECT_EQ(count("KM_EXH", "CD_I = 30"), 1);
        // Number 200 is the exhumation that survives the merge. Its applicant and, on the next
        // line, its payment must both hang on that number, so a merge that kept the row but lost
        // what referred to it is caught.
        EXPECT_EQ(text("SELECT DEM_NOM_E FROM KM_EXH WHERE NUM_EXH_E = 200"), "LEROY");
        EXPECT_EQ(count("RG_PAIEMENT", "REF_P = 200 AND REF_TYPE_P = 'EXH'"), 1);
        // Burial 20 exhumed twice: burials 31 and 32 follow, the invoice goes to 31.
        EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 20"), 31);
        // The chain is checked link by link: 20 leads to 31, and 31 leads to 32. The last link is
        // the body's present place, so 32 must be marked present and carry the name DURAND even
        // though the step created that row.
        EXPECT_EQ(number("SELECT CD_I_DEST FROM KM_INH WHERE CD_I = 31"), 32);
        EXPECT_EQ(number("SELECT CD_I FROM KM_EXH WHERE NUM_EXH_E = 101"), 31);
        EXPECT_EQ(text("SELECT PRESENT_I FROM KM_INH WHERE CD_I = 32"), "1");
        EXPECT_EQ(text("SELECT NOM_I FROM KM_INH WHERE CD_I = 32"), "DURAND");
        EXPECT_EQ(number("SELECT CD_I FROM KM_FACT WHERE CD_F = 1"), 31);
        // CD_I of a work row is a text list of burials separated by semicolons. The entry for the
        // moved body must follow it to its last burial, 32, while the invoice above goes to the
        // first new one, 31.
        EXPECT_EQ(text("SELECT CD_I FROM KM_TRAV WHERE CD_T = 1"), "10;32");
        step(26);
        EXPECT_EQ(text("SELECT QUEST_QUES FROM Q_QUESTION WHERE CLE_QUES = 4"),
                  "Date de crémation du corps ?");
        EXPECT_EQ(text("SELECT REP_EXH FROM Q_EXHUMATION"), "Crémation");
        step(27);
        EXPECT_EQ(text("SELECT SCHEMA_C FROM KM_CO WHERE CD_C = 2"), "011002");
        // The position of burial 10 is rewritten several times along the climb: "0203" here, "0,2"
        // after step 29 and "0,3" after step 31. All three are checked, so an error is pinned to
        // the step that made it.
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0203");
        EXPECT_EQ(count("KM_ETATS", "CODE like 'COURRIERD%'"), 3);
        EXPECT_EQ(count("KM_DOC", "CLE like 'TXTRELDANG%'"), 3);
        EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'CIM_0412'"), 0);
        EXPECT_EQ(count("GROUPES", "GR_GR = 'CIM_ADMIN' AND EL_GR = 'CIM_1503'"), 1);
        // Only the first element spells out std::pair: it fixes the type of the list, and the bare
        // braces after it are converted to that type. A new entry can be added in the short form
        // as long as the first one stays complete. The indexes named here serve step 27 alone and
        // must not outlive it.
        for (const auto& [table, index] : {std::pair{"KM_INH", "IDX_CIM27_SCHEMA_I"},
                                           {"KM_CO", "IDX_CIM27_SCHEMA_C"},
                                           {"KM_CAVPROV", "IDX_CIM27_SCHEMA_V"}})
            EXPECT_FALSE(dbupgrade::TMaj::IndexExists(globals->run(), table, index)) << index;
        step(28);
        EXPECT_EQ(count("KM_EMPL", "TYPE_SURFACE_EMPL in ('JS', 'OSSUAIRE')"), 2);
        // The expected identifier is CIM1, JS and 1, each followed by the separator 0xA4, with
        // four more separators after that: seven in all, so eight fields of which the last five
        // are empty. The separator is given by its code, which keeps the comparison free of the
        // source file's encoding.
        EXPECT_EQ(text("SELECT ID_CARTO_EMPL FROM KM_EMPL WHERE CLE1_EMPL = 'JS'"),
                  QString("CIM1") + QChar(0xA4) + "JS" + QChar(0xA4) + "1" +
                      QString(5, QChar(0xA4)));
        EXPECT_EQ(text("SELECT TYPE_T FROM KM_TRAV WHERE CD_T = 1"), "Réfection de caveau");
        EXPECT_FALSE(hasColumn("KM_TRAV", "NATURE_T"));
        EXPECT_EQ(count("KM_LIBELLES", "TYPE_LIB = 'TYPE_T'"), 9);
        EXPECT_EQ(count("KM_NOMENCLATURE", "MNEMO_NCL = 'BUDGETADD'"), 1);
        EXPECT_EQ(number("SELECT CD_NCL FROM KM_NOMENCLATURE WHERE MNEMO_NCL = 'TAXEMINI'"), 4);
        step(29);
        EXPECT_EQ(text("SELECT SCHEMA_EMPL FROM KM_EMPL WHERE CLE_EMPL = 2"), "2");
        EXPECT_EQ(text("SELECT SCHEMA_EMPL FROM KM_EMPL WHERE CLE_EMPL = 3"), "1,10,2");
        EXPECT_EQ(number("SELECT NB_COL_EMPL FROM KM_EMPL WHERE CLE_EMPL = 3"), 3);
        // Step 29 takes the location out of the position text and puts it in a column of its own.
        // Burial 10 had "0203", gets location 2 here, and its remaining position becomes "0,2" on
        // the next check. The rule is tried on many more positions in
        // burialsTakeTheirGravesLocations.
        EXPECT_EQ(number("SELECT CLE_EMPL_I FROM KM_INH WHERE CD_I = 10"), 2);
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0,2");
        EXPECT_EQ(text("SELECT SCHEMA_V FROM KM_CAVPROV"), "4,5");
        EXPECT_FALSE(hasColumn("KM_CO", "SCHEMA_C"));
        EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'CIM_0306'"),
                  "Emplacements - Verrouillage");
        step(30);
        EXPECT_EQ(count("KM_TYPECODIF"), 2);
        EXPECT_EQ(text("SELECT NOM3_CODIF FROM KM_TYPECODIF WHERE CODIF_TYP = 1"), "Tombe");
        EXPECT_FALSE(hasColumn("KM_TYPECODIF", "POS_CODIF"));
        EXPECT_EQ(text("SELECT NOM_ETA FROM RQ_ETA"),
                  "Nb de conc. par période, cimetière et débiteur (avec cumuls)");
        EXPECT_EQ(text("SELECT DEB_PREN_MAJU_F FROM KM_FACT"), "HELENE");
        step(31);
        // Step 31 moves the persons written inside KM_REPRISE into KM_PERSSUP, one flagged
        // AYANTDROIT_E and one MANDATAIRE_E, and then drops the source columns. Checking the new
        // rows together with the missing AD_NOM_R shows that the names were carried over and not
        // merely deleted.
        EXPECT_EQ(count("KM_PERSSUP", "CD_C = 1 AND AYANTDROIT_E = 1"), 1);
        EXPECT_EQ(count("KM_PERSSUP", "CD_C = 1 AND MANDATAIRE_E = 1"), 1);
        EXPECT_FALSE(hasColumn("KM_REPRISE", "AD_NOM_R"));
        EXPECT_EQ(number("SELECT DEST_C FROM KM_CO WHERE CD_C = 1"), 3);
        EXPECT_EQ(text("SELECT MNEMO_V FROM KM_CAVPROV"), "A_1");
        EXPECT_EQ(count("KM_DIV", "CLE_EMPL is not null AND TYPE in ('JS', 'OSSUAIRE')"), 2);
        EXPECT_EQ(count("MENU_ITEMS"), 28);
        // There are as many deceased rows as burials, even where linked burials point to the same
        // deceased. proceduresImportedInTheirOrder relies on the same equality with such linked
        // burials present.
        EXPECT_EQ(count("KM_DEFUNT"), count("KM_INH"));
        EXPECT_TRUE(dbupgrade::TMaj::IndexExists(globals->run(), "KM_INH", "IDX_INH_CD_DEF"));
        EXPECT_EQ(number("SELECT TYPE_D FROM KM_DOC_EMPL WHERE CD_D = 1"), 1);
        EXPECT_EQ(number("SELECT TYPE_D FROM KM_DOC_EMPL WHERE CD_D = 2"), 0);
        EXPECT_EQ(text("SELECT SCHEMA_I FROM KM_INH WHERE CD_I = 10"), "0,3");
        EXPECT_EQ(text("SELECT CODE_LIB FROM KM_LIBELLES WHERE CHAMP1_LIB = 'Officier de culte'"),
                  "ENT05");
        // This view is expected at version 31 only for a while: step 32 fills the table
        // KM_CARTO_EMPL, and readOrderAndLastBuried checks that the view has gone by then.
        EXPECT_EQ(count("VIEW_CARTO_EMPL"), 4);
        EXPECT_EQ(number("SELECT ETAT FROM VIEW_CARTO_EMPL WHERE ID_EMPL = 1"), 1);
        EXPECT_TRUE(cnx->TableExists("KMB_PROFIL"));
        // The vault renaming's work indexes are gone.
        for (const auto& [table, index] : {std::pair{"KM_CAVPROV", "IDX_CIM31_CAVPROV"},
                                           {"KM_INH", "IDX_CIM31_INH_TXT"},
                                           {"KM_INH", "IDX_CIM31_INH_LIEU"},
                                           {"KM_EXH", "IDX_CIM31_EXH_DEST"}})
            EXPECT_FALSE(dbupgrade::TMaj::IndexExists(globals->run(), table, index)) << index;
        step(32);
        // Location 3's concession expires on a day that does not exist: no map row, a warning.
        EXPECT_EQ(count("KM_CARTO_EMPL", "CLE_EMPL = 3"), 0);
        EXPECT_EQ(number("SELECT OCCUPATION FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"), 2);
        EXPECT_EQ(number("SELECT ETAT FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"), -1);
        // The expiry date is held as a number in year, month, day order, so 1 January 2000 reads
        // 20000101. A date that cannot exist has no such number, which is the case of location 3
        // above.
        EXPECT_EQ(number("SELECT DATE_ECHEANCE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), 20000101);
        EXPECT_EQ(number("SELECT REMARQUABLE FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), 1);
        EXPECT_EQ(text("SELECT NUM_EMPL_LONG FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), "A/1/1");
        EXPECT_EQ(count("KM_CARTO_EMPL", "TYPE_SURFACE_EMPL in (1, 2, 3)"), 3);
        EXPECT_EQ(text("SELECT DEFUNT FROM KM_CARTO_DEFUNT WHERE CD_I = 10"),
                  "DUPONT (MARTIN) Anne");
        EXPECT_FALSE(cnx->TableExists("KM_CARTO"));
        EXPECT_EQ(number("SELECT NUM_QUES FROM Q_QUESTION WHERE CLE_QUES = 5"), 38);
        EXPECT_EQ(count("Q_QUESTION", "CLE_QUES between 41 and 45"), 5);
        EXPECT_EQ(text("SELECT VALEUR FROM KM_DIV WHERE CODE = 'EXCEPT_UDATE'"), "3");
        EXPECT_EQ(text("SELECT PUBLIE_D FROM KM_DOC_EMPL WHERE CD_D = 1"), "1");
        EXPECT_TRUE(cnx->TableExists("VIEW_PJ_EMPL"));
        step(33);
        EXPECT_TRUE(cnx->TableExists("KMB_GESTBORNE"));
        EXPECT_EQ(text("SELECT VALEUR FROM KM_DIV WHERE CODE = 'EXCEPT_UDATE'"), "7");
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "03.11.00");
        // The person rows are written for the columns of version 33, so they go in after step 33
        // and before step 34, which reads those columns and then removes them. checkPersons34
        // expects exactly this population.
        exec(persons33);
        step(34);
        checkPersons34();
    }

    // The chain's site at version 33 with the population of the person import.
    void at33() {
        // Leaves the database ready for step 34 without running it. The person rows come last
        // since they use the schema of 33; loading them before the loop would meet tables that are
        // not in that form yet.
        exec(site);
        for (int v = 21; v <= 33; ++v)
            step(v);
        exec(persons33);
    }

    // A statement of the import refused halfway: the step keeps every source column and
    // version 33; the rerun reaches 34; a run at 34 adds nothing.
    void failedImportRerunsTo34() {
        at33();
        // Counted before the failing run, so that persons inserted ahead of the refused statement
        // are seen to have been undone with it.
        const int persons = count("KM_PERSSUP");
        bool failed = false;
        dbupgrade::Services().FailStatement = [&failed](const QString& sql) {
            // The optional group accepts a schema name before the table, and the space after
            // KM_CONC_PERS keeps the pattern from matching a longer table name that begins the
            // same way. Links are written after some persons already exist, so the failure falls
            // inside the import and not before it.
            static const QRegularExpression link("^insert into (\\w+\\.)?KM_CONC_PERS ",
                                                 QRegularExpression::CaseInsensitiveOption);
            // Only the first matching statement is refused. Once the flag is set every statement
            // passes, so the hook cannot be the cause of a second failure in the same run.
            if (failed || !link.match(sql).hasMatch())
                return false;
            // Sets the flag and returns true in one go; true is the answer that makes the
            // statement fail.
            return failed = true;
        };
        EXPECT_EQ(runStep(34), 2);
        // The hook holds a reference to the local flag and belongs to a global service, so it must
        // be removed before this method ends. Left in place, it would also reach the statements of
        // later runs.
        dbupgrade::Services().FailStatement = nullptr;
        // A result of 2 could come from some other fault. The flag proves that the statement
        // really was met and refused.
        EXPECT_TRUE(failed);
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
        // These columns are the import's sources, spread over the tables it reads. If one were
        // dropped in a run that fails, the names or texts in it would be lost for the rerun.
        for (const auto& [table, column] : {std::pair{"KM_INH", "NOM_I"},
                                            {"KM_MVT", "T_NOM_M"},
                                            {"KM_MVT", "OBS_M"},
                                            {"KM_CO", "DIVERS_C"},
                                            {"KM_COMPL", "AFFEC_T_CPL"},
                                            {"KM_TRAV", "CLE_EMPL"},
                                            {"KM_FACT", "DEB_NOM_F"},
                                            {"KM_EXH", "DEM_NOM_E"}})
            EXPECT_TRUE(hasColumn(table, column)) << table << "." << column;
        EXPECT_TRUE(cnx->TableExists("KM_OBS_ADM"));
        EXPECT_EQ(count("KM_PERSSUP"), persons);
        // The column being present is not enough; a value is read back to show that its content
        // was not emptied either.
        EXPECT_EQ(text("SELECT T_NOM_M FROM KM_MVT WHERE CD_M = 102"), "CHARLIE");

        // The rerun uses the same upgrade object and database, with nothing repaired in between.
        // Passing the full person checks shows that the stopped run left nothing behind that could
        // produce duplicates or block a creation.
        step(34);
        checkPersons34();
        const int people = count("KM_PERSSUP"), links = count("KM_CONC_PERS"),
                  kin = count("KM_PARENTE_PERS"), comments = count("KM_COMM_CONC");
        // The versions are set before the upgrade object is built, since it receives app in its
        // constructor. With start and target both 34 there is no step to run, so RunUpdate must
        // return 0 and the four counts taken above must stay as they are.
        app.DbVersion = "34";
        app.TargetDbVersion = "34"; // a run asked to stop at 34, as "CIM=34" does
        maj = std::make_unique<dbupgrade::TMajKalmora>(app);
        EXPECT_EQ(maj->RunUpdate(), 0);
        EXPECT_EQ(count("KM_PERSSUP"), people);
        EXPECT_EQ(count("KM_CONC_PERS"), links);
        EXPECT_EQ(count("KM_PARENTE_PERS"), kin);
        EXPECT_EQ(count("KM_COMM_CONC"), comments);
    }

    // The name goes into the SQL as it stands, so it must contain no apostrophe. It should also
    // belong to one person only, because a single key is returned.
    int personNamed(const QString& name) {
        return number("SELECT CD_E FROM KM_PERSSUP WHERE NOM_E = '" + name + "'");
    }
    // Gives the status code of the link between a person and a concession. It reads one value, so
    // it suits persons with a single link to that concession. In the data used here 1 is the
    // holder and 21 a former one.
    int status(int person, int concession) {
        return number(QString("SELECT CD_STATUT_PERS_CONC FROM KM_CONC_PERS WHERE CD_E = %1 AND "
                              "CD_C = %2")
                          .arg(person)
                          .arg(concession));
    }
    // The link is directed, so the order of the arguments matters. When B is the son of A,
    // kinship(b, a) is 3 and kinship(a, b) is 2: the import writes both rows, and callers check
    // the two directions separately.
    int kinship(int from, int to) {
        return number(QString("SELECT CD_PARENTE FROM KM_PARENTE_PERS WHERE CD_PERS_ORIG = %1 AND "
                              "CD_PERS_DEST = %2")
                          .arg(from)
                          .arg(to));
    }

    // Checks the result of step 34 on the rows of persons33. It is also called after hundreds of
    // concessions were added by manyConcessionsKeepTheirPersonsInOrder, so a total that depends on
    // the site is compared with another table's count, and fixed numbers are kept for reference
    // lists and for named records.
    void checkPersons34() {
        EXPECT_EQ(text("SELECT VERSION_PRG FROM APPLI WHERE APPLI_AP = 'CIM'"), "04.00.00");
        // No name is lost: every person a record named is a person row.
        for (const char* name : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF",
                                 "DUPONT", "DURAND", "MARTIN", "LEROY", "ORPHELIN", "ANCIEN"})
            EXPECT_GT(count("KM_PERSSUP", QString("NOM_E = '%1'").arg(name)), 0) << name;
        EXPECT_EQ(count("KM_PARENTE"), 30);
        EXPECT_EQ(count("KM_STATUT_PERS_CONC"), 21);
        EXPECT_EQ(count("KM_TYPE_COMM"), 14);
        // A to B to C: the earlier concessionaires become former ones.
        const int a = personNamed("ALPHA"), b = personNamed("BRAVO"), c = personNamed("CHARLIE");
        EXPECT_EQ(status(a, 10), 21);
        // Concession 10 passed from ALPHA to BRAVO to CHARLIE. Both earlier holders must have 21
        // and only the last one 1; a conversion that looked at the last transfer alone would leave
        // ALPHA wrong.
        EXPECT_EQ(status(b, 10), 21);
        EXPECT_EQ(status(c, 10), 1);
        EXPECT_EQ(number("SELECT CD_E_TITUL FROM KM_MVT WHERE CD_M = 101"), b);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE NOM_E = 'ALPHA'"), 1);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE NOM_E = 'CHARLIE'"), 2);
        // "Fils" of B to A, "mere" (no accent) of C to B; the texts become links.
        EXPECT_EQ(kinship(b, a), 3);
        EXPECT_EQ(kinship(a, b), 2);
        EXPECT_EQ(kinship(c, b), 2);
        EXPECT_EQ(kinship(b, c), 3);
        // Once the relation text has been turned into a kinship link it is cleared. Keeping both
        // would leave two sources for the same fact.
        EXPECT_EQ(text("SELECT LIEN_E FROM KM_PERSSUP WHERE NOM_E = 'CHARLIE'"), "");
        EXPECT_EQ(text("SELECT LIEN_E FROM KM_PERSSUP WHERE NOM_E = 'ALPHA'"), "");
        // The contact refers to the holder of movement 102 as his wife.
        const int e = personNamed("ECHO");
        EXPECT_EQ(kinship(e, c), 4);
        EXPECT_EQ(number("SELECT CD_E FROM KM_CO WHERE CD_C = 10"), e);
        EXPECT_EQ(status(personNamed("DELTA"), 10), 18);
        EXPECT_EQ(status(personNamed("GOLF"), 10), 14);
        EXPECT_EQ(number("SELECT CD_E FROM KM_FACT WHERE CD_F = 2"), personNamed("GOLF"));
        // The deceased and their burials.
        const int dupont = personNamed("DUPONT");
        EXPECT_EQ(number("SELECT CD_E_DEFUNT FROM KM_INH WHERE CD_I = 10"), dupont);
        EXPECT_EQ(number("SELECT DECEDE_E FROM KM_PERSSUP WHERE CD_E = " + QString::number(dupont)),
                  1);
        // Each burial gives one link of status 13 to its deceased, so the two totals must agree
        // whatever the number of burials loaded.
        EXPECT_EQ(count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 13"), count("KM_INH"));
        EXPECT_FALSE(text("SELECT NOM_PHON_E FROM KM_PERSSUP WHERE NOM_E = 'DUPONT'").isEmpty());
        // Nine texts of concession 10 are nine typed comments; the observations and notes moved.
        EXPECT_EQ(count("KM_COMM_CONC", "CD_C = 10"), 9);
        EXPECT_EQ(text("SELECT COMMENTAIRE FROM KM_COMM_CONC WHERE CD_C = 10 AND CD_TYPE_COMM = 9"),
                  "Ici repose");
        EXPECT_EQ(count("KM_COMM_INH", "CD_I = 10"), 2);
        // Burial 77 does not exist although an observation names it. No comment may be made for
        // it; dirtyRowsStopTheStepAndAreNamed checks that the removed observation is listed in the
        // report.
        EXPECT_EQ(count("KM_COMM_INH", "CD_I = 77"), 0);
        EXPECT_EQ(text("SELECT COMMENTAIRE FROM KM_COMM_MVT WHERE CD_M = 100"),
                  "première attribution");
        EXPECT_EQ(
            text("SELECT COMMENTAIRE FROM KM_COMM_PERS WHERE CD_E = " + QString::number(dupont)),
            "notes du défunt");
        // The burial of a deleted concession is listed, then released.
        EXPECT_EQ(text("SELECT LIEU_INH_I FROM KM_INH WHERE CD_I = 60"), "D");
        // The burial pointed to a concession that is gone. Its concession becomes 0 and its place
        // 'D', and since this changes a record the user may have to look at, the report must name
        // the person and the date, as the next checks require.
        EXPECT_EQ(number("SELECT CD_C FROM KM_INH WHERE CD_I = 60"), 0);
        EXPECT_TRUE(errors.join("\n").contains("INHUMATIONS A VERIFIER"));
        EXPECT_TRUE(errors.join("\n").contains("de la personne ORPHELIN Oscar le 05/05/1999"));
        // The work on 12 and 14 of the concession's 12, 13 and 14.
        EXPECT_EQ(count("KM_TRAV_EMPL", "CD_T = 5"), 2);
        EXPECT_EQ(count("KM_TRAV_EMPL", "CD_T = 5 AND CLE_EMPL = 13"), 0);
        EXPECT_EQ(text("SELECT IMPACTE_TRAV FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 13"),
                  "0");
        EXPECT_EQ(count("KM_CARTO_TRAV", "CD_T = 5 AND IMPACTE_TRAV = '1'"), 2);
        EXPECT_EQ(text("SELECT DT_DEBUT FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 14"),
                  "1426204740");
        EXPECT_EQ(
            scalar("SELECT DT_DEBUT FROM KM_CARTO_TRAV WHERE CD_T = 5 AND CLE_EMPL = 13").isNull(),
            true);
        // The links of status 12 without a concession are counted against all links of status 12.
        // Equal counts mean that none of them carries a concession number.
        EXPECT_EQ(number("SELECT count(*) FROM KM_CONC_PERS WHERE CD_STATUT_PERS_CONC = 12 AND "
                         "CD_C IS NULL"),
                  count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 12"));
        EXPECT_FALSE(hasColumn("KM_INH", "NOM_I"));
        EXPECT_FALSE(hasColumn("KM_MVT", "T_NOM_M"));
        EXPECT_FALSE(hasColumn("KM_CO", "DIVERS_C"));
        EXPECT_FALSE(cnx->TableExists("KM_COMPL"));
        EXPECT_FALSE(cnx->TableExists("KM_OBS_ADM"));
        // Sites and numbers.
        EXPECT_EQ(number("SELECT ID_CIM FROM KM_EMPL WHERE CLE_EMPL = 12"), 3);
        EXPECT_EQ(number("SELECT ID_COM_PA FROM KM_PARAM"), 1);
        EXPECT_GE(count("KM_SITE_ETATS"), count("KM_ETATS") - 2);
        EXPECT_EQ(count("KM_ETATS", "CODE in ('LPERS', 'FICHE_PERS')"), 2);
        EXPECT_EQ(count("UTILIS_SITE"), count("UTILIS"));
        EXPECT_TRUE(cnx->TableExists("VIEW_OSSJS"));
        EXPECT_TRUE(cnx->TableExists("VIEW_PJ_ADR"));
        EXPECT_EQ(count("MENU_ITEMS", "ID in (30, 31, 32)"), 3);
        // Keys found through the engine's own catalogue: the person-key groups ran, the old
        // vault key went, the site and document keys were added.
        for (const auto& [table, key] : {std::pair{"KM_MVT", "FK_CD_E_TITUL"},
                                         {"KM_INH", "FK_CD_E_DEFUNT"},
                                         {"KM_CO", "FK_CD_E"},
                                         {"KM_PARAM", "PK_ID_COM_PA"},
                                         {"KM_DOC", "PK_ID_DOC"},
                                         {"KM_CAVPROV", "PK_ID_CAVPROV"}})
            EXPECT_TRUE(dbupgrade::TMaj::ConstraintExists(globals->run(), table, key))
                << table << " " << key;
        EXPECT_FALSE(
            dbupgrade::TMaj::ConstraintExists(globals->run(), "KM_CAVPROV", "PK_CAVPRO_MNEMO"));
        // The import's work indexes were made and are gone.
        EXPECT_FALSE(errors.join("\n").contains("IDX_IMPORT")) << errors.join("\n").toStdString();
        EXPECT_FALSE(errors.join("\n").contains("IDX_CIM34")) << errors.join("\n").toStdString();
        for (const auto& [table, index] : {std::pair{"KM_INH", "IDX_IMPORT_INH_DEF"},
                                           {"KM_CONC_PERS", "IDX_IMPORT_CONC_PERS_E"},
                                           {"KM_ADR", "IDX_IMPORT_ADR_MNEMO"},
                                           {"KM_PERSSUP", "IDX_IMPORT_PERS_ADR"},
                                           {"KM_TIT_MULT", "IDX_IMPORT_TIT_MULT"},
                                           {"KM_CAVPROV", "IDX_CIM34_CAVPROV_MNEMO"},
                                           {"KM_SUBDIV", "IDX_CIM34_SUBDIV_PLACE"}})
            EXPECT_FALSE(dbupgrade::TMaj::IndexExists(globals->run(), table, index)) << index;
    }

    // Several procedures, two on one concession: each person imported with the next key in
    // the procedures' order, the concession keeping the recipient of its last procedure; a
    // burial in a garden given the garden's location; linked burials given their deceased.
    void proceduresImportedInTheirOrder() {
        exec(site);
        // The rows go in before step 21, in the base schema, so they travel through all the steps
        // like a real site's. Procedure 3 is on concession 1, which already has one, and procedure
        // 4 on concession 2. Burial 70 starts with location 0 and only the text 'Jardin A' to
        // place it.
        exec(
            "INSERT INTO KM_REPRISE (CD_R, CD_PR, CD_C, AD_NOM_R, AD_PREN_R, M_NOM_R, M_PREN_R, "
            "M_QUAL_R, DEST_R) VALUES (3, 1, 1, 'MARTIN', 'Luc', 'BLANC', 'Eve', 3, 2);\n"
            "INSERT INTO KM_REPRISE (CD_R, CD_PR, CD_C, M_NOM_R, DEST_R) VALUES (4, 1, 2, "
            "'NOIR', 1);\n"
            "INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
            "LIEU_INH_I, CLE_EMPL_TXT, NOM_I) VALUES (70, 0, 1, 0, 0, 0, 'J', 'Jardin A', 'VERT')");
        // Burials named by later ones: each keeps the deceased of the last row naming it.
        for (const char* b : {"81, 0, 82", "82, 0, 0", "85, 81, 0"})
            exec(QString("INSERT INTO KM_INH (CD_I, CD_I_ORIG, CD_I_DEST, CD_C, NUM_INH_I, "
                         "CLE_EMPL_I, LIEU_INH_I, NOM_I) VALUES (%1, 0, 1, 0, 'C', 'LIE')")
                     .arg(b));
        // The climb ends at 31, the step that imports these persons and numbers the deceased.
        for (int v = 21; v <= 31; ++v)
            step(v);
        auto key = [&](const char* name) {
            return number(QString("SELECT CD_E FROM KM_PERSSUP WHERE NOM_E = '%1'").arg(name));
        };
        // Keys go up procedure by procedure and, inside one, the AD person comes before the M
        // person: DURAND 6 and LEROY 7, then MARTIN 8 and BLANC 9, then NOIR 10 from a procedure
        // that has no AD person. A missing person uses no key.
        EXPECT_EQ(key("DURAND"), 6);
        EXPECT_EQ(key("LEROY"), 7);
        EXPECT_EQ(key("MARTIN"), 8);
        EXPECT_EQ(key("BLANC"), 9);
        EXPECT_EQ(key("NOIR"), 10);
        EXPECT_EQ(number("SELECT AYANTDROIT_E FROM KM_PERSSUP WHERE NOM_E = 'MARTIN'"), 1);
        EXPECT_EQ(number("SELECT MANDATAIRE_E FROM KM_PERSSUP WHERE NOM_E = 'BLANC'"), 1);
        EXPECT_EQ(number("SELECT QUAL_E FROM KM_PERSSUP WHERE NOM_E = 'BLANC'"), 3);
        EXPECT_EQ(text("SELECT PREN_E FROM KM_PERSSUP WHERE NOM_E = 'BLANC'"), "Eve");
        EXPECT_EQ(number("SELECT CD_C FROM KM_PERSSUP WHERE NOM_E = 'NOIR'"), 2);
        // Concession 1 has two procedures and keeps the value of the last one, whose DEST_R of 2
        // becomes DEST_C 1. In chain(), without that second procedure, the same concession gets 3.
        // Concession 2 has a DEST_R of 1, which becomes 3.
        EXPECT_EQ(number("SELECT DEST_C FROM KM_CO WHERE CD_C = 1"), 1);
        EXPECT_EQ(number("SELECT DEST_C FROM KM_CO WHERE CD_C = 2"), 3);
        const int garden = number("SELECT CLE_EMPL FROM KM_DIV WHERE VALEUR = 'Jardin A'");
        // The burial was inserted with location 0, so a garden of 0 would let the next comparison
        // pass with nothing done.
        EXPECT_NE(garden, 0);
        EXPECT_EQ(number("SELECT CLE_EMPL_I FROM KM_INH WHERE CD_I = 70"), garden);
        auto deceased = [&](int burial) {
            return number(QString("SELECT CD_DEF FROM KM_INH WHERE CD_I = %1").arg(burial));
        };
        // 85 comes after 81 and names it, so 81 ends with the deceased of 85. 82 is settled
        // earlier, hence its smaller key, and 70 comes before them all. The order of the keys
        // therefore shows in which order the burials were read.
        EXPECT_EQ(deceased(81), deceased(85));
        EXPECT_LT(deceased(82), deceased(81));
        EXPECT_LT(deceased(70), deceased(82));
        EXPECT_EQ(count("KM_DEFUNT"), count("KM_INH"));
    }

    // The persons of the take-back procedures are imported before their columns go: a read
    // that fails leaves every column, the version and the run's error.
    void personColumnsStayWhenTheirReadFails() {
        exec(site);
        // Step 31 reads this column along with the other persons' columns, so removing it makes
        // the read itself fail. Steps 21 to 30 have to pass without it.
        exec("ALTER TABLE KM_REPRISE DROP COLUMN M_LIEN_R");
        for (int v = 21; v <= 30; ++v)
            step(v);
        EXPECT_EQ(runStep(31), 2);
        EXPECT_TRUE(hasColumn("KM_REPRISE", "AD_NOM_R"));
        // The values are read as well as the column: the persons of procedure 1 must still be
        // there to import once the cause is mended.
        EXPECT_EQ(text("SELECT AD_NOM_R FROM KM_REPRISE WHERE CD_R = 1"), "DURAND");
        EXPECT_EQ(text("SELECT M_NOM_R FROM KM_REPRISE WHERE CD_R = 1"), "LEROY");
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "30");
        // The failed read's row says what the database answered.
        EXPECT_TRUE(std::any_of(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Status == 3 && r.Details.filter("Message de la base de données : ")
                                        .join(' ')
                                        .contains("M_LIEN_R", Qt::CaseInsensitive);
        })) << failedRows().join("\n").toStdString();
    }

    // A statement of step 27 refused by the database: the step stops at it, the engine's words
    // are said once on its row, and the site stays at 26, which the report says.
    void refusedStatementStopsTheStep(const QString& refusal) {
        exec(site);
        for (int v = 21; v <= 26; ++v)
            step(v);
        // The refusal is installed once the site is at 26, so the earlier steps never meet it. The
        // caller passes its SQL because the two engines write triggers differently, with the same
        // message in both.
        exec(refusal);
        const int before = log.Count();
        EXPECT_EQ(runStep(27), 2);
        cnx->RefreshTables();
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "26");
        EXPECT_FALSE(hasColumn("KM_CO", "DANGER_C"));
        QStringList texts;
        for (int i = before; i < log.Count(); ++i) {
            const TMajRow& r = log.Rows[size_t(i)];
            texts << r.Text;
            // No row of the step may be left with status 0, including the rows that were open when
            // it stopped.
            EXPECT_NE(r.Status, 0) << r.Text.toStdString();
        }
        // The search starts at the first row of this step, so a similar text logged by an earlier
        // one cannot be taken for it. Its position is used again below to count what followed.
        const auto refused =
            std::find_if(log.Rows.begin() + before, log.Rows.end(), [](const TMajRow& r) {
                return r.Text.contains("Ajout du modèle de courrier : TXTRELDANG");
            });
        ASSERT_NE(refused, log.Rows.end()) << texts.join("\n").toStdString();
        EXPECT_EQ(refused->Status, 3);
        const QStringList said = refused->Details.filter("Message de la base de données : ");
        // The engine's message must appear exactly once on the row: none would hide the cause, and
        // two would mean that it was reported at two levels.
        EXPECT_EQ(said.size(), 1) << refused->Details.join("\n").toStdString();
        EXPECT_TRUE(said.join("").contains("modèle refusé")) << said.join("").toStdString();
        // Nothing ran after it but the row that says the step stopped.
        ASSERT_EQ(log.Rows.end() - refused, 2) << texts.join("\n").toStdString();
        const TMajRow& stop = log.Rows.back();
        EXPECT_EQ(stop.Text, " Interruption de la mise à jour");
        EXPECT_EQ(stop.Details.filter("La base reste en version 26.").size(), 1);
        EXPECT_EQ(log.Rows[size_t(before)].Status, 3); // the step's heading
    }

    // Failures injected into step 27 of the chain, each on a site of its own brought to 26:
    // every stopped run names its cause and the version kept, which the site records.
    struct Injection {
        // Names the case in every failure message, through SCOPED_TRACE.
        const char* What;
        // Runs when the site is at 26 and may spoil the database, install a hook or open another
        // connection. What it needs during the step must live outside the function itself.
        std::function<void()> Before; // just before the step
        // Null when the engine's refusal has no particular cause to name; the engine's message is
        // required all the same.
        const char* Cause;            // the start of a "Cause : " line, or none
    };
    // Reads one value through a connection of its own, so it sees what was committed and not what
    // the step may still hold in a transaction. PostgreSQL needs the user and password given to
    // open(). An empty result gives an empty text.
    QString freshText(const QString& sql) {
        // The step's own connection may be gone.
        ado::Connection c(data->ADOCnx.connectionString());
        if (data->ADOCnx.engine() == ado::tbPostGre)
            c.open(pgServer.user, pgServer.password);
        else
            c.open();
        ado::Query q(c);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.field(0).asString().trimmed();
    }
    void failuresStopStep27(const std::function<void()>& open,
                            const std::vector<Injection>& cases) {
        for (const Injection& c : cases) {
            SCOPED_TRACE(c.What);
            // Every case starts from a newly opened database and climbs again to 26, so the damage
            // done by one failure is not carried into the next.
            open();
            exec(site);
            for (int v = 21; v <= 26; ++v)
                step(v);
            c.Before();
            const int before = log.Count();
            EXPECT_EQ(runStep(27), 2);
            // Removed right after the run, before any check: a hook installed by one case would
            // otherwise act on the statements of the next.
            dbupgrade::Services().FailStatement = nullptr;
            EXPECT_EQ(freshText("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "26");
            // The version held in memory must agree with the one on disk; if it had moved to 27, a
            // following step would start from a state the database does not have.
            EXPECT_EQ(maj->DbVersion, "26");
            QStringList details;
            for (int i = before; i < log.Count(); ++i)
                details << log.Rows[size_t(i)].Details;
            const std::string all = details.join("\n").toStdString();
            // The cause line is only required when the case has one. The database's message and
            // the single line giving the version kept are required in every case.
            if (c.Cause) {
                EXPECT_FALSE(details.filter(c.Cause).isEmpty()) << all;
            }
            EXPECT_FALSE(details.filter("Message de la base de données : ").isEmpty()) << all;
            EXPECT_EQ(details.filter("La base reste en version 26.").size(), 1) << all;
            // The connection is tested first, since some cases end with it lost. If it is still
            // open, the stopped step must have ended its transaction.
            if (data->ADOCnx.isOpen() && data->ADOCnx.inTransaction())
                ADD_FAILURE() << "transaction restée ouverte";
        }
    }

    // A site an older build left half-way through 34: a table of the step made without its
    // key. The step takes the table as made, so it names what is missing and stops before any
    // change.
    void halfConvertedSiteIsNamed() {
        at33();
        // The table has the columns step 34 wants but no primary key, and it is made after at33 so
        // that step 34 is the first to meet it.
        exec("CREATE TABLE KM_PARENTE (CD_PARENTE INTEGER NOT NULL, OPPOSE_PARENTE INTEGER, "
             "ORDRE_PARENTE INTEGER, PARENTE_M VARCHAR(150), PARENTE_F VARCHAR(150), PARENTE_P "
             "VARCHAR(150), PARENTE_ND VARCHAR(150), DEGRE_PARENTE INTEGER, CORRESP_PARENTE "
             "INTEGER)");
        EXPECT_EQ(runStep(34), 2);
        cnx->RefreshTables();
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
        // DIVERS_C is removed by a complete step 34, so its presence shows that the stop came
        // before the site was changed.
        EXPECT_TRUE(hasColumn("KM_CO", "DIVERS_C"));
        const auto check = std::find_if(log.Rows.begin(), log.Rows.end(), [](const TMajRow& r) {
            return r.Text == " Contrôle des clés avant la version 34";
        });
        ASSERT_NE(check, log.Rows.end()) << failedRows().join("\n").toStdString();
        EXPECT_EQ(check->Status, 3);
        EXPECT_EQ(check->Details.filter("moitié convertie").size(), 1);
        EXPECT_EQ(
            check->Details.filter("Clé primaire absente : PK_CD_PARENTE (table KM_PARENTE)").size(),
            1)
            << check->Details.join("\n").toStdString();
        // The filter looks for a part of the text, so it matches "absente" too. One match means
        // that the key of KM_PARENTE is the only thing reported missing; a table not yet created
        // must not be listed with it.
        EXPECT_EQ(check->Details.filter("absent").size(), 1);
    }

    // An older site's rows that the keys of 34 cannot hold: the step stops before any change
    // and names them; once the administrator mended them, the rerun numbers the address.
    void dirtyRowsStopTheStepAndAreNamed() {
        at33();
        // Three rows with a gap each: an address without a number, a contact text without a
        // concession, and a concession type without its codification. The step can mend the first
        // itself, so only the other two stop it. The apostrophe and the accent check that values
        // are quoted in the report as they are stored.
        exec("INSERT INTO KM_ADR (MNEMO_A, FAM_A, NOM_A) VALUES ('SUD', 'ENTR', 'Marbrerie "
             "O''Brien');\n"
             "INSERT INTO KM_COMPL (CD_CPL, CD_C, NOM_CPL, PREN_CPL, OBS_INT_CPL) VALUES (90, "
             "NULL, 'O''BRIEN', 'Seán', 'Joignable le soir');\n"
             "INSERT INTO KM_TYPECONC (TYPE_C, FAM_TYP, LIB_TC, CODIF_TYP) VALUES (5, 'CAV', "
             "'Caveau', NULL)");
        EXPECT_EQ(runStep(34), 2);
        cnx->RefreshTables();
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
        EXPECT_TRUE(hasColumn("KM_CO", "DIVERS_C"));
        EXPECT_FALSE(cnx->TableExists("KM_PARENTE"));
        // Although the step knows how to number this address, it must not do so in a run that
        // stops.
        EXPECT_TRUE(scalar("SELECT NUM_A FROM KM_ADR WHERE MNEMO_A = 'SUD'").isNull());
        // Returns the details of the first row whose text contains the part, or an empty list if
        // there is none. The log may hold several runs, so what it returns depends on the log
        // being cleared between them.
        const auto details = [&](const QString& part) {
            for (const auto& r : log.Rows)
                if (r.Text.contains(part))
                    return r.Details;
            return QStringList();
        };
        // The whole list is compared, so an extra line fails as well as a missing one. The address
        // is not in it: the heading says 2 rows, the two the administrator has to correct. An
        // empty column is shown as "(vide)".
        EXPECT_EQ(details("Contrôle des données avant la version 34"),
                  QStringList({"2 ligne(s) à corriger par l'administrateur avant de relancer la "
                               "mise à jour :",
                               "KM_COMPL (texte d'un contact sans concession) : CD_CPL = 90, "
                               "NOM_CPL = O'BRIEN, PREN_CPL = Seán",
                               "KM_TYPECONC (type de concession sans famille ou sans "
                               "codification) : TYPE_C = 5, FAM_TYP = CAV, CODIF_TYP = (vide), "
                               "LIB_TC = Caveau"}));
        // The administrator's part: the contact is given concession 10 and the type a
        // codification. The address is left without a number on purpose for the rerun.
        exec("UPDATE KM_COMPL SET CD_C = 10 WHERE CD_CPL = 90;\n"
             "UPDATE KM_TYPECONC SET CODIF_TYP = 1 WHERE TYPE_C = 5");
        // details() stops at the first matching row, and the check has the same title in both
        // runs. Without clearing, the comparison below would read the rows of the stopped run.
        log.Clear();
        step(34);
        EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "34");
        EXPECT_EQ(number("SELECT NUM_A FROM KM_ADR WHERE MNEMO_A = 'SUD'"), 8);
        // The observation of a burial that no longer exists goes, named.
        EXPECT_EQ(details("Contrôle des données avant la version 34"),
                  QStringList({"KM_ADR : adresse SUD sans numéro, numéro 8 donné",
                               "1 ligne(s) supprimée(s) par la mise à jour :",
                               "KM_OBS_ADM (observation d'une inhumation disparue) : CD_I = 77, "
                               "NUM_EXH_E = 0, OBS_ADM = sans inhumation"}));
        // The mended contact's text ends as a comment of concession 10, the one it was attached
        // to, so the correction led to an import and not just to an accepted row.
        EXPECT_EQ(count("KM_COMM_CONC", "CD_C = 10 AND COMMENTAIRE = 'Joignable le soir'"), 1);
        EXPECT_TRUE(dbupgrade::TMaj::ConstraintExists(globals->run(), "KM_ADR", "PK_NUM_A"));
        EXPECT_TRUE(
            dbupgrade::TMaj::ConstraintExists(globals->run(), "KM_TYPECONC", "PK_TYPECONC"));
    }

    // Burials stored out of key order, two of them sharing a grave and a number, one of the two
    // exhumed: keys follow the burial keys and the grave is named after the body still there.
    // A grave of three locations: each burial still without one takes the first location of
    // the grave whose rank begins its position; a burial already placed, or with no position or
    // one of no location, keeps what it had.
    void burialsTakeTheirGravesLocations() {
        exec(site);
        // The locations are a list in the order of their ranks: 41 is the first, 42 the second and
        // 43 the third. The rank is the place in this text and has nothing to do with the key.
        exec("INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, CLE_EMPL, DT_EXP_C, DUREE_C) VALUES "
             "(40, 'C', 't40', '41;42;43', '20400101', 30)");
        for (int key = 41; key <= 43; ++key)
            exec(QString("INSERT INTO KM_EMPL (CLE_EMPL, TYPE_C, CD_CIM_EMPL, CLE1_EMPL, "
                         "CLE2_EMPL, TOMBE_EMPL, CD_C, ID_CARTO_EMPL, HISTO_EMPL, VERROU_EMPL) "
                         "VALUES (%1, 1, 'CIM1', 'D', '1', '%1', 40, 'M%1', 0, 0)")
                     .arg(key));
        // Stops at 28 so that the burials below are added just before step 29, the one that places
        // them, and no earlier step can alter their positions.
        for (int v = 21; v <= 28; ++v)
            step(v);
        // Each string gives the burial, the location it already has (0 for none) and its position.
        // The cases are ranks 1, 2 and 3, a two-digit position, a burial already placed, a null, a
        // rank beyond the grave's three locations, and blanks.
        const char* burials[] = {"401, 0, '0201'", "402, 0, '01'",   "403, 7, '0301'",
                                 "404, 0, NULL",   "405, 0, '0901'", "406, 0, '0101'",
                                 "407, 0, '0302'", "408, 0, '  '"};
        for (const char* b : burials)
            exec(QString("INSERT INTO KM_INH (CD_I, CLE_EMPL_I, SCHEMA_I, CD_C, NUM_INH_I, "
                         "CD_I_ORIG, CD_I_DEST, LIEU_INH_I, PRESENT_I, EXHUM_I, TYPE_CONT_I, "
                         "NOM_I) VALUES (%1, 40, 1, 0, 0, 'C', '1', 0, '1', 'PLACE')")
                     .arg(b));
        step(29);
        // Traced: "0201" begins with 02, so 401 goes to the second location, 42. "01" and "0101"
        // give 41 and "0302" gives 43. 403 keeps its 7 in spite of its "0301". Null, blanks and
        // "0901", which has no ninth location, leave 0.
        EXPECT_EQ(
            rows("SELECT CD_I, CLE_EMPL_I FROM KM_INH WHERE CD_C = 40 ORDER BY CD_I").join(' '),
            "401|42 402|41 403|7 404|0 405|0 406|41 407|43 408|0");
        EXPECT_EQ(number("SELECT CLE_EMPL_I FROM KM_INH WHERE CD_I = 10"), 2);
    }

    void readOrderAndLastBuried() {
        exec(site);
        // Burial 50 is stored before burial 40, against the order of their keys, and both have
        // number 1 at location 4. 50 is exhumed and no longer present, 40 is still there.
        exec("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
             "LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, "
             "DT_INH_I) VALUES (50, 0, 1, 0, 0, 4, 'C', '0', 1, '  ', '1', 'PARTI', 'Jean', "
             "'19800101', '19800105');\n"
             "INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, "
             "LIEU_INH_I, PRESENT_I, EXHUM_I, SCHEMA_I, TYPE_CONT_I, NOM_I, PREN_I, DT_DEM_I, "
             "DT_INH_I) VALUES (40, 0, 1, 0, 0, 4, 'C', '1', 0, '  ', '1', 'RESTE', 'Paul', "
             "'19850101', '19850105')");
        // Grave 1: the highest number wins over the highest key, then the latest body of that
        // number still there.
        const char* grave1[] = {"41, 3, '1', 'HAUT', 'Henri'", "42, 2, '1', 'BAS', 'Bernard'",
                                "43, 3, '1', 'EGAL', 'Eve'", "44, 3, '0', 'SORTI', 'Simon'",
                                "45, NULL, '1', 'SANSNUM', 'Sam'"};
        for (const char* b : grave1)
            exec(QString("INSERT INTO KM_INH (CD_I, NUM_INH_I, PRESENT_I, NOM_I, PREN_I, CD_C, "
                         "CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, EXHUM_I, SCHEMA_I, "
                         "TYPE_CONT_I, DT_DEM_I, DT_INH_I) VALUES (%1, 0, 0, 0, 1, 'C', 0, '  ', "
                         "'1', '19900101', '19900105')")
                     .arg(b));
        for (int v = 21; v <= 32; ++v)
            step(v);
        // Number 3 is the highest and is shared by 41, 43 and 44. 44 is no longer present, and of
        // the other two 43 is the later, so Eve is expected. Choosing by key alone would have
        // given 45.
        EXPECT_EQ(text("SELECT DERNIER_INHUME FROM KM_CARTO_EMPL WHERE CLE_EMPL = 1"), "EGAL Eve");
        // The deceased are numbered in the order of the burial keys, 40 before 50, although 50 was
        // inserted first. Reading the table without an order could pass or fail by chance.
        EXPECT_LT(number("SELECT CD_DEF FROM KM_INH WHERE CD_I = 40"),
                  number("SELECT CD_DEF FROM KM_INH WHERE CD_I = 50"));
        EXPECT_EQ(text("SELECT DERNIER_INHUME FROM KM_CARTO_EMPL WHERE CLE_EMPL = 4"),
                  "RESTE Paul");
        // The old location view and the subdivision view built on it are both gone.
        EXPECT_FALSE(cnx->TableExists("VIEW_CARTO_EMPL"));
        EXPECT_FALSE(cnx->TableExists("VIEW_CARTO_DECOUP"));
        // A status of 2 on a row about these views would mean that their removal met trouble, even
        // if they are gone in the end.
        for (const auto& r : log.Rows)
            EXPECT_FALSE(r.Status == 2 && r.Text.contains("VIEW_CARTO")) << r.Text.toStdString();
    }

    // The map's last buried filled for n locations and then for 16 n, two bodies of the same
    // number in each (as most sites number them): the time per location stays alike.
    void lastBuriedIsLinear() {
        // The table is made by hand with the two columns needed, and FillMapLastBurials is called
        // directly: no step runs, so the time measured is that of the filling alone.
        exec("CREATE TABLE KM_CARTO_EMPL (CLE_EMPL NUMERIC(10) NOT NULL PRIMARY KEY, "
             "DERNIER_INHUME VARCHAR(2000))");
        int filled = 0;
        // Adds the locations from filled + 1 up to the new total, each with two bodies. Their keys
        // are 2i and 2i + 1, so they never collide: location 1 has 2 and 3, location 2 has 4 and
        // 5. Both bodies are present with number 1, which leaves the key to decide.
        auto grow = [&](int to) {
            exec(QString("WITH RECURSIVE s(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM s WHERE i "
                         "< %2) INSERT INTO KM_CARTO_EMPL (CLE_EMPL) SELECT i FROM s;\n"
                         "WITH RECURSIVE s(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM s WHERE i "
                         "< %2) INSERT INTO KM_INH (CD_I, CLE_EMPL_I, NUM_INH_I, PRESENT_I, NOM_I, "
                         "PREN_I) SELECT 2 * i + k, i, 1, '1', 'NOM' || i, 'P' || k FROM s, "
                         "(SELECT 0 AS k UNION ALL SELECT 1) b")
                     .arg(filled + 1)
                     .arg(to));
            // Kept for the next call, which starts after it, and for perLocation, which divides by
            // it.
            filled = to;
        };
        // The fastest of a few runs: the machine's other work only ever slows one down.
        auto perLocation = [&](int runs) {
            double best = 1e300;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                // In the transaction the step gives it.
                dbupgrade::cim::Transaction tx(maj->RunConnexion());
                EXPECT_EQ(maj->FillMapLastBurials(), 0);
                tx.End(0);
                best = std::min(best, double(t.nsecsElapsed()) / filled);
            }
            return best;
        };
        const int base = 600;
        // 600 locations are timed first, then the same table grown to 9600. The larger size is
        // repeated less often because each run is longer.
        grow(base);
        const double small = perLocation(5);
        grow(16 * base);
        const double large = perLocation(3);
        // A fast result must also be right: of the two bodies of location 9600, P1 has the higher
        // key. It belongs to the last location added, so the filling reached the end.
        EXPECT_EQ(text("SELECT DERNIER_INHUME FROM KM_CARTO_EMPL WHERE CLE_EMPL = 9600"),
                  "NOM9600 P1");
        // A pass per location grows 16-fold here; a loaded machine moves a linear one by up to
        // about 1.6 (the 1.3 target is the benchmark's, measured on a quiet machine).
        EXPECT_LT(large, 3 * small) << "ns per location: " << small << " then " << large;
    }

    // Rows of a select joined into one text, a row a line, its values separated by "|".
    QStringList rows(const QString& sql) {
        ado::Query q(data->ADOCnx);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << q.field(i).value().toString().trimmed();
            out << values.join('|');
        }
        return out;
    }

    // Many concessions, each handed on twice, renewed, with a joint holder, a debtor and a
    // burial whose deceased has no key yet: more rows than one group of writes holds, and the
    // lookups of each row see the writes of the rows before it.
    void manyConcessionsKeepTheirPersonsInOrder() {
        at33();
        QStringList lines;
        // 400 concessions with 7 inserted rows each, 2800 statements in all. Every name ends with
        // the concession's number, so a link written to the wrong concession shows in the
        // comparison.
        const int first = 1001, last = 1400;
        for (int c = first; c <= last; ++c) {
            // Ten movement keys are set aside for each concession and four are used: concession
            // 1001 has 10010 to 10013. They cannot overlap those of the next one, and they keep
            // the movements in order.
            const int m = c * 10;
            lines << QString(
                         "INSERT INTO KM_CO (CD_C, TYPE_CO, NUMTIT_C, DT_EXP_C, DUREE_C) VALUES "
                         "(%1, 'C', 't%1', '20400101', 30)")
                         .arg(c)
                  << QString("INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_LIEN_M) VALUES "
                             "(%1, %2, 'A', 'A%2', 'Fils')")
                         .arg(m)
                         .arg(c)
                  << QString("INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_LIEN_M) VALUES "
                             "(%1, %2, 'L', 'B%2', 'Fils')")
                         .arg(m + 1)
                         .arg(c)
                  << QString("INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_LIEN_M) VALUES "
                             "(%1, %2, 'L', 'C%2', 'mere')")
                         .arg(m + 2)
                         .arg(c)
                  << QString("INSERT INTO KM_MVT (CD_M, CD_C, TYPE_M, T_NOM_M, T_LIEN_M, D_NOM_M) "
                             "VALUES (%1, %2, 'R', 'R%2', 'Epouse', 'D%2')")
                         .arg(m + 3)
                         .arg(c)
                  << QString("INSERT INTO KM_TIT_MULT (CD_TM, CD_MULT, CD_M, CD_C, T_NOM_M, "
                             "T_LIEN_M) VALUES (%1, %1, %2, %1, 'J%1', 'Frère')")
                         .arg(c)
                         .arg(m + 3)
                  << QString("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, "
                             "CLE_EMPL_I, LIEU_INH_I, PRESENT_I, EXHUM_I, TYPE_CONT_I, NOM_I, "
                             "DEB_NOM_I, DEB_LIEN_I) VALUES (%1, %1, 1, 0, 0, 0, 'C', '1', 0, '1', "
                             "'N%1', 'E%1', 'Fils')")
                         .arg(c);
        }
        exec(lines.join(";\n"));
        // The common checks are repeated on this larger site: the added rows must not disturb the
        // persons of the small population.
        step(34);
        checkPersons34();
        const QString mine = QString(" between %1 and %2").arg(first).arg(last);
        // Each concession's links in their order, with their statuses: the holders before the
        // last transfer are former concessionaires.
        QStringList expected, kinships, holders, burials;
        for (int c = first; c <= last; ++c) {
            const QString k = QString::number(c);
            // Eight links are expected for each concession, in the fixed order used again below. A
            // and B held it before the last transfer and have 21, C keeps 1, and R, who comes with
            // the renewal, has 2 without replacing C.
            for (const auto& [name, status] : {std::pair{"A", 21},
                                               {"B", 21},
                                               {"C", 1},
                                               {"R", 2},
                                               {"J", 19},
                                               {"D", 18},
                                               {"N", 13},
                                               {"E", 4}})
                expected << k + '|' + name + k + '|' + QString::number(status);
            // Every relation appears in both directions. 'Fils' gives 3 one way and 2 back, 'mere'
            // 2 and 3, while 'Epouse' and 'Frère' have the same code both ways. The joint holder J
            // is related to C, not to R, although the row carries the renewal's movement.
            for (const auto& [from, to, kind] : {std::tuple{"B", "A", 3},
                                                 {"A", "B", 2},
                                                 {"C", "B", 2},
                                                 {"B", "C", 3},
                                                 {"R", "C", 4},
                                                 {"C", "R", 4},
                                                 {"J", "C", 1},
                                                 {"C", "J", 1},
                                                 {"E", "N", 3},
                                                 {"N", "E", 2}})
                kinships << QString("%1%3|%2%3|%4").arg(from, to, k).arg(kind);
            // The four movements have A, B, C and R as holders in that order; for concession 1001
            // the lines run from "10010|A1001" to "10013|R1001".
            for (int i = 0; i < 4; ++i)
                holders << QString::number(c * 10 + i) + '|' + QString("ABCR").at(i) + k;
            burials << k + "|N" + k + "|E" + k;
        }
        QStringList links =
            rows("SELECT l.CD_C, p.NOM_E, l.CD_STATUT_PERS_CONC FROM KM_CONC_PERS l, "
                 "KM_PERSSUP p WHERE p.CD_E = l.CD_E AND l.CD_C" +
                 mine + " ORDER BY l.CD_CONC_PERS");
        // The import writes its links pass by pass, so the table is not grouped by concession. The
        // rows are picked again in the order of the expected list, which lets the two be compared
        // as text. A link found twice for a person appears twice and breaks the equality.
        QStringList ordered;
        for (int c = first; c <= last; ++c)
            for (const char* name : {"A", "B", "C", "R", "J", "D", "N", "E"})
                for (const QString& l : links)
                    if (l.section('|', 0, 0) == QString::number(c) &&
                        l.section('|', 1, 1) == name + QString::number(c))
                        ordered << l;
        EXPECT_EQ(ordered.join(' '), expected.join(' '));
        // The regrouping takes only the names it knows and would ignore a link to anyone else; the
        // total catches such a surplus.
        EXPECT_EQ(links.size(), expected.size());
        // The pattern asks for a 1 as second character, which the generated names have and the
        // small population's do not. The select has no order, so both lists are sorted before
        // being compared.
        QStringList kin = rows("SELECT o.NOM_E, d.NOM_E, k.CD_PARENTE FROM KM_PARENTE_PERS k, "
                               "KM_PERSSUP o, KM_PERSSUP d WHERE o.CD_E = k.CD_PERS_ORIG AND "
                               "d.CD_E = k.CD_PERS_DEST AND o.NOM_E LIKE '_1%'");
        kin.sort();
        kinships.sort();
        EXPECT_EQ(kin.join(' '), kinships.join(' '));
        EXPECT_EQ(rows("SELECT m.CD_M, p.NOM_E FROM KM_MVT m, KM_PERSSUP p WHERE p.CD_E = "
                       "m.CD_E_TITUL AND m.CD_C" +
                       mine + " ORDER BY m.CD_M")
                      .join(' '),
                  holders.join(' '));
        EXPECT_EQ(rows("SELECT i.CD_I, d.NOM_E, b.NOM_E FROM KM_INH i, KM_PERSSUP d, KM_PERSSUP b "
                       "WHERE d.CD_E = i.CD_E_DEFUNT AND b.CD_E = i.CD_E_DEB AND i.CD_I" +
                       mine + " ORDER BY i.CD_I")
                      .join(' '),
                  burials.join(' '));
        // The persons of one pass keep the order of its rows.
        QStringList byKey = rows("SELECT NOM_E FROM KM_PERSSUP WHERE NOM_E LIKE 'A1%' AND "
                                 "length(NOM_E) = 5 ORDER BY CD_E");
        QStringList byConcession;
        for (int c = first; c <= last; ++c)
            byConcession << "A" + QString::number(c);
        EXPECT_EQ(byKey, byConcession);
        // A last check on the total: exactly one current holder for each of the 400 concessions.
        EXPECT_EQ(count("KM_CONC_PERS", "CD_STATUT_PERS_CONC = 1 AND CD_C" + mine),
                  last - first + 1);
    }
};

TEST_F(CimChain, SqlitePersonColumnsStayWhenTheirReadFails) {
    openSqlite();
    personColumnsStayWhenTheirReadFails();
}

TEST_F(CimChain, PostgresPersonColumnsStayWhenTheirReadFails) {
    // The macro provides pg, which this test does not use further; the cast to void keeps the
    // compiler from warning about it.
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    personColumnsStayWhenTheirReadFails();
}

TEST_F(CimChain, SqliteProceduresImportedInTheirOrder) {
    openSqlite();
    proceduresImportedInTheirOrder();
}

TEST_F(CimChain, PostgresProceduresImportedInTheirOrder) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    proceduresImportedInTheirOrder();
}

TEST_F(CimChain, SqliteRefusedStatementStopsTheStep) {
    openSqlite();
    // RAISE(ABORT) undoes the refused insert but leaves the transaction open in SQLite, so rolling
    // back what the step wrote before it is up to the step.
    refusedStatementStopsTheStep("CREATE TRIGGER REFUS BEFORE INSERT ON KM_DOC BEGIN SELECT "
                                 "RAISE(ABORT, 'modèle refusé'); END");
}

TEST_F(CimChain, PostgresRefusedStatementStopsTheStep) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    // An exception in the trigger puts the whole PostgreSQL transaction in error, unlike the
    // SQLite trigger. The same checks have to hold for both behaviours.
    refusedStatementStopsTheStep(
        "CREATE FUNCTION refus() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION "
        "'modèle refusé'; END$$;\n"
        "CREATE TRIGGER refus BEFORE INSERT ON km_doc FOR EACH ROW EXECUTE FUNCTION refus()");
}

TEST_F(CimChain, SqliteHalfConvertedSiteIsNamed) {
    openSqlite();
    halfConvertedSiteIsNamed();
}

TEST_F(CimChain, PostgresHalfConvertedSiteIsNamed) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    halfConvertedSiteIsNamed();
}

TEST_F(CimChain, SqliteFailuresStopTheStepAndSayWhy) {
    const dbupgrade::test::fullAtCommit::Scope disk;
    // Kept outside the cases because the connection has to stay open while the step runs, after
    // the function that opens it has returned.
    std::unique_ptr<ado::Connection> reader;
    failuresStopStep27(
        [&] {
            // The second reader of the previous case is closed first: its open transaction would
            // still hold the old database while that one is being closed.
            reader.reset();
            data->ADOCnx.close();
            openSqlite();
        },
        {{"disque plein pendant une requête",
          [&] {
              // VACUUM gives the free pages back, then the size limit is set to the present number
              // of pages. The file cannot grow, and without the VACUUM the step's inserts might
              // still fit in free pages and succeed.
              exec("VACUUM");
              exec("PRAGMA max_page_count = " + QString::number(number("PRAGMA page_count")));
          },
          "Cause : disque plein"},
         {"disque plein à l'enregistrement",
          [] {
              // Armed once the step runs: the writes to the file come at its commit.
              dbupgrade::Services().FailStatement = [](const QString& sql) {
                  if (sql.contains("KM_DOC"))
                      dbupgrade::test::fullAtCommit::armed = true;
                  return false;
              };
          },
          "Cause : disque plein"},
         {"base lue par un autre programme",
          [&] {
              // A transaction alone does not take SQLite's read lock; the select does, and the
              // lock stays as long as the transaction is open. The step can then write but cannot
              // finish its commit.
              reader = std::make_unique<ado::Connection>(data->ADOCnx.connectionString());
              reader->open();
              reader->beginTrans();
              ado::Query q(*reader);
              q.setSql("SELECT count(*) FROM APPLI");
              q.open();
          },
          "Cause : base verrouillée"},
         {"requête refusée",
          [&] {
              exec("CREATE TRIGGER REFUS BEFORE INSERT ON KM_DOC BEGIN SELECT RAISE(ABORT, "
                   "'modèle refusé'); END");
          },
          nullptr}});
    reader.reset();
}

TEST_F(CimChain, PostgresFailuresStopTheStepAndSayWhy) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    failuresStopStep27(
        [&] {
            data->ADOCnx.close();
            ASSERT_TRUE(openPostgres());
        },
        {{"connexion coupée par le serveur",
          [&] {
              // The trigger makes the session end itself in the middle of the step's insert. The
              // step's connection is then dead, which is why the version is read through
              // freshText.
              exec("CREATE FUNCTION coupe() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN "
                   "NEW; END$$;\n"
                   "CREATE TRIGGER coupe BEFORE INSERT ON km_doc FOR EACH ROW "
                   "EXECUTE FUNCTION coupe()");
          },
          "Cause : connexion perdue"},
         {"délai d'exécution dépassé",
          [&] {
              // The trigger sleeps for 3 seconds and statements are limited to 1000 milliseconds,
              // so the insert is cancelled after about one. The limit belongs to the session, so
              // it has to be set on the connection the step uses and goes away when that is
              // closed.
              exec("CREATE FUNCTION lent() RETURNS trigger LANGUAGE plpgsql AS "
                   "$$BEGIN PERFORM pg_sleep(3); RETURN NEW; END$$;\n"
                   "CREATE TRIGGER lent BEFORE INSERT ON km_doc FOR EACH ROW "
                   "EXECUTE FUNCTION lent();\n"
                   "SET statement_timeout = 1000");
          },
          "Cause : délai dépassé"}});
}

// The server restarted while step 27 writes: the step stops on its lost session instead of
// going on in a new one, and the site keeps 26.
TEST_F(CimChain, PostgresServerRestartedStopsTheStep) {
    // This test restarts its server, which would cut off everything else connected to a shared
    // one; it therefore asks for a private server and opens the database with that server's
    // settings.
    KALMORA_REQUIRE_PRIVATE_POSTGRES(pg);
    failuresStopStep27(
        [&] {
            data->ADOCnx.close();
            const auto server = pg.settings();
            ASSERT_TRUE(openPostgres(&server));
        },
        {{"serveur redémarré",
          [&] {
              // The restart happens just before the first KM_DOC statement is sent. The hook then
              // returns false, so the statement itself meets the lost session. The flag is held in
              // the hook and limits it to one restart; without it, a later statement on the same
              // table would restart the server again.
              dbupgrade::Services().FailStatement = [&pg,
                                                     done = false](const QString& sql) mutable {
                  if (!done && sql.contains("KM_DOC")) {
                      done = true;
                      EXPECT_TRUE(pg.restart()) << pg.why().toStdString();
                  }
                  return false;
              };
          },
          "Cause : connexion perdue"}});
}

TEST_F(CimChain, SqliteLastBuriedIsLinear) {
    openSqlite();
    lastBuriedIsLinear();
}

TEST_F(CimChain, PostgresLastBuriedIsLinear) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    lastBuriedIsLinear();
}

TEST_F(CimChain, SqliteDirtyRowsStopTheStepAndAreNamed) {
    openSqlite();
    dirtyRowsStopTheStepAndAreNamed();
}

TEST_F(CimChain, PostgresDirtyRowsStopTheStepAndAreNamed) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    dirtyRowsStopTheStepAndAreNamed();
}

TEST_F(CimChain, SqliteBurialsTakeTheirGravesLocations) {
    openSqlite();
    burialsTakeTheirGravesLocations();
}

TEST_F(CimChain, PostgresBurialsTakeTheirGravesLocations) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    burialsTakeTheirGravesLocations();
}

TEST_F(CimChain, SqliteReadOrderAndLastBuried) {
    openSqlite();
    readOrderAndLastBuried();
}

TEST_F(CimChain, PostgresReadOrderAndLastBuried) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    readOrderAndLastBuried();
}

TEST_F(CimChain, SqliteFailedImportKeepsTheSourcesAndRerunsTo34) {
    openSqlite();
    failedImportRerunsTo34();
}

TEST_F(CimChain, PostgresFailedImportKeepsTheSourcesAndRerunsTo34) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    failedImportRerunsTo34();
}

// Script-only mode reads the database and writes nothing to it, not even the deceased keys
// and titles the import makes for its own use.
TEST_F(CimChain, ScriptOnlyStepWritesNothing) {
    openSqlite();
    at33();
    // Burial 61 has no deceased key and carries a title code, so the import has something to
    // create in KM_DEFUNT and KM_QUAL. Without such a row, unchanged counts would prove nothing.
    exec("INSERT INTO KM_INH (CD_I, CD_C, NUM_INH_I, CD_I_ORIG, CD_I_DEST, CLE_EMPL_I, LIEU_INH_I, "
         "PRESENT_I, EXHUM_I, TYPE_CONT_I, NOM_I, PREN_I, QUAL_I) VALUES (61, 10, 2, 0, 0, 12, "
         "'C', '1', 0, '1', 'RESTES', 'Inconnus', 6)");
    const int deceased = count("KM_DEFUNT"), titles = count("KM_QUAL"),
              persons = count("KM_PERSSUP"), withoutKey = count("KM_INH", "CD_DEF IS NULL");
    // The mode is a global service, so it is set for this single step and put back before the
    // checks.
    dbupgrade::Services().ScriptOnly = [] { return true; };
    runStep(34);
    dbupgrade::Services().ScriptOnly = [] { return false; };
    EXPECT_EQ(count("KM_DEFUNT"), deceased);
    EXPECT_EQ(count("KM_QUAL"), titles);
    EXPECT_EQ(count("KM_PERSSUP"), persons);
    // The burials without a key must be as many as before, which shows that 61 was not numbered in
    // passing.
    EXPECT_EQ(count("KM_INH", "CD_DEF IS NULL"), withoutKey);
    EXPECT_TRUE(hasColumn("KM_INH", "NOM_I"));
    EXPECT_FALSE(cnx->TableExists("KM_PARENTE"));
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CIM'"), "33");
    QFile script(dir.path() + "/dbupgrade_SQL_Script/Kalmora_34.sql");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray written = script.readAll();
    // The database being unchanged is half of the test; the script must hold the inserts that were
    // not run, including those for titles and deceased the import needs for its own persons.
    EXPECT_TRUE(written.contains("insert into KM_QUAL")) << written.left(2000).toStdString();
    EXPECT_TRUE(written.contains("insert into KM_DEFUNT"));
    EXPECT_TRUE(written.contains("insert into KM_PERSSUP"));
    // The work indexes only speed up the import while it runs, so they belong neither in the
    // script nor, as the last two checks require, in the database.
    EXPECT_FALSE(written.contains("IDX_IMPORT"));
    EXPECT_FALSE(written.contains("IDX_CIM34"));
    EXPECT_FALSE(dbupgrade::TMaj::IndexExists(globals->run(), "KM_PERSSUP", "IDX_IMPORT_PERS_ADR"));
    EXPECT_FALSE(
        dbupgrade::TMaj::IndexExists(globals->run(), "KM_SUBDIV", "IDX_CIM34_SUBDIV_PLACE"));
}

TEST_F(CimChain, SqliteFrom20To34) {
    openSqlite();
    chain();
}

TEST_F(CimChain, PostgresFrom20To34) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    chain();
}

TEST_F(CimChain, SqliteManyConcessionsKeepTheirPersonsInOrder) {
    openSqlite();
    manyConcessionsKeepTheirPersonsInOrder();
}

TEST_F(CimChain, PostgresManyConcessionsKeepTheirPersonsInOrder) {
    KALMORA_REQUIRE_POSTGRES(pg);
    (void)pg;
    ASSERT_TRUE(openPostgres());
    manyConcessionsKeepTheirPersonsInOrder();
}
