// File-name helpers. Paths stored by the old desktop programs use '\', Linux ones '/': both are
// accepted as delimiters, and a delimiter that is added is the one the path already uses
// ('/' when it has none).
#pragma once

#include <QString>

namespace rtl {

constexpr QChar PathDelim = u'/';

bool IsPathDelimiter(QChar ch);
// "C:\a\b.txt" -> "b.txt"; "a/b/" -> "".
QString ExtractFileName(const QString& fileName);
// Folder with its trailing delimiter ("C:\a\b.txt" -> "C:\a\").
QString ExtractFilePath(const QString& fileName);
// Folder without its trailing delimiter, except a root ("/a" -> "/", "C:\a" -> "C:\").
QString ExtractFileDir(const QString& fileName);
// "C:" from "C:\a", else "".
QString ExtractFileDrive(const QString& fileName);
// Extension with its dot (".txt"), "" when none; a dot in a folder name does not count.
QString ExtractFileExt(const QString& fileName);
// Replaces or appends the extension; extension includes its dot ("" removes it).
QString ChangeFileExt(const QString& fileName, const QString& extension);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
// '\' -> '/', for handing a stored path to the file system.
QString ToNativePath(const QString& path);

// When the path as given does not exist and holds '\', the '/' form is tried too.
bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& directory);
// Creates every missing folder of the path; true when it exists at the end.
bool ForceDirectories(const QString& directory);
bool DeleteFile(const QString& fileName);
bool RenameFile(const QString& oldName, const QString& newName);
// Absolute path against the current folder, "." and ".." resolved.
QString ExpandFileName(const QString& fileName);
QString GetCurrentDir();

} // namespace rtl
