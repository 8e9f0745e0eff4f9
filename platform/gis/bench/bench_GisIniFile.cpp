// Reading a project of 5,000 layer sections, each with a class section: the file read and
// merged, every section found and its parameters loaded. Expected well under 0.2 s a run.
#include "GisIniFile.h"
#include "GisParams.h"
#include "GisProject.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gis;

namespace {

// The folder and the path are function statics, so the project is generated on the first call and
// reused by later ones. The folder is declared first because the initialiser of the path writes
// into it; it is removed at exit.
const QString& projectPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("grand.gpj"));
        const QByteArray prefix = GisLayerSectionPrefix().toLatin1();
        QByteArray text = "[KALMORA]\r\nNAME_EMPLACEMENT=plots\r\n\r\n";
        // Each n gives a layer section and its class section: n = 7 writes Path=couche7.shp, then
        // a section whose name ends in "7 1" with a query and its own colour.
        for (int n = 1; n <= 5000; ++n) {
            const QByteArray section = prefix + QByteArray::number(n);
            text += "[" + section + "]\r\nPath=couche" + QByteArray::number(n) +
                    ".shp\r\nArea.Color=$00FF00\r\nArea.OutlineWidth=-2\r\n\r\n[" + section +
                    " 1]\r\nQuery=OCCUPATION=1\r\nArea.Color=RED\r\n\r\n";
        }
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return p;
    }();
    return path;
}

void BM_ReadProjectOf5000Sections(benchmark::State& state) {
    // Fetched before the loop, so generating the file is not timed.
    const QString path = projectPath();
    for (auto _ : state) {
        const TGIS_Project project(path);
        const int count = project.LayerSectionCount();
        TGIS_ParamsList params;
        for (int n = 1; n <= count; ++n)
            params.LoadFromIniFile(project.ProjectFile(), TGIS_Project::LayerSection(n));
        benchmark::DoNotOptimize(count);
        // Turns a wrong count into a reported error, so a run that read too little cannot pass for
        // a fast one.
        if (count != 5000)
            state.SkipWithError("sections lost");
    }
}
BENCHMARK(BM_ReadProjectOf5000Sections)->Unit(benchmark::kMillisecond);

} // namespace
