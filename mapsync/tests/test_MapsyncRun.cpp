// Whole update runs on sites made by the tests: the new layers read back with OGR, the product
// section, a second run after hand edits, failures that must leave project and layers whole.
#include "AdoConnection.h"
#include "Dialogs.h"
#include "IniFiles.h"
#include "KalmoraTestSupport.h"
#include "MapsyncFixture.h"
#include "UMapsync.h"
#include "UMapsyncLog.h"
#include "UMapsyncRun.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace mapsync;
using namespace mapsync::test;

namespace {

// One feature as OGR sees it, so the written files are judged by another reader than the library
// that made them. Without a geometry the defaults stay: no rings, zero z and m, type unknown.
struct OgrPlot {
    QMap<QString, QString> fields;
    int rings = 0;
    double z = 0, m = 0;
    OGRwkbGeometryType type = wkbUnknown;
};

QList<OgrPlot> readWithOgr(const QString& path) {
    QList<OgrPlot> out;
    GDALAllRegister();
    GDALDatasetH ds =
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    // A file that does not open gives an empty list, so the size checks in the tests fail instead
    // of the reader crashing.
    if (!ds)
        return out;
    OGRLayerH l = GDALDatasetGetLayer(ds, 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(l);
    OGR_L_ResetReading(l);
    while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
        OgrPlot p;
        // All values are kept as text under their field name; a test that wants a number converts
        // it back, as is done for HAUTEUR.
        for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
            p.fields[QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)))] =
                QString::fromUtf8(OGR_F_GetFieldAsString(f, i));
        if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
            p.type = OGR_G_GetGeometryType(g);
            OGRGeometryH poly = g;
            // In a multipolygon the rings are those of its first part only; a plain polygon is
            // used as it is.
            if (wkbFlatten(p.type) == wkbMultiPolygon)
                poly = OGR_G_GetGeometryRef(g, 0);
            p.rings = OGR_G_GetGeometryCount(poly);
            if (p.rings > 0) {
                OGRGeometryH ring = OGR_G_GetGeometryRef(poly, 0);
                // The first vertex of the outer ring stands for the whole shape, which is enough
                // because the run gives every vertex the same altitude and height.
                p.z = OGR_G_GetZ(ring, 0);
                p.m = OGR_G_GetM(ring, 0);
            }
        }
        out << p;
        // OGR_L_GetNextFeature hands the feature over to the caller, and g, poly and ring point
        // into it. It must be freed after their last use and before the dataset is closed.
        OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return out;
}

QStringList ogrFieldNames(const QString& path) {
    QStringList names;
    GDALDatasetH ds =
        GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!ds)
        return names;
    // The definition belongs to the dataset, so the names are copied into QStrings before
    // GDALClose.
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(GDALDatasetGetLayer(ds, 0));
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
        names << QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)));
    GDALClose(ds);
    return names;
}

// Returns the first match, or an empty OgrPlot when there is none. An expected empty text would
// then match by accident, so a caller should also check something that is not empty, such as rings
// or type.
OgrPlot byField(const QList<OgrPlot>& plots, const QString& field, const QString& value) {
    for (const OgrPlot& p : plots)
        if (p.fields.value(field) == value)
            return p;
    return {};
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // This state lives outside the fixture, so it has to be reset for each test.
        clearSecrets();
    }
    // Runs the whole update in parameter mode from the site's root, because the log is written to
    // the current folder. The folder and the responder are put back on return, so a test can call
    // this several times.
    int runWith(const Site& site, const QString& parameter) {
        ScopedCurrentDir cd(site.root);
        TMapsyncRun run;
        run.parameter = parameter;
        run.appFolder = site.appFolder;
        // The hook is handed over when the run is set up, so a test must assign afterStep before
        // it calls runWith.
        run.afterStep = afterStep;
        dialogs::ScopedResponder r(&boxes);
        return run.run();
    }
    QTemporaryDir tmp;
    dialogs::ScriptedResponder boxes;
    std::function<void(const QString&, Mapsync&)> afterStep;
};

} // namespace

TEST_F(RunTest, WholeRunRebuildsThePlanLayersAndTheProductSection) {
    const Site site = makeSite(tmp.path());
    // Taken before the run rewrites the project, to be compared byte for byte with the backup
    // further down.
    const QByteArray before = readAll(site.project);
    ASSERT_EQ(runWith(site, site.parameter()), exOk);
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("La mise à jour a été réalisée avec succès."));

    // plots: PolygonZM, the fields in order, first ring only, altitude and height per vertex
    const QString plotsPath = site.layerFolder + QStringLiteral("/plots.shp");
    // All five DECOUP fields are there although the site sets up only two. ALTI and HAUTEUR come
    // last and exist because the settings name height fields; without those, ALTI is absent.
    EXPECT_EQ(ogrFieldNames(plotsPath),
              QStringList({"ID", "IDCONSTRUC", "QV_SELECT", "RANG", "DECOUP1", "DECOUP2", "DECOUP3",
                           "DECOUP4", "DECOUP5", "NOM_EMPL", "ID_CARTO", "OBJECT_TYP", "ALTI",
                           "HAUTEUR"}));
    const QList<OgrPlot> plots = readWithOgr(plotsPath);
    ASSERT_EQ(plots.size(), 4);
    struct Expect {
        const char* id;
        const char* nom;
        const char* d1;
        const char* d2;
        double z, m;
    } cases[] = {
        {"P1", "Tombe 1", "Nord", "Carré A", 101.5, 1.2},
        {"P2", "Tombe 2", "Sud", "", 102, 0.5}, // height 0 becomes 0.5
        {"P3", "A cheval", "", "", 103, 2},     // across both cemeteries: in neither
        {"P4", "P4", "Nord", "", 104, 1},       // padded id trimmed, no label: the id
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.id);
        // The lookup uses the trimmed identifier: the fixture wrote "  P4  ", so P4 is found only
        // if the run removed the padding.
        const OgrPlot p = byField(plots, QStringLiteral("ID_CARTO"), QString::fromLatin1(e.id));
        EXPECT_EQ(p.type, wkbPolygonZM);
        EXPECT_EQ(p.rings, 1);
        EXPECT_EQ(p.fields.value("NOM_EMPL"), QString::fromUtf8(e.nom));
        EXPECT_EQ(p.fields.value("DECOUP1"), QString::fromUtf8(e.d1));
        EXPECT_EQ(p.fields.value("DECOUP2"), QString::fromUtf8(e.d2));
        EXPECT_EQ(p.fields.value("OBJECT_TYP"), QStringLiteral("emplacement_polygone"));
        EXPECT_EQ(p.fields.value("ID"), p.fields.value("IDCONSTRUC"));
        // These are the field values and not the old vertices: P1 must give 101.5 and 1.2, where
        // its old ring carried 7 and 3.
        EXPECT_DOUBLE_EQ(p.z, e.z);
        EXPECT_DOUBLE_EQ(p.m, e.m);
        // The field takes the corrected height as well, so P2 has 0.5 in HAUTEUR and not the 0 of
        // the old layer.
        EXPECT_DOUBLE_EQ(p.fields.value("HAUTEUR").toDouble(), e.m);
    }

    const QList<OgrPlot> cims = readWithOgr(site.layerFolder + QStringLiteral("/cims.shp"));
    ASSERT_EQ(cims.size(), 2);
    // This cemetery had no NOMCIM, so its label falls back to the trimmed code, while the other
    // keeps the text of the field that FLD_DECOUP1_LIBELLE names.
    EXPECT_EQ(byField(cims, "NOM", "Nord").fields.value("LIBELLE"), QStringLiteral("Nord"));
    EXPECT_EQ(byField(cims, "NOM", "Sud").fields.value("LIBELLE"),
              QStringLiteral("Cimetière du Sud"));

    const QList<OgrPlot> bats = readWithOgr(site.layerFolder + QStringLiteral("/batiments.shp"));
    ASSERT_EQ(bats.size(), 3);
    // A building around a plot becomes "gestion_3D". Without a plot its outline decides: four
    // corners give the rectangular type, the hexagon the polygon type.
    EXPECT_EQ(byField(bats, "NOM", "B1").fields.value("OBJECT_TYP"), QStringLiteral("gestion_3D"));
    EXPECT_EQ(byField(bats, "NOM", "B2").fields.value("OBJECT_TYP"),
              QStringLiteral("emplacement_rectangulaire_col"));
    EXPECT_EQ(byField(bats, "NOM", "B3").fields.value("OBJECT_TYP"),
              QStringLiteral("emplacement_polygone_col"));

    // The fixture writes none of these four, so their presence shows that the run created them.
    for (const char* f : {"HabillageKMW_Points.shp", "HabillageKMW_Etiquettes.shp",
                          "HabillageKMW_Lignes.shp", "HabillageKMW_Zones.shp"})
        EXPECT_TRUE(QFileInfo::exists(site.layerFolder + u'/' + QString::fromLatin1(f))) << f;
    EXPECT_EQ(ogrFieldNames(site.layerFolder + "/HabillageKMW_Zones.shp").size(), 11);

    // backups: the project as it was, the old layers and the earlier theme file
    EXPECT_EQ(readAll(site.layerFolder + "/Sauvegarde/site.ttkgp"), before);
    EXPECT_EQ(readWithOgr(site.layerFolder + "/Sauvegarde/plots.shp").size(), 4);
    EXPECT_TRUE(QFileInfo::exists(site.layerFolder + "/Sauvegarde/plots.shp.ini"));

    // the product section, key by key
    rtl::TMemIniFile ini(site.project);
    // Old and new entries are mixed here. FLD_BATI_NOM goes from CODE to NOM because the rebuilt
    // layer keeps its identifier there, while FLD_EMPLACEMENT_NOM_EMPL and COMMENTAIRE stay as the
    // site had them. The version comes from the CIM row of APPLI, not from ETC.
    const struct {
        const char* key;
        const char* value;
    } keys[] = {
        {"VERSION_KALMORA", "31.2.0"},
        {"ALIAS_DECOUP1", "Cimetière"},
        {"FLD_DECOUP1_LIBELLE", "NOMCIM"},
        {"FLD_DECOUP1_NOM", "NOM"},
        {"FLD_BATI_NOM", "NOM"},
        {"FLD_EMPLACEMENT_NOM_EMPL", "LIB"},
        {"NUMERO_AUTO_EMPLACEMENT", "TRUE"},
        {"PATH_DECOUP1", "cims.shp"},
        {"PATH_DECOUP2", "divisions.shp"},
        {"PATH_BATI", "batiments.shp"},
        {"PATH_EMPLACEMENT", "plots.shp"},
        {"NAME_DECOUP2", "Divisions"},
        {"NAME_BATI", "Batiments"},
        {"FLD_EMPLACEMENT_DECOUP2", "DECOUP2"},
        {"COMMENTAIRE", "Cimetière communal"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(ini.ReadString("KALMORA", QString::fromLatin1(k.key), "?"),
                  QString::fromUtf8(k.value))
            << k.key;
    // the project is in code page 1252 now and lists the new layers
    EXPECT_TRUE(readAll(site.project).contains("Cimeti\xE8re"));
    const QString projectText = ini.ToText();
    // Fond is in the list because a layer that the settings do not mention must survive the
    // rebuild.
    for (const char* name :
         {"Emplacements", "Cimetieres", "Divisions", "Batiments", "Fond", "QVEditingLayerZone"})
        EXPECT_TRUE(projectText.contains(QStringLiteral("Name=") + QString::fromLatin1(name)))
            << name;

    // The three patterns are counted together, so the number has to change when a theme is added
    // to or dropped from one of these families.
    EXPECT_EQ(
        QDir(site.layerFolder).entryList({"TOMBE_*.ini", "BATI_*.ini", "DECOUP1_*.ini"}).size(),
        33);
    const QByteArray log = readAll(site.root + "/ZAZLogMapsync.log");
    EXPECT_TRUE(log.contains("<MAJConfigProject>Add DECOUP1_TC.ini\r\n"));
    EXPECT_FALSE(log.contains("S3cret-pw"));
}

// The password written inside the connection template never reaches the log; one given in a
// file reaches the connection and not the log; a file that cannot be read stops the run.
TEST_F(RunTest, PasswordsOfTheTemplateAndOfAFileStayOutOfTheLog) {
    const Site site = makeSite(tmp.path());
    QString inTemplate = site.parameter();
    // Only the template changes: the parameter still carries ZAZ_DSN_PWD, and the literal password
    // replaces the %PWD% mark.
    inTemplate.replace("Password%EGAL%%PWD%", "Password%EGAL%Tmpl-s3cret");
    ASSERT_EQ(runWith(site, inTemplate), exOk) << boxes.texts().join('\n').toStdString();
    QByteArray log = readAll(site.root + "/ZAZLogMapsync.log");
    EXPECT_TRUE(log.contains("Password%EGAL%***"));
    EXPECT_FALSE(log.contains("Tmpl-s3cret"));
    // Masks out the group and other bits and expects none of them set: the log is readable and
    // writable by its owner alone.
    EXPECT_EQ(QFile::permissions(site.root + "/ZAZLogMapsync.log") &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const QString file = tmp.path() + "/motdepasse";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The Windows line end and the second line are part of the check: the password must come
        // out as "Fichier-pw", without the carriage return and without "suite".
        f.write("Fichier-pw\r\nsuite\n");
    }
    QString withoutPassword = site.parameter();
    // With the parameter's own password gone, the file and the environment variable are the
    // sources left. The variable stays set during all three runs, so the first one also shows that
    // the file goes before it.
    withoutPassword.remove(";ZAZ_DSN_PWD=S3cret-pw");
    qputenv("KALMORA_DSN_PWD", "Env-pw");
    QString given;
    // Records the password the connection was given, once the "carto" step is done. The lambda
    // refers to the local variable given, so it must not be called after this test ends.
    afterStep = [&](const QString& step, Mapsync& w) {
        if (step == "carto")
            given = w.connectionPassword;
    };
    // Same set-up as runWith, plus the password file, which that helper does not pass on.
    const auto runWithFile = [&](const QString& path) {
        ScopedCurrentDir cd(site.root);
        TMapsyncRun run;
        run.parameter = withoutPassword;
        run.passwordFile = path;
        run.appFolder = site.appFolder;
        run.afterStep = afterStep;
        dialogs::ScopedResponder r(&boxes);
        return run.run();
    };
    EXPECT_EQ(runWithFile(file), exOk) << boxes.texts().join('\n').toStdString();
    EXPECT_EQ(given, "Fichier-pw");
    // An empty path means that no file was given, and the environment variable takes over.
    EXPECT_EQ(runWithFile({}), exOk);
    EXPECT_EQ(given, "Env-pw");
    // Cleared so that the check after the next run proves that the "carto" step was not reached.
    given.clear();
    // The variable is still set here: a file that was named but is missing must stop the run and
    // not fall back to it.
    EXPECT_EQ(runWithFile(tmp.path() + "/absent"), exConnection);
    EXPECT_TRUE(given.isEmpty());
    EXPECT_TRUE(boxes.texts().last().startsWith("Le fichier du mot de passe \"" + tmp.path() +
                                                "/absent\" ne peut pas être lu : "))
        << boxes.texts().last().toStdString();
    // The environment belongs to the whole process, so a later test would otherwise pick up this
    // password.
    qunsetenv("KALMORA_DSN_PWD");
    log = readAll(site.root + "/ZAZLogMapsync.log");
    EXPECT_FALSE(log.contains("Fichier-pw"));
    EXPECT_FALSE(log.contains("Env-pw"));
}

TEST_F(RunTest, SecondRunKeepsHandEditsAndLayersOfAnotherFolderKeepTheirEarlierBackup) {
    SiteOptions o;
    // With the layers in "couches" the project and the layers have separate backup folders.
    o.layersInSubfolder = true;
    const Site site = makeSite(tmp.path(), o);
    ASSERT_EQ(runWith(site, site.parameter()), exOk);
    {
        // Edits of both kinds: NUMERO_AUTO_EMPLACEMENT and FLD_BATI_LIBELLE must survive the
        // second run, ALIAS_DECOUP1 must be set back. In the theme file likewise Area.Color is
        // kept and Chart.Legend rewritten. The changes reach the disk only with UpdateFile.
        rtl::TMemIniFile ini(site.project);
        ini.WriteString("KALMORA", "NUMERO_AUTO_EMPLACEMENT", "FALSE");
        ini.WriteString("KALMORA", "ALIAS_DECOUP1", "Autre");
        ini.WriteString("KALMORA", "FLD_BATI_LIBELLE", "CODE");
        ini.UpdateFile();
        rtl::TMemIniFile theme(site.layerFolder + "/BATI_DANGER.ini");
        theme.WriteString("TatukGIS Layer", "Area.Color", "$123456");
        theme.WriteString("TatukGIS Layer", "Chart.Legend", "::A:B");
        theme.UpdateFile();
    }
    ASSERT_EQ(runWith(site, site.parameter()), exOk) << boxes.texts().join('\n').toStdString();
    // Opened anew, since a TMemIniFile holds the content it read when it was created.
    rtl::TMemIniFile ini(site.project);
    EXPECT_EQ(ini.ReadString("KALMORA", "NUMERO_AUTO_EMPLACEMENT", ""), "FALSE");
    EXPECT_EQ(ini.ReadString("KALMORA", "ALIAS_DECOUP1", ""), QStringLiteral("Cimetière"));
    EXPECT_EQ(ini.ReadString("KALMORA", "FLD_BATI_LIBELLE", ""), "CODE");
    rtl::TMemIniFile theme(site.layerFolder + "/BATI_DANGER.ini");
    EXPECT_EQ(theme.ReadString("TatukGIS Layer", "Area.Color", ""), "$123456");
    EXPECT_EQ(theme.ReadString("TatukGIS Layer", "Chart.Legend", ""),
              "::NBEMPLNONDANGEREUX:NBEMPLDANGEREUX:::::::");
    // the first run's backup is kept under a numbered name, the second run's plots rebuilt
    EXPECT_EQ(readWithOgr(site.layerFolder + "/Sauvegarde/plots_1.shp").size(), 4);
    const QList<OgrPlot> plots = readWithOgr(site.layerFolder + "/plots.shp");
    ASSERT_EQ(plots.size(), 4);
    // The input of the second run is what the first one wrote, so finding P1 in Nord again shows
    // that the new layout also works as a source.
    EXPECT_EQ(byField(plots, "ID_CARTO", "P1").fields.value("DECOUP1"), "Nord");
}

TEST_F(RunTest, AFailureAfterTheProjectLostItsPlanLayersPutsProjectAndLayersBack) {
    const Site site = makeSite(tmp.path());
    const QByteArray project = readAll(site.project);
    const QByteArray plots = readAll(site.layerFolder + "/plots.dbf");
    // The failure is planted in two stages. After "move" the old layers are already in the backup
    // folder; only then is onStep set, and it throws when the work reaches "copy", in the middle
    // of building the new layers.
    afterStep = [](const QString& step, Mapsync& w) {
        if (step == QLatin1String("move"))
            w.onStep = [](const QString& s) {
                if (s == QLatin1String("copy"))
                    throw MapsyncError(QStringLiteral("panne simulée"));
            };
    };
    // The exit code is that of the step that was interrupted, and the box shows the text of the
    // exception unchanged.
    EXPECT_EQ(runWith(site, site.parameter()), exNewShapeFiles);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("panne simulée"));
    EXPECT_EQ(readAll(site.project), project);
    // Comparing bytes shows that the old file itself is back, not a rebuilt one with the same
    // content.
    EXPECT_EQ(readAll(site.layerFolder + "/plots.dbf"), plots);
    EXPECT_FALSE(QFileInfo::exists(site.layerFolder + "/HabillageKMW_Zones.shp"));
    // The layers have left the backup folder again, and no half-made new layer remains beside the
    // project.
    EXPECT_FALSE(QFileInfo::exists(site.layerFolder + "/Sauvegarde/plots.shp"));
    // and the next run works from the good project
    afterStep = nullptr;
    EXPECT_EQ(runWith(site, site.parameter()), exOk);
}

TEST_F(RunTest, AProjectNamedLikeALayerStaysAndKeepsItsOtherLayersAndClasses) {
    SiteOptions o;
    // "cims.ttkgp" shares its base name with "cims.shp", so moving the files of that layer by base
    // name alone would take the project along.
    o.projectName = QStringLiteral("cims.ttkgp");
    const Site site = makeSite(tmp.path(), o);
    ASSERT_EQ(runWith(site, site.parameter()), exOk);
    rtl::TMemIniFile ini(site.project);
    EXPECT_EQ(ini.ReadString("TatukGIS Layer1", "Name", ""), "Fond");
    // The class section of the background layer has to follow its layer, even though the plan
    // layers around it were taken out and added again.
    EXPECT_EQ(ini.ReadString("TatukGIS Layer1 1", "Query", ""), "X=1");
    EXPECT_FALSE(ini.SectionExists("TatukGIS Layer3 1")); // went with the old plots
    EXPECT_EQ(ini.ReadString("KALMORA", "COMMENTAIRE", ""), QStringLiteral("Cimetière communal"));
    EXPECT_EQ(readWithOgr(site.layerFolder + "/cims.shp").size(), 2);
}

// The project's and the layers' folders are every station's: only a real folder of the user is
// emptied and receives the backups.
TEST_F(RunTest, BackupFoldersAreTheUsersOwn) {
    // plant puts something at the path of the backup folder before the run; theirs is a folder
    // outside the site. exit is the code the run must end with.
    struct Case {
        const char* name;
        bool layersInSubfolder; // the layers' "Sauvegarde" is then another folder
        bool asRoot;
        std::function<void(const QString& backup, const QString& theirs)> plant;
        int exit;
    };
    const auto link = [](const QString& backup, const QString& theirs) {
        // ASSERT macros need a function returning void, and a failure here leaves only the lambda,
        // not the test.
        ASSERT_TRUE(QFile::link(theirs, backup));
    };
    const auto theirsFolder = [](const QString& backup, const QString&) {
        ASSERT_TRUE(QDir().mkdir(backup));
        // The mode given by mkdir depends on the umask; chmod sets exactly 0777.
        ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(backup).constData(), 65534, 65534), 0);
    };
    // layersInSubfolder picks the step that meets the planted folder. With the layers beside the
    // project both use one backup folder and loading the project fails first; with "couches" the
    // project's own backup folder is fine and the failure comes when the files are moved.
    const Case cases[] = {
        {"the project's, a link", false, false, link, exLoadProject},
        {"the layers', a link", true, false, link, exMoveFiles},
        {"the project's, another user's", false, true, theirsFolder, exLoadProject},
        {"the layers', another user's", true, true, theirsFolder, exMoveFiles},
        {"the user's, left open", true, false,
         [](const QString& backup, const QString&) {
             ASSERT_TRUE(QDir().mkdir(backup));
             ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), 0777), 0);
         },
         exOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && ::geteuid() != 0)
            continue; // only root can give a folder away
        // Each case has fresh folders, since a planted link or a changed mode would spoil the next
        // one.
        QTemporaryDir root, other;
        SiteOptions o;
        o.layersInSubfolder = c.layersInSubfolder;
        const Site site = makeSite(root.path(), o);
        const QString backup = site.layerFolder + "/Sauvegarde";
        // A witness in the foreign folder: emptying the backup through the link would delete it.
        ASSERT_TRUE(QFile::copy(site.project, other.filePath("leur.ttkgp")));
        c.plant(backup, other.path());
        EXPECT_EQ(runWith(site, site.parameter()), c.exit)
            << boxes.texts().join('\n').toStdString();
        // The list must hold this one file and nothing else, so neither a deletion nor a backup
        // went through the link.
        EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{"leur.ttkgp"});
        const QFileInfo planted(backup);
        if (c.exit != exOk) {
            EXPECT_TRUE(boxes.texts().last().startsWith("La création du dossier " + backup))
                << boxes.texts().last().toStdString();
            // For a link QDir would list the target, where the witness lies, so emptiness is
            // checked only on a real folder.
            if (!planted.isSymLink()) {
                EXPECT_TRUE(QDir(backup).isEmpty());
            }
            continue;
        }
        struct stat st {};
        // lstat looks at the entry itself and does not follow a link. The mask drops the file type
        // bits, and 0700 shows that the run narrowed the 0777 folder to its owner and then used
        // it.
        ASSERT_EQ(::lstat(QFile::encodeName(backup).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

TEST_F(RunTest, ExitCodesAndMessagesOfTheEarlySteps) {
    SiteOptions locked;
    // The lock is dated with the present moment in UTC, and the run takes it as still held.
    locked.lockValue =
        QStringLiteral("POSTE2/marie/abc;") + QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const Site site = makeSite(tmp.path(), locked);
    EXPECT_EQ(runWith(site, "ZAZ_DSN_USER=x"), exNoConnectionString);
    EXPECT_EQ(boxes.texts().last(),
              QStringLiteral("Chaine de connexion à la base de données inexistante"));
    EXPECT_EQ(runWith(site, site.parameter()), exCartoParameters);
    EXPECT_TRUE(
        boxes.texts().last().startsWith(QStringLiteral("Le plan est en cours de modification")));
    // The lock row is still in the table, yet the message is about the schema: a name with a space
    // is refused before the lock is looked at. The exit code is the same for both, so only the
    // text tells them apart.
    EXPECT_EQ(runWith(site, site.parameter() + ";ZAZ_BDD_SCHEMA=cim drop"), exCartoParameters);
    EXPECT_TRUE(boxes.texts().last().contains(QStringLiteral("schéma")));
    {
        ado::Connection c(QStringLiteral("Provider=SQLite;Data Source=") + site.database);
        c.open();
        // Deletes by CODE alone, which also removes the AUTRE row; lifting the lock lets the run
        // get as far as the missing project.
        c.execute("DELETE FROM KM_DIV WHERE CODE IN ('LOCK', 'CARTO_PROJET')");
    }
    EXPECT_EQ(runWith(site, site.parameter()), exLoadProject);
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Impossible de trouver le projet cartographique "
                                                   ": la base ne nomme aucun projet (KM_DIV, "
                                                   "TYPE CONF_CARTO, CODE CARTO_PROJET)"));
    // the project is untouched by refused runs
    EXPECT_FALSE(QDir(site.layerFolder + "/Sauvegarde").exists());
}

// A connection the database refuses is the connection's step (2), whatever the cause; the map
// settings' own faults stay 3.
TEST_F(RunTest, EveryRefusedConnectionEndsWithTheConnectionStep) {
    const Site site = makeSite(tmp.path(), {});
    // Runs with the given source and user and expects the connection step's code. The source may
    // carry further parameters after a semicolon, as the wrong password below does.
    const auto refused = [&](const QString& source, const QString& user) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(runWith(site, "ZAZ_DSN_DataSource=" + source + ";ZAZ_DSN_USER=" + user),
                  exConnection)
            << boxes.texts().last().toStdString();
    };
    // The folder of the database does not exist; in the next call the file is good and the
    // provider name is unknown.
    refused("Provider%EGAL%SQLite%PV%Data Source%EGAL%" + tmp.path() + "/absent/site.db", "ADMIN");
    refused("Provider%EGAL%Inconnu%PV%Data Source%EGAL%" + site.database, "ADMIN");
    {
        ado::Connection c(QStringLiteral("Provider=SQLite;Data Source=") + site.database);
        c.open();
        // Here the connection works and the layer settings are missing, so the failure must belong
        // to the step after it.
        c.execute("DELETE FROM KM_DIV WHERE CODE = 'FAM_SURF'");
    }
    EXPECT_EQ(runWith(site, site.parameter()), exCartoParameters);

    // Comes after the SQLite checks because those need no server.
    KALMORA_REQUIRE_POSTGRES(pg);
    // arg() replaces a percent sign followed by a digit, so the %EGAL% and %PV% marks pass
    // through. Host and database fill %1 and %2; the later server.arg(...) calls fill %3, the
    // port.
    const QString server = QString("Provider%EGAL%PostgreSQL OLE DB Provider%PV%Data Source%EGAL%"
                                   "%1%PV%Location%EGAL%%2%PV%Port%EGAL%%3")
                               .arg(pg.host, pg.database.isEmpty() ? "postgres" : pg.database);
    refused(server.arg(pg.port) + ";ZAZ_DSN_PWD=faux-mdp", pg.user);
    refused(server.arg(1), pg.user); // no server listens there
}

// A site moved to another folder still names its old project: the missing path is said.
TEST_F(RunTest, AMovedSiteNamesTheMissingMapProject) {
    const Site site = makeSite(tmp.path(), {});
    const QString moved = tmp.path() + "/ailleurs/site.ttkgp";
    // The file is missing in both rounds, first with its folder and then without only the file,
    // and the message must be the same and not speak of administrator rights.
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "dossier présent" : "dossier absent");
        if (folderThere)
            QDir().mkpath(tmp.path() + "/ailleurs");
        {
            ado::Connection c(QStringLiteral("Provider=SQLite;Data Source=") + site.database);
            c.open();
            c.execute("UPDATE KM_DIV SET VALEUR = '" + moved + "' WHERE CODE = 'CARTO_PROJET'");
        }
        EXPECT_EQ(runWith(site, site.parameter()), exLoadProject);
        EXPECT_TRUE(boxes.texts().last().startsWith(
            QStringLiteral("Le projet cartographique est introuvable : ") + moved))
            << boxes.texts().last().toStdString();
        EXPECT_FALSE(boxes.texts().last().contains("droits administrateurs"));
    }
    {
        ado::Connection c(QStringLiteral("Provider=SQLite;Data Source=") + site.database);
        c.open();
        // With the right path back in the table the same site succeeds, so the refused runs left
        // it usable.
        c.execute("UPDATE KM_DIV SET VALEUR = '" + site.project + "' WHERE CODE = 'CARTO_PROJET'");
    }
    EXPECT_EQ(runWith(site, site.parameter()), exOk) << boxes.texts().last().toStdString();
}

TEST_F(RunTest, WebAndLayerSetProjectsOnlyGetTheirVersionAndThemes) {
    for (const bool https : {true, false}) {
        SCOPED_TRACE(https ? "https" : "ttkls");
        QTemporaryDir dir;
        const Site site = makeSite(dir.path());
        if (https) {
            QFile f(site.root + "/carto/fond.ttkwp");
            f.open(QIODevice::WriteOnly);
            // The address is in capitals, so the scheme has to be recognised whatever its case.
            // The project does not name this file; lying beside it is enough to make the run treat
            // the site as a web one.
            f.write("[TatukGIS Layer]\r\nUrl=HTTPS://tuiles.example.org/wms\r\n");
        } else {
            QFile f(site.root + "/carto/tombes.ttkls");
            f.open(QIODevice::WriteOnly);
            f.write("Storage=PostGIS\r\nLayer=tombes\r\n");
            QFile p(site.project);
            p.open(QIODevice::ReadWrite);
            // In the other round the project itself names the layer set, in place of the image of
            // its first layer.
            QByteArray t = p.readAll().replace("Path=fond.png", "Path=tombes.ttkls");
            // After readAll the position is at the end; resize(0) cuts the file and brings the
            // position back to the start for the write.
            p.resize(0);
            p.write(t);
        }
        const QByteArray plots = readAll(site.layerFolder + "/plots.shp");
        ASSERT_EQ(runWith(site, site.parameter()), exOk);
        EXPECT_EQ(readAll(site.layerFolder + "/plots.shp"), plots);
        EXPECT_FALSE(QFileInfo::exists(site.layerFolder + "/HabillageKMW_Zones.shp"));
        rtl::TMemIniFile ini(site.project);
        EXPECT_EQ(ini.ReadString("KALMORA", "VERSION_KALMORA", ""), "31.2.0");
        // The default "absent" tells a missing key from an empty one: apart from the version, this
        // run must not fill in the product section.
        EXPECT_EQ(ini.ReadString("KALMORA", "ALIAS_EMPLACEMENT", "absent"), "absent");
        // This pattern is wider than the one in the full run and would also catch theme files of
        // other families, yet the number must be the same.
        EXPECT_EQ(QDir(site.root + "/carto").entryList({"*_*.ini"}).size(), 33);
        // The layer set project is backed up before it is changed, the web one is not, so the file
        // must exist in just one of the two rounds.
        EXPECT_EQ(QFileInfo::exists(site.root + "/carto/Sauvegarde/site.ttkgp"), !https);
    }
}

TEST_F(RunTest, InteractiveModeListsTheOdbcSourcesAndOpensAFileSource) {
    const Site site = makeSite(tmp.path(), {});
    const QString ini = tmp.path() + "/odbc.ini";
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    f.write(("[ODBC Data Sources]\nsite=SQLite3\nbase oracle=Oracle 19 ODBC driver\n\n[site]\n"
             "Driver=SQLite3\nDatabase=" +
             site.database +
             "\n\n[base oracle]\nDriver=Oracle 19 "
             "ODBC driver\nServerName=ORCL\n")
                .toUtf8());
    // Closed by hand because f lives until the end of the test and the text must be on disk before
    // the list is read.
    f.close();
    // ODBCINI names the list of the user, and ODBCSYSINI a folder that does not exist, so the
    // sources set up on the machine do not get into the result.
    qputenv("ODBCINI", ini.toUtf8());
    qputenv("ODBCSYSINI", (tmp.path() + "/nosys").toUtf8());
    // The names come back sorted, though the file lists "site" first.
    EXPECT_EQ(Mapsync::GetDSNList({dtUSER, dtSYSTEM}, {}), QStringList({"base oracle", "site"}));
    // The filter looks at the driver and minds the case: "Oracle" matches "Oracle 19 ODBC driver",
    // while "oracle", found only in the name of the source, gives nothing.
    EXPECT_EQ(Mapsync::GetDSNList({dtUSER}, "Oracle"), QStringList({"base oracle"}));
    EXPECT_EQ(Mapsync::GetDSNList({dtUSER}, "oracle"), QStringList());

    ScopedCurrentDir cd(site.root);
    dialogs::ScopedResponder r(&boxes);
    // One object serves three runs and keeps its fields between them, so user and pwd of the
    // second are still set in the third. parameter stays empty, which makes the run use dsn, user,
    // pwd and schem.
    TMapsyncRun run;
    run.appFolder = site.appFolder;
    EXPECT_EQ(run.run(), exConnection); // no source chosen
    EXPECT_EQ(
        boxes.texts().last(),
        QStringLiteral("Impossible d'établir une connexion avec la base de données d'Kalmora"));
    run.dsn = "base oracle";
    run.user = "u";
    run.pwd = "Oracle-pw";
    EXPECT_EQ(run.run(), exConnection); // no Oracle engine here: the connection is refused
    EXPECT_TRUE(boxes.texts().last().contains("Oracle")) << boxes.texts().last().toStdString();
    run.dsn = "site";
    run.schem = "CIM"; // dropped for a file source
    EXPECT_EQ(run.run(), exOk) << boxes.texts().last().toStdString();
    EXPECT_FALSE(readAll(site.root + "/ZAZLogMapsync.log").contains("Oracle-pw"));
    qunsetenv("ODBCINI");
    qunsetenv("ODBCSYSINI");
}

// A plain TEST without the fixture, so folder, boxes and secrets are set up here by hand.
TEST(RunPostgres, WholeRunReadsTheSettingsThroughTheSchema) {
    KALMORA_REQUIRE_POSTGRES(server);
    const auto db = kalmora::test::createPostgresDatabase(server);
    QTemporaryDir tmp;
    SiteOptions o;
    o.heightFields = false; // altitude and height from the old plots' Z and M
    Site site = makeSite(tmp.path(), o);
    {
        const QString cs =
            QStringLiteral(
                "Provider=PostgreSQL;Data Source=%1:%2;Location=%3;User ID=%4;Password=%5")
                .arg(db.host)
                .arg(db.port)
                .arg(db.database, db.user, db.password);
        ado::Connection c(cs);
        c.open();
        c.execute("CREATE SCHEMA cim");
        // The tables exist only under "cim", so the run can read its settings only if it applies
        // ZAZ_BDD_SCHEMA.
        for (const QString& q : databaseStatements(site.project, o, "cim."))
            c.execute(q);
        c.close();
    }
    // The parameter carries no password; the run has to take it from the environment variable set
    // below.
    const QString param =
        QStringLiteral("ZAZ_DSN_DataSource=Provider%EGAL%PostgreSQL%PV%Data Source%EGAL%%1:%2"
                       "%PV%Location%EGAL%%3%PV%User ID%EGAL%%NAME%%PV%Password%EGAL%%PWD%;"
                       "ZAZ_DSN_USER=%4;ZAZ_BDD_SCHEMA=cim")
            .arg(db.host)
            .arg(db.port)
            .arg(db.database, db.user);
    qputenv("KALMORA_DSN_PWD", db.password.toUtf8());
    clearSecrets();
    dialogs::ScriptedResponder boxes;
    int code;
    {
        ScopedCurrentDir cd(site.root);
        dialogs::ScopedResponder r(&boxes);
        TMapsyncRun run;
        run.parameter = param;
        run.appFolder = site.appFolder;
        code = run.run();
    }
    // Done before the first ASSERT, which leaves the test on failure and would otherwise keep the
    // password in the environment.
    qunsetenv("KALMORA_DSN_PWD");
    ASSERT_EQ(code, exOk) << boxes.texts().join('\n').toStdString();
    const QList<OgrPlot> plots = readWithOgr(site.layerFolder + "/plots.shp");
    const OgrPlot p1 = byField(plots, "ID_CARTO", "P1");
    // 7 and 3 are Z and M of the old ring of P1. Its ALTI and HAUTEUR fields hold 101.5 and 1.2,
    // which do not count here because the settings name no height fields.
    EXPECT_DOUBLE_EQ(p1.z, 7);
    EXPECT_DOUBLE_EQ(p1.m, 3);
    EXPECT_DOUBLE_EQ(byField(plots, "ID_CARTO", "P2").m, 0.5); // M 0 becomes 0.5
    EXPECT_FALSE(ogrFieldNames(site.layerFolder + "/plots.shp").contains("ALTI"));
    // An empty text is contained in any other, so without a password the check would fail for no
    // reason.
    if (!db.password.isEmpty()) {
        EXPECT_FALSE(readAll(site.root + "/ZAZLogMapsync.log").contains(db.password.toUtf8()));
    }
}
