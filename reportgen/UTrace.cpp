/*
 * Appends time-stamped lines to a trace file that is switched on by its mere presence. InitTrace
 * must run first: it enables tracing when reportgen.trc exists in the library folder, and until
 * then WriteTrace returns at once.
 */
#include "UTrace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace reportgen {

namespace {
bool g_traceOn = false;
QString g_traceFile;
QMutex g_traceLock; // the merge thread and the user-interface thread both trace
} // namespace

void InitTrace(const QString& libraryFolder) {
    QMutexLocker lock(&g_traceLock);
    g_traceFile = QDir(libraryFolder).filePath(QStringLiteral("reportgen.trc"));
    g_traceOn = QFile::exists(g_traceFile);
    // The old file is removed once seen, so a session starts with an empty trace; the first
    // WriteTrace creates the file again.
    if (g_traceOn)
        QFile::remove(g_traceFile);
}

void DoneTrace() {
    QMutexLocker lock(&g_traceLock);
    g_traceOn = false;
}

bool TraceOn() {
    return g_traceOn;
}
QString TraceFileName() {
    return g_traceFile;
}

void WriteTrace(const QString& message) {
    if (!g_traceOn)
        return;
    QMutexLocker lock(&g_traceLock);
    QFile file(g_traceFile);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss-zzz")) +
        QStringLiteral(" - ") + message + QLatin1Char('\n');
    file.write(line.toUtf8());
}

QString BoolToOuiNon(bool flag) {
    return flag ? QStringLiteral("Oui") : QStringLiteral("Non");
}

} // namespace reportgen
