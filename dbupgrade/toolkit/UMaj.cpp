/*
 * Runs the update steps of one application and records what they do as rows of a log list. RunStep
 * frames a step: it opens a transaction where the engine can undo table changes, calls the step,
 * then commits or rolls back and restores the version texts on failure. Within it, the statement
 * helpers run SQL under a guard, batch it on PostgreSQL and copy it to the current script file.
 * Results are 0 for success, 1 for success with warnings and 2 for failure; a row marked as
 * refused can end the step through SetRowResult. Services, lists and the stop threshold are
 * process-wide.
 */
#include "UMaj.h"

#include "Cp1252.h"
#include "RtlOwnFile.h"
#include "UApplications.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDataBaseExport.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UFonctionsSql.h"
#include "UMajInternal_p.h"
#include "UParamQuerydesk.h"
#include "UPrivateFile.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "UStatementGuard.h"
#include "UTableStatistics.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QThread>
#include <set>

// The reference resources live in this static library: registered before the first load.
static void initReferenceResources() {
    // Qt's macro declares a global function and so cannot be expanded inside a namespace, hence
    // its place before dbupgrade opens.
    Q_INIT_RESOURCE(reference);
}

namespace dbupgrade {

using namespace ado;

namespace {
// The row methods fall back on this list when LogList is null, so an updater without a window
// still has somewhere to write.
TMajRowList defaultLogList;
TMajRowList defaultApplicationList;
cRunFonctionsSql defaultFonctions;

// The services used until a program replaces some of them. Replacing one member leaves the others
// working.
TMajServices makeDefaults() {
    TMajServices s;
    s.ProgramFolder = [] { return QDir::currentPath() + u'/'; };
    // Asks MajServices() when called, not now, so a program folder replaced later moves the error
    // file too. Calling it during this construction would re-enter the static that is being
    // initialised.
    s.ErrorFile = [] {
        return MajServices().ProgramFolder() + QStringLiteral("Moucharddbupgrade.txt");
    };
    s.IsTestMode = [] { return false; };
    s.WriteLog = [](const QString&) {};
    s.RemoveAccents = [](const QString& t) { return t; };
    s.Sleep = [](int ms) { QThread::msleep(ulong(ms)); };
    s.TempFolder = [] { return QDir::tempPath() + u'/'; };
    s.InstallQueryPackage = [](const QString& path, bool parametersOnly,
                               TMajServices::QueryPackageResult& r) {
        return InstallQueryPackageFile(path, parametersOnly, r.QueryControlFile,
                                       r.ReportControlFile, r.TempFolder);
    };
    s.ImportDataPackage = ImportDataPackageFile;
    s.LoadResource = [](const QString& name, const QString& type) -> std::optional<QStringList> {
        // The static runs the registration once, at the first load, whichever resource is asked
        // for.
        static const bool registered = (initReferenceResources(), true);
        (void)registered;
        QFile f(QStringLiteral(":/dbupgrade/") + type + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Reference-data resources are Windows-1252 text; the others are UTF-8.
        const QByteArray bytes = f.readAll();
        // The encoding is found by trying: a Windows-1252 "é" is the single byte E9, which is not
        // valid UTF-8 before a plain letter, so the whole resource is then read again as
        // Windows-1252.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (utf8.hasError())
            text = rtl::fromCp1252(bytes);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Drops one final line end, so "a\nb\n" gives two lines and not a third empty one. An
        // empty resource still gives one empty line.
        if (text.endsWith(u'\n'))
            text.chop(1);
        return text.split(u'\n');
    };
    s.Fonctions = &defaultFonctions;
    return s;
}
} // namespace

TMajServices& MajServices() {
    static TMajServices services = makeDefaults();
    return services;
}
// The fresh services point at the same defaultFonctions object, so its counters and its run have
// to be cleared apart or they would outlive the reset.
void ResetMajServices() {
    MajServices() = makeDefaults();
    defaultFonctions.KeyCounters.clear();
    defaultFonctions.SetRun(nullptr);
}
void SetDefaultFonctionsRun(const TRunConnexion* run) {
    defaultFonctions.SetRun(run);
}

namespace {
// The first row of the step running in its own transaction, -1 outside one: from there on, a
// row failed on a refused statement stops the step.
int stopRowsFrom = -1;
// Not a std::exception: the installers' catches of those must let it through to RunStep.
struct StepRefused {
    int Row;
};
} // namespace

TMaj* TMaj::PackageOwner = nullptr;
// RunStep raises it when a step begins and again when it ends, so a remembered value that still
// matches means no step has begun or ended since.
quint64 TMaj::StateSerial = 0;
TMajRowList* TMaj::LogList = &defaultLogList;
TMajRowList* TMaj::ApplicationList = &defaultApplicationList;

// Pads to two digits: 7 gives "07", 12 gives "12", and 123 keeps its three digits.
QString TwoDigits(int version) {
    return QStringLiteral("%1").arg(version, 2, 10, QLatin1Char('0'));
}

TTypeBase TMaj::Kind(const TRunConnexion& run) {
    return run.Connexion ? run.Connexion->TypeBase : tbNone;
}

// Decides whether RunStep opens a transaction of its own. On the other kinds a failed step keeps
// the statements that were already done.
bool TMaj::TransactionalDdl(TTypeBase kind) {
    return kind == tbSQLite || kind == tbPostGre;
}

// ---- construction ----

TMaj::TMaj(TDbupgradeApplication& application)
    : TdbType(application.Run), Application(&application), run_(application.Run) {
    DbVersion = application.DbVersion;
    TargetDbVersion = application.TargetDbVersion;
    ProgramVersion = application.DbProgramVersion;
    ProductName = application.Name;
    // The application's identifier is read only when VQ_APPLI exists, as a database not yet set up
    // has no such table to ask.
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("VQ_APPLI")))
        application.IdAppli = GetApplicationId(application.Code);
    // An application row is added only to a list installed in place of the default one.
    if (ApplicationList && ApplicationList != &defaultApplicationList)
        AddApplicationRow(ProductName);
}

TMaj::~TMaj() = default;

const TRunConnexion& TMaj::RunConnexion() const {
    // An updater given no run works as a run without data module.
    static const TRunConnexion none;
    return run_ ? *run_ : none;
}

// ---- results, versions, the loop ----

quint8 TMaj::CombineResults(quint8 a, quint8 b) {
    // The worse result wins: 1 with 0 gives 1, 1 with 2 gives 2. Folding the results of several
    // operations from 0 therefore gives the result of the whole.
    if (a == 2 || b == 2)
        return 2;
    if (a == 1 || b == 1)
        return 1;
    return 0;
}

// Blanks around the number are accepted, but an empty or non-numeric version throws EMajError, so
// a caller that must go on tests the text itself, as RunStep does.
int TMaj::CurrentVersion() const {
    bool ok = false;
    const int v = DbVersion.trimmed().toInt(&ok);
    if (!ok)
        throw EMajError(
            ("'" + DbVersion + "' n'est pas une valeur entière correcte.").toStdString());
    return v;
}

// Writes the versions to whichever of the two tables exist, and changes the members only once
// those writes have succeeded. RunStep compares DbVersion before and after to tell whether a step
// recorded its version, so the members must not be changed earlier.
bool TMaj::SetApplicationVersions(const QString& programVersion, const QString& dbVersion) {
    const QString code = Application ? Application->Code : QString();
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("VQ_APPLI")) &&
        !Execute(QStringLiteral("UPDATE VQ_APPLI SET VERSION_PRG = :pParam0, VERSION_BD = "
                                ":pParam1 WHERE CODE = :pParam2 "),
                 {programVersion, dbVersion, code}))
        return false;
    if (RunConnexion().Connexion &&
        RunConnexion().Connexion->TableExists(QStringLiteral("APPLI")) &&
        !Execute(QStringLiteral("Update APPLI set VERSION_PRG = :pParam0, VERSION_BD = :pParam1 "
                                "WHERE APPLI_AP = :pParam2"),
                 {programVersion, dbVersion, code}))
        return false;
    DbVersion = dbVersion;
    ProgramVersion = programVersion;
    return true;
}

// No list means that RunStep considers every changed table; an updater overrides this to name the
// tables that its next step reads.
std::optional<QStringList> TMaj::TablesToAnalyzeBefore(int) const {
    return std::nullopt;
}

// The order matters: refuse an unsupported kind, save the versions, refresh statistics, open the
// transaction, run the step, sort out how it ended, then commit or roll back. A step can end by
// its result, by StepRefused, by EStepTransactionLost or by another exception; the last is passed
// on after a rollback. On each failing path the versions return to their saved values, since
// SetApplicationVersions may already have changed them.
quint8 TMaj::RunStep(const std::function<quint8()>& step) {
    // Tested only on an open connection and outside a script-only run.
    if (!Services().ScriptOnly() && RunConnexion().Data && RunConnexion().Data->ADOCnx.isOpen() &&
        !TdbType::HasUpdaterDialect(Kind())) {
        // Refused before its first statement: the steps have no statements for this kind.
        const int row = AddStatusRow(QStringLiteral(" Type de base de données non pris en charge"));
        AddRowDetail(row, TdbType::UnsupportedKindText(Kind()));
        SetRowResult(row, 2);
        return 2;
    }
    const QString savedDb = DbVersion;
    const QString savedPrg = ProgramVersion;
    keptVersionTold_ = false;
    // Plans of the step's reads made on the statistics of the data as it is now.
    if (!Services().ScriptOnly() && RunConnexion().Data && RunConnexion().Data->ADOCnx.isOpen()) {
        // A version that is not a number does not stop the step here: the tables are simply
        // analysed without a list.
        bool numbered = false;
        const int current = DbVersion.trimmed().toInt(&numbered);
        const std::optional<QStringList> only =
            numbered ? TablesToAnalyzeBefore(current) : std::nullopt;
        if (only)
            AnalyzeChangedTables(RunConnexion().Data->ADOCnx, *only);
        else
            AnalyzeChangedTables(RunConnexion().Data->ADOCnx);
    }
    // False when a caller has already begun a transaction: this step then works inside it, and the
    // commit or rollback belongs to that caller.
    const bool own = TransactionalDdl() && !Services().ScriptOnly() && RunConnexion().Data &&
                     RunConnexion().Data->ADOCnx.isOpen() &&
                     !RunConnexion().Data->ADOCnx.inTransaction();
    if (own) {
        try {
            RunConnexion().Data->ADOCnx.beginTrans();
        } catch (const ado::Error& e) {
            Services().LogError(e.message(), QString());
            return 2;
        }
    }
    stepTransaction_ = own;
    // Steps can nest. The destructor gives the outer step its threshold back on every way out,
    // including the rethrow below.
    struct StopScope {
        int saved = stopRowsFrom;
        ~StopScope() { stopRowsFrom = saved; }
    } stopScope;
    // The count before the step is the index that its first row will get, so rows of earlier steps
    // stay out of the searches below.
    const int firstRow = (LogList ? LogList : &defaultLogList)->Count();
    if (own && StopAtRefusal)
        stopRowsFrom = firstRow;
    // The destructor keeps the count right when an exception leaves RunStep. The step counts as
    // running until its commit or rollback is over.
    struct Running {
        Running() {
            ++StepsRunning;
            ++StateSerial;
        }
        ~Running() {
            --StepsRunning;
            ++StateSerial;
        }
    } running;
    // Starts as a failure, so an exception caught below cannot pass for a success.
    quint8 result = 2;
    // The engine ended or failed the transaction by itself: the step stopped there.
    std::optional<QString> lost;
    bool refused = false;
    try {
        result = step();
    } catch (const EStepTransactionLost& e) {
        lost = e.Cause;
    } catch (const StepRefused&) {
        refused = true;
    } catch (...) {
        // An unexpected exception is not reported as a row: the step's own transaction is undone,
        // the versions are put back and the caller decides.
        if (own && RunConnexion().Data->ADOCnx.inTransaction())
            RunConnexion().Data->ADOCnx.rollbackTrans();
        stepTransaction_ = false;
        DbVersion = savedDb;
        ProgramVersion = savedPrg;
        throw;
    }
    // A step may return normally although a statement broke the transaction. PostgreSQL, for one,
    // refuses further work in an aborted transaction and a commit of it keeps nothing, so such a
    // return counts as lost whatever the step's result says.
    if (!lost && RunConnexion().Data && RunConnexion().Data->ADOCnx.inTransaction() &&
        (RunConnexion().Data->ADOCnx.transactionEnded() ||
         RunConnexion().Data->ADOCnx.transactionAborted()))
        lost = RunConnexion().Data->ADOCnx.lastError();
    // Must come before the rows below: with the threshold still set, SetRowResult with 2 on a
    // refused row would throw StepRefused again, this time outside the try.
    stopRowsFrom = stopScope.saved;
    if (refused) {
        result = 2;
        // The heading and the operations still open end as the step does.
        int heading = -1;
        // Keeps the last row of kind 2 that the step added, the heading under which it stopped; it
        // stays -1 when there is none. The loop ends at the first index without a row.
        for (int i = firstRow; TMajRow* r = GetRow(i); ++i)
            if (r->Kind == 2)
                heading = i;
        // Status 0 means that no result was set yet. The exception jumped over the code that would
        // have closed these rows, so they are ended here as failed; rows that already have a
        // result keep it.
        for (int i = std::max(heading, firstRow); TMajRow* r = GetRow(i); ++i)
            if (i == heading || (r->Kind == 5 && r->Status == 0)) {
                r->Running = false;
                SetRowResult(i, 2);
            }
        StepStopped(heading);
    }
    // A refusal that took the session or the transaction with it is said as that below.
    if (refused && !lost) {
        const int row = AddStatusRow(QStringLiteral(" Interruption de la mise à jour"));
        AddRowDetail(row, QStringLiteral("Une requête de l'étape a été refusée par la base de "
                                         "données : l'étape est arrêtée à cette requête et "
                                         "aucune de ses modifications n'est conservée."));
        AddRowDetail(row,
                     QStringLiteral("La base reste en version ") + savedDb + QStringLiteral("."));
        keptVersionTold_ = true;
        SetRowResult(row, 2);
    }
    if (lost) {
        result = 2;
        // Throwing again carries the loss out to the step that owns the transaction, which then
        // writes the interruption rows once. The versions are restored first, because the code at
        // the end is skipped.
        if (!own && RunConnexion().Data && RunConnexion().Data->ADOCnx.inTransaction()) {
            // Within a caller's transaction: it is the caller's step that stops.
            stepTransaction_ = false;
            DbVersion = savedDb;
            ProgramVersion = savedPrg;
            throw EStepTransactionLost(*lost);
        }
        const int row = AddStatusRow(QStringLiteral(" Interruption de la mise à jour"));
        AddRowDetail(row, QStringLiteral("La base de données a annulé la transaction de "
                                         "l'étape après une erreur : l'étape est arrêtée et "
                                         "aucune de ses modifications n'est conservée."));
        const QString cause = FrenchCauseOf(*lost);
        if (!cause.isEmpty())
            AddRowDetail(row, QStringLiteral("Cause : ") + cause);
        // Said once: the failed operation's row may give the same words already.
        const QString words = QStringLiteral("Message de la base de données : ") + *lost;
        bool told = false;
        for (int i = firstRow; i < row; ++i)
            if (const TMajRow* r = GetRow(i))
                told |= r->Details.contains(words);
        if (!lost->isEmpty() && !told)
            AddRowDetail(row, words);
        AddRowDetail(row,
                     QStringLiteral("La base reste en version ") + savedDb + QStringLiteral("."));
        // Notes that the rows already name the version the database stays at.
        keptVersionTold_ = true;
        SetRowResult(row, 2);
        Services().LogError(QStringLiteral("Etape interrompue : transaction annulée par la base "
                                           "de données"),
                            *lost);
    }
    // Reached when the step reports success without having changed DbVersion. It becomes a failure
    // before the commit, so the step's work is rolled back rather than kept under the old version.
    if (result != 2 && DbVersion == savedDb) {
        // The step did not record its version: running the loop on would meet it again.
        const int row = AddStatusRow(QStringLiteral(" Enregistrement de la version"));
        AddRowDetail(row, QStringLiteral("La version de l'application n'a pas pu être "
                                         "enregistrée."));
        AddErrorDetails(row);
        SetRowResult(row, 2);
        result = 2;
    }
    if (own) {
        // Tells a failed commit from a failed rollback. After a failed rollback the rows already
        // show the step as failed, so logging is enough; after a failed commit they still show
        // success and need a correcting row.
        bool committing = false;
        try {
            if (result == 2) {
                RunConnexion().Data->ADOCnx.rollbackTrans();
            } else {
                // Set before the prepared statements are dropped, so an error raised there is also
                // reported as changes that were not kept.
                committing = true;
                RunConnexion().Data->ADOCnx.dropPreparedStatements();
                RunConnexion().Data->ADOCnx.commitTrans();
            }
        } catch (const ado::Error& e) {
            Services().LogError(e.message(), QString());
            // A failed commit can leave the transaction open, and the next step would then find
            // itself inside it. The second attempt has its own try, so that an error here is
            // logged and does not hide the first.
            try {
                if (RunConnexion().Data->ADOCnx.inTransaction())
                    RunConnexion().Data->ADOCnx.rollbackTrans();
            } catch (const ado::Error& again) {
                // A lost session has rolled the transaction back with it.
                Services().LogError(again.message(), QString());
            }
            if (committing) {
                // The step's rows said it went through: this one says it was not kept.
                const int row = AddStatusRow(QStringLiteral(" Interruption de la mise à jour"));
                AddRowDetail(row, QStringLiteral("L'enregistrement des modifications de l'étape "
                                                 "a échoué : aucune de ses modifications n'est "
                                                 "conservée."));
                const QString cause = FrenchCauseOf(e.message());
                if (!cause.isEmpty())
                    AddRowDetail(row, QStringLiteral("Cause : ") + cause);
                if (!e.message().isEmpty())
                    AddRowDetail(row,
                                 QStringLiteral("Message de la base de données : ") + e.message());
                AddRowDetail(row, QStringLiteral("La base reste en version ") + savedDb +
                                      QStringLiteral("."));
                keptVersionTold_ = true;
                SetRowResult(row, 2);
            }
            result = 2;
        }
        // The step may have created or dropped tables, and a rollback takes that back, so the
        // table list is read again after either ending.
        if (RunConnexion().Connexion)
            RunConnexion().Connexion->RefreshTables();
    }
    stepTransaction_ = false;
    // Also covers a commit that failed after the step had recorded its new version in the members.
    if (result == 2) {
        DbVersion = savedDb;
        ProgramVersion = savedPrg;
    }
    return result;
}

// Called when a refused statement cuts the step short and its own EndProgress was skipped. The
// heading's index is there for overrides; it may be -1.
void TMaj::StepStopped(int) {
    EndProgress();
}

// Holds back a step that is still under test. With a normal target "12", a test target "13" and a
// database at 12, the next step is 13: refused outside test mode, allowed in it. The targets are
// compared as texts, which gives the order of the numbers when both have the same number of
// digits.
bool TMaj::TestTargetAllows(const QString& normalTarget, const QString& testTarget) const {
    if (MajServices().IsTestMode())
        return true;
    if (!(testTarget > normalTarget))
        return true;
    return CurrentVersion() + 1 != testTarget.toInt();
}

// A target that is empty or not a number counts as not reached, and CurrentVersion, which may
// throw, is then not asked.
bool TMaj::TargetReached() const {
    bool ok = false;
    const int target = TargetDbVersion.trimmed().toInt(&ok);
    return ok && CurrentVersion() >= target;
}

// ---- rows ----

int TMaj::AddLogRow(int kind, const QString& text) {
    TMajRowList* list = LogList ? LogList : &defaultLogList;
    TMajRow row;
    row.Kind = kind;
    row.Text = text;
    const int index = list->Append(row);
    if (list->ScrollTo)
        list->ScrollTo(index);
    if (Services().ProcessMessages)
        Services().ProcessMessages();
    return index;
}

// Kind 5 marks an operation. RunStep closes unfinished rows of this kind after a refusal, and they
// are the only ones on which SetRowResult stops a step.
int TMaj::AddStatusRow(const QString& text) {
    return AddLogRow(5, text);
}

TMajRow* TMaj::GetRow(int index) {
    TMajRowList* list = LogList ? LogList : &defaultLogList;
    return list->Row(index);
}

void TMaj::AddRowDetail(int row, const QString& text) {
    if (TMajRow* r = GetRow(row))
        r->Details << text;
}

// An index without a row is ignored, so callers need not check that their row exists.
void TMaj::SetRowStatus(int row, int status) {
    TMajRow* r = GetRow(row);
    if (!r)
        return;
    r->Status = status;
    if (LogList && LogList->Repaint)
        LogList->Repaint();
}

// Stores the result shifted by one: 0, 1 and 2 become status 1, 2 and 3, which leaves 0 for a row
// without a result. A value above 2 leaves the status as it was.
void TMaj::SetRowResult(int row, quint8 result) {
    if (result <= 2)
        SetRowStatus(row, result + 1);
    // Stops the step only for a failed operation row of that step which a database refusal has
    // marked. A failure without that mark, such as a missing file, leaves the decision to the
    // step. The status is set before the throw, so the row shows its failure; code after such a
    // call may not run, so cleanup belongs before it.
    if (result == 2 && stopRowsFrom >= 0 && row >= stopRowsFrom) {
        const TMajRow* r = GetRow(row);
        if (r && r->Kind == 5 && r->Refused)
            throw StepRefused{row};
    }
}

void TMaj::SetRowProgress(int row, int percent) {
    TMajRow* r = GetRow(row);
    if (!r)
        return;
    r->Progress = percent;
    if (LogList && LogList->Repaint)
        LogList->Repaint();
    if (Services().ProcessMessages)
        Services().ProcessMessages();
}

// Sets the status directly instead of through SetRowResult, so closing the log cannot throw. A
// result above 2 adds no row and gives -1.
int TMaj::AddEndRow(quint8 result) {
    const bool script = Services().ScriptOnly();
    const QString first =
        script ? QStringLiteral("Scripts générés ") : QStringLiteral("Mise à jour terminée ");
    const QString second =
        script ? QStringLiteral("Génération des scripts ") : QStringLiteral("Mise à jour ");
    int row = -1;
    if (result == 0)
        SetRowStatus(row = AddStatusRow(first + QStringLiteral("avec succès")), 1);
    else if (result == 1)
        SetRowStatus(row = AddStatusRow(first + QStringLiteral("avec succès (plus de détails "
                                                               "dans le fichier log)")),
                     2);
    else if (result == 2)
        SetRowStatus(
            row = AddStatusRow(second + QStringLiteral("interrompue, des erreurs sont présentes")),
            3);
    return row;
}

// Waits in ticks of 100 ms so that progress and messages keep moving: 3 seconds make 30 ticks, and
// tick 15 shows 50 percent. With zero seconds the loop is not entered, so there is no division by
// zero.
void TMaj::Wait(int seconds, const QString& caption) {
    const int row = AddStatusRow(caption);
    if (TMajRow* r = GetRow(row)) {
        r->Running = true;
        r->Progress = 0;
    }
    const int ticks = seconds * 10;
    for (int i = 1; i <= ticks; ++i) {
        MajServices().Sleep(100);
        SetRowProgress(row, i * 100 / ticks);
    }
    SetRowProgress(row, 100);
    SetRowResult(row, 0);
}

namespace {
// Null when there is no list or no such row; the progress methods below then do nothing.
TMajRow* appRow(int index) {
    return TMaj::ApplicationList ? TMaj::ApplicationList->Row(index) : nullptr;
}
void repaintApps() {
    if (TMaj::ApplicationList && TMaj::ApplicationList->Repaint)
        TMaj::ApplicationList->Repaint();
    if (Services().ProcessMessages)
        Services().ProcessMessages();
}
} // namespace

void TMaj::StartProgress() {
    if (TMajRow* r = appRow(AppRowIndex)) {
        r->Running = true;
        r->Progress = 0;
        repaintApps();
    }
}
void TMaj::SetProgress(int percent) {
    if (TMajRow* r = appRow(AppRowIndex)) {
        r->Progress = std::min(percent, 100);
        repaintApps();
    }
}
// Capped at 100, so steps whose shares add up to more do not overrun: 95 plus 10 shows 100.
void TMaj::AddProgress(int delta) {
    if (TMajRow* r = appRow(AppRowIndex)) {
        r->Progress = std::min(r->Progress + delta, 100);
        repaintApps();
    }
}
// Goes to 100 whatever the result was, since StepStopped uses it as well: the bar shows that work
// has ended, not that it succeeded.
void TMaj::EndProgress() {
    if (TMajRow* r = appRow(AppRowIndex)) {
        r->Running = false;
        r->Progress = 100;
        repaintApps();
    }
}

// A name already in the list, letter case aside, gives its row back, so several updaters of one
// product share a row and its progress. Only a new name adds to the number of visible items.
void TMaj::AddApplicationRow(const QString& name) {
    if (!ApplicationList)
        return;
    for (int i = 0; i < ApplicationList->Count(); ++i)
        if (ApplicationList->Rows[size_t(i)].Text.compare(name, Qt::CaseInsensitive) == 0) {
            AppRowIndex = i;
            return;
        }
    ++ApplicationList->VisibleItems;
    TMajRow row;
    row.Kind = 1;
    row.ImageIndex = 4;
    row.Text = name;
    AppRowIndex = ApplicationList->Append(row);
    repaintApps();
}

QString TMaj::ErrorFile() {
    return MajServices().ErrorFile();
}

// Call it before SetRowResult: the Refused mark set here is what lets a result of 2 stop the step.
void TMaj::AddErrorDetails(int row) {
    if (TMajRow* r = GetRow(row))
        r->Refused = true;
    AddRowDetail(row, QStringLiteral("Erreur lors de l'exécution de la requête."));
    AddRowDetail(row, QStringLiteral("Consulter le fichier ") + ErrorFile() +
                          QStringLiteral(" pour plus d'information"));
    AddEngineMessage(row);
}

// With no engine message waiting, the row is left as it is, without the Refused mark. Otherwise
// the row gets the engine's own words, followed by a cause in French when one is known for them.
void TMaj::AddEngineMessage(int row) {
    const QString engine = TakeLastStatementError();
    if (engine.isEmpty())
        return;
    if (TMajRow* r = GetRow(row))
        r->Refused = true;
    // Said once, whoever else reports the same failure on this row.
    const QString line = QStringLiteral("Message de la base de données : ") + engine;
    if (const TMajRow* r = GetRow(row); r && r->Details.contains(line))
        return;
    AddRowDetail(row, line);
    const QString cause = FrenchCauseOf(engine);
    if (!cause.isEmpty())
        AddRowDetail(row, QStringLiteral("Cause : ") + cause);
}

// ---- statements ----

bool TMaj::ExecuteParams(const QString& statement, const QVariantList& values, TStreams streams,
                         int* rowsAffected) {
    // Set first, so that a statement which was not run reads as an unknown count and not as zero
    // rows changed.
    if (rowsAffected)
        *rowsAffected = -1;
    // A blank statement is a failure here, so callers for which blank means nothing to do must
    // skip it themselves.
    if (statement.trimmed().isEmpty())
        return false;
    if (!RunConnexion().Data)
        return false;
    TRequete q(RunConnexion());
    q.SetSql(statement);
    BindParameters(q, statement, values, streams);
    // The guard begins after the binding and is told the outcome before the request is closed.
    // Every statement run through this method gets one, so that in a transaction a failed
    // statement need not spoil the work done before it.
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteScript(false, ScriptFile, StatementNumber);
    guard.Done(ok);
    if (rowsAffected)
        *rowsAffected = q.RowsAffected;
    q.Close();
    return ok;
}

bool TMaj::Execute(const QString& statement, const QVariantList& values) {
    return ExecuteParams(statement, values, {});
}

bool TMaj::Execute(const QString& statement, const QVariantList& values, int* rowsAffected) {
    return ExecuteParams(statement, values, {}, rowsAffected);
}

// The rows in one batch on PostgreSQL: 1 done, 0 failed, -1 when they cannot go so (nothing
// run). On a failure, undone tells whether the rows before the failing one were undone with it
// (under a savepoint) or stay written (out of a transaction).
int TMaj::executeBatched(const QString& statement, const std::vector<QVariantList>& rows,
                         qsizetype* failedRow, bool* undone, int* rowsAffected,
                         bool scriptOfFailure) {
    // One row gains nothing from a batch, so -1 sends it down the ordinary path, as on the other
    // kinds.
    if (rows.size() < 2 || Kind() != tbPostGre)
        return -1;
    TRequete q(RunConnexion());
    q.SetSql(statement);
    // The script file first: a script-only run writes the rows and sends none.
    q.ScriptFile = ScriptFile;
    if (!q.CanBatch())
        return -1;
    q.ShowErrors = false;
    q.StatementNumber = StatementNumber;
    TStreams none;
    for (const QVariantList& r : rows) {
        // Without this, a value bound for the previous row could remain when the next one is
        // bound.
        q.ClearParams();
        BindParameters(q, statement, r, none);
        q.AddBatch();
    }
    StatementGuard guard(RunConnexion());
    // An active guard means that a savepoint covers the batch, so a failure takes the earlier rows
    // back with it. It is read before Done, which ends the guard's work.
    if (undone)
        *undone = guard.Active();
    // Rows a failure leaves written keep their lines, whatever the caller does next.
    q.ScriptOfFailedBatch = scriptOfFailure || !guard.Active();
    const bool ok = q.ExecuteBatch();
    guard.Done(ok);
    if (failedRow)
        *failedRow = q.BatchFailedRun;
    if (rowsAffected)
        *rowsAffected = q.RowsAffected;
    q.Close();
    return ok ? 1 : 0;
}

// Gives the number of rows changed, -1 when the batch could not be used and nothing was run, or -2
// when the batch failed. A success whose count is unknown is given as 0, so it cannot be mistaken
// for one of these codes.
int TMaj::ExecuteRowsCounted(const QString& statement, const std::vector<QVariantList>& rows) {
    if (statement.trimmed().isEmpty() || !RunConnexion().Data)
        return -1;
    bool undone = false;
    int changed = -1;
    // A failure sends the caller's rows one by one, each writing its own script line.
    const int batched = executeBatched(statement, rows, nullptr, &undone, &changed, false);
    return batched == 1 ? std::max(changed, 0) : batched == 0 ? -2 : -1;
}

// Stops at the first row that fails, and an empty list succeeds. A failed batch is final here: the
// rows are not tried again one by one.
bool TMaj::ExecuteRows(const QString& statement, const std::vector<QVariantList>& rows) {
    if (statement.trimmed().isEmpty() || !RunConnexion().Data)
        return false;
    const int batched = executeBatched(statement, rows);
    if (batched >= 0)
        return batched == 1;
    for (const QVariantList& r : rows)
        if (!Execute(statement, r))
            return false;
    return true;
}

// Tries every row even after failures and calls failed with the index of each row that did not go
// in. The batch is a shortcut: when it fails, the code below brings about the state and the
// reports that running row by row would have given.
void TMaj::ExecuteEachRow(const QString& statement, const std::vector<QVariantList>& rows,
                          const std::function<void(size_t)>& failed) {
    size_t i = 0;
    qsizetype failing = -1;
    bool undone = false;
    const int batched = statement.trimmed().isEmpty() || !RunConnexion().Data
                            ? -1
                            : executeBatched(statement, rows, &failing, &undone);
    if (batched == 1)
        return;
    // Take five rows with index 2 failing: rows 0 and 1 are already written, failed(2) is called,
    // and the last loop resumes at row 3. Running the first two again would write them twice.
    if (batched == 0 && failing >= 0 && size_t(failing) < rows.size() && !undone) {
        // Out of a transaction the rows before the failing one stay written, as row by row; the
        // failing one's error is already logged.
        i = size_t(failing);
        failed(i++);
    } else if (batched == 0 && failing >= 0 && size_t(failing) < rows.size()) {
        // The batch, undone, wrote the trace and script lines up to its failing row and logged
        // that row's error: the rows before it run again without them, the failing one reports
        // the error it had, and the rows after it go on one by one.
        const QString engine = TakeLastStatementError();
        // Silences the script file and the SQL trace while rows are repeated, because the batch
        // has already written their lines. The destructor puts both back, also when an exception
        // passes.
        struct Quiet {
            TMaj& self;
            QString script = self.ScriptFile;
            std::function<bool()> traceOn = Services().SqlTraceOn;
            explicit Quiet(TMaj& m) : self(m) {
                self.ScriptFile.clear();
                Services().SqlTraceOn = [] { return false; };
            }
            ~Quiet() {
                self.ScriptFile = script;
                Services().SqlTraceOn = traceOn;
            }
        };
        bool again = true;
        {
            // The block ends Quiet before failed() is called and before the remaining rows run:
            // their lines are not written yet and must reach the script.
            Quiet quiet(*this);
            for (; i < size_t(failing) && again; ++i)
                again = Execute(statement, rows[i]);
        }
        // The loop has already moved i past the row that failed, hence i - 1. If row 0 of the
        // repeat fails, failed(0) is called and the last loop goes on from row 1, which includes
        // the batch's own failing row.
        if (!again) {
            // A row that passed in the batch fails alone: it reports its own error.
            failed(i - 1);
        } else {
            // The repeated rows ran in between, so the batch's error is put back for failed() to
            // find it on the right row.
            NoteStatementError(engine);
            failed(i++);
        }
    }
    // Starts at 0 when no batch was possible, or when a failed batch did not say which row stopped
    // it.
    for (; i < rows.size(); ++i)
        if (!Execute(statement, rows[i]))
            failed(i);
}

// Looks up many keys in one read of the table. Each key gets a SUM that counts its matching rows
// and, when lowest is given, a MIN of that expression over the same rows. The answers follow the
// order of the keys; no value means that the caller must look them up one by one. Table, columns
// and lowest are SQL text, while the key values are bound.
std::optional<std::vector<TMaj::TKeyMatch>> TMaj::MatchKeys(const QString& table,
                                                            const QStringList& columns,
                                                            const std::vector<QVariantList>& keys,
                                                            const QString& lowest) {
    // The kinds whose engines take the read's CASE as written; elsewhere one by one.
    if (IsScriptOnly() || !RunConnexion().Data ||
        (Kind() != tbSQLite && Kind() != tbPostGre && Kind() != tbMySql))
        return std::nullopt;
    // Keys that differ only by letter case or trailing blanks may be equal for the engine:
    // their order would then decide, as only the lookups one by one can tell.
    std::set<QString> loose;
    // "Dupont " and "DUPONT" both reduce to "dupont", so the second insertion fails and the
    // grouped read is given up. The same happens with a key given twice.
    for (const QVariantList& key : keys) {
        QStringList parts;
        for (const QVariant& v : key) {
            QString t = v.toString().toCaseFolded();
            while (t.endsWith(u' '))
                t.chop(1);
            // Null gets a mark of its own so that it does not collide with an empty text. The
            // separator keeps ("a", "bc") apart from ("ab", "c").
            parts << (v.isNull() ? QStringLiteral("\\0") : t);
        }
        if (!loose.insert(parts.join(QChar(0x1f))).second)
            return std::nullopt;
    }
    // Each key compared by the engine with the lookups' own equality.
    QStringList selected;
    std::vector<std::pair<QString, QVariant>> params;
    for (size_t k = 0; k < keys.size(); ++k) {
        QStringList terms;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            // The running size of params makes each name unique. With two columns and a lowest
            // expression, the first key uses pKey0 and pKey1 for its count and pKey2 and pKey3 for
            // its minimum.
            const QString name = QStringLiteral("pKey") + QString::number(params.size());
            // In SQL an equality with Null is not true, so a key with a Null part counts no rows.
            terms << columns[c] + QStringLiteral(" = :") + name;
            params.push_back({name, keys[k].value(c)});
        }
        const QString match = QStringLiteral("CASE WHEN ") + terms.join(QStringLiteral(" AND "));
        selected << QStringLiteral("SUM(") + match + QStringLiteral(" THEN 1 ELSE 0 END)");
        if (!lowest.isEmpty()) {
            QStringList again;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString name = QStringLiteral("pKey") + QString::number(params.size());
                again << columns[c] + QStringLiteral(" = :") + name;
                params.push_back({name, keys[k].value(c)});
            }
            selected << QStringLiteral("MIN(CASE WHEN ") + again.join(QStringLiteral(" AND ")) +
                            QStringLiteral(" THEN ") + lowest + QStringLiteral(" END)");
        }
    }
    const QString sql =
        QStringLiteral("SELECT ") + selected.join(u',') + QStringLiteral(" FROM ") + table;
    TRequete q(RunConnexion());
    q.SetSql(sql);
    for (const auto& [name, value] : params)
        q.SetParam(name, value);
    // A failure here is not an error for the user, as the caller can still do the lookups one by
    // one; hence no message, and the engine's text is discarded below.
    q.ShowErrors = false;
    StatementGuard guard(RunConnexion());
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok) {
        TakeLastStatementError(); // the lookups one by one say their own
        return std::nullopt;
    }
    std::vector<TKeyMatch> found(keys.size());
    if (q.Eof())
        return found;
    const int step = lowest.isEmpty() ? 1 : 2;
    for (size_t k = 0; k < keys.size(); ++k) {
        // With a lowest expression the columns go in pairs: key 3 has its count at 6 and its
        // minimum at 7. On an empty table SUM is Null, whose empty text converts to 0. Reading
        // through a double also accepts a count written with decimals.
        found[k].Rows = int(q.FieldValueAt(int(k) * step).toString().trimmed().toDouble());
        if (step == 2)
            found[k].Lowest = q.FieldValueAt(int(k) * step + 1);
    }
    return found;
}

// Groups neighbouring writes with the same text and leaves the order alone, since a later write
// may depend on an earlier one: A, A, B, A makes three groups, not two. Indexes reported within a
// group are shifted by its first position, so failed gets the position in writes.
void TMaj::ExecuteWrites(const std::vector<TWrite>& writes,
                         const std::function<void(size_t)>& failed) {
    for (size_t first = 0; first < writes.size();) {
        size_t end = first;
        std::vector<QVariantList> rows;
        for (; end < writes.size() && writes[end].Sql == writes[first].Sql; ++end)
            rows.push_back(writes[end].Values);
        ExecuteEachRow(writes[first].Sql, rows, [&](size_t i) { failed(first + i); });
        first = end;
    }
}

bool TMaj::ExecuteSql(const QString& statement) {
    return ExecuteParams(statement, {}, {});
}

// Runs every statement and reports each failure by its index. On PostgreSQL a group is tried
// first; its result is the index at which the loop below resumes, so 0 sends all the statements
// one by one.
void TMaj::ExecuteSqlEach(const QStringList& statements,
                          const std::function<void(size_t)>& failed) {
    size_t from = 0;
    if (statements.size() > 1 && RunConnexion().Data && Kind() == tbPostGre) {
        std::vector<std::unique_ptr<TRequete>> owned;
        std::vector<database::TRequete*> group;
        for (const QString& s : statements) {
            // A place would want a value, which ExecuteSql binds itself.
            if (s.trimmed().isEmpty() || s.contains(u':')) {
                // One blank statement or one with a colon, even inside a quoted text, gives up the
                // group for the whole list.
                group.clear();
                break;
            }
            owned.push_back(std::make_unique<TRequete>(RunConnexion()));
            owned.back()->SetSql(s);
            owned.back()->ShowErrors = false;
            owned.back()->ScriptFile = ScriptFile;
            owned.back()->StatementNumber = StatementNumber;
            group.push_back(owned.back().get());
        }
        qsizetype failing = -1;
        if (!group.empty())
            from = TRequete::ExecuteGroup(group, QStringLiteral("maj_statement"), &failing);
        if (failing >= 0)
            failed(size_t(failing));
    }
    for (size_t i = from; i < size_t(statements.size()); ++i)
        if (!ExecuteSql(statements[qsizetype(i)]))
            failed(i);
}

// Counts the rows that the statement returns, not a number it computes: a "select count(*)" gives
// 1. A failure gives -1, so test for that before comparing with 0.
int TMaj::CountRows(const QString& statement, const QVariantList& values) {
    if (statement.trimmed().isEmpty() || !RunConnexion().Data)
        return -1;
    TRequete q(RunConnexion());
    const int count = OpenRead(q, statement, values) ? q.RecordCount : -1;
    q.Close();
    return count;
}

int TMaj::CountRowsSql(const QString& statement) {
    return CountRows(statement, {});
}

// Uses the key service when one is set and otherwise reads the largest key and adds one. An empty
// table gives a Null maximum, read as 0, so the first key is 1; a failed read gives 1 too. Table
// and key are joined in as identifiers.
int TMaj::NextKey(const TRunConnexion& run, const QString& table, const QString& key) {
    if (MajServices().Fonctions)
        return MajServices().Fonctions->NextId(table, key);
    TRequete q(run);
    q.ShowErrors = false;
    q.SetSql(QStringLiteral("SELECT MAX(") + key + QStringLiteral(") FROM ") + table);
    StatementGuard guard(q);
    const bool ok = q.ExecuteShowErrors(false);
    guard.Done(ok);
    if (!ok || q.Eof())
        return 1;
    return int(q.FieldValueAt(0).toString().toDouble()) + 1;
}

// The value's text is written as UTF-8 and the buffer is rewound, so a reader starts at the first
// byte. A null value gives an empty, open stream. The caller owns the result.
std::unique_ptr<QIODevice> TMaj::VariantToStream(const QVariant& value) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    if (value.isValid() && !value.isNull())
        buffer->write(value.toString().toUtf8());
    buffer->seek(0);
    return buffer;
}

// ---- script files ----

QString TMaj::ScriptFolder() {
    return MajServices().ProgramFolder() + QStringLiteral("dbupgrade_SQL_Script") + u'/';
}

// ScriptFile is set last, once the file could be created; the two failures above that point tell
// the user and return.
void TMaj::CreateScriptFile(const QString& name) {
    // A step that ended without closing its script must not leave its parts to the next one:
    // the next statement would write its commit into a file of another step (or folder).
    StatementNumber = 0;
    CurrentDdlScript.clear();
    CurrentDmlScript.clear();
    CurrentScriptPart = 0;
    const QString folder = ScriptFolder();
    // The program's folder may be shared: the scripts' folder is the user's own (0700), never
    // a link planted under its name.
    QString refused;
    // The folder's text ends with a slash, which is taken off for this call.
    if (!rtl::MakeOwnFolder(folder.chopped(1), &refused)) {
        Services().ShowMessage(
            QStringLiteral(
                "Erreur lors de la création du répertoire de stockage des scripts.\r\n") +
                folder + QStringLiteral("\r\n\r\n") + refused + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Impossible de créer le répertoire") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Veuillez vérifier que vous disposez des droits nécessaires.\r\n") +
                QStringLiteral("Les fichiers de script correspondant à la mise à jour ne seront "
                               "pas générés"),
            QString());
        return;
    }
    // Opening with truncation empties a file left by an earlier run of the same name; it is closed
    // at once because script lines are appended later.
    QFile f(folder + name);
    QString error;
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Truncate, &error)) {
        Services().ShowMessage(
            QStringLiteral("Erreur lors de la tentative de création du fichier de script.\r\n") +
                folder + name + QStringLiteral("\r\n\r\n") + error + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Veuillez vérifier que vous disposez des droits nécessaire.\r\n") +
                QStringLiteral("Les fichiers de script correspondant à la mise à jour ne seront "
                               "pas générés"),
            QString());
        return;
    }
    f.close();
    ScriptFile = folder + name;
}

// Both conditions are needed: the run must be script-only and a script file must be open.
bool TMaj::IsScriptOnly() const {
    return !ScriptFile.isEmpty() && Services().ScriptOnly();
}

// Captures a statement without running it, and only in a script-only run.
void TMaj::WriteToScript(const QString& statement) {
    if (!RunConnexion().Data)
        return;
    TRequete q(RunConnexion());
    q.SetSql(statement);
    q.ScriptFile = ScriptFile;
    q.StatementNumber = StatementNumber;
    if (q.IsScriptOnly())
        q.CaptureStatement();
}

// Writes the closing commit, then forgets the file. An error while writing is logged and the state
// is cleared all the same, so the next statements do not go to a finished script.
void TMaj::CloseScriptFile() {
    if (!ScriptFile.isEmpty() && RunConnexion().Data) {
        TRequete q(RunConnexion());
        q.ScriptFile = ScriptFile;
        try {
            q.WriteCommit(false);
        } catch (const std::exception& e) {
            Services().LogError(QString::fromUtf8(e.what()), ScriptFile);
        }
    }
    ScriptFile.clear();
    StatementNumber = 0;
    CurrentDdlScript.clear();
    CurrentDmlScript.clear();
    CurrentScriptPart = 0;
}

// Each line of the resource is one complete statement, so a statement may not span lines. A
// missing resource gives 2 before any row is added. With stopOnError the first failure ends the
// script with 2; without it the remaining lines run and the result is 1.
quint8 TMaj::RunResourceScript(const QString& resourceName, const QString& resourceType,
                               const QString& caption, bool stopOnError) {
    const std::optional<QStringList> lines = MajServices().LoadResource(resourceName, resourceType);
    if (!lines)
        return 2;
    const int row =
        AddStatusRow(caption.isEmpty() ? QStringLiteral("Execution du script") : caption);
    if (TMajRow* r = GetRow(row)) {
        r->Running = true;
        r->Progress = 0;
    }
    bool failed = false;
    const int count = int(lines->size());
    for (int i = 0; i < count; ++i) {
        SetRowProgress(row, i * 100 / count);
        const QString& line = lines->at(i);
        // A blank line is no statement: it neither runs nor fails.
        if (line.trimmed().isEmpty())
            continue;
        if (!ExecuteSql(line)) {
            failed = true;
            if (stopOnError)
                break;
        }
    }
    if (TMajRow* r = GetRow(row))
        r->Running = false;
    SetRowProgress(row, 100);
    const quint8 result = !failed ? 0 : stopOnError ? 2 : 1;
    SetRowResult(row, result);
    return result;
}

// Brackets the import with remarks in the script, because binary values are not part of it and the
// script alone cannot replace the import. The import itself writes on the run's main connection.
quint8 TMaj::ImportDataFile(const QString& path) {
    const int row = AddStatusRow(QStringLiteral(" Importation d'un fichier de données"));
    const QString hyphens(75, u'-');
    auto append = [&](const QString& line) {
        try {
            // A script that cannot be written is logged and does not stop the import.
            Services().AppendScriptLine(ScriptFile, line);
        } catch (const std::exception& e) {
            Services().LogError(QString::fromUtf8(e.what()), ScriptFile);
        }
    };
    if (!ScriptFile.isEmpty()) {
        append(hyphens);
        append(QStringLiteral("-- Importation de données à partir d'un fichier"));
        append(QStringLiteral("-- Ce fichier peut contenir des données binaires"));
        append(QStringLiteral("-- qui ne seront pas inclus dans le script."));
        append(QStringLiteral(
            "-- Il est OBLIGATOIRE de passer le dbupgrade pour mettre à jour ces données."));
        append(hyphens);
    }
    QStringList report;
    bool ok = false;
    if (MajServices().ImportDataPackage)
        ok = MajServices().ImportDataPackage(RunConnexion(), path, ScriptFile, report);
    else
        report << QStringLiteral("Importation de données impossible : ") + path;
    if (!ScriptFile.isEmpty()) {
        append(hyphens);
        append(QStringLiteral("-- Fin de l'import."));
        append(hyphens);
    }
    AddRowDetail(row, report.join(QStringLiteral("\r\n")));
    const quint8 result = ok ? 0 : 2;
    SetRowResult(row, result);
    return result;
}

namespace {
// Makes the updater known as PackageOwner while the installer runs. The scope object puts the
// previous owner back even when the installer throws, as a refused statement in it may do.
bool installPackage(TMaj& owner, const QString& path, bool parametersOnly,
                    TMajServices::QueryPackageResult& result) {
    struct OwnerScope {
        TMaj* saved;
        ~OwnerScope() { TMaj::PackageOwner = saved; }
    } scope{TMaj::PackageOwner};
    TMaj::PackageOwner = &owner;
    return MajServices().InstallQueryPackage(path, parametersOnly, result);
}
} // namespace

// Installs a query package. In a script-only run it also writes instructions for loading the CSV
// data with SQL*Loader and a batch file with the commands. The remarks go before and after the
// install on purpose: they tell the administrator to run the statements between them first, then
// load the files, then run the rest of the script.
quint8 TMaj::UpdateQueryGenerator(const QString& path) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour du querydesk"));
    // The batch file sits beside the script: "maj_12.sql" gives "maj_12_RQ.bat".
    QString batch = ScriptFile;
    batch.replace(QStringLiteral(".sql"), QStringLiteral("_RQ.bat"), Qt::CaseInsensitive);
    // The step has not recorded its version yet, so the number used in the file names is the next
    // one: 12 while the database is at 11.
    const QString n = QString::number(DbVersion.toInt() + 1);
    const QString p = MajServices().RemoveAccents(ProductName);
    const QString user =
        RunConnexion().Connexion ? RunConnexion().Connexion->Login().User : QString();
    const bool script = IsScriptOnly();
    const QString h = QString(79, u'-') + QStringLiteral("   ");
    auto append = [&](const QString& line) {
        try {
            Services().AppendScriptLine(ScriptFile, line);
        } catch (const std::exception& e) {
            Services().LogError(QString::fromUtf8(e.what()), ScriptFile);
        }
    };
    if (script) {
        append(h);
        append(QStringLiteral("-- Mise à jour du querydesk   "));
        append(QStringLiteral("-- /!\\ La base de données du querydesk doit être en version 4 ou "
                              "ultérieure /!\\   "));
        append(QStringLiteral(
            "-- Veuillez exécuter les requêtes suivantes AVANT le programme Oracle SQL Loader"));
        append(QStringLiteral("-- (") + batch + QStringLiteral(")."));
        append(h);
    }
    TMajServices::QueryPackageResult installed;
    bool ok = false;
    if (MajServices().InstallQueryPackage)
        ok = installPackage(*this, path, false, installed);
    else
        AddRowDetail(row, QStringLiteral("Installation du paquet impossible : ") + path);
    const quint8 result = ok ? 0 : 2;
    if (script) {
        // The password stays a placeholder for the administrator to fill in.
        const QString account = QStringLiteral("sqlldr userid=") + user +
                                QStringLiteral("/Ykxtbywa@ZsWvgbgi") + QStringLiteral(" control=");
        // Builds one command line. With product "Prod", number 12 and suffix "_RQ_FIC" the log is
        // Load_Prod_12_RQ_FIC.log and the bad file has the same stem, so the two loads do not
        // overwrite each other's files.
        auto loader = [&](const QString& control, const QString& suffix) {
            return account + control + QStringLiteral(" log=Load_") + p + u'_' + n + suffix +
                   QStringLiteral(".log") + QStringLiteral(" bad=Load_") + p + u'_' + n + suffix +
                   QStringLiteral(".bad");
        };
        append(h);
        append(QStringLiteral("-- Les fichiers CSV doivent être chargés à l'aide du programme "
                              "Oracle SQL Loader, APRÈS exécution des requêtes précédentes.   "));
        if (!installed.QueryControlFile.isEmpty())
            append(QStringLiteral("-- Ex : \"") +
                   loader(installed.QueryControlFile, QStringLiteral("_RQ_FIC")) + u'"');
        if (!installed.ReportControlFile.isEmpty())
            append(QStringLiteral("-- Ex : \"") +
                   loader(installed.ReportControlFile, QStringLiteral("_RQ_ETA")) + u'"');
        // The temporary folder is mentioned only if the installer named one and it exists at this
        // point.
        const bool temp = !installed.TempFolder.isEmpty() && QDir(installed.TempFolder).exists();
        if (temp)
            append(QStringLiteral("-- Après chargement des données CSV, vous pouvez supprimer le "
                                  "répertoire temporaire \"") +
                   installed.TempFolder + u'"');
        append(QStringLiteral("-- Les requêtes SQL qui suivent doivent être exécutées APRÈS le "
                              "chargement des données CSV.   "));
        append(h);
        const QString r = QStringLiteral("rem ") + QString(83, u'-') + QStringLiteral("   ");
        QStringList lines{r, QStringLiteral("rem -- Mise à jour du querydesk   "),
                          QStringLiteral("rem -- /!\\ La base de données du querydesk doit être "
                                         "en version 4 ou ultérieure /!\\   "),
                          QStringLiteral("rem --"),
                          QStringLiteral("rem -- Ykxtbywa@ZsWvgbgi à remplacer dans la commande "
                                         "ci-dessous")};
        if (temp)
            lines << QString()
                  << QStringLiteral("rem -- Après chargement des données CSV, vous pouvez "
                                    "supprimer le répertoire temporaire")
                  << QStringLiteral("rem -- \"") + installed.TempFolder + u'"';
        lines << r << QString();
        // A control file that the installer did not produce has an empty name and gets no command.
        if (!installed.QueryControlFile.isEmpty())
            lines << loader(installed.QueryControlFile, QStringLiteral("_RQ_FIC"));
        if (!installed.ReportControlFile.isEmpty())
            lines << loader(installed.ReportControlFile, QStringLiteral("_RQ_ETA"));
        QFile f(batch);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    SetRowResult(row, result);
    return result;
}

// Same install with parametersOnly set; the control files in the result are not used, so no
// loading instructions are written.
quint8 TMaj::UpdateQueryGeneratorParameters(const QString& path) {
    const int row = AddStatusRow(QStringLiteral(" Mise à jour des paramètres du querydesk"));
    TMajServices::QueryPackageResult installed;
    bool ok = false;
    if (MajServices().InstallQueryPackage)
        ok = installPackage(*this, path, true, installed);
    else
        AddRowDetail(row, QStringLiteral("Installation du paquet impossible : ") + path);
    const quint8 result = ok ? 0 : 2;
    SetRowResult(row, result);
    return result;
}

// ---- expression pieces ----

QString TMaj::SqlToChar(const QString& x) const {
    // On Access and SQL Server STR puts blanks before the number, so pass the result through
    // SqlTrim before comparing or joining it. An unhandled kind gives an empty text, which would
    // break the statement around it.
    switch (Kind()) {
    case tbAccess:
    case tbSQLServer:
        return QStringLiteral("STR(") + x + u')';
    case tbOracle:
    case tbDB2_400:
    case tbPostGre:
        return QStringLiteral("TO_CHAR(") + x + u')';
    case tbSQLite:
        return QStringLiteral("CAST(") + x + QStringLiteral(" AS TEXT)");
    default:
        return {};
    }
}

// The pair of calls takes blanks off both ends where a single trim is not used; x may be any SQL
// expression.
QString TMaj::SqlTrim(const QString& x) const {
    switch (Kind()) {
    case tbAccess:
    case tbSQLServer:
        return QStringLiteral("ltrim(rtrim(") + x + QStringLiteral("))");
    case tbOracle:
    case tbDB2_400:
    case tbPostGre:
    case tbSQLite:
        return QStringLiteral("trim(") + x + u')';
    default:
        return {};
    }
}

QString TMaj::SqlChar(const QString& n) const {
    switch (Kind()) {
    case tbAccess:
    case tbOracle:
    case tbPostGre:
        return QStringLiteral("chr(") + n + u')';
    case tbSQLServer:
    case tbDB2_400:
    case tbSQLite:
        return QStringLiteral("char(") + n + u')';
    default:
        return {};
    }
}

// Null operands do not behave alike: PostgreSQL's Concat skips them, while || on SQLite gives
// Null. The + and || forms are not put in parentheses, so add them when the result goes into a
// larger expression.
QString TMaj::SqlConcat(const QString& a, const QString& b) const {
    switch (Kind()) {
    case tbAccess:
    case tbSQLServer:
        return a + u'+' + b;
    case tbOracle:
    case tbDB2_400:
    case tbSQLite:
        return a + QStringLiteral("||") + b;
    case tbPostGre:
        return QStringLiteral("Concat( ") + a + u',' + b + u')';
    default:
        return {};
    }
}

// ---- column type changes ----

void TMajDbColumns::Clear() {
    TableName.clear();
    ColumnNames.clear();
    ColumnTypes.clear();
}

// A name and its type share an index, and Apply relies on both lists having the same length.
void TMajDbColumns::Add(const QString& column, const QString& type) {
    ColumnNames << column;
    ColumnTypes << type;
}

quint8 TMajDbColumns::ApplyToTable(const QString& name) {
    SetTable(name);
    return Apply();
}

// Changes the types, then trims the text columns, since values that come from a fixed-length
// column can carry padding blanks. Without a table name there is nothing to do and the result is
// 0.
quint8 TMajDbColumns::Apply() {
    if (TableName.isEmpty())
        return 0;
    // The columns of the table change together (one statement or one rebuild).
    quint8 result = Updater->ModifyColumnTypes(TableName, ColumnNames, ColumnTypes);
    QString assignments;
    for (int i = 0; i < ColumnNames.size(); ++i) {
        const QString& type = ColumnTypes.at(i);
        // The test looks for capitals, as TdbType writes its types; VARCHAR and VARCHAR2 match
        // through CHAR. For text columns NOM and CODE the list becomes
        // ",NOM=trim(NOM),CODE=trim(CODE)" on SQLite, and mid(1) below drops the leading comma.
        if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CHAR")) ||
            type.contains(QLatin1String("MEMO")))
            assignments += u',' + ColumnNames.at(i) + u'=' + Updater->SqlTrim(ColumnNames.at(i));
    }
    if (result == 2)
        return 2;
    // The new types are already in place, so a failed trim lowers the result to a warning and does
    // not fail the change.
    if (!assignments.isEmpty() &&
        !Updater->ExecuteSql(QStringLiteral("update ") + TableName + QStringLiteral(" set ") +
                             assignments.mid(1)))
        result = TMaj::CombineResults(result, 1);
    return result;
}

} // namespace dbupgrade
