/*
 * Picks a translation file by folder and language code and answers text look-ups from it. Every
 * change of folder or language goes through CheckLanguageFile, which alone accepts a new file and
 * then has LoadFile fill the translation table. Translate reads that table only while
 * m_canLocalize is set. The environment switch is read again at each check, so its effect can
 * change during a run.
 */
#include "ULocalizer.h"

#include "UGlobals.h"
#include "UTrace.h"

#include <Cp1252.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace reportgen {

// With the switch off or no file found, the folder is still remembered, so a later SetLanguage can
// search it.
TLocalizer::TLocalizer(const QString& libraryFolder, const QString& moduleName,
                       const QString& systemLanguage)
    : m_module(moduleName) {
    m_language = systemLanguage.isEmpty() ? SystemLanguageCode() : systemLanguage;
    m_folder = QDir(libraryFolder).filePath(QStringLiteral("Localization"));
    // The first check must see a change, so the folder is taken as unknown.
    const QString folder = m_folder;
    m_folder.clear();
    if (!CheckLanguageFile(folder, m_language))
        m_folder = folder;
}

// The comparison is exact and case-sensitive; an unset variable gives an empty array and so counts
// as off.
bool TLocalizer::SwitchOn() {
    return qgetenv("ReportgenUseLocalization") == "YES";
}

// Codes name the subfolders that are searched; a system language outside the five listed falls
// back to "FRA".
QString TLocalizer::SystemLanguageCode() {
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::French:
        return QStringLiteral("FRA");
    case QLocale::English:
        return QStringLiteral("ENU");
    case QLocale::German:
        return QStringLiteral("DEU");
    case QLocale::Spanish:
        return QStringLiteral("ESP");
    case QLocale::Italian:
        return QStringLiteral("ITA");
    default:
        return QStringLiteral("FRA");
    }
}

// Returns true only when a different folder or code led to an existing file. With folder
// "L/Localization" and code "ENU" it looks for "L/Localization/ENU/reportgen.lng". When that is
// missing, translation goes off but folder, language and file keep their former values.
bool TLocalizer::CheckLanguageFile(const QString& folder, const QString& code) {
    const bool on = SwitchOn();
    WriteTrace(QStringLiteral(" UseLocalization ") +
               (on ? QStringLiteral("YES") : QStringLiteral("NO")));
    m_canLocalize = on;
    if (!on || (folder == m_folder && code == m_language))
        return false;
    const QString file =
        QDir(QDir(folder).filePath(code)).filePath(m_module + QStringLiteral(".lng"));
    if (!QFileInfo(file).isFile()) {
        m_canLocalize = false;
        WriteTrace(QStringLiteral("Error ... Setting LanguageFile : ------->  ") +
                   QFileInfo(m_file).absoluteFilePath());
        return false;
    }
    m_canLocalize = true;
    m_folder = folder;
    m_language = code;
    m_file = file;
    WriteTrace(QStringLiteral("Setting LanguageFile : ------->  ") +
               QFileInfo(file).absoluteFilePath());
    LoadFile();
    return true;
}

bool TLocalizer::LoadFile() {
    if (m_file.isEmpty())
        return false;
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QString text =
        rtl::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : rtl::fromCp1252(QByteArrayView(bytes));
    // Cleared only once the file has been read, so a failed open keeps the earlier translations.
    m_translations.clear();
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('[')))
            continue;
        // The first "=" splits the line: "a=b=c" maps "a" to "b=c". Lines without "=" or starting
        // with it are skipped, and a repeated source text keeps its last translation.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            m_translations.insert(line.left(eq), line.mid(eq + 1));
    }
    return true;
}

// With folder and language unchanged the check only refreshes the switch, so the file is read
// again here to pick up edits.
bool TLocalizer::Localize() {
    CheckLanguageFile(m_folder, m_language);
    if (m_canLocalize && !LoadFile())
        m_canLocalize = false;
    return m_canLocalize;
}

void TLocalizer::SetLanguage(const QString& code) {
    if (code == m_language)
        return;
    // The handler runs after the new language and file are in place, so it can already translate
    // with them.
    if (CheckLanguageFile(m_folder, code) && m_onChanged)
        m_onChanged();
}

void TLocalizer::SetLanguageDirectory(const QString& folder) {
    WriteTrace(QStringLiteral("--> SetLanguageDirectory : ") + folder);
    if (QFileInfo(folder).isDir())
        CheckLanguageFile(folder, m_language);
}

void TLocalizer::SetAutoDetectLanguageChanges(bool flag) {
    WriteTrace(QStringLiteral("SetAutoDetectLanguageChanges : ") + BoolToOuiNon(flag));
    m_follow = flag;
}

void TLocalizer::ToggleLanguage() {
    const QString code =
        m_language == QLatin1String("FRA") ? QStringLiteral("ENU") : QStringLiteral("FRA");
    SetLanguage(code);
    // Words in numbers and dates follow the language even without a file that translates.
    m_language = code;
}

void TLocalizer::SystemSettingsChanged(const QString& systemLanguage) {
    if (!m_follow)
        return;
    WriteTrace(QStringLiteral(" WMSettingChange"));
    CheckLanguageFile(m_folder, systemLanguage);
}

QString TLocalizer::Translate(const QString& text) const {
    if (!m_canLocalize)
        return text;
    return m_translations.value(text, text);
}

TLocalizer& Localizer() {
    // Built at the first call; absolutePath has no trailing slash, so one is added.
    static TLocalizer localizer(QFileInfo(GetLibraryFileName()).absolutePath() + QLatin1Char('/'));
    return localizer;
}

QString CurrentLanguage() {
    return Localizer().Language();
}

} // namespace reportgen
