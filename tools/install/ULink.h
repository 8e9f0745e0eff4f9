#pragma once
// A shortcut to a program: a desktop entry file (".desktop") in the desktop folder, the menu, the
// autostart folder or a given folder.

#include <QObject>
#include <QString>

namespace install {

enum TShortcutDest { sdDeskTop, sdStartMenu, sdStartupMenu, sdFolder, sdAll };

class TShortcut : public QObject {
    Q_OBJECT
public:
    explicit TShortcut(QObject* owner = nullptr) : QObject(owner) {}

    QString FullExePath;
    QString ShortcutFolder;
    QString ExeParameters;
    QString ShortcutCaption;
    QString Description;
    int IconIndex = 0;

    TShortcutDest Destination() const { return destination_; }
    // A folder destination without a folder falls back to the desktop, with the warning.
    void SetDestination(TShortcutDest d);

    // Writes the entry file or files; false when one could not be written.
    bool Create();

    // The text of the entry file.
    QString EntryText() const;
    // The file name of the entry for a caption: "<caption>.desktop", separators replaced.
    static QString EntryFileName(const QString& caption);

private:
    TShortcutDest destination_ = sdDeskTop;
};

} // namespace install
