// Crafted files that once crashed, hung or ran away: each is replayed in a child process of its
// own, where a crash, more than 5 s or more than 1 GB of memory fails the case.
#include "GisIniFile.h"
#include "GisLayerSHP.h"
#include "GisParams.h"
#include "GisQuery.h"
#include "GisViewerWnd.h"
#include "IniFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace gis;

namespace {

// The child takes this as its alarm delay and the parent as its bound on the whole replay, so both
// sides count by the same figure.
constexpr int kSeconds = 5;
// Counted in megabytes and converted at each use: shifted by 20 for the address space limit in
// bytes, times 1024 for the peak reported in kilobytes.
constexpr long kMegabytes = 1024;

const QString kLayer = GisLayerSectionPrefix();

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two 10 x 10 squares side by side, x from 0 to 10 and from 10 to 20, which together fill exactly
// the extent drawViewer renders. NOM gives the crafted labels a field to show.
void buildPlots(const QString& path) {
    TGIS_LayerSHP shp;
    shp.Build(path, GisNoWorld(), gisShapeTypePolygon, gisDimensionXY);
    shp.AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 5);
    shp.AddField(QStringLiteral("NOM"), gisFieldTypeString, 20);
    for (int i = 0; i < 2; ++i) {
        TGIS_Shape* s = shp.CreateShape(gisShapeTypePolygon);
        s->AddPart();
        s->AddPoint({i * 10.0, 0});
        s->AddPoint({i * 10.0, 10});
        s->AddPoint({i * 10.0 + 10, 10});
        s->AddPoint({i * 10.0 + 10, 0});
        s->SetField(QStringLiteral("CD_T"), i);
        s->SetField(QStringLiteral("NOM"), QStringLiteral("Allée %1").arg(i));
    }
    shp.SaveData();
}

// The path is relative, so the project must be written in the directory that holds plots.shp. The
// body brings its own line ends; the last one added here leaves a blank line before the next
// section.
QByteArray layerSection(int n, const QByteArray& body) {
    return "[" + kLayer.toLatin1() + QByteArray::number(n) + "]\r\nPath=plots.shp\r\n" + body +
           "\r\n";
}

// ---- the readers, as the programs use them ----

void readAsFilter(const QString& path) {
    // One shape whose CD_T is 1 is enough to have the filter parsed and evaluated; the point needs
    // no coordinates for that.
    TGIS_LayerVector layer;
    layer.AddField(QStringLiteral("CD_T"), gisFieldTypeNumber, 5);
    TGIS_Shape* s = layer.CreateShape(gisShapeTypePoint);
    s->SetField(QStringLiteral("CD_T"), 1);
    try {
        layer.MatchesQuery(*s, QString::fromUtf8(readFile(path)));
    } catch (const EGIS_Exception&) {
        // refused with its message: what is asked
    }
}

// Draws by two routes, into an image and through the widget. The exception is swallowed between
// them, so a refused rendering still lets the paint run.
void drawViewer(TGIS_ViewerWnd& viewer) {
    viewer.resize(64, 64);
    try {
        viewer.RenderToImage(GisExtent(0, 0, 20, 10), 64, 64);
    } catch (const EGIS_Exception&) {
    }
    viewer.grab(); // the widget's own paint, as on screen
}

// The drawing follows even when Open refuses the project, so whatever was loaded before the
// refusal gets painted too.
void openInViewer(const QString& path) {
    TGIS_ViewerWnd viewer;
    try {
        viewer.Open(path);
    } catch (const EGIS_Exception&) {
    }
    drawViewer(viewer);
}

void readAsIni(const QString& path) {
    rtl::TMemIniFile mem(path);
    for (const QString& s : mem.ReadSections()) {
        for (const QString& k : mem.ReadSection(s))
            mem.ReadString(s, k, QString());
        mem.WriteString(s, QStringLiteral("Vu"), QStringLiteral("1"));
    }
    rtl::TIniFile disk(path);
    for (const QString& s : disk.ReadSections())
        disk.ReadSectionValues(s);
    const GisIniFile gis(path);
    for (const QString& s : gis.sections())
        for (const QString& k : gis.keys(s))
            gis.readFloat(s, k, 0);
}

// Nothing is caught here outside drawViewer: a theme or layer that is refused lets its exception
// out of the child's statement, and the case fails.
void drawWithTheme(const QString& path) {
    TGIS_ParamsList list;
    list.LoadFromIni(path);
    auto layer = std::make_shared<TGIS_LayerSHP>();
    layer->Path = QFileInfo(path).absolutePath() + QStringLiteral("/plots.shp");
    layer->Open();
    layer->ParamsList.Assign(list);
    TGIS_ViewerWnd viewer;
    viewer.Add(layer);
    drawViewer(viewer);
}

// In the child: limits first, then the reader; the exit code says how it went.
[[noreturn]] void replayWithLimits(const std::function<void(const QString&)>& read,
                                   const QString& path) {
    alarm(kSeconds); // SIGALRM ends a hung reader
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
    // Address space beyond what the process holds now: a runaway allocation fails at once.
    long pages = 0;
    // The first number of statm is the size of the whole address space, in pages. If it can't be
    // read, pages stays 0 and the limit becomes 1 GB in all.
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    // With 50000 pages of 4096 bytes held already, the limit is 204800000 + 1073741824 =
    // 1278541824 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(kMegabytes) << 20);
    const rlimit as{limit, limit};
    setrlimit(RLIMIT_AS, &as);
#endif
    read(path);
    // With the address sanitizer this peak is the only memory check: the limit above is left out
    // there, since the sanitizer itself reserves far more address space than that.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    if (usage.ru_maxrss > kMegabytes * 1024) {
        std::fprintf(stderr, "more than %ld MB: %ld KB\n", kMegabytes, usage.ru_maxrss);
        std::_Exit(3);
    }
    // _Exit flushes no stream and runs no destructor, hence the flush by hand. Code 0 is reached
    // only when the reader came back within the limits.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace

TEST(GisHostileFiles, CraftedFilesNeitherCrashNorHangNorRunAway) {
    // In this style each child starts the program anew and runs this test again up to its own
    // case, so it builds its own directory, plots and crafted file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    buildPlots(dir.filePath(QStringLiteral("plots.shp")));
    const QByteArray minus = "CD_T = " + QByteArray(40000, '-') + "1";
    const QByteArray brackets = QByteArray(20000, '(') + "CD_T = 1" + QByteArray(20000, ')');
    QByteArray layers250, layers500, bigIni;
    // Sections 1 to 250 go to the first text and 251 to 500 to the second, which gets the first
    // one put in front below and so also starts at 1.
    for (int n = 1; n <= 500; ++n)
        (n <= 250 ? layers250 : layers500) += layerSection(n, "Area.Color=$00FF00\r\n");
    layers500.prepend(layers250);
    for (int n = 0; bigIni.size() < 55 * 1024; ++n)
        bigIni += "[Section " + QByteArray::number(n) + "]\r\nCle=Valeur " + QByteArray::number(n) +
                  "\r\n";
    // The lowest int has no positive counterpart: negating -2147483648 would need 2147483648, one
    // more than an int holds. -1e999 is likewise beyond a double.
    const QByteArray extremes = "Area.OutlineWidth=-2147483648\r\nArea.OutlineStyle=DASH\r\n"
                                "Line.Width=2147483647\r\nMarker.Size=-2147483648\r\n"
                                "Label.Field=NOM\r\nLabel.Font.Size=2147483647\r\n"
                                "Label.OutlineWidth=-2147483648\r\nChart.Size=-2147483648\r\n"
                                "Render.Zones=-2147483648\r\nMinScale=-1e999\r\n";
    // Each content is paired with the reader that meets it. In the long OR chain the shape's CD_T
    // of 1 makes the first 100000 terms false, so no early match can cut the evaluation short.
    const struct {
        const char* file;
        QByteArray content;
        std::function<void(const QString&)> read;
    } cases[] = {
        {"filtre_moins.txt", minus, readAsFilter},
        {"filtre_parentheses.txt", brackets, readAsFilter},
        {"filtre_chaine.txt", QByteArray("CD_T = 0 OR ").repeated(100000) + "CD_T = 1",
         readAsFilter},
        {"projet_filtre.gpj",
         layerSection(1, "") + "[" + kLayer.toLatin1() + "1 1]\r\nQuery=" + minus + "\r\n\r\n[" +
             kLayer.toLatin1() + "1 2]\r\nQuery=" + brackets + "\r\n",
         openInViewer},
        {"projet_250.gpj", layers250, openInViewer},
        {"projet_500.gpj", layers500, openInViewer},
        {"sections_55k.ini", bigIni, readAsIni},
        {"projet_int_min.gpj", layerSection(1, extremes), openInViewer},
        {"theme_int_min.ini", "[" + kLayer.toLatin1() + "]\r\n" + extremes, drawWithTheme},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        writeFile(path, c.content);
        QElapsedTimer timer;
        timer.start();
        // A crash or the alarm ends the child by a signal, which is no exit code, and too much
        // memory gives 3; both fail here. The empty pattern accepts whatever was printed.
        EXPECT_EXIT(replayWithLimits(c.read, path), ::testing::ExitedWithCode(0), "") << c.file;
        // Measured in the parent, so it also counts the child's start and the rebuilding of its
        // files.
        EXPECT_LT(timer.elapsed(), kSeconds * 1000) << c.file;
    }
}
