#include "UAdoCnxV4.h"

#include "AdoConnection.h"
#include "Registry.h"
#include "UAdoConfig.h"

namespace querydesk {

TAdoCnxV4::TAdoCnxV4(ado::Connection* connection) : ADOConnection(connection) {}

TAdoCnxV4::~TAdoCnxV4() {
    delete m_config;
}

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

bool TAdoCnxV4::TryConnect(commun::TAdoInfo* entry) {
    QString user = CnxUser.isEmpty() ? User : CnxUser;
    QString pwd = CnxPwd.isEmpty() ? Pwd : CnxPwd;
    QString cs;
    if (entry) {
        TypeBase = ProviderKind(entry->Provider);
        if (Schema.isEmpty())
            Schema = entry->Schema;
        if (CnxUser.isEmpty()) {
            if (!entry->User.isEmpty())
                user = entry->User;
            if (!entry->Pwd.isEmpty())
                pwd = entry->Pwd;
        }
        cs = QString(entry->ConnectionString).remove("Persist Security Info=True");
        entry->SetConnectionString(cs);
        cs = entry->ConnectionString;
    } else {
        cs = QString(ConnectionString).remove("Persist Security Info=True");
    }
    // File databases open without an account, as Access did.
    const bool fileKind = ado::isFileKind(TypeBase);
    if (!fileKind && TypeBase != ado::tbMySql && (user.isEmpty() || pwd.isEmpty() || Schema.isEmpty())) {
        Messages << QString::fromUtf8("Informations de connexion incomplètes");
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
        return false;
    }
    CnxUser = user;
    CnxPwd = pwd;
    return Connected();
}

bool TAdoCnxV4::Connect() {
    if (!ADOConnection) {
        Messages << QString::fromUtf8("ADOConnection non définie");
        return false;
    }
    if (ADOConnection->isOpen())
        ADOConnection->close();
    if (!ConnectionString.isEmpty()) {
        TypeBase = ProviderKind(commun::ConnectionItem(ConnectionString, "Provider"));
        if (TryConnect(nullptr))
            return true;
    }
    if (commun::TAdoInfo* entry = Config().FindByName(Source); entry && TryConnect(entry))
        return true;
    ReadLastUser();
    if (!ShowConnectionDialog)
        return false;
    int result = 2;
    do {
        result = ShowConnectionDialog(*this);
        if (result == 1 && TryConnect(Config().FindByName(Source)))
            SaveLastUser();
    } while (!Connected() && result != 2);
    return Connected();
}

} // namespace querydesk
