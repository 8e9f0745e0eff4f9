/*
 * Builds the folder tree from Qt items that each point to a TFolderNode held in nodes_. The
 * constructor fills the first levels; deeper levels go through loadChildren, either when a node is
 * expanded or when FindNode walks down to a path. Changes on disk and in the mount table end in
 * RefreshNode, which drops the children, reads them again and puts the selection back by its path,
 * because the old items are deleted. Paths are compared as plain strings throughout, so they must
 * have no trailing slash. A second, separate mechanism scrolls sideways to the current item until
 * the user scrolls or clicks.
 */
#include "FolderTree.h"

#include <QHeaderView>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace filepicker {

namespace {

constexpr int NodeRole = Qt::UserRole + 1;

bool networkKind(const QByteArray& type) {
    // The whole type name is compared, so each variant needs its own entry: "nfs" does not cover
    // "nfs4".
    static const QList<QByteArray> kinds{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs",
                                         "9p", "afs", "ncpfs"};
    return kinds.contains(type);
}

// File systems of the system itself, which are no place for a user's files.
bool pseudoKind(const QByteArray& type) {
    static const QList<QByteArray> kinds{"proc",   "sysfs",   "devtmpfs",  "devpts", "cgroup",
                                         "cgroup2", "securityfs", "pstore", "debugfs", "tracefs",
                                         "mqueue", "hugetlbfs", "configfs", "fusectl", "bpf",
                                         "autofs", "binfmt_misc", "overlay", "squashfs", "nsfs",
                                         "efivarfs", "ramfs", "rpc_pipefs"};
    return kinds.contains(type);
}

// Gives the form that path comparisons rely on: "/home/ann//" becomes "/home/ann". The size test
// keeps "/" from becoming empty, and an empty string stays empty.
QString withoutSlash(const QString& p) {
    QString s = p;
    while (s.size() > 1 && s.endsWith(u'/'))
        s.chop(1);
    return s;
}

} // namespace

QStringList LocalVolumes() {
    // The root is put in before the mounts are looked at, so it is listed even when its own file
    // system type is one that pseudoKind filters out.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || pseudoKind(v.fileSystemType()) || networkKind(v.fileSystemType()))
            continue;
        const QString root = v.rootPath();
        if (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
            root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run")))
            continue;
        // Drops repeats: the root again, or several mounts made on one directory.
        if (!roots.contains(root))
            roots << root;
    }
    // Sorting puts "/" first, as it is a prefix of the other roots. loadChildren keeps this order
    // for the computer node.
    std::sort(roots.begin(), roots.end());
    return roots;
}

QStringList NetworkVolumes() {
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && networkKind(v.fileSystemType()))
            roots << v.rootPath();
    std::sort(roots.begin(), roots.end());
    return roots;
}

QString TrashFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

TFolderTree::TFolderTree(QWidget* owner) : QTreeWidget(owner) {
    setHeaderHidden(true);
    // The column is as wide as its widest folder and the tree scrolls sideways: a deep folder's
    // name is never cut.
    header()->setStretchLastSection(false);
    // The reveal code depends on this mode: it is the column's growth with its contents that gives
    // the horizontal bar a range to scroll in.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setRootIsDecorated(false);
    setIndentation(19);
    // Must exist before buildFirstLevels runs, since loading the desktop already calls watch.
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this,
            &TFolderTree::onDirectoryChanged);
    // The kernel marks the mount table as changed with an exceptional condition on it.
    mountsFd_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
    // When the open fails, mountsFd_ stays negative and no notifier is made. The tree still works,
    // but mounts are then read again only when RefreshVolumes is called.
    if (mountsFd_ >= 0) {
        mounts_ = new QSocketNotifier(mountsFd_, QSocketNotifier::Exception, this);
        connect(mounts_, &QSocketNotifier::activated, this, [this] {
            ::lseek(mountsFd_, 0, SEEK_SET);
            char buffer[4096];
            while (::read(mountsFd_, buffer, sizeof buffer) > 0) {
            }
            RefreshVolumes();
        });
    }
    // Loads a node on its first expansion. When nothing was added the node is closed again, and as
    // loadChildren has marked it Loaded by then, later expansions do not read the disk.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        TFolderNode* n = NodeOf(item);
        if (n && !n->Loaded && !loadChildren(item))
            item->setExpanded(false);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { emit Change(); });
    // The range changes when the column or the viewport gets a new width, so a position computed
    // earlier may no longer show the name.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (revealPending_)
            revealCurrent();
    });
    // A scroll of the user's own ends the reveals made for him.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { revealPending_ = false; });
    buildFirstLevels();
}

TFolderTree::~TFolderTree() {
    if (mountsFd_ >= 0)
        ::close(mountsFd_);
}

// The item carries a bare pointer and owns nothing. A null item, or one without data under
// NodeRole, gives nullptr.
TFolderNode* TFolderTree::NodeOf(QTreeWidgetItem* item) {
    return item ? static_cast<TFolderNode*>(item->data(0, NodeRole).value<void*>()) : nullptr;
}

// The text is computed from DisplayName and never from the text shown, so going to uppercase and
// back to dmAsis restores the original spelling.
void TFolderTree::caption(QTreeWidgetItem* item) {
    TFolderNode* n = NodeOf(item);
    if (!n)
        return;
    switch (displayMode_) {
    case dmAsis:
        item->setText(0, n->DisplayName);
        break;
    case dmUppercase:
        item->setText(0, n->DisplayName.toUpper());
        break;
    case dmLowercase:
        item->setText(0, n->DisplayName.toLower());
        break;
    }
}

// Makes the node and its item together. nodes_ owns the node, the parent item or the tree owns the
// item. Deleting an item leaves its node in nodes_ until the tree is destroyed.
QTreeWidgetItem* TFolderTree::addNode(QTreeWidgetItem* parent, const QString& path,
                                      const QString& name, TFolderKind kind, bool hasChildren) {
    auto node = std::make_unique<TFolderNode>();
    node->Path = path;
    node->DisplayName = name;
    node->HasParent = parent != nullptr;
    node->Kind = kind;
    auto* item = new QTreeWidgetItem;
    item->setData(0, NodeRole, QVariant::fromValue<void*>(node.get()));
    static QFileIconProvider icons;
    switch (kind) {
    case fkComputer:
        item->setIcon(0, icons.icon(QFileIconProvider::Computer));
        break;
    case fkNetwork:
    case fkNetworkItem:
        item->setIcon(0, icons.icon(QFileIconProvider::Network));
        break;
    case fkRecycleBin:
        item->setIcon(0, icons.icon(QFileIconProvider::Trashcan));
        break;
    case fkDesktop:
        item->setIcon(0, icons.icon(QFileIconProvider::Desktop));
        break;
    default:
        item->setIcon(0, icons.icon(QFileIconProvider::Folder));
    }
    // Shown before the first expansion when sub-folders are known to be there.
    item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Only the unique_ptr moves, not the node it points to, so the pointer stored in the item
    // stays valid, also when the vector grows. caption below already reads through it.
    nodes_.push_back(std::move(node));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    caption(item);
    return item;
}

void TFolderTree::buildFirstLevels() {
    setUpdatesEnabled(false);
    const QString desk =
        withoutSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    desktop_ = addNode(nullptr, desk, QStringLiteral("Bureau"), fkDesktop, true);
    computer_ = addNode(desktop_, QString(), QStringLiteral("Ordinateur"), fkComputer, true);
    loadChildren(computer_);
    // Sorting the desktop's children takes them out and inserts them again, which loses their
    // expanded state; the computer is therefore expanded only after this call. Both nodes are
    // Loaded by then, so the itemExpanded handler does not load them twice.
    loadChildren(desktop_);
    desktop_->setExpanded(true);
    computer_->setExpanded(true);
    setUpdatesEnabled(true);
}

// Appends the children of a node and returns whether there were any. It does not look for children
// already present: callers must check Loaded or remove the old ones first, or folders would appear
// twice.
bool TFolderTree::loadChildren(QTreeWidgetItem* item) {
    TFolderNode* n = NodeOf(item);
    if (!n)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setUpdatesEnabled(false);
    bool added = false;
    if (n->Kind == fkComputer) {
        for (const QString& root : LocalVolumes()) {
            const QString name = root == QLatin1String("/") ? QStringLiteral("/") : root;
            addNode(item, root, name, fkFolder, true);
            added = true;
        }
    } else if (n->Kind == fkNetwork) {
        for (const QString& root : NetworkVolumes()) {
            addNode(item, root, root, fkNetworkItem, true);
            added = true;
        }
    } else {
        const QString folder = n->Kind == fkRecycleBin ? TrashFolder() : n->Path;
        // An empty path must not reach QDir, which would take it as the program's working
        // directory and list that.
        if (!folder.isEmpty()) {
            const QFileInfoList subs =
                QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QFileInfo& fi : subs) {
                const QString path = withoutSlash(fi.absoluteFilePath());
                bool hasSubs = false;
                // Only asks whether a first sub-folder exists, so a large folder is not listed in
                // full just to decide on its expand button.
                QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
                hasSubs = it.hasNext();
                addNode(item, path, fi.fileName(), fkFolder, hasSubs);
                added = true;
            }
            watch(folder);
        }
    }
    n->Loaded = true;
    // Once loaded, the button follows the children (the computer under the desktop included).
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Volumes arrive sorted from LocalVolumes and NetworkVolumes.
    if (n->Kind != fkNetwork && n->Kind != fkComputer)
        sortChildren(item);
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    return added;
}

// Puts special nodes such as the computer or the trash before plain folders, then orders by the
// caption shown, ignoring case: "alpha", "Beta", "gamma". Names that differ only in case keep
// their previous order.
void TFolderTree::sortChildren(QTreeWidgetItem* item) {
    QList<QTreeWidgetItem*> children = item->takeChildren();
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const bool sa = NodeOf(a)->Kind != fkFolder, sb = NodeOf(b)->Kind != fkFolder;
        if (sa != sb)
            return sa;
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    item->addChildren(children);
}

// A folder is loaded again after each refresh, so it may be watched already.
void TFolderTree::watch(const QString& folder) {
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
}

void TFolderTree::onDirectoryChanged(const QString& folder) {
    // A folder created, removed or renamed in a loaded folder: that folder is read again. Files
    // coming and going change nothing here.
    QTreeWidgetItem* item = FindNode(folder, true);
    if (!item && NodeOf(desktop_) && NodeOf(desktop_)->Path == withoutSlash(folder))
        item = desktop_;
    if (!item)
        return;
    QStringList now, shown;
    for (const QFileInfo& fi :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        now << withoutSlash(fi.absoluteFilePath());
    // Only fkFolder children are compared. The computer, network and trash nodes under the desktop
    // have no entry in the listing and would make the two lists differ every time.
    for (int i = 0; i < item->childCount(); ++i)
        if (NodeOf(item->child(i))->Kind == fkFolder)
            shown << NodeOf(item->child(i))->Path;
    now.sort();
    shown.sort();
    if (now != shown)
        RefreshNode(item);
}

void TFolderTree::RefreshNode(QTreeWidgetItem* item) {
    TFolderNode* n = NodeOf(item);
    if (!n)
        return;
    const bool expanded = item->isExpanded();
    const QString selected = SelectedPath();
    // The selection is put back by its path; only its loss is told.
    QSignalBlocker quiet(this);
    item->setExpanded(false);
    // These three items are also held by member pointers, so deleting them here would leave the
    // members dangling. They matter only when the desktop itself is refreshed.
    const QList<QTreeWidgetItem*> kept{network_, computer_, trash_};
    // Runs backwards because taking a child shifts the indexes of those after it. Deleting a child
    // deletes its whole branch, so item pointers into it must not be used afterwards.
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = item->child(i);
        if (kept.contains(child))
            continue;
        delete item->takeChild(i);
    }
    n->Loaded = false;
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // A collapsed node stays unloaded until it is expanded. The desktop is reloaded at once in
    // either case. The load is called directly because the blocked signals keep the itemExpanded
    // handler from running.
    if (expanded || item == desktop_) {
        loadChildren(item);
        item->setExpanded(expanded);
    }
    // The inexact search may stop at a parent when the selected folder has gone, hence the
    // comparison of paths before it counts as found.
    QTreeWidgetItem* again = selected.isEmpty() ? nullptr : FindNode(selected, false);
    if (again && NodeOf(again)->Path == withoutSlash(selected)) {
        for (QTreeWidgetItem* p = again->parent(); p; p = p->parent())
            p->setExpanded(true);
        setCurrentItem(again);
        // Read again, the tree keeps the chosen folder's name in view.
        keepRevealing();
        return;
    }
    // Change would be swallowed while the blocker is active.
    quiet.unblock();
    if (!selected.isEmpty())
        emit Change();
}

void TFolderTree::RefreshVolumes() {
    RefreshNode(computer_);
    if (network_)
        RefreshNode(network_);
}

// Applies only the differences: going from 3 (both bits) to foNetworkNeighborhood deletes the
// trash node and leaves the network node alone. A null trash_ or network_ means that the node is
// not in the tree, so each pointer is cleared along with its deletion.
void TFolderTree::SetFolderOptions(int options) {
    options_ = options;
    if ((options & foRecycleBin) && !trash_) {
        trash_ = addNode(desktop_, QString(), QStringLiteral("Corbeille"), fkRecycleBin, true);
        sortChildren(desktop_);
    } else if (!(options & foRecycleBin) && trash_) {
        delete trash_;
        trash_ = nullptr;
    }
    if ((options & foNetworkNeighborhood) && !network_) {
        network_ = addNode(desktop_, QStringLiteral("//"), QStringLiteral("Réseau"), fkNetwork,
                           true);
        sortChildren(desktop_);
    } else if (!(options & foNetworkNeighborhood) && network_) {
        delete network_;
        network_ = nullptr;
    }
}

void TFolderTree::SetDisplayMode(TDisplayMode mode) {
    displayMode_ = mode;
    QTreeWidgetItemIterator it(this);
    while (*it) {
        caption(*it);
        ++it;
    }
}

QString TFolderTree::SelectedPath() const {
    TFolderNode* n = NodeOf(currentItem());
    if (!n || n->Kind == fkNetwork || n->Kind == fkRecycleBin || n->Kind == fkComputer ||
        n->Kind == fkNetworkItem)
        return {};
    return n->Path;
}

// Picks the longest volume root that contains the path. With "/" and "/home" mounted, "/home/ann"
// matches both and goes to "/home" (5 characters against 1). The added slash keeps "/homework"
// from matching "/home", so it falls to "/".
QTreeWidgetItem* TFolderTree::volumeFor(const QString& path) const {
    QTreeWidgetItem* best = nullptr;
    int bestLength = -1;
    for (int i = 0; i < computer_->childCount(); ++i) {
        QTreeWidgetItem* v = computer_->child(i);
        const QString root = NodeOf(v)->Path;
        const bool prefix = root == QLatin1String("/") ||
                            path == root || path.startsWith(root + u'/');
        if (prefix && root.size() > bestLength) {
            best = v;
            bestLength = static_cast<int>(root.size());
        }
    }
    return best;
}

QTreeWidgetItem* TFolderTree::FindNode(const QString& rawPath, bool exact) {
    const QString path = withoutSlash(QDir::cleanPath(rawPath));
    if (path.isEmpty() || !path.startsWith(u'/'))
        return nullptr;
    QTreeWidgetItem* current = nullptr;
    QString walked;
    const QString desk = NodeOf(desktop_)->Path;
    // A path in the desktop folder is found under the desktop node, not under the volume that
    // holds it.
    if (!desk.isEmpty() && (path == desk || path.startsWith(desk + u'/'))) {
        current = desktop_;
        walked = desk;
    } else {
        if (!NodeOf(computer_)->Loaded)
            loadChildren(computer_);
        current = volumeFor(path);
        if (!current)
            return nullptr;
        walked = NodeOf(current)->Path;
    }
    // Walks the remaining names one level at a time. For "/home/ann/docs" from volume "/home", the
    // rest is "/ann/docs" and the walk looks for "/home/ann", then "/home/ann/docs". From "/" no
    // second slash is added, giving "/home" and not "//home".
    const QString rest = path.mid(walked.size());
    for (const QString& name : rest.split(u'/', Qt::SkipEmptyParts)) {
        TFolderNode* n = NodeOf(current);
        if (!n->Loaded && !exact)
            loadChildren(current);
        const QString next = walked == QLatin1String("/") ? u'/' + name : walked + u'/' + name;
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < current->childCount(); ++i)
            if (NodeOf(current->child(i))->Path == next)
                found = current->child(i);
        // With exact false the caller gets the last level reached and must compare its Path to
        // know whether the target itself was found.
        if (!found)
            return exact ? nullptr : current;
        current = found;
        walked = next;
    }
    return current;
}

QTreeWidgetItem* TFolderTree::SelectPath(const QString& path) {
    if (withoutSlash(path).size() < 1 || path.trimmed().isEmpty()) {
        setCurrentItem(nullptr);
        return nullptr;
    }
    // Walk down loading each level; a level not there yet means the folder is gone or hidden.
    QTreeWidgetItem* item = nullptr;
    const QString target = withoutSlash(QDir::cleanPath(path));
    QTreeWidgetItem* deepest = FindNode(target, false);
    if (deepest && NodeOf(deepest)->Path == target)
        item = deepest;
    setCurrentItem(item);
    if (!item)
        return nullptr;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(item);
    keepRevealing();
    // The node can outlive its folder on disk. The volume is then read again, which may delete the
    // item just selected, so its pointer is not returned.
    if (!QFileInfo(target).isDir()) {
        if (QTreeWidgetItem* v = volumeFor(target))
            RefreshNode(v);
        return nullptr;
    }
    return item;
}

void TFolderTree::keepRevealing() {
    revealPending_ = true;
    revealCurrent();
    // The column takes its width from its contents at the next layout.
    revealLater();
}

// The zero timer runs once control is back in the event loop, when pending layout work can be
// done. The flag is tested again because the user may have scrolled in between.
void TFolderTree::revealLater() {
    QTimer::singleShot(0, this, [this] {
        if (revealPending_)
            revealCurrent();
    });
}

void TFolderTree::revealCurrent() {
    QTreeWidgetItem* item = currentItem();
    if (!item || revealing_)
        return;
    // The layouts below can change the scroll bar's range, whose handler calls this method again;
    // the flag stops that recursion and is reset on return.
    const QScopedValueRollback<bool> once(revealing_, true);
    executeDelayedItemsLayout();
    doItemsLayout();
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int wide = itemDelegateForIndex(index)->sizeHint(option, index).width();
    QScrollBar* bar = horizontalScrollBar();
    // Adding the scroll value turns the viewport position into one within the full column, which
    // does not depend on the current scrolling.
    const int left = visualItemRect(item).x() + bar->value();
    const int room = viewport()->width();
    int value = bar->value();
    // With left 100, width 150 and room 200, the name ends at 250 and the value becomes 50, just
    // enough to show its end. With width 300 the end would need 200, but min stops at 100 so that
    // the start stays visible.
    if (left + wide - value > room)
        value = std::min(left, left + wide - room);
    if (left < value)
        value = left;
    // setValue does not emit actionTriggered, so this scroll is not mistaken for one by the user
    // and revealPending_ stays set.
    bar->setValue(value);
}

void TFolderTree::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    // Each showing starts the reveals again, even when a click or scroll had ended them.
    keepRevealing();
}

void TFolderTree::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    if (revealPending_)
        revealLater();
}

void TFolderTree::mousePressEvent(QMouseEvent* event) {
    // Cleared before the base class handles the press, so that a pending reveal does not move the
    // tree under the user's click.
    revealPending_ = false;
    QTreeWidget::mousePressEvent(event);
}

void TFolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    if (TFolderNode* n = NodeOf(currentItem())) {
        if (n->Kind == fkFolder && !n->Path.isEmpty() && !QFileInfo(n->Path).isDir()) {
            // The folder is no longer on disk, so its whole volume is read again to drop stale
            // nodes.
            if (QTreeWidgetItem* v = volumeFor(n->Path))
                RefreshNode(v);
        } else if (n->Kind != fkFolder) {
            // With this policy the item counts as having children even when empty, so the base
            // class can expand it on the double click and a node not yet loaded gets read.
            currentItem()->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

} // namespace filepicker
