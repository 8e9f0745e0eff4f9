/*
 * Turns the middleware's compressed point blob into the parts and points of a shape.
 * readSdeBlobNumber cuts one variable-length number out of the bytes, and decodeSdePointBlob feeds
 * these numbers through a small state machine that takes them in turn as X and Y, or skips them as
 * Z and M. The state carries the previous point, since coordinates are stored as differences.
 */
#include "USDEPointBlob.h"

#include "GisShape.h"

#include <cmath>

namespace qvcarto {

// Bytes 0x85 0x02 give 5 from the first byte, then 2 << 6 = 128, so magnitude 133 and length 2;
// the single byte 0x42 gives 2 with negative set.
SdeBlobNumber readSdeBlobNumber(const QByteArray& data, qsizetype pos) {
    SdeBlobNumber n;
    int bit = 0;
    for (qsizetype i = pos; i < data.size(); ++i) {
        const auto b = static_cast<quint8>(data.at(i));
        if (i == pos) {
            n.negative = (b & 0x40) != 0;
            n.magnitude = b & 0x3F;
            bit = 6;
        } else {
            if (bit < 64) // bits beyond the 64 of the magnitude are dropped
                n.magnitude |= quint64(b & 0x7F) << bit;
            bit += 7;
        }
        if ((b & 0x80) == 0) {
            n.length = int(i - pos + 1);
            return n;
        }
    }
    n.length = 0;
    return n;
}

int decodeSdePointBlob(const QByteArray& blob, int nbPoints, const SdeCoordRef& ref,
                       gis::TGIS_Shape& shape, bool closeAtCount,
                       const std::function<void(const QString&)>& log) {
    shape.AddPart();
    // The part started above stays empty; past this test, reading the flags at offset 5 is within
    // the blob.
    if (blob.size() <= 8)
        return 0;
    const auto flags = static_cast<quint8>(blob.at(5));
    const bool hasZ = flags & 0x01, hasM = flags & 0x02;
    bool zMode = false, mMode = false, expectX = true, firstPoint = true;
    bool hasRingFirst = false;
    gis::TGIS_Point ringFirst{0, 0};
    double x = 0, prevX = 0, prevY = 0;
    int ringCount = 0, zRead = 0, pointsRead = 0;

    qsizetype pos = 8;
    while (pos < blob.size()) {
        const SdeBlobNumber n = readSdeBlobNumber(blob, pos);
        if (n.length == 0)
            break; // the blob ends inside a number
        pos += n.length;
        if (zMode) {
            if (zRead < ringCount) {
                ++zRead;
                continue;
            }
            zMode = false;
        }
        if (mMode)
            continue; // M values run to the end of the row
        // With xyunits 100 and falsex 1000, a first magnitude of 2550 gives X 1025.5; a following
        // negative 50 moves it to 1025.0. The first pair ignores the sign.
        const double step = double(n.magnitude) / ref.xyunits;
        if (expectX) {
            x = firstPoint ? step + ref.falsex : prevX + (n.negative ? -step : step);
            prevX = x;
            expectX = false;
            continue;
        }
        const double y = firstPoint ? step + ref.falsey : prevY + (n.negative ? -step : step);
        prevY = y;
        expectX = true;
        firstPoint = false;

        // Either coordinate near its offset is enough. The separator counts as a point read, and
        // prevX and prevY already hold it, so the next part continues from there.
        if (std::fabs(x - ref.falsex) < 0.005 || std::fabs(y - ref.falsey) < 0.005) {
            shape.AddPart();
            ++pointsRead;
            ringCount = 0;
            zMode = mMode = false;
            hasRingFirst = false;
            if (log)
                log(QStringLiteral("New part"));
            continue;
        }
        shape.AddPoint3D(x, y, 0, 0);
        ++ringCount;
        ++pointsRead;
        const bool closes = (hasRingFirst && ringFirst.X == x && ringFirst.Y == y) ||
                            (closeAtCount && pointsRead >= nbPoints);
        if (closes) {
            zMode = hasZ;
            mMode = hasM;
            if (!zMode && !mMode) {
                if (pointsRead >= nbPoints)
                    break;
                shape.AddPart();
                ringCount = 0;
                hasRingFirst = false;
                if (log)
                    log(QStringLiteral("New part hole"));
            }
        } else if (!hasRingFirst) {
            ringFirst = {x, y};
            hasRingFirst = true;
        }
    }
    return pointsRead;
}

} // namespace qvcarto
