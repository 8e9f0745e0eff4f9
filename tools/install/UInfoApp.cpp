/*
 * Loads an application's settings, merges them with the folders remembered in the registry and
 * with the built-in application table, and writes or removes the registry entries. Read goes
 * through the file twice: as raw lines, for the control character check and the list sections, and
 * through TMemIniFile for the keyed values. Remembered folders come first and the file's defaults
 * fill the gaps, unless the file forces them. IsInstalled, Remember and Forget share the user key
 * from KeyPath, while the uninstall entry lives in the machine tree under the application's name.
 */
#include "UInfoApp.h"

#include "Cp1252.h"
#include "IniFiles.h"
#include "Registry.h"
#include "UOutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Kept outside the namespace because Q_INIT_RESOURCE declares the resource's function where it is
// used; inside "install" it would name a different function and fail to link.
static void initInstallResources() {
    Q_INIT_RESOURCE(install);
}

namespace install {

using namespace registry;

namespace {

const QString application = QStringLiteral("Application");
const QString settingsKey = QStringLiteral("\\Software\\Quorvel\\Installation");

// The lines of a raw section: after its header (first line when there is none), trimmed,
// blanks skipped, up to a line beginning with "[".
QStringList rawSection(const QStringList& lines, const QString& section) {
    const QString header = u'[' + section + u']';
    // With no header found, reading starts at the first line. If that line opens another section
    // the loop stops at once, and the result is empty.
    qsizetype i = 0;
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (lines.at(n).trimmed().compare(header, Qt::CaseInsensitive) == 0) {
            i = n + 1;
            break;
        }
    QStringList out;
    for (; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(u'['))
            break;
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// The file's text: UTF-8 with its mark, or without it when the bytes are valid UTF-8 (what a
// Linux editor writes), Windows-1252 otherwise.
bool readsAsUtf8(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Pure ASCII decodes to one character per byte and gives false here; that does no harm, since
    // Windows-1252 reads those bytes the same way. An "é" in UTF-8 takes two bytes for one
    // character, so the sizes differ and the answer is true.
    return !utf8.hasError() && text.size() != bytes.size();
}

// The first line (from 1) holding a control character, 0 when none does; a line's own CR and
// tabs are allowed. The file calls would stop at a NUL that the path checks never saw.
int controlLine(const QStringList& lines) {
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A CR anywhere but at the end of the line is a control character like the others and is
        // reported.
        for (const QChar c : line)
            if (c != u'\t' && c.category() == QChar::Other_Control)
                return int(n + 1);
    }
    return 0;
}

// One Install.cnf serves every workstation: a leading "~" or "$HOME" is the home of whoever
// runs the installer, never a folder of that name.
QString homeExpanded(const QString& path) {
    // The lead must be the whole path or be followed by "/": "$HOME/app" is expanded, while
    // "~other/app" and "$HOMES/app" are kept as they are.
    for (const QLatin1String lead :
         {QLatin1String("~"), QLatin1String("${HOME}"), QLatin1String("$HOME")})
        if (path == lead || path.startsWith(lead + u'/'))
            return QDir::homePath() + path.mid(lead.size());
    return path;
}

} // namespace

QList<TAppEntry> ApplicationTable() {
    initInstallResources();
    QList<TAppEntry> table;
    QFile f(QStringLiteral(":/install/APP"));
    if (!f.open(QIODevice::ReadOnly))
        return table;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // "Alpha=AL;alpha" gives the name "Alpha", the code "AL" and the folder "alpha". A line
        // without "=", with an empty name or without ";" after the "=" is skipped.
        const qsizetype semi = line.indexOf(u';', eq + 1);
        if (eq <= 0 || semi < 0)
            continue;
        table.append({line.left(eq), line.mid(eq + 1, semi - eq - 1), line.mid(semi + 1)});
    }
    return table;
}

QString DefaultRoot() {
    // The user's setting wins over the machine's; a blank value counts as none and lets the next
    // tree answer.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (auto v = readValue(root, settingsKey, QStringLiteral("RacineDestination")))
            if (!v->text.trimmed().isEmpty())
                return WithSlash(v->text.trimmed());
    return QStringLiteral("/opt/quorvel/");
}

int TInfoApp::Read(const QString& path, const QString& installerFolder) {
    // Returns before any field is touched, so the object keeps its earlier values.
    if (!QFileInfo(path).isFile())
        return -1;
    QFile f(path);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    const bool utf8 = readsAsUtf8(bytes);
    QStringList lines;
    {
        const QString text = !utf8                              ? rtl::fromCp1252(bytes)
                             : bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3))
                                                                : QString::fromUtf8(bytes);
        lines = text.split(u'\n');
    }
    // Only recorded here: Read goes on and returns 0, and it is checkFolders and
    // RegisterComponents that refuse the file.
    ControlLine = controlLine(lines);
    // Must use the encoding decided above, since key names such as "Clé registre" hold accented
    // letters and would not match if decoded otherwise.
    rtl::TMemIniFile ini(path, utf8 ? rtl::TIniEncoding::Utf8 : rtl::TIniEncoding::Cp1252);
    Nom = ini.ReadString(application, QStringLiteral("Nom"), QString());
    Version = ini.ReadString(application, QStringLiteral("Version"), QString());
    CleRegistre = ini.ReadString(application, QStringLiteral("Clé registre"), QString());
    ForcerDefaut = ini.ReadString(application, QStringLiteral("Forcer Rep. défaut"), "0") == "1";

    // An application missing from the table has no default destination: the installer then
    // asks for one rather than taking the root of every application.
    QString candidate;
    for (const TAppEntry& e : ApplicationTable())
        if (e.Name.compare(Nom, Qt::CaseInsensitive) == 0) {
            // The loop does not stop at a match, so the last of several entries with the same name
            // decides.
            CodeApp = e.Code;
            if (!e.Folder.isEmpty())
                candidate = DefaultRoot() + e.Folder + u'/';
        }
    if (!CleRegistre.isEmpty() && keyExists(HKEY_CURRENT_USER, KeyPath())) {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(KeyPath())) {
            RepSrc = WithSlash(reg.ReadString(QStringLiteral("DefRepSrc")));
            RepDest = WithSlash(reg.ReadString(QStringLiteral("DefRepDest")));
        }
    }
    DefRepSrc = NativePath(ini.ReadString(application, QStringLiteral("Défaut Rep. source"), {}));
    if (DefRepSrc.isEmpty()) {
        // For an installer in "/media/disc/install" the default source is "/media/disc/".
        QDir parent(installerFolder);
        parent.cdUp();
        DefRepSrc = WithSlash(parent.absolutePath());
    }
    DefRepDest = homeExpanded(
        NativePath(ini.ReadString(application, QStringLiteral("Défaut Rep. destination"), {})));
    if (DefRepDest.isEmpty())
        DefRepDest = candidate;
    // A forced default replaces the remembered folder; otherwise it only fills an empty one. The
    // same rule serves the destination below.
    if (ForcerDefaut || (RepSrc.isEmpty() && !DefRepSrc.isEmpty()))
        RepSrc = WithSlash(DefRepSrc);
    if (ForcerDefaut || (RepDest.isEmpty() && !DefRepDest.isEmpty()))
        RepDest = WithSlash(DefRepDest);
    Silencieux = ini.ReadString(application, QStringLiteral("Silencieux"), "0") == "1";
    Remplacement = ini.ReadString(application, QStringLiteral("Remplacement"), "0") == "1";

    Raccourcis.clear();
    // Numbers must run from 1 without a gap: with sections 1, 2 and 4, the fourth is never read.
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("Raccourci %1").arg(n);
        if (!ini.SectionExists(section))
            break;
        // The installation splits this text again with Field, counting from 1: title, target,
        // comment. The order must match there.
        Raccourcis << ini.ReadString(section, QStringLiteral("Titre"), {}) + "/*/" +
                          ini.ReadString(section, QStringLiteral("Cible"), {}) + "/*/" +
                          ini.ReadString(section, QStringLiteral("Commentaire"), {});
    }
    Fichiers = rawSection(lines, QStringLiteral("Fichiers"));
    Register = rawSection(lines, QStringLiteral("Register"));
    return 0;
}

QString TInfoApp::KeyPath() const {
    // With an empty CleRegistre this is the parent key of the whole range, which is why the
    // methods here test for that first: Forget would otherwise aim its deletion at that parent.
    return QStringLiteral("\\Software\\Quorvel\\") + CleRegistre;
}

QString TInfoApp::UninstallKeyPath() const {
    return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + Nom;
}

bool TInfoApp::NameIsUsable() const {
    // Nom becomes the last part of the shortcut folder, which RemoveShortcuts deletes, and of the
    // uninstall key, where a backslash would add a level.
    const QString n = Nom.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && n != QLatin1String(".") &&
           n != QLatin1String("..");
}

bool TInfoApp::IsInstalled() {
    if (CleRegistre.isEmpty())
        return true;
    if (!keyExists(HKEY_CURRENT_USER, KeyPath()))
        return false;
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(KeyPath())) {
        // Called after Read, this brings the remembered folders back even where ForcerDefaut had
        // replaced them.
        RepSrc = WithSlash(reg.ReadString(QStringLiteral("DefRepSrc")));
        RepDest = WithSlash(reg.ReadString(QStringLiteral("DefRepDest")));
        Version = reg.ReadString(QStringLiteral("InstVersion"));
    }
    return true;
}

bool TInfoApp::Remember() {
    if (CleRegistre.isEmpty())
        return true;
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(KeyPath(), true)) {
            reg.WriteString(QStringLiteral("DefRepSrc"), WithSlash(RepSrc));
            reg.WriteString(QStringLiteral("DefRepDest"), WithSlash(RepDest));
            reg.WriteString(QStringLiteral("InstVersion"), Version);
        }
    } catch (const RegistryError&) {
    }
    // A registry that cannot be written does not make the installation fail: the result is true in
    // every case.
    return true;
}

bool TInfoApp::Forget() {
    if (CleRegistre.isEmpty())
        return true;
    deleteKey(HKEY_CURRENT_USER, KeyPath());
    // Judged by the key's absence, so a key that never existed counts as forgotten.
    return !keyExists(HKEY_CURRENT_USER, KeyPath());
}

bool TInfoApp::WriteUninstallEntry(const QString& installerPath) {
    // The machine tree is written only where this user may write it.
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(UninstallKeyPath(), true))
            return false;
        reg.WriteString(QStringLiteral("DisplayName"), Nom);
        reg.WriteString(QStringLiteral("DisplayVersion"), Version);
        reg.WriteString(QStringLiteral("Publisher"), QStringLiteral("QUORVEL"));
        QString about;
        if (auto v = readValue(HKEY_LOCAL_MACHINE, settingsKey, QStringLiteral("URLInfoAbout")))
            about = v->text;
        reg.WriteString(QStringLiteral("URLInfoAbout"), about);
        reg.WriteString(QStringLiteral("UninstallString"), installerPath + QStringLiteral(" /u"));
    } catch (const RegistryError&) {
        // Values written before the error remain. Run ignores this result, so a user without
        // rights on the machine tree can still install.
        return false;
    }
    return true;
}

bool TInfoApp::DeleteUninstallEntry() {
    // The path is built from Nom, which must be the same as when the entry was written.
    deleteKey(HKEY_LOCAL_MACHINE, UninstallKeyPath());
    return !keyExists(HKEY_LOCAL_MACHINE, UninstallKeyPath());
}

} // namespace install
