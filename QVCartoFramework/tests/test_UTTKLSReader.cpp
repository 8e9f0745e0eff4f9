/*
 * Checks how a layer-set text file becomes an open map layer. Each test writes a small file into a
 * temporary working folder; initReader parses it and settles the reader class, then AddLayer
 * builds that reader, passes it the settings and returns its layer, or null with a message. A
 * recording reader registered under a web reader's class name shows which calls are made and in
 * what order. Its record is static, so it has to be cleared before use. Other tests cover
 * connection strings, the reuse of a layer already in the viewer and the absence of passwords from
 * the logs.
 */
#include "AdoConnectionString.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "QVCartoTestHelpers.h"
#include "RtlError.h"
#include "UPostGISLayer.h"
#include "UTTKLSReader.h"
#include "UUserContext.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// ASSERT_TRUE needs a function returning void and leaves only this helper when it fails: the
// calling test goes on without the file. Text is written as Latin-1, one byte for each character.
void writeText(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toLatin1());
}

// Every log line written below the working folder.
QString allLogs(const QString& folder) {
    // The files are joined in whatever order the folder is walked, and one that cannot be opened
    // is skipped, so callers should only test whether the text contains something.
    QString text;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

// A web reader that records what the layer-set reader asks of it.
class RecordingReader : public ExternalLayer {
public:
    // Static because the instance is created by the registered factory inside AddLayer, not by the
    // test. The values survive from one test to the next.
    static inline QStringList calls;
    // Holds the very pointer received, which lets a test tell a shared object from a copy.
    static inline std::shared_ptr<const TProxyParams> proxy;
    static inline std::shared_ptr<const QStringList> fields;

    bool initLayer(const QString& cs, const QString& geom, const QString&, const QString& name,
                   const QString& ident, const QString&, TUserContext*, TWaitingBar*,
                   bool memory) override {
        // Arguments are joined by single blanks, so an empty one shows up as two blanks in a row.
        // The unnamed arguments are not recorded.
        calls << "initLayer " + cs + " " + geom + " " + name + " " + ident + " " +
                     (memory ? "memory" : "nomemory");
        layerName_ = name;
        return true;
    }
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent& e, gis::TGIS_ViewerWnd*,
                                                    const QString& name) override {
        calls << QString("getLayer %1").arg(gis::GisIsWholeWorld(e) ? "world" : "other");
        auto layer = std::make_shared<gis::TGIS_LayerVector>();
        layer->Name = name;
        return layer;
    }
    QString getLayerName() override { return layerName_; }
    QString getErrorMessage() override { return {}; }
    void setFldAltitude(const QString&) override {}
    void setFldHauteur(const QString&) override {}
    void close() override {}
    QStringList createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override {
        return {};
    }
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override {
        return {};
    }
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override { return false; }
    void setOrderAxis(bool reverse) override { calls << QString("setOrderAxis %1").arg(reverse); }
    void setProxyParams(std::shared_ptr<const TProxyParams> p) override {
        calls << "setProxyParams";
        proxy = p;
    }
    void setWfsPaging(int paging) override { calls << QString("setWfsPaging %1").arg(paging); }
    void setAuthorizedFieldNames(std::shared_ptr<const QStringList> f) override {
        calls << "setAuthorizedFieldNames";
        fields = f;
    }

private:
    QString layerName_;
};

// Members are destroyed in reverse order, so the viewer goes before the temporary folder that its
// layers may refer to.
class LayerSetTest : public ::testing::Test {
protected:
    // Writing the same name again replaces the earlier content, which lets the loops below reuse
    // one file for all their cases.
    QString file(const QString& name, const QString& text) {
        const QString path = work.file(name);
        writeText(path, text);
        return path;
    }
    test::ScopedWorkDir work;
    gis::TGIS_ViewerWnd viewer;
};

} // namespace

TEST_F(LayerSetTest, TableAndSchemaOfLayerLines) {
    struct Case {
        const char* value;
        const char* table;
        const char* schema;
    };
    // Two notations are accepted. After a semicolon the schema loses a trailing dot, while a
    // schema written in front of the table keeps its dot: "CARTO.PARCELLES" gives "CARTO." and
    // "PARCELLES;CARTO." gives "CARTO". Without a schema the result is empty.
    const Case cases[] = {
        {"PARCELLES;CARTO", "PARCELLES", "CARTO"},
        {"PARCELLES;CARTO.", "PARCELLES", "CARTO"},
        {"CARTO.PARCELLES", "PARCELLES", "CARTO."},
        {"PARCELLES", "PARCELLES", ""},
    };
    for (const Case& c : cases) {
        const QString path = file("a.ttkls", QString("[TatukGIS Layer]\r\nStorage=PostGIS\r\n"
                                                     "Layer=%1\r\n")
                                                 .arg(c.value));
        TTKLSReader reader;
        reader.initReader(&viewer, path, "", nullptr, nullptr);
        EXPECT_EQ(reader.getLayerName(), c.table) << c.value;
        EXPECT_EQ(reader.getSchema(), c.schema) << c.value;
    }
}

TEST_F(LayerSetTest, KeyWordsMatchAnywhereInTheLine) {
    // The case of the extension, of the storage kind and of the two switches varies on purpose.
    // The ADO value contains equals signs itself, so it has to be taken whole after the first one:
    // a split at each sign would lose the rest of the connection string.
    const QString path =
        file("b.TTKLS", "[TatukGIS Layer]\r\n"
                        "Storage=postgis\r\n"
                        "Layer=PLOTS\r\n"
                        "GeometryColumn=GEOM\r\n"
                        "IndexColumn=GID\r\n"
                        "ADO=Provider=PostgreSQL;Data Source=db;User ID=u;Password=s3cret\r\n"
                        "KEEP_IN_MEMORY=true\r\n"
                        "LOAD_ONLY_ZONE=TRUE\r\n");
    TTKLSReader reader;
    reader.initReader(&viewer, path, "", nullptr, nullptr);
    EXPECT_TRUE(reader.isExternalLayer());
    EXPECT_EQ(reader.readerClassName(), "PostGISLayer");
    EXPECT_EQ(reader.getLayerName(), "PLOTS"); // the header line sets no name
    EXPECT_EQ(reader.getGeomColumn(), "GEOM");
    EXPECT_EQ(reader.getFidColumn(), "GID");
    EXPECT_EQ(reader.getConnectString(),
              "Provider=PostgreSQL;Data Source=db;User ID=u;Password=s3cret");
    // The ADO line holds a password setting: the password field is set too.
    EXPECT_TRUE(reader.hasPassword());
    EXPECT_TRUE(reader.getKeepInMemory());
    EXPECT_TRUE(reader.getLoadOnlyOneCemetery());
}

TEST_F(LayerSetTest, StorageKindsAndReaderClasses) {
    struct Case {
        const char* storage;
        const char* accessMode;
        const char* dialect;
        const char* className;
    };
    // The storage kind alone is not enough: for SdeStGeometry the access mode passed to initReader
    // picks among three classes, and for SdeBinary the dialect in the file picks between two. A
    // kind without an external reader yields an empty class name, and isExternalLayer is then
    // false.
    const Case cases[] = {
        {"OracleSpatial", "", "", "OracleLayerDOA"},
        {"SdeStGeometry", "DOA", "", "SDELayerDirect"},
        {"SdeStGeometry", "sde10", "", "SDE10LayerDirect"},
        {"SdeStGeometry", "ADO", "", "SDELayer"},
        {"SdeBinary", "", "MSSQL", "SQLServerSDEBinary"},
        {"SdeBinary", "", "ORACLE", "SDEBinaryLayer"},
        {"Shapefile", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString path =
            file("c.ttkls",
                 QString("Storage=%1\r\nDialect=%2\r\nLayer=T\r\n").arg(c.storage, c.dialect));
        TTKLSReader reader;
        reader.initReader(&viewer, path, c.accessMode, nullptr, nullptr);
        EXPECT_EQ(reader.readerClassName(), c.className) << c.storage;
        EXPECT_EQ(reader.isExternalLayer(), QString(c.className) != "") << c.storage;
        // With no reader class there is no connection to attempt, so the checks on a failed
        // opening do not apply.
        if (QString(c.className).isEmpty())
            continue;
        // Every database reader is known; none of these engines can be reached here.
        EXPECT_EQ(reader.AddLayer(""), nullptr) << c.className;
        EXPECT_TRUE(reader.getErrorMsg().startsWith("Problème lors de l'ouverture de la couche T"));
        EXPECT_FALSE(reader.getErrorMsg().contains(" absent")) << reader.getErrorMsg().toStdString();
    }
}

TEST_F(LayerSetTest, WebLayerFileAndReaderSetUp) {
    // Reader classes are looked up by name, so this makes AddLayer build the recorder instead of a
    // reader that needs a server. The test does not undo the registration.
    registerExternalLayerClass("WFSLayer", [] { return std::make_shared<RecordingReader>(); });
    // Must come before AddLayer, because the whole list is compared further down.
    RecordingReader::calls.clear();
    const QString path = file("w.ttkwp", "[TatukGIS Layer]\r\n"
                                         "Storage=WFS\r\n"
                                         "Url=https://example.test/wfs\r\n"
                                         "Name=cad:parcelle\r\n"
                                         "ReverseAxis=True\r\n"
                                         "WFS_PAGING=50\r\n"
                                         "WFS_AUTHORIZED_FIELDS=NOM,PRENOM, DATE\r\n"
                                         "PROXY_SERVER=proxy.test\r\n"
                                         "PROXY_PWD=hidden\r\n");
    TTKLSReader reader;
    reader.initReader(&viewer, path, "", nullptr, nullptr);
    // The prefix before the colon becomes the name space and the rest the layer name, yet
    // initLayer is still given the full "cad:parcelle".
    EXPECT_EQ(reader.getLayerName(), "parcelle");
    EXPECT_EQ(reader.getNameSpace(), "cad");
    ASSERT_NE(reader.getAuthorizedFields(), nullptr);
    // The list is split at commas without trimming, so the blank before DATE stays part of the
    // field name.
    EXPECT_EQ(*reader.getAuthorizedFields(), QStringList({"NOM", "PRENOM", " DATE"}));
    ASSERT_NE(reader.getProxyParams(), nullptr);
    EXPECT_EQ(reader.getProxyParams()->value("PROXY_SERVER"), "proxy.test");

    auto layer = reader.AddLayer("ID_JOIN");
    ASSERT_NE(layer, nullptr) << qPrintable(reader.getErrorMsg());
    EXPECT_EQ(layer->Path, path);
    // Comparing the full list fixes the order as well: every setting reaches the reader before
    // initLayer, and getLayer comes last with the whole world as its extent. The two blanks after
    // the address stand for the empty geometry column.
    EXPECT_EQ(RecordingReader::calls,
              QStringList({"setOrderAxis 1", "setProxyParams", "setWfsPaging 50",
                           "setAuthorizedFieldNames",
                           "initLayer https://example.test/wfs  cad:parcelle ID_JOIN nomemory",
                           "getLayer world"}));
    // Shared pointers compare by address, so this proves that the reader is given the same list
    // and not an equal copy.
    EXPECT_EQ(RecordingReader::fields, reader.getAuthorizedFields());
    EXPECT_NE(reader.getExternalLayer(), nullptr);

    // A page size that is no integer reaches the caller.
    const QString bad = file("x.ttkwp", "Storage=WFS\r\nName=p\r\nWFS_PAGING=abc\r\n");
    // The file is accepted here; the page size is converted only in AddLayer, which is where the
    // exception appears. Unlike a failed connection, it is not turned into a null layer with a
    // message.
    reader.initReader(&viewer, bad, "", nullptr, nullptr);
    EXPECT_THROW(reader.AddLayer(""), rtl::EConvertError);
    // A proxy key met twice is refused.
    const QString twice = file("y.ttkwp", "PROXY_USER=a\r\nPROXY_USER=b\r\n");
    // A repeated proxy key is already refused while the file is being parsed, before a layer is
    // asked for.
    EXPECT_THROW(reader.initReader(&viewer, twice, "", nullptr, nullptr), rtl::Exception);
}

TEST_F(LayerSetTest, ExistingLayerEmptyPathAndMissingReader) {
    auto existing = std::make_shared<gis::TGIS_LayerVector>();
    existing->Name = "PLOTS";
    viewer.Add(existing);
    const QString path = file("p.ttkls", "Storage=PostGIS\r\nLayer=PLOTS\r\n");
    TTKLSReader reader;
    reader.initReader(&viewer, path, "", nullptr, nullptr);
    // A layer of the same name in the viewer is returned as it is. No reader is created for it, so
    // callers must expect getExternalLayer to be null even though AddLayer succeeded.
    EXPECT_EQ(reader.AddLayer(""), existing);
    EXPECT_EQ(reader.getExternalLayer(), nullptr);

    // The same reader is initialised again with no file. It must forget the PostGIS storage read
    // before, or isExternalLayer would still answer true.
    reader.initReader(&viewer, "", "", nullptr, nullptr);
    EXPECT_EQ(reader.getErrorMsg(), "Fichier *.ttkls inexitant");
    EXPECT_FALSE(reader.isExternalLayer());

    // No Oracle engine here: the reader cannot open the layer; none, with the reason.
    const QString oracle = file("o.ttkls", "Storage=OracleSpatial\r\nLayer=ZONES\r\n"
                                           "Database=ORCL\r\nUser_Name=carto\r\n"
                                           "Password=pa\"s;s=word\r\n");
    reader.initReader(&viewer, oracle, "", nullptr, nullptr);
    EXPECT_EQ(reader.AddLayer(""), nullptr);
    EXPECT_TRUE(reader.getErrorMsg().startsWith("Problème lors de l'ouverture de la couche ZONES"));
    // The built string keeps each value in its own item and does not persist the secret.
    const auto cs = ado::ConnectionString::parse(reader.getConnectString());
    // The password holds a quote, a semicolon and an equals sign. Joined in without quoting, it
    // would end at the semicolon and the rest would read as another setting, so the string is
    // parsed back to prove that the value survives.
    EXPECT_EQ(cs.password(), "pa\"s;s=word");
    EXPECT_FALSE(cs.contains("ss"));
    // The file has no ADO line: the connection string is built from the separate Database,
    // User_Name and Password lines.
    EXPECT_EQ(cs.value("Data Source"), "ORCL");
    EXPECT_EQ(cs.value("User ID"), "carto");
    EXPECT_EQ(cs.value("Persist Security Info"), "False");
}

TEST_F(LayerSetTest, FailedOpeningNamesTheLayerAndLogsNoPassword) {
    TUserContext ctx;
    // Logging has to be on, otherwise the check that the password is absent would pass on empty
    // logs. For the same reason two expected lines are looked for first.
    ctx.setLoggerMode("ON");
    // The data source is a database file that is never created, which makes the opening fail
    // without a server. The schema after the semicolon must not show in the message, which names
    // PLOTS alone.
    const QString path = file("f.ttkls", "Storage=PostGIS\r\nLayer=PLOTS;public\r\n"
                                         "ADO=Provider=SQLite;Data Source=" +
                                             work.file("absent.db") + ";Password=TopSecret42\r\n");
    TTKLSReader reader;
    reader.initReader(&viewer, path, "", &ctx, nullptr);
    EXPECT_EQ(reader.AddLayer("ID"), nullptr);
    EXPECT_TRUE(reader.getErrorMsg().startsWith(
        "Problème lors de l'ouverture de la couche PLOTS:Bad connection :"))
        << qPrintable(reader.getErrorMsg());
    // The reader is kept after a failed opening, so a non-null external layer does not mean that a
    // layer was opened.
    EXPECT_NE(reader.getExternalLayer(), nullptr);
    const QString logs = allLogs(work.file("CartoLogs"));
    EXPECT_TRUE(logs.contains("<AddLayer> extLayerName=PLOTS"));
    EXPECT_TRUE(logs.contains("connect string for PostGIS"));
    EXPECT_FALSE(logs.contains("TopSecret42")) << qPrintable(logs);
}

// A reader that does not provide a setting throws instead of ignoring it, even for a null
// argument. Code that passes settings on must therefore call only those that the chosen class
// provides.
TEST(ExternalLayer, OperationsNotProvidedFailLoudly) {
    PostGISLayer layer;
    EXPECT_THROW(layer.setOrderAxis(true), EAbstractError);
    EXPECT_THROW(layer.setWfsPaging(10), EAbstractError);
    EXPECT_THROW(layer.setGeometryType("POINT"), EAbstractError);
    EXPECT_THROW(layer.setProxyParams(nullptr), EAbstractError);
    EXPECT_THROW(layer.setAuthorizedFieldNames(nullptr), EAbstractError);
}
