#include "ULink.h"

#include "Dialogs.h"
#include "GetFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace install {

namespace {

// One argument of an Exec line: quoted when it holds a reserved character, with the four
// characters that the quotes do not protect escaped, and "%" doubled (no field codes).
QString execArgument(const QString& arg) {
    QString a = arg;
    a.replace(u'%', QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = a.isEmpty();
    for (QChar c : a)
        if (reserved.contains(c))
            quote = true;
    if (!quote)
        return a;
    QString q;
    for (QChar c : a) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return u'"' + q + u'"';
}

// Values of a desktop entry keep to one line.
QString oneLine(const QString& s) {
    QString v = s;
    v.replace(u'\\', QLatin1String("\\\\"));
    v.replace(u'\n', QLatin1String("\\n"));
    v.replace(u'\r', QString());
    return v;
}

bool writeEntry(const QString& folder, const QString& fileName, const QString& text) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QSaveFile f(QDir(folder).filePath(fileName));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    if (!f.commit())
        return false;
    // Desktops start an entry only when it is marked as a program.
    QFile::setPermissions(QDir(folder).filePath(fileName),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace

void TShortcut::SetDestination(TShortcutDest d) {
    if ((d == sdFolder || d == sdAll) && ShortcutFolder.isEmpty()) {
        dialogs::MessageBox(nullptr, QStringLiteral("You must specify a folder for the shortcut !"),
                            QString(), dialogs::MB_OK | dialogs::MB_ICONWARNING);
        d = sdDeskTop;
    }
    destination_ = d;
}

QString TShortcut::EntryFileName(const QString& caption) {
    QString c = caption;
    c.replace(u'/', u'-');
    return c + QStringLiteral(".desktop");
}

QString TShortcut::EntryText() const {
    QString exec = execArgument(FullExePath);
    for (const QString& a : ExeParameters.split(u' ', Qt::SkipEmptyParts))
        exec += u' ' + execArgument(a);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + oneLine(ShortcutCaption) + u'\n';
    if (!Description.isEmpty())
        text += QStringLiteral("Comment=") + oneLine(Description) + u'\n';
    text += QStringLiteral("Exec=") + exec + u'\n';
    text += QStringLiteral("Path=") + oneLine(QFileInfo(FullExePath).absolutePath()) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool TShortcut::Create() {
    const QString name = EntryFileName(ShortcutCaption);
    const QString text = EntryText();
    bool ok = true;
    auto folderOf = [](TSysFolder f) {
        TGetFolder g;
        g.WhatFolder = f;
        return g.Path();
    };
    if (destination_ == sdDeskTop || destination_ == sdAll)
        ok = writeEntry(folderOf(sfDesktop), name, text) && ok;
    if (destination_ == sdStartMenu || destination_ == sdAll)
        ok = writeEntry(folderOf(sfStartMenu), name, text) && ok;
    if (destination_ == sdStartupMenu || destination_ == sdAll)
        ok = writeEntry(folderOf(sfStartUp), name, text) && ok;
    if (destination_ == sdFolder || destination_ == sdAll) {
        if (!writeEntry(ShortcutFolder, name, text)) {
            dialogs::MessageBox(nullptr,
                                QStringLiteral("Impossible d'enregistrer le raccourci ") +
                                    QDir(ShortcutFolder).filePath(name),
                                QString(), dialogs::MB_OK | dialogs::MB_ICONERROR);
            ok = false;
        }
    }
    return ok;
}

} // namespace install
