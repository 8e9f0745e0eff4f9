/*
 * Walks a folder tree and gathers the matching entries with their counts and total size. Execute
 * keeps the list of waiting folders and hands them one by one to scan, which adds to the shared
 * results; a callback can stop the walk there through m_abort. The results are emptied at the
 * start of a run, so read them before the next one.
 */
#include "FindFile.h"

#include <QDir>
#include <QFileInfo>

namespace querydesk {

void ThhFindFile::Execute() {
    m_abort = false;
    Files.clear();
    DirCount = FileCount = 0;
    TotalSize = 0;
    if (BeforeExecute)
        BeforeExecute();
    // Directory is read after BeforeExecute, so that callback can still set it. An empty one gives
    // empty results, and AfterExecute runs all the same.
    if (!Directory.isEmpty()) {
        if (!Recurse) {
            scan(Directory);
        } else {
            QStringList work{Directory};
            while (!work.isEmpty() && !m_abort) {
                const QString folder = work.takeFirst();
                QDir::SortFlags sort = Sorted ? QDir::Name : QDir::Unsorted;
                const QStringList subs = QDir(folder).entryList(
                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, sort);
                QStringList paths;
                for (const QString& s : subs)
                    paths << QDir(folder).filePath(s);
                // Sorted goes down before going across: with /r/a and /r/b waiting, /r/a/x is
                // visited before /r/b. Unsorted finishes one level before the next.
                if (Sorted)
                    work = paths + work;
                else
                    work += paths;
                scan(folder);
                if (Sorted)
                    work.sort();
            }
        }
    }
    if (AfterExecute)
        AfterExecute();
}

void ThhFindFile::scan(const QString& folder) {
    QString path = folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    bool abort = false;
    if (OnNewPath)
        OnNewPath(path, abort);
    if (abort) {
        m_abort = true;
        return;
    }
    QDir::Filters filters = QDir::NoDotAndDotDot;
    filters |= (Attributes & ffDirectory) ? QDir::Dirs : QDir::Files;
    if (Attributes & ffDirectory)
        filters |= QDir::Files; // a folder search also sees the files, as the shell's did
    if (Attributes & ffHidden)
        filters |= QDir::Hidden;
    if (Attributes & ffSysFile)
        filters |= QDir::System;
    // As a wildcard, *.* asks for a dot, so a name such as README would be missed.
    const QString filter = Filter == "*.*" ? QStringLiteral("*") : Filter;
    const QFileInfoList entries =
        QDir(path).entryInfoList({filter}, filters, Sorted ? QDir::Name : QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        if (StrictRO && !(Attributes & ffReadOnly) && !e.isWritable())
            continue;
        Files << e.absoluteFilePath();
        if (e.isDir())
            ++DirCount;
        else {
            ++FileCount;
            TotalSize += e.size();
        }
    }
}

} // namespace querydesk
