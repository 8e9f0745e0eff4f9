#pragma once
// The localization pack under the localizer wrappers: one global translator that loads a
// language file and answers the translations of the library's forms and texts.
//
// Language file (".lng", UTF-8 with or without byte-order mark, else Windows-1252):
//   ; comment (also "#")
//   [TWaitingBar]                     context: the form or unit class; "*" applies everywhere
//   Chargement des emplacements...=Loading locations...
// The source text runs to the first "=" that is not escaped; both sides take the escapes
// \n, \t, \= and \\. Lines without "=" are ignored. A later entry of a source replaces an
// earlier one of the same context.
//
// Loading installs the translations into the application (when one exists), so that forms
// receive a language-change event and callers of QCoreApplication::translate get them.
// Untranslated texts come back unchanged.

#include <QHash>
#include <QString>

namespace qvcarto {

class TLanguageFile {
public:
    // False when the file cannot be read; the entries then stay empty.
    bool LoadFromFile(const QString& path);
    void Parse(const QString& content);
    // The translation of source in context, else of "*"; false when there is none.
    bool Lookup(const QString& context, const QString& source, QString& translation) const;
    int Count() const;
    void Clear() { entries_.clear(); }

private:
    QHash<QString, QHash<QString, QString>> entries_;
};

class TLocalizationPack {
public:
    static TLocalizationPack& Instance();

    bool AutoTranslate() const { return autoTranslate_; }
    void SetAutoTranslate(bool on) { autoTranslate_ = on; }
    // Loads the file as the current translations; false (and no change) when unreadable.
    bool LoadLanguageFile(const QString& path);
    const QString& LanguageFile() const { return file_; }
    // The translation, or source itself when the file has none.
    QString Translate(const QString& context, const QString& source) const;
    bool Find(const QString& context, const QString& source, QString& translation) const;
    void Clear();

private:
    TLocalizationPack() = default;
    void install();

    TLanguageFile language_;
    QString file_;
    bool autoTranslate_ = false;
    bool installed_ = false;
};

} // namespace qvcarto
