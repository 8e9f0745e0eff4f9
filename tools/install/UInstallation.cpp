/*
 * Copies the files named by an application's settings from source to destination, then makes
 * shortcuts, sets rights, writes a manifest and registers the application; RemoveShortcuts,
 * RemoveFiles and RemoveRegistry undo this. Run fixes the order: checks, scan of both trees,
 * comparison, space test, copy, follow-up steps. CopyList carries the work from compare to
 * checkTargets and copyFiles, as "+folder" and "-file" items. failed_ carries what went wrong on
 * to writeManifest, and the manifest later tells RemoveFiles what it may remove.
 */
#include "UInstallation.h"

#include "Dialogs.h"
#include "GetFolder.h"
#include "OleRegister.h"
#include "ULink.h"
#include "UOutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace install {

namespace {

void message(const QString& text, unsigned icon = dialogs::MB_ICONERROR) {
    dialogs::MessageBox(nullptr, text, QStringLiteral("Installation"), dialogs::MB_OK | icon);
}

// Skips a callback that is not set, so an interface may supply only those it needs.
template <class F, class... A> void call(const F& f, A&&... a) {
    if (f)
        f(std::forward<A>(a)...);
}

// root must end with "/": with "/src/", the path "/src/a/b.txt" gives "a/b.txt". A path outside
// root comes back unchanged.
QString relativeTo(const QString& root, const QString& path) {
    return path.startsWith(root) ? path.mid(root.size()) : path;
}

// The manifest's relative paths, each kept only when it stays inside the destination.
QStringList readManifest(const QString& dest, bool folders) {
    QFile f(WithSlash(dest) + TInstallation::ManifestName());
    QStringList out;
    // No manifest yet means an empty list, which is what a first installation starts from.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QString prefix = folders ? QStringLiteral("D ") : QStringLiteral("F ");
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!line.startsWith(prefix))
            continue;
        // Cleaned before the tests, so that a climb hidden in the middle shows at the front:
        // "a/../../x" becomes "../x" and is dropped.
        const QString rel = QDir::cleanPath(line.mid(2));
        if (rel.isEmpty() || rel.startsWith(u'/') || rel == QLatin1String("..") ||
            rel.startsWith(QLatin1String("../")))
            continue;
        out << rel;
    }
    return out;
}

// An entry of a distribution names a path relative to one of its folders: one that starts at a
// root ("/etc", "C:\\Windows") is none.
bool absoluteEntry(const QString& entry) {
    const QString e = NativePath(entry.trimmed());
    // A letter followed by a colon counts as a root even with no separator after it.
    return e.startsWith(u'/') || (e.size() >= 2 && e.at(1) == u':' && e.at(0).isLetter());
}

// A folder of the destination held open. Every name below the destination is reached from its
// folder, one component at a time and never through a link, then written beside its place and
// renamed into it: a link made in the destination while the files are copied cannot send a
// later file elsewhere.
struct FolderHandle {
    explicit FolderHandle(int f) : fd(f) {}
    ~FolderHandle() {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, and the second close could hit a file opened
    // in between under that number.
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    bool valid() const { return fd >= 0; }
    int fd;
};

// The folder rel below the open folder root, made with its parents when missing; -1 when a
// part of it is a link, no folder, or cannot be made.
int openFolder(int root, const QString& rel) {
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    if (root < 0 || parts.contains(QLatin1String("..")))
        return -1;
    // Works on a duplicate, so the loop can close each folder it leaves while the caller's root
    // stays open. The descriptor returned belongs to the caller, even when rel is empty.
    int fd = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    for (const QString& part : parts) {
        if (fd < 0)
            break;
        if (part == QLatin1String("."))
            continue;
        const QByteArray name = QFile::encodeName(part);
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = ::openat(fd, name.constData(), flags);
        // EEXIST means that someone else made the name in the meantime. It is opened with the same
        // flags, so a link placed there is refused by O_NOFOLLOW.
        if (next < 0 && errno == ENOENT &&
            (::mkdirat(fd, name.constData(), 0777) == 0 || errno == EEXIST))
            next = ::openat(fd, name.constData(), flags);
        ::close(fd);
        fd = next;
    }
    return fd;
}

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // write may take fewer bytes than offered, so the rest is offered again. A signal only
        // repeats the call, and a result of 0 is a failure, which keeps the loop from spinning.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Puts "<name>.part" in its place, or removes it.
bool putInPlace(int folder, const QByteArray& name, bool ok) {
    // Being in the same folder, the temporary file is on the same file system, and the rename
    // swaps it in atomically: a reader sees the old file or the complete new one.
    const QByteArray part = name + ".part";
    // Renamed over the target as it is (a link there is replaced, not followed).
    ok = ok && ::renameat(folder, part.constData(), folder, name.constData()) == 0;
    // Also reached when the rename itself fails, for instance because a folder already bears the
    // target's name.
    if (!ok)
        ::unlinkat(folder, part.constData(), 0);
    return ok;
}

// A plain file copied beside its target in the open folder, with its rights and date, then put
// in its place: a failed copy keeps the old file.
bool copyInto(int folder, const QByteArray& name, const QString& source) {
    const QByteArray part = name + ".part";
    ::unlinkat(folder, part.constData(), 0); // a link left there goes, never its target
    // Links are handled by placeLink; a source that has turned into a link since it was examined
    // fails here instead of being followed.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st {};
    // O_EXCL insists on a new file, and 0600 keeps other users out until the source's rights are
    // applied after the copy.
    const int out = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                        ? ::openat(folder, part.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                        : -1;
    bool ok = out >= 0;
    std::vector<char> buffer(1 << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // 0 is the end of the file and a success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer.data(), n);
    }
    ::close(in);
    if (out >= 0) {
        // Set after the last write, which would change the date again. compare takes equal size
        // and date for an up-to-date file, so without the source's date the next run would copy
        // everything anew.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        // Only the nine ordinary permission bits are taken over; set-user-ID, set-group-ID and
        // sticky are left out.
        ok = ok && ::fchmod(out, st.st_mode & 0777) == 0 && ::futimens(out, times) == 0;
        // close can report a late write error, so its result counts. It stands on the left so that
        // it runs even after a failure.
        ok = ::close(out) == 0 && ok;
    }
    return putInPlace(folder, name, ok);
}

// The link's target need not exist yet, since it may be copied later in the same run.
bool placeLink(int folder, const QByteArray& name, const QString& text) {
    const QByteArray part = name + ".part";
    ::unlinkat(folder, part.constData(), 0);
    return putInPlace(folder, name,
                      ::symlinkat(QFile::encodeName(text).constData(), folder, part.constData()) ==
                          0);
}

bool under(const QString& root, const QString& path) {
    // The slash matters: without it "/opt/app2" would pass as being under "/opt/app".
    return path == root || path.startsWith(WithSlash(root));
}

// True when path stays inside root once "." and ".." are resolved and the links of what
// already exists are followed: what a copy, a search or a change of rights would reach.
bool staysInside(const QString& root, const QString& path) {
    const QString r = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!under(r, p))
        return false;
    QString existing = p;
    // Climbs to the nearest part that exists, because a missing path has no canonical form. A
    // dangling link stops the climb too; its canonical path is empty, so the answer is false.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString up = QFileInfo(existing).path();
        if (up == existing)
            break;
        existing = up;
    }
    if (!under(r, existing))
        return true; // the root is not made yet: nothing below it to follow
    const QString canonicalRoot = QFileInfo(r).canonicalFilePath();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty() && under(canonicalRoot, canonical);
}

// The folder that a [Fichiers] line searches, relative to the source (and written to, relative
// to the destination): the part before its mask, the line itself when it names a sub-folder.
QString lineFolder(const QString& source, const QString& line) {
    const QString l = NativePath(line.trimmed());
    const qsizetype slash = l.lastIndexOf(u'/');
    if (slash >= 0)
        return l.left(slash);
    return QFileInfo(WithSlash(source) + l).isDir() ? l : QString();
}

QString refusal(const QString& entry, const QString& section, const QString& folder) {
    return QStringLiteral("L'entrée « %1 » de la section [%2] sort du dossier %3 : "
                          "l'installation est refusée.")
        .arg(entry, section, folder);
}

// A folder that holds other applications or the user's data is never removed.
bool protectedFolder(const QString& folder) {
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (f == QLatin1String("/") || f == QDir::cleanPath(QDir::homePath()))
        return true;
    const QString root = QDir::cleanPath(DefaultRoot());
    // Covers the common root and its parents: with "/opt/quorvel", both that folder and "/opt" are
    // protected, while "/opt/quorvel/alpha" can be removed.
    return f == root || root.startsWith(f + u'/');
}

} // namespace

QString TInstallation::ManifestName() {
    return QStringLiteral(".install-manifest");
}

QString ShortcutFolderOf(const TInfoApp& info) {
    TGetFolder g;
    g.WhatFolder = sfPrograms;
    return g.Path() + QStringLiteral("/QUORVEL/") + info.Nom;
}

TInstallation::TInstallation(TInfoApp& info, bool update, const QString& installerPath)
    : info_(info), update_(update), installer_(installerPath) {
    // A public member, so a caller can replace the measurement. A negative value means unknown,
    // and Run then refuses to copy.
    FreeSpace = [](const QString& folder) -> qint64 {
        QStorageInfo s(folder);
        return s.isValid() ? s.bytesAvailable() : -1;
    };
}

QString TInstallation::ShortcutFolder() const {
    return ShortcutFolderOf(info_);
}

bool TInstallation::checkFolders() {
    if (info_.ControlLine > 0)
        return refuse(QStringLiteral("La ligne %1 du fichier Install.cnf contient un caractère de "
                                     "contrôle : l'installation est refusée.")
                          .arg(info_.ControlLine));
    if (info_.RepSrc.isEmpty()) {
        message(QStringLiteral("Le dossier source n'est pas été renseigné !"));
        return false;
    }
    if (info_.RepDest.isEmpty()) {
        message(QStringLiteral("Le dossier destination n'est pas été renseigné !"));
        return false;
    }
    // A relative destination would land below whatever folder the installer was started from.
    if (!QDir::isAbsolutePath(info_.RepDest))
        return refuse(QStringLiteral("Le dossier destination « %1 » n'est pas un chemin absolu : "
                                     "donnez-le depuis « / » (ou « ~/ », « $HOME/ » pour le "
                                     "dossier personnel). L'installation est refusée.")
                          .arg(info_.RepDest));
    if (!QFileInfo(info_.RepSrc).isDir()) {
        message(QStringLiteral("Le dossier source n'a pas été trouvé !"));
        return false;
    }
    if (!info_.NameIsUsable()) {
        message(QStringLiteral("Le nom de l'application n'est pas utilisable : ") + info_.Nom);
        return false;
    }
    // Comes before the destination is created, so a refused list of entries leaves no new folder
    // behind.
    if (!checkEntries())
        return false;
    if (!QFileInfo(info_.RepDest).isDir()) {
        // Only an update asks, since its destination is expected to exist; a first installation
        // creates the folder without a question.
        if (update_) {
            const QString q = QStringLiteral("Le dossier destination\n") + info_.RepDest +
                              QStringLiteral("\nn'a pas été trouvé !\n\nVoulez-vous le créer ?");
            if (dialogs::MessageDlg(q, dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
                return false;
        }
        if (!QDir().mkpath(info_.RepDest)) {
            message(QStringLiteral("Impossible de crée le dossier destination !"));
            return false;
        }
    }
    return true;
}

bool TInstallation::refuse(const QString& text) {
    message(text);
    // ui_ is set only while Run is at work. The constant false lets a check end with "return
    // refuse(...)".
    if (ui_)
        call(ui_->AddReportLine, text);
    return false;
}

bool TInstallation::checkEntries() {
    const QString src = info_.RepSrc, dest = info_.RepDest;
    for (const QString& line : info_.Fichiers) {
        const QString folder = lineFolder(src, line);
        const QString l = NativePath(line.trimmed());
        if (absoluteEntry(line) ||
            !under(QDir::cleanPath(src), QDir::cleanPath(WithSlash(src) + l)) ||
            !staysInside(src, WithSlash(src) + folder))
            return refuse(refusal(line, QStringLiteral("Fichiers"), QStringLiteral("source")));
        // The same relative folder is scanned and written below the destination, so it must stay
        // inside there as well.
        if (!staysInside(dest, WithSlash(dest) + folder))
            return refuse(refusal(line, QStringLiteral("Fichiers"), QStringLiteral("destination")));
    }
    for (const QString& line : info_.Register)
        if (absoluteEntry(line) || !staysInside(dest, WithSlash(dest) + NativePath(line)))
            return refuse(refusal(line, QStringLiteral("Register"), QStringLiteral("destination")));
    for (int n = 0; n < info_.Raccourcis.size(); ++n) {
        // Field counts from 1, and the target is the second part of the text joined in
        // TInfoApp::Read.
        const QString target = Field("/*/", info_.Raccourcis.at(n), 2);
        if (absoluteEntry(target) || !staysInside(dest, WithSlash(dest) + NativePath(target)))
            return refuse(refusal(QStringLiteral("Cible=") + target,
                                  QStringLiteral("Raccourci %1").arg(n + 1),
                                  QStringLiteral("destination")));
    }
    return true;
}

bool TInstallation::checkLinks() {
    // Needs the scan of the source to be done. Both sides are canonical, so a source folder itself
    // reached through a link still matches; a dangling link has an empty path and is refused.
    const QString root = QFileInfo(info_.RepSrc).canonicalFilePath();
    for (const auto& e : Source.Entries) {
        if (!e->IsLink)
            continue;
        const QString points = QFileInfo(e->Folder + e->Name).canonicalFilePath();
        if (points.isEmpty() || root.isEmpty() || !under(root, points))
            return refuse(QStringLiteral("Le lien symbolique « %1 » du dossier source pointe hors "
                                         "de ce dossier : l'installation est refusée.")
                              .arg(relativeTo(WithSlash(info_.RepSrc), e->Folder + e->Name)));
    }
    return true;
}

bool TInstallation::checkTargets() {
    const QString srcRoot = WithSlash(info_.RepSrc);
    const QString destRoot = WithSlash(info_.RepDest);
    // checkEntries saw only the folders named in the settings; this looks at each item the scan
    // found. For "-/src/a/b.txt" the folder "a" of the destination is tested, in case it is a link
    // that leads out.
    for (const QString& item : CopyList) {
        const QString rel = relativeTo(srcRoot, item.mid(1));
        const QString target = destRoot + rel;
        // A file's own name may be a link: it is replaced, never written through.
        const QString written = item.startsWith(u'+') ? target : QFileInfo(target).path();
        if (!staysInside(info_.RepDest, written))
            return refuse(QStringLiteral("La copie de « %1 » sortirait du dossier destination : "
                                         "l'installation est refusée.")
                              .arg(rel));
    }
    return true;
}

void TInstallation::compare() {
    CopyList.clear();
    Needed = 0;
    const QString srcRoot = WithSlash(info_.RepSrc);
    for (const auto& e : Source.Entries) {
        // Folders are always listed, and so is everything when the destination scan is empty or
        // replacement is asked for. Otherwise a file is copied if it is missing or differs in size
        // or date.
        bool copy = e->IsFolder || Destination.Entries.empty() || info_.Remplacement;
        if (!copy) {
            const TFichier* d = Destination.Find(relativeTo(srcRoot, e->Folder), e->Name);
            copy = !d || d->Size != e->Size ||
                   d->Date.toSecsSinceEpoch() != e->Date.toSecsSinceEpoch();
        }
        if (!copy)
            continue;
        CopyList << (e->IsFolder ? u'+' + e->Folder : u'-' + e->Folder + e->Name);
        // Full sizes are added without deducting the files to be replaced, as each old file stays
        // until its new copy is complete.
        Needed += e->Size;
    }
}

void TInstallation::copyFiles(const TInstallUi& ui) {
    const QString srcRoot = WithSlash(info_.RepSrc);
    const QString destRoot = WithSlash(info_.RepDest);
    int files = 0;
    failed_.clear();
    CopyErrors = 0;
    call(ui.SetProgressMaximum, static_cast<int>(CopyList.size()));
    // Opened once and used for every item, so renaming or replacing the destination's path during
    // the copy does not redirect it. If the open fails, each file below is counted as an error.
    const FolderHandle root(
        ::open(QFile::encodeName(info_.RepDest).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString& item : CopyList) {
        const QString source = item.mid(1);
        const QString rel = relativeTo(srcRoot, source);
        const QString target = destRoot + rel;
        if (item.startsWith(u'+')) {
            call(ui.SetCopyText, QStringLiteral("Création de ") + target);
            // The handle is a temporary that closes at once; only the creation of the folder
            // matters.
            if (!FolderHandle(openFolder(root.fd, rel)).valid())
                failed_.insert(item); // its files say so when they fail in turn
        } else {
            ++files;
            // Missing parents are made here as well. A file at the top has the path ".", which
            // openFolder skips, leaving the root.
            const FolderHandle folder(openFolder(root.fd, QFileInfo(rel).path()));
            call(ui.SetCopyText, QStringLiteral("Copie de ") + source);
            const QByteArray name = QFile::encodeName(QFileInfo(rel).fileName());
            bool ok = false;
            if (folder.valid()) {
                if (QFileInfo(source).isSymLink()) {
                    // A null text means that the link no longer points inside the source; it is
                    // then reported as a failed copy.
                    const QString text = linkText(source, target);
                    ok = !text.isNull() && placeLink(folder.fd, name, text);
                } else {
                    ok = copyInto(folder.fd, name, source);
                }
            }
            if (ok) {
                ++Copied;
            } else {
                // The whole item, sign included, is the key: writeManifest builds the same text to
                // look it up. The loop goes on with the next file.
                failed_.insert(item);
                ++CopyErrors;
                message(QStringLiteral("Erreur de copie du fichier : ") + source);
                call(ui.AddReportLine, QStringLiteral("Erreur de copie du fichier : ") + source);
            }
        }
        call(ui.StepProgress);
        call(ui.SetCopiedCount, QString::number(Copied));
        call(ui.ProcessMessages);
    }
    call(ui.AddReportLine, QStringLiteral("Fichiers copiés : ") + QString::number(Copied) +
                               QStringLiteral(" / ") + QString::number(files));
}

QString TInstallation::linkText(const QString& source, const QString& target) const {
    // Checked again at the copy: the link points to the same place of the destination.
    const QString root = QFileInfo(info_.RepSrc).canonicalFilePath();
    const QString points = QFileInfo(source).canonicalFilePath();
    if (root.isEmpty() || points.isEmpty() || !under(root, points))
        return {};
    // If "/src/current" points to "/src/v2" and the destination is "/dst", the new link holds
    // "v2". Being relative, it still works when the destination is moved as a whole.
    const QString inDest = WithSlash(info_.RepDest) + relativeTo(WithSlash(root), points);
    return QDir(QFileInfo(target).absolutePath()).relativeFilePath(inDest);
}

bool TInstallation::createShortcuts() {
    const QString folder = ShortcutFolder();
    if (!QDir().mkpath(folder))
        return false;
    auto make = [&folder](const QString& exe, const QString& args, const QString& caption,
                          const QString& description) {
        TShortcut s;
        s.FullExePath = exe;
        s.ExeParameters = args;
        s.ShortcutCaption = caption;
        s.Description = description;
        s.ShortcutFolder = folder;
        s.SetDestination(sdFolder);
        s.Create();
    };
    for (const QString& r : info_.Raccourcis) {
        const QString target = WithSlash(info_.RepDest) + NativePath(Field("/*/", r, 2));
        // Tested after the copy: a target that is absent gets no shortcut, and the others are
        // still made.
        if (QFileInfo(target).isFile() && staysInside(info_.RepDest, target))
            make(target, {}, Field("/*/", r, 1), Field("/*/", r, 3));
    }
    // These two start the installer itself, in update mode and in removal mode, whatever the
    // settings list.
    make(installer_, QStringLiteral("/maj"), QStringLiteral("Mise à jour de la station"),
         QStringLiteral("Mise à jour de la station"));
    make(installer_, QStringLiteral("/u"), QStringLiteral("Desinstaller"),
         QStringLiteral("Desinstallation"));
    return true;
}

void TInstallation::writeManifest() {
    const QString srcRoot = WithSlash(info_.RepSrc);
    const QString dest = WithSlash(info_.RepDest);
    // The earlier manifest is the starting point, so files installed before but no longer in the
    // source remain known for removal.
    QStringList files = readManifest(dest, false), folders = readManifest(dest, true);
    // What failed to be copied is not the installation's: only what is in place is recorded.
    for (const auto& e : Source.Entries) {
        // Source.Entries is walked, not CopyList, because files skipped as up to date belong to
        // the installation too.
        if (e->IsFolder) {
            if (!failed_.contains(u'+' + e->Folder))
                folders << QDir::cleanPath(relativeTo(srcRoot, e->Folder));
        } else if (!failed_.contains(u'-' + e->Folder + e->Name)) {
            files << relativeTo(srcRoot, e->Folder + e->Name);
        }
    }
    // After an update most paths would otherwise stand twice, once from the old manifest and once
    // from the scan.
    files.removeDuplicates();
    folders.removeDuplicates();
    // QSaveFile replaces the old manifest only at commit, so an interrupted write leaves the
    // previous one whole.
    QSaveFile f(dest + ManifestName());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString& d : folders)
        f.write(("D " + d + '\n').toUtf8());
    for (const QString& p : files)
        f.write(("F " + p + '\n').toUtf8());
    f.commit();
}

bool TInstallation::Run(const TInstallUi& ui) {
    call(ui.AddReportLine, QStringLiteral("Rapport d'installation"));
    for (const auto& set : {ui.SetSourceCount, ui.SetDestinationCount, ui.SetCopyCount})
        call(set, QStringLiteral("En attente"));
    Copied = 0;
    call(ui.SetCopiedCount, QStringLiteral("0"));
    ui_ = &ui;
    // Clears ui_ on every way out of Run, since the interface belongs to the caller and may be
    // gone afterwards.
    struct Forget {
        const TInstallUi*& ui;
        ~Forget() { ui = nullptr; }
    } forget{ui_};
    const auto stop = [&ui] {
        call(ui.SetPage, 0);
        call(ui.SetStep, 0);
        return false;
    };
    // No return to page 0 is needed here, as the page has not changed yet.
    if (!checkFolders())
        return false;

    call(ui.SetPage, 1);
    call(ui.SetStep, 1);
    call(ui.SetSourceCount, QStringLiteral("Calcul en cours..."));
    call(ui.ProcessMessages);
    Source.Clear();
    for (const QString& line : info_.Fichiers)
        Source.Add(info_.RepSrc, line);
    if (!checkLinks())
        return stop();
    call(ui.SetSourceCount, QString::number(Source.FileCount()));
    call(ui.AddReportLine, QStringLiteral("Nombre de fichiers dans le dossier source : ") +
                               QString::number(Source.FileCount()));

    call(ui.SetStep, 2);
    call(ui.SetDestinationCount, QStringLiteral("Calcul en cours..."));
    call(ui.ProcessMessages);
    Destination.Clear();
    // The same lines are applied to both trees, so that compare can find a source file's
    // counterpart by its relative folder and name.
    if (QFileInfo(info_.RepDest).isDir())
        for (const QString& line : info_.Fichiers)
            Destination.Add(info_.RepDest, line);
    call(ui.SetDestinationCount, QString::number(Destination.FileCount()));
    call(ui.AddReportLine, QStringLiteral("Nombre de fichiers dans le dossier destination : ") +
                               QString::number(Destination.FileCount()));

    call(ui.SetStep, 3);
    compare();
    const int toCopy = static_cast<int>(std::count_if(
        CopyList.begin(), CopyList.end(), [](const QString& s) { return s.startsWith(u'-'); }));
    call(ui.SetCopyCount, QString::number(toCopy));
    if (!checkTargets())
        return stop();

    const qint64 free = FreeSpace ? FreeSpace(info_.RepDest) : -1;
    // The space must exceed the need, not merely equal it: with 500 bytes to copy, 500 free are
    // refused.
    if (free < 0 || free <= Needed) {
        call(ui.SetPage, 0);
        call(ui.SetStep, 0);
        message(QStringLiteral("Pas assez de place pour copier les fichiers !"));
        return false;
    }

    call(ui.SetStep, 4);
    copyFiles(ui);
    call(ui.SetStep, 5);
    // An update keeps the shortcuts made by the first installation.
    if (!update_)
        createShortcuts();
    call(ui.SetStep, 6);
    RegisterComponents(info_, false);
    call(ui.SetStep, 7);
    call(ui.SetPage, 2);
    writeManifest();
    info_.Remember();
    info_.WriteUninstallEntry(installer_);
    // True means that all steps were run, not that each file arrived: CopyErrors tells how many
    // failed.
    return true;
}

bool RegisterComponents(const TInfoApp& info, bool unregister) {
    if (info.ControlLine > 0)
        return false; // a refused file names nothing
    for (const QString& line : info.Register) {
        const QString file = WithSlash(info.RepDest) + NativePath(line);
        // Rights are changed only on the destination's own files, never through a link out.
        if (!QFileInfo(file).isFile() || absoluteEntry(line) || !staysInside(info.RepDest, file))
            continue;
        TOleRegister r;
        r.FileName = file;
        unregister ? r.UnregisterFile() : r.RegisterFile();
    }
    return true;
}

bool RemoveShortcuts(const TInfoApp& info) {
    // With an empty name the folder below would be the menu folder shared by the range, and
    // removing it would take other applications' shortcuts along.
    if (!info.NameIsUsable())
        return false;
    const QString folder = ShortcutFolderOf(info);
    if (QFileInfo(folder).isDir())
        RemoveFolder(folder);
    // The range's menu folder goes when no other application keeps shortcuts in it.
    QDir range(QFileInfo(folder).absolutePath());
    if (range.exists() && range.isEmpty())
        range.rmdir(range.absolutePath());
    return !QFileInfo::exists(folder);
}

bool RemoveFiles(const TInfoApp& info) {
    const QString dest = WithSlash(QDir::cleanPath(info.RepDest));
    // A relative path would depend on the current folder, so it is refused like the protected
    // ones.
    if (info.RepDest.isEmpty() || !QDir::isAbsolutePath(dest) || protectedFolder(dest))
        return false;
    if (!QFileInfo(dest).isDir())
        return true; // nothing left to remove
    const QString manifest = dest + TInstallation::ManifestName();
    if (!QFileInfo(manifest).isFile())
        return false; // what this installation owns is not known
    const QString canonicalDest = WithSlash(QFileInfo(dest).canonicalFilePath());
    QSet<QString> owned;
    for (const QString& rel : readManifest(dest, false)) {
        const QString path = QFileInfo(dest + rel).absoluteFilePath();
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // Such an entry stays out of owned, so the scan below can count it as foreign, which rules
        // out removing the whole folder. An entry already gone has an empty canonical path and
        // does no harm.
        if (!canonical.isEmpty() && !canonical.startsWith(canonicalDest))
            continue; // a link out of the destination is not followed
        owned.insert(QDir::cleanPath(path));
    }
    bool foreign = false;
    QDirIterator it(dest, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir::cleanPath(it.next());
        // One file that the manifest does not know is enough to switch from removing the whole
        // folder to removing single files.
        if (f != QDir::cleanPath(manifest) && !owned.contains(f))
            foreign = true;
    }
    if (!foreign)
        return RemoveFolder(dest) || !QFileInfo::exists(dest);
    // Owned files go to the trash one by one; a failure shows in the result but does not stop the
    // rest.
    bool ok = true;
    for (const QString& f : owned)
        // Looked at again right before: a folder of the destination may have become a link.
        if (QFileInfo::exists(f) &&
            (!staysInside(dest, QFileInfo(f).path()) || !QFile::moveToTrash(f)))
            ok = false;
    QStringList folders = readManifest(dest, true);
    // Longest path first puts "a/b" before "a", so a folder is emptied of its listed sub-folders
    // before its own turn comes.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& d : folders)
        QDir(dest).rmdir(d); // only when empty
    QFile::remove(manifest);
    return ok;
}

bool RemoveRegistry(TInfoApp& info) {
    // The uninstall entry is left in place when the application's own key could not be removed.
    if (!info.Forget())
        return false;
    return info.DeleteUninstallEntry();
}

} // namespace install
