// The report library's localizer: chooses the language file "<folder>/<code>/reportgen.lng"
// and loads its translations, only while the environment variable "ReportgenUseLocalization"
// is exactly "YES". The language code also chooses the speller of numbers and dates in words,
// even when no file translates the interface. A language file is a text of "source=translation"
// lines (UTF-8, or Windows-1252 when not valid UTF-8); lines starting with ";" or "[" are skipped.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace reportgen {

class TLocalizer {
public:
    // The system's language code ("FRA" for French settings) and "<libraryFolder>Localization".
    explicit TLocalizer(const QString& libraryFolder,
                        const QString& moduleName = QStringLiteral("reportgen"),
                        const QString& systemLanguage = QString());

    bool CanLocalize() const { return m_canLocalize; }
    bool FollowSystemLanguage() const { return m_follow; }
    QString Language() const { return m_language; }
    QString LanguageFolder() const { return m_folder; }
    QString LanguageFile() const { return m_file; }
    bool IsFrench() const { return m_language == QLatin1String("FRA"); }
    bool IsEnglish() const { return m_language == QLatin1String("ENU"); }

    void SetLanguage(const QString& code);
    void SetLanguageDirectory(const QString& folder);
    void SetAutoDetectLanguageChanges(bool flag);
    bool Localize();
    void ToggleLanguage();
    // The system's settings changed: checks again with the system's language while following.
    void SystemSettingsChanged(const QString& systemLanguage);

    // The translation of an interface text; the text itself when none is loaded.
    QString Translate(const QString& text) const;
    // Runs after a language change that can translate (the library rebuilds its variables).
    void SetOnLanguageChanged(std::function<void()> handler) { m_onChanged = std::move(handler); }

    static bool SwitchOn();
    static QString SystemLanguageCode();

private:
    bool CheckLanguageFile(const QString& folder, const QString& code);
    bool LoadFile();

    bool m_canLocalize = false;
    bool m_follow = false;
    QString m_language;
    QString m_folder;
    QString m_file;
    QString m_module;
    QHash<QString, QString> m_translations;
    std::function<void()> m_onChanged;
};

// The library's one localizer (created on first use for the library's folder).
TLocalizer& Localizer();
// The language code that chooses words: the localizer's.
QString CurrentLanguage();

} // namespace reportgen
