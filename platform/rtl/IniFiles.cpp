/*
 * Reads and edits INI files while keeping the lines it does not touch as they were. IniDocument
 * holds the text, first as raw lines and then, from the first lookup on, as sections with an index
 * of names. TCustomIniFile turns typed reads and writes into string ones and calls refresh()
 * before using the document and changed() after an edit. TIniFile uses these two hooks to reload
 * when the file's stamp differs and to save after an edit. TMemIniFile loads in its constructor
 * and saves in UpdateFile.
 */
#include "IniFiles.h"

#include "Cp1252.h"
#include "RtlDateFormat.h"
#include "RtlError.h"
#include "RtlFormat.h"
#include "RtlStrings.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace rtl {

// The file as its lines, read and changed with the profile-file rules. The lines are kept
// grouped by section, with the names indexed once (on the first question after a load), so that
// a read costs the same in a file of five sections or of five thousand.
class IniDocument {
public:
    // Set by loadFromDisk. While it is true, saveToDisk writes UTF-8 with the mark whatever
    // m_encoding says. clear() leaves it alone.
    bool utf8Bom = false;

    // One line taken apart. Other is a line that fits no rule, such as text without '='; it stays
    // in its section's body and is written back unchanged.
    struct Line {
        enum Kind { Blank, Comment, Section, Key, Other } kind = Blank;
        QStringView name;  // section or key name, trimmed
        QStringView value; // key value, trimmed, quotes kept
    };

    // Strips everything up to U+0020, tabs and control characters included, but keeps a no-break
    // space (U+00A0).
    static QStringView trimmed(QStringView v) {
        qsizetype b = 0, e = v.size();
        while (b < e && v[b].unicode() <= u' ')
            ++b;
        while (e > b && v[e - 1].unicode() <= u' ')
            --e;
        return v.mid(b, e - b);
    }

    // The parts are views into raw, which must outlive them.
    static Line classify(const QString& raw) {
        Line l;
        const QStringView t = trimmed(raw);
        if (t.isEmpty())
            return l;
        if (t.front() == u';') {
            l.kind = Line::Comment;
            return l;
        }
        // Text after the first ']' is ignored, and a missing ']' is tolerated: "[abc" names the
        // section abc, as "[abc]" does.
        if (t.front() == u'[') {
            l.kind = Line::Section;
            const qsizetype close = t.indexOf(u']');
            l.name = trimmed(close < 0 ? t.mid(1) : t.mid(1, close - 1));
            return l;
        }
        // Only the first '=' splits: "a=b=c" is key a with value "b=c". A line starting with '='
        // has no name and becomes Other. A ';' further along the line stays part of the value.
        const qsizetype eq = t.indexOf(u'=');
        if (eq <= 0) {
            l.kind = Line::Other;
            return l;
        }
        l.kind = Line::Key;
        l.name = trimmed(t.left(eq));
        l.value = trimmed(t.mid(eq + 1));
        if (l.name.isEmpty())
            l.kind = Line::Other;
        return l;
    }

    // Removes one matching outer pair, double or single. A lone quote is left alone, which is why
    // the size must be at least 2.
    static QString unquoted(QStringView v) {
        if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
            return v.mid(1, v.size() - 2).toString();
        return v.toString();
    }

    IniDocument() { clear(); }

    // Leaves the document empty but usable: m_indexed is true because nothing waits to be indexed,
    // and the headerless section guarantees that add() finds a m_sections.back().
    void clear() {
        m_raw.clear();
        m_indexed.store(true);
        m_sections.clear();
        m_byName.clear();
        m_erased = 0;
        m_sections.emplace_back(); // the lines before the first header
    }

    // Kept as they are until the first question.
    void setLines(const QStringList& lines) {
        // clear() must come first, since it empties m_raw and marks the document as indexed; the
        // two lines below then reverse both.
        clear();
        m_raw = lines;
        m_indexed.store(false);
    }

    void setText(const QString& text) {
        TStringList sl;
        sl.SetText(text);
        setLines(sl.toQStringList());
    }

    // Gives the raw lines back if no lookup has split them yet, so loading and listing a file
    // never pays for the index. Otherwise the text is put together again from the live sections,
    // header before body.
    QStringList lines() const {
        if (!m_indexed.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(m_indexing);
            // Checked again under the lock: another thread may have finished index() in between,
            // and m_raw is then empty.
            if (!m_indexed.load(std::memory_order_relaxed))
                return m_raw;
        }
        QStringList out;
        for (const Section& s : m_sections) {
            if (s.erased)
                continue;
            if (s.hasHeader)
                out << s.header;
            out << s.body;
        }
        return out;
    }

    // Every line gets CR LF, the last one included. A document without lines gives an empty text.
    QString text() const {
        QString out;
        for (const QString& l : lines()) {
            out += l;
            out += QLatin1String("\r\n");
        }
        return out;
    }

    bool hasSection(const QString& section) const { return first(section) != nullptr; }

    // Section names in file order, each once.
    QStringList sectionNames() const {
        index();
        QStringList out;
        QSet<QString> seen;
        // Repeated headers are compared by key and listed with the spelling of the first. The
        // lines before the first header have no name and are skipped.
        for (const Section& s : m_sections) {
            if (s.erased || !s.hasHeader)
                continue;
            if (!seen.contains(s.key)) {
                seen.insert(s.key);
                out << s.name;
            }
        }
        return out;
    }

    // Looks only in the first section of that name and at the first line of that key. value is
    // left untouched when the result is false.
    bool read(const QString& section, const QString& key, QString& value) const {
        const Section* s = first(section);
        if (!s)
            return false;
        const int at = s->find(AnsiTextKey(key));
        if (at < 0)
            return false;
        value = unquoted(classify(s->body[at]).value);
        return true;
    }

    // Key names of the section in file order, repeats included.
    QStringList keys(const QString& section) const {
        QStringList out;
        const Section* s = first(section);
        if (!s)
            return out;
        for (const QString& raw : s->body) {
            const Line l = classify(raw);
            if (l.kind == Line::Key)
                out << l.name.toString();
        }
        return out;
    }

    // Replaces the key's first line, or adds a line to the first section of that name, or appends
    // a new section at the end. The caller must pass a value without line breaks, as oneLine()
    // provides.
    void write(const QString& section, const QString& key, const QString& value) {
        const QString line = key + u'=' + value;
        Section* s = first(section);
        if (!s) {
            // s is null here, and first() has already built the index, so the header becomes a new
            // last section and the key line lands in it.
            appendLine(u'[' + section + u']');
            appendLine(line);
            return;
        }
        const QString keyName = AnsiTextKey(key);
        const int found = s->find(keyName);
        if (found >= 0) {
            // The stored spelling of the name is kept.
            s->body[found] = classify(s->body[found]).name.toString() + u'=' + value;
            return;
        }
        // After the section's last line that is not blank: only blank lines move down, so
        // the key positions stay valid.
        qsizetype at = s->body.size();
        // Keeps the blank lines that separate sections below the new key: with the body "a=1", ""
        // at goes from 2 to 1, and the line is inserted between them.
        while (at > 0 && classify(s->body[at - 1]).kind == Line::Blank)
            --at;
        const Line l = classify(line);
        if (l.kind != Line::Key || AnsiTextKey(l.name.toString()) != keyName) {
            // A name that reads back as something else (a header, a comment, another key):
            // the text decides, as it will when the file is read again.
            QStringList all = lines();
            // The position must be worked out before setLines(), which destroys the sections s
            // points into.
            all.insert(lineIndex(*s) + at, line);
            setLines(all);
            return;
        }
        // find() saw no such name, so this is its first line and one entry in the index is enough.
        s->body.insert(at, line);
        s->add(keyName, int(at));
    }

    // Erases every section of that name, not just the one reads go to; otherwise a later one would
    // still be in the text. They are flagged rather than removed, because m_byName holds positions
    // in m_sections that a removal would shift.
    bool eraseSection(const QString& section) {
        index();
        const QString key = AnsiTextKey(section);
        const auto it = m_byName.constFind(key);
        if (it == m_byName.constEnd())
            return false;
        // The search can start at the indexed position, as it is the first live section of that
        // name.
        for (size_t i = size_t(*it); i < m_sections.size(); ++i) {
            Section& s = m_sections[i];
            if (!s.erased && s.hasHeader && s.key == key) {
                s.erased = true;
                ++m_erased;
            }
        }
        m_byName.erase(it);
        // Rebuilding costs a full reparse, so it waits for more than 64 erased sections that are
        // also more than half of all: 65 of 129 triggers it, 65 of 130 does not. setLines() resets
        // m_erased through clear().
        if (m_erased > 64 && m_erased > qsizetype(m_sections.size()) / 2)
            setLines(lines()); // drop what was erased
        return true;
    }

    bool deleteKey(const QString& section, const QString& key) {
        Section* s = first(section);
        if (!s)
            return false;
        const int at = s->find(AnsiTextKey(key));
        if (at < 0)
            return false;
        // Every later line moves up by one, so the stored positions are rebuilt. A repeat of the
        // deleted key then becomes visible: after deleting a from "a=1", "a=2", a reads as 2.
        s->body.removeAt(at);
        s->reindex();
        return true;
    }

    // A line at the end of the text.
    void appendLine(const QString& raw) {
        // Lines still waiting in m_raw must be placed first, or the new line would end up ahead of
        // them.
        index();
        add(raw);
    }

    QString lastLine() const {
        if (!m_indexed.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(m_indexing);
            if (!m_indexed.load(std::memory_order_relaxed))
                return m_raw.isEmpty() ? QString() : m_raw.last();
        }
        // Goes backwards to the last live section with something to show; a section without body
        // lines answers with its header.
        for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
            if (it->erased)
                continue;
            if (!it->body.isEmpty())
                return it->body.last();
            if (it->hasHeader)
                return it->header;
        }
        return QString();
    }

private:
    // A header with the lines below it, or the headerless lines at the start. few and many index
    // key names to positions in body, so any change that moves key lines needs reindex().
    struct Section {
        bool hasHeader = false;
        bool erased = false;
        QString header; // the header line as written
        QString name;
        QString key; // AnsiTextKey(name)
        QStringList body;
        // First line in body of each key name: a short list, a hash once the section grows.
        std::vector<std::pair<QString, int>> few;
        std::unique_ptr<QHash<QString, int>> many;

        int find(const QString& k) const {
            if (many) {
                const auto it = many->constFind(k);
                return it == many->constEnd() ? -1 : *it;
            }
            for (const auto& [name, at] : few)
                if (name == k)
                    return at;
            return -1;
        }
        // The 17th distinct name moves the whole list into the hash, and from then on only the
        // hash is used. Callers check find() first, since an insert would overwrite the earlier
        // position.
        void add(const QString& k, int at) {
            if (many) {
                many->insert(k, at);
                return;
            }
            few.emplace_back(k, at);
            if (few.size() > 16) {
                many = std::make_unique<QHash<QString, int>>();
                for (const auto& [name, line] : few)
                    many->insert(name, line);
                few.clear();
            }
        }
        void index(int at) {
            const Line l = classify(body[at]);
            if (l.kind == Line::Key) {
                const QString k = AnsiTextKey(l.name.toString());
                // Only the first line of a repeated key is indexed, so reads, writes and deletions
                // all go to that one.
                if (find(k) < 0)
                    add(k, at);
            }
        }
        void reindex() {
            few.clear();
            many.reset();
            for (int i = 0; i < body.size(); ++i)
                index(i);
        }
    };

    // Readers of one file on several threads may ask the first question together.
    void index() const {
        if (m_indexed.load(std::memory_order_acquire))
            return;
        const std::lock_guard<std::mutex> lock(m_indexing);
        if (m_indexed.load(std::memory_order_relaxed))
            return;
        // Moved out before the loop, so the raw lines are released once the sections hold them.
        const QStringList raw = std::move(m_raw);
        m_raw.clear();
        for (const QString& l : raw)
            add(l);
        // Stored last, with release order: a thread that sees true through the acquire load also
        // sees the finished sections and names.
        m_indexed.store(true, std::memory_order_release);
    }

    // Adds one line after all those already placed: a header opens a new section, anything else
    // joins the last one. It is const, working on mutable members, because index() runs it during
    // the first read.
    void add(const QString& raw) const {
        const Line l = classify(raw);
        if (l.kind == Line::Section) {
            Section s;
            s.hasHeader = true;
            s.header = raw;
            s.name = l.name.toString();
            s.key = AnsiTextKey(s.name);
            // A repeated header gets its own section but does not replace the name's entry, which
            // must keep pointing to the first.
            if (!m_byName.contains(s.key))
                m_byName.insert(s.key, int(m_sections.size()));
            m_sections.push_back(std::move(s));
            return;
        }
        Section& s = m_sections.back();
        s.body << raw;
        s.index(int(s.body.size() - 1));
    }

    // The first section of that name: the one every read and write goes to.
    const Section* first(const QString& section) const {
        // Null when no live section has the name. The pointer leads into m_sections, so it must
        // not be used after a section is added or the lines are set again.
        index();
        const auto it = m_byName.constFind(AnsiTextKey(section));
        return it == m_byName.constEnd() ? nullptr : &m_sections[size_t(*it)];
    }
    // The cast is sound, as this overload is called only on a non-const document.
    Section* first(const QString& section) {
        return const_cast<Section*>(std::as_const(*this).first(section));
    }

    // Position in lines() of the first body line of s.
    qsizetype lineIndex(const Section& target) const {
        qsizetype n = 0;
        for (const Section& s : m_sections) {
            if (s.erased)
                continue;
            if (s.hasHeader)
                ++n;
            if (&s == &target)
                return n;
            n += s.body.size();
        }
        return n;
    }

    // Lines not yet indexed, or the sections built from them.
    mutable QStringList m_raw;
    mutable std::atomic<bool> m_indexed = true;
    mutable std::mutex m_indexing;
    mutable std::vector<Section> m_sections;
    mutable QHash<QString, int> m_byName; // first live section of each name
    qsizetype m_erased = 0;
};

namespace {

// A value must stay on its line.
QString oneLine(const QString& value) {
    QString v = value;
    // The pair goes first so that it gives one space: "a\r\nb" becomes "a b". Replacing the single
    // characters first would give two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

// Size, modification time and inode, such as "120:5.7:42" for 120 bytes, 5 s and 7 ns, inode 42.
// The inode helps to notice a file replaced by another of the same size and time. A file that
// cannot be examined has the stamp "missing".
QByteArray fileStamp(const QString& fileName) {
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return QByteArray("missing");
    return QByteArray::number(qint64(st.st_size)) + ':' +
           QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(quint64(st.st_ino));
}

} // namespace

TCustomIniFile::TCustomIniFile(const QString& fileName, TIniEncoding encoding)
    : m_fileName(fileName), m_encoding(encoding), m_doc(std::make_unique<IniDocument>()) {}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::loadFromDisk() const {
    m_doc->clear();
    // Needed because clear() keeps the flag: a file that has lost its mark would otherwise still
    // be saved with one.
    m_doc->utf8Bom = false;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return; // a missing or unreadable file reads as empty
    const QByteArray bytes = f.readAll();
    // The mark overrides m_encoding. Its three bytes are skipped here and put back by saveToDisk.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_doc->utf8Bom = true;
        m_doc->setText(QString::fromUtf8(bytes.mid(3)));
    } else if (m_encoding == TIniEncoding::Utf8) {
        m_doc->setText(QString::fromUtf8(bytes));
    } else {
        m_doc->setText(fromCp1252(bytes));
    }
}

void TCustomIniFile::saveToDisk() const {
    const QString text = m_doc->text();
    QByteArray bytes;
    if (m_doc->utf8Bom)
        bytes = "\xEF\xBB\xBF" + text.toUtf8();
    else if (m_encoding == TIniEncoding::Utf8)
        bytes = text.toUtf8();
    else
        bytes = toCp1252(text);
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failure on
    // the way throws and leaves the old file in place. In cp1252, characters without a byte are
    // saved as '?'.
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EIniFileException(QStringLiteral("Impossible d'écrire dans %1").arg(m_fileName));
}

// True only if the section holds at least one key; for a bare header, or one with only comments,
// SectionHeaderExists is the one that answers true.
bool TCustomIniFile::SectionExists(const QString& section) const {
    refresh();
    return !m_doc->keys(section).isEmpty();
}

bool TCustomIniFile::ValueExists(const QString& section, const QString& ident) const {
    refresh();
    QString v;
    return m_doc->read(section, ident, v);
}

QString TCustomIniFile::ReadString(const QString& section, const QString& ident,
                                   const QString& defaultValue) const {
    refresh();
    QString v;
    return m_doc->read(section, ident, v) ? v : defaultValue;
}

void TCustomIniFile::WriteString(const QString& section, const QString& ident,
                                 const QString& value) {
    // Refreshing first applies the edit to the file's current content, so that saving does not put
    // back older lines.
    refresh();
    m_doc->write(section, ident, oneLine(value));
    changed();
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                int defaultValue) const {
    QString s = ReadString(section, ident, QString());
    // Rewrites a C-style hexadecimal prefix to the '$' form before conversion: "0x1F" becomes
    // "$1F". A bare "0x" has no digits and is passed on as it is.
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        s = u'$' + s.mid(2);
    return StrToIntDef(s, defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident,
                              bool defaultValue) const {
    // Goes through the integer reader, so any number other than 0 counts as true.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString& section, const QString& ident,
                                 double defaultValue) const {
    const QString s = ReadString(section, ident, QString());
    return s.isEmpty() ? defaultValue : StrToFloatDef(s, defaultValue);
}

void TCustomIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
    WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const {
    TDateTime v;
    // A missing key reaches the parser as an empty string; whatever TryStrToDate refuses gives
    // defaultValue. The two readers below work the same way.
    return TryStrToDate(ReadString(section, ident, QString()), v) ? v : defaultValue;
}

TDateTime TCustomIniFile::ReadDateTime(const QString& section, const QString& ident,
                                       TDateTime defaultValue) const {
    TDateTime v;
    return TryStrToDateTime(ReadString(section, ident, QString()), v) ? v : defaultValue;
}

TDateTime TCustomIniFile::ReadTime(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const {
    TDateTime v;
    return TryStrToTime(ReadString(section, ident, QString()), v) ? v : defaultValue;
}

void TCustomIniFile::WriteDate(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteDateTime(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value));
}

void TCustomIniFile::WriteTime(const QString& section, const QString& ident, TDateTime value) {
    WriteString(section, ident, TimeToStr(value));
}

void TCustomIniFile::ReadSection(const QString& section, TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(ReadSection(section));
}

QStringList TCustomIniFile::ReadSection(const QString& section) const {
    refresh();
    return m_doc->keys(section);
}

void TCustomIniFile::ReadSections(TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(ReadSections());
}

QStringList TCustomIniFile::ReadSections() const {
    refresh();
    return m_doc->sectionNames();
}

bool TCustomIniFile::SectionHeaderExists(const QString& section) const {
    refresh();
    return m_doc->hasSection(section);
}

void TCustomIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(ReadSectionValues(section));
}

QStringList TCustomIniFile::ReadSectionValues(const QString& section) const {
    refresh();
    QStringList out;
    // Values come out without their outer quotes. A repeated key is listed each time with the
    // value of its first line, since read() finds that one.
    for (const QString& key : m_doc->keys(section)) {
        QString v;
        m_doc->read(section, key, v);
        out << key + u'=' + v;
    }
    return out;
}

void TCustomIniFile::EraseSection(const QString& section) {
    refresh();
    // Nothing is saved when nothing was erased.
    if (m_doc->eraseSection(section))
        changed();
}

void TCustomIniFile::DeleteKey(const QString& section, const QString& ident) {
    refresh();
    if (m_doc->deleteKey(section, ident))
        changed();
}

QString TCustomIniFile::ToText() const {
    refresh();
    return m_doc->text();
}

// ---- TIniFile ----

TIniFile::TIniFile(const QString& fileName, TIniEncoding encoding)
    : TCustomIniFile(fileName, encoding) {
    refresh();
}

TIniFile::~TIniFile() = default;

void TIniFile::refresh() const {
    // Taken before the load: if the file changes while it is being read, the stored stamp is
    // already out of date and the next call loads again.
    const QByteArray stamp = fileStamp(m_fileName);
    if (stamp == m_stamp)
        return;
    loadFromDisk();
    m_stamp = stamp;
}

void TIniFile::changed() {
    saveToDisk();
    // Stamps the file just written, so that the next refresh() does not take this save for a
    // change from outside and reload it.
    m_stamp = fileStamp(m_fileName);
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(const QString& fileName, TIniEncoding encoding)
    : TCustomIniFile(fileName, encoding) {
    loadFromDisk();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::UpdateFile() {
    saveToDisk();
}

// Without reload the content in memory stays, and the next UpdateFile writes it under the new
// name. With reload it is replaced by what that file holds.
void TMemIniFile::Rename(const QString& fileName, bool reload) {
    m_fileName = fileName;
    if (reload)
        loadFromDisk();
}

void TMemIniFile::Clear() {
    // Empties the text in memory but not the file. utf8Bom survives, so a later UpdateFile still
    // writes the mark.
    m_doc->clear();
}

QString TMemIniFile::LastLine() const {
    return m_doc->lastLine();
}

void TMemIniFile::AppendLine(const QString& line) {
    // Line breaks become spaces, so one call adds one line. If that line is a header, lines
    // appended later belong to its section.
    m_doc->appendLine(oneLine(line));
}

void TMemIniFile::GetStrings(TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(m_doc->lines());
}

void TMemIniFile::SetStrings(const TStringList& strings) {
    // Replaces the whole content; the lines are sorted into sections at the next lookup.
    m_doc->setLines(strings.toQStringList());
}

} // namespace rtl
