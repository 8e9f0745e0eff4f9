// Linked into every test program: headless display, French settings and the Paris time zone,
// set before main so that test discovery and direct runs see the same environment as ctest.
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The display pass gives each running test an X server of its own (a ctest resource,
        // "id:x<display number>,slots:1"), so that screen grabs see no other test's window.
        if (const char* held = getenv("CTEST_RESOURCE_GROUP_0_DISPLAY")) {
            const std::string resource = held;
            const auto at = resource.find("id:x");
            if (at != std::string::npos) {
                const auto from = at + 4;
                const std::string number = resource.substr(from, resource.find(',', from) - from);
                setenv("DISPLAY", (":" + number).c_str(), 1);
            }
        }
        setenv("LANG", "fr_FR.UTF-8", 0);
        setenv("TZ", "Europe/Paris", 0);
        tzset();
        if (!getenv("XDG_RUNTIME_DIR")) {
            const std::string dir = "/tmp/kalmora-runtime-" + std::to_string(getuid());
            mkdir(dir.c_str(), 0700);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
        }
    }
};

const TestEnvironment environment;

} // namespace
