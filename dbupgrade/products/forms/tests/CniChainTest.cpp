// The administrative-forms updater on a forms site at 25: the steps chained on each other's
// output, the program's run with the mail and query-generator installs in their places, the
// three reference-data routines, and a failed step's rollback.
#include "ProductFixture.h"
#include "UFoBaseSchema.h"
#include "UMajNerolan.h"

using namespace dbupgrade;

namespace {

// One statement per line, because openSite cuts this text at line feeds; a statement spread over
// two lines would be run as two broken halves. The rows are chosen as pairs that a step must treat
// differently. Demands 1 and 3 share the same old nationality text, but only 1 is an identity
// card. Label AD already exists under AUTREFAM, and report OE_FICHE under AUTRE, to show whether
// step 29 looks at the family or at the code alone.
const char* FormsSite =
    R"(INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (1, 'CNI', 'DUPONT', 'Situation différente', 1)
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (2, 'PAS', 'MARTIN', 'Situation du mineur différente', 1)
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (3, 'NAT', 'PETIT', 'Situation différente', 1)
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, NATION_DEM, AVIS_DEM) VALUES (4, 'CNI', 'L''HERMITE', 'autre motif', 0)
INSERT INTO FO_DEMANDE (NUM_DEM, TYPE_DEM, NOM_DEM, AVIS_DEM) VALUES (5, 'AAC', 'LEROY', 0)
INSERT INTO FO_DIV (TYPE, CODE, VALEUR) VALUES ('NATIONNOUV', '10', 'Situation différente')
INSERT INTO FO_DIV (TYPE, CODE, VALEUR) VALUES ('NATIONNOUVMIN', '07', 'Situation du mineur différente')
INSERT INTO FO_PIECES_DEM (NUM_PIECE, NUM_DEM, LIB_P) VALUES (1, 1, 'Photo')
INSERT INTO FO_PIECES_DEM (NUM_PIECE, NUM_DEM, LIB_P) VALUES (2, 2, 'Justificatif')
INSERT INTO FO_COMPL (NUM_DEM, TIMBRE_PAS, STATUT_PHU) VALUES (1, 0, 1)
INSERT INTO FO_COMPL (NUM_DEM, TIMBRE_PAS, STATUT_PHU) VALUES (2, 0, 2)
INSERT INTO FO_DEBIT_PERM (NUM_DEBIT, NOM_DEBIT, CATEG_DEBIT) VALUES (1, 'Café du Port', -1)
INSERT INTO FO_DEBIT_PERM (NUM_DEBIT, NOM_DEBIT, CATEG_DEBIT) VALUES (2, 'Bar', 3)
INSERT INTO FO_ETATS (NUM_ED, FAMILLE, CODE, NM_ED) VALUES (7, 'AST', 'AST_PERIOD', 'AST')
INSERT INTO FO_ETATS (NUM_ED, FAMILLE, CODE, NM_ED) VALUES (8, 'AST', 'AST_VIERGE', 'AST vierge')
INSERT INTO FO_ETATS (NUM_ED, FAMILLE, CODE, NM_ED) VALUES (9, 'AUTRE', 'OE_FICHE', 'Fiche du site')
INSERT INTO FO_LIB (ID_LIB, TYPE_LIB, INTITULE, CODE_LIB, LIB) VALUES (4, 'AUTREFAM', 'Autre', 'AD', 'Autre AD')
INSERT INTO FO_LIB (ID_LIB, TYPE_LIB, INTITULE, CODE_LIB, LIB) VALUES (5, 'MOTIFOE', 'Motifs du site', 'AUT', 'Autres motifs'))";

class CniChain : public ProductFixture {
protected:
    // Returns false only when the database cannot be opened. A schema error is recorded with
    // EXPECT, since the ASSERT macros return without a value and cannot be used in a function
    // returning bool.
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(nerolan::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        for (const QString& s : QString(FormsSite).split('\n', Qt::SkipEmptyParts))
            data->ADOCnx.execute(s);
        // Schema and rows went straight through the connection, so the table list is refreshed and
        // the products are detected only after them.
        cnx->RefreshTables();
        detect();
        return true;
    }
    // The version given is only what the updater object believes; the database is not changed to
    // match. This lets a test replay steps from 25 on a site already at 36.
    std::unique_ptr<TMajNerolan> updater(const QString& version) {
        auto u = std::make_unique<TMajNerolan>(record("CNI"));
        u->DbVersion = version;
        return u;
    }
    // Runs the steps from and to inclusive, each on the tables the previous one left. Both bounds
    // must lie between 26 and 36, because they index the table below without a check.
    void chain(TMajNerolan& u, int from, int to) {
        using S = quint8 (TMajNerolan::*)();
        // The order is the version order: step v sits at index v - 26, so 26 is entry 0 and 36 is
        // entry 10. A new step goes at the end.
        static const S steps[] = {&TMajNerolan::UpdateToVersion26, &TMajNerolan::UpdateToVersion27,
                                  &TMajNerolan::UpdateToVersion28, &TMajNerolan::UpdateToVersion29,
                                  &TMajNerolan::UpdateToVersion30, &TMajNerolan::UpdateToVersion31,
                                  &TMajNerolan::UpdateToVersion32, &TMajNerolan::UpdateToVersion33,
                                  &TMajNerolan::UpdateToVersion34, &TMajNerolan::UpdateToVersion35,
                                  &TMajNerolan::UpdateToVersion36};
        // 28 warns for its absent data package, the query-generator steps for theirs.
        for (int v = from; v <= to; ++v) {
            // The expected result is 1 for a step that ends with a warning and 0 for one without;
            // a failed step gives 2, as the rollback test shows.
            const bool warns = v == 28 || v == 31 || v == 32 || v == 34 || v == 35;
            step(u, v, steps[v - 26], warns ? 1 : 0);
        }
    }
    // Reduces the site to row counts, with -1 for a table that does not exist, so a missing table
    // differs from an empty one. It catches rows added or lost, not values changed in place.
    QString fingerprint() {
        QStringList parts;
        for (const char* t :
             {"ELEMENTS", "GROUPES", "FO_LIB", "FO_ETATS", "FO_DIV", "MENU_ITEMS", "MENU_PROFILS"})
            parts << QString("%1=%2").arg(t).arg(hasTable(t) ? count(t) : -1);
        return parts.join(' ');
    }
};

// A macro and not a function, because ASSERT_TRUE must leave the test body itself when the site
// cannot be opened. The do-while makes it a single statement that takes a semicolon.
#define OPEN_FORMS()                                                                               \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

TEST_P(CniChain, StepsFrom25To36OnTheOutputOfEachOther) {
    OPEN_FORMS();
    auto u = updater("25");
    chain(*u, 26, 36);
    EXPECT_EQ(versions("CNI"), "04.19.00/36");

    // 26: the old texts become the new ones on identity cards and passports only.
    EXPECT_EQ(text("SELECT NATION_DEM FROM FO_DEMANDE WHERE NUM_DEM = 1"), "autre motif");
    // Demand 2 held the minor's wording, converted through NATIONNOUVMIN 07; the new text is the
    // same as for demand 1, reached by another row.
    EXPECT_EQ(text("SELECT NATION_DEM FROM FO_DEMANDE WHERE NUM_DEM = 2"), "autre motif");
    // Demand 3 is of type NAT, so it keeps the very text that was replaced on demand 1.
    EXPECT_EQ(text("SELECT NATION_DEM FROM FO_DEMANDE WHERE NUM_DEM = 3"), "Situation différente");
    EXPECT_EQ(text("SELECT VALEUR FROM FO_DIV WHERE TYPE = 'NATIONNOUV' AND CODE = '10'"),
              "autre motif");
    // The opinion follows the same split: both demands start at 1, and only the identity card
    // moves to 2.
    EXPECT_EQ(number("SELECT AVIS_DEM FROM FO_DEMANDE WHERE NUM_DEM = 1"), 2);
    EXPECT_EQ(number("SELECT AVIS_DEM FROM FO_DEMANDE WHERE NUM_DEM = 3"), 1);
    // 27, 28: files and stamps.
    EXPECT_EQ(count("FO_PIECES_DEM", "HASFILE_P = 0"), 2);
    // Both rows start at 0; they differ in STATUT_PHU, 1 here and 2 on the next, and in the type
    // of their demand.
    EXPECT_EQ(number("SELECT TIMBRE_PAS FROM FO_COMPL WHERE NUM_DEM = 1"), 2);
    EXPECT_EQ(number("SELECT TIMBRE_PAS FROM FO_COMPL WHERE NUM_DEM = 2"), 0);
    EXPECT_EQ(number("SELECT AVIS_DEM FROM FO_DEMANDE WHERE NUM_DEM = 5"), 1);
    EXPECT_TRUE(hasColumn("APPLI", "NEXT_SETUP"));
    // 29: the opening rights granted to the administrators, the modification right described
    // as such, the site's own labels and report kept.
    EXPECT_EQ(count("GROUPES", "GR_GR = 'CNI_ADMIN' AND EL_GR BETWEEN 'CNI_0850' AND 'CNI_0861'"),
              11);
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CNI_0852'"),
              "Autorise la modification d'une demande d'ouverture exceptionnelle");
    EXPECT_EQ(text("SELECT LIB FROM FO_LIB WHERE TYPE_LIB = 'MOTIFOE' AND CODE_LIB = 'AUT'"),
              "Autres motifs");
    // Labels are matched on family and code together, so the site's AD under AUTREFAM does not
    // prevent this one.
    EXPECT_EQ(count("FO_LIB", "TYPE_LIB = 'QUALSIGN' AND CODE_LIB = 'AD'"), 1);
    // Reports are matched on code alone: the site's OE_FICHE under AUTRE counts as present, and no
    // second one is added under the new family.
    EXPECT_EQ(count("FO_ETATS", "CODE = 'OE_FICHE'"), 1);
    EXPECT_EQ(text("SELECT FAMILLE FROM FO_ETATS WHERE CODE = 'OE_FICHE'"), "AUTRE");
    EXPECT_EQ(text("SELECT VALEUR FROM FO_DIV WHERE TYPE = 'PARAMOE' AND CODE = 'NBMAXOE'"), "5");
    EXPECT_TRUE(hasTable("FO_DT_OUV"));
    // 30: desk, categories, background right gone.
    EXPECT_EQ(count("MENU_ITEMS"), 35);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 31"), "querydesk");
    // The category -1 becomes 0, while the real category 3 of the second row is untouched.
    EXPECT_EQ(number("SELECT CATEG_DEBIT FROM FO_DEBIT_PERM WHERE NUM_DEBIT = 1"), 0);
    EXPECT_EQ(number("SELECT CATEG_DEBIT FROM FO_DEBIT_PERM WHERE NUM_DEBIT = 2"), 3);
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'CNI_0403'"), 0);
    EXPECT_EQ(count("GROUPES", "EL_GR = 'CNI_0403'"), 0);
    // 31: the query generator installed on the way.
    EXPECT_EQ(versions("RQ").section('/', 1), "04");
    // 33: renamed and removed reports.
    EXPECT_EQ(text("SELECT NM_ED FROM FO_ETATS WHERE CODE = 'AST_PERIOD'"),
              "Autorisation de Sortie de territoire - Cerfa 15646");
    EXPECT_EQ(count("FO_ETATS", "CODE = 'AST_VIERGE'"), 0);
    EXPECT_TRUE(hasTable("FO_DBP_FERM_TARD"));

    // A second run of the steps adds nothing.
    const QString once = fingerprint();
    auto again = updater("25");
    chain(*again, 26, 36);
    EXPECT_EQ(fingerprint(), once);
}

TEST_P(CniChain, TheProgramsRunInstallsTheMailProductAt27AndTheQueryGeneratorAt31) {
    OPEN_FORMS();
    // A result of 1 is the best possible here, since the data and query packages are absent and
    // give warnings.
    EXPECT_EQ(run("CNI"), 1) << failedRows().join("\n").toStdString();
    const QStringList h = headings();
    // Guards the fixed indexes read just below.
    ASSERT_GE(h.size(), 6);
    EXPECT_EQ(h[0], "Zororedizu Rudozozevazezed");
    EXPECT_EQ(h[1], "Mise à jour vers la version 26");
    EXPECT_EQ(h[2], "Mise à jour vers la version 27");
    // The mail product's block (with its configuration store's) before the second title.
    const int second = int(h.lastIndexOf("Zororedizu Rudozozevazezed"));
    EXPECT_GT(second, 3);
    EXPECT_TRUE(h.mid(3, second - 3).contains("Varnost")) << h.join(" | ").toStdString();
    EXPECT_EQ(h[second + 1], "Mise à jour vers la version 28");
    // The query generator's four steps come inside step 31.
    const int at31 = int(h.indexOf("Mise à jour vers la version 31"));
    // indexOf gives -1 for a missing heading, which would make the next line read the first
    // heading instead.
    ASSERT_GT(at31, 0);
    EXPECT_EQ(h[at31 + 1], "querydeskV2");
    EXPECT_EQ(h.last(), "Mise à jour vers la version 36");
    EXPECT_EQ(versions("CNI"), "04.19.00/36");
    EXPECT_NE(versions("VQM"), "absent");
    EXPECT_NE(versions("VQCFG"), "absent");
    EXPECT_EQ(versions("RQ").section('/', 1), "04");

    // Run again: nothing left to do.
    detect();
    log.Clear();
    EXPECT_EQ(run("CNI"), 0);
    // The title alone, with no step heading after it.
    EXPECT_EQ(headings(), QStringList({"Zororedizu Rudozozevazezed"}));
}

TEST_P(CniChain, AMailProductTheSiteHadIsNotReinstalledAt27) {
    OPEN_FORMS();
    auto u = updater("25");
    // Stops at 27 by calling the steps directly, which leaves the mail product uninstalled; the
    // row inserted next plays the site that already had it.
    chain(*u, 26, 27);
    // The site already runs the mail product at its version.
    exec("INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('VQM', "
         "'Varnost', '01.00.00', '01')");
    // Without a new detection the run would still work from what was read before the insert.
    detect();
    log.Clear();
    run("CNI");
    EXPECT_FALSE(headings().contains("Varnost")) << headings().join(" | ").toStdString();
    EXPECT_EQ(headings().first(), "Zororedizu Rudozozevazezed");
    EXPECT_EQ(versions("CNI"), "04.19.00/36");
}

TEST_P(CniChain, TheRoutinesKeepWhatTheSiteHasAndBindTheirValues) {
    OPEN_FORMS();
    // The routines are called directly, without a step around them, on a site still holding the
    // tables of 25.
    auto u = updater("28");
    // A report code of another family: nothing inserted, no detail.
    const int reports = count("FO_ETATS");
    // The result is 0 although nothing is inserted: a report already present is not a warning.
    EXPECT_EQ(u->AddReport("OE", "OE_FICHE", "Fiche signalétique", "OE_FICHE.ETA", "DOCUMENT", "D"),
              0);
    EXPECT_EQ(count("FO_ETATS"), reports);
    EXPECT_TRUE(findRow("Fiche signalétique ( OE_FICHE )")->Details.isEmpty());
    // A label code of another family: inserted, with the next key.
    EXPECT_EQ(u->AddFamilyLabel("QUALSIGN", "Qualité du signataire", "AD", "Adjoint délégué"), 0);
    // The site's labels hold keys 4 and 5, so the next one is 6.
    EXPECT_EQ(number("SELECT ID_LIB FROM FO_LIB WHERE TYPE_LIB = 'QUALSIGN'"), 6);
    EXPECT_EQ(u->AddFamilyLabel("QUALSIGN", "Qualité du signataire", "AD", "Autre texte"), 0);
    EXPECT_EQ(count("FO_LIB", "TYPE_LIB = 'QUALSIGN'"), 1);
    // Reads the last row of the log, so it must directly follow the repeated call, before another
    // routine writes its own row.
    EXPECT_TRUE(log.Rows.back().Details.contains("Famille déjà existante"));
    // The parameter's row text as the users know it.
    EXPECT_EQ(u->AddParameter("PARAMOE", "NBMAXOE", "5"), 0);
    EXPECT_NE(findRow(" Ajout d'un paramètre : PARAMOE/NBMAXOE)"), nullptr);
    // Quotes go in as values.
    EXPECT_EQ(u->AddReport("O'F", "C'D", "L'état d'O'Brien", "f'.eta", "LISTE", "L"), 0);
    // The doubled quote is SQL's way of writing C'D. Finding the row by it shows that the quote
    // was stored once, as given.
    EXPECT_EQ(text("SELECT NM_ED FROM FO_ETATS WHERE CODE = 'C''D'"), "L'état d'O'Brien");
    EXPECT_EQ(u->AddFamilyLabel("F'X", "Famille d'O'Neil", "C'1", "Lib'"), 0);
    EXPECT_EQ(text("SELECT INTITULE FROM FO_LIB WHERE TYPE_LIB = 'F''X'"), "Famille d'O'Neil");
}

TEST_P(CniChain, AFailedStepRollsBackAndItsRerunMatchesAnUninterruptedOne) {
    OPEN_FORMS();
    auto u = updater("25");
    chain(*u, 26, 28);
    // 29 fails on its labels, after its table, rights and columns.
    failOn("FO_LIB");
    // The step goes through RunStep here and not through the fixture's step, because the failure
    // is the expected outcome and its result is needed.
    const quint8 failed = u->RunStep([&] { return u->UpdateToVersion29(); });
    EXPECT_EQ(failed, 2);
    failOn({});
    // The table list is read again after the rollback, so that the checks and the rerun see the
    // tables as they now are.
    cnx->RefreshTables();
    EXPECT_EQ(u->DbVersion, "28");
    EXPECT_EQ(versions("CNI"), "04.11.00/28");
    EXPECT_FALSE(hasTable("FO_DT_OUV"));
    EXPECT_EQ(count("ELEMENTS", "APPLI_NI = 'CNI_0850'"), 0);
    step(*u, 29, &TMajNerolan::UpdateToVersion29);
    // Kept as text, because the site it describes is replaced when the second one is opened below.
    const QString rerun = fingerprint();

    // The same site without the failure.
    auto fresh = updater("25");
    OPEN_FORMS();
    // Created after the second opening, so that it works on the new site.
    auto v = updater("25");
    chain(*v, 26, 29);
    EXPECT_EQ(fingerprint(), rerun);
}

TEST_P(CniChain, AShippedDataPackageIsImportedFromBesideTheProgramOnly) {
    OPEN_FORMS();
    auto u = updater("27");
    QStringList imported;
    MajServices().ImportDataPackage = [&](const TRunConnexion&, const QString& path, const QString&,
                                          QStringList& report) {
        imported << path;
        report << "ok";
        return true;
    };
    // Absent: a warning row names the file beside the program.
    const QString expected = QDir(dir.path()).filePath("Datas/CNI_VarnostConfig_28.dbe");
    EXPECT_EQ(u->ImportShippedDataFile(".\\Datas\\CNI_VarnostConfig_28.dbe"), 1);
    // The importer must not even be called when the file is absent.
    EXPECT_TRUE(imported.isEmpty());
    ASSERT_NE(findRow("Importation d'un fichier de données"), nullptr);
    EXPECT_TRUE(
        findRow("Importation d'un fichier de données")->Details.join(" ").contains(expected));
    // Present: imported from there.
    QDir(dir.path()).mkpath("Datas");
    QFile f(expected);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_EQ(u->ImportShippedDataFile(".\\Datas\\CNI_VarnostConfig_28.dbe"), 0);
    // Comparing the whole list also proves that there was a single import across both calls.
    EXPECT_EQ(imported, QStringList{expected});
}

INSTANTIATE_TEST_SUITE_P(Engines, CniChain, KALMORA_ENGINES);

// The Oracle text of 29, written once from a SQLite site seen as Oracle.
class CniScriptText : public CniChain {};

// Steps 26 to 28 run for real on SQLite; only then is the connection presented as Oracle, so that
// step 29 writes Oracle text without an Oracle server.
TEST_P(CniScriptText, Step29ScriptsTheStorageClauseOfTheOpeningDates) {
    OPEN_FORMS();
    auto u = updater("25");
    chain(*u, 26, 28);
    cnx->TypeBase = ado::tbOracle;
    cnx->TableTablespace = "FO_DATA";
    // Set before the step, so that its statements go to script files instead of the database; the
    // last check, that the table does not exist, confirms it.
    scriptOnly = true;
    auto oracle = updater("28");
    oracle->UpdateToVersion29();
    scriptOnly = false;
    // Both scripts are joined so that the checks hold whichever of the two carries the table's
    // creation.
    const QString sql = script("Zororedizu Rudozozevazezed_29.sql") +
                        script("Zororedizu Rudozozevazezed_29_DDL.sql");
    EXPECT_TRUE(sql.contains("CREATE TABLE FO_DT_OUV")) << sql.left(2000).toStdString();
    // The spacing is part of the comparison, including the two blanks before STORAGE.
    EXPECT_TRUE(sql.contains("TABLESPACE FO_DATA  STORAGE (  INITIAL 100K NEXT 100K PCTINCREASE 0"))
        << sql.mid(sql.indexOf("FO_DT_OUV"), 600).toStdString();
    EXPECT_FALSE(hasTable("FO_DT_OUV"));
}

// SQLite alone, because the engine underneath only hosts the site and the text under test is
// Oracle's.
INSTANTIATE_TEST_SUITE_P(Engines, CniScriptText, ::testing::Values(Engine::SQLite), EngineName);
