// A whole process printing the burial list of the reference host to PDF, to be timed from the
// outside (start-up, fonts, the first and the last page): what a host waits for.
//   bench_pdf_host ours [rows]           the list through the programs' report binding (CreePDF)
//   bench_pdf_host anchor [rows] [pages] Qt's PDF writer alone, as many rows on as many pages
// Rows 10,000 unless given (100 under KALMORA_BENCH_SMOKE); pages 201, the list's own count at
// 10,000 rows. Prints the pages written; exits 1 when the PDF was not written.
#include "UEtaFile.h"
#include "UParam.h"
#include "UReportgen.h"
#include "reportgen_output_Support.h"

#include "Dialogs.h"
#include "PdfOutlines.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// Hosts open the PDF when it is written: here it goes nowhere.
class NoViewer : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl&) {}
};

int Ours(int rows, const QString& folder) {
    reportgen::TDocument doc;
    reportgen::sample::BuildBurialReport(doc);
    const QString report = folder + QStringLiteral("/liste.eta");
    reportgen::TParam param;
    param.Silent = true;
    if (!reportgen::SauveETA(doc, report, param))
        return 1;
    commun::TReportgen binding(QStringLiteral(KALMORA_BIN_DIR), folder, QStringLiteral("CIM"));
    if (!binding.Loaded())
        return 1;
    binding.AddText(QStringLiteral("Commune"), QStringLiteral("Sénas"));
    binding.AddText(QStringLiteral("Defunt"), QStringLiteral("MARTIN Louis"));
    binding.AddDate(QStringLiteral("DateInhumation"), QStringLiteral("20240314"));
    binding.AddText(QStringLiteral("Concession"), QStringLiteral("A-12-0042"));
    binding.AddText(QStringLiteral("NumeroActe"), QStringLiteral("INH-2024-0042"));
    binding.OpenList(QStringLiteral("Defunts"));
    binding.AddColumn(QStringLiteral("C"), QStringLiteral("Nom"));
    binding.AddColumn(QStringLiteral("C"), QStringLiteral("Prenom"));
    binding.AddColumn(QStringLiteral("N"), QStringLiteral("Age"));
    binding.EndColumns();
    for (const QStringList& row : reportgen::sample::SampleDefunts(rows)) {
        binding.NewRow();
        for (const QString& value : row)
            binding.AddValue(value);
    }
    binding.CloseList();

    const QString pdf = folder + QStringLiteral("/liste.pdf");
    dialogs::ScriptedResponder answers;
    dialogs::ScopedResponder scope(&answers);
    answers.push(dialogs::Answer::ok(pdf)); // the save dialog
    answers.push(dialogs::mrOk);            // "the document was merged into the file"
    NoViewer viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    binding.Run(4, report, 1, QString(), QString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    printing::PdfSummary summary;
    if (!printing::readPdfSummary(pdf, summary, nullptr) || summary.pages <= 0)
        return 1;
    std::printf("%d\n", summary.pages);
    return 0;
}

// The rows drawn as the list benchmarks' anchor draws them: three words and a rule a row.
int Anchor(int rows, int pages, const QString& folder) {
    const QString path = folder + QStringLiteral("/nu.pdf");
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    QPainter painter(&pdf);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    const int perPage = qMax(1, (rows + pages - 1) / qMax(1, pages));
    const int width = painter.device()->width(), line = 600 * 5 / 25; // 5 mm a row
    for (int r = 0; r < rows; ++r) {
        if (r > 0 && r % perPage == 0)
            pdf.newPage();
        const int y = (r % perPage) * line + line;
        for (int c = 0; c < 3; ++c)
            painter.drawText(QPointF(40 + c * width / 3, y),
                             QStringLiteral("Colonne %1 %2").arg(c).arg(r));
        painter.drawLine(0, y + 20, width, y + 20);
    }
    painter.end();
    std::printf("%d\n", pages);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* usage =
        "Usage : bench_pdf_host ours|anchor [lignes] [pages]\n"
        "Mesure la liste en PDF du moteur d'états (ours) ou de l'écrivain PDF de Qt (anchor).\n"
        "Exemple : bench_pdf_host ours 10000\n";
    if (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
        std::fputs(usage, stdout);
        return 0;
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool smoke = qEnvironmentVariableIsSet("KALMORA_BENCH_SMOKE");
    const int rows = args.size() > 1 ? args[1].toInt() : smoke ? 100 : 10000;
    const int pages = args.size() > 2 ? args[2].toInt() : 201;
    if (args.isEmpty() || rows <= 0 || pages <= 0 ||
        (args[0] != QLatin1String("ours") && args[0] != QLatin1String("anchor"))) {
        std::fputs(usage, stderr);
        return 2;
    }
    QTemporaryDir dir;
    return args[0] == QLatin1String("ours") ? Ours(rows, dir.path())
                                            : Anchor(rows, pages, dir.path());
}

#include "bench_pdf_host.moc"
