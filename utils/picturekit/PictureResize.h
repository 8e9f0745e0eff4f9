// Shrinking a JPEG photo file in place, keeping the unshrunk file beside it.
//
// The new picture goes to a temporary file in the same folder first; the original then gets its
// backup name (a hard link, or a move that replaces nothing) and the temporary file is renamed
// over the original. At every moment the photo's own path holds a complete picture, and the
// unshrunk bytes are never overwritten. An existing backup is never replaced: the unshrunk file
// then takes the first free name "<name>_old_2.jpg", "<name>_old_3.jpg", ...
#pragma once

#include <string>

namespace kalmora::picturekit {

// "<name without extension>_old.jpg" (a name without extension gets "_old.jpg" appended);
// `attempt` 2 and above give "_old_<attempt>.jpg".
std::string backupName(const std::string& fileName, int attempt = 1);

// Shrinks the JPEG file at `path` (local encoding) to `maxWidth` when it is wider. Does nothing
// for a missing, unreadable or non-JPEG file, an empty file name or a picture no wider than
// `maxWidth`. Never throws.
void resizePicture(const std::string& path, int maxWidth) noexcept;

} // namespace kalmora::picturekit
