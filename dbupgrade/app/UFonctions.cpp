/*
 * Provides the program's shared services: stamped text files, traces, text and date helpers,
 * registry access, file copying and phonetic keys. The constructor derives the file paths from the
 * program's location. LogError, WriteLog, WriteLogLines and WriteSqlTrace share WriteStamped,
 * which ends in appendBytes; script lines go to a file kept open instead. Trace has its own format
 * and writes only while TracingOn is set, which InitTrace does when it finds the trace file.
 */
#include "UFonctions.h"

#include "Cp1252.h"
#include "Registry.h"
#include "RtlOwnFile.h"
#include "UData.h"
#include "ULog.h"
#include "UOptions.h"
#include "UPrivateFile.h"
#include "soundkey32/soundkey32.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

namespace dbupgrade {

using namespace database;

cFonctions* Fonctions = nullptr;

namespace {

void appendBytes(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    // Traces and scripts carry statements with their values (names, passwords).
    if (!OpenPrivateFile(f, QIODevice::WriteOnly | QIODevice::Append) ||
        f.write(bytes) != bytes.size())
        throw EInOutError(
            QStringLiteral("Impossible d'écrire dans le fichier %1").arg(file).toStdString());
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here although
    // write took them all.
    f.close();
    if (f.error() != QFileDevice::NoError)
        throw EInOutError(
            QStringLiteral("Impossible d'écrire dans le fichier %1").arg(file).toStdString());
}

QString nowStamp() {
    return commun::LogTimeStamp(QDateTime::currentDateTime());
}

} // namespace

cFonctions::cFonctions() : cFonctions(QCoreApplication::applicationFilePath()) {}

cFonctions::cFonctions(const QString& programPath) {
    const QFileInfo program(programPath);
    ProgramFolder = AddPathDelimiter(program.absolutePath());
    // Only the last suffix goes: /opt/maj/upg.2.bin gives upg.2.log and upg.2.trc in /opt/maj/,
    // while the error file and the SQL trace have fixed names.
    const QString name = program.completeBaseName();
    LogFile = ProgramFolder + name + QStringLiteral(".log");
    ErrorFile = ProgramFolder + QStringLiteral("Moucharddbupgrade.txt");
    TraceFile = ProgramFolder + name + QStringLiteral(".trc");
    SqlTraceFile = ProgramFolder + QStringLiteral("SQL.trc");
    const QString temp = QDir::tempPath();
    // The empty path is tested here because AddPathDelimiter would turn it into "/", the root.
    TempFolder = temp.isEmpty() ? ProgramFolder : AddPathDelimiter(temp);
}

QString cFonctions::AddPathDelimiter(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void cFonctions::WriteStamped(const QString& file, const QString& message, const QString& detail1,
                              const QString& detail2) {
    QStringList details;
    // An empty detail gets no line; the list overload below writes even its empty entries.
    for (const QString& d : {detail1, detail2})
        if (!d.isEmpty())
            details << d;
    WriteStamped(file, message, details);
}

void cFonctions::WriteStamped(const QString& file, const QString& message,
                              const QStringList& details) {
    // Each part one line: a value from the site could otherwise start a line of its own.
    QString text;
    // Looked up before writing, since the append creates the file: the first entry starts at the
    // top, later ones after two line ends.
    if (QFileInfo::exists(file))
        text += QStringLiteral("\r\n\r\n");
    text += nowStamp() + QStringLiteral("\r\n") + rtl::EscapeLineBreaks(message) +
            QStringLiteral("\r\n");
    for (const QString& d : details)
        text += rtl::EscapeLineBreaks(d) + QStringLiteral("\r\n");
    appendBytes(file, rtl::toCp1252(text));
}

void cFonctions::LogError(const QString& message, const QString& detail1, const QString& detail2) {
    WriteStamped(ErrorFile, message, detail1, detail2);
}

void cFonctions::WriteLog(const QString& message, const QString& detail1, const QString& detail2) {
    WriteStamped(LogFile, message, detail1, detail2);
}

void cFonctions::WriteLogLines(const QString& message, const QStringList& lines) {
    WriteStamped(LogFile, message, lines);
}

void cFonctions::WriteSqlTrace(const QString& statement, const QString& detail1,
                               const QString& detail2) {
    WriteStamped(SqlTraceFile, statement, detail1, detail2);
}

void cFonctions::AppendScriptLine(const QString& file, const QString& statement) {
    // A step writes one line a statement: the script stays open between them.
    bool existed = false;
    QFile* f = AppendPrivateFile(file, &existed);
    QString text;
    if (existed)
        text += QStringLiteral("\r\n");
    // The statement keeps its own line breaks, unlike log entries, and gets its semicolon here, so
    // callers pass it without one.
    text += statement + QStringLiteral(";\r\n");
    const QByteArray bytes = rtl::toCp1252(text);
    if (!f || f->write(bytes) != bytes.size()) {
        if (f)
            f->close();
        throw EInOutError(
            QStringLiteral("Impossible d'écrire dans le fichier %1").arg(file).toStdString());
    }
}

void cFonctions::Trace(const QString& message, const QString& detail1, const QString& detail2) {
    if (!TracingOn)
        return;
    QString text = nowStamp() + QStringLiteral(" - ") + Indentation +
                   rtl::EscapeLineBreaks(message) + QStringLiteral("\r\n");
    // Detail lines have 24 blanks in place of the stamp, then the same indentation as the message.
    const QString pad(24, u' ');
    if (!detail1.isEmpty())
        text += pad + Indentation + rtl::EscapeLineBreaks(detail1) + QStringLiteral("\r\n");
    if (!detail2.isEmpty())
        text += pad + Indentation + rtl::EscapeLineBreaks(detail2) + QStringLiteral("\r\n");
    appendBytes(TraceFile, rtl::toCp1252(text));
}

void cFonctions::Indent() {
    Indentation += QStringLiteral("   ");
}

void cFonctions::Unindent() {
    Indentation.chop(qMin(3, int(Indentation.size())));
}

bool cFonctions::InitTrace() {
    // The file's presence is the switch, and removing it makes the new trace start empty. A second
    // call would find no file and turn tracing off, or delete what had been traced since.
    TracingOn = QFileInfo::exists(TraceFile);
    if (TracingOn)
        QFile::remove(TraceFile);
    return TracingOn;
}

bool cFonctions::InitSqlTrace() {
    // Same switch by presence, but the answer is only returned: WriteSqlTrace does not consult it
    // and leaves that to its callers.
    const bool on = QFileInfo::exists(SqlTraceFile);
    if (on)
        QFile::remove(SqlTraceFile);
    return on;
}

QString cFonctions::PhoneticKey(const QString& text) const {
    char input[SOUNDKEY32_BUFFER_SIZE] = {};
    char output[SOUNDKEY32_BUFFER_SIZE] = {};
    char exclusions[SOUNDKEY32_BUFFER_SIZE] = {};
    // Longer names are keyed on their first characters: the buffers hold no more.
    const QByteArray bytes = rtl::toCp1252(text).left(SOUNDKEY32_MAX_INPUT);
    std::copy(bytes.begin(), bytes.end(), input);
    // Loaded from the program's folder only, and freed after every key.
    QLibrary library(ProgramFolder + QStringLiteral("soundkey32.so"));
    // A missing library, a missing symbol or a negative return all give an empty key rather than
    // an error.
    if (!library.load())
        return {};
    QString key;
    if (auto fn = reinterpret_cast<soundkey_function>(library.resolve("soundkey"))) {
        if (fn(input, output, exclusions, SOUNDKEY32_GUARD) >= 0)
            key = rtl::fromCp1252(static_cast<const char*>(output));
    }
    library.unload();
    return key;
}

QString cFonctions::RemoveAccentsUpper(const QString& text) {
    static const QString from =
        QStringLiteral("àâáãäåçèéêëìíîïñòóôõöùúûüýÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖÙÚÛÜÝ");
    // Matches from position by position, 54 characters each; a letter added to one needs its
    // counterpart at the same place in the other. Éléonore becomes ELEONORE, while a character
    // outside both the list and a to z, such as œ, stays.
    static const QString to =
        QStringLiteral("AAAAAACEEEEIIIINOOOOOUUUUYYAAAAAACEEEEIIIIDNOOOOOUUUUY");
    QString out = text;
    for (QChar& c : out) {
        const int i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
        else if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString cFonctions::RemoveAccentsLower(const QString& text) {
    // This list holds small letters only, so capitals pass unchanged: Été becomes Éte.
    static const QString from = QStringLiteral("àâäèéêëîïôöüûÿ");
    static const QString to = QStringLiteral("aaaeeeeiioouuy");
    QString out = text;
    for (QChar& c : out) {
        const int i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return out;
}

bool cFonctions::IsZeroText(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("0"))
        return true;
    // Accepts zeros around one kind of separator, the comma being tried first: "0,00" and "0.0"
    // count as zero, "0,0.0" does not, nor does "00", which has no separator.
    auto only = [&](QChar sep) {
        for (QChar c : text)
            if (c != u'0' && c != sep)
                return false;
        return true;
    };
    if (text.contains(u','))
        return only(u',');
    if (text.contains(u'.'))
        return only(u'.');
    return false;
}

bool cFonctions::IsYyyymmdd(const QString& text) {
    if (text.size() != 8)
        return false;
    bool okY, okM, okD;
    const int y = text.mid(0, 4).toInt(&okY);
    const int m = text.mid(4, 2).toInt(&okM);
    const int d = text.mid(6, 2).toInt(&okD);
    // Three numbers are not enough: 20240230 is refused because February has no 30th.
    return okY && okM && okD && QDate::isValid(y, m, d);
}

QDate cFonctions::DateFromYyyymmdd(const QString& text) {
    // Dashes go first, so 2024-03-15 and 20240315 give the same date.
    const QString t = QString(text).remove(u'-');
    if (!IsYyyymmdd(t))
        return {};
    return QDate(t.mid(0, 4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

QDateTime cFonctions::DateTimeFromText(const QString& date, const QString& time) {
    if (date.isEmpty())
        return {};
    bool okY, okM, okD;
    // No dashes are removed here, unlike in DateFromYyyymmdd: 2024-03-15 would read its month from
    // "-0" and throw.
    const int y = date.mid(0, 4).toInt(&okY);
    const int m = date.mid(4, 2).toInt(&okM);
    const int d = date.right(2).toInt(&okD);
    if (!okY || !okM || !okD || !QDate::isValid(y, m, d))
        throw std::invalid_argument("date invalide");
    QTime t(0, 0);
    if (!time.isEmpty()) {
        bool okH, okN;
        // Takes the first two and last two characters, so 0930 and 09:30 both mean half past nine;
        // the text must end with the minutes.
        const int h = time.left(2).toInt(&okH);
        const int n = time.right(2).toInt(&okN);
        if (!okH || !okN || !QTime::isValid(h, n, 0))
            throw std::invalid_argument("heure invalide");
        t = QTime(h, n);
    }
    return QDateTime(QDate(y, m, d), t);
}

QString cFonctions::GetDelimitedItem(const QString& text, int n, const QString& separator) {
    if (n < 1)
        throw std::out_of_range("index de liste hors limites");
    // Counting starts at 1 and empty items count: in "a;;c" split on ";" item 2 is empty and item
    // 3 is c. Past the end the result is empty as well.
    const QStringList items = text.split(separator);
    return n <= items.size() ? items.at(n - 1) : QString();
}

QString cFonctions::ReadRegistryString(const QString& key, const QString& name,
                                       const QString& defaultValue) {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, key, name);
    if (!v)
        return defaultValue;
    return v->kind == registry::ValueKind::Integer ? QString::number(v->dword) : v->text;
}

int cFonctions::ReadRegistryInteger(const QString& key, const QString& name, int defaultValue) {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, key, name);
    // A value stored as text is not converted, so "1" gives the default; ReadRegistryBool does the
    // same.
    if (!v || v->kind != registry::ValueKind::Integer)
        return defaultValue;
    return int(v->dword);
}

bool cFonctions::ReadRegistryBool(const QString& key, const QString& name, bool defaultValue) {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, key, name);
    if (!v || v->kind != registry::ValueKind::Integer)
        return defaultValue;
    return v->dword != 0;
}

void cFonctions::WriteRegistryString(const QString& key, const QString& name,
                                     const QString& value) {
    registry::TRegistry reg(registry::HKEY_CURRENT_USER);
    if (reg.OpenKey(key, true))
        reg.WriteString(name, value);
}

bool cFonctions::IsTestMode() const {
    // Options can be null, so it is tested before use.
    return UnderDebugger() || (Options && Options->TestMode);
}

bool cFonctions::CopyFileForced(const QString& source, const QString& destination,
                                bool failIfExists) {
    const QFileInfo target(destination);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    // exists follows links and is false for a dangling one, hence the second test.
    if (failIfExists && (target.exists() || target.isSymLink()))
        return false;
    // A copy of a database carries its data: owner-only, as every file the program writes, and
    // never written through a link or into another user's file left under the name.
    QFile in(source), out(destination);
    // The source is opened first, so an unreadable one leaves an existing destination untouched by
    // the truncation.
    if (!in.open(QIODevice::ReadOnly) ||
        !database::OpenPrivateFile(out, QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        // An empty block before the end means a read error. Blocks are 1 MiB, so a 2.5 MiB file
        // takes three rounds; a failure midway leaves the partial copy in place.
        if (block.isEmpty() || out.write(block) != block.size())
            return false;
    }
    // Bytes may still be buffered, and failing to write them must make the answer false.
    return out.flush();
}

} // namespace dbupgrade
