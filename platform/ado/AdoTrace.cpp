#include "AdoTrace.h"

#include <QMutex>
#include <atomic>

namespace ado {

namespace {
QMutex traceMutex;
// Read on every statement: a flag, so that an untraced statement takes no lock.
std::atomic<bool> installed{false};
TraceHandler& handler() {
    static TraceHandler h;
    return h;
}
} // namespace

void setTraceHandler(TraceHandler h) {
    QMutexLocker lock(&traceMutex);
    handler() = std::move(h);
    installed.store(bool(handler()), std::memory_order_release);
}

bool traceEnabled() {
    return installed.load(std::memory_order_acquire);
}

void trace(const QString& line) {
    TraceHandler h;
    {
        QMutexLocker lock(&traceMutex);
        h = handler();
    }
    if (h)
        h(line);
}

bool isSecretName(const QString& name) {
    const QString n = name.toUpper();
    return n.contains(QLatin1String("PASS")) || n.contains(QLatin1String("PWD")) ||
           n.contains(QLatin1String("MDP"));
}

} // namespace ado
