/*
 * Answers questions about ODBC data sources and drivers by parsing unixODBC's ini files directly.
 * Each lookup works out a path from the scope and the environment, reads the whole file again and
 * searches it ignoring case, so an edit shows at the next call. A file that cannot be opened reads
 * as one without sections, so callers get empty results, not an error.
 */
#include "AdoOdbc.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace ado {

namespace {

struct IniSection {
    QString name;
    QList<QPair<QString, QString>> values;
    // The first match wins when a key is repeated; a missing key and an empty value both give an
    // empty string.
    QString value(const QString& key) const {
        for (const auto& v : values)
            if (v.first.compare(key, Qt::CaseInsensitive) == 0)
                return v.second;
        return {};
    }
};

// unixODBC's file format: "[section]" lines, "key = value" lines, ";" and "#" comments.
QList<IniSection> readIni(const QString& path) {
    QList<IniSection> sections;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Entries ahead of the first section have no owner and are dropped; this test also keeps
        // last() below from running on an empty list.
        if (eq < 0 || sections.isEmpty())
            continue;
        // Only the first "=" splits the line: "Options = a=b" gives key "Options" and value "a=b".
        sections.last().values.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return sections;
}

// The result points into the caller's list, which must outlive it and stay unchanged.
const IniSection* findSection(const QList<IniSection>& sections, const QString& name) {
    for (const auto& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// These two section names hold settings of the file itself, not a source.
bool isSourceSection(const QString& name) {
    return name.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) != 0 &&
           name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0;
}

QString systemDir() {
    const QString dir = qEnvironmentVariable("ODBCSYSINI");
    return dir.isEmpty() ? QStringLiteral("/etc") : dir;
}

} // namespace

QString odbcIniPath(OdbcScope scope) {
    if (scope == OdbcScope::System)
        return systemDir() + QStringLiteral("/odbc.ini");
    const QString user = qEnvironmentVariable("ODBCINI");
    return user.isEmpty() ? QDir::homePath() + QStringLiteral("/.odbc.ini") : user;
}

QString odbcInstIniPath() {
    return systemDir() + QStringLiteral("/odbcinst.ini");
}

QStringList odbcSourceNames(OdbcScope scope) {
    QStringList names;
    const auto sections = readIni(odbcIniPath(scope));
    for (const auto& s : sections)
        if (isSourceSection(s.name) && !names.contains(s.name, Qt::CaseInsensitive))
            names << s.name;
    // A source may be listed here without a section of its own; it still counts as existing.
    if (const IniSection* list = findSection(sections, QStringLiteral("ODBC Data Sources")))
        for (const auto& v : list->values)
            if (!names.contains(v.first, Qt::CaseInsensitive))
                names << v.first;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

bool odbcSourceExists(OdbcScope scope, const QString& source) {
    return odbcSourceNames(scope).contains(source, Qt::CaseInsensitive);
}

// The list's entry for the source comes first; its section's "Driver" value serves only when that
// entry is missing or empty.
QString odbcDriverName(OdbcScope scope, const QString& source) {
    const auto sections = readIni(odbcIniPath(scope));
    if (const IniSection* list = findSection(sections, QStringLiteral("ODBC Data Sources"))) {
        const QString d = list->value(source);
        if (!d.isEmpty())
            return d;
    }
    const IniSection* s = findSection(sections, source);
    return s && isSourceSection(s->name) ? s->value(QStringLiteral("Driver")) : QString();
}

QString odbcSourceValue(OdbcScope scope, const QString& source, const QString& key) {
    const auto sections = readIni(odbcIniPath(scope));
    const IniSection* s = findSection(sections, source);
    return s && isSourceSection(s->name) ? s->value(key) : QString();
}

QStringList odbcInstalledDrivers() {
    QStringList names;
    // Names keep the file's order, and repeated sections are not merged.
    for (const auto& s : readIni(odbcInstIniPath()))
        if (s.name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) != 0 &&
            s.name.compare(QLatin1String("ODBC Drivers"), Qt::CaseInsensitive) != 0)
            names << s.name;
    return names;
}

} // namespace ado
