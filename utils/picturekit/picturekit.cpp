// Exports of picturekit.so: paths turned from Windows-1252 into the local encoding, then the work
// of the units; nothing thrown reaches the host.
#include "picturekit.h"

#include "FileCrc.h"
#include "LocalPath.h"
#include "PictureResize.h"

extern "C" PICTUREKIT_API uint32_t getCRC32(const char* path) {
    if (!path)
        return 0;
    try {
        return kalmora::picturekit::fileCrc32(kalmora::picturekit::localPath(path));
    } catch (...) {
        return 0;
    }
}

extern "C" PICTUREKIT_API void resize(const char* path, int32_t maxWidth) {
    if (!path)
        return;
    try {
        kalmora::picturekit::resizePicture(kalmora::picturekit::localPath(path), maxWidth);
    } catch (...) {
    }
}
