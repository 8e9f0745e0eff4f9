/*
 * Runs TFileManagement against real project folders: loading the layers a project names,
 * converting an old construction layer, keeping working copies, writing the product section back
 * and creating or adding layers. Site writes a small project with its shapefiles into a temporary
 * folder, and loadLayers fills a viewer and a TLayerDict from it. Results are then checked in
 * three places: the dictionary, the files on disk and the project file read as an ini file.
 * Shapefiles are read back through OGR, so the geometry type and fields are judged by a separate
 * reader. Loading can move or create files, which is why a test starts from its own Site.
 */
#include "Dialogs.h"
#include "GisLayerSHP.h"
#include "GisProject.h"
#include "GisViewerWnd.h"
#include "KalmoraTestSupport.h"
#include "PlanFixture.h"
#include "UcartoFileManagement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plantest;

namespace {

void writeShapefile(const QString& path, gis::TGIS_ShapeType type, gis::TGIS_DimensionType dim,
                    std::initializer_list<const char*> fields, int count) {
    gis::TGIS_LayerSHP l;
    l.Build(path, gis::GisNoWorld(), type, dim);
    for (const char* f : fields)
        l.AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 20);
    for (int i = 0; i < count; ++i) {
        gis::TGIS_Shape* s = l.CreateShape(type, dim);
        s->AddPart();
        const double x = i * 5;
        if (type == gis::gisShapeTypeArc) {
            s->AddPoint({x, 0});
            s->AddPoint({x, 10});
        } else {
            for (const auto& p : {gis::TGIS_Point{x, 0}, {x, 3}, {x + 2, 3}, {x + 2, 0}, {x, 0}})
                s->AddPoint(p);
        }
        for (const char* f : fields)
            s->SetField(QString::fromLatin1(f), QStringLiteral("%1").arg(i + 1));
    }
    // Puts the shapes on disk, where the code under test and OGR look for them.
    l.SaveData();
}

// A project of the test: plots, squares, guides and an old 2D construction layer, with a product
// section naming them.
struct Site {
    // Removes the folder when the Site goes, so viewers and layers that use its files are declared
    // after the Site and disappear first.
    QTemporaryDir dir;
    QString project;

    Site() {
        project = dir.filePath(QStringLiteral("plan.ttkgp"));
        writeShapefile(dir.filePath(QStringLiteral("plots.shp")), gis::gisShapeTypePolygon, gis::gisDimensionXY,
                       {"NUM", "IDC", "D2", "ALT"}, 3);
        writeShapefile(dir.filePath(QStringLiteral("carres.shp")), gis::gisShapeTypePolygon, gis::gisDimensionXY,
                       {"NOM"}, 2);
        writeShapefile(dir.filePath(QStringLiteral("guide.shp")), gis::gisShapeTypeArc, gis::gisDimensionXY, {"ID"}, 1);
        writeShapefile(dir.filePath(QStringLiteral("vieux.shp")), gis::gisShapeTypePolygon, gis::gisDimensionXY,
                       {"ID"}, 2);
        // The file is closed when the constructor ends, so the whole project is on disk before a
        // test opens it.
        QFile f(project);
        f.open(QIODevice::WriteOnly);
        const QByteArray layers[][2] = {
            {"plots.shp", "Emplacements"}, {"carres.shp", "Carres"}, {"guide.shp", "Guides"}, {"vieux.shp", "Vieux"}};
        // Sections are numbered from 1 in the order of the table, so the project holds layers 1 to
        // 4 and a layer added later gets section 5.
        int n = 0;
        for (const auto& l : layers)
            f.write("[" + gis::TGIS_Project::LayerSection(++n).toLatin1() + "]\nPath=" + l[0] + "\nName=" + l[1] +
                    "\n\n");
        // Several entries are there to test the reader: a RANG value made of blanks, a second
        // concatenation field without a first, numbering switched on in small letters and in
        // capitals, a path starting with ./, a guide field that must be ignored, and a BATI file
        // that does not exist.
        f.write("[KALMORA]\nPATH_EMPLACEMENT=plots.shp\nALIAS_EMPLACEMENT=Emplacements\n"
                "FLD_EMPLACEMENT_NOM_EMPL=NUM\nFLD_EMPLACEMENT_ID_CARTO=IDC\nFLD_EMPLACEMENT_DECOUP2=D2\n"
                "FLD_EMPLACEMENT_RANG=  \nFLD_CONCAT2_EMPLACEMENT=NUM\nNUMERO_AUTO_EMPLACEMENT=true\n"
                "FLD_EMPLACEMENT_ALTITUDE=ALT\nCHAR_SEPARATOR_EMPLACEMENT=-\n"
                "PATH_DECOUP2=./carres.shp\nALIAS_DECOUP2=Carrés\nFLD_DECOUP2_NOM=NOM\nNUMERO_AUTO_DECOUP2=TRUE\n"
                "PATH_GUIDE=guide.shp\nALIAS_GUIDE=GUIDE\nFLD_GUIDE_NOM=NOM\n"
                "PATH_CONSTRUCTION=vieux.shp\nALIAS_CONSTRUCTION=Constructions\n"
                "PATH_BATI=absent.shp\nFLD_BATI_NOM=NOM\n");
    }
    QString file(const QString& name) const { return dir.filePath(name); }
};

// Geometry type and field names of a file as OGR reads it.
struct OgrView {
    OGRwkbGeometryType type = wkbUnknown;
    QStringList fields;
    int features = 0;
    // Stays at -1 when no height could be read, which sets that apart from a real height of 0.
    double z = -1;
};

// Opens the first layer and takes its type, field names, feature count and one height. If the file
// cannot be opened the defaults come back, so a missing file shows up as an unknown type with no
// features.
OgrView readWithOgr(const QString& path) {
    // The drivers have to be registered before a dataset can be opened; repeating the call does no
    // harm.
    GDALAllRegister();
    OgrView v;
    GDALDatasetH ds = GDALOpenEx(QFile::encodeName(path).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!ds)
        return v;
    OGRLayerH l = GDALDatasetGetLayer(ds, 0);
    v.type = OGR_L_GetGeomType(l);
    OGRFeatureDefnH def = OGR_L_GetLayerDefn(l);
    for (int i = 0; i < OGR_FD_GetFieldCount(def); ++i)
        v.fields << QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(def, i)));
    // The 1 makes OGR count the features even if that means scanning the layer.
    v.features = int(OGR_L_GetFeatureCount(l, 1));
    OGR_L_ResetReading(l);
    if (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
        OGRGeometryH g = OGR_F_GetGeometryRef(f);
        // A polygon keeps its points in rings, so the height comes from the first point of ring 0.
        // A plain line has no inner geometry and leaves z at -1.
        if (g && OGR_G_GetGeometryCount(g) > 0)
            v.z = OGR_G_GetZ(OGR_G_GetGeometryRef(g, 0), 0);
        // The geometry is a reference owned by the feature, so it is read before the feature is
        // destroyed, and the feature goes before the dataset is closed.
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return v;
}

} // namespace

TEST(ProjectFiles, SectionBuildsTheLayerDictionary) {
    Site site;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    fm.initFileManagement(nullptr, nullptr, false);
    ASSERT_TRUE(fm.loadLayers(&viewer, site.project, &layers, nullptr));
    EXPECT_EQ(layers.getSortedKeys(),
              (QStringList{"CONSTRUCTION", "DECOUP2", "EMPLACEMENT", "GUIDE"})) << "BATI's file is not in the project";
    TAppLayer* plots = layers.getItem(QStringLiteral("EMPLACEMENT"));
    EXPECT_EQ(plots->fieldName(QStringLiteral("NOM_EMPL")), QStringLiteral("NUM"));
    EXPECT_FALSE(plots->keeps(QStringLiteral("RANG"))) << "a blank value maps nothing";
    EXPECT_FALSE(plots->isAutoNumber()) << "only TRUE in capitals switches numbering on";
    EXPECT_TRUE(layers.getItem(QStringLiteral("DECOUP2"))->isAutoNumber());
    // The section has FLD_CONCAT2 but no FLD_CONCAT1; the gap in the numbering is skipped and the
    // list holds one name.
    EXPECT_EQ(plots->getConcatFields(), QStringList{QStringLiteral("NUM")});
    EXPECT_EQ(plots->getSeparator(), QStringLiteral("-"));
    EXPECT_EQ(plots->getAltitudeField(), QStringLiteral("ALT"));
    EXPECT_EQ(plots->getLayer()->Caption, QStringLiteral("Emplacements"));
    TAppLayer* guides = layers.getItem(QStringLiteral("GUIDE"));
    EXPECT_EQ(guides->getFieldMap()->getSortedKeys(), QStringList{QStringLiteral("ID")})
        << "the guide's descriptors are fixed whatever FLD_GUIDE_ says";
    // The section has no FLD_CONSTRUCTION_ entry at all, so these twelve fields are supplied by
    // the loader, as the guide's are.
    EXPECT_EQ(layers.getItem(QStringLiteral("CONSTRUCTION"))->getFieldMap()->count(), 12);
}

TEST(ProjectFiles, OldConstructionLayerBecomesPolygonZ) {
    Site site;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    fm.initFileManagement(nullptr, nullptr, false);
    ASSERT_TRUE(fm.loadLayers(&viewer, site.project, &layers, nullptr));
    // The project names vieux.shp, a flat layer with a single ID field. Loading writes
    // construction.shp beside it with heights and the full field list, copies the two shapes over
    // and moves the old files into Sauvegarde.
    const OgrView v = readWithOgr(site.file(QStringLiteral("construction.shp")));
    EXPECT_TRUE(wkbHasZ(v.type)) << OGRGeometryTypeToName(v.type);
    EXPECT_EQ(v.fields, (QStringList{"ID", "NB_RANG", "NB_EMPL", "C_TYPE", "B_NB_LEVEL", "B_HEIGHT", "B_ALT",
                                     "B_NB_FACE", "B_EMP_H", "B_EMP_D", "B_RG_D", "B_EMP_NB"}));
    EXPECT_EQ(v.features, 2) << "the old constructions are carried over";
    // The flat originals had no height, so the new points stand at 0.
    EXPECT_EQ(v.z, 0);
    EXPECT_TRUE(QFileInfo::exists(site.file(QStringLiteral("Sauvegarde/vieux.shp"))));
    EXPECT_TRUE(QFileInfo::exists(site.file(QStringLiteral("Sauvegarde/vieux.dbf"))));
    EXPECT_FALSE(QFileInfo::exists(site.file(QStringLiteral("vieux.shp"))));
    TAppLayer* c = layers.getItem(QStringLiteral("CONSTRUCTION"));
    ASSERT_TRUE(c->getLayer());
    EXPECT_EQ(c->getLayer()->GetShapeCount(), 2);
    // Viewer and dictionary refer to the same layer object, so a change made through one is seen
    // through the other.
    EXPECT_EQ(viewer.Get(c->getLayer()->Name).get(), c->getLayer());
}

// "Sauvegarde" stands in the map project's folder, which every station's user can write: only a
// real folder of the user is emptied and receives the old construction files.
TEST(ProjectFiles, BackupFolderIsTheUsersOwn) {
    struct Case {
        const char* name;
        // Prepares the state of Sauvegarde before loading. It returns void, as the ASSERT macros
        // inside require; a failed one leaves just this function, not the test.
        std::function<void(const QString& backup, const QString& theirs)> plant;
        bool refused;
    };
    const Case cases[] = {
        {"a link to another folder",
         [](const QString& backup, const QString& theirs) {
             ASSERT_TRUE(QFile::link(theirs, backup));
         },
         true},
        {"another user's folder",
         [](const QString& backup, const QString&) {
             ASSERT_TRUE(QDir().mkdir(backup));
             ASSERT_TRUE(QFile::copy(backup + "/../plots.dbf", backup + "/leur.dbf"));
             // The folder is open to everybody, so file permissions would allow writing into it;
             // what leads to the refusal is the owner.
             ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
             ASSERT_EQ(::chown(QFile::encodeName(backup).constData(), 65534, 65534), 0);
         },
         true},
        {"the user's folder left open, a link inside",
         [](const QString& backup, const QString& theirs) {
             ASSERT_TRUE(QDir().mkdir(backup));
             ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
             // The link bears the name of a file about to be moved into the folder. Writing
             // through it would change leur.dbf in the other folder.
             ASSERT_TRUE(QFile::link(theirs + "/leur.dbf", backup + "/vieux.dbf"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changing a folder's owner takes root. Elsewhere the case is passed over, but on CI that
        // counts as a failure so it cannot go unnoticed.
        if (QByteArray(c.name).startsWith("another") && ::geteuid() != 0) {
            if (kalmora::test::underCi())
                ADD_FAILURE() << "needs root";
            continue;
        }
        Site site;
        QTemporaryDir other;
        const QString theirs = other.path(), leur = other.filePath("leur.dbf");
        ASSERT_TRUE(QFile::copy(site.file("plots.dbf"), leur));
        const QString backup = site.file(QStringLiteral("Sauvegarde"));
        c.plant(backup, theirs);
        // Listed after the folder has been prepared and with links resolved, so in the first case
        // this is the content of the other folder. The same listing after loading must be
        // identical.
        const QStringList before =
            QDir(QFileInfo(backup).canonicalFilePath()).entryList(QDir::Files);
        dialogs::ScriptedResponder answers;
        dialogs::ScopedResponder scope(&answers);
        gis::TGIS_ViewerWnd viewer;
        TLayerDict layers(true);
        TFileManagement fm;
        fm.initFileManagement(nullptr, nullptr, false);
        // The return value is left aside, since the cases are judged by the files and messages
        // that remain.
        fm.loadLayers(&viewer, site.project, &layers, nullptr);
        EXPECT_TRUE(QFileInfo::exists(leur));
        EXPECT_EQ(QDir(theirs).entryList(QDir::Files), QStringList{"leur.dbf"});
        if (c.refused) {
            EXPECT_EQ(QDir(QFileInfo(backup).canonicalFilePath()).entryList(QDir::Files), before);
            // A refusal also leaves the old construction layer where it was.
            EXPECT_TRUE(QFileInfo::exists(site.file(QStringLiteral("vieux.shp"))));
            const QStringList shown = answers.texts();
            EXPECT_TRUE(shown.size() == 1 &&
                        shown[0].endsWith("Impossible de créer le dossier " + backup))
                << shown.join(u'\n').toStdString();
        } else {
            struct stat st {};
            // lstat describes the entry itself and would not follow a link. The folder was
            // prepared with mode 0777, so 0700 shows that loading closed it to others.
            ASSERT_EQ(::lstat(QFile::encodeName(backup).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_FALSE(QFileInfo(backup + "/vieux.dbf").isSymLink());
            EXPECT_TRUE(QFileInfo::exists(backup + "/vieux.shp"));
        }
    }
}

TEST(ProjectFiles, WorkingCopiesAndTheSectionWrittenBack) {
    Site site;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    // The last argument switches working copies on: the layers are then opened from the Edition
    // folder.
    fm.initFileManagement(nullptr, nullptr, true);
    ASSERT_TRUE(fm.loadLayers(&viewer, site.project, &layers, nullptr));
    TAppLayer* plots = layers.getItem(QStringLiteral("EMPLACEMENT"));
    const QString copy = site.file(QStringLiteral("Edition/plots.shp"));
    ASSERT_TRUE(QFileInfo::exists(copy));
    // The open layer points at the copy while getPath still gives the source, which is what has to
    // be written back to the project.
    EXPECT_EQ(QFileInfo(plots->getLayer()->Path).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(viewer.Get(QStringLiteral("Emplacements")).get(), plots->getLayer());
    EXPECT_EQ(plots->getPath(), site.file(QStringLiteral("plots.shp")));
    EXPECT_TRUE(wkbHasZ(readWithOgr(copy).type)) << "plots keep altitude and height in Z and M";

    // a fresh copy is reused; one older than its source is rebuilt
    QFile marker(site.file(QStringLiteral("Edition/plots.old")));
    marker.open(QIODevice::WriteOnly);
    marker.close();
    {
        gis::TGIS_ViewerWnd again;
        TLayerDict l2(true);
        TFileManagement f2;
        f2.initFileManagement(nullptr, nullptr, true);
        f2.loadLayers(&again, site.project, &l2, nullptr);
        EXPECT_TRUE(QFileInfo::exists(marker.fileName()));
    }
    {
        QFile c(copy);
        c.open(QIODevice::ReadWrite);
        // Puts the copy two days back, which makes it older than its source. The file has to be
        // open for its time to be set.
        c.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime);
    }
    {
        gis::TGIS_ViewerWnd again;
        TLayerDict l2(true);
        TFileManagement f2;
        f2.initFileManagement(nullptr, nullptr, true);
        f2.loadLayers(&again, site.project, &l2, nullptr);
        EXPECT_FALSE(QFileInfo::exists(marker.fileName())) << "files of the same base go before a rebuild";
    }

    layers.removeItem(QStringLiteral("DECOUP2"));
    // The project had this field under number 2. The list holds one name, so it is written back
    // under number 1 and the old key must go.
    plots->setConcatFields({QStringLiteral("NUM")});
    ASSERT_TRUE(fm.saveProjectParams(&viewer, site.project, &layers));
    const gis::GisIniFile ini(site.project);
    const QString k = QStringLiteral("KALMORA");
    EXPECT_EQ(ini.readString(k, QStringLiteral("PATH_EMPLACEMENT")), QStringLiteral("plots.shp"));
    EXPECT_EQ(ini.readString(k, QStringLiteral("NAME_EMPLACEMENT")), QStringLiteral("Emplacements"));
    EXPECT_EQ(ini.readString(k, QStringLiteral("FLD_CONCAT1_EMPLACEMENT")), QStringLiteral("NUM"));
    EXPECT_FALSE(ini.valueExists(k, QStringLiteral("FLD_CONCAT2_EMPLACEMENT")));
    // The small-letter "true" was read as off, so saving turns it into an explicit FALSE.
    EXPECT_EQ(ini.readString(k, QStringLiteral("NUMERO_AUTO_EMPLACEMENT")), QStringLiteral("FALSE"));
    EXPECT_FALSE(ini.valueExists(k, QStringLiteral("PATH_DECOUP2"))) << "a kind no longer loaded loses its keys";
    EXPECT_FALSE(ini.valueExists(k, QStringLiteral("FLD_DECOUP2_NOM")));
    EXPECT_EQ(ini.readString(k, QStringLiteral("PATH_CONSTRUCTION")), QStringLiteral("vieux.shp"));
    // The viewer shows the copies, yet the four layer sections must keep the source paths.
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(ini.readString(gis::TGIS_Project::LayerSection(n), QStringLiteral("Path"))
                         .contains(QStringLiteral("Edition")));
}

TEST(ProjectFiles, FailedSaveLeavesThePreviousFile) {
    Site site;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    fm.initFileManagement(nullptr, nullptr, false);
    ASSERT_TRUE(fm.loadLayers(&viewer, site.project, &layers, nullptr));
    QFile before(site.project);
    before.open(QIODevice::ReadOnly);
    const QByteArray text = before.readAll();
    before.close();
    // Makes the new content differ from the file on disk; a save that went through would drop the
    // guide's keys and fail the comparison at the end.
    layers.removeItem(QStringLiteral("GUIDE"));
    gis::TGIS_ViewerWnd other; // not this project's viewer: the section is written from the file
    // a folder nobody but its owner may write into, the writer not being that owner
    chmod(QFile::encodeName(site.dir.path()).constData(), 0555);
    // The project file stays readable for others, so the unprivileged writer can read it but not
    // write it.
    chmod(QFile::encodeName(site.project).constData(), 0644);
    // Yields 1 for an exception and 0 for a normal return, so a save that merely returned false
    // would fail the test too.
    const int threw = kalmora::test::runUnprivileged([&] {
        try {
            fm.saveProjectParams(&other, site.project, &layers);
            return 0;
        } catch (const std::exception&) {
            return 1;
        }
    });
    // Gives the folder its write permission back, without which the temporary folder could not be
    // cleared away.
    chmod(QFile::encodeName(site.dir.path()).constData(), 0755);
    EXPECT_EQ(threw, 1) << "a failed save is not reported as done";
    QFile after(site.project);
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), text);
}

TEST(ProjectFiles, GuideAndConstructionFilesCreated) {
    QTemporaryDir dir;
    gis::TGIS_ViewerWnd viewer;
    TFileManagement fm;
    TFieldMap fields(true);
    gis::TGIS_LayerVector* g =
        fm.createGuideLayer(&viewer, dir.filePath(QStringLiteral("guide.shp")), QStringLiteral("GUIDE"), &fields);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Caption, QStringLiteral("GUIDE"));
    EXPECT_EQ(g->Params().Line.Width, 30);
    EXPECT_EQ(fields.getSortedKeys(), QStringList{QStringLiteral("ID")});
    const OgrView gv = readWithOgr(dir.filePath(QStringLiteral("guide.shp")));
    // wkbFlatten drops the Z flag, so this checks the kind of geometry alone; the next line checks
    // the height.
    EXPECT_EQ(wkbFlatten(gv.type), wkbLineString);
    EXPECT_FALSE(wkbHasZ(gv.type));
    EXPECT_EQ(fm.createGuideLayer(&viewer, dir.filePath(QStringLiteral("guide.shp")), QStringLiteral("GUIDE"), &fields),
              g) << "an open layer of that file is given back";
    gis::TGIS_LayerVector* c = fm.createConstructionLayer(&viewer, dir.filePath(QStringLiteral("construction.shp")),
                                                          QStringLiteral("CONSTRUCTION"), &fields);
    ASSERT_TRUE(c);
    // The map already holds the guide's ID, which is also one of the twelve construction fields,
    // so reusing it still gives 12.
    EXPECT_EQ(fields.count(), 12);
    EXPECT_EQ(c->Params().Area.Pattern, gis::gisBsClear);
    EXPECT_TRUE(wkbHasZ(readWithOgr(dir.filePath(QStringLiteral("construction.shp"))).type));

    // Put in place before a call that has to fail, so that a message box gets a scripted answer
    // instead of waiting for a user.
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    // Folders cannot be created under /proc, not even by root, so the failure does not depend on
    // who runs the test.
    EXPECT_EQ(fm.createGuideLayer(&viewer, QStringLiteral("/proc/interdit/guide.shp"), QStringLiteral("GUIDE"), &fields),
              nullptr);
}

TEST(ProjectFiles, StoresThePlanEditorReadsItself) {
    // WFS delivers features and counts as such a store, whereas WMS and WMTS below deliver images
    // and do not.
    for (const char* s : {"OracleSpatial", "sdestgeometry", "SdeBinary", "PostGIS", "wfs"})
        EXPECT_TRUE(TFileManagement::isExternalLayer(QString::fromLatin1(s))) << s;
    for (const char* s : {"WMS", "WMTS", "", "Shapefile"})
        EXPECT_FALSE(TFileManagement::isExternalLayer(QString::fromLatin1(s))) << s;
}

TEST(ProjectFiles, UserLayersAdded) {
    Site site;
    gis::TGIS_ViewerWnd viewer;
    TLayerDict layers(true);
    TFileManagement fm;
    fm.initFileManagement(nullptr, nullptr, false);
    ASSERT_TRUE(fm.loadLayers(&viewer, site.project, &layers, nullptr));
    writeShapefile(site.file(QStringLiteral("extra.shp")), gis::gisShapeTypePolygon, gis::gisDimensionXY, {"N"}, 1);
    QFile junk(site.file(QStringLiteral("notes.txt")));
    junk.open(QIODevice::WriteOnly);
    junk.write("rien");
    junk.close();
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    QString result;
    // An answer is queued before the call that opens the dialog. Cancelling adds nothing and still
    // counts as OK.
    answers.push(dialogs::Answer::cancel());
    fm.addUserLayers(&viewer, &layers, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    answers.push(dialogs::Answer::ok(site.file(QStringLiteral("notes.txt"))));
    fm.addUserLayers(&viewer, &layers, result);
    // The variable held OK from the call before, so an empty text shows that the call reset it.
    EXPECT_EQ(result, QString()) << "nothing the kit can open";
    // Counted after the cancelled and the refused attempt, so the difference is due to the
    // shapefile alone.
    const int before = viewer.ItemsCount();
    answers.push(dialogs::Answer::ok(site.file(QStringLiteral("extra.shp"))));
    fm.addUserLayers(&viewer, &layers, result);
    EXPECT_EQ(result, QStringLiteral("OK"));
    EXPECT_EQ(viewer.ItemsCount(), before + 1);
    const gis::GisIniFile ini(site.project);
    // Four layers came with the project, so the new one is section 5. No save is called here:
    // addUserLayers writes the project file itself.
    EXPECT_TRUE(ini.readString(gis::TGIS_Project::LayerSection(5), QStringLiteral("Path")).endsWith(QStringLiteral("extra.shp")));
}
