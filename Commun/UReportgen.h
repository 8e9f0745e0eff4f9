#pragma once
// The program's binding to the report generator library: loads "reportgen.so" once from the
// program's folder, looks up its entries, builds the report data string and the list files the
// library merges, runs a report, and at the end unloads the library and deletes the list files
// it wrote. Without the library every run returns 0 and nothing is shown.
//
// List files are created in the temporary folder given at creation; a file that cannot be
// created or written raises std::runtime_error to the caller.

#include "Dialogs.h"

#include <QFile>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace commun {

class TReportgen {
public:
    // ownerCode: the program's application code; folders end with or without "/".
    TReportgen(const QString& programFolder, const QString& tempFolder, const QString& ownerCode);
    ~TReportgen();
    TReportgen(const TReportgen&) = delete;
    TReportgen& operator=(const TReportgen&) = delete;

    static constexpr int EntryCount = 11;
    static const char* const EntryNames[EntryCount];

    bool Loaded() const { return library_.isLoaded(); }
    QString LibraryName() const { return libraryName_; }
    void* Entry(int index) const { return entries_[index]; }
    QString DataString() const { return data_; }
    QStringList ListFiles() const { return listFiles_; }
    bool ListOpen() const { return listOpen_; }

    void Reset();
    void AddRecord(const QString& name, const QString& letter, const QString& value);
    // Typed records: C text, D "YYYYMMDD", H "HHNN", N a number written as NumberText does.
    void AddText(const QString& name, const QString& value);
    void AddDate(const QString& name, const QString& value);
    void AddTime(const QString& name, const QString& value);
    void AddNumber(const QString& name, double value);
    // A number in the user's locale, up to 15 significant digits, no group separator, whole
    // numbers without decimals.
    static QString NumberText(double value);
    void OpenList(const QString& name);
    void AddColumn(const QString& letter, const QString& name);
    void EndColumns();
    void NewRow();
    void AddValue(const QString& value);
    void CloseList();
    // Modes: 0 merge and print, 1 merge and preview, 2 editable preview (merged, neither
    // previewed nor printed by the library), 3 designer, 4 PDF file.
    int Run(int mode, const QString& reportFile, int copies, const QString& printer,
            const QString& tray);

    // The application's window handed to the library (a registered window handle), 0 for none.
    std::uintptr_t HostWindow = 0;
    dialogs::TSaveDialog PdfDialog;

private:
    void write(const QString& text);

    QLibrary library_;
    QString libraryName_;
    void* entries_[EntryCount] = {};
    QString data_;
    std::unique_ptr<QFile> listFile_;
    QStringList listFiles_;
    bool listOpen_ = false;
    bool firstRow_ = false;
    bool firstValue_ = false;
    QString programFolder_;
    QString tempFolder_;
    QString ownerCode_;
};

// A list value as the library's reader can take it back: the field separator and line breaks
// inside a value would shift or cut the row's columns.
QString ListValueText(const QString& value);

} // namespace commun
