// Feeds arbitrary bytes to the point-blob decoder as a database would hand them over: every
// input must end in a shape, never a crash, a hang or a leak.
#include "GisShape.h"
#include "USDEPointBlob.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the point count and the reader kind.
    const int nbPoints = data[0] & 0x7F;
    const QByteArray blob(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const double units : {1000.0, 0.0}) {
        gis::TGIS_Shape shape(gis::gisShapeTypePolygon);
        qvcarto::decodeSdePointBlob(blob, nbPoints, {-5000000, -5000000, units}, shape,
                                    (data[0] & 0x80) != 0);
        (void)shape.Extent();
    }
    return 0;
}
