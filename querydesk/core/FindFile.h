#pragma once
// The entries of a folder tree: files or folders, recursively or not, sorted or in found order,
// with their counts and total size.

#include <QString>
#include <QStringList>

#include <functional>

namespace querydesk {

class ThhFindFile {
public:
    enum TAttribute { ffReadOnly = 1, ffHidden = 2, ffSysFile = 4, ffVolumeID = 8, ffDirectory = 16 };
    int Attributes = ffReadOnly | ffHidden | ffSysFile;
    QString Directory;
    QString Filter = "*.*";
    bool Recurse = false;
    bool Sorted = true;
    bool StrictRO = false;
    std::function<void()> BeforeExecute, AfterExecute;
    std::function<void(const QString& newPath, bool& abort)> OnNewPath;

    QStringList Files;
    int DirCount = 0, FileCount = 0;
    qint64 TotalSize = 0;

    void Execute();

private:
    void scan(const QString& folder);
    bool m_abort = false;
};

} // namespace querydesk
