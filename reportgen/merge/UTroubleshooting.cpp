/*
 * Builds a folder holding what is needed to look into a report run again: the host's data, the
 * field values, the list files, the pictures and documents they name, the report itself and a
 * short information text. BuildTroubleshootingFiles empties the folder's earlier files, lets
 * WriteFolder fill it, then may zip, mail and open it depending on the run's settings. Texts pass
 * through MaskSecrets before they are written. A text that can't be written stops the whole job
 * through EWriteFailure, while a picture or list file that can't be copied is simply absent. The
 * mailer and the folder opener are process-wide hooks, to be set before the run that needs them.
 */
#include "UTroubleshooting.h"

#include "UDocument.h"
#include "UDonnees.h"
#include "UGlobals.h"
#include "UParam.h"
#include "UReportServices.h"

#include "AdoConnectionSyntax.h"
#include "Cp1252.h"
#include "Dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace reportgen {
namespace {

const QString kFolderName = QStringLiteral("reportgen.dbg");
// Created inside the folder it compresses, which is why ZipFolder has to leave its own archive out
// of the file list.
const QString kArchiveName = QStringLiteral("reportgen.dbg.zip");
// A record is its values joined by kSep between these two marks. Record writes this form,
// RowValues reads it, and MaskSecrets relies on the same marks, so they must change together.
const QString kRecordStart = QStringLiteral("([[");
const QString kRecordEnd = QStringLiteral("]])");
const QString kSep = QStringLiteral("@#@");

// Built on first use and empty until SetTroubleshootingMailer fills it; an empty mailer means mail
// is only traced as not available.
TTroubleshootingMailer& Mailer() {
    static TTroubleshootingMailer mailer;
    return mailer;
}

std::function<void(const QString&)>& FolderOpener() {
    static std::function<void(const QString&)> opener;
    return opener;
}

// A text of the folder could not be written.
struct EWriteFailure : std::runtime_error {
    // The text never reaches the user: WarnWriteFailure makes its own message from the folder's
    // name.
    EWriteFailure() : std::runtime_error("write") {}
};

void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EWriteFailure();
    // Masking comes before the encoding because it works on the text, and the byte count below
    // must be that of the masked text.
    const QByteArray bytes = rtl::toCp1252(MaskSecrets(text));
    if (file.write(bytes) != bytes.size())
        throw EWriteFailure();
    // Buffered bytes may reach the disk only at close, so a full disk can show up in the error
    // state after it and not in write.
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw EWriteFailure();
}

// Copies replacing; a failure is not reported.
void CopyFile(const QString& source, const QString& target) {
    // When both names lead to the same file, removing the target would delete the source, so
    // nothing is done.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return;
    // QFile::copy refuses to overwrite, hence the removal first.
    QFile::remove(target);
    QFile::copy(source, target);
}

// Copies a text file with its passwords masked; like a copy, a failure is not reported, and a
// copy that could not be written whole is removed.
void CopyMaskedText(const QString& source, const QString& target) {
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return;
    const QString text = rtl::fromCp1252(bytes);
    const QString masked = MaskSecrets(text);
    // With nothing to mask the file is copied byte for byte, so bytes that wouldn't survive the
    // decoding and encoding stay as they were.
    if (masked == text) {
        CopyFile(source, target);
        return;
    }
    QFile::remove(target);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray outBytes = rtl::toCp1252(masked);
    // The flush brings out late write errors while the result can still decide whether the copy is
    // kept.
    const bool written = out.write(outBytes) == outBytes.size() && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError)
        QFile::remove(target);
}

// True for a drive path, a network path or a rooted Unix path: "C:\a.png" has ":\" at index 1.
// "C:/a.png" and ".\a.png" are not matched.
bool IsPathValue(const QString& value) {
    return value.mid(1, 2) == QLatin1String(":\\") || value.startsWith(QLatin1String("\\\\")) ||
           value.startsWith(u'/');
}

// The existing file a field value names, or empty. ".\" values are looked for in the report's
// folder, then in the library's folder.
QString ExistingFile(const QString& value, const QString& reportFolder,
                     const QString& libraryFolder) {
    // The first candidate that is a regular file wins. With the report in /r and the library in
    // /lib, ".\img\a.png" tries /r/img/a.png, then /lib/img/a.png. A bare name such as "a.png"
    // gives no candidate and so an empty result, and a folder is never accepted.
    if (value.isEmpty())
        return QString();
    QStringList candidates;
    if (value.startsWith(QLatin1String(".\\")) || value.startsWith(QLatin1String("./"))) {
        const QString rel = QString(value.mid(2)).replace(u'\\', u'/');
        if (!reportFolder.isEmpty())
            candidates << QDir(reportFolder).filePath(rel);
        if (!libraryFolder.isEmpty())
            candidates << QDir(libraryFolder).filePath(rel);
    } else if (IsPathValue(value)) {
        candidates << HostPath(value);
    }
    for (const QString& c : candidates) {
        const QFileInfo info(c);
        if (info.exists() && info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

QString Record(const QString& name, const QString& letter, const QString& value) {
    return kRecordStart + name + kSep + letter + kSep + value + kRecordEnd;
}

// The form under which Buffer.txt names a file copied beside it, so that the folder can be moved:
// "/data/img/a.png" becomes ".\a.png".
QString LocalName(const QString& path) {
    return QStringLiteral(".\\") + QFileInfo(path).fileName();
}

// The values of one data row, in the order of the declared columns.
QStringList RowValues(const QString& row) {
    const qsizetype start = row.indexOf(kRecordStart);
    if (start < 0)
        return {};
    QString body = row.mid(start + kRecordStart.size());
    // The last end mark closes the row, so an earlier "]])" inside a value does not cut it short.
    // "([[a@#@@#@c]])" gives "a", an empty value and "c"; empty values must be kept because
    // columns are found by position.
    const qsizetype end = body.lastIndexOf(kRecordEnd);
    if (end >= 0)
        body.truncate(end);
    return body.split(kSep);
}

bool HasFileColumns(const TListe& liste) {
    for (const auto& f : liste.Fields)
        if (f->TypeLetter == 'I' || f->TypeLetter == 'W')
            return true;
    return false;
}

// Copies the files named by the picture and RTF columns of every row into sub.
void CopyListFiles(const TListe& source, const QString& sub, const QString& reportFolder,
                   const QString& libraryFolder) {
    std::vector<int> columns;
    int index = 0;
    for (const auto& f : source.Fields) {
        if (f->Name.startsWith(QLatin1String("_Variables:Compteurs")))
            break;
        if (f->TypeLetter == 'I' || f->TypeLetter == 'W')
            columns.push_back(index);
        ++index;
    }
    TListe liste; // a reader of its own: the run's list may be in use
    liste.Name = source.Name;
    liste.DataFilePath = source.DataFilePath;
    if (!OpenListe(liste))
        return;
    // The row read by OpenListe is handled before NextListe is called, so the first row is not
    // skipped.
    while (!liste.EndOfData) {
        const QStringList values = RowValues(liste.CurrentRow);
        for (int c : columns) {
            // A row may hold fewer values than declared columns.
            if (c >= values.size())
                continue;
            const QString file = ExistingFile(values[c], reportFolder, libraryFolder);
            if (!file.isEmpty())
                CopyFile(file, QDir(sub).filePath(QFileInfo(file).fileName()));
        }
        NextListe(liste);
    }
    CloseListe(liste);
}

bool Confirm(const QString& text) {
    return dialogs::MessageDlg(text, dialogs::mtConfirmation,
                               dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}) ==
           dialogs::mrYes;
}

// The hook replaces the desktop call entirely when it is set.
void OpenFolder(const QString& folder) {
    if (FolderOpener())
        FolderOpener()(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Steps that write the folder's content; throws EWriteFailure.
void WriteFolder(const TParam& param, const TReportData& data, const QString& folder,
                 const QString& libraryFolder) {
    // The folder name passed in must end with a slash, since file names are simply appended to it.
    // An empty report path leaves the report folder empty, which ExistingFile then passes over.
    const QString reportFolder =
        param.ReportPath.isEmpty() ? QString() : QFileInfo(param.ReportPath).absolutePath();
    WriteText(folder + QStringLiteral("Buffer.app"), param.HostData);

    QString buffer;
    for (const auto& f : data.SingleFields) {
        const QString file =
            f->TypeLetter == 'I' ? ExistingFile(f->Value, reportFolder, libraryFolder) : QString();
        // A picture that is found is copied and its record points to the copy. One that is not
        // found keeps its original value, so the record still shows what the run was given.
        if (!file.isEmpty()) {
            CopyFile(file, folder + QFileInfo(file).fileName());
            buffer += Record(f->Name, QStringLiteral("I"), LocalName(file));
        } else {
            buffer += Record(f->Name, QString(QChar(f->TypeLetter)), f->Value);
        }
    }
    // Only the lists' names and local file names are recorded here; the files themselves follow in
    // the loop further down, under the same names.
    for (const auto& l : data.Lists)
        buffer += Record(l->Name, QStringLiteral("L"), LocalName(l->DataFilePath));
    for (const auto& doc : data.RtfDocuments) {
        if (doc->Name.contains(QLatin1String("::")))
            continue;
        // The source can be a path or something else, such as the document's own text; only a path
        // whose file exists is replaced by a local name.
        QString value = doc->RtfSource;
        if (IsPathValue(value)) {
            const QString file = ExistingFile(value, reportFolder, libraryFolder);
            if (!file.isEmpty()) {
                CopyFile(file, folder + QFileInfo(file).fileName());
                value = LocalName(file);
            }
        }
        buffer += Record(doc->Name, QStringLiteral("W"), value);
    }
    WriteText(folder + QStringLiteral("Buffer.txt"), buffer);

    if (!param.WizardLines.isEmpty())
        WriteText(folder + QStringLiteral("Wizard.txt"),
                  param.WizardLines + QStringLiteral("\r\n"));

    for (size_t n = 0; n < data.Lists.size(); ++n) {
        const TListe& liste = *data.Lists[n];
        if (!liste.DataFilePath.isEmpty())
            CopyMaskedText(liste.DataFilePath, folder + QFileInfo(liste.DataFilePath).fileName());
        if (!HasFileColumns(liste))
            continue;
        // Numbered by position in the run's lists, from 0, so the third list uses Liste_2 even
        // when the first two have no file columns. The subfolder must exist before the copies, as
        // CopyFile makes none.
        const QString sub = folder + QStringLiteral("Liste_") + QString::number(n);
        if (!QDir().mkpath(sub))
            throw EWriteFailure();
        CopyListFiles(liste, sub, reportFolder, libraryFolder);
        QDir().rmdir(sub); // only succeeds when it stayed empty
    }

    if (!param.ReportPath.isEmpty())
        CopyFile(param.ReportPath, folder + QFileInfo(param.ReportPath).fileName());
    QStringList info{QString::fromUtf8("Fichiers de d\xc3\xa9pannage"),
                     QStringLiteral("reportgen ") + GetVersionText(),
                     QStringLiteral("Code appelant : ") + param.OwnerCode, QString()};
    if (!param.DebugInfo.isEmpty())
        info << QString() << QStringLiteral("Autres informations : ") << QString()
             << param.DebugInfo;
    WriteText(folder + QStringLiteral("DbgInfos.txt"),
              info.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void WarnWriteFailure(const TParam& param, const QString& folder) {
    const QString text = QString::fromUtf8("Erreur lors de l'\xc3\xa9"
                                           "criture dans le r\xc3\xa9pertoire\n") +
                         folder;
    // A silent run must not stop on a dialog, so the message goes to the log.
    if (param.Silent)
        LogError(text);
    else
        dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
}

} // namespace

void SetTroubleshootingMailer(TTroubleshootingMailer mailer) {
    Mailer() = std::move(mailer);
}

void SetTroubleshootingFolderOpener(std::function<void(const QString&)> opener) {
    FolderOpener() = std::move(opener);
}

QString MaskSecrets(const QString& text) {
    // A connection string of the host's text or of a list file is a field value: it ends with
    // its field or its record, line breaks included (list values may span lines).
    static const QStringList fieldEnds = {kSep, kRecordEnd};
    return ado::maskPasswords(text, fieldEnds);
}

bool ZipFolder(const QString& folder, const QString& archive, bool deleteFiles) {
    const QDir root(folder);
    const QString archivePath = QFileInfo(archive).absoluteFilePath();
    // Folders still to visit are taken from the front, so in the folders list a parent always
    // comes before its children.
    QStringList files, folders, pending{root.absolutePath()};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        for (const QFileInfo& f :
             dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (f.absoluteFilePath() != archivePath)
                files << f.absoluteFilePath();
        for (const QFileInfo& d :
             dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            // Linked folders are not entered: they could loop back or lead outside the root.
            if (d.isSymLink())
                continue;
            folders << d.absoluteFilePath();
            pending << d.absoluteFilePath();
        }
    }
    int error = 0;
    zip_t* zip =
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const QString& f : files) {
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(f).constData(), 0, -1);
        // Names are stored relative to the root. Once added, the source belongs to the archive;
        // when adding fails it is still ours and must be freed before the archive is discarded.
        if (!source || zip_file_add(zip, root.relativeFilePath(f).toUtf8().constData(), source,
                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // libzip reads the source files only here, so they must stay in place until the close has
    // succeeded. After a failed close the handle is still open and has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    if (deleteFiles) {
        for (const QString& f : files)
            QFile::remove(f);
        // Backwards, so that children go before their parents; rmdir removes only empty folders.
        // The root is not in the list and stays, with the archive in it.
        for (qsizetype i = folders.size() - 1; i >= 0; --i)
            QDir().rmdir(folders[i]);
    }
    return true;
}

bool BuildTroubleshootingFiles(const TParam& param, const TReportData& data,
                               const QString& baseFolder, bool compress,
                               const QString& libraryFolder) {
    QString folder = baseFolder;
    // "/tmp" and "/tmp/" both lead to "/tmp/reportgen.dbg/"; an empty base gives a path relative
    // to the current directory.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    folder += kFolderName + u'/';
    const QDir dir(folder);
    if (dir.exists()) {
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(f.absoluteFilePath());
    }
    Trace(QStringLiteral("Dossier de depannage ") + folder);
    try {
        if (!QDir().mkpath(folder))
            throw EWriteFailure();
        WriteFolder(param, data, folder, libraryFolder);
    } catch (const EWriteFailure&) {
        WarnWriteFailure(param, folder);
        return false;
    }

    bool mail = false;
    // With StatusLines set, nothing is asked and the caller's compress value holds. Otherwise a
    // silent run ends with the plain folder, whatever compress says, and an interactive run
    // replaces compress by the user's answer.
    if (!param.StatusLines) {
        if (param.Silent)
            return true; // nothing can be asked
        compress = Confirm(QStringLiteral("Souhaitez-vous compresser les fichiers ?"));
        mail = Confirm(QString::fromUtf8("Souhaitez-vous transmettre les fichiers de d\xc3\xa9"
                                         "pannage\r\npar courriel ?"));
    }
    if (!compress)
        return true;
    const QString archive = folder + kArchiveName;
    // The files are deleted once they are in the archive; if zipping fails they are all still in
    // the folder.
    if (!ZipFolder(folder, archive, true)) {
        WarnWriteFailure(param, folder);
        return false;
    }
    if (param.StatusLines)
        return true;
    if (mail) {
        if (Mailer()) {
            const QString subject =
                param.DebugSubject.isEmpty()
                    ? QString::fromUtf8("Fichiers de d\xc3\xa9pannage reportgen")
                    : param.DebugSubject;
            Mailer()(subject, param.DebugInfo, archive, param.DebugToAddress, param.DebugToName);
        } else {
            Trace(QStringLiteral("Envoi par courriel non disponible"));
        }
    }
    dialogs::MessageDlg(QString::fromUtf8("Les fichiers de d\xc3\xa9pannage ont \xc3\xa9t\xc3\xa9 "
                                          "cr\xc3\xa9\xc3\xa9s dans le r\xc3\xa9pertoire\n") +
                            folder + u'.',
                        dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK});
    OpenFolder(folder);
    return true;
}

bool RunTroubleshooting() {
    const TParam* param = Globals().Param.get();
    if (!param)
        return false;
    // The false for compress counts only when StatusLines is set; an interactive run asks the
    // user.
    return BuildTroubleshootingFiles(*param, ReportData(), Globals().TempBaseFolder, false,
                                     Globals().LibraryFolder);
}

} // namespace reportgen
