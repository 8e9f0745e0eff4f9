// Window handles and messages between hosts and the libraries they load. One shared library
// (libkalmora_winmsg.so) that every host and library links, so that all see one table of handles.
//
// A handle (HWND) is an opaque number issued here, never 0. It stands for a widget
// (RegisterWindow), for a message sink (RegisterSink), or both (a widget with a sink set).
// SendMessage calls the handle's sink at once and returns its result; the sink may send again
// (re-entrant). From a thread other than the one that registered the handle, SendMessage blocks
// until that thread has run the sink (its event loop must be running). PostMessage queues the
// message on the registering thread's event loop and returns at once; it may be called from any
// thread. A message to an unknown handle, or to a handle without a sink, is dropped: SendMessage
// gives 0, PostMessage false. A handle whose widget is destroyed is unregistered.
#pragma once

#include <stdint.h>

#ifndef KALMORA_WINMSG_TYPES
#define KALMORA_WINMSG_TYPES
typedef uintptr_t HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t UINT;
#endif

#define KALMORA_WINMSG_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Sink as a plain C callback; userData is given back at each call.
typedef LRESULT (*WinMsgSinkFn)(void* userData, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

KALMORA_WINMSG_EXPORT HWND winmsg_RegisterSink(WinMsgSinkFn fn, void* userData);
KALMORA_WINMSG_EXPORT void winmsg_UnregisterWindow(HWND hwnd);
KALMORA_WINMSG_EXPORT int winmsg_IsWindow(HWND hwnd);
KALMORA_WINMSG_EXPORT LRESULT winmsg_SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
KALMORA_WINMSG_EXPORT int winmsg_PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

#ifdef __cplusplus
} // extern "C"

#include <functional>

class QWidget;

namespace winmsg {

using ::HWND;
using ::LPARAM;
using ::LRESULT;
using ::UINT;
using ::WPARAM;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
constexpr UINT userMessage(UINT offset) {
    return WM_USER + offset;
} // WM_USER + n

using Sink = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

KALMORA_WINMSG_EXPORT HWND RegisterWindow(QWidget* widget); // same handle if already there
KALMORA_WINMSG_EXPORT HWND RegisterWindow(QWidget* widget, Sink sink);
KALMORA_WINMSG_EXPORT HWND RegisterSink(Sink sink);
KALMORA_WINMSG_EXPORT void SetSink(HWND hwnd, Sink sink); // replace or clear ({})
KALMORA_WINMSG_EXPORT void UnregisterWindow(HWND hwnd);
KALMORA_WINMSG_EXPORT QWidget* WidgetFromHandle(HWND hwnd);         // nullptr when none
KALMORA_WINMSG_EXPORT HWND HandleFromWidget(const QWidget* widget); // 0 when not registered
KALMORA_WINMSG_EXPORT bool IsWindow(HWND hwnd);

KALMORA_WINMSG_EXPORT LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
KALMORA_WINMSG_EXPORT bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Unregisters on destruction (for sinks owned by an object).
class ScopedSink {
public:
    explicit ScopedSink(Sink sink) : m_hwnd(RegisterSink(std::move(sink))) {}
    ~ScopedSink() { UnregisterWindow(m_hwnd); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;
    HWND handle() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

} // namespace winmsg
#endif
