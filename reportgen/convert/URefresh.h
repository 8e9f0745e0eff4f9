// What reportrefresh does without its window: the listed report files with the version and
// owner code the report library reads in them, the run that upgrades each file through the
// library (or, for a file already in the library's layout, writes only its owner field), and the
// direct write of the owner field with the file times kept. The library's InfosEtat and
// ConvertEta are linked at load time: the program does not start without reportgen.so.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

extern "C" {
int InfosEtat(const char* path, char* version, char* owner);
int ConvertEta(const char* path, const char* owner);
}

namespace reportrefresh {

// The layout the library writes; a file already in it is not converted again.
inline const QString kCurrentVersion = QStringLiteral("260");

struct TEtat {
    QString FilePath;
    QString ReportName;
    QString Version; // "240" for "ETA240"
    QString OwnerCode;
    bool Readable = false;
};

// Fills an entry through the library's InfosEtat.
std::unique_ptr<TEtat> ReadEtat(const QString& path);

struct TRunCounters {
    int Converted = 0, Errors = 0, Unchanged = 0;
};

// One file's run. newOwner: the owner code to stamp (null: keep the file's). The result text
// as the result list shows it; counters updated.
QString RunEtat(const TEtat& etat, const QString* newOwner, TRunCounters& counters);

// Writes the owner code (at most 8 characters, zero-filled to 8 bytes) at offset 24 of the
// file; its access and modification times are set back afterwards. False when the file cannot
// be written (it is then left as it was).
bool WriteOwnerCode(const QString& path, const QString& owner);

// The "*.eta" files of a folder (not its sub-folders), in the order the system lists them.
QStringList FolderReports(const QString& folder);

// The summary of an interactive run.
QString Summary(const TRunCounters& counters);

} // namespace reportrefresh
