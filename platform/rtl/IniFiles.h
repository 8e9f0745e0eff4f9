// INI files with the classic profile-file rules: section and key names case-insensitive,
// lines kept in their order (comments ';' included), first section/key of a name wins,
// values trimmed of blanks and stripped of one pair of quotes around the whole value,
// cp1252 text (a UTF-8 byte-order mark is honoured and kept), CR LF on write.
// A missing file reads as empty. Saving writes a temporary file then renames it, so a failed
// save leaves the old file whole; the failure raises EIniFileException.
//
// TIniFile writes the file at once on every change (and rereads it when another writer
// changed it); TMemIniFile works in memory until UpdateFile.
#pragma once

#include "RtlDateTime.h"
#include "StringList.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace rtl {

class IniDocument;

enum class TIniEncoding { Cp1252, Utf8 };

class TCustomIniFile {
public:
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const QString& FileName() const { return m_fileName; }

    bool SectionExists(const QString& section) const;       // true when it holds at least one key
    bool SectionHeaderExists(const QString& section) const; // a header alone is enough
    bool ValueExists(const QString& section, const QString& ident) const;
    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // "0x1F" read as hexadecimal; anything unreadable gives the default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    // "0" false, another number true, anything else the default.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value); // "1" / "0"
    // Read and written with the default format settings (French decimal comma).
    double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
    void WriteFloat(const QString& section, const QString& ident, double value);
    TDateTime ReadDate(const QString& section, const QString& ident, TDateTime defaultValue) const;
    TDateTime ReadDateTime(const QString& section, const QString& ident,
                           TDateTime defaultValue) const;
    TDateTime ReadTime(const QString& section, const QString& ident, TDateTime defaultValue) const;
    void WriteDate(const QString& section, const QString& ident, TDateTime value);
    void WriteDateTime(const QString& section, const QString& ident, TDateTime value);
    void WriteTime(const QString& section, const QString& ident, TDateTime value);

    // Key names of a section, in file order (strings cleared first).
    void ReadSection(const QString& section, TStringList& strings) const;
    QStringList ReadSection(const QString& section) const;
    void ReadSections(TStringList& strings) const;
    QStringList ReadSections() const;
    // "key=value" lines of a section, values as ReadString gives them.
    void ReadSectionValues(const QString& section, TStringList& strings) const;
    QStringList ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // The whole text as it would be written.
    QString ToText() const;

protected:
    TCustomIniFile(const QString& fileName, TIniEncoding encoding);
    virtual void refresh() const {}
    virtual void changed() {}
    void loadFromDisk() const;
    void saveToDisk() const;

    QString m_fileName;
    TIniEncoding m_encoding;
    std::unique_ptr<IniDocument> m_doc;
};

// Every write goes to disk at once.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& fileName, TIniEncoding encoding = TIniEncoding::Cp1252);
    ~TIniFile() override;
    void UpdateFile() {} // nothing pending

protected:
    void refresh() const override;
    void changed() override;

private:
    mutable QByteArray m_stamp;
};

// Read once at creation; changes stay in memory until UpdateFile.
class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(const QString& fileName, TIniEncoding encoding = TIniEncoding::Cp1252);
    ~TMemIniFile() override;
    void UpdateFile();
    // Takes another file name; reload true rereads the content from it.
    void Rename(const QString& fileName, bool reload);
    void Clear();
    // The last line of the text (empty when there is none); a raw line added at the end.
    QString LastLine() const;
    void AppendLine(const QString& line);
    // The text as lines / replaced from lines.
    void GetStrings(TStringList& strings) const;
    void SetStrings(const TStringList& strings);
};

} // namespace rtl
