/*
 * Opens the connection by trying sources in a fixed order: the explicit ConnectionString, the
 * configured entry named by Source, then the dialog callback, repeated until it succeeds or is
 * cancelled. Each attempt goes through TryConnect, which settles kind, schema and credentials and
 * turns a failure into a message. ParseConnectionArgs fills the fields beforehand and, for an ODBC
 * source, has ConvertOdbcSource produce the ConnectionString and TypeBase that Connect then uses.
 */
#include "UAdoCnxV4.h"

#include "AdoConnection.h"
#include "AdoConnectionString.h"
#include "AdoOdbc.h"
#include "Registry.h"
#include "UAdoConfig.h"
#include "UCommandLine.h"
#include "URuntime.h"

#include <algorithm>

namespace querydesk {

TAdoCnxV4::TAdoCnxV4(ado::Connection* connection)
    : ADOConnection(connection), InstalledProviders(&ado::installedProviders) {}

// Only the configuration is owned here; the ado::Connection is left to whoever passed it in.
// Deleting a null m_config does nothing, so a component that never asked for it needs no test.
TAdoCnxV4::~TAdoCnxV4() {
    delete m_config;
}

// The configuration is created and loaded at the first call, then kept: later calls see the same
// object, with the changes made to its entries. The reference lives no longer than this component.
commun::TADOConfig& TAdoCnxV4::Config() {
    if (!m_config) {
        m_config = new commun::TADOConfig();
        m_config->Reload();
    }
    return *m_config;
}

ado::TTypeBase TAdoCnxV4::ProviderKind(const QString& provider) {
    return ado::typeBaseFromProvider(provider);
}

bool TAdoCnxV4::Connected() const {
    return ADOConnection && ADOConnection->isOpen();
}

void TAdoCnxV4::ReadLastUser() {
    if (AppReg.isEmpty())
        return;
    const QString key = "Software\\quorvel\\" + AppReg + "\\Connexion";
    // Without a stored key Source and User keep their present values, and a single missing value
    // likewise leaves its own field alone.
    if (!registry::keyExists(registry::HKEY_CURRENT_USER, key))
        return;
    if (const auto v = registry::readValue(registry::HKEY_CURRENT_USER, key, "Data Source"))
        Source = v->text;
    if (const auto v = registry::readValue(registry::HKEY_CURRENT_USER, key, "Utilisateur"))
        User = v->text;
}

void TAdoCnxV4::SaveLastUser() {
    if (AppReg.isEmpty())
        return;
    const QString key = "Software\\quorvel\\" + AppReg + "\\Connexion";
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (!reg.OpenKey(key, true))
            return;
        reg.WriteString("Data Source", Source);
        reg.WriteString("Utilisateur", User); // never the password
    } catch (const std::exception&) {
        // A settings store that cannot be written keeps the previous last connection.
    }
}

// With an entry, the kind and connection string come from it; with null, ConnectionString is used
// and TypeBase must already be set by the caller.
bool TAdoCnxV4::TryConnect(commun::TAdoInfo* entry) {
    // CnxUser and CnxPwd, the account of the last successful opening, win over User and Pwd, so a
    // reconnection does not ask again.
    QString user = CnxUser.isEmpty() ? User : CnxUser;
    QString pwd = CnxPwd.isEmpty() ? Pwd : CnxPwd;
    QString cs;
    if (entry) {
        TypeBase = ProviderKind(entry->Provider);
        if (Schema.isEmpty())
            Schema = entry->Schema;
        // The entry's account replaces User and Pwd only while no opening has succeeded, and field
        // by field: an entry with a user but no password keeps the password given in Pwd.
        if (CnxUser.isEmpty()) {
            if (!entry->User.isEmpty())
                user = entry->User;
            if (!entry->Pwd.isEmpty())
                pwd = entry->Pwd;
        }
        cs = QString(entry->ConnectionString).remove("Persist Security Info=True");
        // The entry itself is changed, not just a local copy, so the shortened text stays in the
        // loaded configuration. It is then read back so that the connection gets what the entry
        // holds.
        entry->SetConnectionString(cs);
        cs = entry->ConnectionString;
    } else {
        cs = QString(ConnectionString).remove("Persist Security Info=True");
    }
    // File databases open without an account, as Access did.
    const bool fileKind = ado::isFileKind(TypeBase);
    // Kinds other than file databases and MySQL need user, password and schema together: an SQL
    // Server source with a user and a schema but no password stops here, before any opening.
    if (!fileKind && TypeBase != ado::tbMySql && (user.isEmpty() || pwd.isEmpty() || Schema.isEmpty())) {
        Messages << QString::fromUtf8("Informations de connexion incomplètes");
        ShowMessageText(TMessageKind::Error, "Erreur", Messages.last());
        return false;
    }
    try {
        ADOConnection->setConnectionString(cs);
        if (fileKind)
            ADOConnection->open();
        else
            ADOConnection->open(user, pwd);
    } catch (const std::exception& e) {
        Messages << QString::fromUtf8("Echec de connexion...\n") + QString::fromUtf8(e.what());
        ShowMessageText(TMessageKind::Error, "Erreur", Messages.last());
        return false;
    }
    // Kept only once the opening has succeeded. A failed attempt must not store its account,
    // because it would then take precedence over what the dialog returns.
    CnxUser = user;
    CnxPwd = pwd;
    return Connected();
}

bool TAdoCnxV4::Connect() {
    if (!ADOConnection) {
        Messages << QString::fromUtf8("ADOConnection non définie");
        ShowMessageText(TMessageKind::Error, "Erreur", Messages.last());
        return false;
    }
    if (ADOConnection->isOpen())
        ADOConnection->close();
    if (!ConnectionString.isEmpty()) {
        // An ODBC source converted already set the kind (DB2/400 has no provider of its own).
        if (TypeBase == ado::tbNone)
            TypeBase = ProviderKind(commun::ConnectionItem(ConnectionString, "Provider"));
        if (TryConnect(nullptr))
            return true;
    }
    if (commun::TAdoInfo* entry = Config().FindByName(Source); entry && TryConnect(entry))
        return true;
    // The last connection is read just before the dialog, so that it can start from that Source
    // and User. Doing it earlier would replace the Source looked up above.
    ReadLastUser();
    if (!ShowConnectionDialog)
        return false;
    int result = 2;
    do {
        result = ShowConnectionDialog(*this);
        // A name the configuration does not know gives null, and TryConnect falls back on
        // ConnectionString. The connection is remembered only when it opened; after a failure the
        // dialog comes back, until it returns 2.
        if (result == 1 && TryConnect(Config().FindByName(Source)))
            SaveLastUser();
    } while (!Connected() && result != 2);
    return Connected();
}

// The first match wins and case is ignored: "Microsoft Access Driver (*.mdb)" passes the first
// three tests and is recognised by its file pattern. An unknown or empty name gives tbNone, which
// the conversion reports as an error.
ado::TTypeBase TAdoCnxV4::OdbcDriverKind(const QString& driver) {
    auto has = [&](const char* word) { return driver.contains(QLatin1String(word), Qt::CaseInsensitive); };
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

void TAdoCnxV4::ConvertOdbcSource() {
    using ado::OdbcScope;
    QString driver = ado::odbcDriverName(OdbcScope::User, Source);
    if (driver.isEmpty())
        driver = ado::odbcDriverName(OdbcScope::System, Source);
    TypeBase = OdbcDriverKind(driver);
    if (TypeBase == ado::tbNone) {
        const QString text = QString::fromUtf8("Impossible de convertir la source ODBC en source OLEDB");
        Messages << text;
        ShowMessageText(TMessageKind::Error, "Erreur", text);
        return;
    }
    const QStringList installed = InstalledProviders ? InstalledProviders() : QStringList();
    QString provider;
    switch (TypeBase) {
    case ado::tbAccess: {
        QStringList jet;
        for (const QString& p : installed)
            if (p.toUpper().contains("MICROSOFT.JET"))
                jet << p;
        // The order is that of the text, so the last name is the highest Jet provider as long as
        // the names differ only by a version with the same number of digits.
        std::sort(jet.begin(), jet.end());
        provider = jet.isEmpty() ? QString() : jet.last();
        break;
    }
    case ado::tbOracle: provider = "OraOLEDB.Oracle"; break;
    case ado::tbSQLServer: provider = "SQLOLEDB"; break;
    case ado::tbDB2_400: provider = "IBMDA400"; break;
    default: break;
    }
    if (provider.isEmpty() || !installed.contains(provider, Qt::CaseInsensitive)) {
        const QString text = QString::fromUtf8("Impossible de trouvé le provider OLEDB");
        Messages << text;
        ShowMessageText(TMessageKind::Error, "Erreur", text);
        provider.clear();
    }
    // The user's source hides a system one of the same name, the same precedence as for the driver
    // above; both must agree, or the driver and its values would come from different sources.
    const OdbcScope scope =
        ado::odbcSourceExists(OdbcScope::User, Source) ? OdbcScope::User : OdbcScope::System;
    auto value = [&](const char* key) { return ado::odbcSourceValue(scope, Source, key); };
    QString parts;
    switch (TypeBase) {
    case ado::tbAccess: parts = "Data Source=" + value("DBQ"); break;
    case ado::tbOracle: parts = "Data Source=" + value("ServerName"); break;
    // Database=Sales and Server=SRV1 give "Provider=SQLOLEDB;Initial Catalog=Sales;Data
    // Source=SRV1".
    case ado::tbSQLServer:
        parts = "Initial Catalog=" + value("Database") + ";Data Source=" + value("Server");
        break;
    case ado::tbMySql:
        parts = "Data Source=" + value("DATABASE") + ";Location=" + value("SERVER");
        break;
    default: break;
    }
    ConnectionString = "Provider=" + provider + ';' + parts;
}

bool TAdoCnxV4::ParseConnectionArgs(const QString& text) {
    // The qualifier is required: inside the class the plain name finds this method, not the free
    // function.
    const TConnectionArgs args = querydesk::ParseConnectionArgs(text);
    Source = args.Source;
    User = args.User;
    Pwd = args.Pwd;
    // Source must be set before the conversion, which looks the data source up by that name.
    // Without the ODBC mark, Schema, TypeBase and ConnectionString are left as they were.
    if (args.Odbc) {
        Schema = args.Schema;
        ConvertOdbcSource();
        if (TypeBase == ado::tbAccess)
            Schema.clear();
    }
    return !args.SchemaRefused;
}

} // namespace querydesk
