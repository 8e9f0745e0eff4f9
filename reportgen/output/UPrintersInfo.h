// The workstation's printers as the report library sees them (built once per load, on first use,
// from the print system of the printing layer), each printer's trays and abilities (read at its
// first lookup), the paper formats of the page properties, the check of a run's printer and tray
// names and the selection of printer, tray and duplex before printing. A workstation without
// any printer (or whose list could not be built) is a state of its own: Count() is 0, Find gives
// null, and callers refuse with their failure values.
#pragma once

#include "UDocument.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace reportgen {

class TParam;

class TPrinterInfo {
public:
    QString Name; // the system's list entry
    QString Device;
    QString Port;
    QString Driver;
    int Index = 0;
    bool DetailsLoaded = false;
    QStringList TrayNames;
    QStringList TrayNumbers;  // "1", "2", ... in the driver's order
    QStringList TrayKeywords; // job option value of each tray
    QString DefaultTray;
    bool Duplex = false;
    bool Copies = false;
    bool Colour = true;
    int Resolution = 300;

    // Settings of the next job, changed by ChangePrinterBin and SetRectoVerso.
    QString JobTrayKeyword; // empty: the driver's default tray
    int JobDuplex = -1;     // -1 the driver's, 0 simplex, 1 vertical (long edge), 2 horizontal

    void LoadDetails();
    // The tray of that name, or the driver's default for an empty or unknown name.
    void ChangePrinterBin(const QString& trayName);
    // 0 simplex, 1 vertical, 2 horizontal; nothing without duplex ability.
    void SetRectoVerso(int mode);
};

class TPrintersInfo {
public:
    TPrinterInfo* Selected = nullptr;
    QStringList Names;
    std::vector<std::unique_ptr<TPrinterInfo>> Printers;
    QString DefaultDevice;
    QString DefaultEntry;

    void Update();
    int Count() const { return int(Printers.size()); }
    bool IsEmpty() const { return Printers.empty(); }
    // Device name compared without case; details loaded on the first lookup.
    TPrinterInfo* Find(const QString& name);
    bool SelectPrinter(const QString& name, const QString& tray, QChar duplex);
};

class TFormatPapier {
public:
    QString Name;
    float Height = 0;
    float Width = 0;
};

class TFormatsPapier {
public:
    TFormatsPapier();
    std::vector<TFormatPapier> Formats;
    // Each name, in order (the format is the entry of the same index).
    void FillStrings(QStringList& list) const;
    // First format with exactly these lengths; the last ("Taille personnalisée") when none.
    int IndexOfSize(double height, double width) const;
};

class TGlobalObjects {
public:
    TPrintersInfo& PrintersInfo();
    TFormatsPapier& FormatsPapier();
    // True when the printer list could not be built (callers treat it as no printer).
    bool PrintersFailed() const { return m_failed; }

private:
    std::unique_ptr<TPrintersInfo> m_printers;
    std::unique_ptr<TFormatsPapier> m_formats;
    bool m_failed = false;
};

TGlobalObjects& GlobalObjects();
// Frees the lists (unload; tests start again with a fresh print system).
void ResetGlobalObjects();

// Validates the run's printer and tray names (questions only when allowed and not silent).
bool CheckPrinterAndTray(TParam& param, bool interactive);
// Selects the run's printer, tray and duplex mode for the next job.
void InitPrinter(TParam& param);

// The export texts: names joined by CR LF; the results of the exports.
int ListPrinters(QString& printers, QString& defaultPrinter);
// touched is false when the buffers must be left as they are (unknown printer).
int ListTrays(const QString& printer, QString& trays, QString& defaultTray, bool& touched);

} // namespace reportgen
