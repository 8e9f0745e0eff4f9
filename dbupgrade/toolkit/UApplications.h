#pragma once
// The catalogue of the products that dbupgrade can update: one record per product with the
// versions found in the database and the versions this program brings, the version
// descriptions, the dependent products, and the update state. The updaters register their
// products here (see UMajRegistry.h); the update run hands each record to its updater.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dbupgrade {

class TDescription {
public:
    explicit TDescription(int version) : Version(version) {}
    void Add(const QString& line) { Lines << line; }
    int Version = 0;
    QStringList Lines;
};

enum : quint8 {
    StateUnknown = 0,
    StateAppOk = 1,
    StateAppOlder = 2,
    StateAppMoreRecent = 3,
    StateBadDbupgrade = 4,
};

class TRunConnexion;

class TDbupgradeApplication {
public:
    TDbupgradeApplication() { Reset(); }
    void Reset();

    int IdAppli = -1;
    QString Code;
    QString Name;
    QString DbProgramVersion;
    QString DbVersion;
    QString ProgramVersion;
    QString TargetDbVersion;
    quint8 State = StateUnknown;
    bool Found = false;
    // The version asked on the command line was at or below the database's: the product is
    // left as it is (its target is the asked version).
    bool TargetHeld = false;
    std::vector<std::unique_ptr<TDescription>> Descriptions;
    QString MinDbVersion;
    std::vector<std::unique_ptr<TDbupgradeApplication>> DependentApps;
    // The run its updater works on, set by whoever creates the updater (not owned; kept by
    // Reset).
    TRunConnexion* Run = nullptr;

    void AddDescription(std::unique_ptr<TDescription> description);
    void AddDependentApplication(const QString& code, const QString& programVersion,
                                 const QString& targetDbVersion);
    void AddDependent(std::unique_ptr<TDbupgradeApplication> record);
    // Descriptions whose version is at least the number, in their order (not owned).
    std::vector<TDescription*> GetAllDescription(int minVersion) const;
    // State rule of the catalogue (versions compared as texts).
    void ComputeState();
    // The line that says a held product is left as it is.
    QString HeldTargetText() const;
};

// The program's command line, read once, from the program's own path (argument 0) to the last
// argument; the catalogue and the program both take it from here.
//   -SCRIPT=1, -TEST=1          the two switches (also "/" for "-", any case)
//   CODE=version                a version asked for a product: "cim=37" and "-CIM=37" both ask
//                               CIM=37 (capitals, every "-" and "/" removed)
//   -CNX=, -CONNEXION=, -UTILISATEUR=, -SCHEMA=, -MOTDEPASSE_FICHIER=
//                               the unattended options, kept as given (case included) and never
//                               taken as versions
class TCommandLine {
public:
    TCommandLine() = default;
    explicit TCommandLine(const QStringList& arguments);

    struct TVersionRequest {
        QString Code;
        QString Version;
        bool operator==(const TVersionRequest&) const = default;
    };

    bool ScriptOnly = false;
    bool TestMode = false;
    // Every NAME=value argument but the unattended options, as "CIM=37"; the switches are kept
    // too ("SCRIPT=1", "TEST=1").
    QStringList Items;
    QString ConnectionString;
    QString ConnectionName;
    QString User;
    QString Schema;
    QString PasswordFile;
    // An argument after the program's path that starts with "-" or "/" and holds no "=": none of
    // the program's options.
    QStringList UnknownOptions;
    // -CNX= or -CONNEXION= stands on the line, even empty: the run shows no window.
    bool WithoutWindow = false;

    // A connection was given: the run is unattended.
    bool Unattended() const { return !ConnectionString.isEmpty() || !ConnectionName.isEmpty(); }
    // The items that ask a version for a product, in their order (the switches left out).
    QList<TVersionRequest> VersionRequests() const;
    QString VersionFor(const QString& code) const { return VersionIn(VersionRequests(), code); }
    // The version of the first request whose code equals the code ignoring case; empty if none.
    static QString VersionIn(const QList<TVersionRequest>& requests, const QString& code);
    // True for the items that are the switches themselves ("TEST=03" asks a version).
    static bool IsSwitch(const QString& item);
};

class TApplications {
public:
    TDbupgradeApplication& Add(const QString& code, const QString& name,
                               const QString& minDbVersion, const QString& programVersion,
                               const QString& targetDbVersion);
    TDbupgradeApplication* FindByCode(const QString& code) const; // exact case
    bool SetApplication(const QString& code, const QString& dbProgramVersion,
                        const QString& dbVersion);
    void ModifyDependentApps(const std::vector<std::unique_ptr<TDbupgradeApplication>>& deps);
    // The version asked for the code on the command line (TCommandLine::VersionIn).
    QString CommandLineVersion(const QString& code) const;

    int Count() const { return int(Items.size()); }
    std::vector<std::unique_ptr<TDbupgradeApplication>> Items;
    // The versions the command line asks for (TCommandLine::VersionRequests), read once.
    QList<TCommandLine::TVersionRequest> CommandLineRequests;
};

// The program's catalogue; nullptr outside its lifetime (the install-if-absent operations of
// the updaters look their product up in it).
extern TApplications* Applications;

} // namespace dbupgrade
