#pragma once
// TFolderTree: a read-only tree of the places a file can be picked from: the desktop folder at
// the top, the computer with its mounted volumes as drives, optionally the network mounts and
// the trash, and under each folder its sub-folders, loaded when a node is first expanded. It
// follows changes on disk: folders of loaded nodes through a file-system watcher, volumes
// mounted or unmounted through the mount table.

#include <QString>
#include <QTreeWidget>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QSocketNotifier;

namespace filepicker {

enum TFolderOption { foNetworkNeighborhood = 1, foRecycleBin = 2 };
enum TDisplayMode { dmAsis, dmUppercase, dmLowercase };

enum TFolderKind : quint8 {
    fkFolder = 0,
    fkNetwork = 1,
    fkRecycleBin = 2,
    fkComputer = 3,
    fkDesktop = 4,
    fkNetworkItem = 5
};

struct TFolderNode {
    QString Path;        // full path; empty for the computer and the trash
    QString DisplayName; // the name the caption comes from
    bool HasParent = false;
    TFolderKind Kind = fkFolder;
    bool Loaded = false;
};

class TFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TFolderTree(QWidget* owner = nullptr);
    ~TFolderTree() override;

    int FolderOptions() const { return options_; }
    void SetFolderOptions(int options);
    TDisplayMode DisplayMode() const { return displayMode_; }
    void SetDisplayMode(TDisplayMode mode);

    // The selected node's path ("/" kept); empty for none and for the computer, network and
    // trash nodes.
    QString SelectedPath() const;
    // Selects the node of a path, loading the levels on the way; nullptr (nothing selected)
    // when not found.
    QTreeWidgetItem* SelectPath(const QString& path);

    static TFolderNode* NodeOf(QTreeWidgetItem* item);
    QTreeWidgetItem* DesktopNode() const { return desktop_; }
    QTreeWidgetItem* ComputerNode() const { return computer_; }
    // The node of a path: exact, or the deepest one found on the way (children loaded).
    QTreeWidgetItem* FindNode(const QString& path, bool exact);
    // Collapses, forgets and reloads a node's children, expanded again when it was.
    void RefreshNode(QTreeWidgetItem* item);
    // The volumes of the computer node, read again from the mount table.
    void RefreshVolumes();

signals:
    void Change(); // the selection changed

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Scrolls sideways so that the current folder's whole name shows (its start first when
    // the tree is narrower than it).
    void revealCurrent();
    // Until the user scrolls, the reveal is made again whenever the column or the window
    // changes size: on a real display the window's size and the column's width come late.
    void keepRevealing();
    void revealLater();
    void buildFirstLevels();
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& path, const QString& name,
                             TFolderKind kind, bool hasChildren);
    bool loadChildren(QTreeWidgetItem* item);
    void sortChildren(QTreeWidgetItem* item);
    void caption(QTreeWidgetItem* item);
    void watch(const QString& folder);
    void onDirectoryChanged(const QString& folder);
    QTreeWidgetItem* volumeFor(const QString& path) const;

    int options_ = 0;
    TDisplayMode displayMode_ = dmAsis;
    QTreeWidgetItem* desktop_ = nullptr;
    QTreeWidgetItem* computer_ = nullptr;
    QTreeWidgetItem* network_ = nullptr;
    QTreeWidgetItem* trash_ = nullptr;
    std::vector<std::unique_ptr<TFolderNode>> nodes_;
    QFileSystemWatcher* watcher_ = nullptr;
    QSocketNotifier* mounts_ = nullptr;
    int mountsFd_ = -1;
    bool revealPending_ = false;
    bool revealing_ = false;
};

// The mounted volumes shown as drives: root paths of the local ones, then the network ones.
QStringList LocalVolumes();
QStringList NetworkVolumes();
QString TrashFolder();

} // namespace filepicker
