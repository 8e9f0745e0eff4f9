// Registry substitute: two trees of keys (current user, local machine), each kept in one text
// file. Keys hold subkeys and named values (text, 32-bit integer, bytes). Key paths and value
// names are case-insensitive and keep the case they were created with; "\" separates keys and a
// leading "\" is optional in the free functions.
//
// Files: the user tree in $KALMORA_REGISTRY_USER, else <XDG config>/kalmora/registry-user.ini;
// the machine tree in $KALMORA_REGISTRY_MACHINE, else /etc/kalmora/registry-machine.ini.
// Every change re-reads the file under an exclusive lock (flock on "<file>.lock"), applies the
// change and replaces the file atomically, so that two processes never lose each other's writes
// and a failed write leaves the previous file whole.
//
// Errors: writes that cannot be stored throw RegistryError (message names the key and the file);
// reads never throw except TRegistry::ReadInteger/ReadBool without default on a missing or
// mistyped value, which their callers rely on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace registry {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class ValueKind { None, String, Integer, Binary };

struct Value {
    ValueKind kind = ValueKind::None;
    QString text;            // String
    std::uint32_t dword = 0; // Integer (DWORD)
    QByteArray bytes;        // Binary
};

// File that holds a root's tree (environment override first).
QString storeFile(HKEY root);
// "\Software\X\" -> "Software\X" (separators "/" are accepted too; empty parts dropped).
QString normalizePath(const QString& path);

// Free functions on absolute paths (relative to the root). Reads of a missing key give
// false / empty / nullopt.
bool keyExists(HKEY root, const QString& path);
bool createKey(HKEY root, const QString& path); // false when it cannot be stored
bool deleteKey(HKEY root, const QString& path); // recursive; false when missing or not stored
bool moveKey(HKEY root, const QString& from, const QString& to, bool deleteSource = true);
QStringList subKeyNames(HKEY root, const QString& path); // alphabetical, case kept
QStringList valueNames(HKEY root, const QString& path);  // creation order
bool valueExists(HKEY root, const QString& path, const QString& name);
std::optional<Value> readValue(HKEY root, const QString& path, const QString& name);
void writeValue(HKEY root, const QString& path, const QString& name, const Value& value); // throws
bool deleteValue(HKEY root, const QString& path, const QString& name);

// The class the callers use, with the names they call. Paths starting with "\" are absolute;
// other paths are relative to the open key (to the root when none is open).
class TRegistry {
public:
    explicit TRegistry(HKEY root = HKEY_CURRENT_USER) : RootKey(root) {}

    HKEY RootKey;
    QString CurrentPath() const { return m_current; } // "" when no key is open
    bool ReadOnly() const { return m_readOnly; }

    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool CreateKey(const QString& key);
    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    void MoveKey(const QString& oldName, const QString& newName, bool deleteSource = true);
    bool HasSubKeys() const;
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    ValueKind GetDataType(const QString& name) const;
    bool DeleteValue(const QString& name);

    QString ReadString(const QString& name) const; // "" when missing; integer values as decimal
    int ReadInteger(const QString& name) const;    // throws when missing or not an integer
    int ReadInteger(const QString& name, int defaultValue) const;
    bool ReadBool(const QString& name) const; // throws like ReadInteger
    bool ReadBool(const QString& name, bool defaultValue) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes throw RegistryError when no key is open, the key is read-only or the file
    // cannot be written.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    QString resolve(const QString& key) const;
    void requireWritable(const QString& name) const;

    QString m_current;
    bool m_open = false;
    bool m_readOnly = false;
};

} // namespace registry
