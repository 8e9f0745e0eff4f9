/*
 * Works out which language file belongs to a folder and a language, remembers the last one found,
 * and passes it to the localization pack on request. Choosing and loading are separate steps: the
 * setters and the system-language check only select a file, and Localize loads it. With automatic
 * detection on, the localizer puts itself into the process-wide handler slot, which an event
 * filter on the application fires on a locale change; it then calls the handler it replaced,
 * selects again and loads. Turning detection off or destroying the localizer puts the earlier
 * handler back.
 */
#include "QVLocalizer.h"

#include "CartoLog_p.h"
#include "QVLocalizationPack.h"
#include "RtlFiles.h"
#include "QVModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QObject>

namespace qvcarto {

namespace {

const QString kLocalizerLog = QStringLiteral("CartoLogs/QVLocaliser.log");

TSettingChangeHandler& settingChangeSlot() {
    static TSettingChangeHandler handler;
    return handler;
}

// A locale change of the application is the system's setting change here.
class SettingChangeWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
            NotifyApplicationSettingChange();
        return false;
    }
};

void watchApplication() {
    static bool installed = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application the flag stays false, so a later handler change tries again; once it
    // is set, no second filter can fire the handler twice.
    if (installed || !app)
        return;
    app->installEventFilter(new SettingChangeWatcher);
    installed = true;
}

// The user's locale as "ll_CC": the message settings first, "C" and "POSIX" skipped.
QLocale userLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        // Cuts off encoding and modifier: fr_FR.UTF-8 and fr_FR@euro both give fr_FR, and C.UTF-8
        // gives C, which is skipped.
        const QString base = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (base.isEmpty() || base == QLatin1String("C") || base == QLatin1String("POSIX"))
            continue;
        const QLocale locale(base);
        // A name Qt cannot parse turns into the C locale, so the next variable gets its turn.
        if (locale.language() != QLocale::C)
            return locale;
    }
    return QLocale::system();
}

struct AbbreviatedName {
    const char* locale;
    const char* name;
};

// The abbreviated names the hosts' language folders are called after.
constexpr AbbreviatedName kAbbreviated[] = {
    {"fr_FR", "FRA"}, {"fr_BE", "FRB"}, {"fr_CA", "FRC"}, {"fr_CH", "FRS"}, {"fr_LU", "FRL"},
    {"fr_MC", "FRM"}, {"en_US", "ENU"}, {"en_GB", "ENG"}, {"en_AU", "ENA"}, {"en_CA", "ENC"},
    {"en_NZ", "ENZ"}, {"en_IE", "ENI"}, {"de_DE", "DEU"}, {"de_AT", "DEA"}, {"de_CH", "DES"},
    {"de_LU", "DEL"}, {"es_ES", "ESN"}, {"es_MX", "ESM"}, {"it_IT", "ITA"}, {"it_CH", "ITS"},
    {"nl_NL", "NLD"}, {"nl_BE", "NLB"}, {"pt_PT", "PTG"}, {"pt_BR", "PTB"}, {"ca_ES", "CAT"},
    {"pl_PL", "PLK"}, {"sv_SE", "SVE"}, {"da_DK", "DAN"}, {"nb_NO", "NOR"}, {"fi_FI", "FIN"},
};

// The language alone, for a country that has no name of its own above.
constexpr AbbreviatedName kByLanguage[] = {
    {"fr", "FRA"}, {"en", "ENU"}, {"de", "DEU"}, {"es", "ESN"}, {"it", "ITA"},
    {"nl", "NLD"}, {"pt", "PTG"}, {"ca", "CAT"}, {"pl", "PLK"}, {"sv", "SVE"},
};

} // namespace

TSettingChangeHandler ApplicationOnSettingChange() {
    return settingChangeSlot();
}

void SetApplicationOnSettingChange(TSettingChangeHandler handler) {
    // Replaces the handler without chaining; a caller that wants the former one to run must fetch
    // and keep it first.
    settingChangeSlot() = std::move(handler);
    watchApplication();
}

void NotifyApplicationSettingChange() {
    // Runs a copy, so a handler that changes the slot while it runs does not destroy the function
    // being executed.
    const TSettingChangeHandler handler = settingChangeSlot();
    if (handler)
        handler();
}

QString TLocalizer::getSystemLangName() {
    return getLocaleString(LOCALE_SABBREVLANGNAME);
}

QString TLocalizer::getLocaleString(int item) {
    const QLocale locale = userLocale();
    const QString name = locale.name(); // "fr_FR"
    switch (item) {
    case LOCALE_SABBREVLANGNAME: {
        // The exact locale wins, then the language: fr_BE gives FRB, fr_SN has no entry and falls
        // to FRA, and ja_JP is in neither table and gives the three-letter code JPN.
        for (const AbbreviatedName& a : kAbbreviated)
            if (name == QLatin1String(a.locale))
                return QLatin1String(a.name);
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        for (const AbbreviatedName& a : kByLanguage)
            if (language == QLatin1String(a.locale))
                return QLatin1String(a.name);
        const QString iso3 =
            QLocale::languageToCode(locale.language(), QLocale::ISO639Part2).toUpper();
        return iso3.isEmpty() ? QStringLiteral("ENU") : iso3;
    }
    case LOCALE_SNATIVELANGNAME:
        return locale.nativeLanguageName();
    case LOCALE_SENGLANGUAGE:
        return QLocale::languageToString(locale.language());
    case LOCALE_SISO639LANGNAME:
        return name.section(QLatin1Char('_'), 0, 0);
    case LOCALE_SISO3166CTRYNAME:
        return name.section(QLatin1Char('_'), 1, 1);
    default:
        return {};
    }
}

QString TLocalizer::defaultLanguageDirectory() {
    const QString module = getModuleFileName();
    const QString base = module.isEmpty() ? QDir::currentPath() : QFileInfo(module).absolutePath();
    return base + QStringLiteral("/Localization");
}

void TLocalizer::log(const QString& text) const {
    // A Trace callback takes the text in place of the file. It is called from the constructor and
    // the destructor too, so whatever it refers to must outlive the localizer.
    if (FOptions.Trace)
        FOptions.Trace(text);
    else
        cartoAppendLog(FOptions.TraceFile.isEmpty() ? kLocalizerLog : FOptions.TraceFile, text);
}

TLocalizer::TLocalizer() : TLocalizer(TLocalizerOptions()) {}

TLocalizer::TLocalizer(const QString& traceFile)
    : TLocalizer([&traceFile] {
          TLocalizerOptions o;
          o.TraceFile = traceFile;
          return o;
      }()) {}

TLocalizer::TLocalizer(const TLocalizerOptions& options) : FOptions(options) {
    log(QStringLiteral(">TLocalizer.Create"));
    FAutoDetectLanguageChanges = false;
    const QString system = getSystemLangName();
    if (FOptions.PanelWording)
        log(QStringLiteral(" GetSystemLocal => ") + system);
    // Set before the check, so the language stays current even when no file is found; without this
    // option it stays empty until a check succeeds or a setter fills it.
    if (FOptions.TakeSystemLanguage)
        FCurrentLangName = system;
    // No folder is current yet, so the check runs.
    doLanguageFileCheck(FOptions.StartFolder.isEmpty() ? defaultLanguageDirectory()
                                                       : FOptions.StartFolder,
                        system);
    TLocalizationPack::Instance().SetAutoTranslate(true);
    log(QStringLiteral("<TLocalizer.Create"));
}

// The installed handler holds this object's address, so it must leave the slot here. Localizers
// that overlap have to end in reverse order, because each puts back the handler it found.
TLocalizer::~TLocalizer() {
    if (!FOptions.PanelWording)
        log(QStringLiteral(">TLocalizer.Destroy"));
    // Only a handler of ours is taken out: someone else's stays in place.
    if (FHandlerInstalled)
        SetApplicationOnSettingChange(FOldApplicationOnChangeEvent);
    if (!FOptions.PanelWording)
        log(QStringLiteral("<TLocalizer.Destroy"));
}

void TLocalizer::doLanguageFileCheck(const QString& folder, const QString& language) {
    if (FOptions.PanelWording)
        log(QStringLiteral(">TLocalizer.doLanguageFileCheck (") + folder + QStringLiteral(") (") +
            language + QLatin1Char(')'));
    else
        log(QStringLiteral(">TLocalizer.doLanguageFileCheck ") + folder + QLatin1Char(' ') + language);
    // An unchanged pair skips the check and leaves FCanLocalize as it was.
    if (folder != FCurrentLangDirectory || language != FCurrentLangName) {
        // Only the last extension goes: with folder /opt/app/Localization, language FRA and module
        // libdemo.so the path is /opt/app/Localization/FRA/libdemo.lng.
        const QString name = QFileInfo(getModuleFileName()).completeBaseName();
        const QString path = rtl::IncludeTrailingPathDelimiter(folder) +
                             rtl::IncludeTrailingPathDelimiter(language) + name +
                             QStringLiteral(".lng");
        // On a miss this turns false while this method leaves directory, language and file at
        // their last values, so Localize does nothing until a later check finds a file.
        FCanLocalize = rtl::FileExists(path);
        if (FCanLocalize) {
            FCurrentLangDirectory = folder;
            FCurrentLangName = language;
            FCurrentLangFile = path;
            log(FOptions.PanelWording ? QStringLiteral("CanLocalize => Setting LanguageFile : ") + path
                                      : QStringLiteral(" TLocalizer Setting LanguageFile : ------->  ") + path);
        } else if (FOptions.PanelWording) {
            log(QStringLiteral("Error ... Setting LanguageFile : ") + path);
        } else {
            log(QStringLiteral(" TLocalizer Error ... Setting LanguageFile : ------->  ") +
                FCurrentLangFile);
        }
    }
    log(QStringLiteral("<TLocalizer.doLanguageFileCheck"));
}

void TLocalizer::SetLanguageDirectory(const QString& directory) {
    if (!FOptions.PanelWording)
        log(QStringLiteral(">TLocalizer.SetLanguageDirectory ") + directory);
    if (rtl::DirectoryExists(directory)) {
        doLanguageFileCheck(directory, FCurrentLangName);
        // Keeps the folder even without a file for the language, so that a following SetLanguage
        // looks in it.
        if (!FOptions.KeepOnlyFoundChoice)
            FCurrentLangDirectory = directory;
    }
    if (!FOptions.PanelWording)
        log(QStringLiteral("<TLocalizer.SetLanguageDirectory"));
}

void TLocalizer::SetLanguage(const QString& language) {
    if (!FOptions.PanelWording)
        log(QStringLiteral(">TLocalizer.SetLanguage ") + language);
    if (language != FCurrentLangName) {
        doLanguageFileCheck(FCurrentLangDirectory, language);
        if (!FOptions.KeepOnlyFoundChoice)
            FCurrentLangName = language;
    }
    if (!FOptions.PanelWording)
        log(QStringLiteral("<TLocalizer.SetLanguage"));
}

void TLocalizer::Localize() {
    log(QStringLiteral(">TLocalizer.Localize"));
    if (FCanLocalize && rtl::FileExists(FCurrentLangFile))
        TLocalizationPack::Instance().LoadLanguageFile(rtl::ToNativePath(FCurrentLangFile));
    log(QStringLiteral("<TLocalizer.Localize"));
}

void TLocalizer::SetAutoDetectLanguageChanges(bool value) {
    // Without this test, switching on twice would save this localizer's own handler as the old
    // one, and a setting change would then call itself without end.
    if (value == FAutoDetectLanguageChanges)
        return;
    FAutoDetectLanguageChanges = value;
    if (value) {
        FOldApplicationOnChangeEvent = ApplicationOnSettingChange();
        SetApplicationOnSettingChange([this] { OnApplicationSettingChange(); });
        FHandlerInstalled = true;
        // Selects the file of the system language but does not load it; that waits for Localize or
        // a setting change.
        LocalizeToSystemLocal();
    } else {
        SetApplicationOnSettingChange(FOldApplicationOnChangeEvent);
        FOldApplicationOnChangeEvent = nullptr;
        FHandlerInstalled = false;
    }
}

void TLocalizer::LocalizeToSystemLocal() {
    const QString language = getSystemLangName();
    qDebug().noquote() << QStringLiteral("LocalizeToSystemLocal : ------->  ") + language;
    doLanguageFileCheck(FCurrentLangDirectory, language);
}

void TLocalizer::OnApplicationSettingChange() {
    // The handler found earlier runs first; the pack is then loaded even when the language is
    // unchanged, and keeps its old texts when the new language has no file.
    if (FOldApplicationOnChangeEvent)
        FOldApplicationOnChangeEvent();
    LocalizeToSystemLocal();
    Localize();
}

} // namespace qvcarto
