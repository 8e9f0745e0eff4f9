#include "GisIniFile.h"

#include "GisCodePage.h"
#include "GisTypes.h"

#include <QFile>
#include <QSaveFile>

namespace gis {

GisIniFile::GisIniFile(const QString& path) : path_(path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        loadFromText(GisFromCp1252(f.readAll()));
}

void GisIniFile::loadFromText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    loadFromLines(t.split(QLatin1Char('\n')));
}

void GisIniFile::loadFromLines(const QStringList& lines) {
    sections_.clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = find(name);
            if (!current) {
                sections_.append({name, {}});
                current = &sections_.last();
            }
            continue;
        }
        if (!current)
            continue; // keys before any section are not reachable by name
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (Entry& e : current->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                replaced = true; // first occurrence wins, as profile reading does
                break;
            }
        }
        if (!replaced)
            current->entries.append({key, value});
    }
}

QStringList GisIniFile::toLines() const {
    QStringList out;
    for (const Section& s : sections_) {
        out << QLatin1Char('[') + s.name + QLatin1Char(']');
        for (const Entry& e : s.entries)
            out << e.key + QLatin1Char('=') + e.value;
        out << QString();
    }
    return out;
}

QString GisIniFile::toText() const {
    return toLines().join(QStringLiteral("\r\n"));
}

void GisIniFile::updateFile() const {
    saveToFile(path_);
}

void GisIniFile::saveToFile(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(GisToCp1252(toText())) < 0 || !f.commit())
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire le fichier %1").arg(path));
}

const GisIniFile::Section* GisIniFile::find(const QString& section) const {
    const QString name = section.trimmed();
    for (const Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

GisIniFile::Section* GisIniFile::find(const QString& section) {
    return const_cast<Section*>(static_cast<const GisIniFile*>(this)->find(section));
}

bool GisIniFile::sectionExists(const QString& section) const {
    return find(section) != nullptr;
}

QStringList GisIniFile::sections() const {
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

QStringList GisIniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

bool GisIniFile::valueExists(const QString& section, const QString& key) const {
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString GisIniFile::readString(const QString& section, const QString& key,
                               const QString& def) const {
    const Section* s = find(section);
    if (!s)
        return def;
    for (const Entry& e : s->entries) {
        if (e.key.compare(key.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        QString v = e.value;
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return def;
}

int GisIniFile::readInteger(const QString& section, const QString& key, int def) const {
    QString v = readString(section, key);
    bool ok = false;
    int r = 0;
    if (v.startsWith(QLatin1Char('$')))
        r = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        r = v.mid(2).toInt(&ok, 16);
    else
        r = v.toInt(&ok);
    return ok ? r : def;
}

double GisIniFile::readFloat(const QString& section, const QString& key, double def) const {
    QString v = readString(section, key);
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double r = v.toDouble(&ok);
    return ok ? r : def;
}

bool GisIniFile::readBool(const QString& section, const QString& key, bool def) const {
    const QString v = readString(section, key).toUpper();
    if (v == QLatin1String("YES") || v == QLatin1String("TRUE") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("NO") || v == QLatin1String("FALSE") || v == QLatin1String("0"))
        return false;
    return def;
}

void GisIniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        sections_.append({section.trimmed(), {}});
        s = &sections_.last();
    }
    for (Entry& e : s->entries) {
        if (e.key.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    s->entries.append({key.trimmed(), value});
}

void GisIniFile::deleteKey(const QString& section, const QString& key) {
    Section* s = find(section);
    if (!s)
        return;
    for (qsizetype i = 0; i < s->entries.size(); ++i) {
        if (s->entries[i].key.compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            s->entries.removeAt(i);
            return;
        }
    }
}

void GisIniFile::eraseSection(const QString& section) {
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (sections_[i].name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
            sections_.removeAt(i);
            return;
        }
    }
}

} // namespace gis
