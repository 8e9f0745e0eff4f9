/*
 * Answers questions about printers from the CUPS server and turns painted pages into jobs on it.
 * printSystem() hands out the installed system or, failing that, a CUPS one built at first use.
 * There beginJob reserves a temporary file and wraps it in a job; the first beginPage opens a PDF
 * writer and painter on that file, later calls add pages, and finish closes the PDF before
 * queueing it. Callers therefore go beginPage, painter, and at the end finish or abort. Failures
 * travel as false or null with a text in the optional error argument.
 */
#include "PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cups/cups.h>
#include <cups/ppd.h>

namespace printing {

PrintJob::~PrintJob() = default;
PrintSystem::~PrintSystem() = default;

namespace {

// Borrowed pointer: while it is set, the installed system must outlive every use of printSystem().
// Null selects cupsSystem().
PrintSystem* g_installed = nullptr;

CupsPrintSystem& cupsSystem() {
    static CupsPrintSystem system;
    return system;
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// Destinations of the server, freed on scope exit.
class Destinations {
public:
    // Both members are initialised before this body runs, so a server that gives no destinations
    // leaves a count of 0 and the loops below simply do not run.
    Destinations() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Destinations() { cupsFreeDests(m_count, m_dests); }
    // A copy would free the same array a second time.
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
    int count() const { return m_count; }
    cups_dest_t* at(int i) const { return &m_dests[i]; }
    // Matches without regard to case, so "kalmorapdf" finds "KalmoraPDF". Entries with an instance
    // are saved option sets of the same queue and are passed over. The pointer is valid only as
    // long as this object lives.
    cups_dest_t* find(const QString& name) const {
        for (int i = 0; i < m_count; ++i) {
            if (m_dests[i].instance == nullptr &&
                QString::fromUtf8(m_dests[i].name).compare(name, Qt::CaseInsensitive) == 0)
                return &m_dests[i];
        }
        return nullptr;
    }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

// A missing option comes back from CUPS as null, which fromUtf8 turns into an empty string.
QString option(const cups_dest_t* dest, const char* name) {
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

// The printer description file's input inputSlots, duplex and colour; false without a description.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
bool readPpd(const QString& name, PrinterDescription& d) {
    // CUPS writes the description to a temporary file that the caller must remove, hence the
    // unlink on both ways out below.
    const char* file = cupsGetPPD2(CUPS_HTTP_DEFAULT, name.toUtf8().constData());
    if (!file)
        return false;
    ppd_file_t* ppd = ppdOpenFile(file);
    if (!ppd) {
        unlink(file);
        return false;
    }
    d.colour = ppd->color_device != 0;
    if (ppd_option_t* inputSlots = ppdFindOption(ppd, "InputSlot")) {
        for (int i = 0; i < inputSlots->num_choices; ++i) {
            const ppd_choice_t& choice = inputSlots->choices[i];
            // The shown text may be blank; the keyword then stands in, so no tray is listed
            // without a name.
            QString text = QString::fromUtf8(choice.text).trimmed();
            if (text.isEmpty())
                text = QString::fromUtf8(choice.choice);
            // Name and keyword are appended in the same round: callers pair the two lists by
            // index.
            d.trayNames << text;
            d.trayKeywords << QString::fromUtf8(choice.choice);
            // The default is recorded by its keyword, so the comparison uses the keyword while
            // defaultTray receives the shown name.
            if (qstrcmp(choice.choice, inputSlots->defchoice) == 0)
                d.defaultTray = text;
        }
    }
    // A Duplex option with a single choice leaves nothing to switch to and counts as no duplex.
    if (ppd_option_t* duplex = ppdFindOption(ppd, "Duplex"))
        d.duplex = duplex->num_choices > 1;
    if (ppd_attr_t* res = ppdFindAttr(ppd, "DefaultResolution", nullptr)) {
        // "600x300dpi" becomes "600x300", then "600", then 600. Text that is no number gives 0,
        // which the range check rejects, and the resolution set by the caller stays.
        const int dpi = QString::fromUtf8(res->value)
                            .remove(QStringLiteral("dpi"))
                            .section(QLatin1Char('x'), 0, 0)
                            .toInt();
        if (dpi >= 72 && dpi <= 2400)
            d.resolution = dpi;
    }
    ppdClose(ppd);
    unlink(file);
    return true;
}
#pragma GCC diagnostic pop

// Printers without a description: the IPP media sources and sides.
void readIpp(cups_dest_t* dest, PrinterDescription& d) {
    // Without this information the description keeps its defaults: no trays and no duplex.
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info)
        return;
    if (ipp_attribute_t* sources =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
        const int n = ippGetCount(sources);
        for (int i = 0; i < n; ++i) {
            // IPP gives a keyword without a display text, so it serves as both name and job option
            // value.
            const QString keyword = QString::fromUtf8(ippGetString(sources, i, nullptr));
            d.trayNames << keyword;
            d.trayKeywords << keyword;
        }
        if (ipp_attribute_t* def =
                cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "media-source")) {
            const QString keyword = QString::fromUtf8(ippGetString(def, 0, nullptr));
            // A default that is not among the listed sources is ignored, leaving defaultTray
            // empty.
            if (d.trayKeywords.contains(keyword))
                d.defaultTray = keyword;
        }
    }
    // "one-sided" alone counts 1 and means no duplex; a second entry such as "two-sided-long-edge"
    // makes it 2 and turns duplex on.
    if (ipp_attribute_t* sides = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "sides"))
        d.duplex = ippGetCount(sides) > 1;
    // The attributes used above belong to info, so it is freed after their last use.
    cupsFreeDestInfo(info);
}

} // namespace

PrintSystem& printSystem() {
    return g_installed ? *g_installed : cupsSystem();
}

void setPrintSystem(PrintSystem* system) {
    g_installed = system;
}

// ---------------------------------------------------------------------------------------------

bool NoPrinterSystem::describe(const QString&, PrinterDescription&, QString* error) {
    setError(error, QStringLiteral("Aucune imprimante n'est définie sur ce poste !"));
    return false;
}

std::unique_ptr<PrintJob> NoPrinterSystem::beginJob(const JobSettings&, QString* error) {
    setError(error, QStringLiteral("Aucune imprimante n'est définie sur ce poste !"));
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

QStringList CupsPrintSystem::printerNames() {
    Destinations dests;
    QStringList names;
    for (int i = 0; i < dests.count(); ++i) {
        // A queue with saved instances has several entries under one name; taking the bare entry
        // lists it once.
        if (dests.at(i)->instance == nullptr)
            names << QString::fromUtf8(dests.at(i)->name);
    }
    return names;
}

QString CupsPrintSystem::defaultPrinter() {
    Destinations dests;
    QString first;
    for (int i = 0; i < dests.count(); ++i) {
        cups_dest_t* dest = dests.at(i);
        if (dest->instance != nullptr)
            continue;
        if (dest->is_default)
            return QString::fromUtf8(dest->name);
        // Remembered in case the loop ends without meeting a default.
        if (first.isEmpty())
            first = QString::fromUtf8(dest->name);
    }
    return first;
}

bool CupsPrintSystem::describe(const QString& name, PrinterDescription& d, QString* error) {
    Destinations dests;
    cups_dest_t* dest = dests.find(name);
    if (!dest) {
        setError(error, QStringLiteral("Imprimante inconnue : %1").arg(name));
        return false;
    }
    // Clears whatever an earlier call left, above all the tray lists, which are appended to. An
    // unknown printer has already returned, with d untouched.
    d = PrinterDescription{};
    d.name = QString::fromUtf8(dest->name);
    d.port = option(dest, "device-uri");
    d.driver = option(dest, "printer-make-and-model");
    // readPpd returns false before it has changed d, so readIpp starts from empty tray lists and
    // trays are not listed twice.
    if (!readPpd(d.name, d))
        readIpp(dest, d);
    return true;
}

namespace {

// The CUPS job: a PDF file handed to the server when finished.
class CupsJob : public PdfFileJob {
public:
    CupsJob(const QString& path, const JobSettings& settings)
        : PdfFileJob(path, settings.title, settings.resolution), m_settings(settings) {}
    // Runs for sent, failed and dropped jobs alike. By then cupsPrintFile2 has already passed the
    // content to the server, so removing the file loses nothing.
    ~CupsJob() override { QFile::remove(path()); }

    bool finish(QString* error) override {
        // The end of the PDF is written when the painter ends, so the file must be closed before
        // it is sent.
        if (!closeFile(error))
            return false;
        if (pageCount() == 0)
            return true;
        cups_option_t* options = nullptr;
        int n = 0;
        // cupsAddOption may reallocate the array and returns the new count, so both n and options
        // must be carried from call to call. Copies below 1 are sent as 1.
        n = cupsAddOption("copies", QByteArray::number(qMax(1, m_settings.copies)).constData(), n,
                          &options);
        // The tray goes out under both names: InputSlot is the option of a printer description,
        // media-source the IPP one, matching the two places where trayKeywords come from.
        if (!m_settings.trayKeyword.isEmpty()) {
            const QByteArray tray = m_settings.trayKeyword.toUtf8();
            n = cupsAddOption("InputSlot", tray.constData(), n, &options);
            n = cupsAddOption("media-source", tray.constData(), n, &options);
        }
        switch (m_settings.duplex) {
        case Duplex::Simplex:
            n = cupsAddOption("sides", "one-sided", n, &options);
            break;
        case Duplex::LongEdge:
            n = cupsAddOption("sides", "two-sided-long-edge", n, &options);
            break;
        case Duplex::ShortEdge:
            n = cupsAddOption("sides", "two-sided-short-edge", n, &options);
            break;
        // No "sides" option is sent, which leaves the choice to the queue's own setting.
        case Duplex::Default:
            break;
        }
        const QByteArray title = m_settings.title.toUtf8();
        const int id =
            cupsPrintFile2(CUPS_HTTP_DEFAULT, m_settings.printer.toUtf8().constData(),
                           QFile::encodeName(path()).constData(), title.constData(), n, options);
        // Freed before the result is looked at, so that success and failure both release the
        // options.
        cupsFreeOptions(n, options);
        if (id == 0) {
            setError(error, lastCupsError());
            return false;
        }
        return true;
    }

private:
    JobSettings m_settings;
};

} // namespace

// The printer name is not checked here; an unknown queue shows up as a failure of finish.
std::unique_ptr<PrintJob> CupsPrintSystem::beginJob(const JobSettings& settings, QString* error) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kalmora-print-XXXXXX.pdf"));
    // The temporary file only reserves a unique name. Its destructor would otherwise delete the
    // file on return, while the job still needs the path.
    file.setAutoRemove(false);
    if (!file.open()) {
        setError(error, file.errorString());
        return nullptr;
    }
    const QString path = file.fileName();
    file.close();
    return std::make_unique<CupsJob>(path, settings);
}

// ---------------------------------------------------------------------------------------------

struct PdfFileJob::Impl {
    // Members are destroyed in reverse order, so the painter goes before the device it paints on;
    // keep the writer first.
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
};

PdfFileJob::PdfFileJob(const QString& path, const QString& title, int resolution)
    : d(std::make_unique<Impl>()), m_path(path), m_title(title),
      m_resolution(resolution > 0 ? resolution : 300) {}

PdfFileJob::~PdfFileJob() {
    abort();
}

bool PdfFileJob::beginPage(const QSizeF& sheet, bool landscape, QString* error) {
    // The painter's device is the sheet as it lies: a sheet wider than high is a landscape page
    // whatever the flag says.
    Q_UNUSED(landscape);
    // Qt wants the size upright and the turn given apart: a 297 x 210 sheet becomes 210 x 297 with
    // Landscape, which again lies 297 wide.
    QSizeF portrait = sheet;
    const bool wide = portrait.width() > portrait.height();
    if (wide)
        portrait.transpose();
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0));
    if (!d->writer) {
        d->writer = std::make_unique<QPdfWriter>(m_path);
        // Resolution and first layout must be set before the painter begins, because begin starts
        // page one.
        d->writer->setResolution(m_resolution);
        d->writer->setTitle(m_title);
        d->writer->setCreator(QStringLiteral("reportgen"));
        d->writer->setPageLayout(layout);
        d->painter = std::make_unique<QPainter>();
        if (!d->painter->begin(d->writer.get())) {
            // Dropping both makes painter() return null and lets a later beginPage try again from
            // the start.
            d->painter.reset();
            d->writer.reset();
            setError(error, QStringLiteral("Impossible de créer le fichier %1").arg(m_path));
            return false;
        }
    } else {
        // The layout applies to the page that newPage starts, so it is set first.
        d->writer->setPageLayout(layout);
        if (!d->writer->newPage()) {
            setError(error, QStringLiteral("Impossible d'ajouter une page à %1").arg(m_path));
            return false;
        }
    }
    ++m_pages;
    return true;
}

QPainter* PdfFileJob::painter() {
    // Null before the first successful beginPage and again after finish or abort.
    return d->painter.get();
}

// Ends the painter before its device goes, then checks that the file is there if a page was
// started. A job without pages passes without the check, and a second call finds nothing left to
// close.
bool PdfFileJob::closeFile(QString* error) {
    if (d->painter) {
        d->painter->end();
        d->painter.reset();
    }
    d->writer.reset();
    if (m_pages > 0 && !QFile::exists(m_path)) {
        setError(error, QStringLiteral("Impossible de créer le fichier %1").arg(m_path));
        return false;
    }
    return true;
}

bool PdfFileJob::finish(QString* error) {
    return closeFile(error);
}

// Closes the writer but leaves the file on disk; CupsJob removes its own in its destructor.
void PdfFileJob::abort() {
    if (d && d->painter) {
        d->painter->end();
        d->painter.reset();
    }
    if (d)
        d->writer.reset();
}

} // namespace printing
