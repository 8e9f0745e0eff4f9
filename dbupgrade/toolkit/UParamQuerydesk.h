#pragma once
// Installer of a query-generator package (".maj" zip: "querydesk.xml" and the files it names):
// writes its parameter files and stored queries into RQ_FIC and their report layouts into
// RQ_ETA, adding what is new, replacing what the maker changed and keeping what the site
// modified. In script-only mode it writes loader files next to the owner's script instead.
//
// The package is extracted into a fresh private folder (mode 0700, "querydeskParam.XXXXXX" in
// the temporary folder), removed with its sub-folders afterwards; in script-only mode it stays
// when loader files point into it. Extraction is bounded (see the limits below): the archive's
// declared sizes are checked before anything is written, the bytes actually read are counted
// against them while each entry is streamed to disk, and any read or write error fails the
// package before a row is written.
//
// Loader data files enclose every field in double quotes (doubled inside), as the control
// files declare with OPTIONALLY ENCLOSED BY '"'; a field holding a control character the loader
// cannot read inside a record (a carriage return left alone, a form feed) is refused. A pair of
// loader files that cannot be written whole is removed and fails the package.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dbupgrade {

// Limits of a package's content (the packages the maker ships are a few megabytes):
constexpr qint64 kMaxPackageEntrySize = 64ll << 20;  // bytes of one entry once extracted
constexpr qint64 kMaxPackageTotalSize = 256ll << 20; // bytes of all entries once extracted
constexpr int kMaxPackageEntries = 10000;            // entries of one archive
constexpr qint64 kMaxPackageRatio = 100;             // extracted bytes per compressed byte...
constexpr qint64 kPackageRatioFloor = 1ll << 20;     // ...for entries larger than this

struct TZipLimits {
    qint64 MaxEntrySize = kMaxPackageEntrySize;
    qint64 MaxTotalSize = kMaxPackageTotalSize;
    int MaxEntries = kMaxPackageEntries;
    qint64 MaxRatio = kMaxPackageRatio;
    qint64 RatioFloor = kPackageRatioFloor;
};
// The limits the package installer applies (the constants above; tests lower them).
TZipLimits& QueryPackageLimits();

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
// leave the folder, an archive over the limits (declared or found while reading) and any read
// or write error fail the whole extraction. Throws std::runtime_error with a French message.
void ExtractZipArchive(const QString& archive, const QString& folder,
                       const TZipLimits& limits = TZipLimits());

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
    // One loader data line: each field flattened, enclosed in double quotes (doubled inside) and
    // joined with "|". False, with line untouched, when a field cannot be written safely.
    static bool LoaderLine(const QStringList& fields, QString& line);
};

// The installer behind the updater's query-package operations, for the updater that runs the
// operation (TMaj::PackageOwner); the flag "parameters only" changes nothing in the install.
bool InstallQueryPackageFile(const QString& path, bool parametersOnly, QString& queryControl,
                             QString& reportControl, QString& tempFolder);

} // namespace dbupgrade
