// The direct readers of the middleware's geometry tables against a recording catalogue: the
// catalogue and data statements (golden text) of both catalogues, the coordinate reference read,
// the shapes decoded from row blobs, the errors, and the refused writes.

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "USDE10LayerDirect.h"

#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Same contract as a scripted database: statements are logged in order, and the first answer whose
// prefix fits is returned whatever the rest of the statement says. WHERE clauses are therefore
// never evaluated, and their effect has to be checked on the statement text.
struct Script {
    QStringList sent;
    QList<QPair<QString, QList<OracleRow>>> answers;
    QString failOn; // a statement starting so raises
};

class FakeCatalogue : public OracleCatalogue {
public:
    explicit FakeCatalogue(Script& s) : s_(s) {}
    QList<OracleRow> open(const QString& sql) override {
        s_.sent << sql;
        // The empty test is needed because every string starts with the empty string: without it,
        // a script that sets no failure would raise on its first statement.
        if (!s_.failOn.isEmpty() && sql.startsWith(s_.failOn))
            throw Exception(QStringLiteral("ORA-00942: table ou vue inexistante"));
        for (const auto& a : s_.answers)
            if (sql.startsWith(a.first))
                return a.second;
        return {};
    }

private:
    Script& s_;
};

// The lambda captures the script by reference, so the script is declared before the reader in each
// test and is destroyed after it. The connection string and the error argument are ignored.
SDELayerDirect::CatalogueFactory factoryOf(Script& s) {
    return [&s](const QString&, QString*) -> std::unique_ptr<OracleCatalogue> {
        return std::make_unique<FakeCatalogue>(s);
    };
}

OracleRow row(std::initializer_list<std::pair<const char*, QVariant>> values) {
    OracleRow r;
    for (const auto& v : values)
        r.values.insert(QString::fromLatin1(v.first).toUpper(), v.second);
    return r;
}

// Writes one signed integer in a variable number of bytes, lowest bits first. The first byte holds
// six bits of the magnitude, the sign in 0x40 and a continuation flag in 0x80; each later byte
// holds seven bits and the flag. So 1000 is 40 + 15 * 64 and gives A8 0F, -1000 gives E8 0F, and 0
// gives a single 00.
void putNumber(QByteArray& out, qint64 value) {
    quint64 m = quint64(value < 0 ? -value : value);
    quint8 b = quint8(m & 0x3F) | (value < 0 ? 0x40 : 0);
    m >>= 6;
    while (true) {
        // The flag depends on what is left after the shift, so it must be set before the byte is
        // appended; the last byte goes out without it and ends the number.
        if (m)
            b |= 0x80;
        out.append(char(b));
        if (!m)
            break;
        b = quint8(m & 0x7F);
        m >>= 7;
    }
}

// A closed square ring from (10, 20), side 1, false origin (0, 0), 1000 units per metre.
QByteArray squareBlob() {
    // Eight bytes come before the first number; a blob of just these eight stands for the row
    // without points in the catalogue below.
    QByteArray b(8, '\0');
    // Ordinates alternate x and y. The first pair is absolute and the next ones are differences
    // from the point before: 10000 / 1000 gives x = 10, then (0, 1000) leads to (10, 21), (1000,
    // 0) to (11, 21), (0, -1000) to (11, 20) and (-1000, 0) back to (10, 20).
    for (qint64 v : {10000, 20000, 0, 1000, 1000, 0, 0, -1000, -1000, 0})
        putNumber(b, v);
    return b;
}

// Serves both readers: the prefix "select L." fits the layer statement of either catalogue,
// although the columns they ask for differ. The layer row must stay first, since the failure test
// replaces it by index. Two of the bounds are text, so the reader has to accept numbers in that
// form too.
void catalogue(Script& s) {
    s.answers = {
        {"select L.", {row({{"SPATIAL_COLUMN", "SHAPE"}, {"OWNER", "GIS"}, {"MINX", 0}, {"MINY", 0},
                            {"MAXX", "100"}, {"MAXY", "100"}, {"SRID", 3}, {"X_OFFSET", 0},
                            {"Y_OFFSET", 0}, {"XYUNITS", 1000}, {"LAYER_ID", 12}})}},
        {"select GEOMETRY_TYPE", {row({{"TYPE", 11}})}},
        {"select distinct COLUMN_NAME",
         {row({{"COLUMN_NAME", "SHAPE"}, {"DATA_TYPE", "ST_GEOMETRY"}}),
          row({{"COLUMN_NAME", "NOM"}, {"DATA_TYPE", "VARCHAR2"}, {"DATA_LENGTH", 40}}),
          row({{"COLUMN_NAME", "SURF"}, {"DATA_TYPE", "NUMBER"}, {"DATA_LENGTH", 12}, {"DATA_SCALE", 2}})}},
        {"select count(*)", {row({{"NBREC", 2}})}},
        {"SELECT t.SHAPE.POINTS",
         {row({{"SHAPE", squareBlob()}, {"NBPOINTS", 5}, {"NOM", "Carré A"}, {"SURF", 1.5}}),
          row({{"SHAPE", QByteArray(8, '\0')}, {"NBPOINTS", 0}, {"NOM", "vide"}})}},
    };
}

} // namespace

TEST(SdeDirectLayer, OlderCatalogueStatementsAndShapes) {
    Script s;
    catalogue(s);
    SDELayerDirect r(factoryOf(s));
    ASSERT_TRUE(r.initLayer("Provider=OraOLEDB.Oracle", "GEOM", "OBJECTID", "PARCELLES", "", "",
                            nullptr, nullptr, false))
        << r.getErrorMessage().toStdString();
    EXPECT_EQ(s.sent, QStringList({
        "select L.LAYER_ID LAYER_ID,L.GSIZE1 GSIZE1,L.GSIZE2 GSIZE2,L.GSIZE3 GSIZE3,"
        "L.SPATIAL_COLUMN SPATIAL_COLUMN,L.OWNER OWNER,L.MINX MINX,L.MINY MINY,L.MAXX MAXX,"
        "L.MAXY MAXY,L.SRID SRID,R.FALSEX X_OFFSET,R.FALSEY Y_OFFSET,R.XYUNITS XYUNITS,R.ZUNITS "
        "ZUNITS,R.FALSEZ Z_OFFSET,R.MUNITS MUNITS,R.FALSEM M_OFFSET from sde.LAYERS L, "
        "sde.SPATIAL_REFERENCES R where L.TABLE_NAME='PARCELLES' AND L.SRID=R.SRID",
        "select GEOMETRY_TYPE as TYPE from sde.GEOMETRY_COLUMNS WHERE F_TABLE_NAME ='PARCELLES'",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from ALL_TAB_COLUMNS where "
        "table_name = upper('PARCELLES')",
        "select count(*) NBREC from GIS.PARCELLES"}));
    EXPECT_EQ(r.getGeomName(), "SHAPE");
    EXPECT_EQ(r.getSchemaOwner(), "GIS.");
    EXPECT_EQ(r.getGeomType(), 3);
    // The catalogue lists three columns, but the geometry column is not an attribute, which leaves
    // NOM and SURF. SURF is a NUMBER with two decimals and so becomes a floating point field.
    ASSERT_EQ(r.getFields().size(), 2);
    EXPECT_EQ(r.getFields()[1].getFieldType(), gis::gisFieldTypeFloat);

    // Drops the statements of initLayer so that the next comparison sees those of getLayer alone.
    s.sent.clear();
    gis::TGIS_ViewerWnd viewer;
    // The window widened by 5 and cut to the layer's envelope; envelopes meeting it are read.
    auto layer = r.getLayer({-20, 50, 60, 200}, &viewer, "PARCELLES");
    ASSERT_TRUE(layer) << r.getErrorMessage().toStdString();
    // The window (-20, 50)-(60, 200) grows to (-25, 45)-(65, 205), then is cut to the envelope
    // 0..100, giving (0, 45)-(65, 100). Each minimum of a row is compared with the window's
    // maximum and the reverse, so a shape that merely touches the window is read.
    EXPECT_EQ(s.sent, QStringList({
        "SELECT t.SHAPE.POINTS AS SHAPE, t.SHAPE.NUMPTS AS NBPOINTS, NOM,SURF FROM GIS.PARCELLES t "
        "WHERE (t.SHAPE.MINX <= 65) AND (t.SHAPE.MINY <= 100) AND (t.SHAPE.MAXX >= 0) AND "
        "(t.SHAPE.MAXY >= 45)"}));
    // The older reader keeps the row without points as an empty shape.
    ASSERT_EQ(layer->GetShapeCount(), 2);
    const gis::TGIS_Shape& sq = *layer->Items()[0];
    EXPECT_EQ(sq.ShapeType(), gis::gisShapeTypePolygon);
    EXPECT_EQ(sq.GetField("NOM").toString(), "Carré A");
    EXPECT_DOUBLE_EQ(sq.GetField("SURF").toDouble(), 1.5);
    ASSERT_GE(sq.GetNumParts(), 1);
    ASSERT_EQ(sq.GetPartSize(0), 5);
    EXPECT_DOUBLE_EQ(sq.GetPoint(0, 0).X, 10);
    // Point 2 is the sum of the first pair and two differences, so this fails if the decoder
    // treats later pairs as absolute.
    EXPECT_DOUBLE_EQ(sq.GetPoint(0, 2).Y, 21);

    EXPECT_TRUE(r.createEntity({}, {}).isEmpty());
    EXPECT_EQ(r.getErrorMessage(), "Create entity not supported");
    EXPECT_FALSE(r.deleteEntity({}));
    EXPECT_EQ(r.getErrorMessage(), "Delete entity not supported");
}

TEST(SdeDirectLayer, NewerCatalogueDifferences) {
    Script s;
    catalogue(s);
    SDE10LayerDirect r(factoryOf(s));
    // The newer reader sends no statement for the geometry type, so the type 3 expected below
    // comes from this call and not from the prepared answer.
    r.setGeometryType("polygon");
    ASSERT_TRUE(r.initLayer("", "GEOM", "OBJECTID", "PARCELLES", "", "CARTO", nullptr, nullptr, false))
        << r.getErrorMessage().toStdString();
    // The schema given to initLayer adds the owner condition and also prefixes the counted table:
    // CARTO is used although the catalogue row names GIS as owner.
    EXPECT_EQ(s.sent, QStringList({
        "select L.COLUMN_NAME SPATIAL_COLUMN,L.OWNER OWNER,R.MIN_X MINX,R.MIN_Y MINY,R.MAX_X MAXX,"
        "R.MAX_Y MAXY,L.SRID SRID,R.X_OFFSET X_OFFSET,R.Y_OFFSET Y_OFFSET,R.XYUNITS XYUNITS,"
        "R.Z_SCALE ZUNITS,R.Z_OFFSET Z_OFFSET,R.M_SCALE MUNITS,R.M_OFFSET M_OFFSET from "
        "sde.ST_GEOMETRY_COLUMNS L, sde.ST_SPATIAL_REFERENCES R where L.TABLE_NAME='PARCELLES' "
        "AND L.OWNER='CARTO' AND L.SRID=R.SRID",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from user_tab_columns where "
        "table_name = upper('PARCELLES')",
        "select count(*) NBREC from CARTO.PARCELLES"}));
    EXPECT_EQ(r.getGeomType(), 3);

    s.sent.clear();
    gis::TGIS_ViewerWnd viewer;
    auto layer = r.getLayer({-20, 50, 60, 200}, &viewer, "PARCELLES");
    ASSERT_TRUE(layer);
    // Here the widened window is not cut to the envelope: -25 and 205 stay as they are, where the
    // older reader sends 0 and 100.
    EXPECT_TRUE(s.sent.value(0).endsWith("WHERE (t.SHAPE.MINX <= 65) AND (t.SHAPE.MINY <= 205) AND "
                                         "(t.SHAPE.MAXX >= -25) AND (t.SHAPE.MAXY >= 45)"))
        << s.sent.value(0).toStdString();
    EXPECT_EQ(layer->GetShapeCount(), 1); // the row without points makes no shape

    // The empty extent: no row, the fields kept.
    s.sent.clear();
    // The minimum lies above the maximum, which marks the extent as empty. The prepared answer
    // would still return its rows, so the test looks at the condition sent and at the fields, not
    // at the number of shapes.
    auto empty = r.getLayer({1, 1, 0, 0}, &viewer, "PARCELLES");
    EXPECT_TRUE(s.sent.value(0).endsWith(" t WHERE 1=0"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Fields().size(), 2);
}

TEST(SdeDirectLayer, CatalogueFailures) {
    const struct {
        const char* name;
        bool newer;
        const char* failOn;
        bool noColumn;
        const char* message;
    } cases[] = {
        {"missing catalogue table", false, "select L.", false,
         "Une erreur est survenue dans la requête :ORA-00942: table ou vue inexistante"},
        {"empty spatial column", false, "", true,
         "Une erreur est survenue dans la requête GEOMETRY column not found"},
        {"newer, count fails", true, "select count(*)", false,
         "Une erreur est survenue dans la requête :ORA-00942: table ou vue inexistante"},
    };
    // Script and reader are new for each case, so no message or statement is carried over from the
    // one before.
    for (const auto& c : cases) {
        Script s;
        catalogue(s);
        s.failOn = c.failOn;
        // Replaces the layer row by one whose geometry column name is empty. The query itself
        // succeeds, so the failure has to come from the reader's own check.
        if (c.noColumn)
            s.answers[0].second = {row({{"SPATIAL_COLUMN", ""}})};
        std::unique_ptr<SDELayerDirect> r = c.newer ? std::make_unique<SDE10LayerDirect>(factoryOf(s))
                                                    : std::make_unique<SDELayerDirect>(factoryOf(s));
        EXPECT_FALSE(r->initLayer("", "GEOM", "", "PARCELLES", "", "", nullptr, nullptr, false)) << c.name;
        // Compared as UTF-8 bytes, the form in which the literals with accents are stored in the
        // table.
        EXPECT_EQ(r->getErrorMessage().toStdString(), c.message) << c.name;
    }
}
