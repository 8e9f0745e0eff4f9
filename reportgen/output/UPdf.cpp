/*
 * Writes merged report pages into a PDF under a temporary name and puts it in place of the target
 * once it is complete. CreatePdfPrinter sets the options, VersPdfPage and VersPdf draw pages
 * through DrawPdfPage, and EndDoc finishes the file, renames it and may open it. NextPage is
 * shared by the two drawing routes so that a page drawn directly is not drawn again from the merge
 * folder. Outline items gather in PendingItems until VersPdf closes their packet, so it must run
 * for each packet before EndDoc.
 */
#include "UPdf.h"

#include "UGlobals.h"
#include "UImpression.h"
#include "UParam.h"
#include "UPrintersInfo.h"
#include "UReportError.h"
#include "URoutines.h"
#include "URunState.h"
#include "UStatus.h"
#include "UTrace.h"

#include "PrintSystem.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>

namespace reportgen {

// Rounds up to the next of five steps: 11 gives 25 and 60 gives 75. Values outside 1 to 75,
// including zero and negative ones, give 100.
int JpegQualityBucket(int q) {
    if (q >= 1 && q <= 10)
        return 10;
    if (q >= 11 && q <= 25)
        return 25;
    if (q >= 26 && q <= 50)
        return 50;
    if (q >= 51 && q <= 75)
        return 75;
    return 100;
}

TPdfPrinter::TPdfPrinter(const QString& path) : Path(path) {}

TPdfPrinter::~TPdfPrinter() {
    // The job is released before its file is removed. After a successful EndDoc m_temporary is
    // empty, so the removal concerns unfinished or failed documents.
    m_job.reset();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

void TPdfPrinter::BeginDoc() {
    const QFileInfo target(Path);
    if (target.isDir())
        throw EReportgenError(QStringLiteral("%1 est un dossier.").arg(Path));
    // Renaming over a file depends on the rights of its folder, not of the file, so without this
    // test a read-only target would be replaced.
    if (target.exists() && !(target.permissions() & QFileDevice::WriteOwner))
        throw EReportgenError(QStringLiteral("Le fichier %1 est en lecture seule.").arg(Path));
    m_job.reset();
    // In the target's folder, so that the final rename stays on one disk; created by the
    // writer, with the modes a new file gets.
    if (m_temporary.isEmpty())
        m_temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate64(), 16,
                                                    16, QLatin1Char('0'));
    // Title and resolution are handed over here, so they must be set before the first page; later
    // changes to DpiX do not reach this job.
    m_job = std::make_unique<printing::PdfFileJob>(m_temporary, Finish.info.title, DpiX);
}

// Starts the document on first use, so the target's checks, and their exceptions, come with the
// first page drawn rather than with the creation of the printer.
printing::PdfFileJob& TPdfPrinter::Job() {
    if (!m_job)
        BeginDoc();
    return *m_job;
}

int TPdfPrinter::PagesDrawn() const {
    // Gives 0 before the first page and again after EndDoc, which releases the job.
    return m_job ? m_job->pageCount() : 0;
}

void TPdfPrinter::EndDoc() {
    if (!m_job)
        BeginDoc();
    QString error;
    if (m_job->pageCount() == 0) {
        // A document without pages is still a document: one blank A4 page.
        if (!m_job->beginPage(QSizeF(210, 297), false, &error))
            throw EReportgenError(error);
    }
    // Finishing and releasing the job come before finishPdf, which works on the completed file.
    if (!m_job->finish(&error))
        throw EReportgenError(error);
    m_job.reset();
    Finish.showOutlines = true;
    // The finishing pass reads and writes every page on its own thread; the run's texts, laid
    // out for the drawing only, are freed meanwhile instead of after it.
    std::future<bool> finished =
        std::async(std::launch::async | std::launch::deferred, [this, &error] {
        return printing::finishPdf(m_temporary, Finish, &error);
    });
    // Replaced by an empty store rather than a null pointer. Page drawing options that still share
    // the old one keep it alive.
    Layouts = std::make_shared<TTextLayouts>();
    if (!finished.get())
        throw EReportgenError(error);
    // Up to this point the target has not been written to: an earlier failure leaves the previous
    // PDF as it was, and the destructor removes the temporary file.
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(Path).constData()) !=
        0)
        throw EReportgenError(QStringLiteral("Impossible de remplacer le fichier %1 : %2")
                                  .arg(Path, QString::fromLocal8Bit(std::strerror(errno))));
    // The file now bears its final name; clearing this keeps the destructor from trying to remove
    // the temporary one.
    m_temporary.clear();
    // A failure to open is recorded in OpenFailed instead of thrown, since the PDF itself is
    // complete.
    if (OpenAfter)
        OpenFailed = !QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}

// Needs loaded parameters, as Param is used without a test. No file is created yet; that waits for
// the first page or for EndDoc.
std::unique_ptr<TPdfPrinter> CreatePdfPrinter(const QString& path) {
    TParam& param = *Globals().Param;
    WriteTrace(QStringLiteral("Selection de l'imprimante par défaut"));
    WriteTrace(QStringLiteral("Préparation de l'objet"));
    auto pdf = std::make_unique<TPdfPrinter>(path);
    WriteTrace(QStringLiteral("Définition des options PDF"));
    pdf->Finish.info.author = QStringLiteral("Quorvel");
    pdf->Finish.info.producer = QStringLiteral("reportgen");
    pdf->Finish.info.creator = QStringLiteral("reportgen");
    pdf->Finish.info.creationDate = QDateTime::currentDateTime();
    pdf->Finish.info.title = QStringLiteral("Impression reportgen > PDF");
    QString report = param.ReportPath;
    // QFileInfo splits on slashes outside Windows, so a path such as "C:\reports\a.rpt" needs this
    // to yield "a.rpt" as the subject.
    report.replace(QLatin1Char('\\'), QLatin1Char('/'));
    pdf->Finish.info.subject = QFileInfo(report).fileName();
    WriteTrace(QStringLiteral("Compression rapide : oui"));
    WriteTrace(QStringLiteral("Type de compression : Flate"));
    WriteTrace(QStringLiteral("Référence du canevas : Imprimante"));
    WriteTrace(QStringLiteral("Driver graphique : SetCanvasResolution"));
    WriteTrace(QStringLiteral("Qualité JPEG : %1").arg(param.JpegQuality));
    pdf->JpegQuality = JpegQualityBucket(param.JpegQuality);
    WriteTrace(QStringLiteral("Chemin : ") + path);
    pdf->Outlines = param.PdfOutlines;
    pdf->OpenAfter = true;

    // The pages are drawn at the default printer's resolution, 600 dpi without one.
    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    // Both an empty printer list and a default device that is not found lead to the same fallback.
    TPrinterInfo* printer = printers.IsEmpty() ? nullptr : printers.Find(printers.DefaultDevice);
    if (!printer) {
        WriteTrace(QStringLiteral("Pas d'imprimante par défaut"));
        pdf->DpiX = pdf->DpiY = 600;
    } else {
        pdf->DpiX = pdf->DpiY = printer->Resolution;
    }
    WriteTrace(QStringLiteral("Résolution : %1 x %2").arg(pdf->DpiX).arg(pdf->DpiY));
    return pdf;
}

namespace {

// Page i, serialized or else read from the run's merge folder; its destination is set and its
// outline item kept for its packet.
void DrawPdfPage(TPdfPrinter& pdf, int i, const QByteArray* serialized) {
    TParam& param = *Globals().Param;
    // Moved on before the selection test, so a page left out of the page list also counts as dealt
    // with and is not considered again.
    pdf.NextPage = i + 1;
    if (!IsPageSelected(i))
        return;
    WriteTrace(QStringLiteral("VersPdf page:%1").arg(i));
    WriteStatus(QStringLiteral("page"), QString::number(i + 1));
    WriteTrace(QStringLiteral("Chargement de la page fusionnée"));
    TPageFus page;
    const bool read =
        serialized ? page.Deserialize(*serialized) : page.LoadFromFile(RunState().Folder, i);
    if (!read)
        throw EReportgenError(QStringLiteral("Impossible de lire la page %1").arg(i + 1));
    QString error;
    printing::PdfFileJob& job = pdf.Job();
    // Paper sizes are held in centimetres and the job takes millimetres: 21 by 29.7 becomes 210 by
    // 297.
    if (!job.beginPage(QSizeF(page.PaperWidth * 10.0, page.PaperHeight * 10.0),
                       page.Orientation == 1, &error))
        throw EReportgenError(error);
    // With a page list some pages are left out, and neither destinations nor outline items are
    // made.
    if (pdf.Outlines && param.PageList.isEmpty()) {
        const QString destination = QStringLiteral("Page%1").arg(i + 1);
        // The name follows the report's numbering, the index the position in the PDF: if page
        // index 4 is the first one drawn, "Page5" points to index 0.
        pdf.Finish.destinations.push_back({destination, job.pageCount() - 1});
        pdf.PendingItems << printing::PdfOutline{
            QStringLiteral("Page %1").arg(i + 1), destination, i, {}};
    }
    WriteTrace(QStringLiteral("Impression de la page"));
    const QRect clip(0, 0, CmToPixels(pdf.DpiX, page.PaperWidth),
                     CmToPixels(pdf.DpiY, page.PaperHeight));
    TDrawPageOptions options = RunDrawOptions();
    // The store is shared by the pages of this PDF, so texts laid out for one page can serve the
    // next.
    options.Layouts = pdf.Layouts;
    DrawPageFus(page, *job.painter(), clip, pdf.DpiX, pdf.DpiY, 0, 0, true, 100, false, true,
                options);
    WriteTrace(QStringLiteral("Fin de page"));
}

} // namespace

void VersPdfPage(TPdfPrinter& pdf, int index, const QByteArray& serialized) {
    if (index >= pdf.NextPage) // else drawn already from the merge folder
        DrawPdfPage(pdf, index, &serialized);
}

void VersPdf(TPdfPrinter& pdf, int first, int last) {
    WriteTrace(QStringLiteral("Dessin sur le canevas PDF"));
    WriteStatus(QStringLiteral("info"), QStringLiteral("pdf start: %1 - %2").arg(first).arg(last));
    WriteTrace(QStringLiteral("Initialisation"));
    // Starts after the pages already drawn by VersPdfPage: for a packet 0 to 9 with NextPage at 6,
    // pages 6 to 9 are read from the merge folder.
    for (int i = std::max(first, pdf.NextPage); i <= last; ++i)
        DrawPdfPage(pdf, i, nullptr);
    // The packet's pages, in order, under "Pages a - b" when it has more than one.
    QList<printing::PdfOutline> items;
    // Items are taken from the front up to the packet's last page, which relies on pages being
    // drawn in rising order. Those of later pages wait for their own packet.
    while (!pdf.PendingItems.isEmpty() && pdf.PendingItems.first().page <= last)
        items << pdf.PendingItems.takeFirst();
    if (!items.isEmpty()) {
        // A packet 0 to 9 becomes "Pages 1 - 10", leading to "Page1" with the page items beneath
        // it; a packet of one page adds its item directly at the top level.
        if (last > first)
            pdf.Finish.outlines << printing::PdfOutline{
                QStringLiteral("Pages %1 - %2").arg(first + 1).arg(last + 1),
                QStringLiteral("Page%1").arg(first + 1), first, items};
        else
            pdf.Finish.outlines << items;
    }
    WriteTrace(QStringLiteral("Libération de la page"));
    WriteStatus(QStringLiteral("info"), QStringLiteral("pdf end"));
}

} // namespace reportgen
