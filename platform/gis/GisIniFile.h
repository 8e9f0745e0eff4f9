#pragma once
// Profile text with Windows rules: section and key names compared ignoring case, order of
// sections and keys kept, blanks around names and values dropped, one pair of surrounding
// quotes removed from a value on reading, lines starting with ";" ignored. Files are read and
// written in Windows-1252. A missing file reads as empty; saving creates it.

#include <QList>
#include <QString>
#include <QStringList>

namespace gis {

class GisIniFile {
public:
    GisIniFile() = default;
    explicit GisIniFile(const QString& path); // loads the file when it exists

    const QString& fileName() const { return path_; }
    void loadFromText(const QString& text);
    void loadFromLines(const QStringList& lines);
    QStringList toLines() const;
    QString toText() const;
    // Writes to fileName(); throws EGIS_Exception when the file cannot be written.
    void updateFile() const;
    void saveToFile(const QString& path) const;

    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    double readFloat(const QString& section, const QString& key, double def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    void clear() { sections_.clear(); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* find(const QString& section) const;
    Section* find(const QString& section);

    QString path_;
    QList<Section> sections_;
};

} // namespace gis
