// Old rows as sites hold them (a court title already there, a site with no code nor name,
// settings with null values, a 2017 register), all on one civil-status site from the base
// script alone, run from 19 to 41: the last version, no error row, and every row either found
// where the version carries it or named in the report.
#include "EcFixture.h"
#include "KalmoraDirtyRows.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

// Each case gives a name, the SQL that puts the old row in, and a count that finds the row after
// the upgrade. The order matters: the PACS case has no insert of its own and looks for the 'P'
// register of commune 1 and year 2017, which follows from the marriage register just before it,
// and act 7001 at the end points to that same register 2017. A case that adds three rows turns its
// count into 1 or 0. Codes in small letters must not be taken for the system ones: 'mn_autre'
// keeps 'P.A.C.S.' in its label, while 'MN_AUTRE_divers' has it rewritten as 'PACS'.
const std::vector<DirtyCase> dirtyCases = {
    {"site sans code ni nom",
     "INSERT INTO VQ_SITE (ID_SITE, NOM, CD_INSEE_COM) VALUES (1, NULL, NULL)",
     "SELECT count(*) FROM VQ_SITE WHERE ID_SITE = 1"},
    {"titre du tribunal déjà présent",
     "INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, NUM_ORD, SYSTEM, HIDE, ID_SITE) "
     "VALUES (900, 1, 'GREF1', 'le greffier en chef (d''origine)', 3, 1, 0, 0)",
     "SELECT count(*) FROM EC_LIB WHERE ID_LIB = 900 AND LIBELLE = 'le greffier en chef "
     "(d''origine)'"},
    {"paramètre aux valeurs nulles",
     "INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA, LIB_PARA) VALUES "
     "('PARAM', 'ACTE', 'SITE_ACTE', NULL, NULL)",
     "SELECT count(*) FROM EC_INFOGENE WHERE CLE_PARA = 'SITE_ACTE'"},
    {"registre de mariage de 2017",
     "INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
     "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (2017, 1, 'M', '20170101 ', "
     "'2017', '1', 1, '1', 1, 0)",
     "SELECT count(*) FROM EC_REGISTRE WHERE ID_REG = 2017 AND TREG = 'M'"},
    {"registre de mariage de 2017 : son registre des PACS", "",
     "SELECT count(*) FROM EC_REGISTRE WHERE ID_COMMUNE = 1 AND TREG = 'P' AND ANNEE = '2017'"},
    {"registre de mariage en minuscule",
     "INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
     "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (2018, 1, 'm', '20180101', "
     "'2018', '1', 1, '1', 1, 0)",
     "SELECT count(*) FROM EC_REGISTRE WHERE ID_REG = 2018"},
    {"registre à l'année entourée de blancs",
     "INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
     "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (2019, 1, 'M ', '        ', "
     "' 19 ', '1', 1, '1', 1, 0)",
     "SELECT count(*) FROM EC_REGISTRE WHERE ID_REG = 2019"},
    {"registre sans année",
     "INSERT INTO EC_REGISTRE (ID_REG, ID_COMMUNE, TREG, DT_CREATION, ANNEE, NUMERO, "
     "TYPE_NUM, NUM_SUIVANT, FORMAT_ACTES, REG_COMMUN) VALUES (2020, 1, 'M', NULL, "
     "'', NULL, 1, NULL, 1, 0)",
     "SELECT count(*) FROM EC_REGISTRE WHERE ID_REG = 2020"},
    {"libellé au code en minuscules",
     "INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, NUM_ORD, SYSTEM, HIDE, ID_SITE) "
     "VALUES (901, 1, 'gref1', 'Hélène', 4, 1, 0, 0)",
     "SELECT count(*) FROM EC_LIB WHERE ID_LIB = 901"},
    {"édition au code en minuscules",
     "INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (900, 'lf_perso', 'Livret')",
     "SELECT count(*) FROM EC_EDITIONS WHERE ID_EDT = 900 AND EDT_SPECIF IS NULL"},
    // Codes told apart by their letters' case on every engine, as PostgreSQL's LIKE does.
    {"éditions système aux suffixes en minuscules",
     "INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (901, 'N_registre', 'Registre');\n"
     "INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (902, 'M1_create', 'Création');\n"
     "INSERT INTO EC_EDITIONS (ID_EDT, CODE, NOM) VALUES (903, 'D_Brouillon', 'Brouillon')",
     "SELECT CASE WHEN count(*) = 3 THEN 1 ELSE 0 END FROM EC_EDITIONS WHERE ID_EDT IN (901, "
     "902, 903) AND SYSTEM IS NULL"},
    {"sous-type de mention au code en minuscules",
     "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE) VALUES (9001, 1, "
     "'mn_autre', 'Dissolution du P.A.C.S.')",
     "SELECT count(*) FROM EC_SSTYPE WHERE ID_STYPE = 9001 AND SSTYPE = 'Dissolution du "
     "P.A.C.S.'"},
    {"sous-type de mention au suffixe divers en minuscules",
     "INSERT INTO EC_SSTYPE (ID_STYPE, ID_TYPE_ACTE, CODE, SSTYPE) VALUES (9002, 1, "
     "'MN_AUTRE_divers', 'Rupture du P.A.C.S.')",
     "SELECT count(*) FROM EC_SSTYPE WHERE ID_STYPE = 9002 AND SSTYPE = 'Rupture du PACS'"},
    {"donnée d'une colonne de type de voie en minuscules",
     "INSERT INTO EC_MENT_CDEF (ID_COLUMN, CD_COLUMN) VALUES (9001, 'ADR_type_voie');\n"
     "INSERT INTO EC_MENT_CDATA (ID_CDATA, ID_COLUMN, V_NUM) VALUES (9001, 9001, 1)",
     "SELECT count(*) FROM EC_MENT_CDATA C JOIN EC_MENT_CDEF D ON D.ID_COLUMN = C.ID_COLUMN "
     "WHERE C.ID_CDATA = 9001 AND C.V_NUM = 1 AND C.V_STR IS NULL AND D.CD_COLUMN = "
     "'ADR_type_voie'"},
    {"libellé au code suivi de blancs",
     "INSERT INTO EC_LIB (ID_LIB, ID_FAMILLE, CODE, LIBELLE, NUM_ORD, SYSTEM, HIDE, ID_SITE) "
     "VALUES (902, 1, 'GREF1  ', '  ', 5, 1, 0, 0)",
     "SELECT count(*) FROM EC_LIB WHERE ID_LIB = 902"},
    {"paramètre à la clé suivie de blancs",
     "INSERT INTO EC_INFOGENE (FAM_PARA, TYPE_PARA, CLE_PARA, NBRE_PARA, LIB_PARA) VALUES "
     "('PARAM', 'ACTE', 'SITE_ACTE ', 1, '  ')",
     "SELECT count(*) FROM EC_INFOGENE WHERE CLE_PARA LIKE 'SITE_ACTE%'"},
    {"site au nom de blancs",
     "INSERT INTO VQ_SITE (ID_SITE, NOM, CD_INSEE_COM) VALUES (92, '   ', '  ')",
     "SELECT count(*) FROM VQ_SITE WHERE ID_SITE = 92"},
    {"acte aux noms accentués",
     "INSERT INTO EC_ACTE (ID_ACTE, ID_REGISTRE, ID_TYPE_ACTE, TREG, NUM_ACTE, DT_EVN_N, "
     "TIT1_NOM1_MAJ, TIT1_PRENOMS_MAJ, STATUT) VALUES (7001, 2017, 1, 'M', ' 1 ', '2017010 ', "
     "'LEFÈVRE', 'Hélène', 1)",
     "SELECT count(*) FROM EC_ACTE WHERE ID_ACTE = 7001"},
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own, to be
// instantiated over the engines at the end of the file.
class EcDirtyRows : public EcFixture {};

TEST_P(EcDirtyRows, EveryOldRowIsCarriedOrNamed) {
    OPEN_SITE();
    // Without the sample site, the counts by fixed id see only the rows of the base script and
    // those inserted below.
    ASSERT_TRUE(openSite(false));
    // The rows go in before the run, while the tables still have their old columns, so every step
    // up to 41 meets them.
    insertDirty(dirtyCases);
    run("EC");
    // The part after the first slash is the version compared here. An assertion rather than an
    // expectation: had the run stopped on the way, the checks below would speak of a half-upgraded
    // database.
    ASSERT_EQ(versions("EC").section('/', 1), "41") << failedRows().join("\n").toStdString();
    EXPECT_TRUE(failedRows().isEmpty()) << failedRows().join("\n").toStdString();
    // Gives back the cases that are not met, so a failure prints their names instead of a bare
    // count.
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

// A label the database refuses: the failed row shows the database's own message.
TEST_P(EcDirtyRows, AFailedStatementsRowShowsTheDatabasesMessage) {
    OPEN_SITE();
    // The table of labels has to be empty for the next statement: PostgreSQL tests a new check
    // against the rows already there, and their null would make it refuse the column.
    ASSERT_TRUE(openSite(false));
    // The upgrade knows nothing of this column, so its inserts into EC_LIB leave it null and the
    // check refuses them. The column itself can still be added without a default value.
    exec("ALTER TABLE EC_LIB ADD COLUMN OBLIGATOIRE INTEGER CHECK (OBLIGATOIRE IS NOT NULL)");
    EXPECT_EQ(run("EC"), 2);
    const TMajRow* label = findRow("Ajout d'un libellé");
    // Stops here when the row is not found, since the pointer is read just after.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Status, 3);
    const QString details = label->Details.join("\n");
    EXPECT_TRUE(details.contains("Message de la base de données : ")) << details.toStdString();
    // Both engines use the word in their message, SQLite in capitals and PostgreSQL in small
    // letters, hence the comparison without case.
    EXPECT_TRUE(details.contains("check", Qt::CaseInsensitive)) << details.toStdString();
}

// Site names longer than the site history's columns (80 and 30): named on both engines, where
// PostgreSQL refused the copy with no row named and SQLite kept them whole; the site stays at 29.
TEST_P(EcDirtyRows, SiteNamesTooLongForTheHistoryStopStep30) {
    OPEN_SITE();
    ASSERT_TRUE(openSite(false));
    // 6 + 75 = 81 characters, one more than the 80 allowed. The accented letter takes two bytes in
    // UTF-8, so a length counted in bytes would give 156 and not the 81 expected in the message
    // below.
    const QString commune = "Saint-" + QString(75, u'é');
    // 12 + 19 = 31 characters, one more than the 30 allowed.
    const QString department = "Département " + QString(19, u'x');
    exec("INSERT INTO VQ_SITE (ID_SITE, NOM, NOM_COM, NOM_DEPART) VALUES (5, 'Annexe', '" +
         commune + "', '" + department + "')");
    EXPECT_EQ(run("EC"), 2);
    // Step 30 is the one that fails, so the version recorded is that of the last step that went
    // through.
    EXPECT_EQ(versions("EC").section('/', 1), "29");
    const TMajRow* history = findRow("Historique des sites");
    ASSERT_NE(history, nullptr);
    const QString details = history->Details.join("\n");
    // The message must give the table, the key, the column, the whole value, its length and the
    // limit, so that the site can find the row and shorten it.
    EXPECT_TRUE(details.contains("VQ_SITE ID_SITE = 5 : NOM_COM = '" + commune +
                                 "' (81 caractères, 80 au plus)"))
        << details.toStdString();
    // The same site breaks both limits, and both must be named in one run: a check that stopped at
    // the first long column would fail here.
    EXPECT_TRUE(details.contains("VQ_SITE ID_SITE = 5 : NOM_DEPART = '" + department +
                                 "' (31 caractères, 30 au plus)"))
        << details.toStdString();
    // The refused step must not leave its history table behind.
    EXPECT_FALSE(hasTable("VQ_HISTO_SITE"));
}

// Runs every test above once for each engine of the list, so an expectation written here has to
// hold for all of them.
INSTANTIATE_TEST_SUITE_P(Engines, EcDirtyRows, KALMORA_ENGINES);

} // namespace
