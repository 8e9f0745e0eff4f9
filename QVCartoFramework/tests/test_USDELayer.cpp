// The reader through the middleware's SQL functions against a recording catalogue: catalogue
// statements, type names, the window cut to the layer's envelope (golden text), WKB shapes and
// the errors of a read.

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "USDELayer.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Shared state of one test and every catalogue the reader opens: the test fills in the answers and
// reads back what was sent. An answer belongs to the first entry whose text begins the statement,
// so a short prefix placed early would hide a longer one after it.
struct Script {
    QStringList sent;
    QList<QPair<QString, QList<OracleRow>>> answers;
    QString failOn;
};

// Keeps a reference to the script, not a copy, so the script must outlive the catalogue, and a
// change the test makes to it later applies from the next statement on.
class FakeCatalogue : public OracleCatalogue {
public:
    explicit FakeCatalogue(Script& s) : s_(s) {}
    QList<OracleRow> open(const QString& sql) override {
        // Recorded before the failure test, so a statement that raises is still in the list.
        s_.sent << sql;
        if (!s_.failOn.isEmpty() && sql.startsWith(s_.failOn))
            throw Exception(QStringLiteral("ORA-20000: fonction inconnue"));
        for (const auto& a : s_.answers)
            if (sql.startsWith(a.first))
                return a.second;
        // A statement without a prepared answer reads as an empty result, not as an error.
        return {};
    }

private:
    Script& s_;
};

OracleRow row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    OracleRow r;
    for (const auto& v : values)
        r.values.insert(QString::fromLatin1(v.first).toUpper(), v.second);
    return r;
}

// Builds the 21 bytes of a WKB point: one byte for the byte order (1 is little endian), four for
// the type (1 is a point), then eight for each ordinate, hence the offsets 1, 5 and 13.
QByteArray wkbPoint(double x, double y) {
    QByteArray b(21, '\0');
    b[0] = 1;
    qToLittleEndian<quint32>(1, b.data() + 1);
    qToLittleEndian<double>(x, b.data() + 5);
    qToLittleEndian<double>(y, b.data() + 13);
    return b;
}

} // namespace

TEST(SdeFunctionsLayer, TypeNames) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"ST_Point", 1}, {"st_multipoint", 1}, {"ST_LineString", 2}, {"ST_MultiLineString", 2},
                 {"ST_Polygon", 3}, {"ST_MULTIPOLYGON", 3}, {"ST_Geometry", -1}, {"", -1}};
    // Names match whatever their case, and single and multi forms share a code. A generic or empty
    // name gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(SDELayer::geomTypeOfName(c.name), c.type) << c.name;
}

TEST(SdeFunctionsLayer, StatementsShapesAndErrors) {
    Script s;
    s.answers = {
        {"select SPATIAL_COLUMN", {row({{"SPATIAL_COLUMN", "SHAPE"}, {"OWNER", "SIG"}, {"MINX", 0},
                                        {"MINY", 0}, {"MAXX", 1000}, {"MAXY", 500}})}},
        {"select distinct sde.ST_SRID", {row({{"SRID", 2154}, {"TYPE", "ST_MultiPolygon"}})}},
        {"select distinct COLUMN_NAME",
         {row({{"COLUMN_NAME", "OBJECTID"}, {"DATA_TYPE", "NUMBER"}, {"DATA_LENGTH", 38}}),
          row({{"COLUMN_NAME", "NOM"}, {"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", 20}})}},
        {"SELECT sde.st_asbinary",
         {row({{"SHAPEWKT", wkbPoint(10, 20)}, {"NOM", "A"}}), row({{"SHAPEWKT", QVariant()}, {"NOM", "B"}})}},
    };
    // Each call makes a new catalogue, but all of them write to the same script, so the recorded
    // order spans every connection the reader opens.
    SDELayer r([&s](const QString&, QString*) -> std::unique_ptr<OracleCatalogue> {
        return std::make_unique<FakeCatalogue>(s);
    });
    ASSERT_TRUE(r.initLayer("", "G", "OBJECTID", "PLOTS", "", "", nullptr, nullptr, false));
    EXPECT_EQ(s.sent, QStringList({
        "select SPATIAL_COLUMN,OWNER,MINX,MINY,MAXX,MAXY from sde.LAYERS where TABLE_NAME='PLOTS'",
        "select distinct sde.ST_SRID(SHAPE) as SRID, sde.ST_GeometryType(SHAPE) as TYPE from SIG.PLOTS",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from user_tab_columns where "
        "table_name = upper('PLOTS')"}));
    EXPECT_EQ(r.getSRID(), "2154");
    EXPECT_EQ(r.getGeomType(), 3);
    ASSERT_EQ(r.getFields().size(), 1); // the identifier column is skipped

    EXPECT_EQ(r.selectStatement(gis::GisWholeWorld()), "SELECT sde.st_asbinary(SHAPE) AS SHAPEWKT, NOM FROM SIG.PLOTS");
    // A window larger than the envelope is cut to it; envelopes meeting it are read.
    EXPECT_EQ(r.selectStatement({-50, 100.5, 2000, 300}),
              "SELECT sde.st_asbinary(SHAPE) AS SHAPEWKT, NOM FROM SIG.PLOTS WHERE "
              "sde.ST_EnvIntersects(SHAPE,0,100.5,1000,300)=1");

    gis::TGIS_ViewerWnd viewer;
    auto layer = r.getLayer(gis::GisWholeWorld(), &viewer, "PLOTS");
    ASSERT_TRUE(layer);
    // The second row has a null geometry and still becomes a shape: it has no part but keeps its
    // attributes, so the number of shapes equals the number of rows.
    ASSERT_EQ(layer->GetShapeCount(), 2);
    EXPECT_DOUBLE_EQ(layer->Items()[0]->GetPoint(0, 0).Y, 20);
    EXPECT_EQ(layer->Items()[1]->GetField("NOM").toString(), "B");
    EXPECT_EQ(layer->Items()[1]->GetNumParts(), 0);

    // The script is changed while the reader is in use. The exception must not leave getLayer: it
    // becomes a null layer, with its text appended to the reader's error message.
    s.failOn = "SELECT sde.st_asbinary";
    EXPECT_EQ(r.getLayer(gis::GisWholeWorld(), &viewer, "PLOTS"), nullptr);
    EXPECT_EQ(r.getErrorMessage(), "Une erreur est survenue dans la requête :ORA-20000: fonction inconnue");
    s.failOn = "select distinct sde.ST_SRID";
    EXPECT_FALSE(r.initLayer("", "G", "OBJECTID", "PLOTS", "", "", nullptr, nullptr, false));
    EXPECT_EQ(r.getErrorMessage(), "Une erreur est survenue dans la requête :ORA-20000: fonction inconnue");
    EXPECT_TRUE(r.createEntity({}, {}).isEmpty());
    EXPECT_EQ(r.getErrorMessage(), "Create Entity not Supported");
}
