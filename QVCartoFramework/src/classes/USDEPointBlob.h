#pragma once
// The compressed point blob of the spatial database's geometry object: a flags byte (bit 0 Z,
// bit 1 M) at offset 5, then from offset 8 variable-length numbers (first byte: sign in bit 6,
// 6 bits of magnitude; each next byte 7 more bits; bit 7 set while the number goes on). The
// first X, Y pair is absolute, later ones relative; a point on the false origin separates two
// parts, a point equal to its ring's first closes the ring. Z and M values are read past, not
// kept.
//
// Blobs of any content end in a shape (possibly without points); nothing here raises.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace gis {
class TGIS_Shape;
}

namespace qvcarto {

struct SdeCoordRef {
    double falsex = 0;
    double falsey = 0;
    double xyunits = 1;
};

struct SdeBlobNumber {
    quint64 magnitude = 0;
    bool negative = false;
    int length = 0; // bytes used; 0 when the bytes end inside the number
};

// The number starting at data[pos].
SdeBlobNumber readSdeBlobNumber(const QByteArray& data, qsizetype pos);

// Decodes blob into shape (a part is started first). nbPoints: the row's point count; the
// decoding ends when the ring closing at that count has no Z or M after it. closeAtCount: a
// ring is also closed when the count is reached (the newer catalogue's readers). log gets
// "New part" and "New part hole" when given. Returns the points read.
int decodeSdePointBlob(const QByteArray& blob, int nbPoints, const SdeCoordRef& ref,
                       gis::TGIS_Shape& shape, bool closeAtCount = false,
                       const std::function<void(const QString&)>& log = {});

} // namespace qvcarto
