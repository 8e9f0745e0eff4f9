/*
 * Runs the map viewer widget through drawing, layer order, zoom, rotation, export, printing,
 * project files and failing input. The usual pattern is to add layers, set a visible extent, take
 * a Snapshot and compare single pixels with expected colours. The common data are two squares of
 * 100 units side by side, coloured by an attribute query. With a 200 x 100 viewer showing 200 x
 * 100 units, one unit is one pixel, so pixel positions can be read as map positions, with y
 * reversed.
 */
#include "GisControlScale.h"
#include "GisLayerPixel.h"
#include "GisLayerSHP.h"
#include "GisViewerWnd.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMouseEvent>
#include <QPicture>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gis;

namespace {
// Square 1 covers x from 0 to 100 and square 2 from 100 to 200, with OCCUPATION 1 and 2. The two
// added sections end up at ParamsList[1] and [2], after the default section at index 0, and tests
// change them by those indexes.
std::shared_ptr<TGIS_LayerVector> squares(const QString& name) {
    auto layer = std::make_shared<TGIS_LayerVector>();
    layer->Name = name;
    layer->AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 5);
    for (int i = 0; i < 2; ++i) {
        TGIS_Shape* s = layer->CreateShape(gisShapeTypePolygon);
        s->AddPart();
        const double x = i * 100.0;
        s->AddPoint({x, 0});
        s->AddPoint({x, 100});
        s->AddPoint({x + 100, 100});
        s->AddPoint({x + 100, 0});
        s->SetField(QStringLiteral("OCCUPATION"), i + 1);
    }
    // The default fill is white, like the background, so a square shows a colour only if one of
    // the queries below matched it. Without an outline, no edge line can disturb the samples.
    layer->Params().Area.Color = Qt::white;
    layer->Params().Area.OutlineStyle = gisPsClear;
    // This section is filled in completely before the next Add, so the reference is not used after
    // the list has grown.
    TGIS_ParamsSection& one = layer->ParamsList.Add();
    one.Query = QStringLiteral("OCCUPATION=1");
    one.Area.Color = QColor(255, 0, 0);
    TGIS_ParamsSection& two = layer->ParamsList.Add();
    two.Query = QStringLiteral("OCCUPATION=2");
    two.Area.Color = QColor(0, 0, 255);
    return layer;
}
QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(GisViewer, ThematicRenderingAndSelection) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    viewer.RenderingMode = gisGDI32;
    auto layer = squares(QStringLiteral("Plots"));
    viewer.Add(layer);
    viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
    QImage img = viewer.Snapshot();
    // (50, 50) is the middle of the first square and (150, 50) that of the second.
    EXPECT_EQ(at(img, 50, 50), 0xFF0000u);
    EXPECT_EQ(at(img, 150, 50), 0x0000FFu);

    viewer.Selection.color = QColor(0, 255, 0);
    // At 100 the selection colour covers the fill completely: the blue pixel becomes pure green,
    // not a mixture.
    viewer.Selection.transparency = 100;
    layer->GetShape(2)->SetIsSelected(true);
    img = viewer.Snapshot();
    EXPECT_EQ(at(img, 150, 50), 0x00FF00u);

    // a paint hook replaces the drawing parameters of the shape
    layer->OnPaintShape = [](TGIS_LayerVector*, TGIS_Shape* s) {
        if (s->Uid() == 1)
            s->Params().Area.Color = QColor(255, 255, 0);
        // Draw comes after the colour change, so that shape 1 is painted with the new value; shape
        // 2 is drawn as it was.
        s->Draw();
    };
    img = viewer.Snapshot();
    EXPECT_EQ(at(img, 50, 50), 0xFFFF00u);
    layer->OnPaintShape = nullptr;

    // a hidden layer draws nothing
    layer->SetVisible(false);
    img = viewer.Snapshot();
    EXPECT_EQ(at(img, 50, 50), 0xFFFFFFu);
}

TEST(GisViewer, ZOrderNamesAndLock) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    auto a = squares(QStringLiteral("A"));
    auto b = squares(QStringLiteral("B"));
    // Both layers cover the same ground, so the colour at (50, 50) tells which one is on top:
    // green for B, red for A.
    b->ParamsList[1].Area.Color = QColor(0, 128, 0);
    viewer.Add(a);
    viewer.Add(b);
    EXPECT_EQ(viewer.ZOrder(b.get()), 0); // last added is on top
    // Get ignores case and finds "A"; GetExact does not.
    EXPECT_EQ(viewer.Get(QStringLiteral("a")), a);
    EXPECT_EQ(viewer.GetExact(QStringLiteral("a")), nullptr);
    viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
    EXPECT_EQ(at(viewer.Snapshot(), 50, 50), 0x008000u);
    // 99 is past the end and is brought back to the last position, which leaves A at 0.
    viewer.SetZOrder(b.get(), 99); // bottom
    EXPECT_EQ(viewer.ZOrder(a.get()), 0);
    EXPECT_EQ(at(viewer.Snapshot(), 50, 50), 0xFF0000u);

    int changes = 0;
    viewer.OnVisibleExtentChange = [&](TGIS_ViewerWnd*) { ++changes; };
    // Locks nest: two Lock calls need two Unlock calls. The extent change made in between is
    // announced once, by the last Unlock, and not by the first.
    viewer.Lock();
    viewer.Lock();
    viewer.SetVisibleExtent(GisExtent(0, 0, 100, 50));
    viewer.Unlock();
    EXPECT_EQ(changes, 0);
    viewer.Unlock();
    EXPECT_EQ(changes, 1);
    viewer.Delete(QStringLiteral("B"));
    EXPECT_EQ(viewer.ItemsCount(), 1);
}

TEST(GisViewer, ZoomScaleRotationAndCoordinates) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    viewer.Add(squares(QStringLiteral("A")));
    viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
    EXPECT_DOUBLE_EQ(viewer.Zoom(), 1);
    // Screen y runs downwards and map y upwards, so the top left pixel is the map's upper left
    // corner.
    EXPECT_EQ(viewer.MapToScreen({0, 100}), QPoint(0, 0));
    const TGIS_Point p = viewer.ScreenToMap(QPoint(100, 50));
    EXPECT_NEAR(p.X, 100, 1e-9);
    EXPECT_NEAR(p.Y, 50, 1e-9);
    viewer.SetScaleAsFloat(0.01);
    EXPECT_NEAR(viewer.ScaleAsFloat(), 0.01, 1e-12);
    // The factor multiplies the scale: 0.01 x 1.25 = 0.0125.
    viewer.ZoomBy(1.25, QPoint(100, 50));
    EXPECT_NEAR(viewer.ScaleAsFloat(), 0.0125, 1e-12);

    viewer.SetRotationPoint({100, 50});
    viewer.SetRotationAngle(M_PI / 2);
    viewer.SetVisibleExtent(viewer.RotatedExtent(GisExtent(0, 0, 200, 100)));
    // MapToScreen gives whole pixels, so a precise return trip needs a point that falls on one.
    // The 200 units of turned height in 100 px make half a pixel per unit, and the point lies 70
    // and 30 units from the centre of rotation, that is 35 and 15 px.
    const TGIS_Point back = viewer.ScreenToMap(viewer.MapToScreen({30, 20}));
    EXPECT_NEAR(back.X, 30, 1e-6);
    EXPECT_NEAR(back.Y, 20, 1e-6);
    const TGIS_Extent r = viewer.RotatedExtent(GisExtent(0, 0, 200, 100));
    // A quarter turn swaps the sides: 200 x 100 becomes 100 x 200.
    EXPECT_NEAR(r.width(), 100, 1e-6);
    EXPECT_NEAR(r.height(), 200, 1e-6);
}

TEST(GisViewer, ExportPrintAndScaleBar) {
    QTemporaryDir dir;
    TGIS_ViewerWnd viewer;
    viewer.resize(300, 300);
    viewer.Add(squares(QStringLiteral("A")));
    const QString png = dir.filePath(QStringLiteral("carte.png"));
    // The extent comes with the call, whatever the viewer shows. 200 units over 400 px make two
    // pixels per unit, so pixel (100, 100) is map point (50, 50) and (300, 100) is (150, 50).
    viewer.ExportToImage(png, GisExtent(0, 0, 200, 100), 400, 200, 100, 0, 96);
    QImage img(png);
    ASSERT_EQ(img.size(), QSize(400, 200));
    EXPECT_EQ(at(img, 100, 100), 0xFF0000u);
    EXPECT_EQ(at(img, 300, 100), 0x0000FFu);
    viewer.ExportToImage(dir.filePath(QStringLiteral("Carte.bmp")), GisExtent(0, 0, 200, 100), 40,
                         20);
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("Carte.bmp"))).isNull());
    // A folder that does not exist must be reported by an exception, not by a silently missing
    // file.
    EXPECT_THROW(viewer.ExportToImage(dir.filePath(QStringLiteral("no/such/dir.png")),
                                      GisExtent(0, 0, 1, 1), 4, 4),
                 EGIS_Exception);

    QImage page(500, 500, QImage::Format_RGB32);
    page.fill(Qt::white);
    const double scale =
        viewer.PrintDC(&page, 96, QRect(100, 100, 200, 100), GisExtent(0, 0, 200, 100));
    // 200 units on 200 px put one unit on one pixel, which at 96 dpi measures 0.0254 / 96 m on
    // paper, a scale of about 1:3780.
    EXPECT_NEAR(scale, 0.0254 / 96, 1e-12);
    // The target rectangle starts at (100, 100), so this pixel lies 50 px inside it, over the
    // first square. The next one is outside the rectangle and must keep the page's white.
    EXPECT_EQ(at(page, 150, 150), 0xFF0000u);
    EXPECT_EQ(at(page, 50, 50), 0xFFFFFFu);

    TGIS_ControlScale bar;
    bar.SetGIS(&viewer);
    double metres = 0, px = 0;
    TGIS_ControlScale::BarFor(0.001, 96, 160, metres, px);
    EXPECT_DOUBLE_EQ(metres, 20); // 160 px at 1:1000 cover 42 m
    // One pixel at 96 dpi and 1:1000 stands for about 0.2646 m, so the bar of 20 m is about 75.6
    // px long.
    EXPECT_NEAR(px, 20 / (0.0254 / 96 / 0.001), 1e-9);
    EXPECT_FALSE(bar.PrintWmf(0.001).boundingRect().isEmpty());
}

TEST(GisViewer, LabelsAndPiesDraw) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    auto layer = squares(QStringLiteral("A"));
    layer->AddField(QStringLiteral("NAME"), gisFieldTypeString, 20);
    layer->AddField(QStringLiteral("N1"), gisFieldTypeNumber, 5);
    layer->GetShape(1)->SetField(QStringLiteral("NAME"), QStringLiteral("WWWW"));
    // Each square gets just one of the two values, NAME for the first and N1 for the second, so
    // the text and the pie can be checked apart.
    layer->GetShape(2)->SetField(QStringLiteral("N1"), 3);
    for (int i = 0; i < layer->ParamsList.Count(); ++i) {
        // The class colours have to go, because the pixels counted below are those with a grey
        // value under 100 and pure red has 87. Index 0, the default section, is changed too.
        layer->ParamsList[i].Area.Color = Qt::white;
        layer->ParamsList[i].Label.Value =
            QStringLiteral("<FONT SIZE=\"20\" COLOR=BLACK>{NAME:$}</FONT>");
        layer->ParamsList[i].Label.Position = gisLabelPositionMiddleCenter;
        layer->ParamsList[i].Render.Chart = QStringLiteral("::N1::");
        layer->ParamsList[i].Chart.Size = -40;
    }
    // The slice colour is set by a free function, not on this layer or viewer.
    GisSetChartColor(1, QColor(0, 200, 0));
    viewer.Add(layer);
    viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
    const QImage img = viewer.Snapshot();
    int dark = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 10; x < 90; ++x)
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20);                    // text of the first square
    // The sample is 8 px right of and 5 px above the centre (150, 50); 0xC8 is the 200 set above.
    EXPECT_EQ(at(img, 158, 45), 0x00C800u); // one-slice pie at the second one's centre
}

TEST(GisViewer, PictureLayerFromStream) {
    QImage pic(4, 2, QImage::Format_RGB32);
    pic.fill(QColor(10, 20, 30));
    for (const char* fmt : {"BMP", "PNG", "JPEG"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        pic.save(&buf, fmt, 100);
        // One layer class reads all three formats, so the bytes decide how the picture is decoded,
        // not the class name.
        auto layer = std::make_shared<TGIS_LayerBMP>();
        layer->Name = QStringLiteral("Raster");
        layer->SetStream(bytes);
        layer->Open();
        // A picture with no position of its own gets one unit per pixel, here 4 x 2. SetExtent
        // must therefore come after Open to place it elsewhere.
        EXPECT_EQ(layer->Extent(), GisExtent(0, 0, 4, 2)) << fmt;
        layer->SetExtent(GisExtent(0, 0, 200, 100));
        TGIS_ViewerWnd viewer;
        viewer.resize(200, 100);
        viewer.Add(layer);
        viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
        const QRgb c = viewer.Snapshot().pixel(100, 50);
        // JPEG loses some accuracy, hence a margin of 4 rather than an exact colour.
        EXPECT_NEAR(qRed(c), 10, 4) << fmt;
        EXPECT_NEAR(qBlue(c), 30, 4) << fmt;
    }
    TGIS_LayerPNG bad;
    // SetStream accepts the bytes as they are; the failure comes from Open, when they are decoded.
    bad.SetStream(QByteArray("not a picture"));
    EXPECT_THROW(bad.Open(), EGIS_Exception);
}

TEST(GisViewer, OpensAProjectAndKeepsItsOtherSections) {
    QTemporaryDir dir;
    {
        // The block ends the writing layer's life before the viewer opens the same file. The test
        // does not create the data folder itself, so writing the layer has to.
        TGIS_LayerSHP shp;
        shp.Build(dir.filePath(QStringLiteral("data/plots.shp")), GisNoWorld(), gisShapeTypePolygon,
                  gisDimensionXY);
        shp.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 5);
        TGIS_Shape* s = shp.CreateShape(gisShapeTypePolygon);
        s->AddPart();
        s->AddPoint({0, 0});
        s->AddPoint({0, 10});
        s->AddPoint({10, 10});
        s->AddPoint({10, 0});
        s->SetField(QStringLiteral("OCCUPATION"), 1);
        shp.SaveData();
    }
    const QString prefix = TGIS_ParamsList::sectionPrefix();
    GisIniFile ini;
    // A section that is not about layers; the viewer must read it, let it be changed and write it
    // back.
    ini.writeString(QStringLiteral("KALMORA"), QStringLiteral("NAME_EMPLACEMENT"),
                    QStringLiteral("plots"));
    // The path is relative to the project file's folder and uses a backslash, which must work on
    // every platform.
    ini.writeString(prefix + QStringLiteral("1"), QStringLiteral("Path"),
                    QStringLiteral("data\\plots.shp"));
    ini.writeString(prefix + QStringLiteral("1"), QStringLiteral("CS.EPSG"),
                    QStringLiteral("2154"));
    ini.writeString(prefix + QStringLiteral("1"), QStringLiteral("Area.Color"),
                    QStringLiteral("$00FF00"));
    // "1 1" is the first class of layer 1, while "1" and "2" are the layers themselves.
    ini.writeString(prefix + QStringLiteral("1 1"), QStringLiteral("Query"),
                    QStringLiteral("OCCUPATION=1"));
    ini.writeString(prefix + QStringLiteral("2"), QStringLiteral("Path"),
                    QStringLiteral("missing.shp"));
    const QString project = dir.filePath(QStringLiteral("site.ttkgp"));
    ini.saveToFile(project);

    TGIS_ViewerWnd viewer;
    viewer.resize(100, 100);
    viewer.Open(project);
    ASSERT_EQ(viewer.ItemsCount(), 1);
    // The missing second layer is noted in OpenErrors and does not keep the first from loading.
    EXPECT_EQ(viewer.OpenErrors().size(), 1);
    // The project gives the layer no name, so it takes that of its file without the extension.
    auto layer = viewer.Get(QStringLiteral("plots"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->CS().EPSG(), 2154);
    // The default section and the one class.
    EXPECT_EQ(layer->ParamsList.Count(), 2);
    EXPECT_EQ(layer->Params().Area.Color, QColor(0, 255, 0));
    EXPECT_EQ(viewer.Extent(), GisExtent(0, 0, 10, 10));
    // Section and key names are found whatever their case.
    EXPECT_EQ(viewer.ProjectFile().readString(QStringLiteral("kalmora"),
                                              QStringLiteral("name_emplacement")),
              QStringLiteral("plots"));
    viewer.ProjectFile().writeString(QStringLiteral("KALMORA"), QStringLiteral("LOGGER"),
                                     QStringLiteral("ON"));
    viewer.Project().Save();
    // A new GisIniFile reads the project from disk, so this checks what Save wrote and not the
    // values held in memory.
    EXPECT_EQ(GisIniFile(project).readString(QStringLiteral("KALMORA"), QStringLiteral("LOGGER")),
              QStringLiteral("ON"));
    // With true, the same missing layer makes Open throw instead of being listed. A missing
    // project throws even without it.
    EXPECT_THROW(viewer.Open(project, true), EGIS_Exception);
    EXPECT_THROW(viewer.Open(dir.filePath(QStringLiteral("none.ttkgp"))), EGIS_Exception);
}

namespace {
int drawnPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    return n;
}
// A Qt message handler is a plain function and cannot capture anything, so it reaches the test's
// list through this pointer. While it is null, messages are dropped.
QStringList* qtWarnings = nullptr;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (qtWarnings && type != QtDebugMsg && type != QtInfoMsg)
        qtWarnings->append(text);
}
} // namespace

TEST(GisViewer, ALayerWhoseFilterDoesNotReadIsRefusedAndTheOthersDraw) {
    TGIS_ViewerWnd viewer;
    viewer.resize(320, 240);
    viewer.RenderingMode = gisGDI32;
    viewer.Add(squares(QStringLiteral("Bonne")));
    // 240 x 180 units on 320 x 240 px make 4/3 px per unit, with a white margin around the
    // squares.
    viewer.SetVisibleExtent(GisExtent(-20, -40, 220, 140));
    const int good = drawnPixels(viewer.Snapshot());
    ASSERT_GT(good, 0);

    auto bad = squares(QStringLiteral("Mauvaise"));
    bad->ParamsList[2].Area.Color = QColor(0, 255, 0);
    // The filter is well formed but nested 100000 deep, which must end in an error message and not
    // exhaust the stack.
    bad->ParamsList[1].Query = QString(100000, QLatin1Char('(')) + QStringLiteral("OCCUPATION=1") +
                               QString(100000, QLatin1Char(')'));
    viewer.Add(bad);
    QStringList warnings;
    qtWarnings = &warnings;
    // The pointer is set before the handler goes in and cleared after the former handler is back,
    // so no message can reach the list once it is gone. The checks run after that.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    const QImage painted = viewer.grab().toImage(); // through the widget's own paint
    const QImage snapshot = viewer.Snapshot();
    qInstallMessageHandler(previous);
    qtWarnings = nullptr;

    EXPECT_EQ(drawnPixels(painted), good);
    EXPECT_EQ(drawnPixels(snapshot), good);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QStringList errors = viewer.OpenErrors().filter(QStringLiteral("Mauvaise"));
    // The layer was met in two paintings, yet its error is listed once.
    ASSERT_EQ(errors.size(), 1) << viewer.OpenErrors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Couche Mauvaise : Expression de filtre trop "
                                                    "imbriquée")))
        << errors[0].toStdString();

    // once mended, the layer draws again
    bad->ParamsList[1].Query = QStringLiteral("OCCUPATION=1");
    // This view is not one pixel per unit, so the sample position is computed.
    const QPoint second = viewer.MapToScreen({150, 50});
    EXPECT_EQ(at(viewer.Snapshot(), second.x(), second.y()), 0x00FF00u);
    // The image painted earlier still shows the good layer's blue here. The pixel counts alone
    // could not tell, as both layers cover the same squares.
    EXPECT_EQ(at(painted, second.x(), second.y()), 0x0000FFu);
}

TEST(GisViewer, NoExceptionLeavesTheMouseHandlers) {
    TGIS_ViewerWnd viewer;
    viewer.resize(200, 100);
    auto bad = squares(QStringLiteral("Mauvaise"));
    bad->ParamsList[2].Query = QString(100000, QLatin1Char('(')) + QStringLiteral("1=1");
    viewer.Add(bad);
    viewer.SetVisibleExtent(GisExtent(0, 0, 200, 100));
    int downs = 0;
    // an editor freezes the layers when a drag starts, then a hook of its own fails
    viewer.OnMouseDown = [&](TGIS_ViewerWnd* v, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        ++downs;
        v->FreezeLayers(true);
        // The three hooks throw three kinds of value: the library's exception, a standard one and
        // a plain int. The last is not a std::exception, so only a catch-all can stop it.
        throw EGIS_Exception(QStringLiteral("échec du crochet"));
    };
    viewer.OnMouseMove = [](TGIS_ViewerWnd*, Qt::KeyboardModifiers, int, int) {
        throw std::runtime_error("move");
    };
    viewer.OnMouseUp = [](TGIS_ViewerWnd* v, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        v->FreezeLayers(false);
        throw 42;
    };
    const QPointF at(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewer.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, at, viewer.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewer.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once in this thread, so an exception leaving a handler would surface
    // here and fail the test.
    QApplication::sendEvent(&viewer, &press);
    QApplication::sendEvent(&viewer, &move);
    QApplication::sendEvent(&viewer, &release);
    EXPECT_EQ(downs, 1);
    // The press hook froze the layers before it failed. They are free again only because the
    // release hook still ran after two failures.
    EXPECT_FALSE(viewer.LayersFrozen());
    // The test takes no Snapshot, yet the unreadable filter is on the list, and just once.
    EXPECT_EQ(viewer.OpenErrors().filter(QStringLiteral("Couche Mauvaise")).size(), 1);
}
