/*
 * Stores a tree of keys and typed values for each of two roots in a text file, and offers it
 * through free functions and the TRegistry class. Each read loads and parses the whole file anew,
 * so nothing is cached between calls. Changes pass through modify, which takes the locks, loads a
 * fresh tree, lets a lambda edit it and replaces the file if the lambda reports a change.
 * TRegistry adds an open key on top: a root, a path and a read-only flag, with relative names
 * resolved against that path. Key and value names are compared without case but keep the spelling
 * they were stored with.
 */
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace registry {

namespace {

// One key. Children are held by unique_ptr, so a Node pointer stays valid when the vector that
// holds its owner grows; moveKey relies on this.
struct Node {
    QString name;
    QList<std::pair<QString, Value>> values; // creation order
    std::vector<std::unique_ptr<Node>> children;

    Node* child(const QString& n) const {
        for (const auto& c : children)
            if (c->name.compare(n, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    }
    // Returns an existing child whatever its case, so siblings never differ by case alone and the
    // first spelling stays.
    Node* addChild(const QString& n) {
        if (Node* c = child(n))
            return c;
        children.push_back(std::make_unique<Node>());
        children.back()->name = n;
        return children.back().get();
    }
    int valueIndex(const QString& n) const {
        for (int i = 0; i < values.size(); ++i)
            if (values[i].first.compare(n, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Deep copy of the whole subtree; the children cannot be shared, as each has a single owner.
    std::unique_ptr<Node> clone() const {
        auto copy = std::make_unique<Node>();
        copy->name = name;
        copy->values = values;
        for (const auto& c : children)
            copy->children.push_back(c->clone());
        return copy;
    }
};

// Accepts both separators and drops empty parts: "/Software//App\" gives "Software" and "App". An
// empty path gives no parts, which find and make take as the root.
QStringList parts(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Looks up without creating; null as soon as one part is missing.
Node* find(Node& root, const QString& path) {
    Node* n = &root;
    for (const QString& part : parts(path)) {
        n = n->child(part);
        if (!n)
            return nullptr;
    }
    return n;
}

// Creates each missing part on the way, so it does not return null.
Node* make(Node& root, const QString& path) {
    Node* n = &root;
    for (const QString& part : parts(path))
        n = n->addChild(part);
    return n;
}

// Splits "a\b\c" into parent node and last name.
std::pair<Node*, QString> parentOf(Node& root, const QString& path) {
    // "A\B\C" gives the node of "A\B" and the name "C"; for "A" the parent is the root. The node
    // is null when the path is empty or the parent does not exist, but the last name itself is not
    // checked.
    QStringList p = parts(path);
    if (p.isEmpty())
        return {nullptr, {}};
    QString last = p.takeLast();
    return {find(root, p.join(QLatin1Char('\\'))), last};
}

// ---- text form ----
QString quote(const QString& s) {
    // Backslashes are doubled because unquote treats them as escapes: C:\new written as it is
    // would come back with a line break in place of \n. Line breaks are escaped because parse
    // works line by line.
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text at pos; pos ends after the closing quote. False on a malformed text.
bool unquote(const QString& line, int& pos, QString& out) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        // A backslash as the very last character has nothing to escape; it is taken literally and
        // the text then fails for want of a closing quote.
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            QChar e = line[++pos];
            switch (e.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case '0':
                out += QChar(0);
                break;
            // Covers the escaped quote and backslash, and keeps the character after an unknown
            // escape.
            default:
                out += e;
            }
        } else {
            out += c;
        }
    }
    return false;
}

// Writes this key's section, then its children recursively. A key without values still gets its
// header, otherwise it would vanish on the next load. The root gets an empty header, and only if
// it has values.
void writeNode(const Node& n, const QString& path, QString& out) {
    if (!path.isEmpty() || !n.values.isEmpty()) {
        out += QLatin1Char('[') + path + QLatin1String("]\n");
        for (const auto& [name, v] : n.values) {
            // The nameless value is written as a bare @. A value really named "@" is quoted, so
            // the two stay distinct.
            out += name.isEmpty() ? QStringLiteral("@") : quote(name);
            out += QLatin1Char('=');
            switch (v.kind) {
            case ValueKind::Integer:
                // Eight hex digits with leading zeros: 26 is written as dword:0000001a.
                out += QStringLiteral("dword:%1").arg(v.dword, 8, 16, QLatin1Char('0'));
                break;
            case ValueKind::Binary: {
                QStringList hex;
                // The cast to quint8 keeps bytes from 0x80 up positive, so each gives two digits:
                // 0x00 and 0xff become hex:00,ff.
                for (char b : v.bytes)
                    hex << QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0'));
                out += QLatin1String("hex:") + hex.join(QLatin1Char(','));
                break;
            }
            // Other kinds are stored as quoted text and read back as String.
            default:
                out += quote(v.text);
            }
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    // Only pointers are sorted, so the tree keeps its own order while the file lists keys
    // alphabetically, whatever order they were created in.
    std::vector<const Node*> sorted;
    for (const auto& c : n.children)
        sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    for (const Node* c : sorted)
        writeNode(*c, path.isEmpty() ? c->name : path + QLatin1Char('\\') + c->name, out);
}

// Reads the form that writeNode produces. Lines that fit no pattern are skipped one at a time, so
// a damaged line does not cost the rest of the file; they are absent from the next save.
void parse(const QString& text, Node& root) {
    // Values before any section header belong to the root.
    Node* current = &root;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Accepts files with Windows line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Creates missing parents too, and a section that appears twice goes on filling the
            // same key.
            current = make(root, line.mid(1, line.size() - 2));
            continue;
        }
        QString name;
        int pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            // The name stays empty, which is how the tree holds the nameless value.
            pos = 1;
        } else if (!unquote(line, pos, name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            continue;
        ++pos;
        Value v;
        const QString rest = line.mid(pos);
        // The prefixes cannot be mistaken for text, since a string begins with a quote.
        if (rest.startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            v.kind = ValueKind::Integer;
            v.dword = rest.mid(6).toUInt(&ok, 16);
            if (!ok)
                continue;
        } else if (rest.startsWith(QLatin1String("hex:"))) {
            v.kind = ValueKind::Binary;
            const QStringList hex = rest.mid(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString& h : hex)
                v.bytes.append(char(h.toUInt(nullptr, 16)));
        } else {
            v.kind = ValueKind::String;
            // unquote moves its position, so it works on a copy; what follows the closing quote is
            // ignored.
            int p = pos;
            if (!unquote(line, p, v.text))
                continue;
        }
        // On a repeated name the later value wins, at the place and in the spelling of the first.
        int i = current->valueIndex(name);
        if (i >= 0)
            current->values[i].second = v;
        else
            current->values.append({name, v});
    }
}

QString rootName(HKEY root) {
    return root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                      : QStringLiteral("HKEY_CURRENT_USER");
}

// Guards changes by throwing, whereas load answers an unknown root with an empty tree: reads from
// it find nothing.
void checkRoot(HKEY root) {
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE)
        throw RegistryError(QStringLiteral("Racine de registre inconnue : 0x%1")
                                .arg(root, 8, 16, QLatin1Char('0')));
}

std::unique_ptr<Node> load(HKEY root) {
    auto tree = std::make_unique<Node>();
    if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE)
        return tree;
    // A store that does not exist yet reads as an empty tree. Readers take no lock: QSaveFile
    // swaps the finished file in by rename, so they see the old content or the new, not a mixture.
    QFile f(storeFile(root));
    if (f.open(QIODevice::ReadOnly))
        parse(QString::fromUtf8(f.readAll()), *tree);
    return tree;
}

// Makes the threads of this process wait for each other before they come to the file lock.
QMutex& processLock() {
    static QMutex m;
    return m;
}

// Exclusive lock shared with the other processes for the time of one change.
class FileLock {
public:
    explicit FileLock(const QString& file) {
        // The lock sits on a separate file because each save replaces the store by rename; a lock
        // on the store itself would stay with the old file.
        const QByteArray lockName = QFile::encodeName(file + QStringLiteral(".lock"));
        m_fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // flock waits until the other holder lets go. If it fails, the descriptor is closed and
        // ok() reports false.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock() {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Applies change() to a fresh copy of the tree and stores it when change() says it changed.
template <class F> bool modify(HKEY root, const QString& what, F change) {
    // Throws RegistryError for an unknown root and when the folder, the lock or the file fails;
    // returns false when change() altered nothing. The argument what serves only for the error
    // text.
    checkRoot(root);
    QMutexLocker guard(&processLock());
    const QString file = storeFile(root);
    const auto fail = [&](const QString& why) {
        return RegistryError(QStringLiteral("Impossible d'enregistrer la clé %1\\%2 dans %3 : %4")
                                 .arg(rootName(root), what, file, why));
    };
    // Comes before the lock, since the lock file lies in the same folder.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw fail(QStringLiteral("dossier impossible à créer"));
    FileLock lock(file);
    if (!lock.ok())
        throw fail(QStringLiteral("verrou impossible à prendre"));
    // Must be loaded under the lock: a tree read earlier could lack another process's change, and
    // saving it would undo that change.
    auto tree = load(root);
    if (!change(*tree))
        return false;
    QString text = QStringLiteral("; kalmora registry\n\n");
    writeNode(*tree, QString(), text);
    // Written beside the store and moved into place by commit(). Until then an exception leaves
    // the old store as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw fail(out.errorString());
    // The user's store keeps named connections with their credentials: for its owner only.
    if (root == HKEY_CURRENT_USER &&
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw fail(out.errorString());
    // Sizes are compared in bytes, as one character may take several in UTF-8.
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw fail(out.errorString());
    return true;
}

// Key paths stand unquoted in the [path] line, so a line break would cut the header in two and
// brackets are its delimiters. Value names need no such check because they are quoted.
void checkKeyNames(const QString& path) {
    for (QChar c : path)
        if (c.unicode() < 32 || c == QLatin1Char('[') || c == QLatin1Char(']'))
            throw RegistryError(QStringLiteral("Nom de clé invalide : %1").arg(path));
}

} // namespace

QString storeFile(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) {
        // An empty variable counts as unset, here and for the user's store.
        const QString env = qEnvironmentVariable("KALMORA_REGISTRY_MACHINE");
        return env.isEmpty() ? QStringLiteral("/etc/kalmora/registry-machine.ini") : env;
    }
    const QString env = qEnvironmentVariable("KALMORA_REGISTRY_USER");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kalmora/registry-user.ini");
}

QString normalizePath(const QString& path) {
    return parts(path).join(QLatin1Char('\\'));
}

// An empty path names the root, which exists even when there is no file.
bool keyExists(HKEY root, const QString& path) {
    auto tree = load(root);
    return find(*tree, path) != nullptr;
}

// True also when the key was already there: the lambda then reports no change, so nothing is
// rewritten, and the result of modify is not used. Invalid names and storage failures give false.
bool createKey(HKEY root, const QString& path) {
    try {
        checkKeyNames(path);
        modify(root, normalizePath(path), [&](Node& t) {
            if (find(t, path))
                return false;
            make(t, path);
            return true;
        });
        return true;
    } catch (const RegistryError&) {
        return false;
    }
}

bool deleteKey(HKEY root, const QString& path) {
    // The root itself cannot be deleted.
    if (parts(path).isEmpty())
        return false;
    try {
        return modify(root, normalizePath(path), [&](Node& t) {
            auto [parent, last] = parentOf(t, path);
            if (!parent)
                return false;
            auto it = std::find_if(parent->children.begin(), parent->children.end(),
                                   [&, name = last](const auto& c) {
                                       return c->name.compare(name, Qt::CaseInsensitive) == 0;
                                   });
            if (it == parent->children.end())
                return false;
            // Erasing the owner frees the whole subtree with its values.
            parent->children.erase(it);
            return true;
        });
    } catch (const RegistryError&) {
        return false;
    }
}

// Moves or, without deleteSource, copies a key with its subtree. False means refused: an empty
// path, a missing source, an existing target or a target inside the source. Unlike createKey and
// deleteKey it lets RegistryError through for bad names and failed saves.
bool moveKey(HKEY root, const QString& from, const QString& to, bool deleteSource) {
    const QString src = normalizePath(from), dst = normalizePath(to);
    if (src.isEmpty() || dst.isEmpty())
        return false;
    checkKeyNames(dst);
    // The test that follows adds the separator to the source, so "App" may become "AppOld" while
    // "App\Old" is refused.
    const bool sameKey = src.compare(dst, Qt::CaseInsensitive) == 0;
    // A key cannot move into its own subtree.
    if (!sameKey && dst.startsWith(src + QLatin1Char('\\'), Qt::CaseInsensitive))
        return false;
    return modify(root, src, [&](Node& t) {
        Node* source = find(t, src);
        if (!source)
            return false;
        // Handled apart because the search for the target would find the source itself and refuse.
        // Only the last part takes the new case: "soft\App" to "SOFT\APP" yields "soft\APP".
        if (sameKey) { // only the case of the name changes
            const QString newName = parts(dst).last();
            if (!deleteSource || source->name == newName)
                return false;
            source->name = newName;
            return true;
        }
        // An existing target is neither merged nor overwritten.
        if (find(t, dst))
            return false;
        auto copy = source->clone();
        auto [parent, last] = parentOf(t, dst);
        // Creates the missing way to the target: for "X\Y\Z" that is "X\Y".
        if (!parent)
            parent = make(t, parts(dst).mid(0, parts(dst).size() - 1).join(QLatin1Char('\\')));
        copy->name = last;
        parent->children.push_back(std::move(copy));
        if (deleteSource) {
            // The source was found above, so its parent exists. The copy survives even under the
            // same parent, because its name differs by more than case.
            auto [sp, sl] = parentOf(t, src);
            std::erase_if(sp->children, [name = sl](const auto& c) {
                return c->name.compare(name, Qt::CaseInsensitive) == 0;
            });
        }
        return true;
    });
}

QStringList subKeyNames(HKEY root, const QString& path) {
    auto tree = load(root);
    QStringList out;
    if (Node* n = find(*tree, path))
        for (const auto& c : n->children)
            out << c->name;
    // Sorted here as well, so the order does not depend on how the file lists the keys.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

// Names come in creation order, unlike the key names. A missing key gives an empty list, the same
// as a key without values.
QStringList valueNames(HKEY root, const QString& path) {
    auto tree = load(root);
    QStringList out;
    if (Node* n = find(*tree, path))
        for (const auto& v : n->values)
            out << v.first;
    return out;
}

bool valueExists(HKEY root, const QString& path, const QString& name) {
    return readValue(root, path, name).has_value();
}

std::optional<Value> readValue(HKEY root, const QString& path, const QString& name) {
    auto tree = load(root);
    Node* n = find(*tree, path);
    if (!n)
        return std::nullopt;
    int i = n->valueIndex(name);
    if (i < 0)
        return std::nullopt;
    return n->values[i].second;
}

// Creates the key and its missing parents, and saves even if the value is unchanged. Failures are
// thrown, not returned.
void writeValue(HKEY root, const QString& path, const QString& name, const Value& value) {
    checkKeyNames(path);
    const QString what = normalizePath(path) + QStringLiteral(" (valeur \"%1\")").arg(name);
    modify(root, what, [&](Node& t) {
        Node* n = make(t, path);
        int i = n->valueIndex(name);
        if (i >= 0) {
            n->values[i].second = value; // the name keeps its first spelling
        } else {
            n->values.append({name, value});
        }
        return true;
    });
}

// False covers a missing key, a missing value and a failed save alike.
bool deleteValue(HKEY root, const QString& path, const QString& name) {
    try {
        return modify(root, normalizePath(path), [&](Node& t) {
            Node* n = find(t, path);
            if (!n)
                return false;
            int i = n->valueIndex(name);
            if (i < 0)
                return false;
            n->values.removeAt(i);
            return true;
        });
    } catch (const RegistryError&) {
        return false;
    }
}

// ---- TRegistry ----

QString TRegistry::resolve(const QString& key) const {
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (k.startsWith(QLatin1Char('\\')) || !m_open || m_current.isEmpty())
        return normalizePath(k);
    return normalizePath(m_current + QLatin1Char('\\') + k);
}

// Stores only the path and holds no file or lock. If the key is deleted later, reads find nothing
// and a write creates it again. A failed call leaves the previously open key in place.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    const QString path = resolve(key);
    if (!keyExists(RootKey, path) && !(canCreate && createKey(RootKey, path)))
        return false;
    m_current = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    const QString path = resolve(key);
    if (!keyExists(RootKey, path))
        return false;
    m_current = path;
    m_open = true;
    // Checked by the value writers and DeleteValue.
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    m_current.clear();
    // Kept apart from the path, because an open root has an empty path too.
    m_open = false;
    m_readOnly = false;
}

bool TRegistry::CreateKey(const QString& key) {
    return createKey(RootKey, resolve(key));
}
bool TRegistry::KeyExists(const QString& key) const {
    return keyExists(RootKey, resolve(key));
}
bool TRegistry::DeleteKey(const QString& key) {
    return deleteKey(RootKey, resolve(key));
}

void TRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteSource) {
    // The result is dropped, so a refused move passes silently, while RegistryError still reaches
    // the caller.
    moveKey(RootKey, resolve(oldName), resolve(newName), deleteSource);
}

bool TRegistry::HasSubKeys() const {
    return !GetKeyNames().isEmpty();
}

QStringList TRegistry::GetKeyNames() const {
    return m_open ? subKeyNames(RootKey, m_current) : QStringList();
}

QStringList TRegistry::GetValueNames() const {
    return m_open ? valueNames(RootKey, m_current) : QStringList();
}

bool TRegistry::ValueExists(const QString& name) const {
    return m_open && valueExists(RootKey, m_current, name);
}

ValueKind TRegistry::GetDataType(const QString& name) const {
    if (!m_open)
        return ValueKind::None;
    auto v = readValue(RootKey, m_current, name);
    return v ? v->kind : ValueKind::None;
}

bool TRegistry::DeleteValue(const QString& name) {
    // Answers false for a closed or read-only key, where the Write methods throw.
    return m_open && !m_readOnly && deleteValue(RootKey, m_current, name);
}

// Converts other kinds to text: the integer 26 reads as "26", the bytes 0a ff as "0aff". A missing
// value and an empty text look the same; ValueExists tells them apart.
QString TRegistry::ReadString(const QString& name) const {
    if (!m_open)
        return {};
    auto v = readValue(RootKey, m_current, name);
    if (!v)
        return {};
    if (v->kind == ValueKind::Integer)
        return QString::number(v->dword);
    if (v->kind == ValueKind::Binary)
        return QString::fromLatin1(v->bytes.toHex());
    return v->text;
}

// Throws when no key is open, the value is missing or it is of another kind; text such as "5" is
// not converted. The overload with a default returns that default in the same cases.
int TRegistry::ReadInteger(const QString& name) const {
    std::optional<Value> v;
    if (m_open)
        v = readValue(RootKey, m_current, name);
    if (!v || v->kind != ValueKind::Integer)
        throw RegistryError(
            QStringLiteral("Type de données incorrect pour \"%1\" (clé %2)").arg(name, m_current));
    // Undoes the cast of WriteInteger: -1 is stored as ffffffff and comes back as -1.
    return int(v->dword);
}

int TRegistry::ReadInteger(const QString& name, int defaultValue) const {
    if (!m_open)
        return defaultValue;
    auto v = readValue(RootKey, m_current, name);
    return v && v->kind == ValueKind::Integer ? int(v->dword) : defaultValue;
}

bool TRegistry::ReadBool(const QString& name) const {
    return ReadInteger(name) != 0;
}

bool TRegistry::ReadBool(const QString& name, bool defaultValue) const {
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

// Empty for a missing value and for another kind, as well as for stored empty data.
QByteArray TRegistry::ReadBinaryData(const QString& name) const {
    if (!m_open)
        return {};
    auto v = readValue(RootKey, m_current, name);
    return v && v->kind == ValueKind::Binary ? v->bytes : QByteArray();
}

// Called first by the writers, so a refused write throws before the store is touched.
void TRegistry::requireWritable(const QString& name) const {
    if (!m_open)
        throw RegistryError(QStringLiteral("Aucune clé ouverte pour écrire \"%1\"").arg(name));
    if (m_readOnly)
        throw RegistryError(QStringLiteral("Clé %1 ouverte en lecture seule : \"%2\" non écrite")
                                .arg(m_current, name));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    requireWritable(name);
    Value v;
    v.kind = ValueKind::String;
    v.text = value;
    writeValue(RootKey, m_current, name, v);
}

void TRegistry::WriteInteger(const QString& name, int value) {
    requireWritable(name);
    Value v;
    v.kind = ValueKind::Integer;
    v.dword = std::uint32_t(value);
    writeValue(RootKey, m_current, name, v);
}

void TRegistry::WriteBool(const QString& name, bool value) {
    // The kind on disk is Integer, so ReadInteger gives 1 or 0 and ReadBool takes any other
    // nonzero number as true.
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
    requireWritable(name);
    Value v;
    v.kind = ValueKind::Binary;
    v.bytes = value;
    writeValue(RootKey, m_current, name, v);
}

} // namespace registry
