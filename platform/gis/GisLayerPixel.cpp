#include "GisLayerPixel.h"

#include "RtlPicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace gis {

TGIS_LayerPixel::TGIS_LayerPixel() = default;

void TGIS_LayerPixel::Open() {
    QByteArray bytes = stream_;
    if (bytes.isEmpty()) {
        QFile f(Path);
        if (!f.open(QIODevice::ReadOnly))
            throw EGIS_Exception(QStringLiteral("Impossible d'ouvrir l'image %1").arg(Path));
        bytes = f.readAll();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format());
    reader.setDecideFormatFromContent(true);
    // A map layer may be as large as a 16k x 16k bitmap: Qt's own limit is raised for this
    // read only, and the size its header claims is checked before.
    constexpr qint64 kMaxLayerPixels = qint64(16384) * 16384;
    const int qtLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    QString error;
    QImage img = rtl::ReadBoundedPicture(reader, &error, kMaxLayerPixels);
    QImageReader::setAllocationLimit(qtLimit);
    if (img.isNull())
        throw EGIS_Exception(
            QStringLiteral("Couche %1 : %2").arg(Path.isEmpty() ? Name : Path, error));
    image_ = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Name.isEmpty() && !Path.isEmpty())
        Name = QFileInfo(Path).completeBaseName();
    if (extent_.isEmpty())
        extent_ = {0, 0, static_cast<double>(image_.width()), static_cast<double>(image_.height())};
    opened_ = true;
}

} // namespace gis
