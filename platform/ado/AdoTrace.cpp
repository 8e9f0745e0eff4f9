#include "AdoTrace.h"

#include <QMutex>

namespace ado {

namespace {
QMutex traceMutex;
TraceHandler& handler() {
    static TraceHandler h;
    return h;
}
} // namespace

void setTraceHandler(TraceHandler h) {
    QMutexLocker lock(&traceMutex);
    handler() = std::move(h);
}

bool traceEnabled() {
    QMutexLocker lock(&traceMutex);
    return bool(handler());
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
