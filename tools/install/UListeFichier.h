#pragma once
// A list of the files (and folders) that one side of an installation holds, built from the
// [Fichiers] lines against a root folder.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace install {

struct TFichier {
    QString Folder; // with a trailing "/"
    QString Name;   // empty for a folder entry
    QDateTime Date;
    qint64 Size = 0;
    bool IsFolder = false;
    bool IsLink = false; // a symbolic link, copied as a link
};

class TListeFichier {
public:
    std::vector<std::unique_ptr<TFichier>> Entries;
    int FolderCount = 0;

    int FileCount() const { return static_cast<int>(Entries.size()) - FolderCount; }
    void Clear();
    // The entries of one [Fichiers] line: "mask", "sub-folder" (its whole tree) or
    // "sub-folder\mask" (that folder's matching files; deeper folders keep their path).
    void Add(const QString& root, const QString& line);
    // The entry of that folder relative to the root and that name; nullptr when none.
    const TFichier* Find(const QString& relativeFolder, const QString& name) const;
    QString Root() const { return root_; }

private:
    QString root_;
    QHash<QString, const TFichier*> index_; // relative folder + "\n" + name
};

} // namespace install
