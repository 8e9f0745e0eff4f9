#include "GisLayerPixel.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace gis;

namespace {
// A PNG of three hundred bytes whose header claims width x height.
QByteArray pngClaiming(quint32 width, quint32 height) {
    auto chunk = [](QByteArray& b, const char* type, const QByteArray& data) {
        char n[4];
        qToBigEndian(quint32(data.size()), n);
        b.append(n, 4);
        const QByteArray body = QByteArray(type, 4) + data;
        b += body;
        qToBigEndian(
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
            n);
        b.append(n, 4);
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    chunk(b, "IHDR", ihdr);
    chunk(b, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    chunk(b, "IEND", {});
    return b;
}
} // namespace

// A layer's picture may be larger than others, up to 16k x 16k, but a header claiming more is
// refused before it is read, and Qt's own limit is the process's again after every read.
TEST(GisLayerPixel, LargerLimitForItsOwnReadOnly) {
    const int qtLimit = QImageReader::allocationLimit();
    TGIS_LayerPNG hostile;
    hostile.Name = QStringLiteral("plan");
    hostile.SetStream(pngClaiming(20000, 20000));
    try {
        hostile.Open();
        FAIL() << "opened";
    } catch (const EGIS_Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("20000 x 20000 pixels refusée")))
            << e.message().toStdString();
    }
    EXPECT_EQ(QImageReader::allocationLimit(), qtLimit);

    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "BMP"));
    TGIS_LayerBMP layer;
    layer.SetStream(bytes);
    layer.Open();
    EXPECT_EQ(layer.Image().size(), QSize(3, 2));
    EXPECT_EQ(QImageReader::allocationLimit(), qtLimit);
}
