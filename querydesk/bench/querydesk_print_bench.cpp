// A 100,000-row, 8-column query run to PDF through reportgen.so: the SELECT read into the result
// file, then the wizard's list document written to PDF (rows and pages a second for the whole
// run), beside the engine alone writing the same document and rows.
#include "UReportgen.h"

#include "UDonnees.h"
#include "UEtaFile.h"
#include "UFAssist.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"

#include "AdoConnection.h"
#include "AdoQuery.h"
#include "Cp1252.h"
#include "PdfOutlines.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <dlfcn.h>

using namespace querydesk;

namespace {

// A smoke run (KALMORA_BENCH_SMOKE) only checks that the program runs and exits cleanly.
const int kRows = qEnvironmentVariableIsSet("KALMORA_BENCH_SMOKE") ? 100 : 100000;
constexpr int kColumns = 8;
using CreePDFFn = int (*)(uintptr_t, const char*, const char*, int, int, const char*, const char*);

struct Site {
    QTemporaryDir dir;
    QString db, report, resultFile;
    CreePDFFn creePdf = nullptr;
    QString error;

    QString column(int c) const { return QString("Colonne %1").arg(c); }

    // The column titles the list's header shows, in every data string as a run writes them.
    QString titleRecords() const {
        QString records;
        for (int c = 0; c < kColumns; ++c)
            records += "([[Titre colonnes:" + column(c) + "@#@C@#@" + column(c) + "]])\r\n";
        return records;
    }

    // The result file of a query, as a run writes it; the data record naming it.
    QString writeResult(ado::Connection& cnx, const QString& path) const {
        ado::Query q(cnx);
        q.setSql("SELECT C0, C1, C2, C3, C4, C5, C6, C7 FROM LIGNES ORDER BY C7");
        q.open();
        TListeReportgen list;
        for (int c = 0; c < kColumns; ++c)
            list.AddColumn(c == 7 ? "N" : "C", column(c));
        QFile(path).open(QIODevice::WriteOnly); // a run creates its temporary file first
        list.SetFileName(path);
        for (; !q.eof(); q.next()) {
            for (int c = 0; c < kColumns; ++c)
                list.AddValue(c, q.field(c).asString());
            list.WriteRow();
        }
        list.Close();
        return titleRecords() + "([[Tableau@#@L@#@" + path + "]])\r\n";
    }

    Site() {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* app =
            QApplication::instance() ? nullptr : new QApplication(argc, argv);
        (void)app;
        void* lib = dlopen(KALMORA_BIN_DIR "/reportgen.so", RTLD_NOW);
        creePdf = lib ? reinterpret_cast<CreePDFFn>(dlsym(lib, "CreePDF")) : nullptr;
        if (!creePdf) {
            error = QString::fromLocal8Bit(dlerror());
            return;
        }
        db = dir.filePath("lignes.db");
        QFile(db).open(QIODevice::WriteOnly); // the provider opens an existing file only
        ado::Connection cnx("Provider=SQLite;Data Source=" + db);
        cnx.open();
        cnx.execute("CREATE TABLE LIGNES (C0 VARCHAR(30), C1 VARCHAR(30), C2 VARCHAR(30), "
                    "C3 VARCHAR(30), C4 VARCHAR(30), C5 VARCHAR(30), C6 VARCHAR(30), C7 INTEGER)");
        cnx.execute(
            "WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < " +
            QString::number(kRows - 1) +
            ") INSERT INTO LIGNES SELECT 'Nom ' || I, 'Prénom ' || I, 'Carré ' || (I % 40), "
            "'Allée ' || (I % 12), 'Tombe ' || I, 'Concession ' || (I % 7), "
            "'Décès ' || (I % 365), I FROM N");

        // The wizard's list document, built from a short run of the same query.
        resultFile = dir.filePath("resultat.txt");
        const QString data = writeResult(cnx, resultFile);
        QStringList wizard = {"Titre=Registre",     "Auteur=BENCH", "ChoixType=1",
                              "ChoixOrientation=1", "TypeDoc=L",    "Orientation=V",
                              "Liste 1=Tableau"};
        for (int c = 0; c < kColumns; ++c)
            wizard << QString("Liste 1-Col%1=").arg(c + 1) + column(c) + "@#@" + QChar(0xA4) +
                          "Titre colonnes:" + column(c);
        using namespace reportgen;
        InitReportgenUnit();
        Globals().LibraryFolder = dir.path() + u'/';
        LoadOptions(Globals().LibraryFolder);
        report = dir.filePath("registre.eta");
        ParseReportData(ReportData(), data, report, {});
        TParam& p = *Globals().Param;
        p.WizardLines = wizard.join("\r\n");
        p.OwnerCode = "REQ";
        Document().NewReport(p);
        {
            TFAssist assistant(nullptr, Document(), ReportData(), p, Options());
            assistant.Finish();
        }
        p.Silent = true;
        if (!SauveETA(Document(), report, p))
            error = "report not saved";
        DoneReportgenUnit();
    }

    int toPdf(const QString& data) const {
        const QByteArray r = rtl::toCp1252(report), d = rtl::toCp1252(data);
        const QByteArray pdf = rtl::toCp1252(dir.filePath("registre.pdf"));
        if (creePdf(0, r.constData(), pdf.constData(), 0, 0, d.constData(),
                    "Silencieux=1\r\nHidePdfCreated=1") != 0)
            return -1;
        printing::PdfSummary summary;
        printing::readPdfSummary(QString::fromLocal8Bit(pdf), summary, nullptr);
        return summary.pages;
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

// The anchor: Qt's PDF writer alone drawing the same rows, eight words and a rule a row, as many
// rows a page, to as many pages; seconds.
double BarePdfWriter(const QString& path, int pages) {
    QElapsedTimer clock;
    clock.start();
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QPainter painter(&pdf);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    const int perPage = qMax(1, (kRows + pages - 1) / qMax(1, pages));
    const int width = painter.device()->width(), line = 600 * 5 / 25; // 5 mm a row
    for (int r = 0; r < kRows; ++r) {
        if (r > 0 && r % perPage == 0)
            pdf.newPage();
        const int y = (r % perPage) * line + line;
        for (int c = 0; c < kColumns; ++c)
            painter.drawText(QPointF(40 + c * width / kColumns, y),
                             QStringLiteral("Colonne %1 %2").arg(c).arg(r));
        painter.drawLine(0, y + 20, width, y + 20);
    }
    painter.end();
    return clock.elapsed() / 1000.0;
}

void Report(benchmark::State& state, int pages) {
    state.counters["pages"] = benchmark::Counter(pages / double(state.iterations()));
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    state.counters["rows_per_second"] =
        benchmark::Counter(double(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// Ours beside the anchor, both in pages a second, and the ratio of their times.
void ReportAnchor(benchmark::State& state, int pages, double ours, double anchor) {
    state.counters["anchor_pages_per_second"] = benchmark::Counter(anchor > 0 ? pages / anchor : 0);
    state.counters["ours_pages_per_second"] = benchmark::Counter(ours > 0 ? pages / ours : 0);
    state.counters["time_ratio_ours_to_anchor"] =
        benchmark::Counter(anchor > 0 ? ours / anchor : 0);
}

// The whole run: the SELECT into a fresh result file, then the document to PDF; beside it Qt's
// PDF writer alone drawing as many rows to as many pages (not counted in the benchmark's time).
void BM_QueryRunToPdf(benchmark::State& state) {
    Site& s = TheSite();
    if (!s.error.isEmpty()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    int pages = 0;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ado::Connection cnx("Provider=SQLite;Data Source=" + s.db);
        cnx.open();
        const int n = s.toPdf(s.writeResult(cnx, s.dir.filePath("run.txt")));
        if (n < 0) {
            state.SkipWithError("CreePDF failed");
            return;
        }
        pages += n;
        ours += clock.elapsed() / 1000.0;
        state.PauseTiming();
        anchor += BarePdfWriter(s.dir.filePath("nu.pdf"), n);
        state.ResumeTiming();
    }
    Report(state, pages);
    ReportAnchor(state, pages, ours, anchor);
}
BENCHMARK(BM_QueryRunToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The engine alone on the same document and result file, beside Qt's PDF writer alone drawing
// as many rows to as many pages (not counted in the benchmark's own time).
void BM_EngineListToPdf(benchmark::State& state) {
    Site& s = TheSite();
    if (!s.error.isEmpty()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    int pages = 0;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const int n = s.toPdf(s.titleRecords() + "([[Tableau@#@L@#@" + s.resultFile + "]])\r\n");
        if (n < 0) {
            state.SkipWithError("CreePDF failed");
            return;
        }
        pages += n;
        ours += clock.elapsed() / 1000.0;
        state.PauseTiming();
        anchor += BarePdfWriter(s.dir.filePath("nu.pdf"), n);
        state.ResumeTiming();
    }
    Report(state, pages);
    ReportAnchor(state, pages, ours, anchor);
}
BENCHMARK(BM_EngineListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
