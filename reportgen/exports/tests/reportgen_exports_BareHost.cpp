// A host without any Qt application: loads reportgen.so by file name and calls one export.
//   reportgen_exports_barehost <library> CreePDF <report> <pdf> <host data>
//   reportgen_exports_barehost <library> RunEtat <report> <host data>
//   reportgen_exports_barehost <library> ImprimeFus <catalogue>
// Prints the export's answer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    int answer = 0;
    if (std::strcmp(argv[2], "CreePDF") == 0 && argc == 6) {
        using Fn = int (*)(uintptr_t, const char*, const char*, int, int, const char*, const char*);
        answer = reinterpret_cast<Fn>(dlsym(library, "CreePDF"))(0, argv[3], argv[4], 0, 0, argv[5],
                                                                 "Silencieux=1");
    } else if (std::strcmp(argv[2], "RunEtat") == 0 && argc == 5) {
        using Fn = int (*)(uintptr_t, char*, int, int, int, const char*, const char*, int, int, int,
                           const char*, int, const char*, const char*);
        char path[256] = {};
        std::strncpy(path, argv[3], sizeof path - 1);
        answer = reinterpret_cast<Fn>(dlsym(library, "RunEtat"))(0, path, 1, 0, 0, "CIM", "", 1, 0,
                                                                 0, "", 1, argv[4], "Silencieux=1");
    } else if (std::strcmp(argv[2], "ImprimeFus") == 0) {
        using Fn = int (*)(const char*, int, const char*, const char*, int, const char*);
        answer = reinterpret_cast<Fn>(dlsym(library, "ImprimeFus"))(argv[3], 0, "", "", 1, "");
    } else {
        return 2;
    }
    std::printf("reponse=%d\n", answer);
    return 0;
}
