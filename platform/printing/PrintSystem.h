// Printers of the workstation and print jobs. The default print system is the CUPS server of the
// process (CUPS_SERVER or the local one): printer names and the default printer from its
// destinations, trays from the input slots of the printer's description (or its IPP
// media-source list), duplex and colour from the same. A job is painted page by page with a
// QPainter into a temporary PDF file and handed to the server at the end, with the copies, the
// input slot and the sides as job options. Tests install a print system of their own (a fake, or
// one with no printer at all) with setPrintSystem.
//
// Nothing here throws: failures come back as false with a French or system text in *error.
#pragma once

#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace printing {

// What the print system tells of one printer.
struct PrinterDescription {
    QString name;             // queue name, also the device name
    QString port;             // device URI
    QString driver;           // make and model
    QStringList trayNames;    // shown names, trimmed, in the driver's order
    QStringList trayKeywords; // the job option value of each tray, same order
    QString defaultTray;      // name of the driver's default tray; empty when not among them
    bool duplex = false;      // can print on both sides
    bool copies = true;       // makes several copies of a job itself
    bool colour = true;       // more than two colours
    int resolution = 300;     // dots per inch of the pages sent to it
};

// Duplex modes of a job: as the driver says, one side, long edge, short edge.
enum class Duplex { Default, Simplex, LongEdge, ShortEdge };

struct JobSettings {
    QString printer;
    QString title;
    int copies = 1;
    QString trayKeyword; // empty: the driver's default tray
    Duplex duplex = Duplex::Default;
    int resolution = 300;
};

// One print job: pages are painted on painter() at the job's resolution, origin at the top-left
// corner of the sheet.
class PrintJob {
public:
    virtual ~PrintJob();
    // Starts the first or the next page with that sheet size as it lies (wider than high is a
    // landscape page).
    virtual bool beginPage(const QSizeF& sheetMillimetres, bool landscape, QString* error) = 0;
    virtual QPainter* painter() = 0;
    virtual int resolution() const = 0;
    // Printable offsets of the sheet in device pixels (0 for a PDF-fed queue).
    virtual QPoint physicalOffset() const = 0;
    // Sends the job; false when nothing could be sent. A job with no page sends nothing.
    virtual bool finish(QString* error) = 0;
    // Drops the job without sending it.
    virtual void abort() = 0;
    virtual int pageCount() const = 0;
};

class PrintSystem {
public:
    virtual ~PrintSystem();
    // Printer names in the system's order; empty when there is none or no server.
    virtual QStringList printerNames() = 0;
    // The default printer; the first one when the system names none; empty when no printer.
    virtual QString defaultPrinter() = 0;
    virtual bool describe(const QString& name, PrinterDescription& description, QString* error) = 0;
    virtual std::unique_ptr<PrintJob> beginJob(const JobSettings& settings, QString* error) = 0;
};

// The print system of the process (never null).
PrintSystem& printSystem();
// Replaces it (not owned); null restores the CUPS one.
void setPrintSystem(PrintSystem* system);

// A print system without any printer: every question answers "none".
class NoPrinterSystem : public PrintSystem {
public:
    QStringList printerNames() override { return {}; }
    QString defaultPrinter() override { return {}; }
    bool describe(const QString&, PrinterDescription&, QString* error) override;
    std::unique_ptr<PrintJob> beginJob(const JobSettings&, QString* error) override;
};

// The CUPS print system.
class CupsPrintSystem : public PrintSystem {
public:
    QStringList printerNames() override;
    QString defaultPrinter() override;
    bool describe(const QString& name, PrinterDescription& description, QString* error) override;
    std::unique_ptr<PrintJob> beginJob(const JobSettings& settings, QString* error) override;
};

// A job that paints into a PDF file: the base of the CUPS job, usable alone (tests, PDF output).
class PdfFileJob : public PrintJob {
public:
    PdfFileJob(const QString& path, const QString& title, int resolution);
    ~PdfFileJob() override;
    bool beginPage(const QSizeF& sheetMillimetres, bool landscape, QString* error) override;
    QPainter* painter() override;
    int resolution() const override { return m_resolution; }
    QPoint physicalOffset() const override { return {}; }
    bool finish(QString* error) override;
    void abort() override;
    int pageCount() const override { return m_pages; }
    QString path() const { return m_path; }

protected:
    bool closeFile(QString* error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QString m_title;
    int m_resolution;
    int m_pages = 0;
};

} // namespace printing
