// The test host: loads mapdeck.so by name, gives it a window and a message sink through the
// window-message layer, and records the messages it sends. The test program exports its dialog
// layer, so that the library's message boxes reach the test's scripted responder as a host's
// shared dialog layer would.
#pragma once

#include "Dialogs.h"
#include "WinMsg.h"

#include <QList>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>

namespace mapdeck::test {

inline void* library() {
    static void* handle = dlopen(KALMORA_BIN_DIR "/mapdeck.so", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <class F> F fn(const char* name) {
    void* s = library() ? dlsym(library(), name) : nullptr;
    if (!s)
        throw std::runtime_error(std::string("export absent : ") + name);
    return reinterpret_cast<F>(s);
}

// Calls an export by name with the given arguments and result type; the result as an int.
template <class R, class... A> int call(const char* name, A... args) {
    auto f = fn<R (*)(A...)>(name);
    if constexpr (std::is_void_v<R>) {
        f(args...);
        return 0;
    } else {
        return int(f(args...));
    }
}

inline QByteArray text(const QString& s) {
    return s.toLatin1(); // the fixture's texts stay within Latin-1 where it matters
}

class Host {
public:
    Host() {
        window.resize(900, 600);
        window.show();
        parent = winmsg::RegisterWindow(&window);
        sink = winmsg::RegisterSink([this](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) {
            messages << int(msg);
            return winmsg::LRESULT(0);
        });
    }
    ~Host() {
        call<void>("FreeMainControl");
        winmsg::UnregisterWindow(sink);
    }
    bool create() {
        return call<bool>("CreateMainControl", parent, sink, int32_t(900), int32_t(600), int32_t(0),
                          int32_t(0)) != 0;
    }
    bool load(const QString& params) {
        const QByteArray bytes = params.toUtf8(); // paths of the tests are ASCII
        return call<bool>("ChargeCarto", bytes.constData()) != 0;
    }
    QString error() const {
        char buffer[4096] = {};
        call<void>("getErrorMessage", static_cast<char*>(buffer));
        return QString::fromLatin1(buffer);
    }
    QString list(const char* exportName) const {
        static char buffer[16384];
        buffer[0] = 0;
        call<bool>(exportName, static_cast<char*>(buffer));
        return QString::fromLatin1(buffer);
    }
    int count(int msg) const { return int(messages.count(msg)); }

    QWidget window;
    winmsg::HWND parent = 0;
    winmsg::HWND sink = 0;
    QList<int> messages;
    dialogs::ScriptedResponder boxes;
    dialogs::ScopedResponder scope{&boxes};
};

inline QString mapParams(const QString& project, const QString& connection) {
    QString tpl = connection;
    tpl.replace(QLatin1String("="), QLatin1String("%EGAL%")).replace(QLatin1String(";"), QLatin1String("%PV%"));
    return QStringLiteral("ZAZ_PROJET=") + project + QStringLiteral(";ZAZ_DSN_DataSource=") + tpl +
           QStringLiteral(";ZAZ_CURRENT_USER=TEST");
}

} // namespace mapdeck::test
