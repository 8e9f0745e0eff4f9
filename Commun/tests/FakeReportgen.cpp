// A stand-in for the report generator library that records how it was called.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
// Overwritten by each recorded call, so a pointer from FakeLastCall is good only until the next
// one.
std::string g_last;
}

// C linkage keeps the plain name that a lookup by string needs. The window handle is left out of
// the recorded text.
extern "C" __attribute__((visibility("default"))) std::int32_t
RunEtat(std::uintptr_t, char* path, std::int32_t merge, std::int32_t reserved, std::int32_t splash,
        const char* owner, const char* printer, std::int32_t copies, std::int32_t preview,
        std::int32_t direct, const char* tray, std::int32_t flag, const char* data,
        const char* extra) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, "RunEtat|%s|%d|%d|%d|%s|%s|%d|%d|%d|%s|%d|%s|%s", path,
                  merge, reserved, splash, owner, printer, copies, preview, direct, tray, flag,
                  data, extra);
    g_last = buffer;
    // 7 here and 9 in CreePDF show which entry ran, and neither can be taken for the 0 of a run
    // that called nothing.
    return 7;
}

extern "C" __attribute__((visibility("default"))) std::int32_t
CreePDF(std::uintptr_t, char* path, char* pdf, std::int32_t splash, std::int32_t open,
        const char* data, const char* extra) {
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, "CreePDF|%s|%s|%d|%d|%s|%s", path, pdf, splash, open, data,
                  extra);
    g_last = buffer;
    return 9;
}

extern "C" __attribute__((visibility("default"))) const char* FakeLastCall() {
    return g_last.c_str();
}
