#include "GisIniFile.h"

#include "GisTypes.h"

#include "FormatSettings.h"
#include "IniFiles.h"
#include "RtlError.h"
#include "RtlFormat.h"
#include "RtlStrings.h"

#include <QHash>
#include <QSet>

namespace gis {

namespace {

// Name of a "[name]" line; false for any other line.
bool sectionHeader(const QString& line, QString& name) {
    const QString t = rtl::Trim(line);
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    name = rtl::Trim(t.mid(1, close < 0 ? -1 : close - 1));
    return true;
}

// The lines regrouped so that every section appears once, its later repeats appended to it,
// sections separated by one blank line; lines before the first section are dropped.
QStringList mergedSections(const QStringList& lines) {
    QStringList names;
    QList<QStringList> bodies;
    QHash<QString, qsizetype> byName;
    QStringList* body = nullptr;
    for (const QString& line : lines) {
        QString name;
        if (sectionHeader(line, name)) {
            const QString key = rtl::AnsiTextKey(name);
            auto it = byName.constFind(key);
            if (it == byName.constEnd()) {
                it = byName.insert(key, names.size());
                names << name;
                bodies.append(QStringList());
            }
            body = &bodies[*it];
        } else if (body && !rtl::Trim(line).isEmpty()) {
            body->append(line);
        }
    }
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            out << QString();
        out << u'[' + names[i] + u']' << bodies[i];
    }
    return out;
}

QStringList iniLines(const rtl::TMemIniFile& ini) {
    rtl::TStringList sl;
    ini.GetStrings(sl);
    return sl.toQStringList();
}

} // namespace

// An unnamed file starts empty: reading the null device spares Qt's warning about an empty name.
GisIniFile::GisIniFile() : ini_(std::make_unique<rtl::TMemIniFile>(QStringLiteral("/dev/null"))) {
    ini_->Rename(QString(), false);
}

GisIniFile::GisIniFile(const QString& path) : ini_(std::make_unique<rtl::TMemIniFile>(path)) {
    loadFromLines(iniLines(*ini_));
}

GisIniFile::GisIniFile(const GisIniFile& other) : GisIniFile() {
    *this = other;
}

// A moved-from file is left empty rather than unusable.
GisIniFile::GisIniFile(GisIniFile&& other) : GisIniFile() {
    ini_.swap(other.ini_);
}

GisIniFile& GisIniFile::operator=(const GisIniFile& other) {
    if (this != &other) {
        ini_->Rename(other.fileName(), false);
        ini_->SetStrings(rtl::TStringList(iniLines(*other.ini_)));
    }
    return *this;
}

GisIniFile& GisIniFile::operator=(GisIniFile&& other) noexcept {
    ini_.swap(other.ini_);
    return *this;
}

GisIniFile::~GisIniFile() = default;

const QString& GisIniFile::fileName() const {
    return ini_->FileName();
}

void GisIniFile::loadFromText(const QString& text) {
    rtl::TStringList sl;
    sl.SetText(text);
    loadFromLines(sl.toQStringList());
}

void GisIniFile::loadFromLines(const QStringList& lines) {
    ini_->SetStrings(rtl::TStringList(mergedSections(lines)));
}

QStringList GisIniFile::toLines() const {
    QStringList out = iniLines(*ini_);
    if (!out.isEmpty() && !out.last().isEmpty())
        out << QString();
    return out;
}

QString GisIniFile::toText() const {
    return ini_->ToText();
}

void GisIniFile::updateFile() const {
    saveToFile(fileName());
}

void GisIniFile::saveToFile(const QString& path) const {
    const QString own = fileName();
    ini_->Rename(path, false);
    try {
        ini_->UpdateFile();
    } catch (const rtl::EIniFileException&) {
        ini_->Rename(own, false);
        throw EGIS_Exception(QStringLiteral("Impossible d'écrire le fichier %1").arg(path));
    }
    ini_->Rename(own, false);
}

bool GisIniFile::sectionExists(const QString& section) const {
    return ini_->SectionHeaderExists(section.trimmed());
}

QStringList GisIniFile::sections() const {
    return ini_->ReadSections();
}

QStringList GisIniFile::keys(const QString& section) const {
    // A key repeated in a section is read from its first line only.
    QStringList out;
    QSet<QString> seen;
    for (const QString& key : ini_->ReadSection(section.trimmed())) {
        const QString k = rtl::AnsiTextKey(key);
        if (!seen.contains(k)) {
            seen.insert(k);
            out << key;
        }
    }
    return out;
}

bool GisIniFile::valueExists(const QString& section, const QString& key) const {
    return ini_->ValueExists(section.trimmed(), key.trimmed());
}

QString GisIniFile::readString(const QString& section, const QString& key,
                               const QString& def) const {
    return ini_->ReadString(section.trimmed(), key.trimmed(), def);
}

int GisIniFile::readInteger(const QString& section, const QString& key, int def) const {
    return ini_->ReadInteger(section.trimmed(), key.trimmed(), def);
}

double GisIniFile::readFloat(const QString& section, const QString& key, double def) const {
    // Files written on either side of the Channel: ',' and '.' both mark the decimals.
    QString v = readString(section, key);
    v.replace(u',', u'.');
    double r = 0;
    return rtl::TryStrToFloat(v, r, rtl::FormatSettings::Invariant()) ? r : def;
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
    const QString name = section.trimmed();
    if (!sectionExists(name)) {
        // A new section goes at the end, after a blank line.
        if (!ini_->LastLine().isEmpty())
            ini_->AppendLine(QString());
    }
    ini_->WriteString(name, key.trimmed(), value);
}

void GisIniFile::deleteKey(const QString& section, const QString& key) {
    // Repeats of the key were never readable; they go with it.
    while (valueExists(section, key))
        ini_->DeleteKey(section.trimmed(), key.trimmed());
}

void GisIniFile::eraseSection(const QString& section) {
    ini_->EraseSection(section.trimmed());
}

void GisIniFile::clear() {
    ini_->Clear();
}

} // namespace gis
