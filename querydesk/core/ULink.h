#pragma once
// A desktop shortcut: a freedesktop ".desktop" launcher that starts a program with its
// arguments, written owner-only on the desktop, in the applications menu, in the autostart
// folder or in a folder given.

#include <QString>

namespace querydesk {

enum class TShortcutDest { sdDeskTop, sdStartMenu, sdStartupMenu, sdFolder, sdAll };

class TShortcut {
public:
    QString FullExePath;
    QString ShortcutFolder;
    QString ExeParameters;
    QString ShortcutCaption;
    QString Description;
    int IconIndex = 0;

    TShortcutDest Destination() const { return m_dest; }
    // A folder destination without a folder falls back to the desktop, said in the message.
    void SetDestination(TShortcutDest d, QString* warning = nullptr);
    // False, with the error, when a file could not be written.
    bool CreateLink(QString* error = nullptr) const;
    // The launcher's text.
    QString DesktopEntry() const;

private:
    TShortcutDest m_dest = TShortcutDest::sdDeskTop;
};

// The Exec value of an argument: double-quoted, with the characters the format reserves escaped.
QString DesktopExecQuote(const QString& argument);

} // namespace querydesk
