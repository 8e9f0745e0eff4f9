/*
 * Runs WKBLayer against an SQLite table of zones. Shared scenarios cover reading and editing, and
 * the other tests look at the kept layer, at refused names and at a database that cannot be
 * opened. Each test gets a new table and connection string from SetUp, and a reader must pass
 * through initLayer before getLayer gives shapes.
 */
#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "QVCartoTestHelpers.h"
#include "UWKBLayer.h"
#include "WKBLayerFixture.h"

#include <gtest/gtest.h>

using namespace qvcarto;
using namespace qvcarto::test;

namespace {

class WKBLayerSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        const QString file = work.file("works.db");
        ado::Connection::createSqliteDatabase(file);
        cs = "Provider=SQLite;Data Source=" + file;
        createWorksTable(cs, "REAL", "BLOB", "");
    }
    ScopedWorkDir work;
    QString cs;
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope{&answers};
};

} // namespace

TEST_F(WKBLayerSqlite, ReadsRowsWhoseBoxLiesInsideTheExtent) {
    worksReadScenario(cs);
}

TEST_F(WKBLayerSqlite, WritesZonesAndReportsFailures) {
    worksEditScenario(cs, answers);
}

TEST_F(WKBLayerSqlite, KeptLayerServesLaterReads) {
    insertZone(cs, 1, 7, square(0, 0, 10), "A");
    insertZone(cs, 2, 8, square(100, 100, 10), "B");
    gis::TGIS_ViewerWnd viewer;
    WKBLayer reader;
    ASSERT_TRUE(reader.initLayer(cs, "GEOMETRIE", "ID", "KM_COUCHE_TRAV", "CD_T", "", nullptr,
                                 nullptr, true));
    auto first = reader.getLayer(gis::GisWholeWorld(), &viewer, "TRAVAUX");
    EXPECT_EQ(first->GetShapeCount(), 2);
    EXPECT_EQ(viewer.Get("TRAVAUX"), first);
    execute(cs, "DROP TABLE KM_COUCHE_TRAV");
    // The table is gone, so this read is served by the shapes kept because initLayer got true as
    // its last argument. Of the two squares, only the one from 0 to 10 lies inside -5 to 20.
    auto second = reader.getLayer(gis::GisExtent(-5, -5, 20, 20), &viewer, "TRAVAUX");
    EXPECT_EQ(second->GetShapeCount(), 1);
    EXPECT_NE(viewer.Get("TRAVAUX"), second); // not in the viewer
    reader.close();
    // Closing drops the kept shapes, and with no table left the read has to throw.
    EXPECT_ANY_THROW(reader.getLayer(gis::GisWholeWorld(), &viewer, "TRAVAUX"));
}

TEST_F(WKBLayerSqlite, NamesFromOutsideCannotChangeTheStatement) {
    execute(cs, "CREATE TABLE OTHER (X INTEGER)");
    WKBLayer reader;
    EXPECT_ANY_THROW(reader.initLayer(cs, "GEOMETRIE", "ID", "KM_COUCHE_TRAV; DROP TABLE OTHER", "",
                                      "", nullptr, nullptr, false));
    // A refused name leaves the reader unopened, so reading throws as well.
    EXPECT_ANY_THROW(reader.getLayer(gis::GisWholeWorld(), nullptr, "T"));
    EXPECT_EQ(countRows(cs, "OTHER"), 0); // the table is still there
}

TEST_F(WKBLayerSqlite, NoDatabaseGivesAnEmptyLayer) {
    WKBLayer reader;
    const QString missing = "Provider=SQLite;Data Source=" + work.file("absent.db");
    // A failed connection does not show in the return value: callers get true, an empty layer and
    // the reason in getErrorMessage.
    EXPECT_TRUE(reader.initLayer(missing, "GEOMETRIE", "ID", "KM_COUCHE_TRAV", "CD_T", "", nullptr,
                                 nullptr, true));
    EXPECT_TRUE(reader.getFields().isEmpty());
    auto layer = reader.getLayer(gis::GisWholeWorld(), nullptr, "TRAVAUX");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetShapeCount(), 0);
    EXPECT_TRUE(reader.getErrorMessage().startsWith("Bad connection :"));
    EXPECT_FALSE(reader.deleteEntity({}));
}
