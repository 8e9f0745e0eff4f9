// The population-register updater on a register site at 1: the steps chained on each other's
// output, the program's run with the query generator's reinstall and the rerun, the accent
// folding, a site without the older rights tables, script-only runs and a failed insert.
#include "ProductFixture.h"
#include "UCslBaseSchema.h"
#include "UMajCorsalis.h"

using namespace dbupgrade;

namespace {

// A test either drives single steps through updater() and step(), or lets run() take the whole
// chain. Both ways need OPEN_REGISTER first, since the helpers below read the site it opens.
class CslChain : public ProductFixture {
protected:
    // Returns false only when open() fails. A base script that fails marks the test as failed but
    // still returns true. The script goes straight to the ADO connection, so the table list is
    // refreshed before detect() looks at the site.
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(corsalis::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        detect();
        return true;
    }
    // Steps called directly do not pass through RunUpdate, so the starting version is set by hand
    // here.
    std::unique_ptr<TMajCorsalis> updater() {
        auto u = std::make_unique<TMajCorsalis>(record("CSL"));
        u->DbVersion = "01";
        return u;
    }
    QString person(int id, const QString& column) {
        return text(QString("SELECT %1 FROM PERSONNES WHERE ID_PERS = %2").arg(column).arg(id));
    }
    // Filters on the person alone, so it suits people with a single household link; someone in two
    // households would match two rows.
    QString link(int id, const QString& column) {
        return text(QString("SELECT %1 FROM PERSFOYER WHERE ID_PERS = %2").arg(column).arg(id));
    }
};

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would go on without a site. The do/while
// makes it one statement.
#define OPEN_REGISTER()                                                                            \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

// The cases fix the limits of the folding: lower-case accents stay, the ligature Œ is not split,
// mixed text changes only in its capitals, and empty text stays empty.
TEST(CorsalisFold, CapitalsLoseTheirAccentsAndTheRestStays) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"ÉLODIE", "ELODIE"},   {"élodie", "élodie"},  {"ÀÁÂÃÄÅ", "AAAAAA"},
                 {"ÇÐÑÝ", "CDNY"},       {"ŒUVRE", "ŒUVRE"},    {"Zoé L'ÈVE", "Zoé L'EVE"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TMajCorsalis::FoldAccents(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    // The list has gaps, so an index does not give the year: index 80, the 81st entry, is year 85,
    // and the 84th and last is year 100.
    EXPECT_EQ(TMajCorsalis::WeddingAnniversaries().size(), 84u);
    EXPECT_EQ(TMajCorsalis::WeddingAnniversaries()[78].second, "de Cire");
    EXPECT_EQ(TMajCorsalis::WeddingAnniversaries()[80].first, "85");
    EXPECT_EQ(TMajCorsalis::WeddingAnniversaries().back(),
              (std::pair<QString, QString>("100", "d'Eau")));
}

// One updater and one site go through all four steps, so the order of the blocks matters: each
// step works on the tables and rows the one before it left.
TEST_P(CslChain, StepsFrom1To5OnTheOutputOfEachOther) {
    OPEN_REGISTER();
    auto u = updater();
    step(*u, 2, &TMajCorsalis::UpdateToVersion2);
    EXPECT_EQ(count("CSL_TRANCHES"), 11);
    // The bands checked start at ten times (number - 1) plus 1: band 2 at 11, band 11 at 101. The
    // last one ends at 0 instead of a number above its start.
    EXPECT_EQ(text("SELECT DEB_TA || '-' || FIN_TA FROM CSL_TRANCHES WHERE ID_TA = 11"), "101-0");
    EXPECT_EQ(text("SELECT DEB_TA || '-' || FIN_TA FROM CSL_TRANCHES WHERE ID_TA = 2"), "11-20");
    EXPECT_EQ(person(3, "DECES_PERS"), "1");
    EXPECT_EQ(person(1, "DECES_PERS"), "0");
    EXPECT_EQ(person(3, "DEPART_PERS"), "1");
    EXPECT_EQ(count("CSL_ETATS", "FAMILLE = 'CARTE' AND BAC = 'Bac par défaut'"), 3);
    EXPECT_EQ(text("SELECT CAPTION FROM MENU_ITEMS WHERE ID = 18"), "Statistiques");
    // The profile is one text with CRLF between its lines, compared whole, so the order of the
    // items counts. The new item 18 stands at the end of the Outils line.
    EXPECT_EQ(text("SELECT CONTENT FROM MENU_PROFILS"),
              "IconSize=3\r\nPersonnes=1,3\r\nTraitement des données=2,4,17\r\n"
              "Paramètres=5,7,9,10,8,6\r\nOutils=14,11,13,16,18");
    EXPECT_EQ(count("CSL_DIV", "CODE = 'LIBFOYER'"), 1);

    // 3: the mothers' rows take the first keys, the fathers' the next ones.
    step(*u, 3, &TMajCorsalis::UpdateToVersion3);
    EXPECT_EQ(text("SELECT NOM_EXT FROM PERSONNES_EXT WHERE ID_INT = 1"), "ID_MERE");
    EXPECT_EQ(text("SELECT VALEUR_EXT FROM PERSONNES_EXT WHERE ID_INT = 2"), "2");
    EXPECT_EQ(count("PERSONNES_EXT", "ID_LIEN = 3"), 2);
    EXPECT_EQ(count("GROUPES", "GR_GR = 'CSL_ADMIN' AND EL_GR IN ('CSL_0306', 'CSL_0105')"), 2);
    EXPECT_EQ(text("SELECT DESC_NI FROM ELEMENTS WHERE APPLI_NI = 'CSL_0105'"),
              "Accès au journal des modifications des foyers");

    // The last argument is the result this step has to end with: 1, a warning. The other steps are
    // called without it.
    step(*u, 4, &TMajCorsalis::UpdateToVersion4, 1);
    for (const char* t : {"EDITIONS_IMAGES", "EDITIONS_PARAM", "ENTADR", "ENTITES", "TYPEENTITE"})
        EXPECT_TRUE(hasTable(t)) << t;
    EXPECT_TRUE(hasColumn("LOGPROP", "ID_PROP"));
    EXPECT_EQ(number("SELECT ID_PROP FROM LOGPROP"), 2);
    // Renumbered codes: each row with its own number, the new lists too.
    EXPECT_EQ(text("SELECT CODE FROM CSL_ETATS WHERE NUM_ED = 17"), "CSL-2-102-17");
    EXPECT_EQ(text("SELECT CODE FROM CSL_ETATS WHERE NUM_ED = 18"), "CSL-2-101-18");
    EXPECT_EQ(text("SELECT CODE FROM CSL_ETATS WHERE NUM_ED = 19"), "CSL-2-101-19");
    // The pattern would also match a bare prefix, since % accepts no characters at all. The next
    // check therefore rules out a code left without its number.
    EXPECT_EQ(count("CSL_ETATS", "CODE LIKE 'CSL-2-108-%' AND NM_ETAT = 'L_NOEL.ETA'"), 1);
    EXPECT_EQ(count("CSL_ETATS", "CODE = 'CSL-2-108-'"), 0);
    EXPECT_EQ(count("EDITIONS_PARAM", "PROPRIETAIRE_EP = 1"), 9);
    // The order numbers do not follow the ids: status 100 comes first, while status 2 gets number
    // 3.
    EXPECT_EQ(number("SELECT NORD_STATUT FROM STATUTFOYER WHERE ID_STATUT = 100"), 1);
    EXPECT_EQ(number("SELECT NORD_STATUT FROM STATUTFOYER WHERE ID_STATUT = 2"), 3);
    EXPECT_EQ(count("TYPEADR", "ID_TYPEADR = 100 AND PERSONNE_TYPEADR = 0 AND ENTITE_TYPEADR = 1"),
              1);
    EXPECT_EQ(count("TYPEADR", "ID_TYPEADR = 1 AND PERSONNE_TYPEADR = 1 AND ENTITE_TYPEADR = 1"),
              1);
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'CSL_1401'"),
              "Gestion des modèles - Bouton Nouveau");
    EXPECT_EQ(text("SELECT DES_NI FROM ELEMENTS WHERE APPLI_NI = 'CSL_4001'"), "Outils/querydesk");
    // The sum is split by origin: one right from before step 3, the two of step 3 checked above,
    // and seven from step 4, ten in all.
    EXPECT_EQ(count("GROUPES", "GR_GR = 'CSL_ADMIN'"), 1 + 2 + 7);
    // Capitals folded, a lower-case accent kept, an empty name written as null.
    EXPECT_EQ(person(1, "NOM_MAJU_PERS"), "LEFEVRE");
    EXPECT_EQ(person(3, "PREN_MAJU_PERS"), "Zoé");
    EXPECT_EQ(count("PERSONNES", "ID_PERS = 1 AND NOM_USA_MAJU_PERS IS NULL"), 1);
    EXPECT_EQ(count("MENU_ITEMS"), 5);

    // 5: the dead child keeps its departure date; the person without death date is departed.
    exec("UPDATE PERSONNES SET DECES_PERS = 1, DEPART_PERS = 0, DTDEC_PERS = '' WHERE ID_PERS = 1");
    step(*u, 5, &TMajCorsalis::UpdateToVersion5);
    // Person 1 is now dead without a date and not marked as departed. The link still has to read
    // as departed, with an empty departure date, and the arrival date is filled all the same.
    EXPECT_EQ(link(1, "DEPART_FOYER"), "1");
    EXPECT_EQ(link(1, "DTDEPART_FOYER"), "");
    EXPECT_EQ(link(1, "DTARR_FOYER"), "20000101");
    EXPECT_EQ(link(2, "DTDEPART_FOYER"), "20230115");
    EXPECT_EQ(link(3, "DTDEPART_FOYER"), "20150101");
    EXPECT_EQ(link(3, "DEPART_FOYER"), "1");
    EXPECT_EQ(count("CSL_LIB", "TYPE_LIB = 'NOCES'"), 84);
    EXPECT_EQ(text("SELECT LIB FROM CSL_LIB WHERE TYPE_LIB = 'NOCES' AND CODE_LIB = '25'"),
              "d'Argent");
    // The new labels share the table with other types, so a label of another type is checked to be
    // still there once.
    EXPECT_EQ(count("CSL_LIB", "TYPE_LIB = 'PROFESSION' AND LIB = 'Boulanger'"), 1);
    EXPECT_EQ(versions("CSL"), "01.05.00/05");
}

TEST_P(CslChain, TheProgramsRunReinstallsTheQueryGeneratorAndASecondRunChangesNothing) {
    OPEN_REGISTER();
    // A result of 1 is the warning of step 4 and not a failure, which is why the list of failed
    // rows must be empty as well.
    EXPECT_EQ(run("CSL"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(failedRows(), QStringList());
    const QStringList h = headings();
    // One title a pass, the query generator's own run between the passes to 3 and 4.
    EXPECT_EQ(h.count("Corsalis"), 5);
    EXPECT_EQ(h.last(), "Mise à jour vers la version 5");
    EXPECT_EQ(versions("CSL"), "01.05.00/05");
    EXPECT_NE(versions("RQ"), "absent");
    const int labels = count("CSL_LIB");
    const int links = count("PERSONNES_EXT");
    // Detecting again makes the second run start from the versions the first one wrote, and
    // clearing the log leaves only the second run's headings to compare.
    detect();
    log.Clear();
    EXPECT_EQ(run("CSL"), 0);
    EXPECT_EQ(headings(), QStringList({"Corsalis"}));
    EXPECT_EQ(count("CSL_LIB"), labels);
    EXPECT_EQ(count("PERSONNES_EXT"), links);
}

TEST_P(CslChain, OnASiteWithTheSharedRightsOnlyStep4WarnsForTheOlderTables) {
    OPEN_REGISTER();
    auto u = updater();
    step(*u, 2, &TMajCorsalis::UpdateToVersion2);
    step(*u, 3, &TMajCorsalis::UpdateToVersion3);
    // The older tables go only after step 3, which writes its rights into them and has to end
    // without a warning. The shared tables then get a product row at 03 and one group for step 4
    // to find.
    exec("DROP TABLE ELEMENTS; DROP TABLE GROUPES");
    exec(SharedRightsLayout);
    exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES "
         "(5, 'CSL', 'Corsalis', '', '01.03.00', '03');"
         "INSERT INTO VQ_GROUPES (ID_GROUP, NOM, CODE) VALUES (2, 'Population', 'CSL_ADMIN')");
    step(*u, 4, &TMajCorsalis::UpdateToVersion4, 1);
    EXPECT_EQ(count("VQ_ELEMENTS", "ID_APPLI = 5"), 7);
    // Seven rights for the single CSL_ADMIN group give seven grants.
    EXPECT_EQ(count("VQ_DRT_GROUPES", "ID_GROUP = 2"), 7);
    EXPECT_EQ(versions("CSL"), "01.04.00/04");
}

TEST_P(CslChain, ScriptOnlyStepsLeaveTheDatabaseAsItIs) {
    OPEN_REGISTER();
    scriptOnly = true;
    auto u = updater();
    u->RunStep([&] { return u->UpdateToVersion2(); });
    scriptOnly = false;
    // The new table must not exist, and the two tables that step 2 otherwise adds rows to must
    // still be empty.
    EXPECT_FALSE(hasTable("CSL_TRANCHES"));
    EXPECT_EQ(count("CSL_DIV"), 0);
    EXPECT_EQ(count("MENU_ITEMS"), 0);
    EXPECT_TRUE(script("Corsalis_2.sql").contains("CSL_TRANCHES (ID_TA, DEB_TA, FIN_TA)"));
    // The step to 5 on a site at 4 writes its labels to the script only.
    OPEN_REGISTER();
    auto v = updater();
    // The steps to 2, 3 and 4 run for real, so that only the step to 5 is held back from the
    // database.
    for (auto s : {&TMajCorsalis::UpdateToVersion2, &TMajCorsalis::UpdateToVersion3,
                   &TMajCorsalis::UpdateToVersion4})
        v->RunStep([&] { return ((*v).*s)(); });
    scriptOnly = true;
    v->RunStep([&] { return v->UpdateToVersion5(); });
    scriptOnly = false;
    EXPECT_EQ(count("CSL_LIB", "TYPE_LIB = 'NOCES'"), 0);
    // Each label has its own INSERT, so the script names the table 84 times.
    EXPECT_EQ(script("Corsalis_5.sql").count("CSL_LIB (ID_LIB, TYPE_LIB"), 84);
}

TEST_P(CslChain, AFailedLabelInsertNamesItsStatementAndTheRerunCompletes) {
    OPEN_REGISTER();
    // The optional group lets the pattern match the table name with or without a schema prefix.
    failOn("INSERT INTO (\\w+\\.)?CSL_LIB");
    EXPECT_EQ(run("CSL"), 2);
    failOn({});
    EXPECT_EQ(text("SELECT VERSION_BD FROM APPLI WHERE APPLI_AP = 'CSL'"), "04");
    const TMajRow* head = nullptr;
    // There is no break, so the last row with this text is kept. The pointer leads into log.Rows
    // and must not be used after the log is cleared below.
    for (const auto& r : log.Rows)
        if (r.Text == "Mise à jour vers la version 5")
            head = &r;
    ASSERT_NE(head, nullptr);
    // The heading's status and the result of run() are separate values: 3 here, 2 there.
    EXPECT_EQ(head->Status, 3);
    ASSERT_FALSE(head->Details.isEmpty());
    EXPECT_TRUE(head->Details.first().startsWith("Erreur lors de l'exécution de la requête : "
                                                 "INSERT INTO CSL_LIB"))
        << head->Details.first().toStdString();
    detect();
    log.Clear();
    // The rerun starts at 04 and does not repeat step 4, so it ends with 0 where a full run ends
    // with 1. Exactly 84 labels show that none was doubled.
    EXPECT_EQ(run("CSL"), 0) << failedRows().join("\n").toStdString();
    EXPECT_EQ(count("CSL_LIB", "TYPE_LIB = 'NOCES'"), 84);
}

INSTANTIATE_TEST_SUITE_P(Engines, CslChain, KALMORA_ENGINES);
