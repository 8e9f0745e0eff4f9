// The test product's two steps on SQLite, from its registration to version 03.
#include "UMajProducts.h"
#include "UMajRegistry.h"
#include "UMajTEST.h"
#include "URangeProducts.h"
#include "maj_Fixture.h"

#include <QSet>

using namespace dbupgrade;

namespace {
const char* rights =
    "CREATE TABLE VQ_APPLI (ID_APPLI INTEGER, CODE VARCHAR(10), NOM VARCHAR(50), PROG VARCHAR(50), "
    "VERSION_PRG VARCHAR(10), VERSION_BD VARCHAR(5));"
    "CREATE TABLE VQ_ELEMENTS (ID_ELEMENT INTEGER, ID_APPLI INTEGER, NOM VARCHAR(100), TYPE "
    "VARCHAR(5), CODE VARCHAR(20), FONCTION VARCHAR(255));"
    "CREATE TABLE VQ_GROUPES (ID_GROUP INTEGER, CODE VARCHAR(20));"
    "CREATE TABLE VQ_DRT_GROUPES (ID_ELEMENT INTEGER, ID_GROUP INTEGER);"
    "INSERT INTO VQ_APPLI VALUES (7, 'TEST', 'APPLICATION TEST', '', '01.00.00', '01');"
    "INSERT INTO VQ_GROUPES VALUES (1, 'TEST_ADM');INSERT INTO VQ_GROUPES VALUES (2, 'EC_ADM')";
}

TEST_F(MajFixture, TestProductRegistersOnlyInTestMode) {
    ClearUpdaterClasses();
    RegisterProductUpdaters();
    TApplications normal;
    RegisterApplications(normal, false, globals->run());
    EXPECT_EQ(normal.FindByCode("TEST"), nullptr);
    testMode = true;
    TApplications test;
    RegisterApplications(test, true, globals->run());
    ASSERT_NE(test.FindByCode("TEST"), nullptr);
    EXPECT_EQ(test.Items.front()->TargetDbVersion, "04");
    EXPECT_EQ(test.Items.front()->Descriptions.size(), 2u);
    EXPECT_EQ(test.Items.front()->Descriptions[0]->Lines,
              QStringList({"DESCRIPTION 1 ", "DESCRIPTION 2 "}));
    auto updater = CreateUpdater(*test.Items.front());
    EXPECT_NE(dynamic_cast<TMajTEST*>(updater.get()), nullptr);
    ClearUpdaterClasses();
}

// Each product declares itself once: its place is given by the list of product folders, the
// test product first, one place each without a gap, and each declared product has its updater
// under the same code. The declarations alone (a program built without updaters) give the same
// range.
TEST_F(MajFixture, EveryProductOfTheRangeIsDeclaredOnceWithItsUpdater) {
    ClearUpdaterClasses();
    ClearDeclarations();
    RegisterProductUpdaters();
    const QStringList range = CatalogueOrder();
    ASSERT_FALSE(range.isEmpty());
    EXPECT_EQ(range.front(), "TEST");
    EXPECT_EQ(QSet<QString>(range.begin(), range.end()).size(), range.size());
    int place = 0;
    for (const TProductDeclaration& d : DeclaredProducts()) {
        SCOPED_TRACE(d.Code);
        EXPECT_EQ(d.Order, ++place);
        const TUpdaterClass* c = FindUpdaterClass(QString::fromUtf8(d.Code));
        ASSERT_NE(c, nullptr);
        TDbupgradeApplication record;
        record.Code = QString::fromUtf8(d.Code);
        EXPECT_NE(c->Create(record), nullptr);
    }
    ClearUpdaterClasses();
    ClearDeclarations();
    DeclareRangeProducts();
    EXPECT_EQ(CatalogueOrder(), range);
    // Declared again, a product keeps its place.
    DeclareRangeProducts();
    EXPECT_EQ(CatalogueOrder(), range);
    EXPECT_EQ(DeclaredProducts().back().Order, range.size());
}

TEST_F(MajFixture, TestProductFromVersion1To3) {
    app.Code = "TEST";
    app.Name = "APPLICATION TEST";
    app.DbProgramVersion = "01.00.00";
    openSqlite(QString(rights) + ";CREATE TABLE TEST (OLD INTEGER)");
    MajServices().InstallQueryPackage = [](const QString&, bool,
                                           TMajServices::QueryPackageResult&) { return true; };
    TMajTEST m(app);
    EXPECT_EQ(m.RunUpdate(), 1); // the group EC_ADM gets no unknown right 0998: a warning
    EXPECT_EQ(m.DbVersion, "03");
    EXPECT_EQ(scalar("SELECT VERSION_BD || ' ' || VERSION_PRG FROM VQ_APPLI").toString(),
              "03 02.00.00");
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "TEST", "OLD")); // dropped and created again
    EXPECT_FALSE(TMaj::ColumnExists(globals->run(), "TEST", "NOM_TST2"));
    EXPECT_TRUE(TMaj::ColumnExists(globals->run(), "TEST", "NOM_TST4"));
    EXPECT_TRUE(TMaj::IndexExists(globals->run(), "TEST", "monindex3"));
    EXPECT_EQ(count("VQ_ELEMENTS"), 1);
    EXPECT_EQ(count("VQ_DRT_GROUPES"), 2);
    EXPECT_TRUE(QFile::exists(TMaj::ScriptFolder() + "APPLICATION TEST_3.sql"));
}

TEST_F(MajFixture, TestProductStepFailureKeepsVersions) {
    app.Code = "TEST";
    app.Name = "APPLICATION TEST";
    openSqlite(rights);
    // No package installer here: the last operation of step 2 fails.
    TMajTEST m(app);
    EXPECT_EQ(m.RunUpdate(), 2);
    EXPECT_EQ(m.DbVersion, "01");
    EXPECT_EQ(scalar("SELECT VERSION_BD FROM VQ_APPLI").toString(), "01");
    EXPECT_FALSE(TMaj::TableExists(globals->run(), "TEST")); // the step rolled back
    EXPECT_EQ(count("VQ_ELEMENTS"), 0);
}
