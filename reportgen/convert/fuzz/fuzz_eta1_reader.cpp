// Feeds arbitrary bytes to the reader of the oldest report layout. A file that reads must write
// as layout 200 with the sizes of its records.
#include "UMigrate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    reportmigrate::St_OldReport report;
    if (reportmigrate::ReadOldReport(bytes, report) != reportmigrate::rOk)
        return 0;
    const QByteArray out = reportmigrate::WriteReport200(report, 0.0);
    if (out.size() < 38)
        std::abort();
    return 0;
}
