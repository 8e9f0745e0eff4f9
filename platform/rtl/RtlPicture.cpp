/*
 * Decodes pictures from a reader, a file or a byte array, checking the size in the header before
 * decoding. The path and byte overloads build a QImageReader and hand it to the first function, so
 * the limit and the messages live in one place.
 */
#include "RtlPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace rtl {

QImage ReadBoundedPicture(QImageReader& reader, QString* error, qint64 maxPixels) {
    // A top-down bitmap tells its height as negative.
    const QSize claimed = reader.size();
    const QSize size(qAbs(claimed.width()), qAbs(claimed.height()));
    QString why;
    // An unknown size comes as QSize(), -1 x -1, which qAbs above turns into 1 x 1; hence the test
    // on the raw value.
    if (claimed == QSize() || size.isEmpty()) {
        // A header that cannot be read (a cut file, no picture) gives no size: nothing is read.
        why = reader.canRead() ? QStringLiteral("image refusée : ses dimensions sont illisibles")
                               : QStringLiteral("image illisible : %1").arg(reader.errorString());
    } else if (qint64(size.width()) * qint64(size.height()) > maxPixels) {
        // The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, beyond an int.
        why = QStringLiteral("image de %1 x %2 pixels refusée : au-delà de la limite de "
                             "l'application")
                  .arg(size.width())
                  .arg(size.height());
    } else {
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        why = QStringLiteral("image illisible : %1").arg(reader.errorString());
    }
    if (error)
        *error = why;
    return {};
}

QImage ReadBoundedPicture(const QString& path, const char* format, QString* error) {
    QImageReader reader(path, format);
    return ReadBoundedPicture(reader, error);
}

QImage ReadBoundedPicture(const QByteArray& bytes, const char* format, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader keeps a pointer to the buffer, which is declared first so that it outlives the
    // reader.
    QImageReader reader(&buffer, format);
    return ReadBoundedPicture(reader, error);
}

} // namespace rtl
