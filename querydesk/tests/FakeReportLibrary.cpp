// A stand-in for the report library that records every call, with the list files it was given
// read back at the time of the call (the runs delete them afterwards).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

// C linkage keeps the names unmangled, so they can be looked up by name; the visibility exports
// them even when the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// These live as long as the loaded library, so the log and headers carry over from one call to the
// next until FakeReset.
std::string g_log;
std::string g_header = "Titre=Liste\r\n";
std::string g_headerAfterRun;
int g_result = 1;

void lists(const std::string& data) {
    for (std::size_t at = data.find("@#@L@#@"); at != std::string::npos;
         at = data.find("@#@L@#@", at + 1)) {
        // The marker is 7 characters long, and the path runs from there to "]])":
        // "@#@L@#@/tmp/a]])" logs the content of /tmp/a. A file that cannot be opened logs an
        // empty content.
        const std::size_t start = at + 7, end = data.find("]])", start);
        std::ifstream in(data.substr(start, end - start), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        g_log += "FILE|" + s.str() + "\n";
    }
}
} // namespace

FAKE_EXPORT void SetDroits(const char* rights) {
    g_log += std::string("SetDroits|") + rights + "\n";
}

FAKE_EXPORT int GetInfos(const char*, char* header) {
    // With a null header only the length is given, so a caller can ask for the size first. The
    // copy takes one byte more than the result: the initial header returns 13 and writes 14.
    if (header)
        std::memcpy(header, g_header.c_str(), g_header.size() + 1);
    return int(g_header.size());
}

FAKE_EXPORT int SetInfos(const char* path, const char* lines) {
    g_log += std::string("SetInfos|") + path + "|" + lines + "\n";
    return 1;
}

FAKE_EXPORT int RunWiz(std::uintptr_t, char* path, int spare, int splash, const char* owner,
                       const char* printer, const char* tray, const char* data,
                       const char* params) {
    g_log += "RunWiz|" + std::string(path) + "|" + std::to_string(spare) + "|" +
             std::to_string(splash) + "|" + owner + "|" + printer + "|" + tray + "|" + params +
             "\n";
    lists(data);
    // Acts as a run in which the user saved the report: the file gets a new content, and GetInfos
    // answers with the new header from then on.
    if (!g_headerAfterRun.empty()) {
        std::ofstream(path, std::ios::binary) << "ETA";
        g_header = g_headerAfterRun;
    }
    return g_result;
}

FAKE_EXPORT int RunEtat(std::uintptr_t, char* path, int merge, int spare, int splash,
                        const char* owner, const char* printer, int copies, int preview,
                        int direct, const char* tray, int flag, const char* data,
                        const char* params) {
    // The report is read before it may be overwritten below, so the log shows what the caller
    // passed in.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream report;
    report << in.rdbuf();
    // Logs the word "path" in place of the real one, which keeps the expected log independent of
    // the temporary folder.
    g_log += "RunEtat|" + std::string(path ? "path" : "") + "|" + report.str() + "|" +
             std::to_string(merge) + "|" + std::to_string(spare) + "|" + std::to_string(splash) +
             "|" + owner + "|" + printer + "|" + std::to_string(copies) + "|" +
             std::to_string(preview) + "|" + std::to_string(direct) + "|" + tray + "|" +
             std::to_string(flag) + "|" + params + "\nDATA|" + data + "\n";
    lists(data);
    if (!g_headerAfterRun.empty()) {
        // Differs from the "ETA" that RunWiz writes, so a test can tell which call wrote the file.
        std::ofstream(path, std::ios::binary) << "ETA2";
        g_header = g_headerAfterRun;
    }
    return g_result;
}

FAKE_EXPORT int CreePDF(std::uintptr_t, const char*, const char*, int, int, const char*,
                        const char*) {
    g_log += "CreePDF\n";
    return 0;
}

FAKE_EXPORT int Liste_Imprimantes(char* printers, char* def) {
    // Names end in "\r\n", and one contains a comma, so a caller that splits at commas gets a
    // wrong list. The buffer needs at least 27 bytes.
    std::strcpy(printers, "Laser 1\r\nBureau, etage 2\r\n");
    std::strcpy(def, "Laser 1");
    return 2;
}

FAKE_EXPORT int Liste_Bacs(const char* printer, char* trays, char* def) {
    // "Laser 1" has two trays and other printers one line. The result is 1 in both cases, so it is
    // no count.
    std::strcpy(trays, std::string(printer) == "Laser 1" ? "Bac 1\r\nBac 2\r\n"
                                                         : "Config. de l'imprimante\r\n");
    std::strcpy(def, "");
    return 1;
}

FAKE_EXPORT const char* FakeLog() {
    // The pointer is good only until the next logged call or reset; copy the text to keep it.
    return g_log.c_str();
}

// An empty headerAfterRun makes the runs leave the report file alone. The texts must not be null,
// as they are assigned to strings.
FAKE_EXPORT void FakeReset(const char* header, const char* headerAfterRun, int result) {
    g_log.clear();
    g_header = header;
    g_headerAfterRun = headerAfterRun;
    g_result = result;
}
