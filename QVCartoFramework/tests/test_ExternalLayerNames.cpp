// Names that reach the database readers' statement text: those of layer-set files and map
// parameters must be plain names (refused before any statement otherwise); those of the
// engine's catalogue go in as they stand when plain and quoted when not.

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UOracleLayerDOA.h"
#include "USDE10LayerDirect.h"
#include "USDEBinaryLayer.h"
#include "USDELayer.h"
#include "USDELayerDirect.h"
#include "USQLServerSDEBinary.h"
#include "UWFSLayer.h"
#include "UWMSLayer.h"
#include "UWMTSLayer.h"

#include <gtest/gtest.h>
#include <functional>

using namespace qvcarto;

namespace {

// What the fake database objects share: the statements they receive, in order, and the rows to
// give back. They hold it by reference, so it must outlive the reader built on it.
struct Recorder {
    QStringList sent;
    // A statement prefix with its rows. The match is case-sensitive and the first prefix that fits
    // wins, so the order of the list counts.
    QList<QPair<QString, QList<OracleRow>>> answers;
};

// Logs a statement before looking for its answer, so even one without a prepared answer can be
// checked.
class RecordingCatalogue : public OracleCatalogue {
public:
    explicit RecordingCatalogue(Recorder& r) : r_(r) {}
    QList<OracleRow> open(const QString& sql) override {
        r_.sent << sql;
        for (const auto& a : r_.answers)
            if (sql.startsWith(a.first))
                return a.second;
        // An unknown statement yields no rows rather than an error, so a reader with no prepared
        // answers still gets as far as its first query.
        return {};
    }

private:
    Recorder& r_;
};

// Puts queries and writes into the same list as the catalogue, which keeps one common order across
// both. Logon and commit leave no trace, and open does not consult the prepared answers.
class RecordingSession : public OracleSession {
public:
    explicit RecordingSession(Recorder& r) : r_(r) {}
    void setLogon(const QString&, const QString&, const QString&) override {}
    void logOn() override {}
    QList<OracleRow> open(const QString& sql, const QString&) override {
        r_.sent << sql;
        return {};
    }
    void execute(const QString& sql) override { r_.sent << sql; }
    void commit() override {}

private:
    Recorder& r_;
};

// Captures the recorder by reference and ignores the connection string and the error pointer, so
// no database is needed. Every catalogue it makes reports to that one recorder.
OracleLayerDOA::CatalogueFactory catalogueOf(Recorder& r) {
    return [&r](const QString&, QString*) { return std::make_unique<RecordingCatalogue>(r); };
}

// Column names are stored in upper case, whatever case the test writes them in.
OracleRow row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    OracleRow out;
    for (const auto& v : values)
        out.values.insert(QString::fromLatin1(v.first).toUpper(), v.second);
    return out;
}

using MakeReader = std::function<std::unique_ptr<ExternalLayer>(Recorder&)>;

// One kind of reader for the table-driven test. make takes the recorder as an argument so that
// each case can start from an empty one.
struct ReaderKind {
    const char* name;
    MakeReader make;
    QString checked; // names of the file each one writes: t table, g geometry, f id, s schema, j join
};

const QList<ReaderKind>& readers() {
    // Built on the first call and kept, so the reference returned stays valid for the whole run.
    static const QList<ReaderKind> all = {
        {"Oracle",
         [](Recorder& r) {
             return std::make_unique<OracleLayerDOA>(catalogueOf(r), [&r] {
                 return std::make_unique<RecordingSession>(r);
             });
         },
         "tgfs"},
        {"SDE direct", [](Recorder& r) { return std::make_unique<SDELayerDirect>(catalogueOf(r)); }, "tgfs"},
        {"SDE 10", [](Recorder& r) { return std::make_unique<SDE10LayerDirect>(catalogueOf(r)); }, "tgfs"},
        {"SDE functions", [](Recorder& r) { return std::make_unique<SDELayer>(catalogueOf(r)); }, "tgfs"},
        {"SDE binary", [](Recorder& r) { return std::make_unique<SDEBinaryLayer>(catalogueOf(r)); }, "tj"},
        {"SQL Server", [](Recorder& r) { return std::make_unique<SQLServerSDEBinary>(catalogueOf(r)); }, "t"},
    };
    return all;
}

} // namespace

// Runs six kinds of reader over eleven sets of names, 66 combinations, each with a fresh recorder
// and reader.
TEST(ExternalLayerNames, FileNamesThatAreNotPlainAreRefusedBeforeAnyStatement) {
    struct Case {
        char bad; // the name of the case that is not plain; 0 when all are
        const char* table;
        const char* geom;
        const char* fid;
        const char* schema;
        const char* join;
    };
    // The first two rows show what passes: letters, digits after the first place, "_", "$" and
    // "#", a schema with or without its final dot, and an empty identifier or join. The others
    // spoil one name each, with a space, a quote, a leading digit, an accented letter or a second
    // schema level as in "A.B.".
    const Case cases[] = {
        {0, "ZONES_TRAV", "GEOM", "ID", "CARTO.", "NUM"},
        {0, "zones$2#", "geom", "", "carto", ""},
        {'t', "ZONES g; DROP TABLE KM_ADR --", "GEOM", "ID", "", ""},
        {'t', "'ZONES'", "GEOM", "ID", "", ""},
        {'t', "2ZONES", "GEOM", "ID", "", ""},
        {'t', "ZONÉS", "GEOM", "ID", "", ""},
        {'g', "ZONES", "GEOM.sdo_srid FROM DUAL--", "ID", "", ""},
        {'f', "ZONES", "GEOM", "ID) OR (1=1", "", ""},
        {'s', "ZONES", "GEOM", "ID", "CARTO.ZONES x,", ""},
        {'s', "ZONES", "GEOM", "ID", "A.B.", ""},
        {'j', "ZONES", "GEOM", "ID", "", "NUM FROM DUAL --"},
    };
    for (const ReaderKind& kind : readers())
        for (const Case& c : cases) {
            // Names the reader and the case in a failure message, which the loops would otherwise
            // hide.
            SCOPED_TRACE(std::string(kind.name) + " / " + c.table + " / " + c.geom + " / " + c.fid +
                         " / " + c.schema + " / " + c.join);
            Recorder r;
            auto reader = kind.make(r);
            // ok is judged for refused names alone. With plain names the empty answers may make
            // initLayer fail for other reasons, so its result says nothing there.
            const bool ok = reader->initLayer(QStringLiteral("Provider=OraOLEDB.Oracle.1"),
                                              QString::fromUtf8(c.geom), QString::fromUtf8(c.fid),
                                              QString::fromUtf8(c.table), QString::fromUtf8(c.join),
                                              QString::fromUtf8(c.schema), nullptr, nullptr, false);
            // A bad name matters just to the readers that write it. The bad join "NUM FROM DUAL
            // --" must be refused by SDE binary ("tj"), while Oracle ("tgfs") has to carry on and
            // send a statement.
            if (c.bad == 0 || !kind.checked.contains(QLatin1Char(c.bad))) {
                EXPECT_FALSE(r.sent.isEmpty());
                EXPECT_FALSE(reader->getErrorMessage().startsWith(QStringLiteral("Nom refusé")));
                continue;
            }
            EXPECT_FALSE(ok);
            // An empty list shows that the check comes before the first query, not merely before
            // the one that would contain the name.
            EXPECT_TRUE(r.sent.isEmpty()) << r.sent.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(reader->getErrorMessage().startsWith(QStringLiteral("Nom refusé pour ")))
                << reader->getErrorMessage().toStdString();
        }
}

// Covers names that come from the database itself, which may legitimately hold spaces, accents or
// quotes and so are quoted instead of refused. The first half reads through SDELayerDirect, the
// second writes through OracleLayerDOA.
TEST(ExternalLayerNames, CatalogueNamesThatAreNotPlainAreQuoted) {
    Recorder r;
    // The owner contains a double quote, and the second column a space, a comma and a bracketed
    // SELECT, so either would change the statement if written bare.
    r.answers = {
        {"select L.LAYER_ID",
         {row({{"SPATIAL_COLUMN", "SHAPE"}, {"OWNER", "sig\"x"}, {"MINX", 0}, {"MINY", 0},
               {"MAXX", 100}, {"MAXY", 100}, {"XYUNITS", 1000}})}},
        {"select distinct COLUMN_NAME",
         {row({{"COLUMN_NAME", "NOM"}, {"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", 20}}),
          row({{"COLUMN_NAME", "Nom défunt, (SELECT 1)"}, {"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", 20}})}},
    };
    SDELayerDirect direct(catalogueOf(r));
    ASSERT_TRUE(direct.initLayer(QStringLiteral("x"), QStringLiteral("SHAPE"), QString(),
                                 QStringLiteral("ZONES"), QString(), QString(), nullptr, nullptr, false));
    // The quote inside the owner is doubled, so sig"x becomes "sig""x". ZONES is plain and stays
    // unquoted.
    EXPECT_EQ(r.sent.last(), QStringLiteral("select count(*) NBREC from \"sig\"\"x\".ZONES"));
    gis::TGIS_ViewerWnd viewer;
    direct.getLayer(gis::GisWholeWorld(), &viewer, QStringLiteral("zones"));
    // The odd column stays a single quoted identifier in the list, next to the plain NOM.
    EXPECT_EQ(r.sent.last(), QStringLiteral("SELECT t.SHAPE.POINTS AS SHAPE, t.SHAPE.NUMPTS AS NBPOINTS, "
                                            "NOM,\"Nom défunt, (SELECT 1)\" FROM \"sig\"\"x\".ZONES t"));

    // Oracle writes: catalogue columns quoted the same way; altitude and height columns come from
    // the map parameters and are refused before any statement.
    Recorder o;
    o.answers = {
        {"select distinct g.", {row({{"GEOM.sdo_srid", 2154}, {"GEOM.sdo_gtype", "2003"}})}},
        {"select distinct COLUMN_NAME",
         {row({{"COLUMN_NAME", "Libellé"}, {"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", 20}})}},
    };
    // Catalogue and session share the recorder o, so o.sent.last() is the latest statement
    // whichever of the two sent it.
    OracleLayerDOA oracle(catalogueOf(o), [&o] { return std::make_unique<RecordingSession>(o); });
    ASSERT_TRUE(oracle.initLayer(QStringLiteral("x"), QStringLiteral("GEOM"), QString(),
                                 QStringLiteral("ZONES"), QString(), QStringLiteral("CARTO."), nullptr,
                                 nullptr, false));
    gis::TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("Libellé"), gis::gisFieldTypeString, 20);
    gis::TGIS_Shape* zone = layer.CreateShape(gis::gisShapeTypePolygon);
    zone->AddPart();
    // A triangle whose fourth point repeats the first to close the ring.
    for (const gis::TGIS_Point& p : {gis::TGIS_Point{0, 0}, {0, 1}, {1, 1}, {0, 0}})
        zone->AddPoint(p);
    zone->SetField(QStringLiteral("Libellé"), QStringLiteral("a'b"));
    oracle.createEntity({zone}, {QStringLiteral("Libellé")});
    // The accented column is quoted as on the reading side. The schema was given as "CARTO." with
    // its dot, and no second one is added.
    ASSERT_TRUE(o.sent.last().startsWith(QStringLiteral("INSERT INTO CARTO.ZONES(GEOM,\"Libellé\") VALUES (")))
        << o.sent.last().toStdString();
    // The value is a string literal, so here the single quote is doubled: a'b becomes 'a''b'. It
    // comes last because the attributes follow the geometry.
    EXPECT_TRUE(o.sent.last().endsWith(QStringLiteral(",'a''b')")));
    // Taken before the refused write, so that equality at the end proves no further statement went
    // out.
    const qsizetype before = o.sent.size();
    // The setter accepts the text; the name is checked when a write is about to use it.
    oracle.setFldAltitude(QStringLiteral("ALT=0, GEOM"));
    try {
        // The empty field list leaves the altitude column as the one name at fault. Unlike
        // initLayer, which answers false with a message, createEntity throws.
        oracle.createEntity({zone}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Nom refusé pour la colonne d'altitude")))
            << e.what();
    }
    EXPECT_EQ(o.sent.size(), before);
}

// The readers that cannot write refuse each write with their own words, write nothing and
// answer an empty list (creation, modification) or false (deletion).
TEST(ReadOnlyReaders, RefuseEachWriteWithTheirOwnWords) {
    // make builds a reader that is never initialised: the refusals need neither a connection nor a
    // layer.
    struct Case {
        const char* reader;
        std::function<std::unique_ptr<ExternalLayer>()> make;
        const char* create;
        const char* modify;
        const char* remove;
    };
    // The texts are compared exactly, including their uneven capitals and the doubled
    // "modifyEntity entity", so harmonising a message in one reader fails here.
    const Case cases[] = {
        {"SDELayer", [] { return std::make_unique<SDELayer>(); }, "Create Entity not Supported",
         "Modify entity not supported", "Delete entity not supported"},
        {"SDEBinaryLayer", [] { return std::make_unique<SDEBinaryLayer>(); },
         "Create entity not Supported", "Modify entity not Supported",
         "Delete entity not Supported"},
        {"SDELayerDirect", [] { return std::make_unique<SDELayerDirect>(); },
         "Create entity not supported", "Modify entity not supported",
         "Delete entity not supported"},
        {"SDE10LayerDirect", [] { return std::make_unique<SDE10LayerDirect>(); },
         "Create entity not supported", "Modify entity not supported",
         "Delete entity not supported"},
        {"SQLServerSDEBinary", [] { return std::make_unique<SQLServerSDEBinary>(); },
         "Create entity not supported", "Modify entity not supported",
         "Delete entity not supported"},
        {"WFSLayer", [] { return std::make_unique<WFSLayer>(); }, "Create entity not supported",
         "Modify entity not supported", "Delete entity not supported"},
        {"WMSLayer", [] { return std::make_unique<WMSLayer>(); }, "Create entity not supported",
         "modifyEntity entity not supported", "deleteEntity entity not supported"},
        {"WMTSLayer", [] { return std::make_unique<WMTSLayer>(); }, "Create entity not supported",
         "modifyEntity entity not supported", "deleteEntity entity not supported"},
    };
    // A real shape is passed, so the empty answers cannot be put down to an empty list.
    gis::TGIS_Shape shape(gis::gisShapeTypePoint);
    shape.AddPoint({1, 2});
    const QList<gis::TGIS_Shape*> shapes{&shape};
    for (const Case& c : cases) {
        const std::unique_ptr<ExternalLayer> r = c.make();
        // The message starts empty and each refusal replaces the one before, so it is read right
        // after its own call.
        EXPECT_TRUE(r->getErrorMessage().isEmpty()) << c.reader;
        EXPECT_EQ(r->createEntity(shapes, {QStringLiteral("NUM")}), QStringList()) << c.reader;
        EXPECT_EQ(r->getErrorMessage(), QLatin1String(c.create)) << c.reader;
        EXPECT_EQ(r->modifyEntity(shapes, {QStringLiteral("NUM")}), QStringList()) << c.reader;
        EXPECT_EQ(r->getErrorMessage(), QLatin1String(c.modify)) << c.reader;
        EXPECT_FALSE(r->deleteEntity(shapes)) << c.reader;
        EXPECT_EQ(r->getErrorMessage(), QLatin1String(c.remove)) << c.reader;
    }
}
