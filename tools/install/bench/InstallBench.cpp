// The installer's second run over an unchanged 20,000-file tree (nothing to copy): lists,
// comparison and the record, as `rsync -a --dry-run` would compare the same trees.
#include "BenchSupport.h"
#include "Dialogs.h"
#include "UInfoApp.h"
#include "UInstallation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace install;

namespace {

// Only the loop over state is timed; building the tree and the first run, which fills the
// destination, come before it. The temporary folder holds the sources, the destination and the
// redirected data, and is removed when the function returns.
void BM_SecondRun(benchmark::State& state) {
    QTemporaryDir dir;
    // Set before any installer object is made, so that the run's records go to the temporary
    // folder.
    qputenv("KALMORA_REGISTRY_USER", dir.filePath("u.ini").toUtf8());
    qputenv("KALMORA_REGISTRY_MACHINE", dir.filePath("m.ini").toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    const QString src = dir.filePath("src/");
    // 200 folders of 100 files of 64 bytes each make the 20,000 files.
    for (int d = 0; d < 200; ++d) {
        const QString folder = src + QStringLiteral("app/d%1/").arg(d);
        QDir().mkpath(folder);
        for (int f = 0; f < 100; ++f) {
            QFile file(folder + QStringLiteral("f%1.dat").arg(f));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(64, 'x'));
        }
    }
    TInfoApp info;
    info.Nom = QStringLiteral("Banc");
    info.RepSrc = src;
    info.RepDest = dir.filePath("dest/");
    info.Fichiers = {QStringLiteral("app")};
    TInstallation first(info, true, dir.filePath("install"));
    first.Run({});
    for (auto _ : state) {
        // A new object each time, so that no list or count is carried over from the run before.
        TInstallation again(info, true, dir.filePath("install"));
        again.Run({});
        // A copied file would mean that the time includes copying, so the result is reported as an
        // error.
        if (again.Copied != 0)
            state.SkipWithError("files copied on the second run");
    }
    std::printf("tree: %s %s\n", qPrintable(src + "app/"), qPrintable(info.RepDest + "app/"));
}

BENCHMARK(BM_SecondRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (const auto status = kalmora::bench::start(argc, argv, kalmora::bench::Reads::nothing))
        return *status;
    // Qt chooses its platform when the QApplication is constructed, so this must come first; no
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
