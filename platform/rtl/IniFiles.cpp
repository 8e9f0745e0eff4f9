#include "IniFiles.h"

#include "Cp1252.h"
#include "RtlDateFormat.h"
#include "RtlError.h"
#include "RtlFormat.h"
#include "RtlStrings.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace rtl {

// The file as its lines, read and changed with the profile-file rules.
class IniDocument {
public:
    QStringList lines;
    bool utf8Bom = false;

    struct Line {
        enum Kind { Blank, Comment, Section, Key, Other } kind = Blank;
        QString name;  // section or key name, trimmed
        QString value; // key value, trimmed, quotes kept
    };

    static Line classify(const QString& raw) {
        Line l;
        const QString t = Trim(raw);
        if (t.isEmpty())
            return l;
        if (t.startsWith(u';')) {
            l.kind = Line::Comment;
            return l;
        }
        if (t.startsWith(u'[')) {
            l.kind = Line::Section;
            const qsizetype close = t.indexOf(u']');
            l.name = Trim(t.mid(1, close < 0 ? -1 : close - 1));
            return l;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (eq <= 0) {
            l.kind = Line::Other;
            return l;
        }
        l.kind = Line::Key;
        l.name = Trim(t.left(eq));
        l.value = Trim(t.mid(eq + 1));
        if (l.name.isEmpty())
            l.kind = Line::Other;
        return l;
    }

    static bool sameName(const QString& a, const QString& b) { return AnsiCompareText(a, b) == 0; }

    // Header line of the first section of that name, -1 when none.
    int findSection(const QString& section) const {
        for (int i = 0; i < lines.size(); ++i) {
            const Line l = classify(lines[i]);
            if (l.kind == Line::Section && sameName(l.name, section))
                return i;
        }
        return -1;
    }

    int sectionEnd(int header) const {
        for (int i = header + 1; i < lines.size(); ++i)
            if (classify(lines[i]).kind == Line::Section)
                return i;
        return int(lines.size());
    }

    int findKey(int header, const QString& key, Line* found = nullptr) const {
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i) {
            const Line l = classify(lines[i]);
            if (l.kind == Line::Key && sameName(l.name, key)) {
                if (found)
                    *found = l;
                return i;
            }
        }
        return -1;
    }

    static QString unquoted(const QString& v) {
        if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
            return v.mid(1, v.size() - 2);
        return v;
    }

    bool read(const QString& section, const QString& key, QString& value) const {
        const int h = findSection(section);
        if (h < 0)
            return false;
        Line l;
        if (findKey(h, key, &l) < 0)
            return false;
        value = unquoted(l.value);
        return true;
    }

    QStringList keys(const QString& section) const {
        QStringList out;
        const int h = findSection(section);
        if (h < 0)
            return out;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i) {
            const Line l = classify(lines[i]);
            if (l.kind == Line::Key)
                out << l.name;
        }
        return out;
    }

    void write(const QString& section, const QString& key, const QString& value) {
        const QString line = key + u'=' + value;
        const int h = findSection(section);
        if (h < 0) {
            lines << u'[' + section + u']' << line;
            return;
        }
        const int k = findKey(h, key);
        if (k >= 0) {
            // The stored spelling of the name is kept.
            lines[k] = classify(lines[k]).name + u'=' + value;
            return;
        }
        int at = h + 1;
        const int end = sectionEnd(h);
        for (int i = h + 1; i < end; ++i)
            if (classify(lines[i]).kind != Line::Blank)
                at = i + 1;
        lines.insert(at, line);
    }

    bool eraseSection(const QString& section) {
        bool changed = false;
        for (int h = findSection(section); h >= 0; h = findSection(section)) {
            const int end = sectionEnd(h);
            lines.remove(h, end - h);
            changed = true;
        }
        return changed;
    }

    bool deleteKey(const QString& section, const QString& key) {
        const int h = findSection(section);
        if (h < 0)
            return false;
        const int k = findKey(h, key);
        if (k < 0)
            return false;
        lines.removeAt(k);
        return true;
    }

    QString text() const {
        QString out;
        for (const QString& l : lines) {
            out += l;
            out += QLatin1String("\r\n");
        }
        return out;
    }

    void setText(const QString& text) {
        lines.clear();
        TStringList sl;
        sl.SetText(text);
        lines = sl.toQStringList();
    }
};

namespace {

// A value must stay on its line.
QString oneLine(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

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
    m_doc->lines.clear();
    m_doc->utf8Bom = false;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return; // a missing or unreadable file reads as empty
    const QByteArray bytes = f.readAll();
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
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EIniFileException(QStringLiteral("Impossible d'écrire dans %1").arg(m_fileName));
}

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
    refresh();
    m_doc->write(section, ident, oneLine(value));
    changed();
}

int TCustomIniFile::ReadInteger(const QString& section, const QString& ident,
                                int defaultValue) const {
    QString s = ReadString(section, ident, QString());
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
        s = u'$' + s.mid(2);
    return StrToIntDef(s, defaultValue);
}

void TCustomIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const QString& section, const QString& ident,
                              bool defaultValue) const {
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
    QStringList out;
    for (const QString& raw : m_doc->lines) {
        const IniDocument::Line l = IniDocument::classify(raw);
        if (l.kind != IniDocument::Line::Section)
            continue;
        bool seen = false;
        for (const QString& s : out)
            seen = seen || IniDocument::sameName(s, l.name);
        if (!seen)
            out << l.name;
    }
    return out;
}

void TCustomIniFile::ReadSectionValues(const QString& section, TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(ReadSectionValues(section));
}

QStringList TCustomIniFile::ReadSectionValues(const QString& section) const {
    refresh();
    QStringList out;
    for (const QString& key : m_doc->keys(section)) {
        QString v;
        m_doc->read(section, key, v);
        out << key + u'=' + v;
    }
    return out;
}

void TCustomIniFile::EraseSection(const QString& section) {
    refresh();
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
    const QByteArray stamp = fileStamp(m_fileName);
    if (stamp == m_stamp)
        return;
    loadFromDisk();
    m_stamp = stamp;
}

void TIniFile::changed() {
    saveToDisk();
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

void TMemIniFile::Rename(const QString& fileName, bool reload) {
    m_fileName = fileName;
    if (reload)
        loadFromDisk();
}

void TMemIniFile::Clear() {
    m_doc->lines.clear();
}

void TMemIniFile::GetStrings(TStringList& strings) const {
    strings.Clear();
    strings.AddStrings(m_doc->lines);
}

void TMemIniFile::SetStrings(const TStringList& strings) {
    m_doc->lines = strings.toQStringList();
}

} // namespace rtl
