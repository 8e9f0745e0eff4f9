#include "GisLayerPixel.h"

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
    // pictures from outside: refuse anything larger than a 16k x 16k bitmap
    QImageReader::setAllocationLimit(1024);
    QImage img = reader.read();
    if (img.isNull())
        throw EGIS_Exception(QStringLiteral("Image illisible %1 : %2")
                                 .arg(Path.isEmpty() ? Name : Path, reader.errorString()));
    image_ = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Name.isEmpty() && !Path.isEmpty())
        Name = QFileInfo(Path).completeBaseName();
    if (extent_.isEmpty())
        extent_ = {0, 0, static_cast<double>(image_.width()), static_cast<double>(image_.height())};
    opened_ = true;
}

} // namespace gis
