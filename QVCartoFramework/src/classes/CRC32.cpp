/*
 * Computes CRC-32 checksums with zlib, for a buffer in memory or for a file. Both start from
 * zlib's initial value and go through crcRun, so the same bytes give the same checksum either way.
 * The file reader carries the running value from block to block and reports failures in its
 * result.
 */
#include "CRC32.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace qvcarto {

namespace {

// zlib takes at most a uInt per call.
uLong crcRun(uLong crc, const unsigned char* data, size_t length) {
    while (length > 0) {
        // Pieces of at most 1 GiB fit a uInt; 2.5 GiB goes through as 1, 1 and 0.5.
        const uInt chunk = length > 0x40000000u ? 0x40000000u : uInt(length);
        crc = crc32(crc, data, chunk);
        data += chunk;
        length -= chunk;
    }
    return crc;
}

} // namespace

uint32_t crcUpdate(const void* data, size_t length) {
    // Zero is also the CRC-32 of no bytes, and data is not touched, so it may be null here.
    if (length == 0)
        return 0;
    return uint32_t(crcRun(crc32(0L, Z_NULL, 0), static_cast<const unsigned char*>(data), length));
}

TFileCRC32 fileCRC32(const QString& path) {
    TFileCRC32 result;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.ioResult = errno;
        return result;
    }
    std::vector<unsigned char> block(32768);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0) {
            // A signal interrupted the read before any byte arrived, so it is simply tried again.
            if (errno == EINTR)
                continue;
            result.ioResult = errno;
            break;
        }
        if (n == 0)
            break;
        crc = crcRun(crc, block.data(), size_t(n));
        result.byteCount += n;
    }
    ::close(fd);
    result.checksum = uint32_t(crc);
    return result;
}

} // namespace qvcarto
