#pragma once
// The work behind the installer's buttons, without its windows: list what to install, compare
// it with the destination, check the space, copy, create the shortcuts, mark the components,
// record the installation; and the four removal steps. Every installation writes a manifest of
// the files and folders it owns into the destination; removal touches nothing else.

#include "UInfoApp.h"
#include "UListeFichier.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace install {

// What the windows show while the steps run; every member may be empty.
struct TInstallUi {
    std::function<void(int step)> SetStep; // 0 to 7
    std::function<void(int page)> SetPage; // 0 folders, 1 progress, 2 report
    std::function<void(const QString&text)> SetSourceCount, SetDestinationCount, SetCopyCount,
        SetCopiedCount, SetCopyText;
    std::function<void(const QString& line)> AddReportLine;
    std::function<void(int maximum)> SetProgressMaximum;
    std::function<void()> StepProgress;
    std::function<void()> ProcessMessages;
};

class TInstallation {
public:
    TInstallation(TInfoApp& info, bool update, const QString& installerPath);

    // The whole installation; false when a check stopped it (its message was shown).
    bool Run(const TInstallUi& ui);

    TListeFichier Source, Destination;
    QStringList CopyList; // "+" folder to create, "-" file to copy (full source paths)
    int Copied = 0;
    int CopyErrors = 0; // files of the copy list that could not be copied
    qint64 Needed = 0;
    // Free bytes on the destination's drive; -1 when unreadable (tests replace it).
    std::function<qint64(const QString& folder)> FreeSpace;

    // The user's menu folder of the application's shortcuts: ".../QUORVEL/<name>".
    QString ShortcutFolder() const;
    static QString ManifestName();

private:
    bool checkFolders();
    // Every path the distribution names stays inside its folder: the [Fichiers] lines inside the
    // source (read) and the destination (written), the [Register] files and the shortcuts'
    // targets inside the destination. A refusal names the entry; nothing is copied.
    bool checkEntries();
    // A link of the source is copied as a link only when it points inside the source.
    bool checkLinks();
    // Every place the copy writes, links of the destination followed, stays inside it.
    bool checkTargets();
    bool refuse(const QString& text);
    // The text of the link that stands for the source's link at target; null when it points out.
    QString linkText(const QString& source, const QString& target) const;
    void compare();
    void copyFiles(const TInstallUi& ui);
    bool createShortcuts();
    void writeManifest();

    TInfoApp& info_;
    bool update_;
    QString installer_;
    const TInstallUi* ui_ = nullptr; // during Run
    QSet<QString> failed_;           // items of the copy list that did not reach their place
};

QString ShortcutFolderOf(const TInfoApp& info);

// The removal steps, true when done.
bool RemoveShortcuts(const TInfoApp& info);
bool RegisterComponents(const TInfoApp& info, bool unregister);
// Only what the manifest names, inside the destination; the folder goes to the trash whole
// when nothing else is in it. Refused for a destination that is a root, the home folder or
// the folder of every application.
bool RemoveFiles(const TInfoApp& info);
bool RemoveRegistry(TInfoApp& info);

} // namespace install
