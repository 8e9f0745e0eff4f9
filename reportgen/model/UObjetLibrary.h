// The object library: a folder of small files, one report object each ("Objet<n>.<owner code>"),
// holding "OBJ240" and the object written as in a report file. AddObjetToLibrary stores a new one;
// the library window lists and reads them back.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace reportgen {

class TObjet;
class TParam;

// The library folder: the designer option "Bibliothèque" (ending with a separator) followed by
// "reportgen.obj", ending with "/".
QString ObjetLibraryFolder(const QString& libraryOption);
// File name of number n for an owner code (at most 5 characters are used).
QString ObjetLibraryFileName(int n, const QString& ownerCode);

// Stores the object as the first free "Objet<n>.<owner code>"; shows the French messages (unless
// the run is silent) and answers false when the folder is wrong or the file cannot be written.
bool AddObjetToLibrary(const TObjet& objet, const QString& libraryOption, const TParam& param);
// The same file layout written into an existing file (renaming in the library window).
bool SaveObjetFile(const TObjet& objet, const QString& path);
// The bytes of a library file for an object.
QByteArray EncodeObjetFile(const TObjet& objet);
// Reads an object file; null when it is not an object file (another signature); throws
// EEtaFormatError when the object record is damaged.
std::unique_ptr<TObjet> DecodeObjetFile(const QByteArray& bytes);
std::unique_ptr<TObjet> LoadObjetFile(const QString& path);
// Paths of the object files of an owner code in the folder, sorted by name; files whose first six
// bytes are neither "OBJ240" nor "OBJ200" are left out.
QStringList ListObjetLibrary(const QString& folder, const QString& ownerCode);

} // namespace reportgen
