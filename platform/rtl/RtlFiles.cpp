/*
 * Splits, joins and checks file paths that may use either delimiter. The Extract functions and
 * ChangeFileExt are pure text work built on lastDelimiter and do not touch the disk. The existence
 * tests and the functions that create, delete or rename hand the path to Qt, and some of them turn
 * it into the '/' form first. Failures come back as false or an empty string rather than as
 * exceptions.
 */
#include "RtlFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rtl {

namespace {

qsizetype lastDelimiter(const QString& s) {
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (IsPathDelimiter(s[i]) || (i == 1 && s[i] == u':' && s[0].isLetter()))
            return i;
    // With -1, callers that add 1 get the whole text as name and an empty path.
    return -1;
}

QChar delimiterOf(const QString& path) {
    // The one the path uses last; '/' for a path without any.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (IsPathDelimiter(path[i]))
            return path[i];
    return PathDelim;
}

bool hasDrive(const QString& s) {
    return s.size() >= 2 && s[1] == u':' && s[0].isLetter();
}

} // namespace

bool IsPathDelimiter(QChar ch) {
    return ch == u'\\' || ch == u'/';
}

QString ExtractFileName(const QString& fileName) {
    return fileName.mid(lastDelimiter(fileName) + 1);
}

QString ExtractFilePath(const QString& fileName) {
    return fileName.left(lastDelimiter(fileName) + 1);
}

QString ExtractFileDir(const QString& fileName) {
    const qsizetype i = lastDelimiter(fileName);
    if (i < 0)
        return QString();
    // Keep the delimiter of a root: "/", "\", "C:\".
    if (IsPathDelimiter(fileName[i]) && (i == 0 || (i == 2 && hasDrive(fileName))))
        return fileName.left(i + 1);
    // "C:a.txt" gives "C:", since the colon belongs to the drive.
    if (fileName[i] == u':')
        return fileName.left(i + 1);
    return fileName.left(i);
}

QString ExtractFileDrive(const QString& fileName) {
    return hasDrive(fileName) ? fileName.left(2) : QString();
}

QString ExtractFileExt(const QString& fileName) {
    const qsizetype delim = lastDelimiter(fileName);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Covers both a missing dot (-1) and a dot in a folder: in "a.b/c" the dot is at 1, the
    // delimiter at 3. A name such as ".profile" counts wholly as extension.
    if (dot <= delim)
        return QString();
    return fileName.mid(dot);
}

QString ChangeFileExt(const QString& fileName, const QString& extension) {
    const qsizetype delim = lastDelimiter(fileName);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= delim)
        return fileName + extension;
    return fileName.left(dot) + extension;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
    if (!path.isEmpty() && IsPathDelimiter(path.back()))
        return path;
    return path + delimiterOf(path);
}

QString ExcludeTrailingPathDelimiter(const QString& path) {
    QString out = path;
    if (!out.isEmpty() && IsPathDelimiter(out.back()))
        out.chop(1);
    return out;
}

QString ToNativePath(const QString& path) {
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

bool FileExists(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    if (QFileInfo(fileName).isFile())
        return true;
    // On Linux '\' is a legal character in a file name, so the converted form is only a second
    // try.
    return fileName.contains(u'\\') && QFileInfo(ToNativePath(fileName)).isFile();
}

bool DirectoryExists(const QString& directory) {
    if (directory.isEmpty())
        return false;
    if (QFileInfo(directory).isDir())
        return true;
    return directory.contains(u'\\') && QFileInfo(ToNativePath(directory)).isDir();
}

bool ForceDirectories(const QString& directory) {
    const QString dir = ExcludeTrailingPathDelimiter(ToNativePath(directory));
    if (dir.isEmpty())
        return false;
    return QDir().mkpath(dir);
}

bool DeleteFile(const QString& fileName) {
    return QFile::remove(fileName);
}

bool RenameFile(const QString& oldName, const QString& newName) {
    // An existing target, file or folder, is refused, never overwritten.
    if (QFileInfo::exists(newName))
        return false;
    return QFile::rename(oldName, newName);
}

QString ExpandFileName(const QString& fileName) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(ToNativePath(fileName)));
}

QString GetCurrentDir() {
    return QDir::currentPath();
}

} // namespace rtl
