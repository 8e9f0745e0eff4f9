#pragma once
// The file search of the installer: the entries of a folder matching a mask, optionally with its
// sub-folders (breadth first), with the folder and file counts and the total size. A symbolic
// link is listed as a link (never as a folder, never followed into), whatever it points to.

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>

namespace install {

enum TFileAttr { ffReadOnly = 1, ffHidden = 2, ffSysFile = 4, ffVolumeID = 8, ffDirectory = 16 };

struct TSearchRec {
    QString Name;
    bool Directory = false;
    bool ReadOnly = false;
    bool Link = false; // a symbolic link; size and time are those of what it points to, if any
    qint64 Size = 0;
    QDateTime Time;
};

class ThhFindFile : public QObject {
    Q_OBJECT
public:
    explicit ThhFindFile(QObject* owner = nullptr) : QObject(owner) {}

    int Attributes = ffReadOnly | ffHidden | ffSysFile;
    QString Directory;
    QString Filter = QStringLiteral("*.*");
    bool Recurse = false;
    bool Sorted = true;
    bool StrictRO = false;
    std::function<void(ThhFindFile&)> BeforeExecute, AfterExecute;
    std::function<void(ThhFindFile&, const QString& path, bool& abort)> OnNewPath;
    std::function<void(ThhFindFile&, const QString& folder, const TSearchRec& rec)> OnNewFile;

    void Execute();

    QStringList Files; // full paths found
    int DirCount = 0, FileCount = 0;
    qint64 TotalSize = 0;
    bool Aborted = false;

private:
    // The folder's entries; its sub-folders (whatever the mask) into subFolders when given.
    void searchFolder(const QString& folder, QStringList* subFolders);
};

} // namespace install
