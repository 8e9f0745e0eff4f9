/* picturekit: a file's CRC-32 and the shrinking of JPEG photos, for hosts that load
 * "picturekit.so" by file name. Paths are zero-terminated Windows-1252 bytes. No state is kept
 * between calls; no failure reaches the caller.
 *
 *   getCRC32(path)  the CRC-32 (zlib's) of the file's whole content; 0 for a missing, unreadable
 *                   or empty file (a file whose CRC is 0 gives 0 as well).
 *   resize(path, maxWidth)
 *                   when the JPEG file is wider than maxWidth, rewrites it at that width (height
 *                   in proportion, bilinear, quality 75) and keeps the unshrunk file beside it as
 *                   "<name>_old.jpg" (the extension replaced). When that name is taken, the
 *                   existing backup is left alone and the unshrunk file is kept under the first
 *                   free name "<name>_old_2.jpg", "<name>_old_3.jpg", ... The new picture is
 *                   written to a temporary file first, so a failure at any step leaves the
 *                   original file in place and unchanged. Anything that is not a readable JPEG
 *                   is left alone.
 */
#ifndef PICTUREKIT_H
#define PICTUREKIT_H

#include <stdint.h>

#define PICTUREKIT_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

PICTUREKIT_API uint32_t getCRC32(const char* path);
PICTUREKIT_API void resize(const char* path, int32_t maxWidth);

typedef uint32_t (*getCRC32_function)(const char* path);
typedef void (*resize_function)(const char* path, int32_t maxWidth);

#ifdef __cplusplus
}
#endif

#endif
