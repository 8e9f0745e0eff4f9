// The display decision taken before a QApplication exists, from the environment alone.
#include "UDisplay.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// SetUp and TearDown pair these names with the saved values by index, so the order must not change
// between the two. A further variable that sways the decision only has to be added here.
const char* const kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                  "XDG_RUNTIME_DIR"};

// Each case starts from an environment with none of the display variables.
class Display : public ::testing::Test {
protected:
    // An unset variable is kept as nullopt, distinct from one set to an empty value, so that
    // TearDown can restore either state exactly.
    void SetUp() override {
        for (const char* name : kVariables) {
            saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                            : std::nullopt);
            qunsetenv(name);
        }
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so the
        // environment is restored even then.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        for (size_t i = 0; i < saved.size(); ++i)
            if (saved[i])
                qputenv(kVariables[i], *saved[i]);
            else
                qunsetenv(kVariables[i]);
        // Stays at -1 in the tests that open no socket.
        if (listener >= 0)
            ::close(listener);
    }
    // A socket that accepts connections, as a compositor's does.
    QByteArray listeningSocket(const char* name) {
        const QByteArray path = dir.filePath(name).toUtf8();
        // Zeroed at the start because the copy below writes no terminator; the zero bytes left
        // after the path provide it.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Listening is enough: a Unix stream connection succeeds once it is queued, without any
        // call to accept.
        EXPECT_EQ(::listen(listener, 4), 0);
        return path;
    }
    QTemporaryDir dir;
    std::vector<std::optional<QByteArray>> saved;
    int listener = -1;
};

// The platform value is a list split at semicolons, and one usable entry suffices:
// "wayland;offscreen" passes through its second entry. Blanks around an entry and options after a
// colon do not count, and offscreen and minimal need no server.
TEST_F(Display, PlatformsAndServers) {
    struct Case {
        const char* platform;
        const char* display;
        bool available;
    } cases[] = {
        {nullptr, nullptr, false},
        {"offscreen", nullptr, true},
        {"minimal", nullptr, true},
        {"offscreen:fontengine=freetype", nullptr, true},
        {"xcb", nullptr, false},
        // A display number no server listens on, as after the X server has gone.
        {"xcb", ":987", false},
        {nullptr, ":987", false},
        {"wayland", nullptr, false},
        {"wayland;xcb", nullptr, false},
        {"wayland;offscreen", nullptr, true},
        {" xcb ; minimal ", nullptr, true},
    };
    // Both variables are set or unset on each turn, so no case inherits from the one before.
    for (const Case& c : cases) {
        c.platform ? qputenv("QT_QPA_PLATFORM", c.platform) : qunsetenv("QT_QPA_PLATFORM");
        c.display ? qputenv("DISPLAY", c.display) : qunsetenv("DISPLAY");
        EXPECT_EQ(commun::DisplayAvailable(), c.available)
            << (c.platform ? c.platform : "(none)") << " / " << (c.display ? c.display : "(none)");
    }
}

// The socket name is relative and is looked up in XDG_RUNTIME_DIR. With no platform named, a
// reachable compositor is enough; once xcb is named, the same compositor no longer helps.
TEST_F(Display, WaylandSocketIsKnockedAt) {
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_FALSE(commun::DisplayAvailable()); // named, but no compositor there
    listeningSocket("wayland-0");
    EXPECT_TRUE(commun::DisplayAvailable());
    qputenv("QT_QPA_PLATFORM", "wayland");
    EXPECT_TRUE(commun::DisplayAvailable());
    qputenv("QT_QPA_PLATFORM", "xcb"); // the platform asked for has no server
    EXPECT_FALSE(commun::DisplayAvailable());
}

// The result tells whether the platform was changed. A usable choice such as minimal gives false
// and is left as it was; an unset or unreachable one gives true and becomes offscreen.
TEST_F(Display, HeadlessRunsSwitchToOffscreenOnlyWithoutADisplay) {
    EXPECT_TRUE(commun::UseOffscreenWithoutDisplay());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
    qputenv("QT_QPA_PLATFORM", "minimal");
    EXPECT_FALSE(commun::UseOffscreenWithoutDisplay());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "minimal");
    qputenv("QT_QPA_PLATFORM", "xcb"); // unreachable: would abort the QApplication
    EXPECT_TRUE(commun::UseOffscreenWithoutDisplay());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");
}

TEST_F(Display, RequireDisplaySaysWhyInOneLine) {
    // The capture lasts until GetCapturedStderr, so it holds exactly what this one call prints.
    testing::internal::CaptureStderr();
    EXPECT_EQ(commun::RequireDisplay(QStringLiteral("regie")), commun::NoDisplayExitCode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "regie : Aucun affichage disponible : ce programme a besoin d'une fenêtre (DISPLAY "
              "n'est pas défini).\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // -1 means that the program may go on, as opposed to an exit code to return.
    EXPECT_EQ(commun::RequireDisplay(QStringLiteral("regie")), -1);
}

} // namespace
