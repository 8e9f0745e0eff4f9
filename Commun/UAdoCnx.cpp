/*
 * Opens a connection in stages: the connection string already held, then the named connection
 * matching Source, then the dialog, shown again until a connection opens or the user gives up.
 * TAdoCnxBase holds the settings, the remembered source and that loop, and reaches the real
 * opening through the virtual TryConnect and GetConnected, which TAdoCnx implements on the
 * ado::Connection it is given. The dialog writes its choices into the component, and ShownCnxForm
 * lets the setters reach a dialog already on screen. The free functions at the end turn an ODBC
 * data source into a provider and connection string parts.
 */
#include "UAdoCnx.h"

#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "AdoOdbc.h"
#include "Dialogs.h"
#include "Registry.h"
#include "UAdoCnxForm.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include <cstdio>
#include <utility>

namespace commun {

TAdoCnxForm* ShownCnxForm = nullptr;

namespace {
// True without a QApplication, as in a console program, and on the Qt platforms that draw on no
// screen.
bool noOneAtScreen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}
} // namespace

std::function<int(TAdoCnxBase&)> TAdoCnxBase::DialogRunner = [](TAdoCnxBase& component) {
    // No one could answer the dialog: the run gives up, saying why, rather than wait.
    if (noOneAtScreen()) {
        std::fputs("Connexion impossible : aucune connexion n'a pu être ouverte avec les "
                   "arguments donnés, et personne ne peut répondre à la fenêtre de connexion.\n",
                   stderr);
        return int(dialogs::mrCancel);
    }
    TAdoCnxForm form;
    // Has to precede exec: the first show of the form fills its lists and fields from the
    // component.
    form.SetConnection(&component);
    form.setWindowTitle(component.Caption);
    form.SetTitle(component.Caption);
    form.SetPanelColor(component.Color);
    // Set just for the time exec runs, so that SetCaption and SetColor, called from its event
    // loop, reach the visible dialog. The form is a local object, hence the reset straight after.
    ShownCnxForm = &form;
    const int result = form.exec() == QDialog::Accepted ? dialogs::mrOk : dialogs::mrCancel;
    ShownCnxForm = nullptr;
    // Read while the form still exists, since the choice is a line of its combo box. Execute picks
    // up Selected afterwards.
    if (result == dialogs::mrOk)
        component.Config().Selected = form.ChosenEntry();
    return result;
};

namespace {

registry::HKEY hkcu() {
    return registry::HKEY_CURRENT_USER;
}
QString appKey(const QString& appReg) {
    return QStringLiteral("Software\\Quorvel\\") + appReg + QStringLiteral("\\Connexion");
}

// A user source wins over a system source of the same name; a name that is not a user source
// counts as a system one.
ado::OdbcScope scopeHolding(const QString& source) {
    return ado::odbcSourceExists(ado::OdbcScope::User, source) ? ado::OdbcScope::User
                                                               : ado::OdbcScope::System;
}

// Kinds that TryConnect lets through with a login, password or schema missing; PostgreSQL joins
// them by option.
bool isCredentialFree(TTypeBase kind, bool postgre) {
    return kind == ado::tbAccess || kind == ado::tbSQLite || kind == ado::tbMySql ||
           (postgre && kind == ado::tbPostGre);
}

} // namespace

TAdoCnxBase::TAdoCnxBase(const TAdoCnxOptions& options)
    : options_(options), config_(std::make_unique<TADOConfig>(options.MachineFirst)) {}

TAdoCnxBase::~TAdoCnxBase() = default;

void TAdoCnxBase::Message(const QString& text) const {
    dialogs::MessageBox(nullptr, text, QString(), dialogs::MB_OK);
}

// In this base class CheckUser, TryConnect and GetConnected just announce that they have to be
// redefined and answer false.
bool TAdoCnxBase::CheckUser(const QString&, const QString&) {
    Message(QStringLiteral("CheckUser A redefinir"));
    return false;
}

bool TAdoCnxBase::TryConnect(TAdoInfo*) {
    Message(QStringLiteral("TryConnect A redefinir"));
    return false;
}

bool TAdoCnxBase::GetConnected() {
    Message(QStringLiteral("GetConnected a redefinir"));
    return false;
}

void TAdoCnxBase::SetCaption(const QString& caption) {
    Caption = caption;
    if (ShownCnxForm) {
        ShownCnxForm->setWindowTitle(caption);
        ShownCnxForm->SetTitle(caption);
    }
}

void TAdoCnxBase::SetColor(quint32 color) {
    Color = color;
    if (ShownCnxForm)
        ShownCnxForm->SetPanelColor(color);
}

void TAdoCnxBase::SetShowOdbc(bool on) {
    ShowOdbc = on;
    config_->SetShowOdbc(on);
}

// Replaces Source and Login.User with the values SaveAppRegInfo stored; without an application
// name, with UseAppRegInfo off or with no such key, both stay as they are.
void TAdoCnxBase::LoadAppRegInfo() {
    if (AppReg.isEmpty() || !UseAppRegInfo || !registry::keyExists(hkcu(), appKey(AppReg)))
        return;
    registry::TRegistry reg(hkcu());
    if (!reg.OpenKeyReadOnly(u'\\' + appKey(AppReg)))
        return;
    Source = reg.ReadString(QStringLiteral("Data Source"));
    Login.User = reg.ReadString(QStringLiteral("Utilisateur"));
}

void TAdoCnxBase::SaveAppRegInfo() {
    if (AppReg.isEmpty())
        return;
    // A RegistryError ends here: Execute calls this once the connection is open, and failing to
    // remember the source must not turn that success into an exception.
    try {
        registry::TRegistry reg(hkcu());
        if (!reg.OpenKey(u'\\' + appKey(AppReg), true))
            return;
        reg.WriteString(QStringLiteral("Data Source"), Source);
        reg.WriteString(QStringLiteral("Utilisateur"), Login.User);
    } catch (const registry::RegistryError&) {
    }
}

void TAdoCnxBase::ConvertOdbcSource() {
    TypeBase = options_.OdbcFirstMatch ? OdbcSourceKind(Source) : GetOdbcTypeBase(Source);
    if (TypeBase == ado::tbNone) {
        Message(QStringLiteral("Impossible de convertir la source ODBC en source OLEDB"));
        return;
    }
    // For a SQL Server source this gives "Provider=SQLOLEDB;Initial Catalog=...;Data Source=...",
    // the last two read from the ODBC settings.
    ConnectionString = QStringLiteral("Provider=") + GetOleDbProvider(TypeBase) + u';' +
                       GetOdbcConnectionParts(Source, TypeBase);
}

void TAdoCnxBase::ClearPasswords() {
    CnxPwd.clear();
    Login.Pwd.clear();
}

void TAdoCnxBase::ForgetSource() {
    ClearPasswords();
    Source.clear();
}

int TAdoCnxBase::ShowDialog() {
    // Cleared first so that an entry chosen in an earlier dialog cannot pass for the answer to
    // this one.
    config_->Selected = nullptr;
    return DialogRunner(*this);
}

// Returns true as soon as an attempt succeeds, false when the dialog is cancelled or ShowPrompt is
// off. LoadAppRegInfo runs after the two silent attempts, so the remembered source prefills the
// dialog but is not tried silently in this call.
bool TAdoCnxBase::Execute() {
    // Reads and clears the flag in one step, so just this call goes straight to the dialog.
    // LoadAppRegInfo is skipped as well, which keeps the Source and user to be corrected.
    const bool dialogFirst = std::exchange(DialogFirst, false);
    if (!dialogFirst) {
        if (!ConnectionString.isEmpty()) {
            TryConnect(nullptr);
            if (GetConnected())
                return true;
        }
        if (TAdoInfo* entry = config_->FindByName(Source); entry && !Source.isEmpty())
            if (TryConnect(entry))
                return true;
        LoadAppRegInfo();
    }
    if (!ShowPrompt)
        return false;
    for (;;) {
        if (ShowDialog() != dialogs::mrOk)
            return false;
        TAdoInfo* chosen = config_->Selected;
        if (!chosen)
            continue; // no connection chosen: the dialog again
        // An ODBC source is converted into ConnectionString and tried without an entry. Its schema
        // comes from the dialog's separate ODBC field, because the details fields are empty for
        // such a line.
        if (chosen->IsOdbc) {
            ConvertOdbcSource();
            Schema = OdbcSchema;
            if (TryConnect(nullptr))
                return true;
        } else if (TryConnect(chosen)) {
            SaveAppRegInfo();
            return true;
        }
    }
}

// ---- TAdoCnx ----

bool TAdoCnx::Execute() {
    if (!ADOConnection) {
        Message(QStringLiteral("ADOConnection non définie"));
        return false;
    }
    if (ADOConnection->isOpen())
        ADOConnection->close();
    return TAdoCnxBase::Execute();
}

bool TAdoCnx::ExecuteWithoutDialog() {
    const bool prompt = ShowPrompt;
    const bool appReg = UseAppRegInfo;
    ShowPrompt = false;
    UseAppRegInfo = false;
    bool result = false;
    // Both flags are put back on the exception path too, before the exception goes on to the
    // caller.
    try {
        result = Execute();
    } catch (...) {
        ShowPrompt = prompt;
        UseAppRegInfo = appReg;
        throw;
    }
    ShowPrompt = prompt;
    UseAppRegInfo = appReg;
    return result;
}

void TAdoCnx::Disconnect() {
    if (ADOConnection)
        ADOConnection->close();
    ForgetSource();
}

bool TAdoCnx::GetConnected() {
    return ADOConnection && ADOConnection->isOpen();
}

// CnxUser and CnxPwd, when filled, come before the typed Login. With CnxUser empty, the entry's
// own user and password replace them where they are filled: typed user "paie" and entry user "app"
// connect as "app". A null entry means the component's ConnectionString.
bool TAdoCnx::TryConnect(TAdoInfo* entry) {
    if (!ADOConnection)
        return false;
    QString login = CnxUser.isEmpty() ? Login.User : CnxUser;
    QString password = CnxPwd.isEmpty() ? Login.Pwd : CnxPwd;
    QString cs;
    if (entry) {
        TypeBase = entry->GetTypeBase();
        // A schema set by the caller or in the dialog wins over the entry's.
        if (Schema.isEmpty())
            Schema = entry->Schema;
        if (CnxUser.isEmpty()) {
            if (!entry->User.isEmpty())
                login = entry->User;
            if (!entry->Pwd.isEmpty())
                password = entry->Pwd;
        }
        cs = QString(entry->ConnectionString).remove(QLatin1String("Persist Security Info=True"));
        entry->SetConnectionString(cs);
    } else {
        cs = QString(ConnectionString).remove(QLatin1String("Persist Security Info=True"));
    }
    ADOConnection->setConnectionString(cs);
    // For SQL Server, a login and password without a schema stop here with the message; the
    // connection has its string by then but is not opened.
    if (!isCredentialFree(TypeBase, Options().PostgreCredentialFree) &&
        (login.isEmpty() || password.isEmpty() || Schema.isEmpty())) {
        Message(QStringLiteral("Informations de connexion incomplètes"));
        return false;
    }
    const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) {
        // Qt stacks override cursors, so this one needs its own restore, on failure as on success.
        // processEvents lets the screen catch up before open blocks.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    try {
        // File databases open without credentials; for the other kinds they go beside the
        // connection string, not inside it.
        if (ado::isFileKind(TypeBase))
            ADOConnection->open();
        else
            ADOConnection->open(login, password);
    } catch (const ado::Error& e) {
        if (gui)
            QApplication::restoreOverrideCursor();
        Message(QStringLiteral("Echec de connexion...\r\n") + e.message());
        return false;
    }
    if (gui)
        QApplication::restoreOverrideCursor();
    const bool connected = GetConnected();
    // Stored after a success only, so a refused attempt leaves the former credentials in place.
    // The next Execute can then reconnect directly from ConnectionString.
    if (connected) {
        CnxUser = login;
        CnxPwd = password;
        ConnectionString = ADOConnection->connectionString();
    }
    return connected;
}

// ---- ODBC conversion ----

QString GetOdbcDriverName(const QString& source) {
    QString d = ado::odbcDriverName(ado::OdbcScope::User, source);
    if (d.isEmpty())
        d = ado::odbcDriverName(ado::OdbcScope::System, source);
    return d;
}

TTypeBase GetOdbcTypeBase(const QString& source) {
    const QString d = GetOdbcDriverName(source);
    auto has = [&](const char* s) { return d.contains(QLatin1String(s), Qt::CaseInsensitive); };
    TTypeBase kind = ado::tbNone;
    // A literal text, not a wildcard: the Access driver has the file pattern in its name,
    // "Microsoft Access Driver (*.mdb)".
    if (has("*.mdb"))
        kind = ado::tbAccess;
    if (has("Oracle"))
        kind = ado::tbOracle;
    if (has("IBM") || has("AS400") || has("DB2") || has("iSeries"))
        kind = ado::tbDB2_400;
    if (has("SQL Server"))
        kind = ado::tbSQLServer;
    if (has("PostgreSQL"))
        kind = ado::tbPostGre;
    if (has("MSDASQL"))
        kind = ado::tbPostGre;
    return kind;
}

// The order is the reverse of GetOdbcTypeBase, where the last match wins, so the families tested
// in both give the same kind even for a driver name matching two. The difference is PostgreSQL and
// MSDASQL, which are not tested here: a name matching nothing else gives tbNone.
TTypeBase OdbcSourceKind(const QString& source) {
    QString d = ado::odbcDriverName(ado::OdbcScope::User, source);
    if (d.isEmpty())
        d = ado::odbcDriverName(ado::OdbcScope::System, source);
    auto has = [&](const char* s) { return d.contains(QLatin1String(s), Qt::CaseInsensitive); };
    if (has("SQL Server"))
        return ado::tbSQLServer;
    if (has("IBM") || has("AS400") || has("DB2") || has("iSeries"))
        return ado::tbDB2_400;
    if (has("Oracle"))
        return ado::tbOracle;
    if (has("*.mdb"))
        return ado::tbAccess;
    return ado::tbNone;
}

namespace {
QString providerOf(TTypeBase kind) {
    const QStringList installed = ado::installedProviders();
    QString wanted;
    switch (kind) {
    case ado::tbAccess:
        for (const QString& p : installed)
            if (p.toUpper().contains(QLatin1String("MICROSOFT.JET")))
                wanted = p; // sorted by name: the last is the newest version
        if (wanted.isEmpty())
            return QString();
        return wanted;
    case ado::tbOracle:
        wanted = QStringLiteral("OraOLEDB.Oracle");
        break;
    case ado::tbSQLServer:
        wanted = QStringLiteral("SQLOLEDB");
        break;
    case ado::tbDB2_400:
        wanted = QStringLiteral("IBMDA400");
        break;
    case ado::tbPostGre:
        // MSDASQL is the OLE DB provider that goes through ODBC drivers, which is why
        // GetOdbcConnectionParts gives the ODBC source's own name as Data Source for this kind.
        wanted = QStringLiteral("MSDASQL");
        break;
    default:
        return QString();
    }
    // The installed list may differ in case; the spelling returned is the one written above.
    return installed.contains(wanted, Qt::CaseInsensitive) ? wanted : QString();
}
} // namespace

QString GetOleDbProvider(TTypeBase kind) {
    const QString p = providerOf(kind);
    if (p.isEmpty())
        dialogs::MessageBox(nullptr, QStringLiteral("Impossible de trouvé le provider OLEDB"),
                            QString(), dialogs::MB_OK);
    return p;
}

// For PostgreSQL this answers empty without looking for a provider, hence without the message box
// of GetOleDbProvider.
QString OleDbProviderName(TTypeBase kind) {
    if (kind == ado::tbPostGre)
        return QString();
    return GetOleDbProvider(kind);
}

QString GetOdbcConnectionParts(const QString& source, TTypeBase kind) {
    const ado::OdbcScope scope = scopeHolding(source);
    // Each driver names its settings in its own way, so the key asked for depends on the kind: the
    // database file is under "DBQ" for Access, the server under "ServerName" for Oracle and
    // "Server" for SQL Server.
    auto v = [&](const char* key) {
        return ado::odbcSourceValue(scope, source, QLatin1String(key));
    };
    switch (kind) {
    case ado::tbAccess:
        return QStringLiteral("Data Source=") + v("DBQ");
    case ado::tbOracle:
        return QStringLiteral("Data Source=") + v("ServerName");
    case ado::tbSQLServer:
        return QStringLiteral("Initial Catalog=") + v("Database") +
               QStringLiteral(";Data Source=") + v("Server");
    case ado::tbMySql:
        return QStringLiteral("Data Source=") + v("DATABASE") + QStringLiteral(";Location=") +
               v("SERVER");
    case ado::tbPostGre:
        return QStringLiteral("Data Source=") + source + QStringLiteral(";Initial Catalog=") +
               v("DATABASE");
    default:
        return QString();
    }
}

} // namespace commun
