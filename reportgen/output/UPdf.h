// PDF output of merged pages: one writer per PDF run, pages drawn by the page drawing at the
// default printer's resolution (600 dots per inch without any printer), packet by packet; at the
// end of the document the information, the outlines ("Pages a - b" over "Page n") and the named
// destinations ("Page" n) are added in one pass over the written file.
#pragma once

#include "PdfOutlines.h"
#include "UPageFus.h"

#include <QString>

#include <memory>

namespace printing {
class PdfFileJob;
}

namespace reportgen {

// The run's JPEG quality as the writer's bucket: 10, 25, 50, 75, else 100.
int JpegQualityBucket(int quality);

class TPdfPrinter {
public:
    explicit TPdfPrinter(const QString& path);
    ~TPdfPrinter();

    QString Path;
    bool OpenAfter = true;
    // Set by EndDoc when OpenAfter asked for the file to be opened and no program opened it.
    bool OpenFailed = false;
    bool Outlines = true;
    int JpegQuality = 100;
    int DpiX = 600, DpiY = 600;
    printing::PdfFinish Finish; // information, outlines and destinations gathered so far
    // The texts of the pages drawn so far, read and laid out once for the whole document: a
    // run hands its pages over packet by packet, and the rows of every packet repeat them.
    std::shared_ptr<TTextLayouts> Layouts = std::make_shared<TTextLayouts>();

    // The pages go to a temporary file beside Path, created at the first page; EndDoc closes
    // it, adds the outlines, puts it in Path's place and opens it when asked. Path is never
    // touched before that: a failed run leaves the file it was to replace as it was, and the
    // temporary file goes with the writer. A read-only Path is refused. Both throw
    // EReportgenError.
    void BeginDoc();
    void EndDoc();
    printing::PdfFileJob& Job();
    int PagesDrawn() const;

    // Pages below it are drawn; the outline items of those whose packet is not filed yet.
    int NextPage = 0;
    QList<printing::PdfOutline> PendingItems;

private:
    std::unique_ptr<printing::PdfFileJob> m_job;
    QString m_temporary;
};

// Creates and sets up the writer of a run (information from the run's report path).
std::unique_ptr<TPdfPrinter> CreatePdfPrinter(const QString& path);
// Draws merged pages (0-based, inclusive) of the run's merge folder into the document, but for
// those VersPdfPage drew already, and files their outlines as one packet.
void VersPdf(TPdfPrinter& pdf, int first, int last);
// Draws page index (0-based, the one after the last drawn), serialized as the merge hands it
// before its packet is written; its outline waits for VersPdf over its packet.
void VersPdfPage(TPdfPrinter& pdf, int index, const QByteArray& serialized);

} // namespace reportgen
