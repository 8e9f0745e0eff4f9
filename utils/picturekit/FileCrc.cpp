#include "FileCrc.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <zlib.h>

namespace kalmora::picturekit {
namespace {

constexpr std::size_t blockSize = std::size_t{1} << 20;

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

struct FreeBlock {
    void operator()(unsigned char* p) const { std::free(p); }
};

// The kernel copies into a page-aligned block at full speed; malloc's large blocks start a
// header's width past a page boundary, which halves the speed of a read into fresh pages.
std::unique_ptr<unsigned char[], FreeBlock> pageAlignedBlock() {
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t alignment = page > 0 ? static_cast<std::size_t>(page) : 4096;
    return std::unique_ptr<unsigned char[], FreeBlock>(
        static_cast<unsigned char*>(std::aligned_alloc(alignment, blockSize)));
}

} // namespace

uint32_t fileCrc32(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    FileCloser closer{fd};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto block = pageAlignedBlock();
    if (!block)
        return 0;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    for (;;) {
        const ssize_t count = ::read(fd, block.get(), blockSize);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return 0;
        if (count == 0)
            break;
        crc = crc32_z(crc, block.get(), static_cast<z_size_t>(count));
    }
    return static_cast<uint32_t>(crc);
}

} // namespace kalmora::picturekit
