/*
 * Builds the text of a launcher and writes it into one or several folders. SetDestination records
 * where, CreateLink turns that choice into a list of folders and writes the same DesktopEntry text
 * to each, and DesktopExecQuote prepares the program path for the Exec key. ShortcutFolder has to
 * be filled in before SetDestination is called, since the test for an empty folder is made there.
 */
#include "ULink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace querydesk {

QString DesktopExecQuote(const QString& argument) {
    QString out;
    // Escaping goes in layers, and the order matters: a$b becomes a\$b here, then a\\$b once the
    // backslashes are doubled, and a single backslash ends up as four.
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    // A lone percent sign would start a field code such as %f in an Exec value.
    out.replace(u'%', QLatin1String("%%"));
    // Inside the key's value a backslash is itself escaped once more.
    out.replace(u'\\', QLatin1String("\\\\"));
    return '"' + out + '"';
}

void TShortcut::SetDestination(TShortcutDest d, QString* warning) {
    // sdAll includes the given folder, so without one it is reduced to the desktop alone.
    if ((d == TShortcutDest::sdFolder || d == TShortcutDest::sdAll) && ShortcutFolder.isEmpty()) {
        if (warning)
            *warning = "You must specify a folder for the shortcut !";
        d = TShortcutDest::sdDeskTop;
    }
    m_dest = d;
}

QString TShortcut::DesktopEntry() const {
    // A line break in the caption or the description would end the value and start a new line of
    // the entry.
    auto plain = [](QString s) { return s.replace(u'\n', u' ').replace(u'\r', u' '); };
    QString exec = DesktopExecQuote(FullExePath);
    if (!ExeParameters.isEmpty())
        exec += ' ' + ExeParameters;
    return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + plain(ShortcutCaption) +
           "\nComment=" + plain(Description) + "\nExec=" + exec +
           "\nPath=" + QFileInfo(FullExePath).absolutePath() +
           "\nIcon=" + (IconIndex == 2 ? QStringLiteral("querydesk-collection") : QStringLiteral("querydesk")) +
           "\nTerminal=false\n";
}

bool TShortcut::CreateLink(QString* error) const {
    QStringList folders;
    const bool all = m_dest == TShortcutDest::sdAll;
    if (m_dest == TShortcutDest::sdDeskTop || all)
        folders << QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (m_dest == TShortcutDest::sdStartMenu || all)
        folders << QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (m_dest == TShortcutDest::sdStartupMenu || all)
        folders << QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/autostart";
    if (m_dest == TShortcutDest::sdFolder || all)
        folders << ShortcutFolder;
    const QByteArray text = DesktopEntry().toUtf8();
    bool ok = true;
    for (const QString& folder : folders) {
        QDir().mkpath(folder);
        const QString path = folder + "/" + ShortcutCaption + ".desktop";
        QSaveFile f(path);
        // The arguments carry the connection: the launcher is the owner's only.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() ||
            !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
            !f.commit()) {
            if (error)
                *error = f.errorString();
            // The other folders are still tried after a failure; error then holds the message of
            // the last one that failed.
            ok = false;
        }
    }
    return ok;
}

} // namespace querydesk
