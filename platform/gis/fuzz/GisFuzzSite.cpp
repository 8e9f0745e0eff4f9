#include "GisFuzzSite.h"

#include "Cp1252.h"
#include "GisLayerSHP.h"
#include "GisParams.h"
#include "GisTypes.h"
#include "StringList.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// Font configuration keeps what it loads for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace gisfuzz {

using namespace gis;

namespace {

void buildShapefile(const QString& path, TGIS_ShapeType type) {
    TGIS_LayerSHP shp;
    shp.Build(path, GisNoWorld(), type, gisDimensionXY);
    shp.AddField(QStringLiteral("OCCUPATION"), gisFieldTypeNumber, 5);
    shp.AddField(QStringLiteral("NOM"), gisFieldTypeString, 20);
    for (int i = 0; i < 3; ++i) {
        TGIS_Shape* s = shp.CreateShape(type);
        if (type != gisShapeTypePoint)
            s->AddPart();
        const double x = i * 10.0;
        s->AddPoint({x, 0});
        if (type != gisShapeTypePoint) {
            s->AddPoint({x, 10});
            s->AddPoint({x + 10, 10});
            s->AddPoint({x + 10, 0});
        }
        s->SetField(QStringLiteral("OCCUPATION"), i);
        s->SetField(QStringLiteral("NOM"), QStringLiteral("Allée %1").arg(i));
    }
    shp.SaveData();
}

// Removed at exit; the application and the viewer live until the process ends.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

struct Site {
    QTemporaryDir& dir = folder();
    QApplication* app = nullptr;
    TGIS_ViewerWnd* viewer = nullptr;
    Site() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        buildShapefile(dir.filePath(QStringLiteral("plots.shp")), gisShapeTypePolygon);
        buildShapefile(dir.filePath(QStringLiteral("paths.shp")), gisShapeTypeArc);
        buildShapefile(dir.filePath(QStringLiteral("marks.shp")), gisShapeTypePoint);
        viewer = new TGIS_ViewerWnd;
        viewer->resize(48, 48);
        QImage warm(8, 8, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&warm);
        p.drawText(0, 8, QStringLiteral("é")); // fonts found once, before the first input
    }
};

Site& site() {
    static Site* s = new Site; // never freed: the run ends with the process
    return *s;
}

} // namespace

TGIS_ViewerWnd& Viewer() {
    return *site().viewer;
}

const QString& SiteFolder() {
    static const QString path = site().dir.path();
    return path;
}

QStringList FuzzLines(const uint8_t* data, size_t size) {
    QString text =
        rtl::fromCp1252(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    text.replace(QStringLiteral("[@"), u'[' + GisLayerSectionPrefix());
    rtl::TStringList lines;
    lines.SetText(text);
    return lines.toQStringList();
}

void Draw(unsigned char zoomByte) {
    TGIS_ViewerWnd& v = Viewer();
    // from the whole site down to a tenth of a unit across
    const double half = 20.0 / (1 + zoomByte);
    try {
        v.RenderToImage(GisExtent(15 - half, 5 - half, 15 + half, 5 + half), 48, 48);
    } catch (const EGIS_Exception&) {
        // a filter that does not parse stops the drawing with its message
    }
}

} // namespace gisfuzz
