// The online-forms updater on a web database at 1: the copy into the new model (nulls, quotes,
// users without dossiers), the drop of the earlier tables, a rerun, a database shared with other
// products, a failed copy that keeps the earlier tables, and script-only mode.
#include "ProductFixture.h"
#include "UFwBaseSchema.h"
#include "UMajNerolanWeb.h"

using namespace dbupgrade;

namespace {

// One statement a line, since openSite splits the text at line ends: no statement may run over two
// lines. User 1 has dossiers 10 and 11, user 2 has none, and dossier 11 leaves TEXTE_STATUT null.
// The doubled quotes are SQL escapes: 'L''HERMITE' is stored as L'HERMITE.
const char* WebSite =
    R"(INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE, PASSWORD, CIV_UTILIS, MAIL_UTILIS, VISITE_UTILIS, REPONSE, ACTIF_UTILIS) VALUES (1, 'L''HERMITE', 'Anne', 'alh', 'x''y', 2, 'a@b.fr', '20250101', 'chat', 1)
INSERT INTO PLM_UTILIS (ID_UTILIS, NOM, PRENOM, CODE, ACTIF_UTILIS) VALUES (2, 'MARTIN', 'Paul', 'pm', 0)
INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE, DATE_DOSSIER, STATUT, TEXTE_STATUT) VALUES (10, 1, 'CNI', '20250102', 3, 'Reçu')
INSERT INTO PLM_DOSSIER_UTILIS (ID_DOSSIER, ID_UTILIS, ID_TYPE, DATE_DOSSIER, STATUT) VALUES (11, 1, 'AST', '20250103', 1)
INSERT INTO PLM_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, LIB_PARA) VALUES ('WEB', 'URL', 'ACCUEIL', 'https://mairie.example/l''accueil')
INSERT INTO VQ_ELEMENTS (ID_ELEMENT, ID_APPLI, NOM) VALUES (1, 2, 'Consultation'))";

class FwUpdater : public ProductFixture {
protected:
    // The tables and rows go in straight through the ADO connection, so the table list is
    // refreshed and the products detected only after them.
    bool openSite() {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(nerolanweb::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        for (const QString& s : QString(WebSite).split('\n', Qt::SkipEmptyParts))
            data->ADOCnx.execute(s);
        cnx->RefreshTables();
        detect();
        return true;
    }
    // For a test that calls a step directly, without run(): the starting version is then set by
    // hand.
    std::unique_ptr<TMajNerolanWeb> updater() {
        auto u = std::make_unique<TMajNerolanWeb>(record("FW"));
        u->DbVersion = "01";
        return u;
    }
};

// A macro and not a function: ASSERT_TRUE returns from the function it stands in, which has to be
// the test itself for a site that did not open to end it.
#define OPEN_WEB()                                                                                 \
    do {                                                                                           \
        if (postgres()) {                                                                          \
            KALMORA_REQUIRE_POSTGRES(pg_);                                                         \
            (void)pg_;                                                                             \
        }                                                                                          \
        ASSERT_TRUE(openSite());                                                                   \
    } while (false)

} // namespace

TEST_P(FwUpdater, TheRunCopiesIntoTheNewModelAndDropsTheEarlierTables) {
    OPEN_WEB();
    // The right of the earlier rights tables goes with them, named: a warning.
    EXPECT_EQ(run("FW"), 1) << failedRows().join("\n").toStdString();
    ASSERT_NE(findRow(" Lignes non reprises dans les nouvelles tables"), nullptr);
    // VQ_ELEMENTS held the one row that no copy carries. The whole list is compared, so a copied
    // table reported as lost would fail here too.
    EXPECT_EQ(findRow(" Lignes non reprises")->Details,
              QStringList({"VQ_ELEMENTS : 1 ligne(s) supprimée(s) avec la table"}));
    EXPECT_EQ(headings(), QStringList({"Fenwarda", "Mise à jour vers la version 2"}));
    EXPECT_EQ(versions("FW"), "01.04.00/02");
    // The apostrophe has to come through the copy as part of the value, neither ending the SQL
    // text nor staying doubled.
    EXPECT_EQ(text("SELECT NOM FROM PLM_USER WHERE ID_USER = 1"), "L'HERMITE");
    EXPECT_EQ(text("SELECT PASSWORD FROM PLM_USER WHERE ID_USER = 1"), "x'y");
    EXPECT_EQ(text("SELECT LOGIN FROM PLM_USER WHERE ID_USER = 2"), "pm");
    EXPECT_EQ(count("PLM_USER", "ID_USER = 2 AND MAIL_USER IS NULL AND QUESTION IS NULL"), 1);
    // A user without dossiers gets no demand; a null status text stays null.
    EXPECT_EQ(count("PLM_DEMAND"), 2);
    EXPECT_EQ(count("PLM_DEMAND", "ID_USER_ORIGIN = 2"), 0);
    EXPECT_EQ(text("SELECT STATUS_TXT FROM PLM_DEMAND WHERE ID_DEMAND = 10"), "Reçu");
    EXPECT_EQ(count("PLM_DEMAND", "ID_DEMAND = 11 AND STATUS_TXT IS NULL AND STATUS_CODE = 1"), 1);
    EXPECT_EQ(text("SELECT VAL_PARA FROM PLM_INFOGEN"), "https://mairie.example/l'accueil");
    for (const char* t : {"PLM_UTILIS", "PLM_DOSSIER_UTILIS", "PLM_INFOGENE", "PLM_ADRESSE",
                          "PLM_INDIVIDU", "VQ_ELEMENTS", "VQ_GROUPES", "VQ_DRT_GROUPES",
                          "VQ_UTILIS", "VQ_JOURNAL", "VQ_SITE"})
        EXPECT_FALSE(hasTable(t)) << t;
    // VQ_APPLI shares its prefix with the dropped tables but holds the product versions, so the
    // drop has to spare it.
    for (const char* t : {"PLM_SITE", "PLM_PARTNER", "VQ_APPLI"})
        EXPECT_TRUE(hasTable(t)) << t;

    // A second run from the version the first one recorded, with the log cleared so that only its
    // own rows are checked. No step is due at 2: the product heading stands alone, and two users
    // show that nothing was copied twice.
    detect();
    log.Clear();
    EXPECT_EQ(run("FW"), 0);
    EXPECT_EQ(headings(), QStringList({"Fenwarda"}));
    EXPECT_EQ(count("PLM_USER"), 2);
}

TEST_P(FwUpdater, ADatabaseOfOtherProductsIsRefusedUntouched) {
    OPEN_WEB();
    // A second product's row in VQ_APPLI makes the database a shared one. The checks below want
    // the earlier tables still there and PLM_USER absent: the refusal leaves neither drops nor a
    // half-built model.
    exec("INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, VERSION_PRG, VERSION_BD) VALUES (3, 'CNI', "
         "'Formulaires', '04.19.00', '36')");
    detect();
    EXPECT_EQ(run("FW"), 2);
    EXPECT_NE(findRow("utilisée par d'autres produits : mise à jour refusée"), nullptr);
    EXPECT_EQ(versions("FW"), "01.03.00/01");
    EXPECT_TRUE(hasTable("VQ_ELEMENTS"));
    EXPECT_TRUE(hasTable("PLM_UTILIS"));
    EXPECT_FALSE(hasTable("PLM_USER"));
}

TEST_P(FwUpdater, AFailedCopyKeepsTheEarlierTables) {
    // The statement that fails: a read, then an insert.
    for (const char* pattern : {"PLM_INFOGENE", "STATUS_TXT\\W*\\)\\s*VALUES"}) {
        OPEN_WEB();
        // The first pattern ends in E, so it matches the earlier table and not the new
        // PLM_INFOGEN. The second matches the insert whose column list ends with STATUS_TXT, with
        // or without a closing quote before the parenthesis.
        failOn(pattern);
        EXPECT_EQ(run("FW"), 1) << pattern;
        // Lifted before the next pass, whose own insert into PLM_INFOGENE would otherwise match
        // the first pattern.
        failOn({});
        EXPECT_NE(findRow("les anciennes tables sont conservées"), nullptr) << pattern;
        for (const char* t : {"PLM_UTILIS", "PLM_DOSSIER_UTILIS", "PLM_INFOGENE", "VQ_ELEMENTS"})
            EXPECT_TRUE(hasTable(t)) << pattern << " " << t;
        EXPECT_EQ(count("PLM_DOSSIER_UTILIS"), 2);
    }
}

TEST_P(FwUpdater, ScriptOnlyWritesTheCopiesAndDropsAndChangesNothing) {
    OPEN_WEB();
    scriptOnly = true;
    auto u = updater();
    u->UpdateToVersion2();
    scriptOnly = false;
    // Identifiers as written, whatever the engine's quoting and schema.
    const QString sql = script("Fenwarda_2.sql").remove('"').toUpper().remove("PUBLIC.");
    EXPECT_TRUE(sql.contains("PLM_USER")) << sql.left(800).toStdString();
    EXPECT_TRUE(sql.contains("DROP TABLE PLM_UTILIS")) << sql.right(1500).toStdString();
    EXPECT_FALSE(hasTable("PLM_USER"));
    EXPECT_TRUE(hasTable("PLM_UTILIS"));
    EXPECT_EQ(versions("FW"), "01.03.00/01");
}

INSTANTIATE_TEST_SUITE_P(Engines, FwUpdater, KALMORA_ENGINES);
