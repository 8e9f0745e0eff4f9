/*
 * Builds the program's global objects, runs one session with or without a user, and turns its
 * outcome into the exit code. RunDbupgrade creates TProgramObjects first, because its constructor
 * parses the command line into g_unattended, which then selects the path. Unattended,
 * runUnattended connects, detects, updates and reports to the console and log while a responder
 * answers the dialogs; otherwise a login sequence leads to the main window and the event loop.
 * Both paths share the run's connection, the FMain form and the Applications list, and both need
 * the data module bound to the connection before anything connects.
 */
#include "UProgram.h"

#include "AdoConnectionSyntax.h"
#include "AdoQuery.h"
#include "Dialogs.h"
#include "UAdoCnx.h"
#include "UApplications.h"
#include "UCatalogue.h"
#include "UConnexion.h"
#include "UConstAppli.h"
#include "UData.h"
#include "UDbServices.h"
#include "UDbType.h"
#include "UDialog.h"
#include "UFonctions.h"
#include "ULogin.h"
#include "UMain.h"
#include "UMaj.h"
#include "UMajRegistry.h"
#include "UOptions.h"
#include "URangeProducts.h"
#include "UReportgen.h"
#include "URunConnexion.h"
#include "USplash.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace dbupgrade {

namespace {

// Filled by ApplyCommandLine while TProgramObjects is built and reset at the start of
// RunDbupgrade, so its contents mean nothing before that constructor has returned.
TUnattendedOptions g_unattended;

// Converts to the local 8-bit encoding, which the console expects, and flushes after each line so
// that a calling process sees progress at once and standard output and error keep their relative
// order when both go to one place.
void out(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Tracing must not stop a run: it does nothing while Fonctions is null, and a standard exception
// from the write is dropped.
void safeTrace(const QString& text) {
    if (!Fonctions)
        return;
    try {
        Fonctions->Trace(text);
    } catch (const std::exception&) {
    }
}

// The same tolerance as safeTrace, for the log. Code that must know whether the log can be written
// calls Fonctions->WriteLog directly, as the start of runUnattended does.
void safeLog(const QString& message, const QString& detail = {}) {
    if (!Fonctions)
        return;
    try {
        Fonctions->WriteLog(message, detail);
    } catch (const std::exception&) {
    }
}

// Dialog texts carry line breaks for layout. simplified() trims the ends and reduces inner
// whitespace to single spaces, so "\r\n\r\nVoulez-vous vous reconnecter ?" becomes one line
// starting at "Voulez-vous".
QString oneLine(const QString& text) {
    return text.simplified();
}

// Answers the questions of an unattended run the way its command line asked: the warning is
// accepted (the run was asked for), a backup is always taken, and every other question is
// answered "no" so that nothing is done that no one asked for. Every text goes to the log
// file and to the standard error stream.
class TUnattendedResponder : public dialogs::Responder {
public:
    // Picks the result from the choices the dialog offers, then reports the text. The order of the
    // tests matters: a dialog offering both yes and no is accepted only through its "< &Poursuivre
    // >" button or the title "Sauvegarde". A yes/no dialog titled "Question" therefore gets mrNo.
    dialogs::Answer answer(const dialogs::Request& r, QWidget*) override {
        // Kept when the dialog offers none of the results tested below, so the answer then is the
        // dialog's own default.
        int result = r.defaultResult;
        // Tested before mrNo because the warning may offer both; the button caption, not the
        // title, marks it, so changing that caption elsewhere would turn the acceptance into a
        // refusal.
        if (r.results.contains(dialogs::mrYes) &&
            r.buttons.contains(QStringLiteral("< &Poursuivre >")))
            result = dialogs::mrYes;
        else if (r.results.contains(dialogs::mrNo))
            result = r.title == QLatin1String("Sauvegarde") ? dialogs::mrYes : dialogs::mrNo;
        else if (r.results.contains(dialogs::mrOk))
            result = dialogs::mrOk;
        // The warning is answered but not reported; all other texts go out on one line each,
        // prefixed by their title when they have one.
        if (r.title != QLatin1String("MISE EN GARDE")) {
            const QString line =
                (r.title.isEmpty() ? QString() : r.title + QStringLiteral(" : ")) + oneLine(r.text);
            out(stderr, line);
            safeLog(r.title.isEmpty() ? QStringLiteral("Message") : r.title, oneLine(r.text));
            Messages << line;
        }
        return dialogs::Answer::button(result);
    }
    QStringList Messages;
};

// Status 0 gives no word except on rows of kind 5, where it falls to the default and reads "[EN
// ATTENTE] ". A kind 2 row with status 0 thus shows its text alone, while with status 3 it starts
// with "[ERREUR] ".
QString statusWord(const TMajRow& r) {
    if (r.Kind != 5 && r.Status == 0)
        return QString();
    switch (r.Status) {
    case 1:
        return QStringLiteral("[OK] ");
    case 2:
        return QStringLiteral("[AVERTISSEMENT] ");
    case 3:
        return QStringLiteral("[ERREUR] ");
    default:
        return QStringLiteral("[EN ATTENTE] ");
    }
}

// Formats the update's rows once and uses the same lines for standard output and for the log,
// where they are written as one block. A log failure is dropped because the console already has
// the report.
void reportRows(const TMajRowList& rows) {
    QStringList lines;
    for (const TMajRow& r : rows.Rows) {
        // Rows of kind 4 are left out together with their details.
        if (r.Kind == 4)
            continue;
        // Kind 1 rows start at the margin and the others three spaces in. Details go six further,
        // so they stand at column six under a kind 1 row and at nine under the rest.
        const QString pad = r.Kind == 1 ? QString() : QStringLiteral("   ");
        lines << pad + statusWord(r) + r.Text;
        for (const QString& d : r.Details)
            lines << pad + QStringLiteral("      ") + d;
    }
    for (const QString& l : lines)
        out(stdout, l);
    if (!lines.isEmpty())
        try {
            if (Fonctions)
                Fonctions->WriteLogLines(QStringLiteral("Rapport de mise à jour"), lines);
        } catch (const std::exception&) {
        }
}

// An empty database version is shown as "?", as in "version ?, cible 12". The state is used as an
// index into the words, so their order must follow the values of the enumeration; a value above 4
// takes the last word.
QString describe(const TDbupgradeApplication& r) {
    static const char* states[] = {"état inconnu", "à jour", "mise à jour disponible",
                                   "application plus récente", "version non gérée"};
    return r.Name + QStringLiteral(" (") + r.Code + QStringLiteral(") : version ") +
           (r.DbVersion.isEmpty() ? QStringLiteral("?") : r.DbVersion) +
           QStringLiteral(", cible ") + r.TargetDbVersion + QStringLiteral(" - ") +
           QString::fromUtf8(states[qMin<int>(r.State, 4)]);
}

// The requests of the command line that the detection could not meet.
QStringList commandLineProblems() {
    // Gathers one message per request that fails, without stopping at the first, so the operator
    // can correct the whole command line at once. It depends on detection having run, since it
    // reads Found and the versions of each application.
    QStringList problems;
    if (!Applications)
        return problems;
    for (const TCommandLine::TVersionRequest& request : Applications->CommandLineRequests) {
        const QString& code = request.Code;
        const QString& asked = request.Version;
        const TDbupgradeApplication* r = Applications->FindByCode(code);
        if (!r) {
            problems << QStringLiteral("Code d'application inconnu sur la ligne de commande : ") +
                            code + QStringLiteral(".");
            continue;
        }
        if (!r->Found) {
            problems << QStringLiteral("L'application ") + r->Name + QStringLiteral(" (") + code +
                            QStringLiteral(") n'a pas été détectée dans la base de données.");
            continue;
        }
        // Asked below its own, the request is refused rather than the other products updated
        // without it.
        if (const QString below = VersionBelowSiteProblem(*r, asked); !below.isEmpty()) {
            problems << below;
            continue;
        }
        // Asking for the version already in the database, or for the target retained, counts as
        // met. With a base at 10 and a target of 12, asking 10 or 12 passes; a request for another
        // version that gets this far is reported with the accepted bounds.
        if (asked == r->DbVersion || asked == r->TargetDbVersion)
            continue;
        problems << QStringLiteral("La version demandée pour ") + r->Name + QStringLiteral(" (") +
                        code + u'=' + asked +
                        QStringLiteral(") n'est pas acceptée : la base est en version ") +
                        r->DbVersion + QStringLiteral(", la version minimale est ") +
                        r->MinDbVersion + QStringLiteral(" et la version maximale ") +
                        r->TargetDbVersion + QStringLiteral(".");
    }
    return problems;
}

// Checks what can be explained clearly before trying to connect: first a password problem noted
// while the options were read, then an unknown connection name. A connection string makes the name
// lookup unnecessary.
bool connectUnattended(const TRunConnexion& run) {
    if (!g_unattended.PasswordError.isEmpty()) {
        ShowDialog(2, QStringLiteral("Erreur"), g_unattended.PasswordError);
        return false;
    }
    if (g_unattended.ConnectionString.isEmpty()) {
        // Said plainly rather than as a failed connection: the name is the operator's typo.
        commun::TAdoCnx& c = *run.Data->AdoCnxV41;
        const QString name = g_unattended.ConnectionName;
        // The name is looked up again after a reload, so a connection added since the
        // configuration was read is still found before the name is declared unknown.
        if (!c.Config().FindByName(name)) {
            c.Config().Reload();
            if (!c.Config().FindByName(name)) {
                ShowDialog(2, QStringLiteral("Erreur"),
                           QStringLiteral("La connexion nommée \"") + name +
                               QStringLiteral("\" n'existe pas sur ce poste."));
                return false;
            }
        }
    }
    cConnexion::TLogin login;
    login.ConnectionName = g_unattended.ConnectionName;
    login.ConnectionString = g_unattended.ConnectionString;
    login.Schema = g_unattended.Schema;
    login.Login = {g_unattended.User, g_unattended.Password};
    return run.Connexion->Execute(login);
}

// False only when the server says that the schema of -SCHEMA= is none of its own: a
// statement it cannot answer proves nothing, and the run goes on as before.
bool schemaExists(const TRunConnexion& run, ado::TTypeBase kind, const QString& schema) {
    // Each case must use only :pSchema as a parameter, because the loop below gives the schema
    // name to every parameter of the statement.
    QString sql;
    switch (kind) {
    case ado::tbPostGre:
        // The table list takes the name as given, in capitals or in small letters.
        sql = QStringLiteral("SELECT COUNT(*) FROM pg_namespace WHERE nspname IN "
                             "(:pSchema, UPPER(:pSchema), LOWER(:pSchema))");
        break;
    case ado::tbSQLServer:
        sql = QStringLiteral("SELECT COUNT(*) FROM sys.schemas WHERE name = :pSchema");
        break;
    case ado::tbOracle:
        // Oracle has one schema per user and stores unquoted names in capitals, hence ALL_USERS
        // and UPPER.
        sql = QStringLiteral("SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = UPPER(:pSchema)");
        break;
    default:
        return true;
    }
    try {
        ado::Query q(run.Data->ADOCnx);
        q.setSql(sql);
        // The PostgreSQL text names the parameter three times. Looping over whatever the query
        // declares works whether repeated names are kept as one parameter or as three.
        for (int i = 0; i < q.parameters().count(); ++i)
            q.parameters().at(i).setValue(schema);
        q.open();
        // COUNT(*) normally returns one row, 0 for a missing schema. An empty result is taken as
        // found, in line with the rule that only a clear zero refuses the run.
        const bool found = q.eof() || q.field(0).asInteger() > 0;
        q.close();
        return found;
    } catch (const ado::Error& e) {
        safeLog(QStringLiteral("Lecture des schémas impossible"), e.message());
        return true;
    }
}

// On PostgreSQL, the product table (or else the first table) of the schema in use that the
// login cannot read, said with its owner; empty when every table reads.
QString unreadableTable(const TRunConnexion& run, ado::TTypeBase kind) {
    // Other database kinds and a closed connection give the same empty answer as "every table
    // reads", so an empty result is not proof of access.
    if (kind != ado::tbPostGre || !run.Data || !run.Data->ADOCnx.isOpen())
        return {};
    QString login, schema, table, owner;
    try {
        // Reads the catalogue, which stays visible without rights on the tables themselves.
        // PostgreSQL sorts false before true, so the NOT IN expression puts appli and vq_appli
        // ahead of the other names, and LIMIT 1 keeps only the first. The kinds kept are tables,
        // partitioned tables, views and materialized views.
        run.Data->ADOCnx.selectPrepared(
            QStringLiteral(
                "SELECT current_user, n.nspname, c.relname, pg_get_userbyid(c.relowner) FROM "
                "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                "current_schema() AND c.relkind IN ('r', 'p', 'v', 'm') AND NOT "
                "has_table_privilege(c.oid, 'SELECT') ORDER BY lower(c.relname) NOT IN "
                "('appli', 'vq_appli'), c.relname LIMIT 1"),
            {}, {}, [&](const QVariantList& row) {
                login = row.value(0).toString();
                schema = row.value(1).toString();
                table = row.value(2).toString();
                owner = row.value(3).toString();
            });
    } catch (const ado::Error& e) {
        safeLog(QStringLiteral("Lecture des droits impossible"), e.message());
        return {};
    }
    if (table.isEmpty())
        return {};
    return QStringLiteral("L'utilisateur ") + login +
           QStringLiteral(" ne peut pas lire la table ") + schema + u'.' + table +
           QStringLiteral(" (propriétaire : ") + owner +
           QStringLiteral(") : les applications de la base ne peuvent pas être détectées. Le "
                          "script de base et une restauration se lancent sous l'utilisateur "
                          "de la mise à jour (ou la table lui est donnée). Aucune modification "
                          "n'a été faite.");
}

// Why the log file could not be written: a name planted in the program's folder is refused,
// never written through, and the technician is told which.
QString logRefusal(const QString& path) {
    // The link test comes first because exists(), isFile() and ownerId() follow a link and would
    // describe its target; a link to nothing would even look like a missing file. When neither
    // test matches, the folder is taken as the cause.
    const QFileInfo f(path);
    if (f.isSymLink())
        return QStringLiteral("c'est un lien, qui n'est pas suivi");
    if (f.exists() && (!f.isFile() || f.ownerId() != ::geteuid()))
        return QStringLiteral("ce n'est pas un fichier ordinaire de l'utilisateur du programme");
    return QStringLiteral("le dossier du programme n'est pas accessible en écriture");
}

// Runs the checks from the cheapest to the most telling, and each failure leaves with its own exit
// code before Bt_UpdateClick is reached. The order also serves the messages: connection problems
// are told before detection problems, and those before faults in the requests.
int runUnattended(const TRunConnexion& run, TUnattendedResponder& responder) {
    // Passwords are masked here because this text goes to both the console and the log.
    const QString what = !g_unattended.ConnectionString.isEmpty()
                             ? ado::maskPasswords(g_unattended.ConnectionString)
                             : QStringLiteral("connexion nommée ") + g_unattended.ConnectionName;
    try {
        // Called directly rather than through safeLog, as the exception is needed: a run that
        // nobody watches must not start without a log, so it stops here before connecting.
        Fonctions->WriteLog(QStringLiteral("Démarrage de dbupgrade sans surveillance"), what);
    } catch (const std::exception&) {
        out(stderr, QStringLiteral("Impossible d'écrire le fichier journal ") + Fonctions->LogFile +
                        QStringLiteral(" : ") + logRefusal(Fonctions->LogFile) +
                        QStringLiteral(". Aucune modification n'a été faite."));
        return ecFiles;
    }
    out(stdout, QStringLiteral("Connexion : ") + what);
    if (!connectUnattended(run)) {
        safeLog(QStringLiteral("Echec de la connexion"), what);
        out(stderr, QStringLiteral("La connexion à la base de données a échoué. Aucune "
                                   "modification n'a été faite."));
        return ecConnection;
    }
    // The kind is read only after the connection succeeded, and every later check depends on it.
    const ado::TTypeBase kind = run.Connexion->TypeBase;
    if (!TdbType::HasUpdaterDialect(kind)) {
        run.Connexion->Disconnect();
        out(stderr, TdbType::UnsupportedKindText(kind));
        safeLog(QStringLiteral("Type de base de données non pris en charge"),
                TdbType::UnsupportedKindText(kind));
        return ecDatabaseKind;
    }
    // Skipped for file databases and when no schema was given. It runs before detection, because a
    // mistyped schema would otherwise just look like a database with no application in it.
    if (!g_unattended.Schema.isEmpty() && !ado::isFileKind(kind) &&
        !schemaExists(run, kind, g_unattended.Schema)) {
        run.Connexion->Disconnect();
        const QString text = QStringLiteral("Le schéma « ") + g_unattended.Schema +
                             QStringLiteral(" » (-SCHEMA=) n'existe pas dans la base. Aucune "
                                            "modification n'a été faite.");
        out(stderr, text);
        safeLog(QStringLiteral("Schéma inexistant"), text);
        return ecConnection;
    }
    // Oracle and PostgreSQL are exempt because the server's own login already checked the user;
    // the interactive path applies the same rule in its CheckUser step.
    if (kind != ado::tbOracle && kind != ado::tbPostGre && !run.Connexion->CheckUserPassword()) {
        run.Connexion->Disconnect();
        out(stderr, QStringLiteral("La vérification de l'utilisateur a échoué. Aucune "
                                   "modification n'a été faite."));
        return ecConnection;
    }
    // Detection happens from here on, so Found, State and the versions read below are valid only
    // after this call, which itself needs the open connection.
    FMain->Initialise();
    if (FMain->CloseOnActivate)
        return ecConnection;
    int found = 0;
    for (const auto& r : Applications->Items)
        if (r->Found) {
            ++found;
            out(stdout, QStringLiteral("Application détectée : ") + describe(*r));
            safeLog(QStringLiteral("Application détectée"), describe(*r));
        }
    // Handled before the command line requests, so that an empty or unreadable database gives one
    // cause instead of a "not detected" message for each request.
    if (found == 0) {
        // Tables the login may not read look like no tables at all: name the first of them.
        const QString unreadable = unreadableTable(run, kind);
        if (!unreadable.isEmpty()) {
            out(stderr, unreadable);
            safeLog(QStringLiteral("Tables illisibles"), unreadable);
            return ecConnection;
        }
        // Nothing this program knows how to update: for the caller, a request it cannot meet.
        out(stdout, QStringLiteral("Aucune application n'a été détectée."));
        safeLog(QStringLiteral("Aucune application n'a été détectée."));
        return ecCommandLine;
    }
    // One unmet request refuses the whole run, including the applications whose requests were
    // fine. All problems are listed before leaving.
    const QStringList problems = commandLineProblems();
    if (!problems.isEmpty()) {
        for (const QString& p : problems) {
            out(stderr, p);
            safeLog(QStringLiteral("Erreur de ligne de commande"), p);
        }
        out(stderr, QStringLiteral("Aucune modification n'a été faite."));
        return ecCommandLine;
    }
    // Information only: the run continues with the target that was retained.
    for (const auto& r : Applications->Items)
        if (r->Found && r->TargetHeld) {
            out(stdout, r->HeldTargetText());
            safeLog(QStringLiteral("Version demandée"), r->HeldTargetText());
        }
    // A single detected application in the StateAppOlder state is enough to go on. With none,
    // there is nothing to do, and that counts as success for the caller.
    bool anyOlder = false;
    for (const auto& r : Applications->Items)
        anyOlder = anyOlder || (r->Found && r->State == StateAppOlder);
    if (!anyOlder) {
        out(stdout, QStringLiteral("Aucune mise à jour nécessaire ou disponible."));
        safeLog(QStringLiteral("Aucune mise à jour nécessaire ou disponible."));
        return ecSuccess;
    }
    // The same entry point as the form's button. Its questions are answered by the responder that
    // RunDbupgrade installed.
    const int result = FMain->Bt_UpdateClick();
    // Reported before the result is examined, so rows logged by a run that was then refused still
    // reach the console.
    reportRows(FMain->LogRows);
    if (!FMain->LastBackupFile.isEmpty())
        out(stdout, QStringLiteral("Copie de la base : ") + FMain->LastBackupFile);
    // The named refusals are compared before the general test for a negative result, so each keeps
    // its own exit code instead of ending as ecNotRun.
    if (result == TFMain::RunRefusedLocked)
        return ecSiteLocked;
    if (result == TFMain::RunRefusedRights)
        return ecConnection;
    if (result == TFMain::RunRefusedRequest)
        return ecCommandLine;
    if (result < 0) {
        out(stderr, QStringLiteral("La mise à jour n'a pas été lancée. Aucune modification n'a "
                                   "été faite."));
        return ecNotRun;
    }
    safeLog(QStringLiteral("Fin de la mise à jour"),
            QStringLiteral("Résultat : ") + QString::number(result));
    // Only 2 counts as an update error. Any other result that reaches this point, for example 1,
    // ends as a success, and the exact number is in the log line above.
    return result == 2 ? ecUpdateError : ecSuccess;
}

} // namespace

// Connects the lower layers to the global objects through callbacks. Nearly all of them test the
// global pointer when called, not when installed, so they stay usable while the objects are being
// deleted and fall back to a neutral answer.
void InstallServices() {
    TDbServices& s = Services();
    s.Trace = [](const QString& t) { safeTrace(t); };
    s.Indent = [] {
        if (Fonctions)
            Fonctions->Indent();
    };
    s.Unindent = [] {
        if (Fonctions)
            Fonctions->Unindent();
    };
    s.LogError = [](const QString& m, const QString& d) {
        if (Fonctions)
            try {
                Fonctions->LogError(m, d);
            } catch (const std::exception&) {
            }
    };
    s.WriteSqlTrace = [](const QString& sql, const QString& params) {
        if (Fonctions)
            try {
                Fonctions->WriteSqlTrace(sql, params);
            } catch (const std::exception&) {
            }
    };
    s.AppendScriptLine = [](const QString& f, const QString& st) {
        cFonctions::AppendScriptLine(f, st);
    };
    s.ScriptOnly = [] { return Options && Options->ScriptOnly; };
    s.SqlTraceOn = [] { return ConstAppli && ConstAppli->SqlTraceOn; };
    s.PasswordNumber = [](const QString& p) { return cConstAppli::PasswordNumber(p); };
    s.ShowMessage = [](const QString& text, const QString& title) { ShowDialog(2, title, text); };
    s.ProcessMessages = [] { QCoreApplication::processEvents(); };

    TMajServices& m = MajServices();
    m.ProgramFolder = [] {
        return Fonctions ? Fonctions->ProgramFolder : QDir::currentPath() + u'/';
    };
    m.ErrorFile = [] { return Fonctions ? Fonctions->ErrorFile : QString(); };
    m.IsTestMode = [] { return Fonctions && Fonctions->IsTestMode(); };
    m.WriteLog = [](const QString& t) { safeLog(t); };
    m.RemoveAccents = [](const QString& t) { return cFonctions::RemoveAccentsLower(t); };
    // A negative delay is raised to 0 first, since converting -1 to an unsigned type would ask for
    // an enormous sleep.
    m.Sleep = [](int ms) { QThread::msleep(ulong(qMax(0, ms))); };
    m.TempFolder = [] { return Fonctions ? Fonctions->TempFolder : QDir::tempPath() + u'/'; };
    // Unlike the callbacks, this copies the pointer. InstallServices must therefore run after
    // Fonctions is created, and the destructor clears the copy before deleting the object.
    m.Fonctions = Fonctions;

    commun::TFDialog::ApplyToForm = [](QWidget* w) {
        if (Options)
            Options->ApplyToForm(w);
        else
            commun::DefaultApplyToForm(w);
    };
}

// The order carries dependencies: the connection is in Run before Fonctions receives it, and the
// applications and options exist before the command line is applied to them.
TProgramObjects::TProgramObjects(const TCommandLine& commandLine) {
    Reportgen = new commun::TReportgen(QCoreApplication::applicationDirPath(), QDir::tempPath(),
                                       QStringLiteral("UPG"));
    Fonctions = new cFonctions();
    ConstAppli = new cConstAppli();
    Options = new TOptions();
    connexion_ = std::make_unique<cConnexion>();
    Run.Connexion = connexion_.get();
    Fonctions->SetRun(&Run);
    Applications = new TApplications();
    ApplyCommandLine(commandLine, *Applications, *Options, &g_unattended);
    // The products read the test mode and the program folder at registration.
    InstallServices();
    DeclareRangeProducts();
    RegisterApplications(*Applications, Fonctions->IsTestMode(), Run);
}

// Each global is set to null after its deletion, so callbacks still installed see null rather than
// a dead object. The connection goes while Fonctions still exists, which leaves tracing available
// as it closes, and the services are reset last.
TProgramObjects::~TProgramObjects() {
    delete ConstAppli;
    ConstAppli = nullptr;
    // Cleared first so that Run, which Fonctions still refers to, does not point at a destroyed
    // connection.
    Run.Connexion = nullptr;
    connexion_.reset();
    MajServices().Fonctions = nullptr;
    delete Fonctions;
    Fonctions = nullptr;
    delete Options;
    Options = nullptr;
    delete Applications;
    Applications = nullptr;
    delete Reportgen;
    Reportgen = nullptr;
    ResetServices();
}

int RunDbupgrade(const TCommandLine& commandLine) {
    // Clears what an earlier call in the same process left behind; the constructor on the next
    // line fills it again, so the two must stay in this order.
    g_unattended = TUnattendedOptions();
    TProgramObjects objects(commandLine);
    const bool unattended = g_unattended.Given();
    QApplication::setApplicationName(QStringLiteral("dbupgrade"));

    TUnattendedResponder responder;
    // Declared after the responder it points to, so it is destroyed first. Installed before the
    // forms are created, it covers their dialogs too.
    std::unique_ptr<dialogs::ScopedResponder> scoped;
    if (unattended)
        scoped = std::make_unique<dialogs::ScopedResponder>(&responder);

    // Forms, in their order.
    TRunConnexion& run = objects.Run;
    auto main = std::make_unique<TFMain>(run);
    FMain = main.get();
    auto splash = std::make_unique<TFSplash>();
    FSplash = splash.get();
    auto data = std::make_unique<TData>();
    run.Data = data.get();
    // The connection needs both the data module and its connection component, so this comes after
    // TData is created and before either path connects.
    run.Connexion->Bind(*data, *data->AdoCnxV41);
    auto dialog = std::make_unique<commun::TFDialog>();
    FDialog = dialog.get();
    // Declared after the forms, so it is destroyed before them on every return: the globals and
    // run.Data are null by the time the forms themselves go.
    struct FormsGuard {
        TRunConnexion& run;
        ~FormsGuard() {
            FDialog = nullptr;
            FSplash = nullptr;
            FMain = nullptr;
            run.Data = nullptr;
        }
    } formsGuard{run};

    if (!unattended) {
        splash->show();
        splash->ShowLoading();
    }
    const QString stars(80, u'*');
    safeTrace(stars);
    safeTrace(QStringLiteral("**** Démarrage de l'dbupgrade ****"));

    int code = ecSuccess;
    if (unattended) {
        code = runUnattended(run, responder);
    } else {
        // The splash comes back as soon as the connection dialog closes.
        const auto runner = commun::TAdoCnxBase::DialogRunner;
        commun::TAdoCnxBase::DialogRunner = [runner](commun::TAdoCnxBase& c) {
            const int r = runner(c);
            // FSplash is null once the main window is shown, so reconnecting later from there does
            // not try to bring the splash back.
            if (FSplash) {
                FSplash->show();
                FSplash->ShowConnecting();
            }
            return r;
        };
        // Restores the runner on each way out of this block, including a failed login. It lives
        // until after exec(), so the wrapper stays in place for the whole interactive session.
        struct RunnerGuard {
            std::function<int(commun::TAdoCnxBase&)> saved;
            ~RunnerGuard() { commun::TAdoCnxBase::DialogRunner = saved; }
        } runnerGuard{runner};
        // RunLogin reports only whether the user was admitted; this flag carries the reason out of
        // the Connect step, so that an unsupported database ends with ecDatabaseKind rather than
        // ecConnection.
        bool unsupported = false;
        database::TLoginSteps login = database::ConnexionLoginSteps(*run.Connexion);
        login.Connect = [&splash, &unsupported, &run] {
            // Hidden so that it does not cover the connection dialog; the wrapped runner shows it
            // again afterwards.
            splash->hide();
            if (!run.Connexion->Execute())
                return false;
            const ado::TTypeBase kind = run.Connexion->TypeBase;
            if (TdbType::HasUpdaterDialect(kind))
                return true;
            // Disconnects before the message, so no connection is held open while the dialog
            // waits.
            run.Connexion->Disconnect();
            ShowDialog(2, QStringLiteral("Erreur"), TdbType::UnsupportedKindText(kind));
            unsupported = true;
            return false;
        };
        // The server's own login is the check on Oracle and PostgreSQL.
        login.CheckUser = [&run] {
            const ado::TTypeBase kind = run.Connexion->TypeBase;
            return kind == ado::tbOracle || kind == ado::tbPostGre ||
                   run.Connexion->CheckUserPassword();
        };
        login.AskAgain = [] {
            return ShowDialog(0, QStringLiteral("Question"),
                              QStringLiteral("\r\n\r\nVoulez-vous vous reconnecter ?")) ==
                   dialogs::mrYes;
        };
        if (database::RunLogin(login) != database::TLoginEnd::Admitted)
            return unsupported ? ecDatabaseKind : ecConnection;
        // Called before show(), so the window first appears with its detection done and
        // CloseOnActivate already decided.
        main->Initialise();
        main->show();
        splash.reset();
        FSplash = nullptr;
        // The close is queued rather than made at once: a quit requested before exec() starts
        // would have no effect on the loop, and the program would stay running without a window.
        if (main->CloseOnActivate)
            QMetaObject::invokeMethod(
                main.get(), [m = main.get()] { m->close(); }, Qt::QueuedConnection);
        QApplication::exec();
    }
    safeTrace(QStringLiteral("**** Arrêt de l'dbupgrade ****"));
    safeTrace(stars);
    // The interactive path leaves this at ecSuccess once the main window has been opened; only the
    // unattended path changes it.
    return code;
}

} // namespace dbupgrade
