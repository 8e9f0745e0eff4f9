/*
 * Checks layers whose coordinate system differs from the viewer's: the stored data stay as they
 * are, while drawing, framing and hit-testing use converted coordinates. Longitude and latitude in
 * degrees (EPSG 4326) are shown in a metric system (EPSG 2154). Layers without a system, and
 * picture layers, are covered too. The viewer's CS is set before the layer is added, because the
 * first layer frames the view in that system.
 */
#include "GisLayerPixel.h"
#include "GisViewerWnd.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace gis;

namespace {
// A square of 0.01 degree around a point of Paris, in longitude / latitude.
std::shared_ptr<TGIS_LayerVector> degreesLayer() {
    auto layer = std::make_shared<TGIS_LayerVector>();
    layer->Name = QStringLiteral("Degres");
    layer->SetCSByEPSG(4326);
    TGIS_Shape* s = layer->CreateShape(gisShapeTypePolygon);
    s->AddPart();
    // X is the longitude and Y the latitude.
    s->AddPoint({2.345, 48.850});
    s->AddPoint({2.345, 48.860});
    s->AddPoint({2.355, 48.860});
    s->AddPoint({2.355, 48.850});
    layer->Params().Area.Color = QColor(255, 0, 0);
    layer->Params().Area.OutlineStyle = gisPsClear;
    return layer;
}
QRgb at(const QImage& img, const QPoint& p) {
    return img.pixel(p) & 0xFFFFFF;
}
} // namespace

TEST(GisViewerProjection, LayerInAnotherSystemIsDrawnAndFoundInTheViewers) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 200);
    viewer.RenderingMode = gisGDI32;
    viewer.CS = TGIS_CSCoordinateSystem::ByEPSG(2154);
    auto layer = degreesLayer();
    viewer.Add(layer);

    const TGIS_Extent own = layer->Extent();
    const TGIS_Extent projected = layer->ProjectedExtent();
    EXPECT_NEAR(own.XMin, 2.345, 1e-12); // the data stay in degrees
    EXPECT_GT(projected.XMin, 600000);   // Lambert-93 metres
    EXPECT_GT(projected.YMin, 6800000);
    // A hundredth of a degree of longitude is about 1113 m at the equator and shrinks with the
    // cosine of the latitude: 1113 x cos 48.855° is about 733 m.
    EXPECT_NEAR(projected.width(), 733, 10);
    EXPECT_EQ(viewer.Extent(), projected);
    EXPECT_EQ(layer->GetShape(1)->ProjectedExtent(), projected);

    const TGIS_Point centreDeg{2.35, 48.855};
    const TGIS_Point centre = layer->Project(centreDeg);
    const TGIS_Point back = layer->Unproject(centre);
    EXPECT_NEAR(back.X, centreDeg.X, 1e-9);
    EXPECT_NEAR(back.Y, centreDeg.Y, 1e-9);

    // the first layer framed the view in the viewer's system
    const QImage img = viewer.Snapshot();
    EXPECT_EQ(at(img, viewer.MapToScreen(centre)), 0xFF0000u);
    // The square is taller than wide in metres, about 1112 by 733, so in a square window it leaves
    // blank bands left and right.
    EXPECT_EQ(at(img, QPoint(2, 2)), 0xFFFFFFu);

    // hit-testing takes viewer coordinates and a tolerance in viewer units
    EXPECT_EQ(layer->Locate(centre, 1), layer->GetShape(1));
    const TGIS_Point outside{projected.XMax + 50, centre.Y};
    // The point is 50 m beyond the right side of the extent: a tolerance of 10 misses the shape
    // and one of 60 reaches it.
    EXPECT_EQ(layer->Locate(outside, 10), nullptr);
    EXPECT_EQ(layer->Locate(outside, 60), layer->GetShape(1));
    // the search by extent stays in the layer's own system
    EXPECT_EQ(layer->FindFirst(GisExtent(2.34, 48.84, 2.36, 48.87)), layer->GetShape(1));
}

TEST(GisViewerProjection, SameOrUnknownSystemsDrawAsStored) {
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    auto layer = std::make_shared<TGIS_LayerVector>();
    TGIS_Shape* s = layer->CreateShape(gisShapeTypePolygon);
    s->AddPart();
    for (const TGIS_Point& p : {GisPoint(0, 0), GisPoint(0, 10), GisPoint(10, 10), GisPoint(10, 0)})
        s->AddPoint(p);
    viewer.CS = TGIS_CSCoordinateSystem::ByEPSG(2154);
    viewer.Add(layer); // no system of its own: taken as it is
    EXPECT_EQ(layer->ProjectedExtent(), GisExtent(0, 0, 10, 10));
    EXPECT_EQ(layer->Project(GisPoint(3, 4)), GisPoint(3, 4));
    viewer.Delete(layer->Name);
    EXPECT_EQ(layer->ProjectedExtent(), layer->Extent()); // no viewer: its own extent
}

TEST(GisViewerProjection, PictureLayerFillsItsConvertedExtent) {
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 255));
    auto raster = std::make_shared<TGIS_LayerPNG>();
    QByteArray bytes;
    {
        // The buffer closes at the end of the block, before the bytes go to the layer.
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        pic.save(&buf, "PNG");
    }
    raster->SetStream(bytes);
    raster->Open();
    // The extent is given in degrees, the layer's own system, and after Open, which sets one from
    // the picture's size.
    raster->SetExtent(GisExtent(2.345, 48.850, 2.355, 48.860));
    raster->SetCSByEPSG(4326);
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 200);
    viewer.CS = TGIS_CSCoordinateSystem::ByEPSG(2154);
    viewer.Add(raster);
    const QImage img = viewer.Snapshot();
    // The picture is the first layer, so it frames the view and its middle is the middle of the
    // window.
    EXPECT_EQ(at(img, QPoint(100, 100)), 0x0000FFu);
    EXPECT_NEAR(raster->ProjectedExtent().width(), 733, 10);
}
