#include "FindFile.h"

#include "UOutils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <deque>

namespace install {

namespace {

// A mask as the configuration writes it: "*.*" takes every name, letters compare in any case.
QRegularExpression maskPattern(const QString& mask) {
    const QString m = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

void ThhFindFile::searchFolder(const QString& folder) {
    const QString dir = WithSlash(folder);
    bool abort = false;
    if (OnNewPath)
        OnNewPath(*this, dir, abort);
    if (abort) {
        Aborted = true;
        return;
    }
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot | QDir::System;
    if (Attributes & ffHidden)
        filters |= QDir::Hidden;
    if (Attributes & ffDirectory)
        filters |= QDir::Dirs;
    const QRegularExpression pattern = maskPattern(Filter);
    QFileInfoList entries =
        QDir(dir).entryInfoList(filters, Sorted ? QDir::Name | QDir::IgnoreCase : QDir::Unsorted);
    for (const QFileInfo& fi : entries) {
        if (!pattern.match(fi.fileName()).hasMatch())
            continue;
        const bool readOnly = !fi.isWritable();
        if (StrictRO && !(Attributes & ffReadOnly) && readOnly)
            continue;
        if (fi.isSymLink() && fi.isDir())
            continue; // a link to a folder is never followed out of the tree
        TSearchRec rec{fi.fileName(), fi.isDir(), readOnly, fi.isDir() ? 0 : fi.size(),
                       fi.lastModified()};
        Files << dir + fi.fileName();
        if (rec.Directory)
            ++DirCount;
        else {
            ++FileCount;
            TotalSize += rec.Size;
        }
        if (OnNewFile)
            OnNewFile(*this, dir, rec);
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
        searchFolder(Directory);
    } else {
        std::deque<QString> queue{WithSlash(Directory)};
        while (!queue.empty() && !Aborted) {
            const QString folder = queue.front();
            queue.pop_front();
            QStringList subs;
            for (const QFileInfo& fi :
                 QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                                QDir::NoSymLinks,
                                            Sorted ? QDir::Name | QDir::IgnoreCase : QDir::Unsorted))
                subs << WithSlash(fi.absoluteFilePath());
            if (Sorted)
                queue.insert(queue.begin(), subs.begin(), subs.end());
            else
                queue.insert(queue.end(), subs.begin(), subs.end());
            searchFolder(folder);
            if (Sorted)
                std::sort(queue.begin(), queue.end());
        }
    }
    if (AfterExecute)
        AfterExecute(*this);
}

} // namespace install
