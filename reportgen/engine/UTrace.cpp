#include "UTrace.h"

#include "RtlOwnFile.h"

#include <QBasicMutex>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace reportgen {

namespace {

// The trace is written by the unload at process exit, after or before the other statics of the
// libraries are gone, in an order no one fixes: its state is plain data, with no destructor
// that could run before the last line is written.
struct TraceState {
    QBasicMutex lock; // the merge thread and the user-interface thread both trace
    std::atomic<bool> on;
    char file[4096]; // encoded file name, zero-terminated
};
static_assert(std::is_trivially_destructible_v<TraceState>);
constinit TraceState g_trace{};

} // namespace

void InitTrace(const QString& libraryFolder) {
    QMutexLocker lock(&g_trace.lock);
    const QByteArray name =
        QFile::encodeName(QDir(libraryFolder).filePath(QStringLiteral("reportgen.trc")));
    g_trace.on = false;
    if (name.size() >= qsizetype(sizeof g_trace.file)) {
        g_trace.file[0] = '\0';
        return;
    }
    std::memcpy(g_trace.file, name.constData(), size_t(name.size()) + 1);
    if (::access(g_trace.file, F_OK) == 0) {
        g_trace.on = true;
        ::unlink(g_trace.file);
    }
}

void DoneTrace() {
    QMutexLocker lock(&g_trace.lock);
    g_trace.on = false;
}

bool TraceOn() {
    return g_trace.on;
}
QString TraceFileName() {
    QMutexLocker lock(&g_trace.lock);
    return QFile::decodeName(g_trace.file);
}

void WriteTrace(const QString& message) {
    if (!g_trace.on)
        return;
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss-zzz")) +
         QStringLiteral(" - ") + rtl::EscapeLineBreaks(message) + QLatin1Char('\n'))
            .toUtf8();
    QMutexLocker lock(&g_trace.lock);
    if (!g_trace.on)
        return;
    // The library's folder may be writable by every station's user: a link or another user's
    // file planted under the name is not written, and the trace is its user's alone.
    const int fd = ::open(g_trace.file,
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1) {
        ::close(fd);
        return;
    }
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    (void)written; // a lost trace line never fails a run
    ::close(fd);
}

QString BoolToOuiNon(bool flag) {
    return flag ? QStringLiteral("Oui") : QStringLiteral("Non");
}

} // namespace reportgen
