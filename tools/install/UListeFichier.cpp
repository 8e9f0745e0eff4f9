/*
 * Cuts a configuration line into a folder, a mask and a recursion flag, then lets the search
 * report each hit to a callback that fills Entries. Files are also put in index_, which points
 * into the objects Entries owns, so the two must be cleared together.
 */
#include "UListeFichier.h"

#include "FindFile.h"
#include "UOutils.h"

#include <QFileInfo>

namespace install {

void TListeFichier::Clear() {
    Entries.clear();
    FolderCount = 0;
    index_.clear();
}

void TListeFichier::Add(const QString& root, const QString& line) {
    root_ = WithSlash(root);
    const QString l = NativePath(line.trimmed());
    ThhFindFile search;
    search.Attributes = ffReadOnly | ffHidden | ffSysFile | ffDirectory;
    search.Sorted = false;
    const qsizetype slash = l.lastIndexOf(u'/');
    if (slash >= 0) {
        search.Directory = root_ + l.left(slash);
        search.Filter = l.mid(slash + 1);
    } else if (QFileInfo(root_ + l).isDir()) {
        search.Directory = root_ + l;
        search.Filter = QStringLiteral("*.*");
        search.Recurse = true;
    } else {
        search.Directory = root_;
        search.Filter = l;
    }
    search.OnNewFile = [this](ThhFindFile&, const QString& folder, const TSearchRec& rec) {
        auto e = std::make_unique<TFichier>();
        // A folder is a folder whatever its other attributes.
        if (rec.Directory) {
            e->Folder = folder + rec.Name + u'/';
            e->IsFolder = true;
            ++FolderCount;
            Entries.push_back(std::move(e));
            return;
        }
        e->Folder = folder;
        e->Name = rec.Name;
        e->Date = rec.Time;
        e->Size = rec.Size;
        e->IsLink = rec.Link;
        // Keys are relative to the root, so lists with different roots can be compared: "/r/sub/"
        // under "/r/" gives "sub/".
        const QString key = folder.mid(root_.size()) + u'\n' + rec.Name;
        if (index_.contains(key))
            return;
        // The pointer stays valid after the move below, which hands over ownership without moving
        // the object itself.
        index_.insert(key, e.get());
        Entries.push_back(std::move(e));
    };
    search.Execute();
}

const TFichier* TListeFichier::Find(const QString& relativeFolder, const QString& name) const {
    return index_.value(relativeFolder + u'\n' + name, nullptr);
}

} // namespace install
