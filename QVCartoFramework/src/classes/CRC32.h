#pragma once
// CRC-32 (reflected, polynomial EDB88320, register started at FFFFFFFF, complemented at the
// end) of a buffer and of a file read in blocks of 32768 bytes.

#include <QString>
#include <cstddef>
#include <cstdint>

namespace qvcarto {

uint32_t crcUpdate(const void* data, size_t length);

struct TFileCRC32 {
    uint32_t checksum = 0;
    int64_t byteCount = 0;
    int ioResult = 0; // 0 when the whole file was read, else the system error code
};

// An unreadable file gives checksum 0 and its error code; a read error stops the loop and the
// checksum covers the bytes read before it.
TFileCRC32 fileCRC32(const QString& path);

} // namespace qvcarto
