#include "UAdoConfig.h"

#include "AdoConnectionString.h"
#include "AdoOdbc.h"
#include "Cp1252.h"
#include "Registry.h"

#include <cctype>
#include <cstdio>

namespace commun {

QString ADOConfigKey = QStringLiteral("\\Software\\Quorvel\\ADOConfig");

namespace {

using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;

registry::HKEY rootOf(bool machine) {
    return machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

QString keyOf(const QString& name) {
    return ADOConfigKey + u'\\' + name;
}

QString readString(registry::HKEY root, const QString& key, const char* name) {
    const auto v = registry::readValue(root, key, QLatin1String(name));
    if (!v)
        return {};
    return v->kind == registry::ValueKind::Integer ? QString::number(v->dword) : v->text;
}

QString joinItems(const ado::ConnectionString& cs) {
    return cs.toString();
}

void setPersist(ado::ConnectionString& cs, const QString& value) {
    for (auto& it : cs.items)
        if (it.first.compare(QLatin1String("Persist Security Info"), Qt::CaseInsensitive) == 0) {
            it.second = value;
            return;
        }
    cs.items.append({QStringLiteral("Persist Security Info"), value});
}

} // namespace

QString ConnectionItem(const QString& connectionString, const QString& name) {
    return ado::ConnectionString::parse(connectionString).value(name);
}

TCredentialKey CredentialKey() {
    TCredentialKey key{0x5A3C, 0x0F35, 0x2C8B};
    const QStringList parts = qEnvironmentVariable("KALMORA_CREDENTIAL_KEY").split(u':');
    if (parts.size() == 3) {
        bool ok[3];
        const TCredentialKey k{quint16(parts[0].toUInt(&ok[0], 16)),
                               quint16(parts[1].toUInt(&ok[1], 16)),
                               quint16(parts[2].toUInt(&ok[2], 16))};
        if (ok[0] && ok[1] && ok[2])
            key = k;
    }
    return key;
}

QString ScrambleCredential(const QString& text) {
    if (text.isEmpty())
        return {};
    QByteArray bytes = rtl::toCp1252(text);
    const TCredentialKey key = CredentialKey();
    quint16 state = key.Start;
    for (char& b : bytes) {
        const quint8 out = quint8(b) ^ quint8(state >> 8);
        b = char(out);
        state = quint16((state + out) * key.Multiplier + key.Addend);
    }
    return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
}

QString UnscrambleCredential(const QString& text) {
    if (text.isEmpty())
        return {};
    QByteArray b64;
    for (QChar c : text) {
        const char ch = char(c.unicode());
        if (c.unicode() > 127 || !(std::isalnum(uchar(ch)) || ch == '+' || ch == '/'))
            break;
        b64 += ch;
    }
    QByteArray bytes = QByteArray::fromBase64(b64, QByteArray::OmitTrailingEquals);
    const TCredentialKey key = CredentialKey();
    quint16 state = key.Start;
    for (char& b : bytes) {
        const quint8 in = quint8(b);
        b = char(in ^ quint8(state >> 8));
        state = quint16((state + in) * key.Multiplier + key.Addend);
    }
    return rtl::fromCp1252(bytes);
}

QString ConnectionStringWithCredentials(const QString& connectionString, const QString& user,
                                        const QString& password) {
    ado::ConnectionString cs = ado::ConnectionString::parse(connectionString);
    setPersist(cs, QStringLiteral("True"));
    // Quoted so that a ";" or a quote of theirs cannot cut them short or add items.
    cs.items.append({QStringLiteral("User ID"), ado::quoteValue(user)});
    cs.items.append({QStringLiteral("Password"), ado::quoteValue(password)});
    return joinItems(cs);
}

QString ConnectionStringWithoutCredentials(const QString& connectionString) {
    ado::ConnectionString cs = ado::ConnectionString::parse(connectionString);
    setPersist(cs, QStringLiteral("False"));
    cs.remove(QStringLiteral("User ID"), Qt::CaseSensitive);
    // A password never stays in clear, whatever the case or spelling of its item: the entry keeps
    // it scrambled in "Pwd".
    cs.removePasswords();
    return joinItems(cs);
}

// ---- TAdoInfo ----

TAdoInfo::TAdoInfo(const QString& name, const QString& connectionString, bool allUsers) {
    if (!connectionString.isEmpty())
        SetConnectionString(connectionString);
    else
        LoadAdoInfo(*this, name, allUsers);
    Name = name;
}

namespace {
// What a person types as a login or a password: ASCII, the letters of Windows-1252 and the
// signs of a French keyboard. Anything else undone from a stored value is noise.
bool typedCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F)
        return true;
    if (u >= 0xC0 && u <= 0xFF)
        return u != 0xD7 && u != 0xF7;
    return QStringView(u"\u20AC\u00A3\u00A7\u00B5\u00B0\u00B2\u00A4\u00A8\u0152\u0153\u0160"
                       u"\u0161\u017D\u017E\u0178")
        .contains(c);
}
} // namespace

bool IsScrambledCredential(const QString& text) {
    if (text.isEmpty())
        return true;
    if (text.size() % 4 == 1)
        return false;
    for (QChar c : text) {
        const char ch = char(c.unicode());
        if (c.unicode() > 127 || !(std::isalnum(uchar(ch)) || ch == '+' || ch == '/'))
            return false;
    }
    // An encoder leaves the bits past the last byte at zero: other bits there were typed.
    const QByteArray b64 = text.toLatin1();
    if (QByteArray::fromBase64(b64, QByteArray::OmitTrailingEquals)
            .toBase64(QByteArray::OmitTrailingEquals) != b64)
        return false;
    // A word typed in clear undoes into signs and accents nobody types, or mostly accents.
    const QString clear = UnscrambleCredential(text);
    qsizetype accented = 0;
    for (QChar c : clear) {
        if (!typedCharacter(c))
            return false;
        if (c.unicode() >= 0x80)
            ++accented;
    }
    return accented * 2 <= clear.size();
}

namespace {
// A login that cannot be read back is left out, and said, rather than used as another text.
QString storedCredential(const QString& text, const QString& connection, const char* value) {
    if (IsScrambledCredential(text))
        return UnscrambleCredential(text);
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("La valeur « %1 » de la connexion « %2 » n'est pas sous la forme "
                                "brouillée qu'écrit la fenêtre de connexion : elle est ignorée.")
                     .arg(QLatin1String(value), connection)
                     .toLocal8Bit()
                     .constData());
    return {};
}
} // namespace

void LoadAdoInfo(TAdoInfo& entry, const QString& name, bool allUsers) {
    const registry::HKEY root = rootOf(allUsers);
    const QString key = keyOf(name);
    if (!registry::keyExists(root, key))
        return;
    entry.SetConnectionString(readString(root, key, "Cnx_Str"));
    entry.Schema = readString(root, key, "Schema");
    entry.AllUsers = allUsers;
    entry.User = storedCredential(readString(root, key, "User"), name, "User");
    entry.Pwd = storedCredential(readString(root, key, "Pwd"), name, "Pwd");
}

void TAdoInfo::SetConnectionString(const QString& text) {
    ConnectionString = QString(text).replace(QLatin1String("\"\""), QString());
    const ado::ConnectionString cs = ado::ConnectionString::parse(ConnectionString);
    Provider = cs.value(QStringLiteral("Provider"));
    DataSource = cs.value(QStringLiteral("Data Source"));
    if (cs.contains(QStringLiteral("Initial Catalog")))
        Schema = cs.value(QStringLiteral("Initial Catalog"));
    User = ado::unquoteValue(cs.value(QStringLiteral("User ID")));
    Pwd = cs.password();
}

void TAdoInfo::Save(const QString& newName) {
    const registry::HKEY root = rootOf(AllUsers);
    try {
        if (!Name.isEmpty() && Name != newName && registry::keyExists(root, keyOf(Name)))
            registry::moveKey(root, keyOf(Name), keyOf(newName), true);
        const QString key = keyOf(newName);
        auto text = [](const QString& s) {
            registry::Value v;
            v.kind = registry::ValueKind::String;
            v.text = s;
            return v;
        };
        if (registry::createKey(root, key)) {
            registry::writeValue(root, key, QStringLiteral("Cnx_Str"),
                                 text(ConnectionStringWithoutCredentials(ConnectionString)));
            registry::writeValue(root, key, QStringLiteral("Schema"), text(Schema));
            registry::writeValue(root, key, QStringLiteral("User"), text(ScrambleCredential(User)));
            registry::writeValue(root, key, QStringLiteral("Pwd"), text(ScrambleCredential(Pwd)));
        }
    } catch (const registry::RegistryError&) {
        // A tree that cannot be written: nothing is saved and nothing is shown.
    }
    Name = newName;
}

void TAdoInfo::Delete() {
    try {
        registry::deleteKey(rootOf(AllUsers), keyOf(Name));
    } catch (const registry::RegistryError&) {
    }
}

TTypeBase TAdoInfo::GetTypeBase() const {
    return ado::typeBaseFromProvider(Provider);
}

// ---- TADOConfig ----

TADOConfig::TADOConfig(bool machineFirst) : machineFirst_(machineFirst) {
    Reload();
}

void TADOConfig::Clear() {
    Selected = nullptr;
    Items.clear();
}

int TADOConfig::Add(std::unique_ptr<TAdoInfo> entry) {
    Items.push_back(std::move(entry));
    return Count() - 1;
}

void TADOConfig::Reload() {
    Clear();
    LoadRegistryConnections(machineFirst_);
    LoadRegistryConnections(!machineFirst_);
    LoadOdbcSources(false);
    LoadOdbcSources(true);
}

void TADOConfig::LoadRegistryConnections(bool machine) {
    const registry::HKEY root = rootOf(machine);
    if (!registry::keyExists(root, ADOConfigKey))
        return;
    QStringList names = registry::subKeyNames(root, ADOConfigKey);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names)
        Add(std::make_unique<TAdoInfo>(name, QString(), machine));
}

void TADOConfig::LoadOdbcSources(bool machine) {
    if (!ShowOdbc)
        return;
    for (const QString& name :
         ado::odbcSourceNames(machine ? ado::OdbcScope::System : ado::OdbcScope::User)) {
        auto entry = std::make_unique<TAdoInfo>(name, QString(), machine);
        entry->IsOdbc = true;
        Add(std::move(entry));
    }
}

TAdoInfo* TADOConfig::FindByName(const QString& name) const {
    for (const auto& e : Items)
        if (e->Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

void TADOConfig::SetShowOdbc(bool on) {
    ShowOdbc = on;
    Reload();
}

} // namespace commun
