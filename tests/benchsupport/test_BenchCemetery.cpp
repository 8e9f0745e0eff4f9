// The synthetic cemetery's generator: the same bytes on every run, and the layers the map
// benchmarks expect (counts, fields, Lambert-93, each plot inside its division).
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <map>
#include <string>

namespace {

// A shapefile layer is a family of files sharing one base name: shapes, their index, the attribute
// table and the projection. The list also serves as the exact contents expected of an output
// folder, so a ninth file, such as a .cpg, fails the size check in the first test.
const QStringList kFiles = {"plots.shp",     "plots.shx",     "plots.dbf",     "plots.prj",
                            "divisions.shp", "divisions.shx", "divisions.dbf", "divisions.prj"};

// Runs the generator as a child process, options before the folder. The result is its exit code,
// or -1 when it does not start, crashes or outlasts two minutes, so a test expecting 1 or 2 cannot
// mistake a crash for a refusal. On a timeout the function returns before `errors` is filled.
int generate(const QString& folder, QString* errors = nullptr, const QStringList& options = {}) {
    QProcess p;
    p.start(QStringLiteral(KALMORA_BENCH_CEMETERY), options + QStringList{folder});
    if (!p.waitForFinished(120000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Hex SHA-256 of the file, or an empty array when it cannot be opened. Two missing files would
// therefore compare equal: check one digest for emptiness before comparing.
QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Holds the dataset open for its scope. The layer handle belongs to the dataset, so it must not be
// used once this object is gone.
struct Dataset {
    GDALDatasetH handle;
    explicit Dataset(const QString& path)
        : handle(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)) {}
    ~Dataset() { GDALClose(handle); }
    // Null when the open failed, which lets a test assert on the layer alone. A shapefile opened
    // by its .shp has a single layer, hence index 0.
    OGRLayerH layer() const { return handle ? GDALDatasetGetLayer(handle, 0) : nullptr; }
};

struct FieldShape {
    const char* name;
    OGRFieldType type;
    int width;
};

void expectFields(OGRLayerH layer, std::initializer_list<FieldShape> fields) {
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    // ASSERT leaves only this helper, not the calling test. It also keeps the loop below from
    // asking for a field index the layer does not have.
    ASSERT_EQ(OGR_FD_GetFieldCount(defn), int(fields.size()));
    int i = 0;
    for (const FieldShape& f : fields) {
        // Fields are compared by position, so the order of the columns is checked along with their
        // names.
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i++);
        EXPECT_STREQ(OGR_Fld_GetNameRef(field), f.name);
        EXPECT_EQ(OGR_Fld_GetType(field), f.type) << f.name;
        EXPECT_EQ(OGR_Fld_GetWidth(field), f.width) << f.name;
    }
}

void expectLambert93(OGRLayerH layer) {
    // This reference is borrowed from the layer and must not be released here, unlike the one
    // created below, which this function owns.
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
    ASSERT_NE(srs, nullptr);
    OGRSpatialReferenceH lambert93 = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(lambert93, 2154);
    EXPECT_TRUE(OSRIsSame(srs, lambert93));
    OSRDestroySpatialReference(lambert93);
}

class BenchCemetery : public testing::Test {
protected:
    // Without registered drivers GDALOpenEx recognises no format, and the layers would come back
    // null.
    static void SetUpTestSuite() { GDALAllRegister(); }
};

TEST_F(BenchCemetery, EveryRunWritesTheSameBytesAsTheBuildsCopy) {
    QTemporaryDir first, second;
    ASSERT_EQ(generate(first.path()), 0);
    ASSERT_EQ(generate(second.path()), 0);
    // A run over files already there replaces them rather than adding to them.
    ASSERT_EQ(generate(second.path()), 0);
    const QDir built(QStringLiteral(KALMORA_BENCH_DATA_DIR));
    for (const QString& file : kFiles) {
        const QByteArray one = digest(QDir(first.path()).filePath(file));
        // Must come before the comparisons: a file missing from all three folders would otherwise
        // give three equal, empty digests.
        ASSERT_FALSE(one.isEmpty()) << file.toStdString();
        EXPECT_EQ(one, digest(QDir(second.path()).filePath(file))) << file.toStdString();
        EXPECT_EQ(one, digest(built.filePath(file))) << file.toStdString();
    }
    // Counted in the folder written twice, so a temporary or renamed leftover of the second pass
    // shows up here.
    EXPECT_EQ(QDir(second.path()).entryList(QDir::Files).size(), kFiles.size());
}

TEST_F(BenchCemetery, LayersHaveTheShapeTheBenchmarksMeasure) {
    const QDir dir(QStringLiteral(KALMORA_BENCH_DATA_DIR));
    Dataset plots(dir.filePath(QStringLiteral("plots.shp")));
    Dataset divisions(dir.filePath(QStringLiteral("divisions.shp")));
    ASSERT_NE(plots.layer(), nullptr);
    ASSERT_NE(divisions.layer(), nullptr);

    EXPECT_EQ(OGR_L_GetGeomType(plots.layer()), wkbPolygon);
    EXPECT_EQ(OGR_L_GetGeomType(divisions.layer()), wkbPolygon);
    // 100 divisions of 500 plots give the 50000; TRUE makes GDAL count even when that is costly.
    EXPECT_EQ(OGR_L_GetFeatureCount(plots.layer(), TRUE), 50000);
    EXPECT_EQ(OGR_L_GetFeatureCount(divisions.layer(), TRUE), 100);
    expectFields(plots.layer(), {{"NUM_EMPL", OFTString, 12},
                                 {"OCCUPATION", OFTInteger, 1},
                                 {"DUREE", OFTInteger, 2}});
    expectFields(divisions.layer(), {{"CODE", OFTString, 4}, {"NB_EMPL", OFTInteger, 5}});
    expectLambert93(plots.layer());
    expectLambert93(divisions.layer());

    // About 786 m x 402 m round (650000, 6860000), in Lambert-93 metres.
    OGREnvelope e;
    // With these figures X runs from about 649607 to 650393 and Y from about 6859799 to 6860201.
    // Centre and size are checked apart, so a shifted site and a stretched one fail on different
    // lines.
    ASSERT_EQ(OGR_L_GetExtent(plots.layer(), &e, TRUE), OGRERR_NONE);
    EXPECT_NEAR((e.MinX + e.MaxX) / 2, 650000, 5);
    EXPECT_NEAR((e.MinY + e.MaxY) / 2, 6860000, 5);
    EXPECT_NEAR(e.MaxX - e.MinX, 786, 6);
    EXPECT_NEAR(e.MaxY - e.MinY, 402, 6);

    // Division code to its outline. The geometries are clones owned by this map and are destroyed
    // at the end of the test, after the plots have been checked against them.
    std::map<std::string, OGRGeometryH> divisionOf;
    OGR_L_ResetReading(divisions.layer());
    // The caller owns the feature it gets and must destroy it; null ends the loop.
    while (OGRFeatureH f = OGR_L_GetNextFeature(divisions.layer())) {
        EXPECT_EQ(OGR_F_GetFieldAsInteger(f, 1), 500);
        const std::string code = OGR_F_GetFieldAsString(f, 0);
        // The geometry reference dies with its feature just below, hence the clone. `second` is
        // false when the code is already in the map, so a repeated code fails here.
        EXPECT_TRUE(divisionOf.emplace(code, OGR_G_Clone(OGR_F_GetGeometryRef(f))).second) << code;
        OGR_F_Destroy(f);
    }
    EXPECT_EQ(divisionOf.size(), 100u);
    // Codes run like spreadsheet columns: Z is the 26th, AA the 27th, and CV is 3 x 26 + 22 = 100,
    // the last one.
    EXPECT_TRUE(divisionOf.count("A") && divisionOf.count("Z") && divisionOf.count("AA") &&
                divisionOf.count("CV"));

    // Repeated numbers collapse in the set, so a final size of 50000 proves that no two plots
    // share one.
    QSet<QString> numbers;
    // Plots out of place are tallied and checked once after the loop, so a misplaced grid gives
    // one failure with a count instead of thousands of messages.
    int free = 0, outside = 0;
    const QSet<int> durations = {0, 5, 15, 30, 50};
    OGR_L_ResetReading(plots.layer());
    while (OGRFeatureH f = OGR_L_GetNextFeature(plots.layer())) {
        const QString number = QString::fromUtf8(OGR_F_GetFieldAsString(f, 0));
        const int occupation = OGR_F_GetFieldAsInteger(f, 1);
        const int duration = OGR_F_GetFieldAsInteger(f, 2);
        numbers.insert(number);
        EXPECT_TRUE(occupation >= 0 && occupation <= 2) << number.toStdString();
        EXPECT_TRUE(durations.contains(duration)) << number.toStdString();
        // A free plot has no duration. The reverse is not required: an occupied plot may have 0
        // too.
        if (occupation == 0) {
            ++free;
            EXPECT_EQ(duration, 0) << number.toStdString();
        }
        OGRGeometryH plot = OGR_F_GetGeometryRef(f);
        EXPECT_NEAR(OGR_G_Area(plot), 3.0, 0.01) << number.toStdString();
        // The part before the first dash names the division: "CV-25-20" gives "CV". A code with no
        // division counts as outside, just like a plot that crosses its division's edge.
        const auto division = divisionOf.find(number.section(u'-', 0, 0).toStdString());
        if (division == divisionOf.end() || !OGR_G_Within(plot, division->second))
            ++outside;
        OGR_F_Destroy(f);
    }
    EXPECT_EQ(numbers.size(), 50000);
    // First and last numbers of the site; 25 x 20 makes the 500 plots of a division.
    EXPECT_TRUE(numbers.contains(QStringLiteral("A-01-01")) && numbers.contains(QStringLiteral("CV-25-20")));
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(free, 10000, 500); // one plot in five
    for (auto& [code, geometry] : divisionOf)
        OGR_G_DestroyGeometry(geometry);
}

TEST_F(BenchCemetery, WithoutAFolderToWriteItEndsOne) {
    QTemporaryDir dir;
    QString errors;
    // A file where the folder should be.
    const QString blocked = dir.filePath(QStringLiteral("taken"));
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A folder cannot be created beneath a plain file, so the generator has to fail and say why on
    // its error stream.
    EXPECT_EQ(generate(blocked + QStringLiteral("/sub"), &errors), 1);
    EXPECT_FALSE(errors.isEmpty());

    // Started directly because `generate` always passes a folder.
    QProcess bare;
    bare.start(QStringLiteral(KALMORA_BENCH_CEMETERY), {});
    ASSERT_TRUE(bare.waitForFinished(30000));
    EXPECT_EQ(bare.exitCode(), 1);
    EXPECT_TRUE(bare.readAllStandardError().startsWith("Usage : "));
}

// Given a folder where others write: a link planted under its name and a folder others may
// write are refused, nothing written through them; a new folder and its files are the user's
// alone.
TEST_F(BenchCemetery, APlantedLinkOrAnOpenFolderIsRefusedAndWhatIsWrittenIsPrivate) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ailleurs"));
    ASSERT_TRUE(QDir().mkpath(target));
    const QString link = dir.filePath(QStringLiteral("lien"));
    ASSERT_TRUE(QFile::link(target, link));
    QString errors;
    EXPECT_EQ(generate(link, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("lien symbolique"))) << qPrintable(errors);
    // The exit code alone would not show whether files had gone through the link before the run
    // ended.
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

    const QString open = dir.filePath(QStringLiteral("ouvert"));
    ASSERT_TRUE(QDir().mkpath(open));
    // The bit is added to the present permissions, so the user running the test can still write
    // there: only the opening to others can cause the refusal.
    ASSERT_TRUE(QFile::setPermissions(open, QFile::permissions(open) | QFileDevice::WriteOther));
    EXPECT_EQ(generate(open), 1);
    EXPECT_TRUE(QDir(open).entryList(QDir::Files).isEmpty());

    // Neither level exists yet, so the generator has to create the parent as well.
    const QString fresh = dir.filePath(QStringLiteral("neuf/cimetiere"));
    ASSERT_EQ(generate(fresh), 0);
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt reports the current user's rights beside the owner's, so both sets are masked out. What
    // remains is the group's and others' bits: 0700 leaves nothing, 0755 leaves read and execute
    // for both.
    EXPECT_EQ(QFile::permissions(fresh) & ~(owner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ExeUser),
              QFileDevice::Permissions{});
    // The execute bits are not masked here, so 0600 passes while 0644 and 0700 both fail.
    for (const QString& name : kFiles)
        EXPECT_EQ(QFile::permissions(QDir(fresh).filePath(name)) &
                      ~(owner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions{})
            << qPrintable(name);
}

// A larger site: N x N times the divisions, every plot numbered once; a scale out of range or
// not a number ends 2 and writes nothing.
TEST_F(BenchCemetery, AScaleMultipliesTheDivisions) {
    QTemporaryDir dir;
    // Scale 2 gives 2 x 2 x 100 = 400 divisions and 400 x 500 = 200000 plots.
    ASSERT_EQ(generate(dir.path(), nullptr, {QStringLiteral("--scale=2")}), 0);
    const Dataset plots(dir.filePath(QStringLiteral("plots.shp")));
    const Dataset divisions(dir.filePath(QStringLiteral("divisions.shp")));
    ASSERT_TRUE(plots.layer() && divisions.layer());
    EXPECT_EQ(OGR_L_GetFeatureCount(divisions.layer(), TRUE), 400);
    EXPECT_EQ(OGR_L_GetFeatureCount(plots.layer(), TRUE), 200000);
    QSet<QByteArray> numbers;
    OGR_L_ResetReading(plots.layer());
    while (OGRFeatureH f = OGR_L_GetNextFeature(plots.layer())) {
        // The set keeps its own copy of the text, which would otherwise be lost with the feature
        // on the next line.
        numbers.insert(OGR_F_GetFieldAsString(f, 0));
        OGR_F_Destroy(f);
    }
    EXPECT_EQ(numbers.size(), 200000);

    // A number just below the range, one above it, a word and an empty value. The exit code 2 sets
    // a bad option apart from a folder that cannot be used, which ends 1.
    for (const char* bad : {"--scale=0", "--scale=9", "--scale=x", "--scale="}) {
        // A new folder for each value, so the emptiness check speaks for that run alone.
        QTemporaryDir empty;
        QString errors;
        EXPECT_EQ(generate(empty.path(), &errors, {QString::fromLatin1(bad)}), 2) << bad;
        EXPECT_TRUE(errors.startsWith(QStringLiteral("Échelle invalide"))) << bad;
        EXPECT_TRUE(QDir(empty.path()).isEmpty()) << bad;
    }
}

} // namespace
