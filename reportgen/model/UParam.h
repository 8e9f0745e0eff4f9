// Run parameters: the one object through which an export configures the report library (host
// window, report path, printer and tray, run flags, owner code, rights, RTF exports, the values of
// the extra lines, the host data string). One instance lives from library load to unload; the
// exports fill it and every other unit reads it. The forms' creation and look (CreateForm,
// InitForm) belong to the widgets layer above this one.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace reportgen {

// Mail settings of a run (embedded record).
struct St_Mail {
    QString ToName;
    QString ToAddress;
    QString Subject;
    QString Body;
    QString From;
    QString SmtpHost;
    int SmtpPort = 0;
    QString SmtpUser;
    int SendMailType = 0;
};

class TParam {
public:
    // imagePrintMode: the "[Images] ModeImpression" value of the settings file, read by the caller.
    explicit TParam(int imagePrintMode = 0);

    int ImagePrintMode = 0;
    quintptr HostWindow = 0;
    bool PdfMode = false;
    QString PdfName;
    bool OpenPdfAfter = false;
    QString ReportPath;
    QString SpoolTitle;
    QString Printer;
    QString Tray;
    int Copies = 0;
    bool ReservedFlag = false;
    int Merge = 0; // 0 = designer run
    bool Preview = false;
    bool DirectPrint = false;
    QString OwnerCode; // at most 5 characters
    int PacketSize = 0;
    QString WizardLines;
    QStringList Rights; // "name=value"
    St_Mail Mail;
    QString DebugToName;
    QString DebugToAddress;
    QString DebugSubject;
    QString DebugInfo;
    QString ArchiveFolder; // ends with a separator
    bool ArchiveAuto = false;
    QList<int> PageList; // 1-based page numbers, sorted; empty = all
    bool MergeOnly = false;
    bool SmoothPreview = false;
    quint32 BackgroundColour = 14807543; // RGB(247, 241, 225)
    QStringList RtfExports;              // "object name=file path"
    QChar FillChar;                      // null for none
    QChar DuplexMode;                    // null, '0', 'H' or 'V'
    QString HostData;
    int JpegQuality = 0;
    bool PrintFileName = false;
    bool Silent = false;
    bool HidePdfCreated = false;
    bool MergeWholeDocument = false;
    bool UseGlobalList = false;
    bool PdfOutlines = true;
    bool Thumbnails = true;
    bool StatusLines = false;
    QString TemporaryFolder; // ends with a separator
    QString MergeBaseFolder; // ends with a separator
    int PdfResolution = 0;
    bool KeepEtaFileName = false;
    QString JobId;

    // Fills the fields from the extra lines ("key=value" lines; CR LF, CR or LF).
    void ParseExtra(const QString& extraLines);
    // True unless the right's value is exactly "0" (an absent right is granted).
    bool HasDroit(const QString& right) const;
    // Sets the rights from a comma text of "name=value" items.
    void SetDroits(const QString& commaText);
    bool IsDesignMode() const { return Merge == 0; }
    // Copies the report file to the same folder and name with the extension ".bak".
    bool BackupFile() const;

    void AddRtfExport(const QString& objetName, const QString& path);
    void ClearRtfExports();
    // Writes the RTF text into the file that the RTF export list names for the object; false
    // when the object is not listed or the file cannot be written.
    bool WriteRtfExport(const QString& objetName, const QByteArray& rtf) const;
    void SetDebugInfo(const QString& toName, const QString& toAddress, const QString& subject,
                      const QString& info);

    // The page list as a comma text ("3,10,11,12").
    QString PageListText() const;
};

// The page list of a "Pages" value: "10-12; 3;x;5-4" gives 3, 10, 11, 12.
QList<int> ParsePageList(const QString& text);

} // namespace reportgen
