// Merge of a list report of 10,000 rows (about 300 pages) into a merge folder: pages per second
// and peak memory (VmHWM) as counters. The second argument adds a text object to the detail band:
// 1 with a plain list field, 2 with a script field (compiled and run once per row).
#include "UDonnees.h"
#include "UGlobals.h"
#include "UPageFus.h"
#include "UThreadFusion.h"
#include "reportgen_merge_ListSample.h"

#include "Cp1252.h"
#include "RichText.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace reportgen;

namespace {

// Puts the insert point right behind the literal text, as CharacterCount() is read after
// SetPlainText: "Total " gives position 6, an empty text position 0. The kind sign must fit the
// command: u'~' goes with a list field, 0xA4 with a script name.
QByteArray Field(const QString& before, QChar kind, const QString& visible,
                 const QString& command) {
    richtext::TRichText rt;
    rt.SetPlainText(before);
    rt.InsertInsertPoint(rt.CharacterCount(), kind, visible, command);
    return rt.Rtf();
}

// Appends the object at the end of doc.Objets, which then owns it; code that adds a script to it
// relies on finding it with back(). s counts the sections of the page and b the bands of that
// section, both from 0, so they depend on the order in which the caller adds them.
void AddText(TDocument& doc, int s, int b, const QString& name, double left, double width,
             const QByteArray& rtf) {
    auto o = std::make_unique<TObjet>(okText);
    o->Name = name;
    o->SectionIndex = s;
    o->BandIndex = b;
    o->Left = left;
    o->Width = width;
    o->Height = 0.5;
    o->Content = rtf;
    doc.Objets.push_back(std::move(o));
}

// Peak resident memory of the process in kB: a line such as "VmHWM:   20480 kB" gives 20480. The
// mark belongs to the whole process and never falls, so a benchmark also shows the peak of those
// that ran before it. 0 where the status file cannot be opened or has no such line.
long PeakKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void BM_MergeList(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name};
    // Static because the function runs once for each registered argument pair, while Qt allows a
    // single application object in a process.
    static QGuiApplication* app = [&] {
        // Has to come before the application object, which picks its platform plugin when it is
        // built. A platform set by the caller is kept; otherwise no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    QString text = ":#Champs\r\nC Groupe\r\nC Nom\r\nN Montant\r\nR "
                   "Groupe\r\n:#Champs\r\n\r\n:#Donn\u00e9es\r\n";
    // Row 120 becomes "([[G2@#@Nom 120@#@23,5]])". The group changes every 50 rows, so 10,000 rows
    // make 200 breaks.
    for (int i = 0; i < rows; ++i)
        text += QString("([[G%1@#@Nom %2@#@%3,5]])\r\n").arg(i / 50).arg(i).arg(i % 97);
    text += ":#Donn\u00e9es\r\n";
    QFile f(dir.filePath("ventes.txt"));
    f.open(QIODevice::WriteOnly);
    f.write(rtl::toCp1252(text));
    // Closed here so that the buffered text is on disk before ParseReportData opens the file by
    // its name.
    f.close();

    TDocument doc;
    auto page = std::make_unique<TPage>();
    auto sec = std::make_unique<TSection>();
    sec->Kind = skList;
    sec->ListName = "Ventes";
    sec->BreakLevels = 1;
    page->Sections.push_back(std::move(sec));
    // Taken after the move into the page. The vectors hold pointers, so the section itself stays
    // in place when the footer is added and the page moves into the document.
    TSection* list = page->Sections.back().get();
    // Five bands, indexes 0 to 4. The objects below use 1 for the group title, 2 for the detail
    // row and 3 for the total; 0 and 4 stay empty but still take up height.
    for (double h : {0.8, 0.8, 0.6, 0.8, 0.8}) {
        TBande* b = list->AddBand();
        b->Height = h;
    }
    auto footer = std::make_unique<TSection>();
    footer->Kind = skPageFooter;
    footer->AddBand()->Height = 1.0;
    // Added after the list, so its section index is 1, which the page number object below refers
    // to.
    page->Sections.push_back(std::move(footer));
    doc.Pages.push_back(std::move(page));
    AddText(doc, 0, 1, "Groupe", 0, 10, Field("Groupe ", u'~', "[Groupe]", "[Ventes::Groupe]@#@"));
    AddText(doc, 0, 2, "Nom", 0, 6, Field("", u'~', "[Nom]", "[Ventes::Nom]@#@"));
    AddText(doc, 0, 2, "Montant", 8, 4, Field("", u'~', "[Montant]", "[Ventes::Montant]@#@"));
    if (state.range(1) == 1) // the same object with a plain list field
        AddText(doc, 0, 2, "Script", 13, 5, Field("", u'~', "[Nom]", "[Ventes::Nom]@#@"));
    // For row 120 the script writes "NOM 120 2": the name in capitals and the length of "G2".
    if (state.range(1) == 2) {
        AddText(doc, 0, 2, "Script", 13, 5, Field("", QChar(0xA4), "[Script-001]", "Script-001"));
        doc.Objets.back()->AddScript(
            1, "begin WriteText(UpperCase(GetValueStr('Ventes::Nom')) + ' ' + "
               "IntToStr(Length(GetValueStr('Ventes::Groupe')))) end.",
            QString());
    }
    AddText(doc, 0, 3, "Total", 8, 6, Field("Total ", u'+', "[Montant]", "[Ventes::Montant]@#@"));
    AddText(
        doc, 1, 0, "Page", 0, 5,
        Field("Page ", u'@', "[Page]", QString::fromUtf8("[_Variables:Num\xc3\xa9ro de page]@#@")));

    TReportData data;
    // The list path is relative to the folder of the report path. Only that folder matters here:
    // etat.eta itself is never created.
    ParseReportData(data, "([[Ventes@#@L@#@.\\ventes.txt]])", dir.filePath("etat.eta"), QString());
    int pages = 0;
    double seconds = 0;
    QString previous;
    for (auto _ : state) {
        TFusionFolder folder(NewFusionFolder(dir.path(), true, previous));
        TMergeSettings settings;
        settings.PacketSize = 20;
        TThreadFusion merge(doc, data, folder, settings);
        // Started after the folder and the merge object exist, so pages_per_s leaves their cost
        // out, while the time that the benchmark library reports includes it.
        const auto t0 = std::chrono::steady_clock::now();
        merge.Start();
        // The page count is read only after this wait, when the merge has ended.
        merge.Wait();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pages = folder.PageCount();
    }
    state.counters["pages"] = pages;
    // pages is the count of the last pass, and each pass merges the same document and data: 300
    // pages in 2 seconds over one iteration give 150.
    state.counters["pages_per_s"] = seconds > 0 ? pages * double(state.iterations()) / seconds : 0;
    state.counters["peak_MB"] = PeakKb() / 1024.0;
}

// The list as the offices print it: six columns a row, a break with a count and a sum.
void BM_MergeSixColumnList(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name};
    static QGuiApplication* app = [&] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // BM_MergeList has normally built the application already; one is built here only when a
        // filter runs this benchmark alone.
        return QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    }();
    (void)app;
    QTemporaryDir dir;
    sample::WriteSixColumnList(dir.filePath("defunts.txt"), int(state.range(0)));
    TDocument doc;
    sample::BuildSixColumnList(doc);
    TReportData data;
    ParseReportData(data, "([[Defunts@#@L@#@.\\defunts.txt]])", dir.filePath("etat.eta"),
                    QString());
    int pages = 0;
    double seconds = 0;
    QString previous;
    for (auto _ : state) {
        TFusionFolder folder(NewFusionFolder(dir.path(), true, previous));
        TMergeSettings settings;
        settings.PacketSize = 20;
        TThreadFusion merge(doc, data, folder, settings);
        const auto t0 = std::chrono::steady_clock::now();
        merge.Start();
        merge.Wait();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        pages = folder.PageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = seconds > 0 ? pages * double(state.iterations()) / seconds : 0;
    state.counters["peak_MB"] = PeakKb() / 1024.0;
}

} // namespace

// The pairs are row count and variant. The small run stands first because the memory peak never
// falls: after a run of 10,000 rows it would show the larger peak. Iterations(1) keeps the library
// from repeating a long merge.
BENCHMARK(BM_MergeList)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MergeSixColumnList)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
