#pragma once
// Installer of a query-generator package (".maj" zip: "querydesk.xml" and the files it names):
// writes its parameter files and stored queries into RQ_FIC and their report layouts into
// RQ_ETA, adding what is new, replacing what the maker changed and keeping what the site
// modified. In script-only mode it writes loader files next to the owner's script instead.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dbupgrade {

class TMaj;
class TQuerydesk;

// One element of the package description with its children.
struct TXmlNode {
    QString Name;
    QString Text;
    std::vector<TXmlNode> Children;
};
// Throws std::runtime_error when the document cannot be read.
TXmlNode ParseXmlDocument(const QByteArray& bytes);
bool NodeHasValue(const TXmlNode& node, const QString& name);

// Extracts every entry of a zip archive into folder (overwriting); an entry whose name would
// leave the folder is refused and fails the whole extraction. Throws std::runtime_error.
void ExtractZipArchive(const QString& archive, const QString& folder);

class TRQ_Fic;

class TRQ_Eta {
public:
    explicit TRQ_Eta(TRQ_Fic& owner) : Owner(&owner) {}
    int Key = 0;
    QString Type;
    int DefaultFlag = 0;
    QString Name;
    QString File;
    TRQ_Fic* Owner;

    void LoadFromNode(const TXmlNode& node);
    bool Save();
    void Clear();
};

class TRQ_Fic {
public:
    explicit TRQ_Fic(TQuerydesk& package) : Package(&package) {}
    int Key = 0;
    QString Type;
    QString Database;
    QString Code;
    int Level = 0;
    QString Signature;
    QString Version;
    QString Title;
    QString Author;
    QString CreationDate;
    QString Modifier;
    QString ModificationDate;
    QString Description;
    int DesignFlag = 1;
    double Crc = 0;
    QString File;
    std::vector<std::unique_ptr<TRQ_Eta>> Documents;
    TQuerydesk* Package;

    void LoadFromNode(const TXmlNode& node);
    bool Save();
    void Clear();
};

class TQuerydesk {
public:
    TQuerydesk(const QString& packagePath, TMaj& owner);
    ~TQuerydesk();
    TQuerydesk(const TQuerydesk&) = delete;
    TQuerydesk& operator=(const TQuerydesk&) = delete;

    QString PackageFile;
    QString ExtractionFolder; // ends with "/"
    TMaj* Owner;
    QString QueryControlFile;
    QString ReportControlFile;
    QString QueryDataFile;
    QString ReportDataFile;
    bool QueryDataWritten = false;
    bool ReportDataWritten = false;
    std::vector<std::unique_ptr<TRQ_Fic>> ParameterEntries;
    std::vector<std::unique_ptr<TRQ_Fic>> QueryEntries;
    QStringList QueryDataLines;
    QStringList ReportDataLines;

    bool Import();
    bool Extract();
    void ReadEntries(const TXmlNode& root);
    bool WriteQueryControlFile();
    bool WriteReportControlFile();
    void AddQueryLoaderLine(const QString& line);
    void AddReportLoaderLine(const QString& line);
    void ClearWorkFolder();
    bool ScriptOnly() const;
    // The path of a content file named by the description; empty when the name would leave the
    // extraction folder.
    QString ContentPath(const QString& file) const;
    static QString FlattenLine(const QString& line);
};

// The installer behind the updater's query-package operations, for the updater that runs the
// operation (TMaj::PackageOwner); the flag "parameters only" changes nothing in the install.
bool InstallQueryPackageFile(const QString& path, bool parametersOnly, QString& queryControl,
                             QString& reportControl, QString& tempFolder);

} // namespace dbupgrade
