#pragma once
// The installation settings of one application: its Install.cnf beside the installer, the
// folders remembered at the previous installation, and the built-in table of the range's
// applications (resource "APP", lines "name=code;folder").

#include <QString>
#include <QStringList>

namespace install {

struct TAppEntry {
    QString Name, Code, Folder;
};
QList<TAppEntry> ApplicationTable();

// Where applications go when their file names no default: a setting (user, then machine tree,
// key "\Software\Quorvel\Installation", value "RacineDestination"), "/opt/quorvel/" by default.
QString DefaultRoot();

class TInfoApp {
public:
    QString DefRepDest, DefRepSrc;
    QString Version, Nom;
    QString RepSrc, RepDest; // with a trailing "/" once chosen
    QString CleRegistre;
    bool ForcerDefaut = false;
    bool Silencieux = false, Remplacement = false;
    QStringList Raccourcis; // "title/*/target/*/comment"
    QStringList Fichiers;
    QStringList Register;
    QString CodeApp;
    // The first line of Install.cnf (from 1) that holds a control character, 0 when none: such
    // a file is refused whole.
    int ControlLine = 0;

    // -1 when the file does not exist, 0 once read. installerFolder: the installer's own folder.
    int Read(const QString& path, const QString& installerFolder);

    // True when no key name is set; otherwise the remembered folders and version replace those
    // read, and the result is whether the key exists.
    bool IsInstalled();
    bool Remember();
    bool Forget();
    bool WriteUninstallEntry(const QString& installerPath);
    bool DeleteUninstallEntry();

    QString KeyPath() const; // "\Software\Quorvel\<key>"
    QString UninstallKeyPath() const;
    // The name is used as a folder name: no separators, no "." or "..".
    bool NameIsUsable() const;
};

} // namespace install
