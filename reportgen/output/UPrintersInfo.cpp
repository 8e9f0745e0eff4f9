/*
 * Builds the list of installed printers on first access through one global holder, and reads a
 * printer's trays and abilities when Find first meets it. Choosing a printer leaves a pointer to
 * its entry in Selected and writes the tray and duplex choice into that entry as settings for the
 * next job. The usual order is CheckPrinterAndTray, which corrects the names in the run's
 * parameters, then InitPrinter, which selects with them. The two list functions turn the same
 * cached data into joined texts and counts. Errors while building the list end in an empty list
 * and a message, so callers test for emptiness instead of catching.
 */
#include "UPrintersInfo.h"

#include "UParam.h"
#include "UStatus.h"
#include "UTrace.h"

#include "Dialogs.h"
#include "PrintSystem.h"

namespace reportgen {

namespace {

std::unique_ptr<TGlobalObjects>& globalObjects() {
    static std::unique_ptr<TGlobalObjects> objects;
    return objects;
}

QString joinLines(const QStringList& items) {
    QString text;
    for (const QString& item : items) {
        // The separator goes before an item once there is text, so nothing trails: "A", "B" gives
        // "A", CR LF, "B", and an empty list gives an empty text.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += item;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TPrinterInfo::LoadDetails() {
    WriteTrace(QStringLiteral("Récupération des informations de l'imprimante \"%1\"").arg(Name));
    // Set before the query, so a printer whose description fails is not asked again, with the same
    // message, at each lookup. Its entry then keeps the field defaults: no duplex, no trays.
    DetailsLoaded = true;
    printing::PrinterDescription d;
    QString error;
    if (!printing::printSystem().describe(Device, d, &error)) {
        ReportError(error);
        ShowInfo(
            QStringLiteral("Erreur lors de la récupération du bac par défaut de l'imprimante : ") +
            Device + QStringLiteral("\r\nVeuillez vérifier les drivers de l'imprimante"));
        return;
    }
    Port = d.port;
    Driver = d.driver;
    Duplex = d.duplex;
    Copies = d.copies;
    Colour = d.colour;
    Resolution = d.resolution;
    // The abilities copied above stay valid without trays; ListTrays and CheckPrinterAndTray treat
    // the empty tray list as a case of its own.
    if (d.trayNames.isEmpty()) {
        WriteTrace(QStringLiteral("      Erreur lors de l'initialiastion de l'imprimante"));
        return;
    }
    WriteTrace(QStringLiteral("    Récupération des noms de bacs"));
    // Name, number and keyword are appended together, so one index serves the three lists. The
    // loop stops at the shorter source: three names with two keywords give two trays.
    for (int i = 0; i < d.trayNames.size() && i < d.trayKeywords.size(); ++i) {
        TrayNames << d.trayNames[i].trimmed();
        TrayNumbers << QString::number(i + 1);
        TrayKeywords << d.trayKeywords[i];
        // Compared as the system delivered both names, but stored trimmed, so that DefaultTray
        // equals its entry in TrayNames. It stays empty when no tray matches.
        if (d.trayNames[i] == d.defaultTray)
            DefaultTray = d.trayNames[i].trimmed();
    }
}

void TPrinterInfo::ChangePrinterBin(const QString& trayName) {
    WriteTrace(QStringLiteral("  TPrinterInfo.ChangePrinterBin(") + trayName + QLatin1Char(')'));
    int index = -1;
    for (int i = 0; i < TrayNames.size(); ++i) {
        // The match is exact, case included, and the first of equal names wins. An empty request
        // is kept out so that it cannot pick a tray whose trimmed name is empty.
        if (!trayName.isEmpty() && TrayNames[i] == trayName) {
            index = i;
            break;
        }
    }
    // 15 is the driver's own choice: no input slot on the job.
    WriteTrace(QStringLiteral("    ToBin = ") +
               (index < 0 ? QStringLiteral("15") : TrayNumbers[index]));
    WriteTrace(QStringLiteral("  Sélection du bac..."));
    JobTrayKeyword = index < 0 ? QString() : TrayKeywords[index];
    WriteTrace(QStringLiteral("    Sélection OK"));
    WriteTrace(QStringLiteral("  TPrinterInfo.ChangePrinterBin OK"));
}

void TPrinterInfo::SetRectoVerso(int mode) {
    if (!Duplex)
        return;
    WriteTrace(QStringLiteral("  TPrinterInfo.SetRectoVerso(%1)").arg(mode));
    WriteTrace(QStringLiteral("    Activation du recto-verso..."));
    // Out-of-range modes are clamped: 5 becomes 2 and -1 becomes 0. The driver's own setting, -1,
    // therefore cannot be restored here; SelectPrinter does that.
    JobDuplex = qBound(0, mode, 2);
    WriteTrace(QStringLiteral("    Activation OK"));
    WriteTrace(QStringLiteral("  TPrinterInfo.SetRectoVerso OK"));
}

// ---------------------------------------------------------------------------------------------

void TPrintersInfo::Update() {
    WriteTrace(QStringLiteral("Création des informations des imprimantes - TPrintersInfos.Update"));
    WriteTrace(QStringLiteral("  Création des listes..."));
    Names.clear();
    Printers.clear();
    // Selected points into Printers, so it must go whenever the entries do. Pointers returned by
    // Find before an update are dead as well.
    Selected = nullptr;
    WriteTrace(QStringLiteral("     Comptage des imprimantes ..."));
    printing::PrintSystem& system = printing::printSystem();
    const QStringList names = system.printerNames();
    WriteTrace(QStringLiteral("        Nombres d'imprimantes détectées : %1").arg(names.size()));
    if (names.isEmpty())
        return;
    WriteTrace(names.join(QStringLiteral(", ")));
    WriteTrace(QStringLiteral("  Sélection de l'impimante par défaut"));
    DefaultDevice = system.defaultPrinter();
    DefaultEntry = DefaultDevice;
    WriteTrace(QStringLiteral("  Imprimante par défaut : ") + DefaultDevice);
    for (int i = 0; i < names.size(); ++i) {
        WriteTrace(
            QStringLiteral("Création des informations des imprimantes - TPrintersInfos.Create"));
        WriteTrace(QStringLiteral("    Index : %1 , PrinterName : %2").arg(i).arg(names[i]));
        auto info = std::make_unique<TPrinterInfo>();
        info->Name = names[i];
        info->Device = names[i];
        info->Index = i;
        Names << names[i];
        // Entries live behind their own pointers, so growth of the vector does not move them and
        // addresses given out by Find stay valid until the list is cleared. Details are left
        // unread here, which spares a query per printer at start.
        Printers.push_back(std::move(info));
    }
    WriteTrace(QStringLiteral("Informations imprimantes créées"));
}

TPrinterInfo* TPrintersInfo::Find(const QString& name) {
    for (const auto& p : Printers) {
        if (p->Device.compare(name, Qt::CaseInsensitive) == 0) {
            // The first lookup may query the driver and show a message. The entry is returned even
            // if that query failed, so a non-null result does not prove that trays or abilities
            // are known.
            if (!p->DetailsLoaded)
                p->LoadDetails();
            return p.get();
        }
    }
    return nullptr;
}

bool TPrintersInfo::SelectPrinter(const QString& name, const QString& tray, QChar duplex) {
    WriteTrace(QStringLiteral("  TPrintersInfo.SelectPrinter"));
    Selected = nullptr;
    bool result = false;
    if (!IsEmpty()) {
        // This index is case-sensitive and serves the trace alone. Asking for "bureau" when the
        // list has "Bureau" traces -1, yet Find below still selects the printer.
        const int index = Names.indexOf(name);
        WriteTrace(name + QStringLiteral(" =>  Printer.PrinterIndex:= %1").arg(index));
        result = true;
    }
    Selected = Find(name);
    if (Selected) {
        // A new selection starts from the driver's defaults.
        Selected->JobTrayKeyword.clear();
        // Entries outlive a selection, so without this reset the tray and duplex mode of an
        // earlier run would carry over to this job.
        Selected->JobDuplex = -1;
    }
    // A requested tray without a printer fails at once. With a printer, an unknown tray falls back
    // to the driver's default and does not change the result.
    if (!tray.isEmpty()) {
        if (!Selected)
            return false;
        WriteTrace(QStringLiteral("  Sélection du bac..."));
        Selected->ChangePrinterBin(tray);
    }
    // '0' gives mode 0, 'V' 1 and 'H' 2. Any other character, the null one included, leaves
    // JobDuplex at -1, and a printer without duplex ability ignores the request without failing.
    if (Selected &&
        (duplex == QLatin1Char('0') || duplex == QLatin1Char('H') || duplex == QLatin1Char('V'))) {
        WriteTrace(QStringLiteral("  Activation de l'impression recto-verso..."));
        Selected->SetRectoVerso(duplex == QLatin1Char('0')   ? 0
                                : duplex == QLatin1Char('H') ? 2
                                                             : 1);
        WriteTrace(QStringLiteral("  TPrintersInfo.SelectPrinter OK"));
    }
    return result && Selected;
}

// ---------------------------------------------------------------------------------------------

TFormatsPapier::TFormatsPapier() {
    // Lengths are centimetres, height before width. Positions matter: callers use the index as the
    // format, and the last entry must stay the custom size because IndexOfSize falls back to it.
    // Some sizes occur twice: 27.94 by 21.59 is found as "Lettre US" (index 4), not as "Note US"
    // (index 10).
    Formats = {
        {QStringLiteral("A3"), 42.0f, 29.7f},
        {QStringLiteral("A4"), 29.7f, 21.0f},
        {QStringLiteral("A5"), 21.0f, 14.8f},
        {QStringLiteral("B5"), 25.7f, 18.2f},
        {QStringLiteral("Lettre US"), 27.94f, 21.59f},
        {QStringLiteral("Legal US"), 35.56f, 21.59f},
        {QStringLiteral("Statement US"), 21.59f, 13.97f},
        {QStringLiteral("Executive US"), 26.67f, 18.41f},
        {QStringLiteral("Folio US"), 33.02f, 21.59f},
        {QStringLiteral("Quarto US"), 27.5f, 21.5f},
        {QStringLiteral("Note US"), 27.94f, 21.59f},
        {QStringLiteral("Enveloppe DL"), 22.0f, 11.0f},
        {QStringLiteral("Enveloppe B5"), 25.0f, 17.6f},
        {QStringLiteral("Enveloppe C5"), 22.9f, 16.2f},
        {QStringLiteral("Enveloppe C6"), 16.2f, 11.4f},
        {QStringLiteral("Enveloppe C65"), 22.9f, 11.4f},
        {QStringLiteral("Enveloppe Italienne"), 23.0f, 11.0f},
        {QStringLiteral("Enveloppe US 9"), 22.54f, 9.84f},
        {QStringLiteral("Enveloppe US 10"), 24.13f, 10.48f},
        {QStringLiteral("Enveloppe US 11"), 26.35f, 11.43f},
        {QStringLiteral("Enveloppe US 12"), 27.84f, 12.06f},
        {QStringLiteral("Enveloppe US 14"), 29.21f, 12.7f},
        {QStringLiteral("Enveloppe US Monarch"), 19.05f, 9.84f},
        {QStringLiteral("Enveloppe US 6 3/4"), 16.51f, 9.21f},
        {QStringLiteral("Std Fanfold allemand"), 30.48f, 21.59f},
        {QStringLiteral("Legal Fanfold allemand"), 33.02f, 21.59f},
        {QStringLiteral("Taille personnalisée"), 0.0f, 0.0f},
    };
}

void TFormatsPapier::FillStrings(QStringList& list) const {
    for (const TFormatPapier& f : Formats)
        list << f.Name;
}

int TFormatsPapier::IndexOfSize(double height, double width) const {
    // The formats hold singles: compare at that precision.
    for (size_t i = 0; i < Formats.size(); ++i) {
        // There is no tolerance and no swapping of sides: (29.7, 21.0) gives A4 at index 1, while
        // (21.0, 29.7) or (29.71, 21.0) gives the custom entry.
        if (Formats[i].Height == float(height) && Formats[i].Width == float(width))
            return int(i);
    }
    return int(Formats.size()) - 1;
}

// ---------------------------------------------------------------------------------------------

TPrintersInfo& TGlobalObjects::PrintersInfo() {
    if (!m_printers) {
        // Stored before Update runs, so a failed build is kept as an empty list and not tried
        // again at each call; ResetGlobalObjects allows a new attempt.
        m_printers = std::make_unique<TPrintersInfo>();
        try {
            m_printers->Update();
        } catch (const std::exception& e) {
            m_failed = true;
            // Update may have stopped halfway. Both lists are emptied together so that names and
            // entries agree and IsEmpty holds.
            m_printers->Printers.clear();
            m_printers->Names.clear();
            ReportError(QString::fromUtf8(e.what()));
            ShowInfo(QStringLiteral("Erreur lors de l'initialisation de l'imprimante\r\n") +
                     QString::fromUtf8(e.what()));
        }
    }
    return *m_printers;
}

TFormatsPapier& TGlobalObjects::FormatsPapier() {
    if (!m_formats)
        m_formats = std::make_unique<TFormatsPapier>();
    return *m_formats;
}

TGlobalObjects& GlobalObjects() {
    auto& objects = globalObjects();
    if (!objects)
        objects = std::make_unique<TGlobalObjects>();
    return *objects;
}

// References and printer pointers obtained earlier become invalid here; the next GlobalObjects
// call starts with nothing loaded.
void ResetGlobalObjects() {
    globalObjects().reset();
}

// ---------------------------------------------------------------------------------------------

bool CheckPrinterAndTray(TParam& param, bool interactive) {
    // The printer is settled before the tray, because tray names belong to it. The parameters are
    // corrected on the way, so Printer may already have been replaced when a later step returns
    // false.
    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    const bool ask = interactive && !param.Silent;
    if (!param.Printer.isEmpty() && !printers.Find(param.Printer)) {
        if (!ask) {
            ReportError(QStringLiteral("%1 (%2) %3")
                            .arg(QStringLiteral("L'imprimante demandée"), param.Printer,
                                 QStringLiteral("n'existe pas.")));
            return false;
        }
        const QString text =
            QStringLiteral("%1 (%2)\r\n%3\r\n%4 (%5) ?")
                .arg(QStringLiteral("L'imprimante demandée"), param.Printer,
                     QStringLiteral("n'existe pas."),
                     QStringLiteral("Voulez-vous utiliser l'imprimante par défaut ?"),
                     printers.DefaultDevice);
        if (dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::mbOKCancel) != dialogs::mrOk)
            return false;
        // Emptied so that the next step fills in the default, as for a run that named no printer.
        param.Printer.clear();
    }
    if (param.Printer.isEmpty())
        param.Printer = printers.DefaultDevice;
    // Looked up again because the name may have changed. Null here means an empty list or a
    // default printer that is not in it.
    TPrinterInfo* printer = printers.Find(param.Printer);
    if (!printer)
        return false;
    const bool trayKnown = printer->TrayNames.contains(param.Tray);
    // A printer that reports no trays raises no question; the requested tray is dropped below and
    // the check succeeds.
    if (!param.Tray.isEmpty() && !printer->TrayNames.isEmpty() && !trayKnown) {
        if (!ask) {
            ReportError(QStringLiteral("%1 (%2) %3")
                            .arg(QStringLiteral("Le bac demandé"), param.Tray,
                                 QStringLiteral("n'existe pas.")));
            return false;
        }
        const QString text =
            QStringLiteral("%1 (%2)\r\n%3\r\n%4 ?")
                .arg(QStringLiteral("Le bac demandé"), param.Tray, QStringLiteral("n'existe pas."),
                     QStringLiteral("Voulez-vous utiliser le bac par défaut ?"));
        if (dialogs::MessageDlg(text, dialogs::mtConfirmation,
                                dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbCancel}) !=
            dialogs::mrYes)
            return false;
    }
    // From here Tray is either empty, meaning the driver's default, or a name that
    // ChangePrinterBin will find.
    if (!trayKnown)
        param.Tray.clear();
    return true;
}

void InitPrinter(TParam& param) {
    WriteTrace(QStringLiteral("->Initialisation de l'imprimante \"%1\", bac \"%2\"")
                   .arg(param.Printer, param.Tray));
    try {
        // The result is not passed on: a failed selection shows as a null Selected or a missing
        // tray setting. Exceptions are reported and end here.
        GlobalObjects().PrintersInfo().SelectPrinter(param.Printer, param.Tray, param.DuplexMode);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
        WriteTrace(QStringLiteral("Erreur lors de la selection de l'imprimante"));
    }
    WriteTrace(QStringLiteral("<-Initialisation de l'imprimante"));
}

int ListPrinters(QString& printers, QString& defaultPrinter) {
    TPrintersInfo& info = GlobalObjects().PrintersInfo();
    if (info.IsEmpty()) {
        printers.clear();
        defaultPrinter.clear();
        return 0;
    }
    defaultPrinter = info.DefaultDevice;
    QStringList devices;
    for (const auto& p : info.Printers)
        devices << p->Device;
    printers = joinLines(devices);
    return info.Count();
}

int ListTrays(const QString& printer, QString& trays, QString& defaultTray, bool& touched) {
    TPrintersInfo& info = GlobalObjects().PrintersInfo();
    touched = true;
    if (info.IsEmpty()) {
        trays.clear();
        defaultTray.clear();
        return 0;
    }
    TPrinterInfo* p = info.Find(printer);
    // The texts stay untouched, and touched tells this 0 apart from the 0 returned for an empty
    // printer list or a printer without trays.
    if (!p) {
        touched = false;
        return 0;
    }
    if (p->TrayNames.isEmpty()) {
        // The caller gets one displayable entry as both list and default, although the count is 0
        // because it is no real tray.
        trays = QStringLiteral("Config. de l'imprimante");
        defaultTray = trays;
        return 0;
    }
    trays = joinLines(p->TrayNames);
    defaultTray = p->DefaultTray;
    return int(p->TrayNames.size());
}

} // namespace reportgen
