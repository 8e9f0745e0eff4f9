#pragma once
// Chooses the library's language file and hands it to the localization pack.
//
// The file is <folder>/<language>/<library file name without extension>.lng; the folder is
// "Localization" beside the library by default and the language is the user's abbreviated
// language name ("FRA", "ENU", "DEU"). Nothing is translated until Localize. Every step is
// traced in "CartoLogs/QVLocaliser.log" below the current folder, whatever the log switch says.
//
// The application's setting-change handler is one global slot (ApplicationOnSettingChange);
// automatic detection chains into it and a locale change of the application fires it.

#include <QString>
#include <functional>

namespace qvcarto {

using TSettingChangeHandler = std::function<void()>;

// The application's setting-change handler (empty when none).
TSettingChangeHandler ApplicationOnSettingChange();
void SetApplicationOnSettingChange(TSettingChangeHandler handler);
// Runs the handler, as a change of the system settings does.
void NotifyApplicationSettingChange();

// Locale items of getLocaleString.
enum : int {
    LOCALE_SABBREVLANGNAME = 0x0003,
    LOCALE_SNATIVELANGNAME = 0x0004,
    LOCALE_SENGLANGUAGE = 0x1001,
    LOCALE_SISO639LANGNAME = 0x0059,
    LOCALE_SISO3166CTRYNAME = 0x005A,
};

// How a library's own variant differs from the framework's localizer.
struct TLocalizerOptions {
    // Where each step is traced; empty: the trace file below.
    std::function<void(const QString&)> Trace;
    QString TraceFile; // empty: "CartoLogs/QVLocaliser.log"
    // The folder Create checks first; empty: "Localization" beside the library.
    QString StartFolder;
    // Create takes the system language as current before its first check.
    bool TakeSystemLanguage = true;
    // SetLanguageDirectory and SetLanguage make their choice current only when its file exists.
    bool KeepOnlyFoundChoice = false;
    // The panel's wording: the check traced with its arguments in brackets and its outcome,
    // Create with the system language, the setters and Destroy not traced.
    bool PanelWording = false;
};

class TLocalizer {
public:
    TLocalizer();
    explicit TLocalizer(const TLocalizerOptions& options);
    // The plan editor's variant: its trace goes to traceFile (the plan editor gives
    // "QVLocaliser.log", in the current folder) instead of CartoLogs.
    explicit TLocalizer(const QString& traceFile);
    ~TLocalizer();
    TLocalizer(const TLocalizer&) = delete;
    TLocalizer& operator=(const TLocalizer&) = delete;

    void SetLanguageDirectory(const QString& directory);
    void SetLanguage(const QString& language);
    // Loads the current language file into the pack when it exists.
    void Localize();
    void SetAutoDetectLanguageChanges(bool value);
    bool AutoDetectLanguageChanges() const { return FAutoDetectLanguageChanges; }
    void LocalizeToSystemLocal();
    void OnApplicationSettingChange();

    const QString& CurrentLangName() const { return FCurrentLangName; }
    const QString& CurrentLangDirectory() const { return FCurrentLangDirectory; }
    const QString& CurrentLangFile() const { return FCurrentLangFile; }
    bool CanLocalize() const { return FCanLocalize; }

    static QString getSystemLangName();
    static QString getLocaleString(int item);
    // "Localization" beside the library.
    static QString defaultLanguageDirectory();

private:
    void doLanguageFileCheck(const QString& folder, const QString& language);
    void log(const QString& text) const;

    bool FCanLocalize = false;
    TSettingChangeHandler FOldApplicationOnChangeEvent;
    bool FAutoDetectLanguageChanges = false;
    QString FCurrentLangName;
    QString FCurrentLangDirectory;
    QString FCurrentLangFile;
    TLocalizerOptions FOptions;
    bool FHandlerInstalled = false;
};

} // namespace qvcarto
