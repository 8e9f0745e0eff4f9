// A dangerous-dogs site at 04 from the base script holding the dirt older sites hold, run by the
// program to 09 on SQLite and PostgreSQL, where the older rights tables go: the last version, no
// error row, and every old row either in the table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UMajGalvory.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The older users go to the shared users before their table is dropped.
    {"utilisateur sans droits",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, PROFIL_UT, DR_UT) VALUES ('leroy', "
     "'Leroy', NULL, NULL, NULL, NULL)",
     "SELECT count(*) FROM VQ_UTILIS WHERE upper(CODE) = 'LEROY'"},
    {"deux utilisateurs à la casse près",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, PROFIL_UT, DR_UT) VALUES ('DUPONT', "
     "'Dupont bis', 'Dupont Alain', '', 0, 'CHW=AGENT')",
     "SELECT CASE WHEN count(*) = 2 THEN 1 ELSE 0 END FROM VQ_UTILIS WHERE upper(CODE) = "
     "'DUPONT'"},
    {"code d'utilisateur suivi de blancs",
     "INSERT INTO UTILIS (N_UT, NOM_UT, NM_UT, PASSW_UT, PROFIL_UT, DR_UT) VALUES ('durand  ', "
     "'Durand', 'Durand Léa', '', 0, 'CHW=AGENT')",
     "SELECT count(*) FROM VQ_UTILIS WHERE upper(rtrim(CODE)) = 'DURAND'"},
    // A vaccination date that holds no date: the dog stays, named.
    {"date de vaccination illisible",
     "INSERT INTO GALVORY_IDENT (NUMORDRE, NOMCHIEN, CD_RACE, NOMPROP, VACCDATE) VALUES (4, "
     "'Rox', 1, 'Morel', '2024-02')",
     "SELECT count(*) FROM GALVORY_IDENT WHERE NUMORDRE = 4 AND NOMCHIEN = 'Rox'",
     "Date de vaccination illisible pour le dossier 4"},
};

class ChwDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(ApplyBaseSchema(data->ADOCnx, TMajGalvory::BaseSchema(), error))
            << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(ChwDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    EXPECT_LE(run("CHW"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("CHW"), "02.01.00/09");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, ChwDirtyRows, KALMORA_ENGINES);

} // namespace
