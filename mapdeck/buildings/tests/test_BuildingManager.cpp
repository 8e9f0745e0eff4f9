// The building manager on a SQLite file: buildings computed, ID_BATI written, columbarium files.
#include "BuildingChecks.h"

#include <QUuid>

namespace {

// Owns a database file in its own temporary folder. Qt keeps connections in a registry shared by
// the whole process, so each instance registers under a fresh UUID and cannot replace another's
// connection.
struct SqliteDb {
    QTemporaryDir dir;
    QString name = QUuid::createUuid().toString();
    QSqlDatabase db;
    SqliteDb() {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(dir.filePath("base.sqlite"));
        db.open();
        mapdeck::fixture::createTables(db, "sqlite", false);
    }
    ~SqliteDb() {
        db.close();
        // The member is itself a handle on the connection. It must be emptied before
        // removeDatabase, or Qt warns that the connection is still in use. The folder with the
        // file goes after this body.
        db = {};
        QSqlDatabase::removeDatabase(name);
    }
    // The manager receives the file by this string rather than the test's handle, so what the test
    // inserts has to be committed before the manager can read it.
    QString connection() const { return "Provider=SQLite;Data Source=" + dir.filePath("base.sqlite"); }
};

// Creates the missing parent folders first, and replaces a file that is already there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(BuildingManagerSqlite, ComputesBuildingsAndLinksOnlyWhatWasComputed) {
    SqliteDb s;
    building_checks::checkComputationAndLinks(s.db, s.connection());
}

TEST(BuildingManagerSqlite, WritesFiveHundredIdsAStatement) {
    SqliteDb s;
    building_checks::checkSlices(s.db, s.connection());
}

TEST(BuildingManagerSqlite, AFailedUpdateRollsBackAndAnswersFalse) {
    SqliteDb s;
    // The trigger refuses just the rows about to receive B2; clearing a link or writing B1 passes.
    // RAISE(ABORT) undoes the current statement but leaves the transaction open, so the old values
    // come back only if the manager rolls back itself.
    building_checks::checkFailureRollsBack(
        s.db, s.connection(),
        {"CREATE TRIGGER refuse_b2 BEFORE UPDATE OF ID_BATI ON KM_CARTO_EMPL WHEN NEW.ID_BATI = 'B2' "
         "BEGIN SELECT RAISE(ABORT, 'refus'); END"});
}

TEST(BuildingManagerColumbaria, CasesAreLinkedAndOnlyTrueOrphansInsideTheFolderGo) {
    SqliteDb db;
    building_checks::Site s;
    const QString col = s.dir.filePath("Columbarium");
    writeFile(col + "/colomb_COL7.json",
              "{\"id\":\"COL7\",\"name\":\"Le columbarium\",\"faces\":[{\"id\":\"1\",\"boxes\":"
              "[{\"id_carto\":\"COL7/1\"},{\"id_carto\":\"COL7/2\"}]}]}");
    // No building of the layer is called 9, so this file and its photo folder are orphans.
    writeFile(col + "/colomb_9.json", "{\"id\":\"9\",\"faces\":[]}");
    writeFile(col + "/PhotoCol_9/face.png", "png");
    // The content's id would point outside; the name's id is the one used.
    writeFile(col + "/colomb_5.json", "{\"id\":\"../..\",\"faces\":[]}");
    writeFile(col + "/PhotoCol_5/face.png", "png");
    // This content has no id, and the file is kept although no building is called bad.
    writeFile(col + "/colomb_bad.json", "{\"faces\":[{\"id\":\"1\"}]}");
    writeFile(s.dir.filePath("sentinel.txt"), "keep");
    // The folder's name really ends in two dots. PhotoCol_ followed by the content id ../.. would
    // pass through it and land on the Columbarium folder itself, so its photo shows whether that
    // id was used.
    writeFile(col + "/PhotoCol_../keep.png", "keep");

    // No buildings: nothing can be told an orphan.
    gis::TGIS_LayerVector none;
    none.AddField("ID_CARTO", gis::gisFieldTypeString, 50);
    mapdeck::TBuildingManager empty;
    // The values follow the order of the Layers fields. The building layer is empty while the data
    // folder is the shared one, so the same files are seen with no building to match them.
    empty.setLayers({&none, "ID_CARTO", &s.locations, "ID_CARTO", {}, {}, nullptr, nullptr, nullptr, s.dir.path(), {}});
    empty.loadAllColumbarium();
    EXPECT_TRUE(QFile::exists(col + "/colomb_9.json"));

    s.manager.loadAllColumbarium();
    EXPECT_EQ(s.manager.columbIdFromCaseId("COL7/2"), "COL7");
    EXPECT_EQ(s.manager.columbNameFromCaseId("COL7/2"), "Le columbarium");
    // COL7/3 is in no box of the file, and an unknown case answers an empty id.
    EXPECT_EQ(s.manager.columbIdFromCaseId("COL7/3"), "");
    EXPECT_FALSE(QFile::exists(col + "/colomb_9.json"));
    EXPECT_FALSE(QFileInfo::exists(col + "/PhotoCol_9"));
    EXPECT_FALSE(QFile::exists(col + "/colomb_5.json"));
    EXPECT_FALSE(QFileInfo::exists(col + "/PhotoCol_5"));
    EXPECT_TRUE(QFile::exists(col + "/colomb_COL7.json"));
    EXPECT_TRUE(QFile::exists(col + "/colomb_bad.json"));
    EXPECT_TRUE(QFile::exists(s.dir.filePath("sentinel.txt")));
    EXPECT_TRUE(QFile::exists(col + "/PhotoCol_../keep.png"));

    // The cases get their columbarium's id.
    building_checks::exec(db.db, "INSERT INTO KM_CARTO_EMPL (CLE_EMPL, ID_CARTO_EMPL, ID_BATI) VALUES (1, 'COL7/1', '')");
    s.manager.setConnection(db.connection(), "");
    // No calculateBuildings here, and the location layer has no COL7/1: the link comes from the
    // boxes read by loadAllColumbarium.
    ASSERT_TRUE(s.manager.updateDataBase());
    EXPECT_EQ(building_checks::links(db.db)["COL7/1"], "COL7");
}
