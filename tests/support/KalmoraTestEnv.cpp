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
