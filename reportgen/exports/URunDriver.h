// The road of each run of the report library: parameters taken from the exports' arguments, the
// library set up, the report opened, merged with the host's data on the merge thread and handed
// packet by packet to the printer or the PDF writer; and the exports that work on a report file
// or a merged document. Texts here are already decoded: the extern "C" boundary converts them.
//
// A run that shows its pages opens the preview or the editable preview once the first packet is
// written, while the merge goes on; closing the window before the end stops the merge through
// the progress window. Without a display the runs merge and show nothing.
#pragma once

#include <QString>

namespace reportgen {

void LibraryLoad();
void LibraryUnload();

struct TRunEtatArgs {
    quintptr HostWindow = 0;
    QString ReportPath; // in/out
    int Merge = 1;
    bool Splash = false;
    QString OwnerCode;
    QString Printer;
    int Copies = 1;
    bool Preview = false;
    bool DirectPrint = false;
    QString Tray;
    bool Reserved = true;
    QString HostData;
    QString Extra;
};
int RunEtat(TRunEtatArgs& args);
int RunWiz(quintptr hostWindow, QString& reportPath, bool splash, const QString& ownerCode,
           const QString& printer, const QString& tray, const QString& hostData,
           const QString& extra);
int CreePDF(quintptr hostWindow, const QString& reportPath, const QString& pdfPath, bool splash,
            bool openAfter, const QString& hostData, const QString& extra);
int OuvreFus(quintptr hostWindow, const QString& catalogue, bool editable);
int ImprimeFus(const QString& catalogue, const QString& printer, const QString& tray, int copies,
               const QString& lines);

int InfosEtat(const QString& path, QString& version, QString& owner);
int ConvertEta(const QString& path, const QString* owner);
// The header text; -1 when it cannot be read.
int GetInfos(const QString& path, QString& text);
int SetInfos(const QString& path, const QString& lines);
void SetDroits(const QString& rights);
int ModifChamps(const QString& pathOrMask, const QString& renames);
void SetExportRTF(const QString& objet, const QString& path);
void ClearExportRTF();
void SetDebugInfo(const QString& toName, const QString& toAddress, const QString& subject,
                  const QString& info);

} // namespace reportgen
