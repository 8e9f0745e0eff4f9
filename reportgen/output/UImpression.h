// Drawing of a merged page on the preview, the printer or a PDF page (one routine, the target
// only changing the frame and how objects are drawn), the borders of bands, the folding guides
// and the file-name line; the printing of a range of merged pages of the run's merge folder on
// the selected printer, with the copies rule and the job identifier mode.
#pragma once

#include "UPageFus.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

namespace reportgen {

// Drawing targets.
enum : int { dtScreen = 0, dtPdf = 1, dtPrinter = 2 };

// What the page drawing reads of the run besides the page.
struct TDrawPageOptions {
    bool FoldingGuides = false; // the option "Impression Repères"
    bool PrintFileName = false; // the run's "print file name" flag
    QString ReportPath;
    quint32 BackgroundColour = 15726583;
    // The preview's "Images lissées" check box: disabled at the start of a page drawn on the
    // preview, enabled again once a picture is drawn there. Empty on other canvases.
    std::function<void(bool enabled)> SmoothCheckBox;
    // Texts read and laid out once for all the pages drawn with these options (none: each page
    // keeps its own).
    std::shared_ptr<TTextLayouts> Layouts;
};

// The options of the current run (folding guides, file name, report path, background colour).
TDrawPageOptions RunDrawOptions();

// clip is the canvas's clip rectangle (the whole sheet on a printer or PDF page).
void DrawPageFus(const TPageFus& page, QPainter& painter, const QRect& clip, int dpiX, int dpiY,
                 int offsetX, int offsetY, bool colour, int zoom, bool toPrinter, bool toPdf,
                 const TDrawPageOptions& options);

void DrawBorderLine(QPainter& painter, quint32 colour, int x1, int y1, int x2, int y2, int style,
                    int dpiX, int dpiY, bool colourFlag);

// Whether the folding guides apply to a page (A4 sheet in normal mode).
bool WantsFoldingGuides(const TPageFus& page);

bool IsBetween(double high, double low, double value);
// True when the run's page list is empty or holds index + 1.
bool IsPageSelected(int index);

// Prints merged pages (0-based, inclusive) of the run's merge folder on the selected printer.
// Throws EReportgenError when a page cannot be read or the job cannot be sent.
void VersImprimante(int first, int last, int copies);
// The copies rule; copies <= 0 means the run's copies. Nothing without a selected printer.
void ImprimePages(int first, int last, int copies);

// The picture turned by 180 degrees (point reflection), colours kept.
QImage TurnPicture180(const QImage& picture);

} // namespace reportgen
