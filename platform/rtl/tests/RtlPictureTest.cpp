/*
 * Checks that pictures are refused on the size their header claims, before pixels are decoded, and
 * that accepted ones match what Qt reads by itself. The first helpers build PNG, BMP and GIF bytes
 * by hand, so that a few bytes can claim any size; the others encode a real 5 x 3 image through
 * Qt. ReadBoundedPicture is called with bytes, with a path and with a QImageReader. A refusal is a
 * null image plus a French reason, and a success leaves the error text untouched.
 */
#include "RtlPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace rtl;

namespace {

// PNG stores its numbers with the high byte first, BMP and GIF with the low byte first, hence the
// two kinds of helper.
void put32be(QByteArray& b, quint32 v) {
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}
void put16le(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32le(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// A PNG chunk with its CRC: libpng drops a damaged header before it says any size.
void pngChunk(QByteArray& b, const char* type, const QByteArray& data) {
    // The length counts the data alone, while the CRC below covers the type and the data.
    put32be(b, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    b += body;
    put32be(b,
            quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    put32be(ihdr, width);
    put32be(ihdr, height);
    // The length is given because the bytes contain zeros, at which a plain literal would be cut.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    pngChunk(b, "IHDR", ihdr);
    pngChunk(b, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    pngChunk(b, "IEND", {});
    return b;
}

QByteArray bmpClaiming(qint32 width, qint32 height) {
    QByteArray b("BM");
    // The pixels start at byte 54, after 14 bytes of file header and 40 of picture header; 64
    // bytes of pixels follow whatever size is claimed.
    put32le(b, 54 + 64);
    put32le(b, 0);
    put32le(b, 54);
    put32le(b, 40);
    put32le(b, quint32(width));
    // A negative height means rows stored from the top down, and the cast keeps its bits
    // unchanged.
    put32le(b, quint32(height));
    put16le(b, 1);
    put16le(b, 24);
    put32le(b, 0); // no compression
    put32le(b, 0);
    put32le(b, 2835);
    put32le(b, 2835);
    put32le(b, 0);
    put32le(b, 0);
    // The 64 zero bytes are enough for a real 4 x 4 picture: four rows of 12 bytes make 48.
    return b + QByteArray(64, '\0');
}

QByteArray gifClaiming(quint16 width, quint16 height) {
    QByteArray b("GIF89a");
    put16le(b, width);
    put16le(b, height);
    b += QByteArray("\x80\x00\x00", 3); // a global table of two colours
    b += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    b += ',';
    put16le(b, 0);
    put16le(b, 0);
    // The frame repeats the size given for the whole screen, so both claims agree.
    put16le(b, width);
    put16le(b, height);
    b += QByteArray("\x00\x02\x02\x44\x01\x00;", 7);
    return b;
}

// Every pixel gets its own colour, so swapped or shifted rows and columns would show in a
// comparison.
QImage smallPicture() {
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

} // namespace

// Headers claiming a huge bitmap in a few hundred bytes, and cut files: refused before any
// decoding, with the reason in French.
TEST(RtlPicture, HostileHeadersRefusedBeforeReading) {
    // Twenty bytes hold the 8 of the signature, the chunk's length and type, and the width; the
    // height is cut off, so no size can be known.
    const QByteArray cutPng = encoded(smallPicture(), "PNG").left(20);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* format;
        const char* reason;
    };
    // A null format leaves the type to be found from the bytes. The top-down BMP must be reported
    // with a positive height. The largest BMP is turned down by its own reader before giving a
    // size, so it gets the general message.
    const Case cases[] = {
        {"png 60000x60000", pngClaiming(60000, 60000), nullptr, "60000 x 60000 pixels refusée"},
        {"png named", pngClaiming(60000, 60000), "PNG", "60000 x 60000 pixels refusée"},
        {"png just over", pngClaiming(11000, 11000), nullptr, "11000 x 11000 pixels refusée"},
        {"bmp 12000x12000", bmpClaiming(12000, 12000), nullptr, "12000 x 12000 pixels refusée"},
        {"bmp top-down", bmpClaiming(12000, -12000), "BMP", "12000 x 12000 pixels refusée"},
        {"bmp beyond its reader", bmpClaiming(60000, 60000), nullptr, "image illisible"},
        {"gif 60000x60000", gifClaiming(60000, 60000), nullptr, "60000 x 60000 pixels refusée"},
        {"cut png", cutPng, nullptr, "image illisible"},
        {"empty", QByteArray(), nullptr, "image illisible"},
        {"not a picture", QByteArray("bonjour"), "PNG", "image illisible"},
    };
    // GIF support is optional in Qt, so its row is skipped where the reader is absent.
    const bool gif = QImageReader::supportedImageFormats().contains("gif");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!gif && QByteArray(c.name).startsWith("gif"))
            continue;
        QString error;
        EXPECT_TRUE(ReadBoundedPicture(c.bytes, c.format, &error).isNull());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        // Confirms that the samples stay tiny, so the size refused is the claimed one and not that
        // of the data.
        EXPECT_LT(c.bytes.size(), 400);
    }
}

// A caller's own limit, smaller or larger, is the one applied.
TEST(RtlPicture, CallerLimit) {
    QBuffer buffer;
    buffer.setData(encoded(smallPicture(), "PNG"));
    buffer.open(QIODevice::ReadOnly);
    QImageReader small(&buffer);
    QString error;
    // The picture has 5 x 3 = 15 pixels: a limit of 14 refuses it and 15 lets it through, so the
    // limit itself is allowed.
    EXPECT_TRUE(ReadBoundedPicture(small, &error, 14).isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("5 x 3 pixels refusée"))) << error.toStdString();
    // The first reader has already consumed part of the shared buffer, so the second needs it back
    // at the start.
    buffer.seek(0);
    QImageReader exact(&buffer);
    EXPECT_EQ(ReadBoundedPicture(exact, nullptr, 15).size(), QSize(5, 3));
}

// A normal picture reads as Qt alone reads it, from bytes and from a file.
TEST(RtlPicture, NormalPictureReadAsBefore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(smallPicture(), format);
        QString error = QStringLiteral("inchangé");
        const QImage read = ReadBoundedPicture(bytes, format, &error);
        // The comparison is with Qt's own decoding and not with the source image, since JPEG
        // doesn't give the same pixels back.
        EXPECT_EQ(read, QImage::fromData(bytes, format));
        EXPECT_EQ(read.size(), QSize(5, 3));
        EXPECT_EQ(error, QStringLiteral("inchangé"));
        EXPECT_EQ(ReadBoundedPicture(bytes), QImage::fromData(bytes));

        const QString path =
            dir.filePath(QStringLiteral("photo.") + QString::fromLatin1(format).toLower());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the path is read.
        file.close();
        EXPECT_EQ(ReadBoundedPicture(path), QImage(path));
        EXPECT_EQ(ReadBoundedPicture(path, format), QImage(path, format));
    }
    // A negative height within the limit must still be read, and come out as a size of 4 x 4.
    const QByteArray topDown = bmpClaiming(4, -4);
    EXPECT_EQ(ReadBoundedPicture(topDown).size(), QSize(4, 4));
    EXPECT_EQ(ReadBoundedPicture(topDown), QImage::fromData(topDown));
}
