/*
 * Covers the tools around the map view: marker symbols, labels, cursors, the inverting rubber
 * band, the extent limit, the legend and saving. Views are 100 x 100 px over 100 x 100 units where
 * pixels are compared, so map and screen positions match apart from the direction of y. Rendering
 * is judged by single pixels or by counting dark ones in a rectangle. Symbols and cursors are kept
 * in static registries, so what a test leaves there outlives it; the symbol list is cleared for
 * that reason.
 */
#include "GisControlLegend.h"
#include "GisCursors.h"
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisSymbol.h"
#include "GisViewerWnd.h"

#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gis;

namespace {
std::shared_ptr<TGIS_LayerVector> squareLayer(const QString& name, const QColor& fill) {
    auto layer = std::make_shared<TGIS_LayerVector>();
    layer->Name = name;
    TGIS_Shape* s = layer->CreateShape(gisShapeTypePolygon);
    s->AddPart();
    for (const TGIS_Point& p :
         {GisPoint(0, 0), GisPoint(0, 100), GisPoint(100, 100), GisPoint(100, 0)})
        s->AddPoint(p);
    layer->Params().Area.Color = fill;
    layer->Params().Area.OutlineStyle = gisPsClear;
    return layer;
}
std::shared_ptr<TGIS_LayerVector> pointLayer() {
    auto layer = std::make_shared<TGIS_LayerVector>();
    layer->Name = QStringLiteral("Points");
    layer->AddField(QStringLiteral("TEXT"), gisFieldTypeString, 20);
    // The points stand in the left and right halves of a 100-unit view and carry the same text,
    // which the test on duplicate labels relies on.
    for (double x : {25.0, 75.0}) {
        TGIS_Shape* s = layer->CreateShape(gisShapeTypePoint);
        s->AddPoint({x, 50});
        s->SetField(QStringLiteral("TEXT"), QStringLiteral("WWW"));
    }
    return layer;
}
QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}
int dark(const QImage& img, const QRect& r) {
    int n = 0;
    // QRect's right and bottom are the last column and row inside it, hence <=: QRect(0, 30, 50,
    // 40) covers columns 0 to 49 and rows 30 to 69.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    return n;
}
// 8 x 8: green upper half, magenta lower half
QImage twoColours() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.fillRect(0, 0, 8, 4, QColor(0, 255, 0));
    return img;
}
} // namespace

TEST(GisViewerTools, PictureAndFontMarkersOnTheMap) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vousetesici-n64.png"));
    ASSERT_TRUE(twoColours().save(path));
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    viewer.RenderingMode = gisGDI32;
    auto layer = pointLayer();
    layer->Params().Marker.Symbol = path;
    layer->Params().Marker.Size = -40;
    viewer.Add(layer);
    viewer.SetVisibleExtent(GisExtent(0, 0, 100, 100));
    QImage img = viewer.Snapshot();
    // The samples lie 10 px above and below the point at (25, 50), one in each half of the
    // picture.
    EXPECT_EQ(at(img, 25, 40), 0x00FF00u); // picture upright on the first point
    EXPECT_EQ(at(img, 25, 60), 0xFF00FFu);

    // a paint hook turns one shape's symbol like a bearing (east) and draws through the canvas
    bool hadCanvas = false;
    layer->OnPaintShape = [&](TGIS_LayerVector*, TGIS_Shape* s) {
        hadCanvas = viewer.Canvas() != nullptr;
        if (s->Uid() == 2) {
            // The list returns the same shared object for the same path, so the hook draws with
            // the symbol that the layer's marker uses. It is released again before s->Draw() works
            // with it.
            auto sym = TGIS_SymbolList::Prepare(path);
            sym->Prepare(viewer.Canvas(), -40, Qt::black, Qt::black, M_PI / 2);
            sym->Draw(viewer.MapToScreen(s->GetPoint(0, 0)));
            sym->Unprepare();
            // The same symbol and angle go to the marker as well, so s->Draw() repeats what was
            // just drawn instead of covering it with an upright picture.
            s->Params().Marker.SetSymbol(sym);
            s->Params().Marker.SymbolRotate = M_PI / 2;
        }
        s->Draw();
    };
    img = viewer.Snapshot();
    EXPECT_TRUE(hadCanvas);
    EXPECT_EQ(viewer.Canvas(), nullptr);   // only during a paint
    // The second point is at x = 75; the green half now lies to its right and the magenta one to
    // its left.
    EXPECT_EQ(at(img, 85, 50), 0x00FF00u); // top of the picture now to the east
    EXPECT_EQ(at(img, 65, 50), 0xFF00FFu);
    layer->OnPaintShape = nullptr;

    // a missing picture draws nothing; the font symbol stands in when asked for
    layer->Params().Marker.Symbol = dir.filePath(QStringLiteral("absent.png"));
    img = viewer.Snapshot();
    EXPECT_EQ(dark(img, QRect(0, 0, 100, 100)), 0);
    layer->Params().Marker.Symbol = QStringLiteral("Wingdings 3:35:NORMAL");
    layer->Params().Marker.Color = Qt::black;
    img = viewer.Snapshot();
    // The rectangle is the 40 px square around the first point.
    EXPECT_GT(dark(img, QRect(5, 30, 40, 40)), 50);
    TGIS_SymbolList::Clear();
}

TEST(GisViewerTools, LabelsWithoutDuplicatesShowATextOnce) {
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    auto layer = pointLayer();
    // Without markers, the dark pixels counted below can only be text.
    layer->Params().Marker.Size = 0;
    layer->Params().Label.Field = QStringLiteral("TEXT");
    layer->Params().Label.FontSize = 12;
    layer->Params().Label.Position = gisLabelPositionMiddleCenter;
    layer->Params().Label.Allocator = false;
    viewer.Add(layer);
    viewer.SetVisibleExtent(GisExtent(0, 0, 100, 100));
    QImage img = viewer.Snapshot();
    EXPECT_GT(dark(img, QRect(0, 30, 50, 40)), 10);
    EXPECT_GT(dark(img, QRect(50, 30, 50, 40)), 10);
    layer->Params().Label.Duplicates = false;
    img = viewer.Snapshot();
    // The first shape keeps its label; the second has the same text and goes without.
    EXPECT_GT(dark(img, QRect(0, 30, 50, 40)), 10);
    EXPECT_EQ(dark(img, QRect(50, 30, 50, 40)), 0);
}

TEST(GisViewerTools, RegisteredCursors) {
    TGIS_ViewerWnd viewer;
    for (int id : {crGisGrab, crGisPointingHand, crGisZoom})
        EXPECT_TRUE(GisScreenCursors::IsRegistered(id)) << id;
    viewer.SetCursorId(crGisPointingHand);
    EXPECT_EQ(viewer.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(viewer.CursorId(), crGisPointingHand);
    viewer.SetCursorId(crGisGrab);
    EXPECT_EQ(viewer.cursor().shape(), Qt::ClosedHandCursor);
    viewer.SetCursorId(crGisZoom);
    // The zoom cursor is a picture, unlike the two before it, which map to standard Qt shapes.
    EXPECT_EQ(viewer.cursor().shape(), Qt::BitmapCursor);
    // Registration is static and nothing here undoes it, so 50 stays known to later tests in the
    // same process.
    GisScreenCursors::Register(50, QCursor(Qt::SizeAllCursor));
    viewer.SetCursorId(50);
    EXPECT_EQ(viewer.cursor().shape(), Qt::SizeAllCursor);
    // An unknown number is no error: the plain arrow is shown.
    viewer.SetCursorId(77); // never registered
    EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
}

TEST(GisViewerTools, InvertingRubberBandGoesAwayWhenDrawnTwice) {
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    viewer.RenderingMode = gisGDI32;
    viewer.Add(squareLayer(QStringLiteral("A"), QColor(255, 255, 0)));
    viewer.SetVisibleExtent(GisExtent(0, 0, 100, 100));
    viewer.XorRect(QRect(QPoint(60, 60), QPoint(20, 20))); // corners in any order
    QImage img = viewer.Snapshot();
    // Inverting flips all colour bits: 0xFFFF00 becomes 0x0000FF. x = 20 is the left side of the
    // frame.
    EXPECT_EQ(at(img, 20, 40), 0x0000FFu); // yellow inverted on the frame
    EXPECT_EQ(at(img, 40, 40), 0xFFFF00u); // inside untouched
    // The same rectangle with its corners the other way round counts as the second drawing and
    // cancels the first, leaving nothing to invert.
    viewer.XorRect(QRect(QPoint(20, 20), QPoint(60, 60)));
    EXPECT_EQ(viewer.XorCount(), 0);
    EXPECT_EQ(at(viewer.Snapshot(), 20, 40), 0xFFFF00u);
    viewer.XorPolyline(QPolygon({QPoint(0, 80), QPoint(99, 80)}), true, 1);
    EXPECT_EQ(viewer.XorCount(), 1);
    // Removes what is left without the need to draw it a second time.
    viewer.ClearXor();
    EXPECT_EQ(viewer.XorCount(), 0);
}

TEST(GisViewerTools, RestrictedExtentHoldsTheView) {
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    viewer.Add(squareLayer(QStringLiteral("A"), Qt::white));
    viewer.RestrictedExtent = GisExtent(0, 0, 100, 100);
    viewer.SetVisibleExtent(GisExtent(-500, -500, 500, 500)); // no zooming out beyond it
    EXPECT_EQ(viewer.VisibleExtent(), GisExtent(0, 0, 100, 100));
    viewer.SetVisibleExtent(GisExtent(0, 0, 20, 20));
    // A width of 20 centred on 1000 would span 990 to 1010. The view is moved back to 80 to 100
    // and keeps its size.
    viewer.SetCenter({1000, 50}); // panned beyond the right edge: stopped at it
    EXPECT_DOUBLE_EQ(viewer.VisibleExtent().XMax, 100);
    EXPECT_DOUBLE_EQ(viewer.VisibleExtent().width(), 20);
    // At 0.01 px per unit the window would show 10000 units, so the limit takes over again.
    viewer.SetZoom(0.01);
    EXPECT_EQ(viewer.VisibleExtent(), GisExtent(0, 0, 100, 100));
    viewer.RestrictedExtent = GisWholeWorld(); // lifted
    viewer.SetVisibleExtent(GisExtent(-500, -500, 500, 500));
    EXPECT_EQ(viewer.VisibleExtent(), GisExtent(-500, -500, 500, 500));
}

TEST(GisControlLegend, ListsOrdersAndSwitchesLayers) {
    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    auto a = squareLayer(QStringLiteral("A"), Qt::red);
    auto hidden = squareLayer(QStringLiteral("Symbologie"), Qt::green);
    hidden->HideFromLegend = true;
    auto b = squareLayer(QStringLiteral("B"), Qt::blue);
    b->Caption = QStringLiteral("Couche B");
    b->ParamsList.Add().Query = QStringLiteral("OCCUPATION=1");
    viewer.Add(a);
    viewer.Add(hidden);
    viewer.Add(b); // top: B, Symbologie, A
    TGIS_ControlLegend legend;
    legend.SetGIS(&viewer);
    ASSERT_EQ(legend.topLevelItemCount(), 2);
    EXPECT_EQ(legend.topLevelItem(0)->text(0), QStringLiteral("Couche B"));
    // Only the added section becomes a child row; the default one is the layer's own row.
    EXPECT_EQ(legend.topLevelItem(0)->childCount(), 1); // its class
    EXPECT_EQ(legend.topLevelItem(1)->text(0), QStringLiteral("A"));
    EXPECT_EQ(legend.topLevelItem(0)->font(0).pixelSize(), 11);

    int selections = 0;
    legend.OnLayerSelect = [&](TGIS_ControlLegend*) { ++selections; };
    legend.topLevelItem(1)->setSelected(true);
    EXPECT_EQ(legend.GIS_Layer(), a);
    EXPECT_EQ(selections, 1);

    legend.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // The check box acts on the layer itself, not just on the row.
    EXPECT_FALSE(a->Active);

    legend.MoveLayer(a.get(), 0); // A to the top; the hidden layer keeps its place
    EXPECT_EQ(viewer.ZOrder(a.get()), 0);
    // Before the move the order was B, Symbologie, A. Simply lifting A to the top would push the
    // hidden layer down to 2; instead A and B trade places 0 and 2 around it.
    EXPECT_EQ(viewer.ZOrder(hidden.get()), 1);
    EXPECT_EQ(viewer.ZOrder(b.get()), 2);
    EXPECT_EQ(legend.topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(legend.GIS_Layer(), a); // still selected after the rebuild

    // The value replaces all options at once, and the rows take it over when Refresh rebuilds
    // them.
    legend.Options = gisAllowSelect; // no check boxes, no moves
    legend.Refresh();
    EXPECT_FALSE(legend.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(legend.dragDropMode(), QAbstractItemView::NoDragDrop);
    viewer.Delete(QStringLiteral("A"));
    legend.Refresh();
    EXPECT_EQ(legend.topLevelItemCount(), 1);
    // The test still holds the layer in a, so it is the legend that has let go of its selection.
    EXPECT_EQ(legend.GIS_Layer(), nullptr);
}

TEST(GisViewerTools, SaveAllAndTheLayersOwnConfiguration) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plots.shp"));
    auto shp = std::make_shared<TGIS_LayerSHP>();
    shp->Build(path, GisNoWorld(), gisShapeTypePoint, gisDimensionXY);
    shp->CreateShape(gisShapeTypePoint)->AddPoint({1, 2});
    TGIS_ViewerWnd viewer;
    viewer.Add(shp);
    viewer.SaveAll();
    EXPECT_TRUE(QFileInfo::exists(path));

    // A second layer object that only knows the path and is never opened; that is enough to find
    // and read its configuration.
    auto layer = std::make_shared<TGIS_LayerSHP>();
    layer->Path = path;
    EXPECT_FALSE(layer->ReadConfig()); // none yet
    GisIniFile ini;
    // The prefix with no number names the layer's own default section, unlike the numbered ones of
    // a project.
    ini.writeString(TGIS_ParamsList::sectionPrefix(), QStringLiteral("Area.Color"),
                    QStringLiteral("$0000FF"));
    ini.saveToFile(layer->ConfigPath());
    EXPECT_TRUE(layer->ReadConfig());
    // The hexadecimal value has blue first and red last, so $0000FF is red.
    EXPECT_EQ(layer->Params().Area.Color, QColor(255, 0, 0));
}
