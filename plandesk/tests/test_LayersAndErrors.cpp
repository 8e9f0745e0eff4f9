/*
 * Checks the plan's layers, plots, buildings, error list, view extent and localizer one class at a
 * time, on in-memory layers and without the editor window. Most tests take a Plan from the
 * fixture, set fields or the field map of one layer, call the class under test and read back tags,
 * fields or messages. Where a layer is kept in a database, FakeStore stands in as its connector:
 * what the plan sends is recorded in its members, and what it answers is set there beforehand. The
 * error list is shared in the same way, since a failed save is judged by its false result and by
 * the messages left in the list.
 */
#include "PlanFixture.h"
#include "QVExtent.h"
#include "UBuilding.h"
#include "UExternalLayer.h"
#include "UPlace.h"
#include "UPlanLocalizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plantest;

namespace {

// A database store that records what the plan sends it.
class FakeStore : public qvcarto::ExternalLayer {
public:
    // Handed out as it stands by getErrorMessage. A non-empty text makes the next save fail even
    // though modifyEntity still returns its ids, so a test has to clear it before it expects
    // another outcome.
    QString error;
    QStringList givenIds;
    QStringList fields;
    QString altitude;
    // Adds up shapes over successive calls, so two saves of one plot would give 2.
    int modified = 0;
    bool initLayer(const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                   qvcarto::TUserContext*, qvcarto::TWaitingBar*, bool) override {
        return true;
    }
    std::shared_ptr<gis::TGIS_LayerVector> getLayer(const gis::TGIS_Extent&, gis::TGIS_ViewerWnd*,
                                                    const QString&) override {
        // The store gives no layer of its own: the plots stay in the fixture's memory layer, and
        // only the writing goes through the store.
        return nullptr;
    }
    QString getLayerName() override { return QStringLiteral("store"); }
    QString getErrorMessage() override { return error; }
    void setFldAltitude(const QString& f) override { altitude = f; }
    void setFldHauteur(const QString&) override {}
    void close() override {}
    QStringList createEntity(const QList<gis::TGIS_Shape*>&, const QStringList&) override { return {}; }
    QStringList modifyEntity(const QList<gis::TGIS_Shape*>& shapes, const QStringList& f) override {
        modified += int(shapes.size());
        fields = f;
        return givenIds;
    }
    bool deleteEntity(const QList<gis::TGIS_Shape*>&) override { return true; }
};

} // namespace

TEST(AppLayer, RightsTagsFollowTheUsersPlots) {
    auto p = Plan::standard();
    TAppLayer* plots = p->app(QStringLiteral("EMPLACEMENT"));
    gis::TGIS_LayerVector* l = plots->getLayer();
    gis::TGIS_Shape* mine = rect(*l, 0, 0, 1, 1);
    mine->SetField(QStringLiteral("ID_CARTO"), QStringLiteral("10"));
    gis::TGIS_Shape* other = rect(*l, 2, 0, 1, 1);
    other->SetField(QStringLiteral("ID_CARTO"), QStringLiteral("11"));
    gis::TGIS_Shape* blank = rect(*l, 4, 0, 1, 1);
    plots->setRightEntities({QStringLiteral("10")});
    plots->setRightValue(4);
    plots->UpdateRightOnEntity();
    // Only id 10 is in the list of right entities, so it takes the value 4. Id 11 is not listed
    // and gets 15, which means the value applies to the listed plots and not to the others.
    EXPECT_EQ(mine->Tag, 4);
    EXPECT_EQ(other->Tag, 15);
    EXPECT_EQ(blank->Tag, 15) << "an empty id gets every right";

    auto bare = std::make_unique<Plan>();
    // The layer does have an ID_CARTO column, but its field map does not name it. The map decides,
    // so the tag keeps its initial 0.
    TAppLayer* noId = bare->add(QStringLiteral("EMPLACEMENT"), memLayer(QStringLiteral("p"), {"ID_CARTO"}),
                                fieldMap({"NOM_EMPL"}));
    gis::TGIS_Shape* untouched = rect(*noId->getLayer(), 0, 0, 1, 1);
    noId->UpdateRightOnEntity();
    EXPECT_EQ(untouched->Tag, 0) << "no ID_CARTO in the map: nothing changes";
}

TEST(ErrorList, ClearNeedsItsLayerAndMessagesAreNotShapes) {
    TError loose;
    loose.addError(QStringLiteral("a"));
    loose.clear();
    EXPECT_TRUE(loose.hasErrors()) << "clear before initError changes nothing";
    Errors errors;
    auto shape = freeRect(0, 0, 1, 1);
    errors.showShapes({shape.get()});
    errors.addError(QStringLiteral("b"));
    // Messages and shapes are dropped separately: this call empties the texts and leaves the shape
    // in the error layer, while clear below removes both.
    errors.clearMessages();
    EXPECT_FALSE(errors.hasErrors());
    EXPECT_TRUE(errors.hasShapes());
    EXPECT_EQ(errors.getErrorLayer()->GetShapeCount(), 1);
    errors.clear();
    EXPECT_FALSE(errors.hasShapes());
    EXPECT_EQ(errors.getErrorLayer()->GetShapeCount(), 0);
}

TEST(Place, DatabaseLayerGoesThroughItsConnector) {
    auto p = Plan::standard();
    TAppLayer* plots = p->app(QStringLiteral("EMPLACEMENT"));
    FakeStore store;
    plots->setExternal(true);
    // The connector is in place before the altitude column is named, so that setAltitudeField has
    // a store to pass the name to.
    plots->setConnector(&store);
    plots->setAltitudeField(QStringLiteral("ALT"));
    EXPECT_EQ(store.altitude, QStringLiteral("ALT")) << "the connector learns the altitude column";
    gis::TGIS_Shape* s = rect(*plots->getLayer(), 0, 0, 2, 1);
    s->SetField(QStringLiteral("NOM_EMPL"), QStringLiteral("1"));
    s->SetField(QStringLiteral("ID_CARTO"), QStringLiteral("5"));
    // Starts at 0 so that the 812 read after the save can only come from the store's answer.
    s->SetField(QStringLiteral("ID"), QStringLiteral("0"));
    Errors errors;
    store.givenIds = {QStringLiteral("812")};
    TPlace place;
    ASSERT_TRUE(place.initPlace(s, &errors, &p->layers, nullptr, nullptr, 0, 0, nullptr));
    ASSERT_TRUE(place.savePlace(false));
    EXPECT_EQ(store.modified, 1);
    EXPECT_EQ(store.fields.first(), QStringLiteral("DECOUP1")) << "field names in the sorted order of the keys";
    EXPECT_EQ(place.getId(), 812);
    EXPECT_EQ(s->GetField(QStringLiteral("ID")).toString(), QStringLiteral("812"));

    store.error = QStringLiteral("ORA-00001 doublon");
    EXPECT_FALSE(place.savePlace(false));
    // The list holds this one text and, after the next failure, only the next one: a save does not
    // pile its messages on those of the save before.
    EXPECT_EQ(errors.getMessages(), QStringList{QStringLiteral("ORA-00001 doublon")});
    store.error.clear();
    // The ID column is still in the layer. Taking it out of the field map is enough to have the
    // save refused.
    plots->getFieldMap()->removeItem(QStringLiteral("ID"));
    EXPECT_FALSE(place.savePlace(false));
    EXPECT_EQ(errors.getMessages(), QStringList{QStringLiteral("Un champ contenant un identifiant unique doit "
                                                               "être paramétré dans le projet *.ttkgp")});
}

TEST(Building, LoadedFromItsConstruction) {
    auto p = Plan::standard();
    p->add(QStringLiteral("BATI"), memLayer(QStringLiteral("bati"), {"NOM", "LIBELLE"}), fieldMap({"NOM", "LIBELLE"}));
    // The construction below has the same outline and no name field, so the name COL1 can only be
    // found through this shape.
    rect(*p->layer(QStringLiteral("BATI")), 0, 0, 10, 4)->SetField(QStringLiteral("NOM"), QStringLiteral("COL1"));
    auto constructions = memLayer(QStringLiteral("construction"), {});
    for (const char* f : {"B_NB_LEVEL", "B_NB_FACE", "B_EMP_NB"})
        constructions->AddField(QString::fromLatin1(f), gis::gisFieldTypeNumber, 5);
    for (const char* f : {"B_HEIGHT", "B_ALT", "B_EMP_H", "B_EMP_D"})
        constructions->AddField(QString::fromLatin1(f), gis::gisFieldTypeFloat, 8, 2);
    gis::TGIS_Shape* c = rect(*constructions, 0, 0, 10, 4);
    c->SetField(QStringLiteral("B_NB_LEVEL"), 3);
    c->SetField(QStringLiteral("B_NB_FACE"), 2);
    c->SetField(QStringLiteral("B_EMP_NB"), 5);
    c->SetField(QStringLiteral("B_HEIGHT"), 2.4);
    for (const char* id : {"30", "7A", "12"})
        rect(*p->layer(QStringLiteral("EMPLACEMENT")), 1, 1, 1, 1)->SetField(QStringLiteral("ID_CARTO"),
                                                                              QString::fromLatin1(id));
    Errors errors;
    TBuilding b;
    ASSERT_TRUE(b.initBuilding(&p->layers, &errors, nullptr));
    EXPECT_EQ(b.getNbLevel(), 4) << "defaults until loaded";
    EXPECT_EQ(b.getBuildingNames(), QStringList{QStringLiteral("COL1")});
    b.loadFromShape(*c);
    EXPECT_TRUE(b.isLoaded());
    EXPECT_EQ(b.getName(), QStringLiteral("COL1"));
    EXPECT_EQ(b.getNbLevel(), 3);
    EXPECT_EQ(b.getNbFace(), 2);
    EXPECT_DOUBLE_EQ(b.getBuildingHeight(), 2.4);
    EXPECT_FALSE(b.isIndexed()) << "no database";
    EXPECT_EQ(b.getPlotIdents(), nullptr);
    TBuilding noBati;
    // The standard plan has no BATI layer until a test adds one, and initBuilding refuses without
    // it.
    auto bare = Plan::standard();
    EXPECT_FALSE(noBati.initBuilding(&bare->layers, &errors, nullptr));
}

TEST(Extent, HistoryCopyAndWidening) {
    const QVExtent e(gis::GisExtent(0, 0, 100, 40));
    EXPECT_EQ(e.getExtent(), gis::GisExtent(0, 0, 100, 40));
    // A quarter of each side is added at both ends: 100 wide gives 25 left and right, 40 high
    // gives 10 below and above.
    EXPECT_EQ(e.getWidenedExtent(), gis::GisExtent(-25, -10, 125, 50));
}

TEST(Localizer, PlanVariantTracesInTheCurrentFolder) {
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        // The inner block destroys the localizer while the temporary folder is still the current
        // one, and before the trace is read.
        auto loc = createPlanLocalizer();
        loc->SetLanguage(QStringLiteral("ENU"));
    }
    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which could otherwise leave the test early and the following tests in a deleted folder.
    QDir::setCurrent(cwd);
    QFile trace(dir.filePath(QStringLiteral("QVLocaliser.log")));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains(">TLocalizer.SetLanguage ENU"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("CartoLogs/QVLocaliser.log"))));
}
