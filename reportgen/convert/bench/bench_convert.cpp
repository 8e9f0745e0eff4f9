// The converters on 1,000 files: reportmigrate on oldest-layout files, reportrefresh (listing
// through InfosEtat, then ConvertEta) on layout-200 reports of 50 objects, and a plain copy of
// the same folder as the floor.
#include "reportgen_convert_Eta1Writer.h"

#include "UMigrate.h"
#include "URefresh.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 1000;

// Builds one old report of 50 objects in the body section of the sample page. Each has one chunk
// with a field tag and a rich text that shows the same tag, so the converter has a tag to rewrite
// in every object.
QByteArray OldReport() {
    std::vector<eta1::Objet> objets;
    const QString field = QStringLiteral("@") + QChar(0x00AB) + QStringLiteral("Nom000001") +
                          QChar(0x00BB);
    for (int i = 0; i < 50; ++i) {
        eta1::Objet o;
        o.Caption = QStringLiteral("Objet %1").arg(i);
        o.Section = 1;
        o.Top = 0.1 * i;
        o.Chunks = {field + QStringLiteral("x2@2B")};
        o.Rtf = eta1::Rtf(QStringLiteral("Nom : ") + field);
        objets.push_back(o);
    }
    return eta1::Write(QStringLiteral("ETA110"), 14, {eta1::SamplePage()}, objets);
}

// Both folders start with the same files; Setup converts those of the second one in place. The
// benchmarks work on copies, so the two sets stay as they are for the next run.
struct Folders {
    QTemporaryDir old, converted;
};

// Builds the application and the folders on the first call and returns the same folders
// afterwards, so the cost of preparing them falls outside the timed loops. The argument variables
// are static because QApplication keeps references to them.
Folders& Setup() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Has to be set before the QApplication is built, which picks its platform plugin at that
    // moment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static one goes after Qt's own globals at exit, and crashes there.
    static QApplication& app = *new QApplication(argc, argv);
    static Folders folders = [] {
        Folders f;
        const QByteArray bytes = OldReport();
        for (int i = 0; i < kFiles; ++i) {
            for (const QTemporaryDir* d : {&f.old, &f.converted}) {
                QFile file(d->filePath(QStringLiteral("etat%1.eta").arg(i)));
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
            }
        }
        const QString current = QDir::currentPath();
        // ConvertFile appends its log to the current folder, so the temporary folder is made
        // current for the loop. CopyFolder takes "*.eta" files and leaves that log behind.
        QDir::setCurrent(f.converted.path());
        for (int i = 0; i < kFiles; ++i)
            reportmigrate::ConvertFile(f.converted.filePath(QStringLiteral("etat%1.eta").arg(i)), false);
        QDir::setCurrent(current);
        return f;
    }();
    return folders;
}

void CopyFolder(const QString& from, const QString& to) {
    // QFile::copy does not overwrite, so files converted by an earlier pass would stay in place if
    // the folder were not emptied first.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.eta")}, QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

void BM_CopyFolder(benchmark::State& state) {
    Folders& f = Setup();
    QTemporaryDir work;
    for (auto _ : state)
        CopyFolder(f.old.path(), work.filePath(QStringLiteral("copie")));
    // Counts files, not passes: three iterations of 1,000 files give 3,000 items, and the rate
    // reads as files per second.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CopyFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reportmigrate(benchmark::State& state) {
    Folders& f = Setup();
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("m"));
    const QString current = QDir::currentPath();
    QDir::setCurrent(work.path());
    for (auto _ : state) {
        // The conversion works in place, so each pass needs fresh old files; copying them is kept
        // out of the time.
        state.PauseTiming();
        CopyFolder(f.old.path(), target);
        state.ResumeTiming();
        // With the backup flag set, the copy of each file to ".etb" is part of the measured time.
        for (int i = 0; i < kFiles; ++i)
            reportmigrate::ConvertFile(target + QStringLiteral("/etat%1.eta").arg(i), true);
    }
    QDir::setCurrent(current);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Reportmigrate)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Reportrefresh(benchmark::State& state) {
    Folders& f = Setup();
    QTemporaryDir work;
    const QString target = work.filePath(QStringLiteral("r"));
    const QString owner = QStringLiteral("CIM");
    for (auto _ : state) {
        state.PauseTiming();
        CopyFolder(f.converted.path(), target);
        state.ResumeTiming();
        reportrefresh::TRunCounters counters;
        // Listing the folder and reading each entry are timed along with the conversion.
        for (const QString& file : reportrefresh::FolderReports(target)) {
            const auto etat = reportrefresh::ReadEtat(file);
            reportrefresh::RunEtat(*etat, &owner, counters);
        }
        // A file that failed or was already current would shorten the work, so the timing counts
        // as valid only when all 1,000 were converted.
        if (counters.Converted != kFiles)
            state.SkipWithError("not every file was converted");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Reportrefresh)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
