/*
 * Reads the version and owner code of report files through InfosEtat, then has ConvertEta upgrade
 * each one or, when its version already equals kCurrentVersion, writes the owner field directly. A
 * caller takes paths from FolderReports, makes a TEtat of each with ReadEtat and passes it to
 * RunEtat, which adds the outcome to the caller's TRunCounters for Summary. RunEtat decides from
 * the version stored in the TEtat and does not read the file again, so an entry has to be fresh
 * when it is run.
 */
#include "URefresh.h"

#include "Cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace reportrefresh {

namespace {

struct TFileTimes {
    QDateTime Accessed, Modified;
};

TFileTimes ReadTimes(const QString& path) {
    const QFileInfo info(path);
    return {info.lastRead(), info.lastModified()};
}

// Linux keeps no settable birth time: access and modification come back.
void SetTimes(const QString& path, const TFileTimes& times) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return;
    f.setFileTime(times.Accessed, QFileDevice::FileAccessTime);
    f.setFileTime(times.Modified, QFileDevice::FileModificationTime);
}

} // namespace

std::unique_ptr<TEtat> ReadEtat(const QString& path) {
    auto etat = std::make_unique<TEtat>();
    etat->FilePath = path;
    etat->ReportName = QFileInfo(path).completeBaseName();
    char version[16] = {};
    char owner[16] = {};
    if (InfosEtat(rtl::toCp1252(path).constData(), version, owner) == 1) {
        etat->Readable = true;
        // Drops the three letters in front, so "ETA240" is kept as "240", the form RunEtat
        // compares with kCurrentVersion. When InfosEtat fails, Version stays empty and RunEtat
        // goes on to ConvertEta.
        etat->Version = rtl::fromCp1252(version).mid(3);
        etat->OwnerCode = rtl::fromCp1252(owner);
    }
    return etat;
}

bool WriteOwnerCode(const QString& path, const QString& owner) {
    const TFileTimes times = ReadTimes(path);
    // The cut comes after the conversion to Windows-1252, so it counts bytes. The zero fill makes
    // a short code cover the whole of a longer old one: "CIM" is written as three letters and five
    // zeros.
    QByteArray field = rtl::toCp1252(owner).left(8);
    field.resize(8, '\0');
    bool ok = false;
    {
        QFile f(path);
        // The field takes bytes 24 to 31, so a file under 32 bytes is refused before it is opened;
        // writing there would make it longer.
        if (f.size() >= 32 && f.open(QIODevice::ReadWrite) && f.seek(24))
            ok = f.write(field) == 8 && f.flush();
    }
    // The inner block has closed the file by now, so its own close cannot move the times set here.
    if (ok)
        SetTimes(path, times);
    return ok;
}

QString RunEtat(const TEtat& etat, const QString* newOwner, TRunCounters& counters) {
    if (etat.Version == kCurrentVersion) {
        QString result = QStringLiteral("Déjà en v. ") + kCurrentVersion;
        if (newOwner && !WriteOwnerCode(etat.FilePath, *newOwner)) {
            ++counters.Errors;
            return result + QStringLiteral(" : Erreur");
        }
        // A file already in the current layout counts as unchanged even when its owner code was
        // just written.
        ++counters.Unchanged;
        return result;
    }
    // Held in a local because ConvertEta gets a pointer into these bytes; without a new owner it
    // gets null instead.
    const QByteArray owner = newOwner ? rtl::toCp1252(newOwner->left(8)) : QByteArray();
    const int done = ConvertEta(rtl::toCp1252(etat.FilePath).constData(),
                                newOwner ? owner.constData() : nullptr);
    if (done == 1) {
        ++counters.Converted;
        return etat.Version + QStringLiteral(" -> ") + kCurrentVersion + QStringLiteral(" : OK");
    }
    ++counters.Errors;
    return etat.Version + QStringLiteral(" -> ") + kCurrentVersion + QStringLiteral(" : Erreur");
}

QStringList FolderReports(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.eta")}, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString Summary(const TRunCounters& c) {
    return QStringLiteral("Traîtement terminé...\r\nEtats convertis : %1\r\nErreurs :         %2\r\n"
                          "Non modifiés :    %3")
        .arg(c.Converted)
        .arg(c.Errors)
        .arg(c.Unchanged);
}

} // namespace reportrefresh
