/*
 * Paints composed pages through a QPainter and sends them to the selected printer. ImprimePages
 * settles who makes the copies and calls VersImprimante, which loads the selected pages one by
 * one, begins a job when none is open and has DrawPageFus paint each page. DrawPageFus also serves
 * screen and PDF, turning centimetres into pixels for the given resolution and zoom. The open job
 * is kept in RunState, so several calls can add pages to one job when the parameters carry a
 * JobId; without one the job is closed at the end of the call. Failures while printing are thrown
 * as EReportgenError.
 */
#include "UImpression.h"

#include "UBarCodeEx.h"
#include "UGlobals.h"
#include "UOptions.h"
#include "UParam.h"
#include "UPrintersInfo.h"
#include "UReportError.h"
#include "URoutines.h"
#include "URunState.h"
#include "UTrace.h"

#include "PrintSystem.h"
#include "UColor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace reportgen {

namespace {

int Px(int dpi, double cm) {
    return CmToPixels(dpi, cm);
}

int RoundInt(double v) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

void ProcessMessages() {
    // Events are handled only on the application's own thread. Handlers may run here, so shared
    // run state can change between two pages.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

QString FileNamePart(const QString& path) {
    QString p = path;
    // QFileInfo splits at backslashes only on Windows; with this step "C:\etats\a.eta" gives
    // "a.eta" everywhere.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).fileName();
}

} // namespace

TDrawPageOptions RunDrawOptions() {
    TDrawPageOptions options;
    options.FoldingGuides = Options().FoldingGuides;
    // Without run parameters the other options keep the defaults of the structure.
    if (TParam* param = Globals().Param.get()) {
        options.PrintFileName = param->PrintFileName;
        options.ReportPath = param->ReportPath;
        options.BackgroundColour = param->BackgroundColour;
    }
    return options;
}

bool IsBetween(double high, double low, double value) {
    // Both bounds count as inside, and the upper one is the first argument.
    return low <= value && value <= high;
}

bool WantsFoldingGuides(const TPageFus& page) {
    if (page.Mode != 0)
        return false;
    // The page keeps singles: compare the bounds at that precision.
    const float h = float(page.PaperHeight), w = float(page.PaperWidth);
    // Accepts A4 with 2 mm of play each way, 29.5 to 29.9 by 20.8 to 21.2 cm. For other
    // orientations the long side is looked for in the width.
    if (page.Orientation == 0)
        return IsBetween(29.9f, 29.5f, h) && IsBetween(21.2f, 20.8f, w);
    return IsBetween(29.9f, 29.5f, w) && IsBetween(21.2f, 20.8f, h);
}

void DrawBorderLine(QPainter& painter, quint32 colour, int x1, int y1, int x2, int y2, int style,
                    int dpiX, int dpiY, bool colourFlag) {
    if (style == 0)
        return;
    // The thickness of a vertical line runs across the page, so it is measured with the horizontal
    // resolution, and the other way round.
    const int resolution = x1 == x2 ? dpiX : dpiY;
    // Styles 1 and 2 are 0.025 and 0.05 cm thick, but at least one pixel so that they stay visible
    // at low resolution. Other styles keep a width of 1.
    int width = 1;
    if (style == 2)
        width = std::max(1, Px(resolution, 0.05));
    else if (style == 1)
        width = std::max(1, Px(resolution, 0.025));
    QPen pen = painter.pen();
    if (style == 1 || style == 2)
        pen.setStyle(Qt::SolidLine);
    else if (style == 3)
        pen.setStyle(Qt::DotLine);
    pen.setWidth(width);
    // Other caps would carry a thick line past its ends and beyond the corners of the band.
    pen.setCapStyle(Qt::FlatCap);
    pen.setColor(colourFlag ? rtl::TColorToQColor(rtl::TColor(colour)) : QColor(Qt::black));
    painter.save();
    painter.setPen(pen);
    // The end point is not drawn.
    const int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const int dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    // A line without length is skipped: shortening it is not possible, and drawLine would still
    // leave a dot.
    if (x1 != x2 || y1 != y2)
        painter.drawLine(x1, y1, x2 - dx, y2 - dy);
    painter.restore();
}

void DrawPageFus(const TPageFus& page, QPainter& painter, const QRect& clip, int dpiX, int dpiY,
                 int offsetX, int offsetY, bool colour, int zoom, bool toPrinter, bool toPdf,
                 const TDrawPageOptions& options) {
    const double scale = zoom / 100.0;
    TTextLayouts pageLayouts;
    // Layouts given by the caller outlive this call; otherwise a set is used that ends with the
    // page.
    TTextLayouts& layouts = options.Layouts ? *options.Layouts : pageLayouts;
    const bool guides = options.FoldingGuides && WantsFoldingGuides(page);
    const bool screen = !toPrinter && !toPdf;
    if (screen && options.SmoothCheckBox)
        options.SmoothCheckBox(false);

    QRect area = clip;
    if (screen) {
        // The screen page is a black sheet with a white one on top. The white area leaves one
        // black pixel at the left and top and two at the right and bottom, and two corners take
        // the background colour, which gives the look of a shadow.
        painter.fillRect(clip, Qt::black);
        const QColor background = rtl::TColorToQColor(rtl::TColor(options.BackgroundColour));
        painter.fillRect(QRect(clip.right(), clip.top(), 1, 1), background);
        painter.fillRect(QRect(clip.left(), clip.bottom(), 1, 1), background);
        area.adjust(1, 1, -2, -2);
    }
    painter.fillRect(area, Qt::white);

    // Painted before the bands, so the grey name lies beneath the content of the page.
    if (options.PrintFileName) {
        painter.save();
        QFont font(QStringLiteral("Times New Roman"));
        // 36 points at a zoom of 100 and 18 at 50, but never 0, which Qt does not accept.
        font.setPointSize(std::max(1, RoundInt(zoom * 36 / 100.0)));
        painter.setFont(font);
        painter.setPen(QColor(192, 192, 192));
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(QRect(clip.left(), clip.top(), clip.width(), clip.height()),
                         Qt::AlignHCenter | Qt::AlignTop, FileNamePart(options.ReportPath));
        painter.restore();
    }

    // The top of the next band in the flow. Margins count from the edge of the paper while the
    // painter starts at the device offset, so that offset is taken away.
    int cursor = Px(dpiY, (page.TopMargin - PixelsToCm(offsetY, dpiY)) * scale);
    const int contentLeft = RoundInt((Px(dpiX, page.LeftMargin) - offsetX) * scale);
    const int contentRight =
        RoundInt((Px(dpiX, page.PaperWidth - page.RightMargin) - offsetX) * scale);
    const int target = toPrinter ? dtPrinter : toPdf ? dtPdf : dtScreen;

    for (size_t b = 0; b < page.Bandes.size(); ++b) {
        const TBandeFus& band = *page.Bandes[b];
        WriteTrace(QStringLiteral("Impression de la bande %1").arg(b));
        if (band.PageFooter) {
            WriteTrace(QStringLiteral("Calcul pied de page"));
            // A footer leaves the flow and is placed from the bottom: 29.7 cm of paper with a
            // margin of 1 and a height of 2 starts at 26.7 cm.
            cursor = Px(dpiY, (page.PaperHeight - page.BottomMargin - band.Height) * scale);
        }
        int x0, y0;
        // In mode 1 a band brings its own position; otherwise it starts at the left margin, below
        // the band before it.
        if (page.Mode == 1) {
            x0 = Px(dpiX, band.Left * scale) - RoundInt(offsetX * scale);
            y0 = Px(dpiY, band.Top * scale) - RoundInt(offsetY * scale);
        } else {
            x0 = contentLeft;
            y0 = cursor;
        }
        WriteTrace(QStringLiteral("Tri des images"));
        std::vector<const TObjetFus*> objets;
        for (const auto& o : band.Objets)
            objets.push_back(o.get());
        // Pictures go first so that text and other objects are painted over them. The partition is
        // stable, so objects of each group keep their order, and it sorts pointers, so the page
        // itself is unchanged.
        std::stable_partition(objets.begin(), objets.end(),
                              [](const TObjetFus* o) { return o->Kind == fkPicture; });
        for (const TObjetFus* o : objets) {
            WriteTrace(QStringLiteral("Impression de l'objet ") + o->Name);
            if (o->Kind == fkPicture && screen && options.SmoothCheckBox)
                options.SmoothCheckBox(true);
            DrawObjetFus(*o, painter, dpiX, dpiY, x0, y0, scale, target, &layouts);
        }
        const int right = page.Mode == 1 ? x0 + Px(dpiX, band.Width * scale) : contentRight;
        // In the flow the height is rounded exactly as in the cursor step below, so the bottom
        // border of a band falls on the top of the next.
        const int bottom = page.Mode == 1 ? y0 + Px(dpiY, band.Height * scale)
                                          : y0 + RoundInt(Px(dpiY, band.Height) * scale);
        const TBorders& bd = band.Borders;
        // Borders come after the objects, which would otherwise cover them.
        DrawBorderLine(painter, bd[bdTop].Colour, x0, y0, right, y0, bd[bdTop].Style, dpiX, dpiY,
                       colour);
        DrawBorderLine(painter, bd[bdBottom].Colour, x0, bottom, right, bottom, bd[bdBottom].Style,
                       dpiX, dpiY, colour);
        DrawBorderLine(painter, bd[bdLeft].Colour, x0, y0, x0, bottom, bd[bdLeft].Style, dpiX, dpiY,
                       colour);
        DrawBorderLine(painter, bd[bdRight].Colour, right, y0, right, bottom, bd[bdRight].Style,
                       dpiX, dpiY, colour);
        cursor += RoundInt(Px(dpiY, band.Height) * scale);
    }

    // The marks divide the long side into three: on a landscape page 29.7 cm wide they stand near
    // 9.9 and 19.8 cm at the top edge, otherwise at the left edge. A resolution of 1 keeps them
    // one pixel thick, and the fixed colour flag keeps them grey when borders are drawn in black.
    if (guides) {
        const quint32 grey = quint32(rtl::RGB(189, 189, 189));
        const int tick = RoundInt(Px(dpiX, 0.3) * scale);
        if (page.Orientation == 1) {
            const int t = Px(dpiX, page.PaperWidth * scale / 3);
            for (int x : {t - offsetX, 2 * t - offsetX})
                DrawBorderLine(painter, grey, x, 0, x, tick, 1, 1, 1, true);
        } else {
            const int t = Px(dpiY, page.PaperHeight * scale / 3);
            for (int y : {t - offsetY, 2 * t - offsetY})
                DrawBorderLine(painter, grey, 0, y, tick, y, 1, 1, 1, true);
        }
    }
}

bool IsPageSelected(int index) {
    TParam* param = Globals().Param.get();
    if (!param || param->PageList.isEmpty())
        return true;
    // Page indexes start at 0 and the list at 1, so index 4 is looked up as page 5. An absent or
    // empty list selects every page.
    return param->PageList.contains(index + 1);
}

void VersImprimante(int first, int last, int copies) {
    WriteTrace(QStringLiteral("VersImprimante - PageDebut : %1, PageFin : %2, nbEx : %3")
                   .arg(first)
                   .arg(last)
                   .arg(copies));
    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    TPrinterInfo* printer = printers.Selected;
    if (!printer)
        throw EReportgenError(QStringLiteral("Aucune imprimante n'est définie sur ce poste !"));
    // The run parameters must exist by now; unlike IsPageSelected, this function does not do
    // without them.
    TParam& param = *Globals().Param;
    TRunState& run = RunState();
    const bool colour = printer->Colour;
    // Tells whether the open job was begun in this call. A job taken over from an earlier call has
    // no known orientation here, so it is not ended when the orientation changes.
    bool begunHere = false;
    bool jobLandscape = false;
    TPageFus page;
    for (int i = first; i <= last; ++i) {
        ProcessMessages();
        if (!IsPageSelected(i))
            continue;
        if (!page.LoadFromFile(run.Folder, i))
            throw EReportgenError(QStringLiteral("Impossible de lire la page %1").arg(i + 1));
        // Paper wider than it is high counts as landscape even if the page is not marked so.
        const bool landscape = page.Orientation == 1 || page.PaperWidth > page.PaperHeight;
        QString error;
        // A job keeps one orientation. It is ended at the change, and the block below begins
        // another for the pages that follow.
        if (run.OpenJob && begunHere && landscape != jobLandscape) {
            WriteTrace(QStringLiteral("Printer.EndDoc - debut:%1 fin:%2").arg(first).arg(last));
            if (!run.CloseOpenJob(&error))
                throw EReportgenError(error);
        }
        if (!run.OpenJob) {
            printing::JobSettings settings;
            settings.printer = printer->Device;
            // The argument comes first, then the run parameters, then a single copy.
            settings.copies = copies > 0 ? copies : param.Copies;
            if (settings.copies <= 0)
                settings.copies = 1;
            WriteTrace(QStringLiteral("Nombre de copies : %1").arg(settings.copies));
            jobLandscape = landscape;
            if (!param.SpoolTitle.isEmpty())
                settings.title = QFileInfo(param.SpoolTitle).fileName();
            else if (!param.JobId.isEmpty())
                settings.title = param.JobId;
            else
                settings.title = FileNamePart(param.ReportPath);
            settings.trayKeyword = printer->JobTrayKeyword;
            settings.duplex = printer->JobDuplex == 0   ? printing::Duplex::Simplex
                              : printer->JobDuplex == 1 ? printing::Duplex::LongEdge
                              : printer->JobDuplex == 2 ? printing::Duplex::ShortEdge
                                                        : printing::Duplex::Default;
            settings.resolution = printer->Resolution;
            if (!param.JobId.isEmpty()) {
                WriteTrace(QStringLiteral("Printer.BeginDoc(%1)").arg(settings.copies));
                // Set before the job begins and taken back if that fails, so the flag does not
                // stay on for a job that never started.
                run.JobOpen = true;
            }
            WriteTrace(QStringLiteral("Printer.BeginDoc"));
            run.OpenJob = printing::printSystem().beginJob(settings, &error);
            if (!run.OpenJob) {
                run.JobOpen = false;
                throw EReportgenError(error);
            }
            begunHere = true;
        }
        printing::PrintJob& job = *run.OpenJob;
        // Page sizes are kept in centimetres and the job takes millimetres: 21 x 29.7 becomes 210
        // x 297.
        if (!job.beginPage(QSizeF(page.PaperWidth * 10.0, page.PaperHeight * 10.0), landscape,
                           &error))
            throw EReportgenError(error);
        // Asked from the job and not taken from the settings, because the pixels must match the
        // painter in use.
        const int dpi = job.resolution();
        const QRect clip(0, 0, Px(dpi, page.PaperWidth), Px(dpi, page.PaperHeight));
        DrawPageFus(page, *job.painter(), clip, dpi, dpi, job.physicalOffset().x(),
                    job.physicalOffset().y(), colour, 100, true, false, RunDrawOptions());
        // Looked at after the page is drawn, so a stop request lets the current page finish and
        // still reaches the closing step below.
        if (run.StopRequested)
            break;
    }
    // With a JobId the job stays open, and the next call adds its pages to it.
    if (run.OpenJob && param.JobId.isEmpty()) {
        WriteTrace(QStringLiteral("Printer.EndDoc"));
        QString error;
        if (!run.CloseOpenJob(&error))
            throw EReportgenError(error);
    }
    run.PagesPrinted = true;
}

void ImprimePages(int first, int last, int copies) {
    TPrinterInfo* printer = GlobalObjects().PrintersInfo().Selected;
    // No printer is silently accepted here, while a direct call of VersImprimante throws.
    if (!printer)
        return;
    const int n = copies > 0 ? copies : (Globals().Param ? Globals().Param->Copies : 1);
    // A printer that makes copies gets the number with the job. Otherwise the whole range is sent
    // again and again: two copies of pages 1 and 2 come out as 1, 2, 1, 2. The explicit 1 keeps
    // the copies of the run parameters from multiplying the loop.
    if (printer->Copies) {
        VersImprimante(first, last, n);
        return;
    }
    for (int i = 0; i < std::max(1, n); ++i)
        VersImprimante(first, last, 1);
}

QImage TurnPicture180(const QImage& picture) {
    // Mirroring on both axes equals a half turn and keeps the size of the picture.
    return picture.mirrored(true, true);
}

} // namespace reportgen
