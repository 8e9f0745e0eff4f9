// A forms site at 25 from the base script holding the dirt older sites hold, run by the program
// to 36 on SQLite and PostgreSQL: the last version, no error row, and every old row either in the
// table that carries it or named in the report.
#include "KalmoraDirtyRows.h"
#include "ProductFixture.h"
#include "UFoBaseSchema.h"

using namespace dbupgrade;
using ::kalmora::test::DirtyCase;

namespace {

const std::vector<DirtyCase> dirtyCases = {
    // The older rights' codes lose the blanks a fixed width left.
    {"droit au code entouré de blancs",
     "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES (' CNI_0200 ', 'Droit aux blancs ')",
     "SELECT count(*) FROM ELEMENTS WHERE APPLI_NI = 'CNI_0200' AND DES_NI = 'Droit aux blancs'"},
    {"lien de groupe aux codes entourés de blancs",
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN ', ' CNI_0200')",
     "SELECT CASE WHEN count(*) = 1 THEN 1 ELSE 0 END FROM GROUPES WHERE GR_GR = 'CNI_ADMIN' "
     "AND EL_GR = 'CNI_0200'"},
    {"lien de groupe en double une fois les blancs ôtés",
     "INSERT INTO GROUPES (GR_GR, EL_GR) VALUES ('CNI_ADMIN', 'CNI_0100 ')",
     "SELECT CASE WHEN count(*) >= 1 THEN 1 ELSE 0 END FROM GROUPES WHERE GR_GR = 'CNI_ADMIN' "
     "AND EL_GR = 'CNI_0100'"},
};

class CniDirtyRows : public ProductFixture {
protected:
    bool openSite(const std::vector<DirtyCase>& cases) {
        if (!open())
            return false;
        QString error;
        EXPECT_TRUE(nerolan::ApplyBaseSchema(data->ADOCnx, error)) << error.toStdString();
        cnx->RefreshTables();
        insertDirty(cases);
        detect();
        return true;
    }
};

TEST_P(CniDirtyRows, EveryOldRowIsCarriedOrNamed) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    ASSERT_TRUE(openSite(dirtyCases));
    // The data and query packages are not shipped here: warnings.
    EXPECT_LE(run("CNI"), 1) << failedRows().join("\n").toStdString();
    EXPECT_EQ(versions("CNI"), "04.19.00/36");
    EXPECT_EQ(failedRows(), QStringList());
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(dirtyCases, dirtyRun()), QStringList());
}

// A padded right code that another code is once trimmed: named, and the site stays at 28.
TEST_P(CniDirtyRows, APaddedRightCodeThatDoublesAnotherStopsStep29) {
    if (postgres()) {
        KALMORA_REQUIRE_POSTGRES(pg_);
        (void)pg_;
    }
    const std::vector<DirtyCase> cases = {
        {"droit au code en double une fois les blancs ôtés",
         "INSERT INTO ELEMENTS (APPLI_NI, DES_NI) VALUES ('CNI_0100 ', 'CNI - Général (ancien)')",
         nullptr, "APPLI_NI = « CNI_0100  »", "28"},
    };
    ASSERT_TRUE(openSite(cases));
    EXPECT_EQ(run("CNI"), 2);
    EXPECT_TRUE(versions("CNI").endsWith("/28")) << versions("CNI").toStdString();
    EXPECT_EQ(::kalmora::test::UnmetDirtyCases(cases, dirtyRun()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, CniDirtyRows, KALMORA_ENGINES);

} // namespace
