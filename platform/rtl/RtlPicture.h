// Pictures the suite reads from a user's or a site's file. Their header alone says how large
// the bitmap will be; a few hundred bytes may claim billions of pixels, so the size is checked
// before anything is allocated for it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QImageReader;

namespace rtl {

// The most pixels of a picture read from outside (the photo shrinker's limit too).
constexpr qint64 kMaxPicturePixels = 120'000'000;

// Reads the picture of `reader` once its header's size is known and at most `maxPixels`.
// A null picture otherwise, `error` (when given) saying why in French; the reader's own
// settings (format, transformations) are left as the caller made them.
QImage ReadBoundedPicture(QImageReader& reader, QString* error = nullptr,
                          qint64 maxPixels = kMaxPicturePixels);

// The same for a file and for bytes, read as QImage(path, format) and QImage::fromData.
QImage ReadBoundedPicture(const QString& path, const char* format = nullptr,
                          QString* error = nullptr);
QImage ReadBoundedPicture(const QByteArray& bytes, const char* format = nullptr,
                          QString* error = nullptr);

} // namespace rtl
