/*
 * Keeps the product records and decides, for each, whether the database is up to date, behind,
 * ahead or too old to update. TCommandLine turns the arguments into options and version requests;
 * the requests reach the catalogue through CommandLineRequests. SetApplication then stores the
 * versions found in the database and settles the target, and ModifyDependentApps may replace that
 * target with one declared by another product. Both finish with ComputeState, so State matches the
 * versions they have just set. Code that changes a version directly has to call ComputeState
 * itself.
 */
#include "UApplications.h"

#include "UDbServices.h"

namespace dbupgrade {

using namespace database;

TApplications* Applications = nullptr;

namespace {
// The three trace helpers do nothing while their service hook is unset, so the catalogue also
// works without a log.
void trace(const QString& text) {
    if (Services().Trace)
        Services().Trace(text);
}
void indent() {
    if (Services().Indent)
        Services().Indent();
}
void unindent() {
    if (Services().Unindent)
        Services().Unindent();
}
const char* stateName(quint8 state) {
    switch (state) {
    case StateAppOk:
        return "StateAppOk";
    case StateAppOlder:
        return "StateAppOlder";
    case StateAppMoreRecent:
        return "StateAppMoreRecent";
    case StateBadDbupgrade:
        return "StateBadDbupgrade";
    default:
        return "StateUnknown";
    }
}
} // namespace

// IdAppli, MinDbVersion and DependentApps keep their values, as Run does: a reset record still
// knows its lowest accepted version and its dependents.
void TDbupgradeApplication::Reset() {
    Code.clear();
    Name.clear();
    DbProgramVersion.clear();
    DbVersion.clear();
    ProgramVersion.clear();
    TargetDbVersion.clear();
    State = StateUnknown;
    Found = false;
    TargetHeld = false;
    Descriptions.clear();
}

// Takes ownership; a null description is dropped, which lets GetAllDescription dereference the
// entries it finds here without a test.
void TDbupgradeApplication::AddDescription(std::unique_ptr<TDescription> description) {
    if (description)
        Descriptions.push_back(std::move(description));
}

// The dependent record carries a code and two versions only. Its State stays StateUnknown, since
// it serves as input for ModifyDependentApps and not as a catalogue entry.
void TDbupgradeApplication::AddDependentApplication(const QString& code,
                                                    const QString& programVersion,
                                                    const QString& targetDbVersion) {
    auto record = std::make_unique<TDbupgradeApplication>();
    record->Code = code;
    record->ProgramVersion = programVersion;
    record->TargetDbVersion = targetDbVersion;
    AddDependent(std::move(record));
}

void TDbupgradeApplication::AddDependent(std::unique_ptr<TDbupgradeApplication> record) {
    DependentApps.push_back(std::move(record));
}

// The pointers belong to this record and die with its Descriptions, for instance on Reset. With
// versions 35, 36 and 37, a minimum of 36 returns the last two.
std::vector<TDescription*> TDbupgradeApplication::GetAllDescription(int minVersion) const {
    trace(QStringLiteral("GetAllDescription"));
    indent();
    trace(QStringLiteral("Application : ") + Name);
    trace(QStringLiteral("pMinVersion = ") + QString::number(minVersion));
    unindent();
    std::vector<TDescription*> list;
    for (const auto& d : Descriptions)
        if (d->Version >= minVersion)
            list.push_back(d.get());
    return list;
}

// Meant for a record with TargetHeld set, where TargetDbVersion is the version asked for and not
// the one the program brings.
QString TDbupgradeApplication::HeldTargetText() const {
    return QStringLiteral("La version demandée pour ") + Name + QStringLiteral(" (") + Code + u'=' +
           TargetDbVersion + QStringLiteral(") n'est pas au-dessus de celle de la base (") +
           DbVersion + QStringLiteral(") : l'application n'est pas mise à jour.");
}

void TDbupgradeApplication::ComputeState() {
    // A held target was compared as a number, so the text order below must not judge it again.
    // Asked 9 on a database at 10, the text "10" sorts before "9" and the product would look older
    // than its target.
    if (TargetHeld) {
        State = DbVersion == TargetDbVersion ? StateAppOk : StateAppMoreRecent;
        return;
    }
    // Versions compare as texts, byte by byte.
    if (DbVersion == TargetDbVersion)
        State = StateAppOk;
    else if (DbVersion.isEmpty() || DbVersion == QLatin1String("xx"))
        State = StateUnknown;
    else if (DbVersion < TargetDbVersion && DbVersion < MinDbVersion)
        State = StateBadDbupgrade;
    else if (DbVersion < TargetDbVersion)
        State = StateAppOlder;
    else
        State = StateAppMoreRecent;
}

namespace {
// The value is whatever follows the first "=", with its case and any further "=" kept:
// "-CNX=Provider=SQLite" gives "Provider=SQLite". On no match the value is left untouched.
bool takeOption(const QString& argument, const char* name, QString& value) {
    for (const QChar lead : {u'-', u'/'}) {
        const QString prefix = lead + QLatin1String(name) + u'=';
        if (argument.startsWith(prefix, Qt::CaseInsensitive)) {
            value = argument.mid(prefix.size());
            return true;
        }
    }
    return false;
}
} // namespace

TCommandLine::TCommandLine(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& raw = arguments[i];
        const QString upper = raw.toUpper();
        // Qt's own widget options, which the application takes off the line for itself.
        if (i > 0 && (upper.startsWith(QLatin1String("-STYLE=")) ||
                      upper.startsWith(QLatin1String("-STYLESHEET="))))
            continue;
        if (i > 0) {
            if ((raw.startsWith(u'-') || raw.startsWith(u'/')) && !raw.contains(u'='))
                UnknownOptions << raw;
            // Once set, the flag stays set for the rest of the line. It looks at the prefix alone,
            // so "-CNX=" with nothing after it sets the flag while Unattended() stays false.
            for (const char* option : {"-CNX=", "/CNX=", "-CONNEXION=", "/CONNEXION="})
                WithoutWindow = WithoutWindow || upper.startsWith(QLatin1String(option));
        }
        // The continue keeps these options out of Items, where VersionRequests would take them for
        // product codes. When an option is repeated, the last value wins.
        if (takeOption(raw, "CNX", ConnectionString) ||
            takeOption(raw, "CONNEXION", ConnectionName) || takeOption(raw, "UTILISATEUR", User) ||
            takeOption(raw, "SCHEMA", Schema) ||
            takeOption(raw, "MOTDEPASSE_FICHIER", PasswordFile))
            continue;
        // The switches do not end the pass: they go on to Items as well, and VersionRequests
        // filters them out through IsSwitch.
        if (upper == QLatin1String("-SCRIPT=1") || upper == QLatin1String("/SCRIPT=1"))
            ScriptOnly = true;
        if (upper == QLatin1String("-TEST=1") || upper == QLatin1String("/TEST=1"))
            TestMode = true;
        if (upper.contains(u'='))
            Items << QString(upper).remove(u'-').remove(u'/');
    }
}

bool TCommandLine::IsSwitch(const QString& item) {
    return item.compare(QLatin1String("SCRIPT=1"), Qt::CaseInsensitive) == 0 ||
           item.compare(QLatin1String("TEST=1"), Qt::CaseInsensitive) == 0;
}

// Cuts at the first "=": "CIM=37" becomes code CIM and version 37, and a later "=" stays in the
// version.
QList<TCommandLine::TVersionRequest> TCommandLine::VersionRequests() const {
    QList<TVersionRequest> requests;
    for (const QString& item : Items)
        if (!IsSwitch(item))
            requests.append({item.section(u'=', 0, 0), item.section(u'=', 1)});
    return requests;
}

QString TCommandLine::VersionIn(const QList<TVersionRequest>& requests, const QString& code) {
    // The switches never hide a version asked for the same code: they are no requests.
    for (const TVersionRequest& r : requests)
        if (r.Code.compare(code, Qt::CaseInsensitive) == 0)
            return r.Version;
    return {};
}

// The returned reference stays valid when more products are added, because the vector moves the
// owning pointers and not the records. A code added twice is not refused; FindByCode then returns
// the first record.
TDbupgradeApplication& TApplications::Add(const QString& code, const QString& name,
                                          const QString& minDbVersion,
                                          const QString& programVersion,
                                          const QString& targetDbVersion) {
    auto record = std::make_unique<TDbupgradeApplication>();
    record->Code = code;
    record->Name = name;
    record->MinDbVersion = minDbVersion;
    record->ProgramVersion = programVersion;
    record->TargetDbVersion = targetDbVersion;
    Items.push_back(std::move(record));
    return *Items.back();
}

TDbupgradeApplication* TApplications::FindByCode(const QString& code) const {
    for (const auto& r : Items)
        if (r->Code == code)
            return r.get();
    return nullptr;
}

QString TApplications::CommandLineVersion(const QString& code) const {
    return TCommandLine::VersionIn(CommandLineRequests, code);
}

// Returns false and stores nothing when the code is not in the catalogue.
bool TApplications::SetApplication(const QString& code, const QString& dbProgramVersion,
                                   const QString& dbVersion) {
    trace(QStringLiteral("SetApplication"));
    indent();
    const QString asked = CommandLineVersion(code);
    trace(QStringLiteral("psCode = ") + code);
    trace(QStringLiteral("psVersionPrg = ") + dbProgramVersion);
    trace(QStringLiteral("psVersionBD = ") + dbVersion);
    trace(QStringLiteral("otherDbVersionAskedFromCmdLine = ") + asked);
    TDbupgradeApplication* record = FindByCode(code);
    if (record) {
        record->DbProgramVersion = dbProgramVersion;
        record->DbVersion = dbVersion;
        record->Found = true;
        // A request can lower the target but not raise it above what the program brings. With a
        // minimum of 30, a database at 33 and a target of 40, asking 37 sets the target to 37,
        // while asking 45 leaves 40. These comparisons are on texts.
        if (!asked.isEmpty() && !dbVersion.isEmpty() && asked >= record->MinDbVersion &&
            asked > dbVersion && asked <= record->TargetDbVersion)
            record->TargetDbVersion = asked;
        // An administrator who names a version never gets a later one: a version the
        // database has reached already leaves the product as it is.
        bool askedNumber = false;
        bool dbNumber = false;
        const int askedValue = asked.toInt(&askedNumber);
        const int dbValue = dbVersion.trimmed().toInt(&dbNumber);
        // This test is on numbers, so 9 asked against a database at 10 is held although the text
        // "9" sorts after "10". If either version is not a whole number, no hold is set.
        if (askedNumber && dbNumber && askedValue >= 0 && askedValue <= dbValue) {
            record->TargetDbVersion = asked;
            record->TargetHeld = true;
        }
        record->ComputeState();
        trace(QStringLiteral("Statut = ") + QLatin1String(stateName(record->State)));
    }
    trace(QStringLiteral("Result = ") +
          (record ? QStringLiteral("True") : QStringLiteral("False")));
    unindent();
    return record != nullptr;
}

// Needs the DbVersion and TargetHeld that SetApplication sets, so it has to come after it: with an
// empty DbVersion the version asked for is ignored. Dependents that are not in the catalogue are
// skipped.
void TApplications::ModifyDependentApps(
    const std::vector<std::unique_ptr<TDbupgradeApplication>>& deps) {
    trace(QStringLiteral("ModifyDependentApps"));
    indent();
    for (const auto& dep : deps) {
        trace(QStringLiteral("dependentApp = ") + dep->Code);
        TDbupgradeApplication* record = FindByCode(dep->Code);
        if (!record)
            continue;
        record->ProgramVersion = dep->ProgramVersion;
        // A version asked for the product on the command line stays its target when the
        // declared one reaches it.
        const QString asked = CommandLineVersion(dep->Code);
        // A held product takes the declared program version but keeps its target, otherwise the
        // dependency would update a product that was to be left as it is.
        if (!record->TargetHeld) {
            record->TargetDbVersion = dep->TargetDbVersion;
            if (!asked.isEmpty() && !record->DbVersion.isEmpty() && asked > record->DbVersion &&
                asked >= record->MinDbVersion && asked <= dep->TargetDbVersion)
                record->TargetDbVersion = asked;
        }
        trace(QStringLiteral("VersiondbupgradePrg = ") + dep->ProgramVersion);
        trace(QStringLiteral("VersiondbupgradeBd = ") + dep->TargetDbVersion);
        record->ComputeState();
        trace(QStringLiteral("Statut = ") + QLatin1String(stateName(record->State)));
    }
    unindent();
}

} // namespace dbupgrade
