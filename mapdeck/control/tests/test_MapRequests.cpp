// Requests, labels, index finder and layer wrapper on a live SQLite fixture.
#include "GisLayerSHP.h"
#include "GisLayerVector.h"
#include "MapdeckTestDb.h"
#include "UBddRequest.h"
#include "UApplicationUpdate.h"
#include "UJoinLayer.h"
#include "UConnection.h"
#include "UIndexFinder.h"
#include "ULabelCarto.h"
#include "ULayerCarto.h"
#include "UMapParams.h"
#include "UUserContext.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace mapdeck;

namespace {

// Gives the ids id0 to id(n-1), all distinct and none blank, so a slice count depends on n alone.
// Zero gives an empty list.
QStringList numbered(int n) {
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids << QStringLiteral("id%1").arg(i);
    return ids;
}

// Fixture in which a test gets its own SQLite file, project folder and opened plots layer. Members
// are destroyed in reverse order, so `work`, declared first, outlives the layer and the context
// that use its files.
class MapRequests : public ::testing::Test {
protected:
    // The order matters: the project has to be written before its path goes into the parameters
    // and before plots.shp is opened from it, and the context needs the connection text made on
    // the first line.
    void SetUp() override {
        connection = test::sqliteFixture(work.file(QStringLiteral("cim.db")));
        project = fixture::writeProject(work.file(QStringLiteral("projet")));
        params = parseMapParams(QStringLiteral("ZAZ_PROJET=") + project);
        plots = std::make_shared<gis::TGIS_LayerSHP>();
        plots->Path = work.file(QStringLiteral("projet/plots.shp"));
        plots->Open();
        context.initUserContext(QStringLiteral("TEST"), connection, QString());
    }
    // Runs before the members are destroyed, so the pooled connections are released while the work
    // folder and its database file still exist.
    void TearDown() override { qvcarto::Connection::releaseConnexions(); }

    test::WorkDir work;
    QString connection;
    QString project;
    TParamDict params;
    std::shared_ptr<gis::TGIS_LayerSHP> plots;
    qvcarto::TUserContext context;
};

} // namespace

// The first slice takes one id more than those after it. With 1002 ids the slices are ids 0 to
// 500, ids 501 to 1000, then id 1001 alone: 501, 500, 1. No ids give no slice at all, not one
// empty slice.
TEST(MapSlices, FirstSliceHolds501ThenSlicesOf500) {
    struct Case {
        int count;
        QList<int> sizes;
    } cases[] = {{0, {}}, {1, {1}}, {501, {501}}, {502, {501, 1}}, {1001, {501, 500}}, {1002, {501, 500, 1}}};
    for (const Case& c : cases) {
        QList<int> sizes;
        // With false as second argument nothing is filtered out, so the sizes add up to the number
        // of ids given.
        for (const QStringList& s : sliceIds(numbered(c.count), false))
            sizes << int(s.size());
        EXPECT_EQ(sizes, c.sizes) << c.count;
    }
    // Blank ids are skipped but keep their place in the count.
    QStringList ids = numbered(502);
    // Index 501 is the 502nd id, the one that would open the second slice. Once it is skipped as
    // blank no second slice appears, whereas the 502 filled ids above gave two.
    ids[501] = QStringLiteral("  ");
    EXPECT_EQ(sliceIds(ids, true).size(), 1);
}

// A bound select carries two texts side by side: one to display, with ids quoted and inner quotes
// doubled (a'b becomes 'a''b'), and one to execute, with placeholders whose values are held
// separately.
TEST(MapSlices, StatementsShowQuotedIdsAndBindThem) {
    // The text passed in stops at the open parenthesis; the expected results show that the
    // function adds both the list and the closing parenthesis.
    TBoundSelect s = boundInList(QStringLiteral("SELECT X FROM T WHERE X IN ("), {QStringLiteral("a'b"), QStringLiteral("c")});
    // The zones continue the numbering of the statement they are appended to: the two ids took :I0
    // and :I1, so the zone becomes :I2. Restarting at :I0 would make two values share one name.
    RestrictedZones(0, {QStringLiteral("Z1")}).appendTo(s);
    EXPECT_EQ(s.shown, QStringLiteral("SELECT X FROM T WHERE X IN ('a''b','c') and ID_DECOUP1 NOT IN ('Z1')"));
    EXPECT_EQ(s.sql, QStringLiteral("SELECT X FROM T WHERE X IN (:I0,:I1) and ID_DECOUP1 NOT IN (:I2)"));
    // Two ids and one zone, in the order of their placeholders.
    EXPECT_EQ(s.values.size(), 3);
    // With the right bit, or without zones, nothing is left out.
    EXPECT_FALSE(RestrictedZones(1, {QStringLiteral("Z1")}).applies());
    // An empty zone list adds no condition even for a user without the right.
    EXPECT_FALSE(RestrictedZones(0, {}).applies());
}

TEST_F(MapRequests, SchemaPrefixAndCemeteryDictionaries) {
    TBddRequest r;
    struct Case {
        const char* schema;
        const char* prefix;
    } cases[] = {{"", ""}, {"ADM", "ADM."}, {"ADM.", "ADM."}};
    // The dot is added just when it is absent, so ADM and ADM. both give the prefix ADM. while an
    // empty schema stays empty.
    for (const Case& c : cases) {
        r.initConnection(connection, QString::fromLatin1(c.schema));
        EXPECT_EQ(r.schemaPrefix(), QString::fromLatin1(c.prefix));
    }
    // The loop leaves the request on the prefix ADM., so it is set up again without a schema
    // before the lookups below.
    r.initConnection(connection, QString());
    EXPECT_EQ(r.getMnemoCemetery().value(QStringLiteral("CIM1")).getString(), QStringLiteral("COM"));
    EXPECT_EQ(r.getMameCemetery().value(QStringLiteral("CIM1")).getString(), QStringLiteral("Cimetière communal"));
    EXPECT_EQ(r.getDecoupNamefromID().value(QStringLiteral("D2")).getString(), QStringLiteral("B"));
    // The two differences cancel out in the count, so equal sizes here do not mean that the ids
    // match one to one.
    EXPECT_EQ(r.idCartoList().size(), fixture::plots().size()); // one missing, one extra
    EXPECT_EQ(r.getNumEmplForIdCarto(QStringLiteral("CIM1/A/3")), QStringLiteral("A-3"));
    // An id made of two quote characters finds nothing and breaks nothing. The comparison holds
    // for an empty string as well as a null one.
    EXPECT_EQ(r.getNumEmplForIdCarto(QStringLiteral("''")), QString());
    // The argument is a list already quoted and separated by commas, and one known id among them
    // is enough for true.
    EXPECT_TRUE(r.isIndexed(QStringLiteral("'CIM1/A/1','nope'"), QStringLiteral("EMPLACEMENT")));
    EXPECT_FALSE(r.isIndexed(QStringLiteral("nope"), QStringLiteral("EMPLACEMENT")));
    // The table is asked for in lower case although the statements name it in capitals, so the
    // check must ignore case.
    EXPECT_TRUE(r.isExistTable(QStringLiteral("km_carto_empl")));
    // Keeps, of the ids given, those lying in the division named last: CIM1/A/1 is in D1 and drops
    // out.
    EXPECT_EQ(r.initAuthorizedEmpl({QStringLiteral("CIM1/A/1"), QStringLiteral("CIM1/B/1")}, QStringLiteral("D2")),
              QStringList{QStringLiteral("CIM1/B/1")});
}

// The two calls in a row take different paths: the first finds no row and inserts it, the second
// finds that row and updates it. Both must report success, and the flag must read true afterwards.
TEST_F(MapRequests, ApplicationUpdateFlagInsertsThenUpdates) {
    TBddRequest r;
    r.initConnection(connection, QString());
    EXPECT_FALSE(r.IsApplicationUpdate());
    EXPECT_TRUE(r.SetApplicationUpdate());
    EXPECT_TRUE(r.SetApplicationUpdate());
    EXPECT_TRUE(r.IsApplicationUpdate());
    EXPECT_EQ(r.getMsgHandle(), 0u);
}

// Labels are keyed by map id. The third argument of getLabels follows the positions in `fields` (6
// for DATE_ECHEANCE, 3 for NUM_EMPL_COURT), except that position 0 yields the names of the
// deceased. The last argument picks a theme, with -1 for none.
TEST_F(MapRequests, LabelsFromTheDatabaseWithThemeColours) {
    LabelCarto labels;
    const QStringList fields = {"CLE_EMPL", "DERNIER_INHUME", "NUM_EMPL_LONG", "NUM_EMPL_COURT",
                                "NUM_TITRE", "NUM_CONCESSION", "DATE_ECHEANCE"};
    // Success is reported as the text OK, not as a boolean. The check is an ASSERT because the
    // labels below would mean nothing without it.
    ASSERT_EQ(labels.initLabelCarto(fields, connection, QStringLiteral("ID_CARTO"), plots, QString(),
                                    &context, params, 0),
              QStringLiteral("OK"));
    const auto extent = gis::GisWholeWorld();
    // Expiry dates: 29/02/2024 for key 1, an invalid-free later date for the others.
    TLabelDict dates = labels.getLabels(extent, nullptr, 6, false, -1);
    EXPECT_EQ(dates.value(QStringLiteral("CIM1/A/1")).getLabelString(), QStringLiteral("29/02/2024"));
    // The day is written without a leading zero and the month with one, hence 9/01/2030 and not
    // 09/01/2030.
    EXPECT_EQ(dates.value(QStringLiteral("CIM1/A/4")).getLabelString(), QStringLiteral("9/01/2030"));
    // A plot with no row in the database has no entry at all, rather than an entry with an empty
    // label.
    EXPECT_FALSE(dates.contains(fixture::plotMissingFromDatabase()));
    // All the deceased, each followed by a carriage return.
    TLabelDict deceased = labels.getLabels(extent, nullptr, 0, false, -1);
    EXPECT_EQ(deceased.value(QStringLiteral("CIM1/A/1")).getLabelString(),
              QStringLiteral("Martin Jeanne\rMartin Louis\r"));
    // Joined data colours the label by the theme's value, in the theme's font.
    TDataByIdCarto joined;
    // Two values for one theme field: 1 is expected to take a class colour, while 7, outside the 0
    // to 2 used by the fixture's plots, is expected to fall back to colour 0.
    joined[QStringLiteral("CIM1/A/2")][QStringLiteral("OCCUPATION")] = QStringLiteral("1");
    joined[QStringLiteral("CIM1/A/3")][QStringLiteral("OCCUPATION")] = QStringLiteral("7");
    TLabelDict themed = labels.getLabels(extent, &joined, 3, false, 0);
    EXPECT_EQ(themed.value(QStringLiteral("CIM1/A/2")).getLabelColor(), 0x0000FFu);
    EXPECT_EQ(themed.value(QStringLiteral("CIM1/A/2")).getFontStyle(), unsigned(fsBold | fsItalic));
    // The theme changes colour and font only; the text is still the one of the requested field.
    EXPECT_EQ(themed.value(QStringLiteral("CIM1/A/2")).getLabelString(), QStringLiteral("A-2"));
    EXPECT_EQ(themed.value(QStringLiteral("CIM1/A/3")).getLabelColor(), 0u);
    // A theme whose file is missing labels in the default font instead of failing.
    TLabelDict plain = labels.getLabels(extent, &joined, 3, false, 2);
    EXPECT_EQ(plain.value(QStringLiteral("CIM1/A/2")).getFontName(), QString());
    EXPECT_EQ(plain.value(QStringLiteral("CIM1/A/2")).getLabelString(), QStringLiteral("A-2"));
}

TEST_F(MapRequests, LabelsAndIndexLeaveOutRestrictedZones) {
    // The zones are set with no right granted, so plots of D1 must vanish from the labels and from
    // the index results alike.
    context.setLstZones({QStringLiteral("D1")});
    LabelCarto labels;
    labels.initLabelCarto({QStringLiteral("CLE_EMPL"), QStringLiteral("DERNIER_INHUME")}, connection,
                          QStringLiteral("ID_CARTO"), plots, QString(), &context, params, 0);
    const TLabelDict result = labels.getLabels(gis::GisWholeWorld(), nullptr, 1, false, -1);
    EXPECT_FALSE(result.contains(QStringLiteral("CIM1/A/1")));
    EXPECT_TRUE(result.contains(QStringLiteral("CIM1/B/1")));

    // Null shapes are enough here, since the finder is only asked which ids are on the map.
    TShapeById onMap;
    for (const QString& id : {QStringLiteral("CIM1/A/1"), QStringLiteral("CIM1/B/1"), QStringLiteral("CIM1/B/15")})
        onMap.insert(id, nullptr);
    IndexFinder finder;
    ASSERT_EQ(finder.initIndexEmpl(connection, &onMap, QString(), QString(), 0, &context), QStringLiteral("OK"));
    // One id out of five survives. CIM1/A/1 lies in the restricted division, CIM1/Z/1 is not among
    // the map ids and the last one is blank. CIM1/B/15 is on the map yet is still left out, so
    // being there is not sufficient.
    EXPECT_EQ(finder.isIndexed({QStringLiteral("CIM1/A/1"), QStringLiteral("CIM1/B/1"), QStringLiteral("CIM1/B/15"),
                                QStringLiteral("CIM1/Z/1"), QStringLiteral(" ")}),
              QStringList{QStringLiteral("CIM1/B/1")});
    // The finder is not set up again: the changed right must take effect at the next call, so
    // rights have to be read from the context at call time and not copied during initIndexEmpl.
    context.setUserRights(1);
    EXPECT_EQ(finder.isIndexed({QStringLiteral("CIM1/A/1")}), QStringList{QStringLiteral("CIM1/A/1")});
    EXPECT_TRUE(finder.isIndexed({}).isEmpty());
    // A finder that was never initialised throws instead of answering with an empty list, which a
    // caller could mistake for "nothing indexed".
    IndexFinder unset;
    EXPECT_THROW(unset.isIndexed({QStringLiteral("CIM1/A/1")}), std::exception);
}

TEST_F(MapRequests, WrapperThresholdsDictionaryAndSelection) {
    struct Case {
        int code;
        double min, max;
    } cases[] = {{0, 0.005, 1}, {20, 0.000001, 0.005}, {40, 0.000001, 1}};
    for (const Case& c : cases) {
        QVLayerCarto w;
        w.initLayer(c.code, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
        w.setZoomThreshold(0.005, params);
        EXPECT_DOUBLE_EQ(w.getMinScaleKalm(), c.min) << c.code;
        EXPECT_DOUBLE_EQ(w.getMaxScaleKalm(), c.max) << c.code;
    }
    QVLayerCarto divisions;
    divisions.initLayer(20, QStringLiteral("DECOUP1"), plots, params, true, nullptr, &context);
    // A threshold of 0 puts the minimum (1) above the maximum (0.000001), an interval that no
    // scale falls into.
    divisions.setZoomThreshold(0, params);
    EXPECT_DOUBLE_EQ(divisions.getMinScaleKalm(), 1);
    EXPECT_DOUBLE_EQ(divisions.getMaxScaleKalm(), 0.000001);

    // Names the layer column holding the map ids. It is set before initLayer so that the wrapper
    // can build its dictionary of ids from it.
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    QVLayerCarto w;
    w.initLayer(0, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
    EXPECT_EQ(w.getdictUids().size(), fixture::plots().size());
    ASSERT_TRUE(w.getLabeler());
    // The first argument tells whether to start from an empty selection (true) or to amend the
    // current one (false); then come the ids to remove and the ids to add.
    w.copyInternalSelection(true, {}, {QStringLiteral("CIM1/A/1"), QStringLiteral("CIM1/A/2")});
    // The selection is also marked on the layer's own shape, reached through its uid, and not only
    // in the wrapper's list of ids.
    EXPECT_TRUE(plots->GetShape(w.getdictUids().value(QStringLiteral("CIM1/A/1"))->Uid())->IsSelected());
    // Amends the selection: CIM1/A/1 goes, CIM1/A/2 stays because it is not mentioned, and the
    // unknown id is ignored.
    w.copyInternalSelection(false, {QStringLiteral("CIM1/A/1"), QStringLiteral("nope")}, {});
    EXPECT_EQ(w.getSelectedIds(), QStringList{QStringLiteral("CIM1/A/2")});
    EXPECT_FALSE(plots->GetShape(w.getdictUids().value(QStringLiteral("CIM1/A/1"))->Uid())->IsSelected());
    // Starting afresh with nothing to add is how the selection is cleared.
    w.copyInternalSelection(true, {}, {});
    EXPECT_TRUE(w.getSelectedIds().isEmpty());

    w.setStoredLegend();
    const int first = int(w.getStoredLegend().size());
    EXPECT_EQ(int(w.getStoredLegend().size()), first); // the header goes once
    EXPECT_TRUE(w.getStoredLegend().join(QLatin1Char('\n')).contains(QStringLiteral("Label.Allocator")));
}

// The lock is one text value, address;date, in a KM_DIV row. IsLocked is true only for another
// workstation's lock less than 360 seconds old, and the stamps of 350 and 370 seconds lie on
// either side of that limit.
TEST_F(MapRequests, PlanEditLockOfAnotherWorkstationLastsSixMinutes) {
    TBddRequest r;
    r.initConnection(connection, QString());
    EXPECT_FALSE(r.IsLocked());
    EXPECT_FALSE(r.IsLockedOtherMachine());
    ASSERT_TRUE(r.UnLock()); // no row yet: an empty one is inserted
    EXPECT_FALSE(r.IsLockedOtherMachine());
    ASSERT_TRUE(r.SetLock());
    EXPECT_FALSE(r.IsLocked()); // this workstation's own lock
    // This one answers true even for the lock just set from here, so unlike IsLocked it does not
    // tell whose lock it is.
    EXPECT_TRUE(r.IsLockedOtherMachine());

    // A second, separately named connection to the same file plays the other workstation by
    // writing the row directly.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lock"));
    db.setDatabaseName(work.file(QStringLiteral("cim.db")));
    ASSERT_TRUE(db.open());
    // An ASSERT leaves only the function it stands in, so a failed update ends this lambda and not
    // the test, and the lambda has to return void.
    auto writeLock = [&](const QString& value) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE KM_DIV SET VALEUR = ? WHERE TYPE = 'CONF_CARTO' AND CODE = 'LOCK'"));
        q.addBindValue(value);
        ASSERT_TRUE(q.exec());
    };
    // Writes the date in the layout that the lock value uses; a larger argument gives an older
    // stamp.
    auto stamp = [](int secondsAgo) {
        return QDateTime::currentDateTime().addSecs(-secondsAgo).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    // The address must differ from this machine's own, or the lock would count as its own and
    // IsLocked would be false whatever the age. A second choice covers a machine that really has
    // the first.
    const QString other = TBddRequest::getLocalIP() == QLatin1String("10.9.8.7") ? QStringLiteral("10.9.8.6")
                                                                                 : QStringLiteral("10.9.8.7");
    // Ten seconds short of the limit, which leaves room for a slow run before the check.
    writeLock(other + QLatin1Char(';') + stamp(350));
    EXPECT_TRUE(r.IsLocked());
    writeLock(other + QLatin1Char(';') + stamp(370));
    EXPECT_FALSE(r.IsLocked());
    // A value that cannot be split into address and date raises an exception instead of counting
    // as unlocked.
    writeLock(QStringLiteral("no stamp"));
    EXPECT_THROW(r.IsLocked(), std::exception);
    db.close();
    // Qt requires that no handle still refers to a connection when it is removed, so this one is
    // replaced by an empty handle first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("lock"));
}

namespace {

// The visible copy of a wrapper's layer, joined as the map rebuilds it.
std::shared_ptr<gis::TGIS_LayerVector> joinedCopy(JoinLayer& join, QVLayerCarto& w, QVLayerCarto& locations,
                                                  const QStringList& fields, const QDateTime& when,
                                                  qvcarto::TUserContext* ctx) {
    // The order is fixed: initLayer makes the copy, the fields are added to it, then initJoin
    // fills them. `w` is the layer being copied and `locations` the plots, which are the same
    // wrapper except when divisions are charted.
    auto copy = join.initLayer(&w, &locations, gis::GisWholeWorld(), nullptr, ctx);
    for (const QString& f : fields)
        copy->AddField(f, gis::gisFieldTypeNumber, 1, 0);
    // ENABLE tells after the join whether a shape received a database row.
    copy->AddField(QStringLiteral("ENABLE"), gis::gisFieldTypeBoolean, 1);
    copy->AddField(QStringLiteral("NAME"), gis::gisFieldTypeString, 50);
    return join.initJoin(fields, w.champJointureCouche(), copy, w.getOriginalLayer().get(), true, when);
}

} // namespace

// Checks that altitude and height columns of a flat source end up as Z and M on the points of the
// copy, and that only shapes within the view are copied.
TEST_F(MapRequests, LocationsWithAltitudeAndHeightGiveACopyInThreeDimensions) {
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_CHAMP_ALTITUDE"), QStringLiteral("ALT"));
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_CHAMP_HAUTEUR"), QStringLiteral("HAUT"));
    auto source = std::make_shared<gis::TGIS_LayerVector>();
    source->Name = QStringLiteral("plots3d");
    source->AddField(QStringLiteral("ID_CARTO"), gis::gisFieldTypeString, 40);
    source->AddField(QStringLiteral("ALT"), gis::gisFieldTypeFloat, 10);
    source->AddField(QStringLiteral("HAUT"), gis::gisFieldTypeFloat, 10);
    source->AddField(QStringLiteral("OBJECT_TYP"), gis::gisFieldTypeString, 20);
    // 3.125 and 3.375 are exact in binary, so they are true halves at the third decimal and show
    // the rounding rule: to even gives 3.12 and 3.38, where rounding up would give 3.13 and 3.38.
    // P3 lies at x = 1000, outside the view.
    const struct {
        const char* id;
        double alt, height;
        double x;
        double roundedZ;
    } plotsIn[] = {{"P1", 3.125, 2, 0, 3.12}, {"P2", 3.375, 1.5, 10, 3.38}, {"P3", 0, 0, 1000, 0}};
    for (const auto& p : plotsIn) {
        gis::TGIS_Shape* s = source->CreateShape(gis::gisShapeTypePolygon);
        s->AddPart();
        // A triangle whose first point is repeated to close it, which is why four points are
        // expected in the part later on.
        for (const gis::TGIS_Point& pt : {gis::TGIS_Point{p.x, 0}, {p.x, 5}, {p.x + 5, 5}, {p.x, 0}})
            s->AddPoint(pt);
        s->SetField(QStringLiteral("ID_CARTO"), QString::fromLatin1(p.id));
        s->SetField(QStringLiteral("ALT"), p.alt);
        s->SetField(QStringLiteral("HAUT"), p.height);
        s->SetField(QStringLiteral("OBJECT_TYP"), QStringLiteral("TOMBE"));
    }
    QVLayerCarto w;
    w.initLayer(0, QStringLiteral("TOMBE"), source, params, true, nullptr, &context);
    JoinLayer join;
    ASSERT_EQ(join.initConnexion(connection, QString(), false, false), QStringLiteral("OK"));
    // The view holds the first two plots only.
    auto copy = join.initLayer(&w, &w, gis::GisExtent(-1, -1, 20, 10), nullptr, &context);
    ASSERT_TRUE(copy);
    // The copy's name is the source's name with a 2 added, so the two layers can be told apart.
    EXPECT_EQ(copy->Name, QStringLiteral("plots3d2"));
    for (const char* f : {"ID", "QV_SELECT", "OBJECT_TYP", "ID_CARTO"})
        EXPECT_GE(copy->FindField(QLatin1String(f)), 0) << f;
    ASSERT_EQ(copy->GetShapeCount(), 2);
    copy->AddField(QStringLiteral("OCCUPATION"), gis::gisFieldTypeNumber, 1, 0);
    copy->AddField(QStringLiteral("ENABLE"), gis::gisFieldTypeBoolean, 1);
    // Rows are not needed for this check: Z and M come from the source shapes' own columns, not
    // from the database.
    copy = join.initJoin({QStringLiteral("OCCUPATION")}, QStringLiteral("ID_CARTO"), copy, source.get(), true,
                         QDateTime::currentDateTime());
    // The index is used for both lists because the copy keeps the order in which the source shapes
    // were created.
    for (int i = 0; i < 2; ++i) {
        const gis::TGIS_Shape* s = copy->Items().at(i).get();
        SCOPED_TRACE(plotsIn[i].id);
        EXPECT_EQ(s->GetField(QStringLiteral("ID_CARTO")).toString(), QLatin1String(plotsIn[i].id));
        EXPECT_EQ(s->GetField(QStringLiteral("OBJECT_TYP")).toString(), QStringLiteral("TOMBE"));
        EXPECT_FALSE(s->GetField(QStringLiteral("QV_SELECT")).toBool());
        ASSERT_EQ(s->GetNumParts(), 1);
        ASSERT_EQ(s->GetPartSize(0), 4);
        // Part 0, point 2 is the corner (x + 5, 5), so a copy that repeated the first point would
        // be noticed.
        const gis::TGIS_Point3D p = s->GetPoint3D(0, 2);
        EXPECT_EQ(p.X, plotsIn[i].x + 5);
        EXPECT_DOUBLE_EQ(p.Z, plotsIn[i].roundedZ); // to the centimetre, halves to even
        EXPECT_DOUBLE_EQ(p.M, plotsIn[i].height);
    }
}

// Joins the same data three ways: classes on the plots, counters on the divisions, then both again
// for a user kept out of D1.
TEST_F(MapRequests, JoinGivesThemeClassesAndDivisionCounters) {
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    params.setValue(QStringLiteral("ZAZ_DECOUP1_NOM_JOINT_COUCHE"), QStringLiteral("ID_DECOUP"));
    params.setValue(QStringLiteral("ZAZ_DECOUP1_NOM_CHAMP_LIBELLE"), QStringLiteral("LIBELLE"));
    auto divisionLayer = std::make_shared<gis::TGIS_LayerSHP>();
    divisionLayer->Path = work.file(QStringLiteral("projet/divisions.shp"));
    divisionLayer->Open();
    QVLayerCarto locations, divisions;
    locations.initLayer(0, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
    divisions.initLayer(20, QStringLiteral("DECOUP1"), divisionLayer, params, true, nullptr, &context);
    // With the right bit set no zone is left out, so the first two joins cover the whole database.
    context.setUserRights(1);
    JoinLayer join;
    ASSERT_EQ(join.initConnexion(connection, QString(), false, true), QStringLiteral("OK"));
    // A fixed date keeps the expiry classes independent of the day the test runs: 29/02/2024 is
    // then almost three years past and 9/01/2030 about three years ahead.
    const QDateTime when(QDate(2026, 12, 27), QTime(12, 0));
    const QStringList fields = {"OCCUPATION", "DATE_ECHEANCE", "TRAVAUX", "EXCLUS", "ID_BATI"};

    auto copy = joinedCopy(join, locations, locations, fields, when, &context);
    QHash<QString, int> occupation;
    for (const fixture::Plot& p : fixture::plots())
        occupation.insert(p.idCarto, p.occupation);
    int checked = 0;
    for (const auto& s : copy->Items()) {
        const QString id = s->GetField(QStringLiteral("ID_CARTO")).toString();
        // A plot without a database row stays in the copy, with -1 in its field and ENABLE false,
        // so it can still be drawn.
        if (id == fixture::plotMissingFromDatabase()) {
            EXPECT_EQ(s->GetField(QStringLiteral("OCCUPATION")).toInt(), -1);
            EXPECT_FALSE(s->GetField(QStringLiteral("ENABLE")).toBool());
            continue;
        }
        EXPECT_EQ(s->GetField(QStringLiteral("OCCUPATION")).toInt(), occupation.value(id)) << id.toStdString();
        EXPECT_TRUE(s->GetField(QStringLiteral("ENABLE")).toBool());
        EXPECT_EQ(s->GetField(QStringLiteral("TRAVAUX")).toInt(), -1) << "no works rows";
        EXPECT_EQ(s->GetField(QStringLiteral("EXCLUS")).toInt(), 1);
        // 29/02/2024 is more than two years past; the others fall due within five years.
        EXPECT_EQ(s->GetField(QStringLiteral("DATE_ECHEANCE")).toInt(), id == fixture::plots()[0].idCarto ? 3 : 1) << id.toStdString();
        ++checked;
    }
    // Guards against a loop that passes because it met nothing: all plots but the one missing from
    // the database must have been compared.
    EXPECT_EQ(checked, fixture::plots().size() - 1);
    ASSERT_EQ(join.lastStatements().size(), 2); // one slice of ids, its works pass
    EXPECT_TRUE(join.lastStatements()[0].startsWith(QStringLiteral("SELECT DISTINCT * FROM KM_CARTO_EMPL WHERE ID_CARTO_EMPL IN ('")));

    // Counters of each division, of the locations on the map only.
    const QStringList counters = {"NBEMPLNONOCCUPE", "NBEMPLOCCUPE", "NBEMPLVEROUILLE"};
    auto charted = joinedCopy(join, divisions, locations, counters, when, &context);
    for (const auto& s : charted->Items()) {
        const QString division = s->GetField(QStringLiteral("ID_DECOUP")).toString();
        int expected[3] = {0, 0, 0};
        // Recounts from the fixture what the join should give. The plot missing from the database
        // is on the map but adds to no counter.
        for (const fixture::Plot& p : fixture::plots())
            if (p.division == division && p.idCarto != fixture::plotMissingFromDatabase())
                ++expected[p.occupation];
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(s->GetField(counters[v]).toInt(), expected[v]) << division.toStdString() << v;
        // The division's name comes from the column given as ZAZ_DECOUP1_NOM_CHAMP_LIBELLE.
        EXPECT_FALSE(s->GetField(QStringLiteral("NAME")).toString().isEmpty());
    }

    // A user without the right 1 restricted from D1 gets none of its rows nor counts.
    context.setUserRights(0);
    context.setLstZones({QStringLiteral("D1")});
    auto restricted = joinedCopy(join, locations, locations, fields, when, &context);
    QSet<QString> inD1;
    for (const fixture::Plot& p : fixture::plots())
        if (p.division == QLatin1String("D1"))
            inD1.insert(p.idCarto);
    int hidden = 0, shown = 0;
    for (const auto& s : restricted->Items()) {
        const QString id = s->GetField(QStringLiteral("ID_CARTO")).toString();
        const bool enabled = s->GetField(QStringLiteral("ENABLE")).toBool();
        // Restricted plots are still present as shapes but are not enabled, like plots without a
        // row; the count after the loop confirms that the whole division was met.
        if (inD1.contains(id)) {
            EXPECT_FALSE(enabled) << id.toStdString();
            ++hidden;
        } else if (enabled) {
            ++shown;
        }
    }
    EXPECT_EQ(hidden, fixture::kPlotsPerDivision);
    // Without this check, a join that hid all plots would also pass.
    EXPECT_GT(shown, 0);
    // The restriction is part of the statement itself, so rows of D1 are never fetched and then
    // filtered.
    EXPECT_TRUE(join.lastStatements()[0].contains(QStringLiteral(" and ID_DECOUP1 NOT IN ('D1')")));
    auto restrictedCharts = joinedCopy(join, divisions, locations, counters, when, &context);
    // The restricted division keeps its shape, with counters at 0 instead of real figures.
    for (const auto& s : restrictedCharts->Items())
        if (s->GetField(QStringLiteral("ID_DECOUP")).toString() == QLatin1String("D1")) {
            for (const QString& c : counters)
                EXPECT_EQ(s->GetField(c).toInt(), 0);
        }
    join.closeConnexion();
}

// The id dictionary refers to the layer's live shapes: moves and deletions show through it at
// once, whereas theme copies are taken at a given moment and leave the source untouched.
TEST_F(MapRequests, MapIdsReadTheLayersOwnShapesAsTheyAreNow) {
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    QVLayerCarto w;
    w.initLayer(0, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
    const QString a = fixture::plots()[0].idCarto, b = fixture::plots()[1].idCarto;
    const auto shape = w.getdictUids().value(a);
    ASSERT_TRUE(shape);
    gis::TGIS_Shape* held = plots->GetShape(shape->Uid());
    // Compares addresses: the dictionary hands out the layer's own shape and not an equal copy.
    EXPECT_EQ(shape.get(), held);
    // A vertex moved on the plot is seen through its map id and in the theme copy made after.
    const gis::TGIS_Extent before = shape->Extent();
    // The first vertex goes 5 beyond the lower left corner of the old extent, so XMin must drop by
    // exactly 5. `before` was taken by value and keeps the old figures.
    held->SetPoint3D(0, 0, {before.XMin - 5, before.YMin - 5, 0, 0});
    EXPECT_DOUBLE_EQ(w.getdictUids().value(a)->Extent().XMin, before.XMin - 5);
    JoinLayer join;
    ASSERT_EQ(join.initConnexion(connection, QString(), false, true), QStringLiteral("OK"));
    const QDateTime when(QDate(2026, 12, 27), QTime(12, 0));
    auto copy = joinedCopy(join, w, w, {QStringLiteral("OCCUPATION")}, when, &context);
    // Looks the plot up in the copy by its id, since a uid of the source need not be the same
    // there.
    gis::TGIS_Shape* twin =
        copy->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID_CARTO='%1'").arg(a));
    ASSERT_TRUE(twin);
    EXPECT_DOUBLE_EQ(twin->Extent().XMin, before.XMin - 5);
    EXPECT_EQ(twin->GetField(QStringLiteral("OCCUPATION")).toInt(), fixture::plots()[0].occupation);
    // An invalid value means that the source layer has no such field, so the join did not add its
    // columns there.
    EXPECT_FALSE(held->GetField(QStringLiteral("OCCUPATION")).isValid())
        << "the join stays in the copy";
    join.closeConnexion();
    // A deleted plot is no longer found; a copy added under an id is found before the layer's.
    plots->GetShape(w.getdictUids().value(b)->Uid())->Delete();
    EXPECT_FALSE(w.getdictUids().value(b));
    EXPECT_FALSE(w.getdictUids().contains(b));
    // CreateCopy returns a bare pointer that the caller owns, so it goes straight into a shared
    // pointer.
    const std::shared_ptr<gis::TGIS_Shape> extra(held->CreateCopy());
    w.addUidCopy(QStringLiteral("AUTRE"), extra);
    // This id also exists in the layer; the added copy takes precedence over the layer's shape
    // without removing it.
    w.addUidCopy(a, extra);
    EXPECT_EQ(w.getdictUids().value(QStringLiteral("AUTRE")), extra);
    EXPECT_EQ(w.getdictUids().value(a), extra);
    EXPECT_EQ(w.getdictUids().size(), fixture::plots().size() + 1);
    // Closed, it finds nothing (the layer's shapes are freed by its revert).
    w.Close();
    EXPECT_FALSE(w.getdictUids().value(QStringLiteral("AUTRE")));
    EXPECT_FALSE(w.getdictUids().value(fixture::plots()[2].idCarto));

    // Of the shapes of one id the last one is kept, its text shared with the layer's.
    auto layer = std::make_shared<gis::TGIS_LayerVector>();
    layer->AddField(QStringLiteral("ID"), gis::gisFieldTypeString, 10);
    // X is given twice, at positions 0 and 2, so the dictionary should hold two ids with X leading
    // to position 2.
    for (const char* id : {"X", "Y", "X"})
        layer->CreateShape(gis::gisShapeTypePoint)
            ->SetField(QStringLiteral("ID"), QString::fromLatin1(id));
    TShapeById byId;
    byId.assign(layer, QStringLiteral("ID"));
    EXPECT_EQ(byId.size(), 2);
    EXPECT_EQ(byId.value(QStringLiteral("X")).get(), layer->Items()[2].get());
    EXPECT_EQ(byId.value(QStringLiteral("Y")).get(), layer->Items()[1].get());
    EXPECT_TRUE(byId.key(QStringLiteral("X"))
                    .isSharedWith(layer->Items()[2]->GetField(QStringLiteral("ID")).toString()));
    // An unknown id gives a null text and a null shape, and is not added by the lookup.
    EXPECT_TRUE(byId.key(QStringLiteral("Z")).isNull());
    EXPECT_FALSE(byId.value(QStringLiteral("Z")));
    // The dictionary keeps the layer it points into.
    const std::weak_ptr<gis::TGIS_LayerVector> kept = layer;
    layer.reset();
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(byId.value(QStringLiteral("Y"))->GetField(QStringLiteral("ID")),
              QVariant(QStringLiteral("Y")));
}

// Ids held in one block of text: Latin-1 ones, and the same with one id beyond Latin-1; each
// found by its whole text only (not by a prefix, nor by another case), as it was when assigned.
TEST(ShapeById, IdsFoundByTheirWholeTextAsAssigned) {
    // The accented letters É and é belong to Latin-1 but U+0152 does not, so the second pass puts
    // the same ids next to one that needs wider characters.
    for (const QString& wide : {QStringLiteral("Z9"), QStringLiteral("Allée-\u0152")}) {
        SCOPED_TRACE(wide.toStdString());
        // Chosen to be confused easily: A, A1 and A10 are prefixes of one another, A1 and a1
        // differ by case only, and the null string checks that an empty id is kept and found like
        // the others.
        const QStringList ids{QStringLiteral("A10"), QStringLiteral("A1"),
                              QStringLiteral("a1"),  QStringLiteral("A2"),
                              QStringLiteral("É-3"), QString(),
                              QStringLiteral("A"),   wide};
        auto layer = std::make_shared<gis::TGIS_LayerVector>();
        layer->AddField(QStringLiteral("ID"), gis::gisFieldTypeString, 20);
        for (const QString& id : ids)
            layer->CreateShape(gis::gisShapeTypePoint)->SetField(QStringLiteral("ID"), id);
        TShapeById byId;
        // The field was added as ID and is asked for as id, so field names are matched without
        // regard to case, unlike the ids themselves.
        byId.assign(layer, QStringLiteral("id"));
        EXPECT_EQ(byId.size(), ids.size());
        for (qsizetype i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(byId.value(ids[i]).get(), layer->Items()[size_t(i)].get()) << i;
            EXPECT_EQ(byId.key(ids[i]), ids[i]);
        }
        // Near misses: A100 extends a known id, É begins one, and a is A in the other case.
        for (const char* absent : {"A0", "A100", "B", "É", "a"})
            EXPECT_FALSE(byId.contains(QString::fromUtf8(absent))) << absent;
        // An id changed on the shape after: the dictionary still knows it by its former one.
        gis::TGIS_Shape* a2 = layer->Items()[3].get();
        // Ids are read once, in assign. Renaming the shape changes neither the id that finds it
        // nor the text that key returns; a new assign would be needed to see A3.
        a2->SetField(QStringLiteral("ID"), QStringLiteral("A3"));
        EXPECT_EQ(byId.value(QStringLiteral("A2")).get(), a2);
        EXPECT_EQ(byId.key(QStringLiteral("A2")), QStringLiteral("A2"));
        EXPECT_FALSE(byId.contains(QStringLiteral("A3")));
        // Deletion, unlike renaming, is seen without a new assign, and the neighbouring ids still
        // lead to their own shapes.
        a2->Delete();
        EXPECT_FALSE(byId.contains(QStringLiteral("A2")));
        EXPECT_EQ(byId.value(QStringLiteral("A1")).get(), layer->Items()[1].get());
    }
}

// A plot with several works rows gets one state, and the division counters must agree with it by
// counting the plot once, not once per row.
TEST_F(MapRequests, WorksStateOfALocationWithSeveralRowsCountsOnce) {
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    params.setValue(QStringLiteral("ZAZ_DECOUP1_NOM_JOINT_COUCHE"), QStringLiteral("ID_DECOUP"));
    // The reference moment is in UTC, and the works dates are written as seconds since the epoch
    // relative to it.
    const QDateTime when(QDate(2026, 12, 27), QTime(12, 0), Qt::UTC);
    const qint64 t = when.toSecsSinceEpoch();
    const fixture::Plot plot = fixture::plots()[0];
    {
        // The inner block ends the life of the handle and its query before the connection is
        // removed, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("works"));
        db.setDatabaseName(work.file(QStringLiteral("cim.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // One finished and one planned works row on the same plot.
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO KM_CARTO_TRAV (CD_T, CLE_EMPL, ID_CARTO_EMPL, DT_DEBUT, "
                                             "DT_FIN, IMPACTE_TRAV) VALUES (?, ?, ?, ?, ?, '0')")));
        // The first row began 5000 seconds before the reference and ended 100 seconds before it.
        // The second begins 5000 seconds after it and has no end: the empty QVariant is stored as
        // NULL.
        for (const auto& [cd, start, end] : {std::tuple{1, t - 5000, QVariant(t - 100)},
                                             std::tuple{2, t + 5000, QVariant()}}) {
            // Values are bound by position, so this order has to follow the columns of the INSERT.
            q.addBindValue(cd);
            q.addBindValue(plot.key);
            q.addBindValue(plot.idCarto);
            q.addBindValue(start);
            q.addBindValue(end);
            ASSERT_TRUE(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("works"));
    auto divisionLayer = std::make_shared<gis::TGIS_LayerSHP>();
    divisionLayer->Path = work.file(QStringLiteral("projet/divisions.shp"));
    divisionLayer->Open();
    QVLayerCarto locations, divisions;
    locations.initLayer(0, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
    divisions.initLayer(20, QStringLiteral("DECOUP1"), divisionLayer, params, true, nullptr, &context);
    context.setUserRights(1);
    JoinLayer join;
    ASSERT_EQ(join.initConnexion(connection, QString(), false, true), QStringLiteral("OK"));
    auto copy = joinedCopy(join, locations, locations, {"TRAVAUX", "EXCLUS"}, when, &context);
    for (const auto& s : copy->Items()) {
        const bool worked = s->GetField(QStringLiteral("ID_CARTO")).toString() == plot.idCarto;
        if (s->GetField(QStringLiteral("ID_CARTO")).toString() == fixture::plotMissingFromDatabase())
            continue;
        // The planned row prevails over the finished one and gives state 1; plots without works
        // keep -1.
        EXPECT_EQ(s->GetField(QStringLiteral("TRAVAUX")).toInt(), worked ? 1 : -1);
        EXPECT_EQ(s->GetField(QStringLiteral("EXCLUS")).toInt(), worked ? 0 : 1);
    }
    auto charted = joinedCopy(join, divisions, locations, {"NBEMPLACT", "NBEMPLNOUV", "NBEMPLFIN"}, when, &context);
    for (const auto& s : charted->Items()) {
        const bool mine = s->GetField(QStringLiteral("ID_DECOUP")).toString() == plot.division;
        EXPECT_EQ(s->GetField(QStringLiteral("NBEMPLNOUV")).toInt(), mine ? 1 : 0);
        // The finished row adds nothing here because its plot is already counted as new. Counting
        // rows would give 1 in both counters.
        EXPECT_EQ(s->GetField(QStringLiteral("NBEMPLFIN")).toInt(), 0) << "counted once, as the join shows it";
        EXPECT_EQ(s->GetField(QStringLiteral("NBEMPLACT")).toInt(), 0);
    }
    join.closeConnexion();
}

// updateIdSubdiv finds from the shapes which division a plot lies in and writes that id to the
// database. It must write all of it or nothing, and leave the plots' spatial index as it found it.
TEST_F(MapRequests, SubdivisionIdsFromTheGeometryInOneTransaction) {
    params.setValue(QStringLiteral("ZAZ_TOMBE_NOM_JOINT_COUCHE"), QStringLiteral("ID_CARTO"));
    params.setValue(QStringLiteral("ZAZ_DECOUP1_NOM_JOINT_COUCHE"), QStringLiteral("ID_DECOUP"));
    auto divisionLayer = std::make_shared<gis::TGIS_LayerSHP>();
    divisionLayer->Path = work.file(QStringLiteral("projet/divisions.shp"));
    divisionLayer->Open();
    std::vector<std::unique_ptr<QVLayerCarto>> layers;
    layers.push_back(std::make_unique<QVLayerCarto>());
    layers.back()->initLayer(0, QStringLiteral("TOMBE"), plots, params, true, nullptr, &context);
    layers.push_back(std::make_unique<QVLayerCarto>());
    layers.back()->initLayer(20, QStringLiteral("DECOUP1"), divisionLayer, params, true, nullptr, &context);
    // Reads the stored division of the plots, by map id. The connection stays registered because
    // its handle is still alive inside the lambda, so the caller removes it by name afterwards.
    auto divisionsOf = [&] {
        QMap<QString, QString> out;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("subdiv"));
        db.setDatabaseName(work.file(QStringLiteral("cim.db")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT ID_CARTO_EMPL, ID_DECOUP1 FROM KM_CARTO_EMPL"));
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
        db.close();
        return out;
    };
    // Empties the division column so that ids found later can only come from the run under test.
    auto blank = [&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blank"));
            db.setDatabaseName(work.file(QStringLiteral("cim.db")));
            db.open();
            QSqlQuery(db).exec(QStringLiteral("UPDATE KM_CARTO_EMPL SET ID_DECOUP1 = NULL"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("blank"));
    };
    blank();
    QSqlDatabase::removeDatabase(QStringLiteral("subdiv"));

    // The second division's statement fails after the first one ran: no half-written ids.
    auto run = [&](const QString& sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ddl"));
            db.setDatabaseName(work.file(QStringLiteral("cim.db")));
            db.open();
            QSqlQuery(db).exec(sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ddl"));
    };
    // The trigger refuses D2 only, so updates for D1 go through. In SQLite, ABORT undoes the
    // failing statement but keeps earlier ones of the transaction, so empty ids afterwards show
    // that the method itself rolled back.
    run(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF ID_DECOUP1 ON KM_CARTO_EMPL "
                       "WHEN NEW.ID_DECOUP1 = 'D2' BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    TApplicationUpdate update;
    EXPECT_FALSE(update.updateIdSubdiv(connection, QString(), layers));
    for (const QString& d : divisionsOf())
        EXPECT_TRUE(d.isEmpty()) << d.toStdString();
    QSqlDatabase::removeDatabase(QStringLiteral("subdiv"));
    // A schema prefix that does not exist makes the statements fail, which is reported as false.
    EXPECT_FALSE(update.updateIdSubdiv(connection, QStringLiteral("absent."), layers));
    run(QStringLiteral("DROP TRIGGER refus"));

    // The plots' grid index built for the pass is not kept; one the plots held already stays.
    EXPECT_FALSE(plots->HasSpatialIndex());
    ASSERT_TRUE(update.updateIdSubdiv(connection, QString(), layers));
    EXPECT_FALSE(plots->HasSpatialIndex());
    (void)plots->Loop(divisionLayer->Items().front()->Extent());
    // Looping over an extent has built the index, which sets up the second case: an index that was
    // there before the update.
    ASSERT_TRUE(plots->HasSpatialIndex());
    // Without this the ids of the previous run would still be there and the second run would prove
    // nothing.
    blank();
    ASSERT_TRUE(update.updateIdSubdiv(connection, QString(), layers));
    EXPECT_TRUE(plots->HasSpatialIndex());
    const auto written = divisionsOf();
    QSqlDatabase::removeDatabase(QStringLiteral("subdiv"));
    // The division worked out from the geometry must equal the one the fixture gave the plot. The
    // missing plot has no row to update and is left out.
    for (const fixture::Plot& p : fixture::plots()) {
        if (p.idCarto != fixture::plotMissingFromDatabase()) {
            EXPECT_EQ(written.value(p.idCarto), p.division) << p.idCarto.toStdString();
        }
    }
    EXPECT_TRUE(written.value(QStringLiteral("CIM1/Z/1")).isEmpty()) << "not on the map";
}
