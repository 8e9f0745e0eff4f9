// The Oracle reader against a recording catalogue and session: the statements it sends (golden
// text), the fields and shapes it builds from the answers, the logon values, and the writes'
// faults (identifier -1, identifiers of one call, no reference system, empty delete).

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UOracleLayerDOA.h"

#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// What the fakes answer and what they were sent, shared by catalogue and session.
struct Script {
    // Statements in the order they were sent, with the markers LOGON and COMMIT among them, so one
    // list can prove the order across catalogue and session.
    QStringList sent;
    // The first matching prefix wins, so position matters: an entry put in front overrides later
    // ones. The match is case sensitive, which keeps "select count(*) NBREC" apart from "SELECT
    // count(*) AS NBENREG".
    QList<QPair<QString, QList<OracleRow>>> answers; // statement prefix -> rows
    QString user, password, database;
    // Read each time a catalogue is requested, not when the reader is made, so a test can cut the
    // connection after a successful initLayer.
    bool connectionDown = false;

    // Records the statement before looking for an answer, so one without an entry still shows up
    // in sent. No match gives no rows, which is how the tests stand for an absent row or column.
    QList<OracleRow> answer(const QString& sql) {
        sent << sql;
        for (const auto& a : answers)
            if (sql.startsWith(a.first))
                return a.second;
        return {};
    }
};

// Keeps only a reference: the Script must outlive the reader and whatever catalogue the reader
// obtains from its factory.
class FakeCatalogue : public OracleCatalogue {
public:
    explicit FakeCatalogue(Script& s) : s_(s) {}
    QList<OracleRow> open(const QString& sql) override { return s_.answer(sql); }

private:
    Script& s_;
};

class FakeSession : public OracleSession {
public:
    explicit FakeSession(Script& s) : s_(s) {}
    void setLogon(const QString& u, const QString& p, const QString& d) override {
        s_.user = u;
        s_.password = p;
        s_.database = d;
    }
    void logOn() override { s_.sent << "LOGON"; }
    // The second argument is dropped, so these tests do not notice what the reader passes there.
    QList<OracleRow> open(const QString& sql, const QString&) override { return s_.answer(sql); }
    void execute(const QString& sql) override { s_.sent << sql; }
    void commit() override { s_.sent << "COMMIT"; }

private:
    Script& s_;
};

// Keys are stored in upper case, so "GEOM.sdo_srid" is kept as "GEOM.SDO_SRID". Rows without a
// shape leave the geometry at its default.
OracleRow row(std::initializer_list<std::pair<const char*, QVariant>> values, SdoGeometry g = {}) {
    OracleRow r;
    for (const auto& v : values)
        r.values.insert(QString::fromLatin1(v.first).toUpper(), v.second);
    r.geometry = g;
    return r;
}

OracleRow column(const char* name, const char* type, const char* length, const char* scale) {
    return row({{"COLUMN_NAME", name}, {"DATA_TYPE", type}, {"DATA_LENGTH", length}, {"DATA_SCALE", scale}});
}

// Both factories capture the Script by reference and build a new fake at each call. What must
// survive between two connections therefore lives in the Script, not in the fakes.
std::unique_ptr<OracleLayerDOA> makeReader(Script& s) {
    return std::make_unique<OracleLayerDOA>(
        [&s](const QString&, QString* error) -> std::unique_ptr<OracleCatalogue> {
            if (s.connectionDown) {
                *error = "Connexion impossible";
                return nullptr;
            }
            return std::make_unique<FakeCatalogue>(s);
        },
        [&s] { return std::make_unique<FakeSession>(s); });
}

const char* kCs = "Provider=OraOLEDB.Oracle;User ID=carto;Password=\"a;b=c\";Data Source=CIMPROD";

// Replaces the whole answer list, so extra answers have to be added after this call. An empty srid
// stands for rows that carry no reference system and sends the reader on to the metadata.
void standardTable(Script& s, const char* srid = "2154") {
    s.answers = {
        {"select distinct g.GEOM", {row({{"GEOM.sdo_srid", srid}, {"GEOM.sdo_gtype", "2007"}})}},
        {"select distinct COLUMN_NAME",
         {column("ID", "NUMBER", "22", "0"), column("GEOM", "SDO_GEOMETRY", "1", ""),
          column("NOM", "VARCHAR2", "30", ""), column("SURF", "NUMBER", "10", "2"),
          column("NUM", "number", "5", ""), column("CREE", "DATE", "7", "")}},
        {"select count(*) NBREC", {row({{"NBREC", 2}})}},
        {"SELECT MAX(ID)", {row({{"IDMAX", 7}})}},
    };
}

// Work zones drawn by the user, in a layer with the table's fields.
struct Zones {
    // Holds the shapes whose raw pointers square() hands out, so a Zones object must stay alive
    // while they are in use.
    gis::TGIS_LayerVector layer;
    Zones() {
        layer.AddField("ID", gis::gisFieldTypeNumber, 20);
        layer.AddField("NOM", gis::gisFieldTypeString, 30);
        layer.AddField("SURF", gis::gisFieldTypeFloat, 10, 2);
    }
    // Draws one closed ring of four points: for x = 0 it is (0,0), (0,1), (1,1), (0,0), with z on
    // each point. Each shape gets the same attributes, including ID 4.
    gis::TGIS_Shape* square(double x, double z = 0) {
        gis::TGIS_Shape* s = layer.CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
        s->AddPart();
        for (const auto& p : {std::pair{x, 0.0}, {x, 1.0}, {x + 1, 1.0}, {x, 0.0}})
            s->AddPoint3D(p.first, p.second, z, 0);
        // The apostrophe is there to check that text is written with the quote doubled, as
        // 'l''allée'.
        s->SetField("NOM", "l'allée");
        s->SetField("SURF", 12.5);
        // A creation must not reuse this value, since new identifiers come from the table, whereas
        // update and delete find their row by it.
        s->SetField("ID", 4);
        return s;
    }
};

} // namespace

TEST(OracleLayer, CatalogueFieldsAndLogon) {
    Script s;
    standardTable(s);
    auto r = makeReader(s);
    ASSERT_TRUE(r->initLayer(kCs, "GEOM", "ID", "zones", "", "CARTO.", nullptr, nullptr, false));
    // The schema prefix already contains its dot and is placed before the table name as given. The
    // column catalogue gets the bare name instead, and the logon comes only after the three
    // catalogue reads.
    EXPECT_EQ(s.sent, QStringList({
        "select distinct g.GEOM.sdo_srid, g.GEOM.sdo_gtype from CARTO.zones g",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from user_tab_columns "
        "where table_name = upper('zones')",
        "select count(*) NBREC from CARTO.zones", "LOGON"}));
    EXPECT_EQ(r->getSRID(), "2154");
    // The rows answer 2007, Oracle's two-dimensional multipolygon, and the reader turns it into
    // its own type 3.
    EXPECT_EQ(r->getGeomType(), 3);
    // Quoted values keep their ";" and "=".
    EXPECT_EQ(s.user, "carto");
    EXPECT_EQ(s.password, "a;b=c");
    EXPECT_EQ(s.database, "CIMPROD");

    // ID and GEOM are missing because they were named as identifier and geometry columns. NUMBER
    // with scale 2 becomes a float, the lower-case "number" with an empty scale an integer, and
    // DATE a string.
    const struct {
        const char* name;
        gis::TGIS_FieldType type;
        int size, decimals;
    } expected[] = {{"NOM", gis::gisFieldTypeString, 30, 0},
                    {"SURF", gis::gisFieldTypeFloat, 10, 2},
                    {"NUM", gis::gisFieldTypeNumber, 5, 0},
                    {"CREE", gis::gisFieldTypeString, 7, 0}};
    // Stops the test on a wrong count, because the loop below indexes four fields.
    ASSERT_EQ(r->getFields().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const TField& f = r->getFields()[i];
        EXPECT_EQ(f.getFieldName(), expected[i].name);
        EXPECT_EQ(f.getFieldType(), expected[i].type) << expected[i].name;
        EXPECT_EQ(f.getFieldSize(), expected[i].size) << expected[i].name;
        EXPECT_EQ(f.getFieldDecimal(), expected[i].decimals) << expected[i].name;
    }
}

TEST(OracleLayer, FallbacksAndRefusals) {
    // No reference system on the rows and no column of the user: the metadata and the
    // every-owner catalogue are asked.
    Script s;
    // The column answer matches only the statement on all_tab_columns. The one on user_tab_columns
    // finds no entry, returns no rows and so triggers the second lookup.
    s.answers = {{"select SRID", {row({{"SRID", "27572"}})}},
                 {"select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from all_",
                  {column("NOM", "NVARCHAR2", "", "")}}};
    auto r = makeReader(s);
    ASSERT_TRUE(r->initLayer(kCs, "GEOM", "", "Zones", "", "", nullptr, nullptr, false));
    // Skips the first statement, the read of the rows' own reference system. The metadata is
    // compared with the name already in upper case, while the column catalogues leave that to SQL
    // upper().
    EXPECT_EQ(s.sent.mid(1, 3), QStringList({
        "select SRID from USER_SDO_GEOM_METADATA WHERE TABLE_NAME='ZONES'",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from user_tab_columns "
        "where table_name = upper('Zones')",
        "select distinct COLUMN_NAME,DATA_TYPE,DATA_LENGTH,DATA_SCALE from all_tab_columns "
        "where table_name = upper('Zones')"}));
    EXPECT_EQ(r->getSRID(), "27572");
    // No row gave a geometry type, so it stays 0 and initLayer still succeeds.
    EXPECT_EQ(r->getGeomType(), 0);

    Script down;
    down.connectionDown = true;
    auto r2 = makeReader(down);
    EXPECT_FALSE(r2->initLayer(kCs, "GEOM", "ID", "ZONES", "", "", nullptr, nullptr, false));
    EXPECT_EQ(r2->getErrorMessage(), "Connexion impossible");

    // Without an Oracle client the default session refuses, in French.
    Script s3;
    standardTable(s3);
    // Only the catalogue factory is passed, which leaves the session to the default one.
    OracleLayerDOA plain([&s3](const QString&, QString*) -> std::unique_ptr<OracleCatalogue> {
        return std::make_unique<FakeCatalogue>(s3);
    });
    // A failed catalogue connection makes initLayer return false, but a failed logon leaves it as
    // an exception, so callers have to handle both.
    try {
        plain.initLayer(kCs, "GEOM", "ID", "ZONES", "", "", nullptr, nullptr, false);
        ADD_FAILURE() << "logged on without an Oracle client";
    } catch (const Exception& e) {
        EXPECT_TRUE(QString(e.what()).contains("Aucun client Oracle")) << e.what();
    }
}

TEST(OracleLayer, ReadWindowShapesAndMemory) {
    Script s;
    standardTable(s);
    // Element triplets hold a 1-based start, a kind and an interpretation. The rings start at
    // ordinates 1 and 11, so each takes ten numbers, that is five X,Y points.
    const SdoGeometry twoRings{"2007", {1, 1003, 1, 11, 1003, 1},
                               {"0", "0", "0", "1", "1", "1", "1", "0", "0", "0",
                                "5", "5", "5", "6", "6", "6", "6", "5", "5", "5"}};
    s.answers.append({QStringLiteral("SELECT * FROM"), QList<OracleRow>
                      {row({{"ID", 3}, {"NOM", "A"}, {"SURF", 2.5}, {"NUM", 7}}, twoRings),
                       row({{"ID", 4}, {"NOM", QVariant()}}, {"2003", {1, 1003, 3}, {"0", "0", "1", "1"}})}});
    auto r = makeReader(s);
    // The last argument asks the reader to keep the layer in memory, which the second read below
    // depends on.
    ASSERT_TRUE(r->initLayer(kCs, "GEOM", "ID", "ZONES", "", "CARTO.", nullptr, nullptr, true));
    s.sent.clear();
    gis::TGIS_ViewerWnd viewer;
    auto layer = r->getLayer({0.5, -1, 10, 20.25}, &viewer, "zones");
    ASSERT_TRUE(layer);
    // The window is sent as an Oracle rectangle, given by two corners, in the reference system
    // found by initLayer. Numbers are written with a decimal point and no padding, such as 20.25
    // and -1.
    EXPECT_EQ(s.sent, QStringList({"SELECT * FROM CARTO.ZONES c WHERE sdo_filter(c.GEOM, "
                                   "SDO_geometry(2003,2154,NULL,SDO_elem_info_array(1,1003,3),"
                                   "SDO_ordinate_array(0.5,-1,10,20.25))) = 'TRUE'"}));
    EXPECT_EQ(viewer.Get("zones"), layer);
    ASSERT_EQ(layer->GetShapeCount(), 2);
    const gis::TGIS_Shape& first = *layer->Items()[0];
    EXPECT_EQ(first.ShapeType(), gis::gisShapeTypePolygon);
    EXPECT_EQ(first.GetField("ID").toLongLong(), 3);
    EXPECT_EQ(first.GetField("NOM").toString(), "A");
    EXPECT_DOUBLE_EQ(first.GetField("SURF").toDouble(), 2.5);
    EXPECT_EQ(first.GetNumParts(), 2);
    EXPECT_EQ(first.GetPartSize(1), 5);
    EXPECT_EQ(layer->Items()[1]->GetNumParts(), 1);
    EXPECT_EQ(layer->Items()[1]->GetPartSize(0), 0); // a rectangle is not read

    // Once the layer is kept, a read sends no statement. It returns a new layer object filled from
    // the kept shapes, and the viewer goes on holding the first one under that name.
    s.sent.clear();
    auto again = r->getLayer(gis::GisWholeWorld(), &viewer, "zones");
    EXPECT_TRUE(s.sent.isEmpty());
    EXPECT_NE(again, layer);
    EXPECT_EQ(again->GetShapeCount(), 2);
    EXPECT_EQ(viewer.Get("zones"), layer);
}

TEST(OracleLayer, WritesAsStatements) {
    Script s;
    standardTable(s);
    auto r = makeReader(s);
    ASSERT_TRUE(r->initLayer(kCs, "GEOM", "ID", "ZONES", "", "CARTO.", nullptr, nullptr, false));
    Zones zones;
    gis::TGIS_Shape *a = zones.square(0), *b = zones.square(5);
    s.sent.clear();
    // Both shapes of one call: the highest committed identifier is 7 for both reads.
    EXPECT_EQ(r->createEntity({a, b}, {"NOM", "SURF"}), QStringList({"8", "9"}));
    // Two statements per shape, the identifier read and the insert, then a single COMMIT for the
    // whole call.
    ASSERT_EQ(s.sent.size(), 5);
    // Column order is geometry, identifier, then the requested fields. The shape is XYZM, yet only
    // X and Y go into the ordinates, in line with type 2003.
    EXPECT_EQ(s.sent[1], "INSERT INTO CARTO.ZONES(GEOM,ID,NOM,SURF) VALUES (MDSYS.SDO_GEOMETRY(2003,"
                         "2154,NULL,MDSYS.SDO_ELEM_INFO_ARRAY(1,1003,1),MDSYS.SDO_ORDINATE_ARRAY("
                         "0,0,0,1,1,1,0,0)),8,'l''allée',12.5)");
    // The first insert is not committed when the second identifier is read, so the maximum is
    // still 7. The reader has to count its own inserts: 7 + 1 = 8, then 9.
    EXPECT_TRUE(s.sent[3].contains(",9,'l''allée',12.5)"));
    EXPECT_EQ(s.sent.last(), "COMMIT");

    // Modify: the row exists (update) or not (created, its identifier returned).
    s.sent.clear();
    // Put in front so that removeFirst can take it away again below, turning the existing row into
    // a missing one.
    s.answers.prepend({QStringLiteral("SELECT count(*) AS NBENREG"), QList<OracleRow>{row({{"NBENREG", 1}})}});
    // With an altitude field named, the shape's z goes to that column (ALT=3) while the geometry
    // stays two-dimensional.
    r->setFldAltitude("ALT");
    gis::TGIS_Shape* high = zones.square(0, 3);
    // The result lists created identifiers only, so a plain update returns an empty list.
    EXPECT_TRUE(r->modifyEntity({high}, {"SURF"}).isEmpty());
    EXPECT_EQ(s.sent, QStringList({
        "SELECT count(*) AS NBENREG FROM CARTO.ZONES WHERE ID = 4",
        "UPDATE CARTO.ZONES SET GEOM= MDSYS.SDO_GEOMETRY(2003,2154,NULL,MDSYS.SDO_ELEM_INFO_ARRAY("
        "1,1003,1),MDSYS.SDO_ORDINATE_ARRAY(0,0,0,1,1,1,0,0)),ALT=3,SURF=12.5 WHERE ID = 4",
        "COMMIT"}));
    s.answers.removeFirst();
    s.sent.clear();
    // The count query now gets no rows, which is taken as a missing row. The shape is inserted
    // under 7 + 1 = 8, not under its own ID 4.
    EXPECT_EQ(r->modifyEntity({high}, {}), QStringList({"8"}));
    EXPECT_TRUE(s.sent[2].startsWith("INSERT INTO CARTO.ZONES(GEOM,ALT,ID) VALUES ("));

    // Delete: the identifiers, none gives no statement.
    s.sent.clear();
    EXPECT_TRUE(r->deleteEntity({}));
    EXPECT_TRUE(s.sent.isEmpty());
    EXPECT_TRUE(r->deleteEntity({a, b}));
    // Identifiers are not deduplicated: both shapes carry ID 4 and the list reads (4,4).
    EXPECT_EQ(s.sent, QStringList({"DELETE FROM CARTO.ZONES WHERE ID IN (4,4)", "COMMIT"}));
}

TEST(OracleLayer, WritesThatCannotBeMade) {
    // No identifier can be had: nothing is written, the list is empty and the reason kept.
    Script s;
    standardTable(s);
    auto r = makeReader(s);
    ASSERT_TRUE(r->initLayer(kCs, "GEOM", "ID", "ZONES", "", "", nullptr, nullptr, false));
    // Cut only after initLayer, when the session is already logged on, so just the catalogue read
    // for the next identifier fails.
    s.connectionDown = true;
    s.sent.clear();
    Zones zones;
    gis::TGIS_Shape* a = zones.square(0);
    EXPECT_TRUE(r->createEntity({a}, {"NOM"}).isEmpty());
    EXPECT_FALSE(r->getErrorMessage().isEmpty());
    EXPECT_EQ(s.sent, QStringList({"COMMIT"}));

    // A table without reference system is read but never written.
    Script n;
    // Neither source gives a reference system: the rows hold an empty one and the metadata query
    // returns nothing. The reader then reports the text NULL.
    standardTable(n, "");
    n.answers.append({QStringLiteral("select SRID"), QList<OracleRow>{}});
    auto rn = makeReader(n);
    ASSERT_TRUE(rn->initLayer(kCs, "GEOM", "ID", "ZONES", "", "", nullptr, nullptr, false));
    EXPECT_EQ(rn->getSRID(), "NULL");
    n.sent.clear();
    // The check comes before the first statement, so a refused write leaves neither an insert nor
    // a commit in the list.
    EXPECT_THROW(rn->createEntity({a}, {}), EOracleGeometryError);
    EXPECT_TRUE(n.sent.isEmpty());
}
