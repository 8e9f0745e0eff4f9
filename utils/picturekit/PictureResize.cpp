#include "PictureResize.h"

#include "JpegCodec.h"
#include "PictureScale.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalmora::picturekit {
namespace {

constexpr int jpegQuality = 75;
constexpr int backupAttempts = 1000;

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

struct Decoded {
    Bitmap picture;
    mode_t mode = 0644;
};

bool readPicture(const std::string& path, Decoded& decoded) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return false;
    struct stat info {};
    std::string refusal;
    bool done = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
                decodeJpeg(file, decoded.picture, &refusal);
    decoded.mode = info.st_mode & 07777;
    std::fclose(file);
    // The export has no answer to give: the reason goes to the error output, the photo stays.
    if (!refusal.empty())
        std::fprintf(stderr, "%s : %s ; la photo est conservée.\n", path.c_str(), refusal.c_str());
    return done;
}

// The scaled picture in a new file of the folder, with the original's permissions; the file's
// name, or an empty text on failure (nothing is left behind).
std::string writeTemporary(const std::string& folder, const Bitmap& picture, mode_t mode) {
    std::string name = join(folder, ".picturekit-XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::fchmod(fd, mode);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(name.c_str());
        return {};
    }
    bool written = encodeJpeg(picture, jpegQuality, file) && ::fsync(fd) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        ::unlink(name.c_str());
        return {};
    }
    return name;
}

enum class Kept { Linked, Moved, Failed };

// Gives the original its backup name without replacing any file. A hard link keeps the photo
// under its own name too; file systems without links get a move that replaces nothing.
Kept keepOriginal(const std::string& path, const PathParts& parts, std::string& backup) {
    for (int attempt = 1; attempt <= backupAttempts; ++attempt) {
        backup = join(parts.folder, backupName(parts.name, attempt));
        if (::link(path.c_str(), backup.c_str()) == 0)
            return Kept::Linked;
        if (errno == EEXIST)
            continue;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
            return Kept::Moved;
        if (errno != EEXIST)
            return Kept::Failed;
    }
    return Kept::Failed;
}

void replaceWithScaled(const std::string& path, const PathParts& parts, const Decoded& decoded,
                       const Bitmap& scaled) {
    const std::string temporary = writeTemporary(parts.folder, scaled, decoded.mode);
    if (temporary.empty())
        return;
    std::string backup;
    const Kept kept = keepOriginal(path, parts, backup);
    if (kept == Kept::Failed) {
        ::unlink(temporary.c_str());
        return;
    }
    if (::rename(temporary.c_str(), path.c_str()) == 0)
        return;
    // The photo keeps its own name and bytes; the backup goes away.
    if (kept == Kept::Linked)
        ::unlink(backup.c_str());
    else
        ::rename(backup.c_str(), path.c_str());
    ::unlink(temporary.c_str());
}

} // namespace

std::string backupName(const std::string& fileName, int attempt) {
    const std::size_t dot = fileName.rfind('.');
    std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    if (attempt > 1)
        return base + "_old_" + std::to_string(attempt) + ".jpg";
    return base + "_old.jpg";
}

void resizePicture(const std::string& path, int maxWidth) noexcept {
    try {
        const PathParts parts = splitPath(path);
        if (parts.name.empty() || maxWidth < 1)
            return;
        Decoded decoded;
        if (!readPicture(path, decoded) || decoded.picture.width <= maxWidth)
            return;
        const int height = mulDiv(maxWidth, decoded.picture.height, decoded.picture.width);
        if (height < 1)
            return;
        Bitmap scaled;
        if (!scaleBilinear(decoded.picture, maxWidth, height, scaled))
            return;
        decoded.picture.pixels = {}; // the source is no longer needed while encoding
        replaceWithScaled(path, parts, decoded, scaled);
    } catch (...) {
        // Nothing reaches the host; the original is still in place.
    }
}

} // namespace kalmora::picturekit
