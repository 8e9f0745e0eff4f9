// Any bytes as a picture in every format Qt reads: a header claiming more than the suite's
// limit is refused before anything is allocated, and what is read is within that limit.
#include "RtlPicture.h"

#include <QImage>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QImage image = rtl::ReadBoundedPicture(bytes, nullptr, &error);
    if (image.isNull() ? error.isEmpty()
                       : qint64(image.width()) * image.height() > rtl::kMaxPicturePixels)
        std::abort();
    return 0;
}
