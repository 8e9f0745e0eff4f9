#pragma once
// One update run in the order of its steps, with the progress positions and the boxes, apart
// from the window so that whole runs are tested headless. The boxes go through the dialogs
// layer and wait for an answer in both modes.
//
// The map parameter string: items "name=value" separated by ";" (strict split, quoted items run
// to their closing quote); an item with exactly two parts sets the name, an empty value removes
// it. Read: ZAZ_DSN_DataSource (with the escapes %PV% ";", %EGAL% "=", %NAME% user, %PWD%
// password, exact case), ZAZ_DSN_USER, ZAZ_DSN_PWD and ZAZ_BDD_SCHEMA. The password may come
// from a file (the first line of the file that "-MOTDEPASSE_FICHIER=<fichier>" names on the
// command line), else from the environment variable KALMORA_DSN_PWD, instead of the parameter
// string (which other users of the machine can read); ZAZ_DSN_PWD wins when it gives one. A
// password file that cannot be read stops the run before the connection.
//
// Exit codes: 0 success, then one per failing step (TExitCode).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mapsync {

class Mapsync;

enum TExitCode : int {
    exOk = 0,
    exNoConnectionString = 1,
    exConnection = 2,
    exCartoParameters = 3,
    exLoadProject = 4,
    exMoveFiles = 5,
    exNewShapeFiles = 6,
    exProductSection = 7,
    exAppConfig = 8,
};

// Name=value pairs, names compared ignoring case, in the order first set.
class TParamDictionary {
public:
    void set(const QString& name, const QString& value); // empty value removes
    QString value(const QString& name) const;
    bool contains(const QString& name) const;
    QString commaText() const; // pairs joined by ",", quoted where they hold " ", "," or '"'
    QList<QPair<QString, QString>> items;
};

TParamDictionary parseParameterString(const QString& text);

struct TConnectionSettings {
    QString connectionString; // without the login
    QString user, password;   // given to the driver beside the string
    QString schema;           // with its "." or empty
};
// The connection string built from the dictionary (escapes replaced). An item of the template
// whose whole value is %NAME% or %PWD% is taken out of the string and its value passed beside it.
TConnectionSettings connectionSettings(const TParamDictionary& dict, const QString& envPassword);

// The first line of a password file, without its line end; nullopt, with a French message in
// error, when it cannot be read.
std::optional<QString> readPasswordFile(const QString& path, QString* error);

// The command line's parts: the parameter string (the first argument that is no option) and
// the password file option ("-MOTDEPASSE_FICHIER=" or "/MOTDEPASSE_FICHIER=", any case).
struct TCommandLine {
    QString parameter, passwordFile;
};
TCommandLine readCommandLine(const QStringList& arguments); // argument 0 is the program

class TMapsyncRun {
public:
    // Interactive fields (the window's): used when parameter is empty.
    QString parameter;    // first command-line argument
    QString passwordFile; // "-MOTDEPASSE_FICHIER=" of the command line
    QString pwd, user, schem, dsn;
    QString appFolder; // folder of the program (ParamCarto)
    std::function<void(int)> onProgress;
    std::function<void()> onStart; // the progress shows from here on
    // Tests: called with the worker after each step ("carto", "load", "move", "shape", "config").
    std::function<void(const QString&, Mapsync&)> afterStep;

    int run();
    int progress() const { return m_progress; }

private:
    void setProgress(int p);
    int m_progress = 0;
};

} // namespace mapsync
