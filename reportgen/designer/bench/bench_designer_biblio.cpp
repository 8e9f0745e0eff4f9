// The object library window on a folder of 1,000 library objects, until the first object is
// shown; beside it, reading the same files alone.
#include "UFBiblio.h"
#include "UGlobals.h"
#include "UObjetLibrary.h"

#include "RichText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace reportgen;

namespace {

// Both benchmarks call this before anything else, because a QWidget needs a live QApplication.
QApplication& App() {
    // argc and argv are static because QApplication keeps references to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Set ahead of the constructor below, where Qt chooses its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    // The comma expression runs InitReportgenUnit for its effect and yields true, so the static's
    // one-time initialisation makes it run once, after the application exists.
    static bool init = (InitReportgenUnit(), true);
    (void)init;
    return app;
}

// The 1,000 files differ in name and number only; the content is the same RTF in each.
struct Library {
    QTemporaryDir dir;
    QString option;
    Library() {
        option = dir.path() + QLatin1Char('/');
        const QString folder = ObjetLibraryFolder(option);
        QDir().mkpath(folder);
        richtext::TRichText rt;
        rt.SetPlainText(QStringLiteral("Monsieur le Maire de la commune, concession n° 42"));
        for (int i = 1; i <= 1000; ++i) {
            TObjet o;
            o.Name = QStringLiteral("Objet de bibliothèque %1").arg(i);
            o.Width = 8;
            o.Height = 2;
            o.Content = rt.Rtf();
            QFile f(folder + ObjetLibraryFileName(i, QStringLiteral("CIM")));
            f.open(QIODevice::WriteOnly);
            f.write(EncodeObjetFile(o));
        }
    }
};

// Built on the first call and then shared, so both benchmarks read the same folder and the writing
// stays outside their timed loops.
Library& Files() {
    static Library library;
    return library;
}

void BM_OpenLibraryWindowUntilFirstShown(benchmark::State& state) {
    App();
    Library& lib = Files();
    for (auto _ : state) {
        // Construction and destruction both fall inside the iteration, so closing the window is
        // timed too.
        TFBiblio window(nullptr, lib.option, QStringLiteral("CIM"));
        window.li_Objets->setCurrentRow(0);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.Count());
    }
}
BENCHMARK(BM_OpenLibraryWindowUntilFirstShown)->Unit(benchmark::kMillisecond);

void BM_ReadTheSameFiles(benchmark::State& state) {
    App();
    Library& lib = Files();
    for (auto _ : state) {
        int n = 0;
        // The listing is part of the timed work; n counts the files that gave an object.
        for (const QString& path : ListObjetLibrary(ObjetLibraryFolder(lib.option), QStringLiteral("CIM")))
            n += LoadObjetFile(path) != nullptr;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadTheSameFiles)->Unit(benchmark::kMillisecond);

} // namespace
