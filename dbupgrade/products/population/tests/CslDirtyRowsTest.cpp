// A population site from the base script holding the dirt older sites hold, run by the program
// to 05 on SQLite and PostgreSQL: the last version, no error row, and every old row either in the
// table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UCslBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The households' links get the persons' dates, one link at a time.
    {"lien d'une personne disparue",
     "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (99, 1, 1)",
     "SELECT count(*) FROM PERSFOYER WHERE ID_PERS = 99 AND ID_FOYER = 1"},
    {"personne dans deux foyers",
     "INSERT INTO FOYER (ID_FOYER, LIB_FOYER, ID_LOG) VALUES (2, 'Famille Martin', 1);\n"
     "INSERT INTO PERSONNES (ID_PERS, NOM_PERS, TYPE_PERS, DTARR_PERS, DTDEP_PERS) VALUES (4, "
     "'Martin', 1, '20100101', '20200101');\n"
     "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (4, 1, 1);\n"
     "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (4, 2, 1)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM PERSFOYER WHERE ID_PERS = 4 AND "
     "DTARR_FOYER = '20100101' AND DTDEPART_FOYER = '20200101'"},
    {"lien en double",
     "INSERT INTO PERSFOYER (ID_PERS, ID_FOYER, ID_STATUT) VALUES (2, 1, 1)",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM PERSFOYER WHERE ID_PERS = 2 AND "
     "ID_FOYER = 1"},
    // Upper-case names lose their accents; empty and null names stay empty.
    {"noms majuscules accentués, vides et nuls",
     "INSERT INTO PERSONNES (ID_PERS, NOM_PERS, TYPE_PERS, NOM_MAJU_PERS, NOM_MAR_MAJU_PERS, "
     "NOM_USA_MAJU_PERS) VALUES (5, 'Éloïse', 1, 'ÉLOÏSE', NULL, '')",
     "SELECT count(*) FROM PERSONNES WHERE ID_PERS = 5 AND NOM_MAJU_PERS = 'ELOISE' AND "
     "NOM_PERS = 'Éloïse'"},
};

class CslDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(corsalis::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(CslDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    EXPECT_LE(run("CSL"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("CSL"), "01.05.00/05");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, CslDirtyRows, KALMORA_ENGINES);

} // namespace
