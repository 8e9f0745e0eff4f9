#pragma once
// Version texts of programs and libraries. The build writes "FileVersion=<version>" into a
// section of its own (".kalmora_version", see kalmora_version_text in cmake/Kalmora.cmake) of
// each ELF file; the text is read from the file's bytes, without loading it.
//
// Versions compare by their number parts (2.10.0 is later than 2.2.7); a missing part counts 0.

#include <QString>

namespace querydesk {

// The version written into the file; empty when the file has none or is not ELF.
QString ReadEmbeddedVersion(const QString& path);
// With versionOnly the version alone; otherwise "v. " + version + " " (when there is one)
// followed by " du " and the file's date "d mmmm yyyy - hh:nn". Empty for a missing file.
QString GetFileVersionText(const QString& path, bool versionOnly);
// <0, 0, >0 as a is older than, the same as or later than b.
int CompareVersions(const QString& a, const QString& b);

// The report library beside the program and its oldest accepted version.
inline constexpr const char* kReportLibraryName = "reportgen.so";
inline constexpr const char* kReportLibraryMinimum = "2.2.7";

// Checks the report library of the program's folder; false with the caption and the message
// of the refusal ("Le module REPORTGEN n'a pas été trouvé", a version too old or none).
bool CheckReportLibrary(const QString& programFolder, QString& caption, QString& message);

} // namespace querydesk
