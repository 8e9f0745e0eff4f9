// The export of reportmigrate.so: Convert (path as a zero-terminated Windows-1252 text in the
// caller's buffer, backup flag) converts a report file of the oldest layout in place; 1 done,
// 0 otherwise. No exception leaves it.
#include "UMigrate.h"

#include "Cp1252.h"

#define REPORTMIGRATE_EXPORT extern "C" __attribute__((visibility("default")))

REPORTMIGRATE_EXPORT int Convert(char* path, unsigned char backup) {
    try {
        if (!path)
            return 0;
        const QString file = rtl::fromCp1252(path).replace(u'\\', u'/');
        return reportmigrate::ConvertFile(file, backup != 0) == reportmigrate::rOk ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
