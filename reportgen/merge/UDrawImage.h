// Pictures of image objects: format detection (BMP, JPEG, enhanced and placeable metafiles; PNG
// and GIF through Qt as well), resolution, reduction of very large pictures, and the rectangle in
// which the picture is drawn inside an object's box by the object's options. Metafiles have no
// renderer here: they are laid out at their stated size and drawn as a framed placeholder that
// names the file. An unreadable picture gives format 0 and draws nothing.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace reportgen {

enum : int { ifNone = 0, ifBmp = 1, ifJpeg = 2, ifEmf = 3, ifWmf = 4, ifOther = 5 };

class TDrawImage {
public:
    bool LoadFromStream(const QByteArray& bytes, const QString& fileName = QString());
    int Format() const { return m_format; }

    void SetMode(int mode) {
        m_mode = mode;
        Layout();
    }
    void SetKeepProportions(bool on) {
        m_keepProportions = on;
        Layout();
    }
    void SetAutoSize(bool on) {
        m_autoSize = on;
        Layout();
    }
    void SetCenterVertically(bool on) {
        m_centerV = on;
        Layout();
    }
    void SetCenterHorizontally(bool on) {
        m_centerH = on;
        Layout();
    }
    void SetReduceLarge(bool on) { m_reduce = on; }
    void SetBoxSize(int width, int height) {
        m_boxW = width;
        m_boxH = height;
        Layout();
    }
    void SetZoom(double zoom) {
        m_zoom = zoom;
        Layout();
    }
    void SetTargetResolution(int dpi) {
        m_target = dpi;
        Layout();
    }
    // A shared scale; -1 takes the current ratio as the forced one.
    void SetForcedRatio(double ratio);

    double CurrentRatio() const { return m_currentRatio; }
    QRect DrawingRect() const { return m_rect; }
    QSize PictureSize() const;
    int ResolutionX() const { return m_resX; }
    int ResolutionY() const { return m_resY; }
    const QImage& Image() const { return m_image; }

    // Draws the picture stretched into the drawing rectangle moved by the offsets.
    void PaintTo(QPainter& painter, int x, int y) const;
    QString Describe() const;

    static int DetectFormat(const QByteArray& bytes);

private:
    void Layout();
    QImage m_image;
    QString m_fileName;
    QSize m_metaSize;
    int m_format = ifNone;
    int m_mode = 0;
    bool m_keepProportions = true, m_autoSize = true, m_centerV = true, m_centerH = true,
         m_reduce = false;
    int m_boxW = 0, m_boxH = 0, m_resX = 96, m_resY = 96, m_target = 0;
    double m_zoom = 1.0, m_currentRatio = 1.0, m_fitRatio = 1.0, m_forcedRatio = -1.0;
    bool m_forced = false;
    QRect m_rect;
};

// The EXIF "XResolution" and "YResolution" of a JPEG; 0 when absent.
void JpegExifResolution(const QByteArray& jpeg, int& x, int& y);

} // namespace reportgen
