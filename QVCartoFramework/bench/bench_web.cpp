// Web map figures on loopback HTTPS: the 50,000 bench plots read as WFS pages of 1,000 (with
// GDAL's GML driver reading the same pages from files beside it), and a 1920x1080 WMTS view of
// 256-pixel tiles fetched, decoded and assembled.
//
// The plots come from plots.shp of the synthetic cemetery, found by the benchmarks' shared lookup
// (--data=FOLDER, else KALMORA_BENCH_DATA, else the one the build generated). The test server
// (python3 and openssl) runs for the whole program.
#include "BenchSupport.h"
#include "GisViewerWnd.h"
#include "GisLayerVector.h"
#include "HttpClient.h"
#include "UQVHTTPSReq.h"
#include "UWFSLayer.h"
#include "UWMTSLayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

namespace {

// main fills these three before the benchmarks run, and the benchmarks only read them. gDir points
// to a local of main, so it is valid only until main returns.
QTemporaryDir* gDir = nullptr;
QString gBase;
int gPlots = 0;

// One GML feature element per line, as the server sends them.
int writeFeatures(const QString& shp, const QString& out) {
    // A data set that cannot be opened gives a count of 0 and no output file. Otherwise the count
    // returned is the number of lines written, which later serves as the expected total of the
    // full reads.
    GDALDatasetH ds = GDALOpenEx(shp.toLocal8Bit().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!ds)
        return 0;
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    const char* options[] = {"FORMAT=GML3", "SRSNAME_FORMAT=SHORT", nullptr};
    int n = 0;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feat = OGR_L_GetNextFeature(layer)) {
        // The geometry still belongs to the feature and must not be freed here. The exported GML
        // text is a separate allocation, copied into the byte array and then released with
        // CPLFree, which accepts null.
        OGRGeometryH g = OGR_F_GetGeometryRef(feat);
        char* gml = g ? OGR_G_ExportToGMLEx(g, const_cast<char**>(options)) : nullptr;
        QByteArray geom = gml ? QByteArray(gml) : QByteArray();
        CPLFree(gml);
        // A single polygon is wrapped so that it has the same MultiSurface form as a plot made of
        // several parts.
        if (geom.startsWith("<gml:Polygon"))
            geom = "<gml:MultiSurface><gml:surfaceMember>" + geom + "</gml:surfaceMember></gml:MultiSurface>";
        // A field the layer lacks gives empty text. The string GDAL returns is only valid for a
        // short time, so it is copied at once into a byte array.
        auto field = [&](const char* name) {
            const int i = OGR_F_GetFieldIndex(feat, name);
            return QByteArray(i >= 0 ? OGR_F_GetFieldAsString(feat, i) : "");
        };
        // The source's NUM_EMPL text goes out as NOM, and the running number n becomes both the id
        // and the new NUM_EMPL. The first feature is therefore p.0 with NUM_EMPL 0. DUREE supplies
        // SURFACE.
        f.write("<gml:featureMember><cim:parcelles gml:id=\"p." + QByteArray::number(n) + "\"><cim:NOM>" +
                field("NUM_EMPL") + "</cim:NOM><cim:NUM_EMPL>" + QByteArray::number(n) +
                "</cim:NUM_EMPL><cim:SURFACE>" + field("DUREE") + "</cim:SURFACE><cim:the_geom>" + geom +
                "</cim:the_geom></cim:parcelles></gml:featureMember>\n");
        OGR_F_Destroy(feat);
        ++n;
    }
    GDALClose(ds);
    return n;
}

// A new layer is initialised in each pass, so the time covers the set-up as well as the pages.
// With 50,000 plots and pages of 1,000, a full read needs 50 pages of features.
void WfsPagesFromServer(benchmark::State& state) {
    qvcarto::resetSharedHTTPSReq();
    for (auto _ : state) {
        qvcarto::WFSLayer wfs;
        wfs.setWfsPaging(1000);
        if (!wfs.initLayer(gBase + QStringLiteral("/wfs"), QStringLiteral("the_geom"), {},
                           QStringLiteral("cim:parcelles"), {}, {}, nullptr, nullptr, false)) {
            state.SkipWithError(wfs.getErrorMessage().toUtf8().constData());
            return;
        }
        auto layer = wfs.getLayer(gis::GisWholeWorld(), nullptr, QStringLiteral("cim:parcelles"));
        // The total is checked in each pass so that a partial read ends as an error and not as a
        // good time.
        if (!layer || layer->GetShapeCount() != gPlots) {
            state.SkipWithError("lecture WFS incomplète");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * gPlots);
}

void GdalGmlPagesFromFiles(benchmark::State& state) {
    // The same pages, fetched once and kept as files with the type's schema beside each.
    static QStringList pages = [] {
        QStringList files;
        http::Client client;
        // One schema answer serves all the pages.
        const QByteArray xsd = client.get(gBase + QStringLiteral("/wfs?SERVICE=WFS&version=1.1.0&request=DescribeFeatureType&typeName=cim:parcelles")).body;
        // Pages start at multiples of 1,000 and the last may be partly filled: 2,500 plots would
        // give starts 0, 1000 and 2000.
        for (int p = 0; p * 1000 < gPlots; ++p) {
            const QString name = gDir->filePath(QStringLiteral("page%1.gml").arg(p));
            QFile f(name);
            f.open(QIODevice::WriteOnly);
            f.write(client.get(gBase + QStringLiteral("/wfs?SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=cim:parcelles&COUNT=1000&startIndex=%1").arg(p * 1000)).body);
            // The schema takes the page's base name, page0.xsd beside page0.gml, because that is
            // where GDAL's GML driver looks for it. Both files are closed at the end of each turn,
            // so their content is on disk before GDAL opens them.
            QFile x(gDir->filePath(QStringLiteral("page%1.xsd").arg(p)));
            x.open(QIODevice::WriteOnly);
            x.write(xsd);
            files << name;
        }
        return files;
    }();
    for (auto _ : state) {
        int n = 0;
        for (const QString& page : pages) {
            // Opening the data set is part of the measured time. A page that fails to open adds
            // nothing to n, and the comparison after the loop then reports the run as incomplete.
            GDALDatasetH ds = GDALOpenEx(page.toLocal8Bit().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
            if (!ds)
                continue;
            OGRLayerH l = GDALDatasetGetLayer(ds, 0);
            while (OGRFeatureH f = OGR_L_GetNextFeature(l)) {
                ++n;
                OGR_F_Destroy(f);
            }
            GDALClose(ds);
        }
        if (n != gPlots) {
            state.SkipWithError("lecture GML incomplète");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * gPlots);
}

// One page of 1,000 features read from its text: the reader's own share of the figure above.
void WfsReadOnePage(benchmark::State& state) {
    // The page is fetched before the loop, so no network time is counted. The type is described by
    // hand through setTypeForReading in place of initLayer, and a new target layer in each pass
    // keeps shapes from piling up.
    http::Client client;
    const QString page = QString::fromUtf8(client.get(gBase + QStringLiteral("/wfs?SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=cim:parcelles&COUNT=1000&startIndex=0")).body);
    for (auto _ : state) {
        qvcarto::WFSLayer wfs;
        wfs.setTypeForReading(QStringLiteral("cim"), QStringLiteral("parcelles"), QStringLiteral("the_geom"),
                              {qvcarto::TField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeNumber, 0, 0)});
        gis::TGIS_LayerVector layer;
        layer.AddField(QStringLiteral("NUM_EMPL"), gis::gisFieldTypeNumber, 0);
        benchmark::DoNotOptimize(wfs.readFeatures(page, layer));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The element tree of that page alone: the XML reader's share.
void WfsXmlTreeOfOnePage(benchmark::State& state) {
    http::Client client;
    const QString page = QString::fromUtf8(client.get(gBase + QStringLiteral("/wfs?SERVICE=WFS&version=1.1.0&REQUEST=GetFeature&typeName=cim:parcelles&COUNT=1000&startIndex=0")).body);
    for (auto _ : state)
        benchmark::DoNotOptimize(qvcarto::parseXml(page));
    // A QString holds two bytes per UTF-16 unit, so the rate is for the text in memory and not for
    // the UTF-8 answer.
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
}

// The layer is initialised once, outside the timing, and the same object then serves all the
// passes.
void WmtsViewFullHd(benchmark::State& state) {
    qvcarto::resetSharedHTTPSReq();
    qvcarto::WMTSLayer wmts;
    if (!wmts.initLayer(gBase + QStringLiteral("/wmts"), QStringLiteral("PM"), {}, QStringLiteral("FOND"), {}, {},
                        nullptr, nullptr, false)) {
        state.SkipWithError(wmts.getErrorMessage().toUtf8().constData());
        return;
    }
    gis::TGIS_ViewerWnd viewer;
    viewer.resize(1920, 1080);
    // A little finer than matrix 17, so that matrix 17 is the one chosen.
    const double res = 0.9 * 156543.03392804103 / (1 << 17);
    // Both sides use the same ground size per pixel, about 1.0749, so the extent has the viewer's
    // proportions: about 2063.8 by 1160.9 units. A matrix 17 tile covers about 305.7 units, so the
    // view spans about 6.75 by 3.8 tiles and touches 7 or 8 columns and 4 or 5 rows.
    const gis::TGIS_Extent view{261000, 6250000, 261000 + 1920 * res, 6250000 + 1080 * res};
    viewer.SetVisibleExtent(view);
    for (auto _ : state) {
        if (!wmts.getLayer(view, &viewer, QStringLiteral("FOND"))) {
            state.SkipWithError("tuile absente");
            return;
        }
    }
    state.counters["tuiles"] = wmts.tilesFetched();
}

} // namespace

// The order of the steps matters: drivers are registered before the plots are read, and the plots
// file is written before the server that serves it starts. The address and the certificate file
// are set before the first request. A status returned by start ends the program at once.
int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::cemetery))
        return *status;
    const QString data = kalmora::bench::cemeteryFolder();
    // Qt reads this variable when the application object is built, so it must be set before that.
    // A platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    GDALAllRegister();
    QTemporaryDir dir;
    gDir = &dir;
    // The request log goes below the working folder: keep it in the temporary one.
    QDir::setCurrent(dir.path());
    gPlots = writeFeatures(QDir(data).filePath(QStringLiteral("plots.shp")), dir.filePath(QStringLiteral("plots.txt")));
    QProcess server;
    server.start(QStringLiteral("python3"),
                 {QStringLiteral(KALMORA_SOURCE_DIR "/QVCartoFramework/tests/ogc_test_server.py"), QStringLiteral("--dir"),
                  dir.filePath(QStringLiteral("srv")), QStringLiteral("--features-file"), dir.filePath(QStringLiteral("plots.txt"))});
    int port = 0;
    // Each wait lasts at most 30 seconds, and the loop ends when output stops coming or a port is
    // read. A line "PORT 8443" gives 8443; other lines leave the port at 0 and the wait goes on.
    while (port == 0 && server.waitForReadyRead(30000)) {
        const QByteArray line = server.readLine().trimmed();
        if (line.startsWith("PORT "))
            port = line.mid(5).toInt();
    }
    if (!port) {
        std::fprintf(stderr, "serveur de test HTTPS non démarré\n");
        return 1;
    }
    gBase = QStringLiteral("https://127.0.0.1:%1").arg(port);
    http::setCaBundle(dir.filePath(QStringLiteral("srv/ca.pem")));
    // The two full reads are held to three passes each, while the library picks the number for the
    // others. The 50000 is only part of the name; the checks use gPlots.
    benchmark::RegisterBenchmark("WfsPagesFromServer/50000", WfsPagesFromServer)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("GdalGmlPagesFromFiles/50000", GdalGmlPagesFromFiles)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("WfsReadOnePage/1000", WfsReadOnePage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WfsXmlTreeOfOnePage/1000", WfsXmlTreeOfOnePage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WmtsViewFullHd", WmtsViewFullHd)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.kill();
    // The server is given up to 5 seconds to end before the temporary folder holding its files is
    // removed on return.
    server.waitForFinished(5000);
    return 0;
}
