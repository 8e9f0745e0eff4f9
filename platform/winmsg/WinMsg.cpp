/*
 * Keeps one process-wide table from handle to widget, sink and context object, guarded by a mutex.
 * Sends and posts look the handle up, copy what they need, release the lock and only then run the
 * sink, directly or through the event loop of the context's thread. Queued calls look the handle
 * up again on arrival, so a handle removed meanwhile gets nothing. The C functions at the end
 * share the same table.
 */
#include "WinMsg.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>

namespace winmsg {

namespace {

using InnerSink = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Entry {
    QPointer<QWidget> widget;
    // Shared so that a running call keeps its sink alive when the sink is replaced or unregistered
    // meanwhile.
    std::shared_ptr<InnerSink> sink;
    // Lives in the registering thread: sends from other threads and posts run there.
    QPointer<QObject> context;
    // True for sink-only handles, whose context is created here and must be deleted on
    // unregistering; a widget serves as its own context.
    bool ownsContext = false;
};

// This mutex is not recursive: calling a sink or another function that takes it while holding it
// would deadlock.
QMutex& tableLock() {
    static QMutex m;
    return m;
}
QHash<HWND, Entry>& table() {
    static QHash<HWND, Entry> t;
    return t;
}
std::atomic<HWND> g_next{0x10000};

// Handles run 0x10000, 0x10004 and so on; the atomic step keeps them distinct across threads
// without the lock.
HWND newHandle() {
    return g_next.fetch_add(4);
}

// An empty sink becomes a null pointer, which lookup treats as "no sink". Otherwise the handle
// argument is dropped, as a Sink does not take it.
std::shared_ptr<InnerSink> wrap(Sink sink) {
    if (!sink)
        return {};
    return std::make_shared<InnerSink>(
        [s = std::move(sink)](HWND, UINT m, WPARAM w, LPARAM l) { return s(m, w, l); });
}

HWND add(QWidget* widget, std::shared_ptr<InnerSink> sink, HWND h = 0) {
    if (!h)
        h = newHandle();
    Entry e;
    e.widget = widget;
    e.sink = std::move(sink);
    if (widget) {
        e.context = widget;
    } else {
        // A new QObject belongs to the thread that creates it, and that is how later sends find
        // the registering thread.
        e.context = new QObject;
        e.ownsContext = true;
    }
    {
        QMutexLocker guard(&tableLock());
        table().insert(h, e);
    }
    // If the handle was already unregistered by then, this call finds no entry and returns.
    if (widget)
        QObject::connect(widget, &QObject::destroyed, [h] { UnregisterWindow(h); });
    return h;
}

bool lookup(HWND h, std::shared_ptr<InnerSink>& sink, QPointer<QObject>& context) {
    QMutexLocker guard(&tableLock());
    auto it = table().constFind(h);
    if (it == table().constEnd() || !it->sink)
        return false;
    sink = it->sink;
    context = it->context;
    return true;
}

} // namespace

HWND RegisterWindow(QWidget* widget) {
    if (!widget)
        return 0;
    if (HWND h = HandleFromWidget(widget))
        return h;
    return add(widget, {});
}

HWND RegisterWindow(QWidget* widget, Sink sink) {
    if (!widget)
        return 0;
    if (HWND h = HandleFromWidget(widget)) {
        // An empty sink passed for a known widget clears the one it had.
        SetSink(h, std::move(sink));
        return h;
    }
    return add(widget, wrap(std::move(sink)));
}

HWND RegisterSink(Sink sink) {
    return add(nullptr, wrap(std::move(sink)));
}

void SetSink(HWND hwnd, Sink sink) {
    auto inner = wrap(std::move(sink));
    QMutexLocker guard(&tableLock());
    auto it = table().find(hwnd);
    if (it != table().end())
        it->sink = std::move(inner);
}

void UnregisterWindow(HWND hwnd) {
    Entry e;
    {
        QMutexLocker guard(&tableLock());
        auto it = table().find(hwnd);
        if (it == table().end())
            return;
        // The copy outlives the lock, so the sink's captured objects are not destroyed while the
        // mutex is held.
        e = *it;
        table().erase(it);
    }
    // Deletion is left to the object's own thread, as this may run in another thread or inside a
    // call delivered through that object.
    if (e.ownsContext && e.context)
        e.context->deleteLater();
}

QWidget* WidgetFromHandle(HWND hwnd) {
    QMutexLocker guard(&tableLock());
    auto it = table().constFind(hwnd);
    return it == table().constEnd() ? nullptr : it->widget.data();
}

HWND HandleFromWidget(const QWidget* widget) {
    if (!widget)
        return 0;
    QMutexLocker guard(&tableLock());
    // The table is keyed by handle, so finding a widget means walking through all entries.
    for (auto it = table().constBegin(); it != table().constEnd(); ++it)
        if (it->widget == widget)
            return it.key();
    return 0;
}

bool IsWindow(HWND hwnd) {
    QMutexLocker guard(&tableLock());
    return table().contains(hwnd);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<InnerSink> sink;
    QPointer<QObject> context;
    if (!lookup(hwnd, sink, context))
        return 0;
    // A blocking queued call to the current thread would wait for itself, so the sink is called
    // directly here.
    if (!context || context->thread() == QThread::currentThread() || !QCoreApplication::instance())
        return (*sink)(hwnd, msg, wParam, lParam);
    LRESULT result = 0;
    // Capturing locals by reference works only because this call blocks until the lambda has
    // finished. If the handle has gone, result stays 0.
    QMetaObject::invokeMethod(
        context.data(),
        [&] {
            // The handle may have gone while the call waited.
            std::shared_ptr<InnerSink> s;
            QPointer<QObject> c;
            if (lookup(hwnd, s, c))
                result = (*s)(hwnd, msg, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<InnerSink> sink;
    QPointer<QObject> context;
    if (!lookup(hwnd, sink, context) || !context)
        return false;
    // Captures by value, since this function returns before delivery. True means queued, not
    // delivered; a sink set in the meantime receives the message instead of the old one.
    return QMetaObject::invokeMethod(
        context.data(),
        [hwnd, msg, wParam, lParam] {
            std::shared_ptr<InnerSink> s;
            QPointer<QObject> c;
            if (lookup(hwnd, s, c))
                (*s)(hwnd, msg, wParam, lParam);
        },
        Qt::QueuedConnection);
}

} // namespace winmsg

extern "C" {

HWND winmsg_RegisterSink(WinMsgSinkFn fn, void* userData) {
    if (!fn)
        return 0;
    // Built without wrap because the C callback also receives the handle.
    auto sink = std::make_shared<winmsg::InnerSink>(
        [fn, userData](HWND h, UINT m, WPARAM w, LPARAM l) { return fn(userData, h, m, w, l); });
    return winmsg::add(nullptr, sink);
}

void winmsg_UnregisterWindow(HWND hwnd) {
    winmsg::UnregisterWindow(hwnd);
}
int winmsg_IsWindow(HWND hwnd) {
    return winmsg::IsWindow(hwnd) ? 1 : 0;
}
LRESULT winmsg_SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return winmsg::SendMessage(hwnd, msg, wParam, lParam);
}
int winmsg_PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return winmsg::PostMessage(hwnd, msg, wParam, lParam) ? 1 : 0;
}

} // extern "C"
