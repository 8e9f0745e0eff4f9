#pragma once
// Profile text with Windows rules (the runtime's INI file underneath): section and key names
// compared ignoring case, order kept, blanks around names and values dropped, one pair of
// surrounding quotes removed from a value on reading, ";" comments. Files are Windows-1252.
// A missing file reads as empty; saving creates it.
// What the GIS files need beyond that: a section repeated further down continues the first
// one, keys before any section are dropped, numbers read with either decimal separator,
// YES/NO booleans, and a blank line between sections.

#include <QString>
#include <QStringList>
#include <memory>

namespace rtl {
class TMemIniFile;
}

namespace gis {

class GisIniFile {
public:
    GisIniFile();
    explicit GisIniFile(const QString& path); // loads the file when it exists
    GisIniFile(const GisIniFile& other);
    GisIniFile(GisIniFile&& other);
    GisIniFile& operator=(const GisIniFile& other);
    GisIniFile& operator=(GisIniFile&& other) noexcept;
    ~GisIniFile();

    const QString& fileName() const;
    void loadFromText(const QString& text);
    void loadFromLines(const QStringList& lines);
    QStringList toLines() const;
    QString toText() const;
    // Writes to fileName(); throws EGIS_Exception when the file cannot be written.
    void updateFile() const;
    void saveToFile(const QString& path) const;

    bool sectionExists(const QString& section) const; // an empty section exists too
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
    void clear();

private:
    std::unique_ptr<rtl::TMemIniFile> ini_;
};

} // namespace gis
