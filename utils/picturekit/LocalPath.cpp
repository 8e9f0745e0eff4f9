/*
 * Goes through an rtl string: Windows-1252 bytes in, UTF-8 bytes out.
 */
#include "LocalPath.h"

#include "Cp1252.h"

namespace kalmora::picturekit {

std::string localPath(const char* windows1252) {
    return rtl::fromCp1252(windows1252).toUtf8().toStdString();
}

} // namespace kalmora::picturekit
