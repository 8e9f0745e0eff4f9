/*
 * Checks what is read from and written to a map project file in INI form: the product's own
 * section, turned into a dictionary, and the numbered layer sections, searched by file path. The
 * fixture writes the same project text anew for each test, so a test that saves cannot disturb
 * another. Most queries take the project path and read the file, whereas typeLayerLib answers from
 * the dictionary loaded by the last getDictParams and so depends on that call. Failures come back
 * as null, false or a default value, with a message for the dictionary.
 */
#include "GisIniFile.h"
#include "GisViewerWnd.h"
#include "QVCartoTestHelpers.h"
#include "UTtkgpParams.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// A failed ASSERT ends this helper but not the test that called it.
void writeText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toLatin1());
}

// Each oddity here serves a test: a field key with blanks only, decimals written with a comma, a
// projection code that is no number, zero scales backed by an additional section "Layer2 1", and
// no section numbered 3, so that the fourth follows a gap.
const char* kProject = "[KALMORA]\r\n"
                       "NAME_EMPLACEMENT=Plots\r\n"
                       "FLD_EMPLACEMENT_ID_CARTO=ID_CARTO\r\n"
                       "FLD_EMPLACEMENT_NOM=   \r\n"
                       "FLD_CONCAT1_EMPLACEMENT=NUM\r\n"
                       "SEUIL_ZOOM_DECOUPAGE=0,25\r\n"
                       "\r\n"
                       "[TatukGIS Layer1]\r\n"
                       "Path=divisions.shp\r\n"
                       "Area.Color=$00FF00\r\n"
                       "MinScale=0.001\r\n"
                       "CS.EPSG=2154\r\n"
                       "\r\n"
                       "[TatukGIS Layer2]\r\n"
                       "Path=plots.shp\r\n"
                       "MinScale=0\r\n"
                       "MaxScale=0\r\n"
                       "CS.EPSG=abc\r\n"
                       "\r\n"
                       "[TatukGIS Layer2 1]\r\n"
                       "MinScale=0,002\r\n"
                       "\r\n"
                       "[TatukGIS Layer4]\r\n"
                       "Path=after_gap.shp\r\n";

class TtkgpParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, ahead of any query on the object.
        params.initTtkgpParam();
        project = work.file("site.ttkgp");
        writeText(project, QString::fromLatin1(kProject));
    }
    test::ScopedWorkDir work;
    TTtkgpParams params;
    QString project;
};

} // namespace

TEST_F(TtkgpParamsTest, ProductSectionWithOneLayerKind) {
    auto dict = params.getDictParams(project);
    ASSERT_NE(dict, nullptr) << qPrintable(params.getErrorMsg());
    EXPECT_EQ(dict->value("NAME_EMPLACEMENT").ToString(), "Plots");
    // No path given: the project's folder.
    EXPECT_EQ(dict->value("PATH_EMPLACEMENT").ToString(), work.path() + "/");
    // The project sets none of these three, yet the keys exist once the kind has a name. Together
    // with the name and the path they make the five entries counted for the kind below.
    EXPECT_TRUE(dict->contains("ALIAS_EMPLACEMENT"));
    EXPECT_TRUE(dict->contains("CHAR_SEPARATOR_EMPLACEMENT"));
    EXPECT_TRUE(dict->contains("NUMERO_AUTO_EMPLACEMENT"));
    EXPECT_EQ(dict->value("FLD_EMPLACEMENT_ID_CARTO").ToString(), "ID_CARTO");
    EXPECT_EQ(dict->value("FLD_CONCAT1_EMPLACEMENT").ToString(), "NUM");
    // A field key holding only blanks is left out; kinds without a name are absent.
    EXPECT_FALSE(dict->contains("FLD_EMPLACEMENT_NOM"));
    EXPECT_FALSE(dict->contains("NAME_DECOUP1"));
    // The project holds none of these keys, so the values are defaults. Callers can read the
    // global keys without testing for them first.
    EXPECT_EQ(dict->value("LOGGER").ToString(), "OFF");
    EXPECT_EQ(dict->value("BUFFER_UNDO_SIZE").ToString(), "30");
    EXPECT_EQ(dict->value("KMN_LABEL_TO_SHOW").ToString(), "-1");
    EXPECT_EQ(dict->value("BORNE_NB_NIVEAU_ZOOM").ToString(), "0");
    EXPECT_TRUE(dict->contains("ZAZ_DISABLE_ROTATE_LABEL"));
    EXPECT_TRUE(dict->contains("ZAZ_BORNE_WEB"));
    // 6 entries of the kind, 2 fields, 12 global keys.
    EXPECT_EQ(dict->size(), 5 + 2 + 12);

    // Looks up the kind by layer name, ignoring case: "plots" finds the "Plots" of
    // NAME_EMPLACEMENT. An unknown name gives an empty text.
    EXPECT_EQ(params.typeLayerLib("plots"), "EMPLACEMENT");
    EXPECT_EQ(params.typeLayerLib("Other"), "");
    // "0,25" in the file reads as 0.25: the decimal comma is accepted.
    EXPECT_DOUBLE_EQ(params.getZoomThreshold(project), 0.25);
}

TEST_F(TtkgpParamsTest, MissingProjectOrProductSection) {
    EXPECT_EQ(params.typeLayerLib("Plots"), ""); // no dictionary read yet
    const QString missing = work.file("absent.ttkgp");
    EXPECT_EQ(params.getDictParams(missing), nullptr);
    EXPECT_EQ(params.getErrorMsg(), "Impossible de trouver le projet TatukGIS : " + missing);
    // Saving to a project that does not exist reports failure through its result.
    EXPECT_FALSE(params.saveDictToProject(missing, {}));

    const QString bare = work.file("bare.ttkgp");
    writeText(bare, "[TatukGIS Layer1]\r\nPath=a.shp\r\n");
    EXPECT_EQ(params.getDictParams(bare), nullptr);
    EXPECT_EQ(params.getErrorMsg(), "Pas de section KALMORA");
    // Without the product section the threshold falls back to 0.
    EXPECT_DOUBLE_EQ(params.getZoomThreshold(bare), 0);
}

TEST_F(TtkgpParamsTest, LayerSectionsByPath) {
    // Found by the whole Path value, ignoring case.
    EXPECT_DOUBLE_EQ(params.getMinScaleLayer("DIVISIONS.SHP", project), 0.001);
    EXPECT_EQ(params.getProjectionCode("divisions.shp", project), 2154);
    // "0" in the main section: the first additional section is consulted.
    EXPECT_DOUBLE_EQ(params.getMinScaleLayer("plots.shp", project), 0.002);
    // The main section says 0 and the additional one has no MaxScale, so the default 1.0 applies.
    EXPECT_DOUBLE_EQ(params.getMaxScaleLayer("plots.shp", project), 1.0);
    // "abc" is no integer and gives -1, the same answer as for an unknown file, so callers cannot
    // tell the two apart.
    EXPECT_EQ(params.getProjectionCode("plots.shp", project), -1);
    // Unknown files, and sections after a gap, are not found.
    for (const QString& name : {QString("none.shp"), QString("after_gap.shp")}) {
        // The defaults for a layer that is not found are 1e-7 and 1.0. "after_gap.shp" does exist
        // in the fourth section, but the search ends at the missing third one.
        EXPECT_DOUBLE_EQ(params.getMinScaleLayer(name, project), 1e-7);
        EXPECT_DOUBLE_EQ(params.getMaxScaleLayer(name, project), 1.0);
        EXPECT_EQ(params.getProjectionCode(name, project), -1);
        EXPECT_TRUE(params.getLstSymbFromProject(nullptr, "Area", name, project).isEmpty());
    }
    const QStringList lines =
        params.getLstSymbFromProject(nullptr, "Area", "divisions.shp", project);
    // The lines keep their order in the file. Path and CS.EPSG belong to the same section but are
    // not part of the result.
    EXPECT_EQ(lines, QStringList({"Area.Color=$00FF00", "MinScale=0.001"}));
}

TEST_F(TtkgpParamsTest, SaveDictionaryWritesFileNamesOfPaths) {
    TDictObjString dict;
    dict.insert("PATH_EMPLACEMENT", TObjString(QString("/data/site/plots.shp")));
    dict.insert("NAME_DECOUP1", TObjString(QString("Divisions")));
    ASSERT_TRUE(params.saveDictToProject(project, dict));
    // Opened after the save, so it reads what reached the disk. A path is reduced to its file
    // name, "/data/site/plots.shp" becoming "plots.shp", while a name is written unchanged.
    const gis::GisIniFile ini(project);
    EXPECT_EQ(ini.readString("KALMORA", "PATH_EMPLACEMENT"), "plots.shp");
    EXPECT_EQ(ini.readString("KALMORA", "NAME_DECOUP1"), "Divisions");
    // Keys the dictionary lacks stay as they were.
    EXPECT_EQ(ini.readString("KALMORA", "NAME_EMPLACEMENT"), "Plots");
    EXPECT_EQ(ini.readString("TatukGIS Layer1", "Path"), "divisions.shp");
}

TEST_F(TtkgpParamsTest, ProjectNamingAMissingLayerFileStillOpens) {
    // Neither layer file of the project exists: the viewer reports them, the reader still
    // answers from the project file.
    gis::TGIS_ViewerWnd viewer;
    viewer.Open(project);
    EXPECT_EQ(viewer.ItemsCount(), 0);
    // Two errors and not three: the section after the gap is not tried by the viewer either.
    EXPECT_EQ(viewer.OpenErrors().size(), 2);
    EXPECT_EQ(params.getProjectionCode("divisions.shp", project), 2154);
    EXPECT_NE(params.getDictParams(project), nullptr);
}
