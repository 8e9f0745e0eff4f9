/*
 * Lists the entries of one folder, or of a whole tree, that pass a name mask and attribute flags,
 * and leaves paths, counts and total size in the object's public fields. Execute resets those
 * results, then calls searchFolder once for a flat search or once per folder taken from a queue.
 * searchFolder reads its folder completely and sorts it if asked before it appends to the results
 * and fires OnNewFile. The callbacks run synchronously, and OnNewPath can end the search through
 * its abort flag.
 */
#include "FindFile.h"

#include "UOutils.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace install {

namespace {

// A mask as the configuration writes it: "*.*" takes every name, letters compare in any case.
QRegularExpression maskPattern(const QString& mask) {
    // As a plain wildcard "*.*" demands a dot and would miss a name such as "README".
    const QString m = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

void ThhFindFile::searchFolder(const QString& folder, QStringList* subFolders) {
    const QString dir = WithSlash(folder);
    bool abort = false;
    if (OnNewPath)
        OnNewPath(*this, dir, abort);
    if (abort) {
        // Ends the loop in Execute as well; what earlier folders yielded stays in the results.
        Aborted = true;
        return;
    }
    // Read with the system's own calls: one pass gives names, kinds, sizes and times in UTC,
    // which the comparison of two trees of thousands of files needs cheaply.
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return;
    const bool every = Filter == QLatin1String("*.*") || Filter == QLatin1String("*");
    const QRegularExpression pattern = maskPattern(Filter);
    struct Found {
        TSearchRec rec;
    };
    std::vector<Found> found;
    while (dirent* e = ::readdir(d)) {
        const char* raw = e->d_name;
        if (!std::strcmp(raw, ".") || !std::strcmp(raw, ".."))
            continue;
        struct stat lst {};
        // An entry deleted between readdir and this call is skipped, not treated as an error.
        if (::fstatat(::dirfd(d), raw, &lst, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool link = S_ISLNK(lst.st_mode);
        struct stat st = lst;
        if (link && ::fstatat(::dirfd(d), raw, &st, 0) != 0)
            st = lst; // a dangling link is still listed, so that it is seen
        // A link is never a folder of the tree: the installer decides what becomes of it.
        const bool isDir = !link && S_ISDIR(st.st_mode);
        const QString name = QFile::decodeName(raw);
        // Collected before the hidden, directory and mask filters: a search for "*.txt" must still
        // descend into "docs".
        if (isDir && subFolders)
            subFolders->append(dir + name + u'/');
        if (name.startsWith(u'.') && !(Attributes & ffHidden))
            continue;
        if (isDir && !(Attributes & ffDirectory))
            continue;
        if (!isDir && !link && !S_ISREG(st.st_mode))
            continue;
        if (!every && !pattern.match(name).hasMatch())
            continue;
        // Asks about the rights of the user running the process, so the same file can be read-only
        // for one user and not for another. For a link the answer concerns its target.
        const bool readOnly = ::faccessat(::dirfd(d), raw, W_OK, 0) != 0;
        if (StrictRO && !(Attributes & ffReadOnly) && readOnly)
            continue;
        TSearchRec rec;
        rec.Name = name;
        rec.Directory = isDir;
        rec.ReadOnly = readOnly;
        rec.Link = link;
        rec.Size = isDir || !S_ISREG(st.st_mode) ? 0 : static_cast<qint64>(st.st_size);
        rec.Time = QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::UTC);
        found.push_back({std::move(rec)});
    }
    ::closedir(d);
    if (Sorted)
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.rec.Name.compare(b.rec.Name, Qt::CaseInsensitive) < 0;
        });
    if (subFolders && Sorted)
        std::sort(subFolders->begin(), subFolders->end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    for (const Found& f : found) {
        Files << dir + f.rec.Name;
        if (f.rec.Directory)
            ++DirCount;
        else {
            // A link counts as a file, even one that points to a folder; its size is then 0.
            ++FileCount;
            TotalSize += f.rec.Size;
        }
        if (OnNewFile)
            OnNewFile(*this, dir, f.rec);
    }
}

void ThhFindFile::Execute() {
    Files.clear();
    DirCount = FileCount = 0;
    TotalSize = 0;
    Aborted = false;
    if (BeforeExecute)
        BeforeExecute(*this);
    if (!Recurse) {
        searchFolder(Directory, nullptr);
    } else {
        std::deque<QString> queue{WithSlash(Directory)};
        while (!queue.empty() && !Aborted) {
            const QString folder = queue.front();
            queue.pop_front();
            QStringList subs;
            searchFolder(folder, &subs);
            // Sorting the pending full paths makes "a/x/" come before "b/", so a folder's
            // sub-folders are visited ahead of its later siblings. Unsorted, they wait at the back
            // and the walk goes level by level.
            if (Sorted)
                queue.insert(queue.begin(), subs.begin(), subs.end());
            else
                queue.insert(queue.end(), subs.begin(), subs.end());
            if (Sorted)
                std::sort(queue.begin(), queue.end());
        }
    }
    if (AfterExecute)
        AfterExecute(*this);
}

} // namespace install
