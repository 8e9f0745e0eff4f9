/*
 * Finds out whether a display server can be reached by connecting to it directly, without creating
 * a Qt application. DisplayAvailable reads the platform list and sends each entry to the X or
 * Wayland probe or accepts it as needing no server. UseOffscreenWithoutDisplay and RequireDisplay
 * act on that answer, by switching the platform or by reporting the failure. Their results hold
 * for the environment at the time of the call, so they belong before the application object, which
 * reads the same variables.
 */
#include "UDisplay.h"

#include <QByteArray>
#include <QList>

#include <cstdio>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace commun {

namespace {

bool xServerAnswers() {
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    // The connection Qt's xcb platform would make, authorisation included.
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    // xcb_connect reports failure through the connection's error state, not through a null
    // pointer. A failed connection must be given back with xcb_disconnect as well.
    const bool ok = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return ok;
}

bool waylandAnswers() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true; // a socket handed over by the compositor
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    // A relative name is looked up in the runtime directory: wayland-0 with /run/user/1000 gives
    // /run/user/1000/wayland-0. An absolute path is used as it stands.
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        name = runtime + '/' + name;
    }
    sockaddr_un address{};
    // The >= keeps one byte for the closing zero, which the zeroed structure supplies.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Being accepted is enough of an answer; nothing is sent before the socket is closed.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// One entry of QT_QPA_PLATFORM ("xcb", "wayland-egl", "offscreen:fontengine=freetype").
bool platformStarts(const QByteArray& entry) {
    const QByteArray name = entry.split(':').constFirst().trimmed().toLower();
    // An empty entry, as between the two semicolons of "xcb;;offscreen", does not count as a
    // platform.
    if (name.isEmpty())
        return false;
    if (name == "xcb")
        return xServerAnswers();
    if (name.startsWith("wayland"))
        return waylandAnswers();
    return true; // offscreen, minimal, vnc, eglfs, linuxfb: no display server to reach
}

} // namespace

bool DisplayAvailable() {
    // A value of blanks only is treated as unset, and then either server will do.
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.trimmed().isEmpty())
        return waylandAnswers() || xServerAnswers();
    // Qt tries the entries of a list in turn.
    for (const QByteArray& entry : platforms.split(';'))
        if (platformStarts(entry))
            return true;
    return false;
}

bool UseOffscreenWithoutDisplay() {
    if (DisplayAvailable())
        return false;
    // Changes the environment of this process, and so also of the programs it starts afterwards.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

// Does no probing itself, so the text is true only after DisplayAvailable has given false. Missing
// variables are named first, even when QT_QPA_PLATFORM is set.
QString NoDisplayText() {
    QString why;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        why = QStringLiteral("DISPLAY n'est pas défini");
    else if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        why = QStringLiteral("la plateforme « ") + qEnvironmentVariable("QT_QPA_PLATFORM") +
              QStringLiteral(" » ne joint pas son serveur d'affichage");
    else
        why = QStringLiteral("le serveur d'affichage de DISPLAY ou WAYLAND_DISPLAY ne répond pas");
    return QStringLiteral("Aucun affichage disponible : ce programme a besoin d'une fenêtre (") +
           why + QStringLiteral(").");
}

int RequireDisplay(const QString& program) {
    if (DisplayAvailable())
        return -1;
    const QByteArray line = (program + QStringLiteral(" : ") + NoDisplayText() + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    return NoDisplayExitCode;
}

} // namespace commun
