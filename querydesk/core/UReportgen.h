#pragma once
// querydesk's binding to the report library: one object for the program that loads
// "reportgen.so" beside the program, binds its eight entries, gathers a run's report data,
// wizard parameters and temporary files, and calls RunEtat or RunWiz. Also the writer of the
// result files the report merges (TListeReportgen), one document of an entry (TEtat), the
// header of a report file (TInfosEtat) and the printers and trays the library reports.
//
// Texts cross to the library in fixed buffers (paths, printer and tray 256 bytes, owner code 8,
// data and parameters 64 KB); a longer text is refused with a French message, never cut or
// written past its buffer.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class QLibrary;

namespace querydesk {

inline const QString kDefaultPrinter = QStringLiteral("Imprimante par défaut");
inline const QString kDefaultTray = QStringLiteral("Bac par défaut");
inline const QString kPrinterTray = QStringLiteral("Config. de l'imprimante");

struct TInfosEtat {
    QString Title, Author, Version, Comment, CreatedDate, CreatedTime, ModifiedDate, ModifiedTime;
    QString Text;
    void Parse(const QString& text);
};

struct TImprimante {
    QString Name;
    QStringList Trays;
};

class TInfoImprimantes {
public:
    std::vector<std::unique_ptr<TImprimante>> Printers;
    QStringList Names;
    void Clear();
    int Count() const { return int(Printers.size()); }
    // Ignoring case; nullptr when absent.
    TImprimante* Find(const QString& name) const;
};

// One document (row of RQ_ETA) of a stored query or collection.
class TEtat {
public:
    int Id = -1;
    bool Default = false;
    bool Standard = false;
    QString Name;
    QString Printer = kDefaultPrinter;
    QString Tray = kDefaultTray;
    int Copies = 1;
    QString ReportPath;
    bool Modified = false;
    bool NameChanged = false;

    void SetId(int v);
    void SetDefault(bool v);
    void SetName(const QString& v);
    void SetPrinter(const QString& v);
    void SetTray(const QString& v);
    void SetCopies(int v);
    void ClearChanges();
    void CopyFrom(const TEtat& source, const QString& name);
};

class TReportgen;

// A result file: the column block, then one line a row between ":#Données" marks. The file
// exists already (a temporary file); the writer opens it, never creates it.
class TListeReportgen {
public:
    struct Column {
        QString Letter, Name;
        long double Total = 0;
    };
    TListeReportgen();
    ~TListeReportgen();
    TListeReportgen(const TListeReportgen&) = delete;
    TListeReportgen& operator=(const TListeReportgen&) = delete;

    std::vector<Column> Columns;
    QStringList Values;
    QString FileName;
    int RowCount = 0;

    void AddColumn(const QString& letter, const QString& name);
    // Remembers the path and writes the column block; false when the file cannot be written.
    bool SetFileName(const QString& path);
    void AddValue(int column, const QString& value);
    bool WriteRow();
    // Without rows: the empty data block, written once.
    bool WriteEmptyBlock();
    // "_Totaux:" + name records of the number columns ("0.00", the system's decimal separator).
    void AddTotals(TReportgen& reportgen) const;
    // Flushes and closes the file (also done when the writer goes).
    bool Close();

private:
    // Opened once by SetFileName: a result of many rows is not reopened for each.
    std::unique_ptr<QFile> m_file;
    bool m_markPending = false; // the rows' closing mark is written by the next step
    bool WritePendingMark();
};

class TReportgen {
public:
    static constexpr int EntryCount = 8;
    static const char* const EntryNames[EntryCount];

    // libraryPath empty: "reportgen.so" in the program's folder.
    explicit TReportgen(const QString& libraryPath = {});
    ~TReportgen();
    TReportgen(const TReportgen&) = delete;
    TReportgen& operator=(const TReportgen&) = delete;

    bool Loaded() const;
    void* Entry(int index) const { return m_entries[index]; }

    std::uintptr_t Window = 0;
    QString ReportPath;
    int Mode = 0; // 0 preview, 1 editable preview, 2 direct print, 3 design
    bool SpareFlag = false, Splash = false, RunFlag = true;
    QString OwnerCode = QStringLiteral("REQ");
    QString Printer, Tray;
    int Copies = 1;
    QStringList Records;
    QStringList RunParameters;
    QStringList WizardParameters;
    QStringList TempFiles;
    TInfoImprimantes Printers;
    TInfosEtat Infos;
    // The current entry: its type ("R", "C") and the signature of its parameter file.
    QString EntryType, EntrySignature;
    // A run that changed the report stores it through this (the document's row).
    std::function<void(TEtat&)> OnReportChanged;

    void Reset();
    void ClearData();
    void SetEntry(const QString& type, const QString& signature);
    void AddRecord(const QString& type, const QString& name, const QString& value);
    void AddParameter(const QString& name, const QString& value);
    int AddTempFile(const QString& path);
    void DeleteTempFiles();
    int LoadPrinters();
    int ReadInfos();
    int WriteInfos();
    // RunEtat's result: 1 printed, -1 printer error, else 0 (also when a text does not fit or
    // the entry is missing).
    int Run(TEtat* document, bool& changed);
    int RunWizard();
    QString DataString() const;

private:
    bool fits(const QString& what, const QByteArray& bytes, qsizetype size) const;
    void* getEntry(const char* name);
    std::unique_ptr<QLibrary> m_library;
    void* m_entries[EntryCount] = {};
};

// A value as a row line can carry it: the separator and line breaks would shift the columns.
QString ResultValueText(const QString& value);

} // namespace querydesk
