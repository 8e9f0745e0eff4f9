#pragma once
// Importer of a data package: a "DatabaseExport" XML document (UTF-8), usually zipped into a
// ".dbe" file, holding tables, their columns and lines of values. Each line is written by an
// upsert on the columns marked as key. Errors are collected as texts, one per failure; the
// importer shows no dialog. A count or boolean attribute that is not a number raises
// EDataExportFormat to the caller.
//
// Safety: the archive is extracted whole into a fresh private folder (entries leaving it are
// refused, every entry's checksum is verified) before anything is written; table and column
// names are accepted only when the connected schema has them and are written quoted; every
// value is a bound parameter. A line whose blob cannot be decoded is not written.

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class QDomElement;

namespace dbupgrade {

class TRunConnexion;

class EDataExportFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TExportedColumn {
public:
    int ColumnId = 0;
    QString Name;
    bool UsedInWhere = false;
    bool AutoIncrement = false;
    int DataType = 0; // ADO DataTypeEnum
    int Size = 0;
    QStringList Values;

    bool IsBlob() const;
    bool IsText() const;
};

class TExportedTable {
public:
    QString Name;
    std::vector<std::unique_ptr<TExportedColumn>> Columns;

    TExportedColumn* GetColumn(int index) const;
    TExportedColumn* FindColumn(const QString& name) const;
    QString GetValue(int line, const QString& column) const;
    void AddValue(const QString& column, const QString& text);
    int LineCount() const;
    int KeyColumnCount() const;
    TExportedColumn* GetKeyColumn(int index) const;
};

class TDatabaseExport {
public:
    // Written on the run's main connection.
    explicit TDatabaseExport(const TRunConnexion& run);

    QString Version;
    QString ApplicationCode;
    QString CreationTime; // set at creation, never read from the package
    QString Author;
    QString SourceFile;
    std::vector<std::unique_ptr<TExportedTable>> Tables;
    QStringList Errors;
    QString ScriptFile;

    // Clears the errors, loads and, when the load succeeded, writes on the main connection.
    bool Import(const QString& path);
    bool LoadFromFile(const QString& path);
    bool WriteRows();
    // Path of the extracted XML in the private folder, empty on failure.
    QString Extract(const QString& path);
    static bool DecodeToFile(const QString& path, const QString& base64);
    TExportedTable* GetTable(int index) const;
    void Clear();

private:
    bool writeTable(TExportedTable& table);
    QString schemaIdentifier(const QString& name) const;
    const TRunConnexion* run_; // not owned
    QString folder_; // private extraction and blob folder of this import
    std::shared_ptr<void> folderOwner_;
};

// Text of the first element that the "/"-separated path selects below node, empty when none;
// a text that is not valid UTF-8 gives an empty text.
QString ReadNodeText(const QDomElement& node, const QString& path);

// The toolkit's package service: imports one package, fills the report lines.
bool ImportDataPackageFile(const TRunConnexion& run, const QString& path, const QString& scriptFile,
                           QStringList& report);

} // namespace dbupgrade
