#include "ULog.h"

#include "RtlOwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace commun {

namespace {
QMutex& fileLock() {
    static QMutex m;
    return m;
}
} // namespace

TLog::TLog(const QString& fileName, const TLogFormat& format)
    : m_fileName(fileName), m_format(format) {}

QString TLog::FileName() const {
    QMutexLocker guard(&m_lock);
    return m_fileName;
}

void TLog::SetFileName(const QString& fileName) {
    QMutexLocker guard(&m_lock);
    m_fileName = fileName;
}

bool TLog::Enabled() const {
    QMutexLocker guard(&m_lock);
    return m_enabled;
}

void TLog::SetEnabled(bool on) {
    QMutexLocker guard(&m_lock);
    m_enabled = on;
}

TLogFormat TLog::Format() const {
    return m_format;
}

void TLog::SetClock(std::function<QDateTime()> clock) {
    QMutexLocker guard(&m_lock);
    m_clock = std::move(clock);
}

void TLog::Indent() {
    QMutexLocker guard(&m_lock);
    ++m_depth;
}

void TLog::Unindent() {
    QMutexLocker guard(&m_lock);
    if (m_depth > 0)
        --m_depth;
}

int TLog::Depth() const {
    QMutexLocker guard(&m_lock);
    return m_depth;
}

QString TLog::indentation(int depth) const {
    return m_format.indent == TIndentStyle::Dashes ? QString(depth, QLatin1Char('-'))
                                                   : QString(depth * 3, QLatin1Char(' '));
}

QString TLog::FormatLine(const QDateTime& when, const QString& text) const {
    QMutexLocker guard(&m_lock);
    return LogTimeStamp(when, m_format.milliseconds) + m_format.separator + indentation(m_depth) +
           text;
}

bool TLog::Write(const QString& text, const QStringList& details) {
    QStringList lines;
    QString file;
    {
        QMutexLocker guard(&m_lock);
        if (!m_enabled)
            return true;
        if (m_format.markers && text.startsWith(QLatin1Char('>')))
            ++m_depth;
        const QString head = LogTimeStamp(m_clock ? m_clock() : QDateTime::currentDateTime(),
                                          m_format.milliseconds) +
                             m_format.separator;
        const QString indent = indentation(m_depth);
        lines << head + indent + text;
        for (const QString& d : details)
            if (!d.isEmpty())
                lines << QString(head.size(), QLatin1Char(' ')) + indent + d;
        if (m_format.markers && text.startsWith(QLatin1Char('<')) && m_depth > 0)
            --m_depth;
        file = m_fileName;
    }
    return AppendLines(file, lines);
}

bool TLog::Clear() {
    const QString file = FileName();
    QMutexLocker guard(&fileLock());
    return !QFile::exists(file) || QFile::remove(file);
}

QString LogTimeStamp(const QDateTime& when, bool milliseconds) {
    return when.toString(milliseconds ? QStringLiteral("dd/MM/yyyy - HH:mm:ss - zzz")
                                      : QStringLiteral("dd/MM/yyyy - HH:mm:ss"));
}

bool AppendLines(const QString& fileName, const QStringList& lines) {
    if (fileName.isEmpty())
        return false;
    try {
        QMutexLocker guard(&fileLock());
        const QFileInfo info(fileName);
        if (!QDir().mkpath(info.absolutePath()))
            return false;
        QFile f(fileName);
        // Logs and traces name databases, users and paths of the site, and their folders may be
        // writable by others: owner-only, and never written through a name planted there.
        if (!rtl::OpenOwnFile(f, QIODevice::WriteOnly | QIODevice::Append))
            return false;
        // One line each: a line break inside a value would make a line the log never wrote.
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += rtl::EscapeLineBreaks(l).toUtf8() + '\n';
        return f.write(bytes) == bytes.size();
    } catch (...) {
        return false;
    }
}

bool TraceEnabledByFile(const QString& logPath) {
    if (logPath.isEmpty())
        return false;
    const QFileInfo info(logPath);
    const QString trc = info.dir().filePath(info.completeBaseName() + QStringLiteral(".trc"));
    return QFileInfo(trc).isFile();
}

} // namespace commun
