/*
 * Small run-time services: temporary folder and files, log, one stored option, date and offset
 * texts, user messages and the developer switch. Two function-local statics hold the message sink
 * and the list that stands in for it; ShowInfo goes through ShowMessageText, which picks between
 * the two. DeveloperDump writes only when handed a true switch, such as the answer of
 * DeveloperSwitch.
 */
#include "URuntime.h"

#include "Registry.h"
#include "ULog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

namespace querydesk {

namespace {
const QString kOptionsKey = QStringLiteral("Software\\Quorvel\\querydesk\\Options");
}

QString CreateTempFolder(QString* message) {
    const QString base = QDir::tempPath();
    const quint32 ticks = quint32(QDateTime::currentMSecsSinceEpoch());
    // Each further try takes the next number: if querydesk0012ABCD is taken, querydesk0012ABCE
    // follows. The 32-bit count keeps the name at eight digits.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path =
            base + "/querydesk" + QString::number(ticks + attempt, 16).toUpper().rightJustified(8, '0');
        // mkdir fails on an existing name, so the folder is ours alone.
        if (QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return path + '/';
    }
    if (message)
        *message = QString::fromUtf8("Erreur lors de la création du répertoire temporaire ") + base;
    return {};
}

QString NewTempFileName(const QString& folder) {
    QTemporaryFile file(QDir(folder).filePath("QRQXXXXXX"));
    // The object ends on return, and auto-remove would delete the file with it; from here on the
    // caller has to delete it.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return file.fileName();
}

bool DeleteToRecycleBin(const QString& path) {
    return QFile::moveToTrash(path);
}

void DeleteTempFolder(const QString& folder) {
    // QDir takes an empty name as the working directory, whose files would then be deleted.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    bool all = true;
    // Only files directly in the folder are removed. A subfolder makes rmdir fail, and the folder
    // then goes to the trash with what is left; the first file that can't be removed leads there
    // too.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!dir.remove(name)) {
            all = false;
            break;
        }
    if (all && dir.rmdir(dir.absolutePath()))
        return;
    DeleteToRecycleBin(dir.absolutePath());
}

bool WriteLog(const QString& text, const QString& extra, const QString& logFolder) {
    const QString folder = logFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/querydesk"
                               : logFolder;
    QDir().mkpath(folder);
    const QString file = folder + "/querydesk.Log";
    QStringList lines;
    if (QFile::exists(file))
        lines << QString();
    lines << commun::LogTimeStamp(QDateTime::currentDateTime()) + " - " + text;
    if (!extra.isEmpty())
        lines << extra;
    return commun::AppendLines(file, lines);
}

bool ReadOptions(bool& infoOpen) {
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (!reg.OpenKey(kOptionsKey, true))
            return false;
        // An integer is on when non-zero; any other value is on unless its text is "0", so an
        // empty text is on.
        if (const auto v = registry::readValue(registry::HKEY_CURRENT_USER, kOptionsKey, "InfoOpen"))
            infoOpen = v->kind == registry::ValueKind::Integer ? v->dword != 0 : v->text != "0";
        else
            reg.WriteBool("InfoOpen", infoOpen);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool WriteOptions(bool infoOpen) {
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (!reg.OpenKey(kOptionsKey, true))
            return false;
        reg.WriteBool("InfoOpen", infoOpen);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A real date such as "20240315" gives "15/03/2024". Text that is no date is cut into parts
// instead: "20240230" gives "30/02/2024", and an empty text "00/00/0000".
QString StoredDateToDisplay(const QString& text) {
    const QDate d = QDate::fromString(text.left(8), "yyyyMMdd");
    if (d.isValid() && text.size() >= 8)
        return d.toString("dd/MM/yyyy");
    auto part = [&](int from, int len) { return text.mid(from, len).toInt(); };
    return QString("%1/%2/%3")
        .arg(part(6, 2), 2, 10, QChar('0'))
        .arg(part(4, 2), 2, 10, QChar('0'))
        .arg(part(0, 4), 4, 10, QChar('0'));
}

QTime TimeFromHHNN(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    return QTime::fromString(text.trimmed().left(4), "hhmm");
}

QString TimeToHHNN(const QTime& time) {
    return time.isValid() ? time.toString("hhmm") : QString();
}

// Zero gives an empty text, without the prefix. With prefix "J" and withPlus, 2 and "jour" give
// "J+2 jours", and -1 gives "J-1 jour"; a unit already ending in s, such as "mois", gets no second
// one.
QString RelativeOffsetText(const QString& prefix, int n, const QString& unit, bool withPlus) {
    if (n == 0)
        return {};
    QString u = unit;
    if (std::abs(n) > 1 && !u.endsWith('s'))
        u += 's';
    if (n > 0)
        return prefix + (withPlus ? "+" : "") + QString::number(n) + ' ' + u;
    return prefix + QString::number(n) + ' ' + u;
}

namespace {
TMessageSink& sinkRef() {
    static TMessageSink sink;
    return sink;
}
} // namespace

void SetMessageSink(TMessageSink sink) {
    sinkRef() = std::move(sink);
}

// Returned by reference and not emptied here, so a caller that wants only new messages clears it
// first.
QStringList& LastMessages() {
    static QStringList messages;
    return messages;
}

void ShowMessageText(TMessageKind kind, const QString& caption, const QString& text) {
    if (sinkRef())
        sinkRef()(kind, caption, text);
    else
        LastMessages() << caption + ": " + text;
}

void ShowInfo(const QString& caption, const QString& text) {
    // Handlers of pending events run inside this call, so the caller's state may have changed on
    // return. Without an application object the step is skipped.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    ShowMessageText(TMessageKind::Info, caption, text);
}

QString ReadUserName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name.left(255);
}

bool UnderDebugger() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The number follows the ten characters of "TracerPid:", and 0 means no tracer. A missing file
    // or line counts as no debugger.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    return false;
}

// A text such as "abc, Def,," gives ABC and DEF: blanks are trimmed and empty entries dropped. An
// integer value gives no names.
QStringList DeveloperNames() {
    const auto v = registry::readValue(registry::HKEY_CURRENT_USER, kOptionsKey, "DeveloperNames");
    if (!v || v->kind == registry::ValueKind::Integer)
        return {};
    QStringList names;
    for (const QString& n : v->text.split(',', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            names << n.trimmed().toUpper();
    return names;
}

bool IsDeveloperName(const QString& userName) {
    return !userName.isEmpty() && DeveloperNames().contains(userName.toUpper());
}

bool DeveloperSwitch(const QString& userName, bool underDebugger) {
    return underDebugger && IsDeveloperName(userName);
}

QString DeveloperDump(bool developerSwitch, const QString& tempFolder, const QString& name,
                      const QByteArray& text) {
    // A name with a slash or ".." could lead out of the folder, and QDir::filePath returns an
    // absolute name unchanged.
    if (!developerSwitch || tempFolder.isEmpty() || name.contains('/') || name.contains(".."))
        return {};
    const QString path = QDir(tempFolder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The rights are set before the text goes in, while the file is still empty.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(text);
    return path;
}

} // namespace querydesk
