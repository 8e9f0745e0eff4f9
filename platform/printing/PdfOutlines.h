// The finishing pass over a PDF file written by QPdfWriter: the document information, the
// outlines (a tree of titles, each pointing at a named destination or a page), the named
// destinations and the page mode, all written in one rewrite of the file (through a temporary
// file beside it, renamed over it, so a failure leaves the pages as they were).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

namespace printing {

struct PdfInfo {
    QString title;
    QString author;
    QString subject;
    QString producer;
    QString creator;
    QDateTime creationDate; // not written when invalid
};

struct PdfOutline {
    QString title;
    QString destination; // a named destination; when empty, the page below
    int page = 0;        // 0-based, used when destination is empty
    QList<PdfOutline> children;
};

struct PdfFinish {
    PdfInfo info;
    QList<PdfOutline> outlines;
    QList<std::pair<QString, int>> destinations; // name, 0-based page
    bool showOutlines = false;                   // open with the outlines panel
};

// Rewrites the file; false with the reason in *error (the file is left untouched then).
// Destinations and outlines pointing past the last page are dropped.
bool finishPdf(const QString& path, const PdfFinish& finish, QString* error);

// What a reader sees of a PDF file, for tests and checks.
struct PdfSummary {
    int pages = 0;
    PdfInfo info;
    QList<PdfOutline> outlines; // page filled from the destination
    QStringList destinations;   // names, in the file's order
    QString pageMode;           // "UseOutlines", ...
};
bool readPdfSummary(const QString& path, PdfSummary& summary, QString* error);

} // namespace printing
