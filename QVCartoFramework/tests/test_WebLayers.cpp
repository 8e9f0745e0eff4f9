// The WFS, WMS and WMTS readers against the local HTTPS test server: requests as built, paging,
// reference systems, axis and ring order, authorized fields, the GetMap address and picture
// layer, tile matrix choice and the assembled picture.

#include "GisLayerPixel.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "OgcTestServer.h"
#include "UQVHTTPSReq.h"
#include "UTTKLSReader.h"
#include "UWFSLayer.h"
#include "UWMSLayer.h"
#include "UWMTSLayer.h"

#include <QDir>
#include <QFile>
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvcarto;

namespace {

// Runs each test in a temporary working directory and resets the shared HTTPS request before and
// after it, so that no state of that object passes from one test to the next.
class WebLayers : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        resetSharedHTTPSReq();
    }
    void TearDown() override {
        resetSharedHTTPSReq();
        // dir_ is removed when the fixture object dies, after TearDown, and some platforms refuse
        // to delete the current directory, so the old one is restored first.
        QDir::setCurrent(previous_);
    }
    QTemporaryDir dir_;
    QString previous_;
};

QStringList matching(const QStringList& lines, const QString& part) {
    QStringList out;
    for (const QString& l : lines)
        if (l.contains(part, Qt::CaseInsensitive))
            out << l;
    return out;
}

// Paging and axis order are set before initLayer opens the service. A failed opening is recorded
// as a test failure but the reader is still returned, so callers carry on with it.
std::shared_ptr<WFSLayer> openWfs(const OgcTestServer& s, const QString& type, int paging = 0,
                                  bool reverse = false) {
    auto l = std::make_shared<WFSLayer>();
    l->setWfsPaging(paging);
    l->setOrderAxis(reverse);
    EXPECT_TRUE(l->initLayer(s.base() + QStringLiteral("/wfs"), QStringLiteral("geom"), {}, type, {}, {},
                             nullptr, nullptr, false))
        << l->getErrorMessage().toStdString();
    return l;
}

} // namespace

TEST_F(WebLayers, WfsPagesFollowTheFeatureCount) {
    // The number of pages is the count divided by the page size, rounded down, plus one: 2500
    // gives 2 + 1 = 3, and 3000 gives 3 + 1 = 4, the last page being empty. Fewer features than
    // one page holds, as with 999, need a single request without paging keys.
    const struct {
        int features, pages;
        QStringList starts; // startIndex values sent; empty: one request without paging keys
    } cases[] = {
        {2500, 3, {"0", "1000", "2000"}},
        {999, 1, {}},
        {3000, 4, {"0", "1000", "2000", "3000"}},
    };
    for (const auto& c : cases) {
        OgcTestServer server({QStringLiteral("--features"), QString::number(c.features)});
        ASSERT_TRUE(server.ok());
        auto wfs = openWfs(server, QStringLiteral("cim:parcelles"), 1000);
        // Opening the reader sent requests of its own; clearing the record leaves those of
        // getLayer.
        server.clearRequests();
        gis::TGIS_ViewerWnd viewer;
        auto layer = wfs->getLayer(gis::GisWholeWorld(), &viewer, QStringLiteral("cim:parcelles"));
        ASSERT_TRUE(layer) << wfs->getErrorMessage().toStdString();
        EXPECT_EQ(layer->GetShapeCount(), c.features);
        EXPECT_EQ(layer->Name, QStringLiteral("parcelles"));
        const QStringList reads = matching(server.requests(), QStringLiteral("REQUEST=GetFeature"));
        ASSERT_EQ(reads.size(), c.pages + 1) << c.features; // and the count
        EXPECT_TRUE(reads.front().contains(QStringLiteral("resultType=hits")));
        QStringList starts;
        for (const QString& r : reads.mid(1)) {
            const qsizetype at = r.indexOf(QStringLiteral("startIndex="));
            // The 11 characters of the key are skipped and the rest of the line is taken as the
            // number, which works because startIndex is the last key of the address.
            if (at >= 0)
                starts << r.mid(at + 11);
            else
                EXPECT_FALSE(r.contains(QStringLiteral("COUNT=")));
        }
        EXPECT_EQ(starts, c.starts) << c.features;
    }
}

TEST_F(WebLayers, WfsReferenceSystemsNamesAndFields) {
    OgcTestServer server({QStringLiteral("--features"), QStringLiteral("4")});
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(openWfs(server, QStringLiteral("cim:parcelles"))->getSRID(), QStringLiteral("2154"));
    EXPECT_EQ(openWfs(server, QStringLiteral("cim:utm"))->getSRID(), QStringLiteral("32631"));

    // The type bati-2019 comes back as elements named bati_2019.
    auto wfs = openWfs(server, QStringLiteral("cim:bati-2019"));
    // Names are matched without regard to case, and the list narrows the fields without ordering
    // them: surface comes first here but second in the layer.
    wfs->setAuthorizedFieldNames(std::make_shared<QStringList>(QStringList{"surface", "NOM"}));
    gis::TGIS_ViewerWnd viewer;
    auto layer = wfs->getLayer(gis::GisWholeWorld(), &viewer, QStringLiteral("cim:bati-2019"));
    ASSERT_TRUE(layer) << wfs->getErrorMessage().toStdString();
    EXPECT_EQ(layer->GetShapeCount(), 4);
    ASSERT_EQ(layer->Fields().size(), 2);
    EXPECT_EQ(layer->Fields().at(0).Name, QStringLiteral("NOM")); // the description's order
    EXPECT_EQ(layer->Fields().at(1).Name, QStringLiteral("SURFACE"));
    const gis::TGIS_Shape* s1 = layer->Items().at(1).get();
    EXPECT_EQ(s1->GetField(QStringLiteral("NOM")).toString(), QStringLiteral("Parcelle 1"));
    EXPECT_DOUBLE_EQ(s1->GetField(QStringLiteral("SURFACE")).toDouble(), 6.5);
    EXPECT_FALSE(s1->GetField(QStringLiteral("NUM_EMPL")).isValid());
    EXPECT_EQ(layer->CS().EPSG(), 2154);
    // The viewer knows the layer by the type's own name without its prefix, with the hyphen and
    // not the underscore of the elements.
    EXPECT_EQ(viewer.Get(QStringLiteral("bati-2019")), layer);
}

TEST_F(WebLayers, WfsAxisOrderAndRings) {
    // Both passes expect the same coordinates: when the server writes the axes swapped, the reader
    // must swap them back, so the extent does not depend on the order sent.
    for (const bool reverse : {false, true}) {
        QStringList args{QStringLiteral("--features"), QStringLiteral("2")};
        if (reverse)
            args << QStringLiteral("--reverse-axis");
        OgcTestServer server(args);
        ASSERT_TRUE(server.ok());
        auto wfs = openWfs(server, QStringLiteral("cim:parcelles"), 0, reverse);
        auto layer = wfs->getLayer(gis::GisWholeWorld(), nullptr, QStringLiteral("cim:parcelles"));
        ASSERT_TRUE(layer);
        const gis::TGIS_Shape* holed = layer->Items().at(0).get();
        ASSERT_EQ(holed->GetNumParts(), 2) << reverse;
        const gis::TGIS_Extent e = holed->Extent();
        EXPECT_DOUBLE_EQ(e.XMin, 652000) << reverse;
        EXPECT_DOUBLE_EQ(e.YMin, 6861000) << reverse;
        EXPECT_DOUBLE_EQ(e.XMax, 652002) << reverse;
        // The outer ring covers 6 and the hole takes 2 away; a hole counted as a filled part would
        // give 8.
        EXPECT_NEAR(holed->Area(), 6 - 2, 1e-9) << reverse;
    }
}

TEST(WfsGml, RingOrderPointsAndAxis) {
    // Three members are sent and two are read, because the last is of type other while the reader
    // was told to read t. The first one wraps its polygon in a MultiSurface, with an outer ring
    // and a hole.
    const QString gml = QStringLiteral(
        "<wfs:FeatureCollection xmlns:wfs='w' xmlns:gml='g' xmlns:n='n'>"
        "<gml:featureMember><n:t><n:g><gml:MultiSurface><gml:surfaceMember><gml:Polygon>"
        "<gml:exterior><gml:LinearRing><gml:posList>0 0 0 10 10 10 10 0 0 0</gml:posList></gml:LinearRing></gml:exterior>"
        "<gml:interior><gml:LinearRing><gml:posList>1 1 2 1 2 2 1 2</gml:posList></gml:LinearRing></gml:interior>"
        "</gml:Polygon></gml:surfaceMember></gml:MultiSurface></n:g><n:NUM>7</n:NUM></n:t></gml:featureMember>"
        "<gml:featureMember><n:t><n:g><gml:Point><gml:pos>48.85 2.35</gml:pos></gml:Point></n:g></n:t></gml:featureMember>"
        "<gml:featureMember><n:other><n:g><gml:Point><gml:pos>1 1</gml:pos></gml:Point></n:g></n:other></gml:featureMember>"
        "</wfs:FeatureCollection>");
    WFSLayer wfs;
    wfs.setOrderAxis(true);
    // Sets the namespace, type, geometry and fields by hand, so readFeatures can run without
    // initLayer or a server. The target layer has to be given matching fields by its caller.
    wfs.setTypeForReading(QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("g"),
                          {TField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0, 0)});
    gis::TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0);
    EXPECT_EQ(wfs.readFeatures(gml, layer), 2);
    const gis::TGIS_Shape* point = layer.Items().at(1).get();
    // The text has 48.85 first; with the axis order reversed it becomes Y, and 2.35 becomes X.
    EXPECT_EQ(point->GetPoint(0, 0), (gis::TGIS_Point{2.35, 48.85}));
    EXPECT_EQ(layer.Items().at(0)->GetField(QStringLiteral("NUM")).toInt(), 7);
    // A number field that holds no integer fails the read.
    QString bad = gml;
    bad.replace(QStringLiteral(">7<"), QStringLiteral(">sept<"));
    EXPECT_THROW(wfs.readFeatures(bad, layer), std::exception);
}

TEST(WfsGml, InteriorRingIsAddedReversed) {
    // One part only, so no repair reorders it.
    const QString gml = QStringLiteral(
        "<wfs:FeatureCollection xmlns:wfs='w' xmlns:gml='g'><gml:featureMember><t><g><gml:MultiSurface>"
        "<gml:surfaceMember><gml:Polygon><gml:interior><gml:LinearRing><gml:posList>1 1 2 1 2 2 1 2"
        "</gml:posList></gml:LinearRing></gml:interior></gml:Polygon></gml:surfaceMember></gml:MultiSurface>"
        "</g></t></gml:featureMember></wfs:FeatureCollection>");
    WFSLayer wfs;
    wfs.setTypeForReading({}, QStringLiteral("t"), QStringLiteral("g"), {});
    gis::TGIS_LayerVector layer;
    ASSERT_EQ(wfs.readFeatures(gml, layer), 1);
    const gis::TGIS_Shape* s = layer.Items().at(0).get();
    ASSERT_EQ(s->GetPartSize(0), 4);
    // The ring is written as (1,1), (2,1), (2,2), (1,2), so walking it backwards starts at (1,2)
    // and ends at (1,1).
    const gis::TGIS_Point want[] = {{1, 2}, {2, 2}, {2, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->GetPoint(0, i), want[i]) << i;
}

TEST(WfsGml, PagesReadWholeOrNotAtAll) {
    const QString head = QStringLiteral("<wfs:FeatureCollection xmlns:wfs='w' xmlns:gml='g' xmlns:n='n'>");
    // One member holds two features, the second at 9 9, and the NOM text is split by a child
    // element. Two such members must give 2 shapes, not 4, and NOM must be A, not Abc.
    const QString point = QStringLiteral(
        "<gml:featureMember><n:t><n:g><gml:Point><gml:pos>1.5 2</gml:pos></gml:Point></n:g>"
        "<n:NOM>A<n:x>b</n:x>c</n:NOM><n:NUM>7</n:NUM></n:t><n:t><n:g><gml:Point><gml:pos>9 9</gml:pos>"
        "</gml:Point></n:g></n:t></gml:featureMember>");
    // A page may also be accepted and add nothing: an unknown geometry kind skips its feature
    // without an error, unlike the broken page, the DTD, the foreign root and the 300 nested
    // levels, which throw.
    const struct {
        const char* what;
        QString page;
        int read; // -1: refused
    } cases[] = {
        {"two members, each read by its first feature", head + point + point + QStringLiteral("</wfs:FeatureCollection>"), 2},
        {"broken after a good feature", head + point + QStringLiteral("<gml:featureMember><n:t>"), -1},
        {"a DTD", QStringLiteral("<!DOCTYPE a [<!ENTITY e 'x'>]>") + head + point + QStringLiteral("</wfs:FeatureCollection>"), -1},
        {"another root", QStringLiteral("<wfs:Other xmlns:wfs='w'/>"), -1},
        {"too deep", head + QStringLiteral("<a>").repeated(300) + QStringLiteral("</a>").repeated(300) +
                         QStringLiteral("</wfs:FeatureCollection>"), -1},
        {"geometry of no known kind", head + QStringLiteral("<gml:featureMember><n:t><n:g><gml:Box/></n:g>"
                                                            "<n:NUM>1</n:NUM></n:t></gml:featureMember>"
                                                            "</wfs:FeatureCollection>"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WFSLayer wfs;
        wfs.setTypeForReading(QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("g"),
                              {TField(QStringLiteral("NOM"), gis::gisFieldTypeString, 20, 0),
                               TField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0, 0)});
        gis::TGIS_LayerVector layer;
        layer.AddField(QStringLiteral("NOM"), gis::gisFieldTypeString, 20);
        layer.AddField(QStringLiteral("NUM"), gis::gisFieldTypeNumber, 0);
        if (c.read < 0) {
            // The broken page has a complete feature before the break, so shapes may stay in the
            // layer only once the whole page has been parsed.
            EXPECT_THROW(wfs.readFeatures(c.page, layer), std::exception);
            EXPECT_EQ(layer.GetShapeCount(), 0); // nothing of a refused page is kept
            continue;
        }
        ASSERT_EQ(wfs.readFeatures(c.page, layer), c.read);
        if (c.read == 0)
            continue;
        const gis::TGIS_Shape* s = layer.Items().at(0).get();
        EXPECT_EQ(s->GetPoint(0, 0), (gis::TGIS_Point{1.5, 2}));
        // The text an element holds before its first child element.
        EXPECT_EQ(s->GetField(QStringLiteral("NOM")).toString(), QStringLiteral("A"));
        EXPECT_EQ(s->GetField(QStringLiteral("NUM")).toInt(), 7);
    }
}

TEST(WfsGml, CoordinatesAsServicesWriteThem) {
    // White space separates the numbers, so a comma belongs to the number: 1,5 is 1.5. When a dot
    // comes before the comma it marks thousands, and 1.234,5 becomes 1234.5. Without a comma the
    // dot is the decimal point, as in 652001.25.
    const struct {
        const char* pos;
        double x, y;
    } cases[] = {
        {"1.5 2", 1.5, 2},           {"+3 -4.25e1", 3, -42.5},   {"652001.25 6862001", 652001.25, 6862001},
        {"1,5 2,25", 1.5, 2.25},     {"-0.5 .5", -0.5, 0.5},     {"1e300 1E-300", 1e300, 1e-300},
        {"  7 8  ", 7, 8},           {"1.234,5 6", 1234.5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        const QString gml = QStringLiteral("<wfs:FeatureCollection xmlns:wfs='w' xmlns:gml='g'><gml:featureMember>"
                                           "<t><g><gml:Point><gml:pos>%1</gml:pos></gml:Point></g></t>"
                                           "</gml:featureMember></wfs:FeatureCollection>")
                                .arg(QLatin1String(c.pos));
        WFSLayer wfs;
        wfs.setTypeForReading({}, QStringLiteral("t"), QStringLiteral("g"), {});
        gis::TGIS_LayerVector layer;
        ASSERT_EQ(wfs.readFeatures(gml, layer), 1);
        EXPECT_EQ(layer.Items().at(0)->GetPoint(0, 0), (gis::TGIS_Point{c.x, c.y}));
    }
}

TEST(WfsRequests, AddressesWithAndWithoutNamespace) {
    WFSLayer bare;
    bare.setTypeForReading({}, QStringLiteral("bati"), {}, {});
    WFSLayer named;
    named.setTypeForReading(QStringLiteral("cim"), QStringLiteral("bati"), {}, {});
    named.setWfsPaging(1000);
    EXPECT_TRUE(bare.describeUrl().endsWith(QStringLiteral("request=DescribeFeatureType&typeName=bati")));
    EXPECT_TRUE(named.describeUrl().endsWith(QStringLiteral("typeName=cim%3Abati")));
    // Pages count from 0, so page 2 with 1000 features a page starts at 2 * 1000 = 2000.
    EXPECT_TRUE(named.pageUrl(2).endsWith(QStringLiteral("&COUNT=1000&startIndex=2000")));
}

TEST_F(WebLayers, WmsGetMapAddressAndPictureLayer) {
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    WMSLayer wms;
    ASSERT_TRUE(wms.initLayer(server.base() + QStringLiteral("/wms?LAYERS=fond&SRS=epsg:2154"), {}, {},
                              QStringLiteral("FOND"), {}, {}, nullptr, nullptr, false));
    EXPECT_EQ(wms.getSRID(), QStringLiteral("2154")); // any case
    // The keys already in the service address, LAYERS and SRS, stay in front and the rest is
    // added. Coordinates are written in full, 6861000 and not in exponent form, and commas inside
    // a value are encoded as %2C.
    const QString url = wms.getMapUrl({652000.25, 6861000, 652800.5, 6861600}, 800, 600);
    EXPECT_EQ(url, server.base() + QStringLiteral("/wms?LAYERS=fond&SRS=epsg%3A2154&VERSION=1.0.0&REQUEST=GetMap&STYLES=&BBOX=652000.25%2C6861000%2C652800.5%2C6861600&WIDTH=800&HEIGHT=600&FORMAT=image%2Fpng"));

    gis::TGIS_ViewerWnd viewer;
    viewer.resize(400, 300);
    auto own = std::make_shared<gis::TGIS_LayerVector>();
    own->Name = QStringLiteral("EMPL");
    viewer.Add(own);
    server.clearRequests();
    wms.getLayer(gis::GisWholeWorld(), &viewer, QStringLiteral("FOND"));
    EXPECT_TRUE(server.requests().isEmpty()); // the whole world asks nothing
    // The second extent is one unit further north, so it needs a new request and its picture must
    // take the place of the first: the YMin checked below is 6861001.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(wms.getLayer({652000, 6861000.0 + i, 652400, 6861300.0 + i}, &viewer, QStringLiteral("FOND")));
    EXPECT_EQ(server.requests().size(), 2);
    ASSERT_EQ(viewer.ItemsCount(), 2); // one picture layer, under the map's own layer
    auto pic = std::dynamic_pointer_cast<gis::TGIS_LayerPixel>(viewer.Items(0));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Name, QStringLiteral("FOND"));
    EXPECT_EQ(pic->Image().size(), QSize(400, 300));
    EXPECT_EQ(pic->Extent(), (gis::TGIS_Extent{652000, 6861001, 652400, 6861301}));
    EXPECT_EQ(pic->CS().EPSG(), 2154);
    EXPECT_EQ(viewer.Items(1), own);
}

TEST(WmsLayer, PlainHttpAndMissingReferenceSystem) {
    WMSLayer wms;
    wms.initLayer(QStringLiteral("http://127.0.0.1:1/wms?LAYERS=a"), {}, {}, QStringLiteral("A"), {}, {},
                  nullptr, nullptr, false);
    EXPECT_EQ(wms.getErrorMessage(), QStringLiteral("Système de coordonnées non trouvé"));
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(10, 10);
    // The reader answers with a layer even when no picture can be had, so callers get no null
    // pointer here; the viewer is left without a picture layer.
    EXPECT_TRUE(wms.getLayer({0, 0, 1, 1}, &viewer, QStringLiteral("A")));
    EXPECT_EQ(viewer.ItemsCount(), 0);
}

TEST(WmtsMatrices, ChoiceAndResolution) {
    // Choice over a made-up list: the matrix before the first finer than the view.
    const struct {
        double current;
        int chosen; // index, -1 none
    } cases[] = {{30000, 0}, {50000, 0}, {15000, 1}, {5000, -1}};
    WMTSLayer l;
    QList<TileMatrix> list;
    // The list runs from coarse to fine, the order the choice depends on.
    for (double d : {40000.0, 20000.0, 10000.0}) {
        TileMatrix m;
        m.identifier = int(list.size());
        m.scaleDenominator = d;
        list << m;
    }
    l.setTileMatrices(list);
    // Traced through the list: for 30000 the first finer matrix is 20000 at index 1, so index 0 is
    // chosen; for 15000 it is 10000, so index 1. For 50000 the first entry is already finer and
    // stays the choice; for 5000 none is finer and the result is null.
    for (const auto& c : cases) {
        // The result points into the reader's own list, not to a copy, so it is valid only as long
        // as that list is unchanged.
        const TileMatrix* m = l.chooseTileMatrix(c.current);
        if (c.chosen < 0)
            EXPECT_EQ(m, nullptr) << c.current;
        else
            EXPECT_EQ(m, &l.getTileMatrices().at(c.chosen)) << c.current;
    }
}

TEST_F(WebLayers, WmtsCapabilitiesTilesAndPicture) {
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    WMTSLayer bad;
    EXPECT_FALSE(bad.initLayer(server.base() + QStringLiteral("/wmts"), QStringLiteral("BAD"), {},
                               QStringLiteral("FOND"), {}, {}, nullptr, nullptr, false));
    EXPECT_TRUE(bad.getErrorMessage().startsWith(QStringLiteral("Error In UWMTSLayer <initLayer>  :")));

    WMTSLayer wmts;
    ASSERT_TRUE(wmts.initLayer(server.base() + QStringLiteral("/wmts"), QStringLiteral("pm"), {},
                               QStringLiteral("FOND"), {}, {}, nullptr, nullptr, false));
    ASSERT_EQ(wmts.getTileMatrices().size(), 20);
    // Each level halves the resolution of the one before: level 18 gives 156543.03 / 262144, about
    // 0.597 units a pixel.
    EXPECT_DOUBLE_EQ(wmts.resolutionOf(wmts.getTileMatrices().at(18)), 156543.03392804103 / (1 << 18));
    TileMatrix outside;
    // For an identifier outside the known levels the resolution is worked out from the scale with
    // the 0.28 mm pixel of the OGC standard: 1000 * 0.00028 = 0.28.
    outside.identifier = 30;
    outside.scaleDenominator = 1000;
    EXPECT_DOUBLE_EQ(wmts.resolutionOf(outside), 0.28);

    gis::TGIS_ViewerWnd viewer; // no coordinate system: Web Mercator
    viewer.resize(1920, 1080);
    const double res = 156543.03392804103 / (1 << 17);
    const double x0 = 261000, y0 = 6250000;
    const gis::TGIS_Extent view{x0, y0, x0 + 1920 * res, y0 + 1080 * res};
    // The matrix is chosen from the viewer's scale, so the viewer has to show the same extent as
    // the one passed to getLayer.
    viewer.SetVisibleExtent(view);
    server.clearRequests();
    ASSERT_TRUE(wmts.getLayer(view, &viewer, QStringLiteral("FOND")));
    const QStringList tiles = server.requests();
    ASSERT_GT(wmts.tilesFetched(), 0);
    EXPECT_EQ(tiles.size(), wmts.tilesFetched());
    EXPECT_TRUE(tiles.front().contains(QStringLiteral("&TileMatrixSet=pm&TileMatrix=")));
    auto pic = std::dynamic_pointer_cast<gis::TGIS_LayerPixel>(viewer.Get(QStringLiteral("FOND")));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->CS().EPSG(), 3857);
    const gis::TGIS_Extent e = pic->Extent();
    // The picture is made of whole tiles, so it reaches to or past each edge of the view.
    EXPECT_LE(e.XMin, view.XMin);
    EXPECT_GE(e.XMax, view.XMax);
    EXPECT_LE(e.YMin, view.YMin);
    EXPECT_GE(e.YMax, view.YMax);
    // Tiles in a checkerboard: neighbours differ, the tile at the top-left corner of the
    // picture has the colour of its (row, column).
    const QImage& img = pic->Image();
    // S is the width of one tile in map units. Dividing the distance from the grid's top-left
    // corner by it gives the tile's column and row; rounding to nearest, not down, absorbs small
    // floating-point errors in an exact multiple.
    const double S = (e.XMax - e.XMin) / (img.width() / 256);
    const int col0 = int(std::lround((e.XMin + 20037508.3427892) / S));
    const int row0 = int(std::lround((20037508.3427892 - e.YMax) / S));
    const QColor red(230, 60, 60), blue(60, 60, 230);
    EXPECT_EQ(img.pixelColor(128, 128), (row0 + col0) % 2 == 0 ? red : blue);
    EXPECT_NE(img.pixelColor(128, 128), img.pixelColor(128 + 256, 128));
    EXPECT_NE(img.pixelColor(128, 128), img.pixelColor(128, 128 + 256));
    EXPECT_EQ(img.width() % 256, 0);
}

TEST_F(WebLayers, WmtsWindowOfOneAndAHalfTiles) {
    OgcTestServer server;
    ASSERT_TRUE(server.ok());
    WMTSLayer wmts;
    ASSERT_TRUE(wmts.initLayer(server.base() + QStringLiteral("/wmts"), QStringLiteral("PM"), {},
                               QStringLiteral("FOND"), {}, {}, nullptr, nullptr, false));
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(384, 256);
    viewer.SetVisibleExtent({0, 0, 2000, 2000});
    // The choice getLayer makes is repeated here, so that the window can be measured in whole
    // tiles of that matrix.
    const TileMatrix* chosen = wmts.chooseTileMatrix(1 / viewer.ScaleAsFloat());
    ASSERT_TRUE(chosen);
    const double S = 256 * wmts.resolutionOf(*chosen);
    const double X0 = -20037508.3427892, Y0 = 20037508.3427892;
    // Spans columns 100 to 101.5 and row 89 alone, as 384 by 256 pixels are 1.5 by 1 tiles. The
    // reader fetches one column and one row more than the window covers, hence 3 * 2 = 6.
    const gis::TGIS_Extent view{X0 + 100 * S, Y0 - 90 * S, X0 + 101.5 * S, Y0 - 89 * S};
    ASSERT_TRUE(wmts.getLayer(view, &viewer, QStringLiteral("FOND")));
    EXPECT_EQ(wmts.tilesFetched(), 6); // three columns of two tiles
    EXPECT_EQ(wmts.getLayer(gis::GisWholeWorld(), &viewer, QStringLiteral("FOND"))->Name,
              QStringLiteral("FOND"));
}

// The word says where the first picture goes relative to the second, in any letter case. UNDER
// puts the 2 by 3 red below the 4 by 1 blue: the width is the larger one, 4, and the height the
// sum, 4. With left, red fills columns 0 and 1, so blue starts at column 2. An unknown word gives
// a null image.
TEST(WmtsPicture, CombineBitmap) {
    QImage a(2, 3, QImage::Format_RGB32), b(4, 1, QImage::Format_RGB32);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    const QImage under = CombineBitmap(a, b, QStringLiteral("UNDER"));
    EXPECT_EQ(under.size(), QSize(4, 4));
    EXPECT_EQ(under.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(under.pixelColor(0, 1), QColor(Qt::red));
    const QImage left = CombineBitmap(a, b, QStringLiteral("left"));
    EXPECT_EQ(left.size(), QSize(6, 3));
    EXPECT_EQ(left.pixelColor(2, 0), QColor(Qt::blue));
    EXPECT_TRUE(CombineBitmap(a, b, QStringLiteral("over")).isNull());
}

// The fixtures are what real services answer: GDAL's own clients read them.
TEST(WebFixtures, GdalClientsReadThem) {
    OgcTestServer server({QStringLiteral("--features"), QStringLiteral("5")});
    ASSERT_TRUE(server.ok());
    GDALAllRegister();
    const QByteArray ca = server.caFile().toLocal8Bit();
    // GDAL fetches through curl, which must be told to accept the test server's own certificate
    // authority. The option holds for the whole process, so it is cleared at the end.
    CPLSetConfigOption("CURL_CA_BUNDLE", ca.constData());
    const QByteArray wfs = ("WFS:" + server.base() + QStringLiteral("/wfs")).toUtf8();
    GDALDatasetH ds = GDALOpenEx(wfs.constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    ASSERT_TRUE(ds) << CPLGetLastErrorMsg();
    OGRLayerH layer = GDALDatasetGetLayerByName(ds, "cim:parcelles");
    ASSERT_TRUE(layer);
    int read = 0;
    OGR_L_ResetReading(layer);
    // Each feature belongs to the caller and has to be destroyed; the geometry is only borrowed
    // from it.
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
        ++read;
        EXPECT_TRUE(OGR_F_GetGeometryRef(f));
        OGR_F_Destroy(f);
    }
    EXPECT_EQ(read, 5);
    GDALClose(ds);
    const QByteArray wmts = ("WMTS:" + server.base() +
                             QStringLiteral("/wmts?SERVICE=WMTS&REQUEST=GetCapabilities")).toUtf8();
    GDALDatasetH tiles = GDALOpen(wmts.constData(), GA_ReadOnly);
    ASSERT_TRUE(tiles) << CPLGetLastErrorMsg();
    GDALClose(tiles);
    const QByteArray wms = ("WMS:" + server.base() +
                            QStringLiteral("/wms?SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&LAYERS=fond&"
                                           "SRS=EPSG:2154&BBOX=652000,6861000,653000,6862000"))
                               .toUtf8();
    GDALDatasetH map = GDALOpen(wms.constData(), GA_ReadOnly);
    ASSERT_TRUE(map) << CPLGetLastErrorMsg();
    unsigned char pixel[3] = {0, 0, 0};
    // Squeezes the 1024 by 1024 window into one pixel of three bands. Zero spacings mean tightly
    // packed, so with a 1 by 1 buffer the bands land in pixel[0], pixel[1] and pixel[2].
    EXPECT_EQ(GDALDatasetRasterIO(map, GF_Read, 0, 0, 1024, 1024, pixel, 1, 1, GDT_Byte, 3, nullptr, 0, 0, 0),
              CE_None);
    EXPECT_GT(pixel[1], pixel[0]); // the service's green, on or off its grid lines
    EXPECT_GT(pixel[1], pixel[2]);
    GDALClose(map);
    CPLSetConfigOption("CURL_CA_BUNDLE", nullptr);
}

// ".ttkwp" files name the web readers; the layer-set reader makes, sets up and opens them.
TEST_F(WebLayers, LayerSetFilesOpenTheWebReaders) {
    OgcTestServer server({QStringLiteral("--features"), QStringLiteral("12")});
    ASSERT_TRUE(server.ok());
    auto write = [&](const QString& name, const QString& text) {
        // The file object closes when the lambda returns, so the text is on disk before a reader
        // opens the path.
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toLatin1());
        return f.fileName();
    };
    const QString wfs = write(QStringLiteral("bati.ttkwp"),
                              QStringLiteral("[TatukGIS Layer]\r\nStorage=WFS\r\nName=cim:bati-2019\r\nUrl=") +
                                  server.base() + QStringLiteral("/wfs\r\nWFS_PAGING=5\r\nWFS_AUTHORIZED_FIELDS=NOM\r\n"));
    const QString wms = write(QStringLiteral("fond.ttkwp"),
                              QStringLiteral("[TatukGIS Layer]\r\nStorage=WMS\r\nName=FOND\r\nUrl=") + server.base() +
                                  QStringLiteral("/wms?LAYERS=fond&SRS=EPSG:2154\r\n"));
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    TTKLSReader reader;
    reader.initReader(&viewer, wfs, QStringLiteral("DOA"), nullptr, nullptr);
    auto layer = reader.AddLayer(QString());
    ASSERT_TRUE(layer) << reader.getErrorMsg().toStdString();
    EXPECT_EQ(layer->GetShapeCount(), 12);
    ASSERT_EQ(layer->Fields().size(), 1);
    // A page size of 5 and 12 features give 2 + 1 = 3 pages, starting at 0, 5 and 10.
    EXPECT_EQ(matching(server.requests(), QStringLiteral("startIndex=")).size(), 3);

    TTKLSReader pictures;
    pictures.initReader(&viewer, wms, QStringLiteral("DOA"), nullptr, nullptr);
    ASSERT_TRUE(pictures.AddLayer(QString())) << pictures.getErrorMsg().toStdString();
    EXPECT_FALSE(viewer.Get(QStringLiteral("FOND"))); // the whole world asks for no picture
    // AddLayer left the opened reader in place; calling it again with a real extent brings the
    // picture.
    pictures.getExternalLayer()->getLayer({652000, 6861000, 652200, 6861100}, &viewer, QStringLiteral("FOND"));
    EXPECT_TRUE(std::dynamic_pointer_cast<gis::TGIS_LayerPixel>(viewer.Get(QStringLiteral("FOND"))));
}
