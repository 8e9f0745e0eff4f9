#pragma once
// Picture layers (BMP, PNG, JPEG) read from a file or a byte stream through QImage. Without a
// georeference the picture lies in its own pixel units (0,0 .. width,height, Y upwards);
// SetExtent places it on the map.

#include "GisLayer.h"

#include <QByteArray>
#include <QImage>

namespace gis {

class TGIS_LayerPixel : public TGIS_Layer {
public:
    TGIS_LayerPixel();
    // Reads Path, or the stream given with SetStream when there is one; throws EGIS_Exception.
    void Open() override;
    void SetStream(const QByteArray& bytes) { stream_ = bytes; }
    const QImage& Image() const { return image_; }
    int Transparency = 100; // percent opaque

protected:
    virtual QByteArray format() const { return {}; } // empty: guessed from the bytes

private:
    QByteArray stream_;
    QImage image_;
};

class TGIS_LayerBMP : public TGIS_LayerPixel {
protected:
    QByteArray format() const override { return "BMP"; }
};
class TGIS_LayerPNG : public TGIS_LayerPixel {
protected:
    QByteArray format() const override { return "PNG"; }
};
class TGIS_LayerJPG : public TGIS_LayerPixel {
protected:
    QByteArray format() const override { return "JPEG"; }
};

} // namespace gis
