/*
 * Holds the state shared by the whole library and the steps that build it and take it down.
 * InitReportgenUnit fills the single TReportgenGlobals object in a fixed order and
 * DoneReportgenUnit empties it; between the two, ResolveChamp and the find functions look up
 * fields and lists by name. Each process works in its own temporary folder, marked by a lock file
 * held open until unload, so that a later start can recognise and delete folders left by dead
 * processes. The rest are helpers for the variable tree, the library's file name, waiting and
 * report paths.
 */
#include "UGlobals.h"

#include "RtlOwnFile.h"
#include "UEngineServices.h"
#include "UOptions.h"
#include "UTrace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace reportgen {

// Folds only A to Z: "NOM" equals "nom", but "Été" and "été" differ. Names of fields, lists and
// tree nodes are compared this way, independent of the locale.
bool SameTextAscii(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a.at(i), y = b.at(i);
        if (x == y)
            continue;
        auto lower = [](QChar c) {
            return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
        };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

bool StartsWithTextAscii(const QString& text, const QString& prefix) {
    return text.size() >= prefix.size() && SameTextAscii(text.left(prefix.size()), prefix);
}

// The first match wins when names repeat. The pointer belongs to the list and dies with its entry,
// so it must not outlive a clear().
TChamp* FindChamp(const TOwnedList<TChamp>& fields, const QString& name) {
    for (const auto& field : fields)
        if (SameTextAscii(field->Name, name))
            return field.get();
    return nullptr;
}

// Loaded lists come first; the global copy answers only to its own name, which ends in " (*)".
TListe* TReportData::FindListe(const QString& name) const {
    for (const auto& liste : Lists)
        if (SameTextAscii(liste->Name, name))
            return liste.get();
    if (GlobalList && SameTextAscii(GlobalList->Name, name))
        return GlobalList.get();
    return nullptr;
}

TChamp* TReportData::FindVariable(const QString& name) const {
    return FindChamp(Variables, name);
}

TChamp* TReportData::ResolveChamp(const QString& reference) const {
    TChamp* field = nullptr;
    // "Clients::Nom" is field "Nom" of list "Clients"; without "::" the name is sought among the
    // single fields. If that fails, the whole reference is tried as a variable, whose single colon
    // ("_Variables:Titre") never splits it.
    const int sep = reference.indexOf(QStringLiteral("::"));
    if (sep >= 0) {
        const QString listName = reference.left(sep);
        TListe* liste = listName == QLatin1String("***LISTE GLOBALE***") ? GlobalList.get()
                                                                         : FindListe(listName);
        if (liste)
            field = FindChamp(liste->Fields, reference.mid(sep + 2));
    } else {
        field = FindChamp(SingleFields, reference);
    }
    return field ? field : FindVariable(reference);
}

// Variables are left alone: they belong to the library's lifetime, not to the report data, and go
// in FreeSystemVariables.
void TReportData::Clear() {
    SingleFields.clear();
    Lists.clear();
    GlobalList.reset();
    RtfDocuments.clear();
}

TReportgenGlobals& Globals() {
    static TReportgenGlobals globals;
    return globals;
}
TReportData& ReportData() {
    return Globals().Data;
}
// Creates the document on demand, so the reference is never null; it does dangle once
// DoneReportgenUnit has reset the document.
TDocument& Document() {
    auto& g = Globals();
    if (!g.Document)
        g.Document = std::make_unique<TDocument>();
    return *g.Document;
}

// A second call does nothing and calls are not counted, so a single DoneReportgenUnit unloads for
// everyone.
void InitReportgenUnit() {
    auto& g = Globals();
    if (g.Loaded)
        return;
    // The folder comes first because InitTrace needs it, and the trace before the steps that write
    // to it.
    g.LibraryFolder = QFileInfo(GetLibraryFileName()).absolutePath() + QLatin1Char('/');
    InitTrace(g.LibraryFolder);
    InstallEngineServices();
    g.Param = std::make_unique<TParam>(ReadImagePrintMode());
    g.Document = std::make_unique<TDocument>();
    g.Data.Clear();
    g.Clipboard = std::make_unique<TObjet>(okText);
    CreateSystemVariables();
    InitTempFolder();
    WriteTrace(QStringLiteral("Intialisation du dictionnaire."));
    g.Loaded = true;
}

void DoneReportgenUnit() {
    auto& g = Globals();
    if (!g.Loaded)
        return;
    // The document goes before the data. The trace closes last, since freeing the temporary folder
    // still writes to it.
    g.Document.reset();
    g.Data.Clear();
    g.Clipboard.reset();
    g.Param.reset();
    FreeSystemVariables();
    DeleteTempFolder();
    RemoveEngineServices();
    DoneTrace();
    g.Loaded = false;
}

// The page number must stay first in the table, where pageNumberVariable looks for it. Every name
// starts with the eleven characters "_Variables:", which AddVariablesToTree cuts off. Clearing
// first prevents duplicates on a repeated call but invalidates pointers to the old variables.
void CreateSystemVariables() {
    WriteTrace(QStringLiteral("Création des variables système."));
    struct Variable {
        const char* name;
        char type;
    };
    static const Variable variables[] = {
        {"_Variables:Numéro de page", 'N'},
        {"_Variables:Date système", 'D'},
        {"_Variables:Heure système", 'H'},
        {"_Variables:Auteur", 'C'},
        {"_Variables:Titre", 'C'},
        {"_Variables:Version", 'C'},
        {"_Variables:Commentaires", 'C'},
        {"_Variables:Date de création", 'D'},
        {"_Variables:Heure de création", 'H'},
        {"_Variables:Date de modification", 'D'},
        {"_Variables:Heure de modification", 'H'},
    };
    auto& list = ReportData().Variables;
    list.clear();
    for (const Variable& v : variables)
        list.push_back(std::make_unique<TChamp>(QString::fromUtf8(v.name), v.type));
}

void FreeSystemVariables() {
    ReportData().Variables.clear();
}

// Null before the variables are created and after they are freed; the page functions then do
// nothing.
static TChamp* pageNumberVariable() {
    auto& list = ReportData().Variables;
    return list.empty() ? nullptr : list.front().get();
}

void SetPageNumber(int n) {
    if (TChamp* v = pageNumberVariable())
        v->Value = QString::number(n);
}

void IncPageNumber() {
    if (TChamp* v = pageNumberVariable()) {
        bool ok = false;
        // A blank or unreadable page number counts as 0, so the next page is 1.
        const int n = v->Value.trimmed().toInt(&ok);
        v->Value = QString::number((ok ? n : 0) + 1);
    }
}

namespace {

const char kTempLockName[] = "reportgen.lck";

// A process that died without unloading (killed, crashed) left its folder: each folder holds a
// lock file locked for the life of its process, so a folder whose lock can be taken is nobody's.
// Only real folders of this user with the lock file are touched.
void RemoveAbandonedTempFolders(const QString& parent) {
    const auto entries =
        QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        const QByteArray lock = QFile::encodeName(entry.absoluteFilePath() + QLatin1Char('/') +
                                                  QLatin1String(kTempLockName));
        // A folder without the lock file fails to open here and is skipped. O_NOFOLLOW refuses a
        // link in its place.
        const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // LOCK_NB fails at once while the owner lives; the kernel drops a lock when its process
        // ends. The lock taken here is held during the deletion and released by the close below.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            WriteTrace(QStringLiteral("Dossier temporaire abandonné : ") +
                       entry.absoluteFilePath());
            DeleteFolder(entry.absoluteFilePath());
        }
        ::close(fd);
    }
}

// Locked before it gets its name, so that no other process ever sees it unlocked.
int LockTempFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder + QLatin1String(kTempLockName));
    const QByteArray pending = name + ".new";
    // O_EXCL requires that the pending name does not exist yet. O_CLOEXEC keeps the descriptor out
    // of started programs, which would otherwise hold the lock after this process has ended.
    const int fd =
        ::open(pending.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The lock belongs to the open file and not to its name, so it survives the rename.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(pending.constData(), name.constData()) != 0) {
        ::close(fd);
        ::unlink(pending.constData());
        return -1;
    }
    // The caller must keep this descriptor open: closing it gives up the lock and makes the folder
    // look abandoned.
    return fd;
}

} // namespace

void InitTempFolder() {
    WriteTrace(QStringLiteral("Initialisation du dossier temporaire"));
    auto* random = QRandomGenerator::global();
    // Sixteen hexadecimal digits: four random, eight from the low 32 bits of the clock in
    // milliseconds, four random.
    const QString name =
        QStringLiteral("%1%2%3")
            .arg(random->bounded(65535), 4, 16, QLatin1Char('0'))
            .arg(quint32(QDateTime::currentMSecsSinceEpoch()), 8, 16, QLatin1Char('0'))
            .arg(random->bounded(65535), 4, 16, QLatin1Char('0'))
            .toUpper();
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The temporary folder is shared by every local user: each has a parent of their own, and
    // the merged pages (names of the deceased, concessions) stay in folders only they can open.
    const QString parent = QDir::cleanPath(
        base.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/tmp")
                       : base + QStringLiteral("/reportgen-") + QString::number(::geteuid()));
    const QString folder = parent + QLatin1Char('/') + name + QLatin1Char('/');
    QString error;
    // Only the folders above the parent are made here; the parent itself must go through
    // MakeOwnFolder, which can refuse it. On refusal TempBaseFolder is not set, and the engine
    // services fall back to the base class's folder.
    QDir().mkpath(QFileInfo(parent).absolutePath());
    if (!rtl::MakeOwnFolder(parent, &error)) {
        WriteTrace(QStringLiteral("Dossier temporaire refusé : ") + error);
        return;
    }
    // Runs before this process has a folder, so its own can never be among those examined.
    RemoveAbandonedTempFolders(parent);
    if (!rtl::MakeOwnFolder(folder, &error)) {
        WriteTrace(QStringLiteral("Dossier temporaire refusé : ") + error);
        return;
    }
    Globals().TempBaseFolder = folder;
    // A failed lock leaves -1 and the folder stays in use; lacking the lock file, it is not taken
    // for an abandoned one.
    Globals().TempFolderLock = LockTempFolder(folder);
    WriteTrace(QStringLiteral("RepertoireTemp = ") + folder);
}

void DeleteFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return;
    // rmdir removes only empty folders, so hidden entries and, through QDir::System, broken links
    // and special files must be listed too.
    const auto entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // Links are removed, never followed: only the folder's own tree goes.
        if (entry.isDir() && !entry.isSymLink())
            DeleteFolder(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
    if (!QDir().rmdir(dir.absolutePath()))
        WriteTrace(QStringLiteral("RemoveDir  ") + folder + QStringLiteral(": ") +
                   QString::fromLocal8Bit(strerror(errno)));
}

void DeleteTempFolder() {
    const QString dashes(40, QLatin1Char('-'));
    const QString folder = Globals().TempBaseFolder;
    WriteTrace(dashes);
    WriteTrace(QStringLiteral("Suppression du dossier temporaire ") + folder);
    // An empty path would make QDir mean the current directory, and DeleteFolder would then empty
    // that.
    if (!folder.isEmpty())
        DeleteFolder(folder);
    Globals().TempBaseFolder.clear();
    // The lock is released only after the deletion, so no other process treats the folder as
    // abandoned in the meantime.
    if (Globals().TempFolderLock >= 0) {
        ::close(Globals().TempFolderLock);
        Globals().TempFolderLock = -1;
    }
    WriteTrace(dashes);
}

void AddVariablesToTree(QStandardItemModel& tree) {
    auto* top = new QStandardItem(QStringLiteral("_Variables"));
    tree.insertRow(0, top);
    for (const auto& v : ReportData().Variables) {
        auto* child = new QStandardItem(v->Name.mid(11));
        // The full name is kept beside the shortened label, so a node can still be resolved as a
        // variable. The second role holds 1 for C, 2 for D, 3 for H and 4 for the other types.
        child->setData(v->Name, Qt::UserRole + 1);
        const int icon = v->TypeLetter == 'C'   ? 1
                         : v->TypeLetter == 'D' ? 2
                         : v->TypeLetter == 'H' ? 3
                                                : 4;
        child->setData(icon, Qt::UserRole + 2);
        top->appendRow(child);
    }
}

QStandardItem* FindOrAddTreePath(QStandardItemModel& tree, const QString& name) {
    const QStringList items = name.split(QLatin1Char(':'));
    // A name without a colon has no path: it gets the first top-level node, or null in an empty
    // tree.
    if (items.size() < 2)
        return tree.rowCount() > 0 ? tree.item(0) : nullptr;
    QStandardItem* parent = nullptr;
    // The last part is the leaf and is not created: "Clients:Adresse:Ville" returns the node
    // "Adresse" under "Clients", adding whichever of the two is missing. Names with a common start
    // thus share their nodes.
    for (int i = 0; i + 1 < items.size(); ++i) {
        const QString item = items.at(i).trimmed();
        QStandardItem* found = nullptr;
        const int count = parent ? parent->rowCount() : tree.rowCount();
        for (int r = 0; r < count && !found; ++r) {
            QStandardItem* sibling = parent ? parent->child(r) : tree.item(r);
            if (SameTextAscii(sibling->text(), item))
                found = sibling;
        }
        if (!found) {
            found = new QStandardItem(item);
            if (parent)
                parent->appendRow(found);
            else
                tree.appendRow(found);
        }
        parent = found;
    }
    return parent;
}

QString GetLibraryFileName() {
    Dl_info info{};
    // Looking up the address of this very function names the file that contains it, the shared
    // library, and not the program that loaded it.
    if (dladdr(reinterpret_cast<void*>(&GetLibraryFileName), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}

QString GetVersionText(const QString& version) {
    const QFileInfo file(GetLibraryFileName());
    if (!file.exists())
        return QString();
    // The date is the library file's last modification, with the month in French whatever the
    // system locale.
    QString text;
    if (!version.isEmpty())
        text = QStringLiteral("v. ") + version + QLatin1Char(' ');
    return text + QStringLiteral(" du ") +
           QLocale(QLocale::French, QLocale::France)
               .toString(file.lastModified(), QStringLiteral("d MMMM yyyy - hh:mm"));
}

// Events are processed while waiting, so timers and user actions can run, and change shared state,
// before this returns. Zero returns at once without processing any.
void Pause(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(0, deadline.remainingTime())));
    }
}

// Positions start at 1: the second ":" of "a:b:c" is at 4. Zero means n is below 1 or there are
// fewer occurrences.
int PosNth(const QString& text, int n, QChar character) {
    if (n < 1)
        return 0;
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == character && ++seen == n)
            return int(i + 1);
    return 0;
}

// Rewrites ReportPath in place, even when the answer is false because no such file exists.
bool NormalizeReportPath(TParam& param, const QString& libraryFolder) {
    QString path = param.ReportPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = slash >= 0 ? path.left(slash + 1) : QString();
    QString fileName = path.mid(slash + 1);
    // A bare name, or one directly under the root, is placed in the library folder: "facture" and
    // "/facture" both become "facture.eta" there.
    if (folder.isEmpty() || folder == QLatin1String("/")) {
        folder = libraryFolder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
    }
    // The extension is added only when the name has no dot at all, so "facture.v2" stays
    // unchanged.
    if (fileName.isEmpty())
        fileName = QStringLiteral("Document.eta");
    else if (!fileName.contains(QLatin1Char('.')))
        fileName += QStringLiteral(".eta");
    param.ReportPath = folder + fileName;
    return QFileInfo(param.ReportPath).isFile();
}

} // namespace reportgen
