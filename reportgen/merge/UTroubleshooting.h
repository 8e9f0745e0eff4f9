// Troubleshooting files: everything a run used, gathered into the folder "reportgen.dbg" of a
// base folder so that it can be zipped and mailed to support: the host's data text as given
// ("Buffer.app") and rewritten with local copies of the files it names ("Buffer.txt"), the
// wizard description, the list files with the pictures and RTF documents of their rows
// ("Liste_<n>/"), the pictures and RTF documents of single fields, the report file and
// "DbgInfos.txt". Texts are written in Windows-1252. Passwords of connection strings
// ("Password=", "Pwd=") in the texts written and in the list files copied are replaced by "***".
//
// Failures: a file that cannot be copied is skipped silently; a text that cannot be written
// stops the work with the warning "Erreur lors de l'écriture dans le répertoire" (the error log
// in a silent run) and false.
#pragma once

#include <QString>

#include <functional>

namespace reportgen {

class TParam;
class TReportData;

// Sends the archive by mail: subject, body, file, recipient address, recipient name; the result
// of the mail sender. None installed: the archive is not mailed.
using TTroubleshootingMailer = std::function<int(const QString&, const QString&, const QString&,
                                                 const QString&, const QString&)>;
void SetTroubleshootingMailer(TTroubleshootingMailer mailer);
// Opens a folder in the desktop's file manager; null restores the desktop default.
void SetTroubleshootingFolderOpener(std::function<void(const QString&)> opener);

// Builds "<baseFolder>reportgen.dbg/" for the run. A run that reports its progress as status
// lines zips it when compress is set and asks and shows nothing; a silent run asks nothing and
// leaves it unzipped; otherwise the user is asked whether to zip and whether to mail. True when
// the folder was written (and zipped when that was chosen).
bool BuildTroubleshootingFiles(const TParam& param, const TReportData& data,
                               const QString& baseFolder, bool compress,
                               const QString& libraryFolder = QString());
// The same for the library's current run in the temporary base folder, never zipping in a
// status-line run; false without run parameters.
bool RunTroubleshooting();

// Zips every file below folder (sub-folders included, paths relative to folder, "/" as the
// separator) into archive, which may lie inside folder and is never part of itself. With
// deleteFiles the zipped files and the sub-folders are removed afterwards, and only when the
// archive was written. False when the archive could not be written.
bool ZipFolder(const QString& folder, const QString& archive, bool deleteFiles);

// The text with the value of every password item of the connection strings it holds replaced by
// "***", read as a connection reads them (ado::maskPasswords); a connection string ends at
// "@#@" or "]])" (line breaks belong to the value).
QString MaskSecrets(const QString& text);

} // namespace reportgen
