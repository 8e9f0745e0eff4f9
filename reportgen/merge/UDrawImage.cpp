/*
 * Recognises a picture by its leading bytes, decodes it, works out its resolution and places it in
 * a box. LoadFromStream drives this: DetectFormat picks the branch, the branch sets the image or
 * the metafile size, and Layout then computes m_rect, which PaintTo and Describe use. Metafiles
 * are not rendered; only their size is read, and a labelled frame is drawn in their place. Layout
 * works from the box, zoom and mode held in the object, so it has to run again after a change to
 * them for the rectangle to follow.
 */
#include "UDrawImage.h"

#include "RtlPicture.h"
#include "UReportServices.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QtEndian>
#include <cmath>

namespace reportgen {
namespace {

int ScreenDpi() {
    return 96;
}

quint32 Read32(const uchar* p, bool little) {
    return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}
quint16 Read16(const uchar* p, bool little) {
    return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

} // namespace

// Walks the JPEG segments up to the first Exif block and reads its two resolution entries. Both
// results start at 0, which the caller takes as "not given", so an early return keeps just what
// was found so far.
void JpegExifResolution(const QByteArray& jpeg, int& x, int& y) {
    x = y = 0;
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    qsizetype i = 2;
    while (i + 4 <= n && d[i] == 0xFF) {
        const int marker = d[i + 1];
        // The length counts its own two bytes but not the two marker bytes, hence the step of 2 +
        // len at the end of the loop.
        const int len = qFromBigEndian<quint16>(d + i + 2);
        // After marker 0xDA comes compressed image data, which has no segment structure to walk.
        if (marker == 0xDA || len < 2)
            return;
        if (marker == 0xE1 && i + 4 + len <= n + 2 && len > 14 &&
            memcmp(d + i + 4, "Exif\0\0", 6) == 0) {
            const uchar* t = d + i + 10;
            // The TIFF block starts after the marker, the length and the 6-byte "Exif" tag; its
            // size is len less the 2 length bytes and those 6. Offsets inside the block count from
            // t.
            const qsizetype tn = len - 8;
            if (tn < 8)
                return;
            const bool little = t[0] == 'I';
            const quint32 ifd = Read32(t + 4, little);
            if (ifd + 2 > tn)
                return;
            const int count = Read16(t + ifd, little);
            for (int e = 0; e < count; ++e) {
                // Entries are 12 bytes each and follow a 2-byte count.
                const qsizetype at = ifd + 2 + 12 * e;
                if (at + 12 > tn)
                    return;
                const int tag = Read16(t + at, little);
                if (tag != 0x011A && tag != 0x011B)
                    continue;
                const quint32 off = Read32(t + at + 8, little);
                if (off + 8 > tn)
                    continue;
                // The resolution is a fraction of two 32-bit numbers, so 720000 over 10000 gives
                // 72. A zero denominator gives 0, the same as no value.
                const quint32 num = Read32(t + off, little), den = Read32(t + off + 4, little);
                const int v = den ? int(std::lround(double(num) / den)) : 0;
                (tag == 0x011A ? x : y) = v;
            }
            return;
        }
        i += 2 + len;
    }
}

// Goes by content alone; the file name plays no part. A match is only a first guess for bitmap
// formats, since LoadFromStream falls back to ifNone when decoding fails. A WMF without the
// placeable header is not recognised.
int TDrawImage::DetectFormat(const QByteArray& b) {
    if (b.startsWith("BM"))
        return ifBmp;
    if (b.startsWith("\xFF\xD8\xFF"))
        return ifJpeg;
    if (b.size() >= 44 && b.mid(40, 4) == " EMF")
        return ifEmf;
    if (b.startsWith("\xD7\xCD\xC6\x9A"))
        return ifWmf;
    if (b.startsWith("\x89PNG") || b.startsWith("GIF8"))
        return ifOther;
    return ifNone;
}

bool TDrawImage::LoadFromStream(const QByteArray& bytes, const QString& fileName) {
    m_image = QImage();
    m_fileName = fileName;
    m_format = DetectFormat(bytes);
    m_resX = m_resY = 0;
    switch (m_format) {
    case ifBmp:
        if (bytes.size() >= 46) {
            const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
            // The header holds pixels per metre; 0.0254 turns that into dots per inch, so 3780
            // gives 96.
            m_resX = int(std::lround(qFromLittleEndian<qint32>(d + 38) * 0.0254));
            m_resY = int(std::lround(qFromLittleEndian<qint32>(d + 42) * 0.0254));
        }
        m_image = rtl::ReadBoundedPicture(bytes, "BMP");
        break;
    case ifJpeg: {
        JpegExifResolution(bytes, m_resX, m_resY);
        if (bytes.size() >= 18 && bytes.mid(6, 4) == "JFIF") {
            const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
            // Exif values win; the JFIF header only fills an axis that Exif left at 0, and 96
            // covers what is still missing.
            if (m_resX <= 0)
                m_resX = qFromBigEndian<quint16>(d + 14);
            if (m_resY <= 0)
                m_resY = qFromBigEndian<quint16>(d + 16);
        }
        if (m_resX <= 0)
            m_resX = 96;
        if (m_resY <= 0)
            m_resY = 96;
        m_image = rtl::ReadBoundedPicture(bytes, "JPEG");
        break;
    }
    case ifEmf:
    case ifWmf: {
        // Frame size only: EMF bounds at 8..24 (device units), placeable WMF bbox at 6..14 with
        // its units per inch at 14.
        const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
        if (m_format == ifEmf && bytes.size() >= 24) {
            // The bounds include both edges, hence the + 1: left 0 and right 199 make a width of
            // 200.
            m_metaSize =
                QSize(qFromLittleEndian<qint32>(d + 16) - qFromLittleEndian<qint32>(d + 8) + 1,
                      qFromLittleEndian<qint32>(d + 20) - qFromLittleEndian<qint32>(d + 12) + 1);
        } else if (bytes.size() >= 16) {
            // At least 1, because it divides below. A box 2880 units wide at 1440 units per inch
            // becomes 2880 * 96 / 1440 = 192 pixels.
            const int inch = qMax(1, int(qFromLittleEndian<quint16>(d + 14)));
            const int w = qFromLittleEndian<qint16>(d + 10) - qFromLittleEndian<qint16>(d + 6);
            const int h = qFromLittleEndian<qint16>(d + 12) - qFromLittleEndian<qint16>(d + 8);
            m_metaSize = QSize(w * ScreenDpi() / inch, h * ScreenDpi() / inch);
        }
        // An empty or huge frame is replaced by a 100 x 100 one, so Layout still has a usable size
        // and the placeholder can be drawn.
        if (!m_metaSize.isValid() || m_metaSize.isEmpty() || m_metaSize.width() > 100000 ||
            m_metaSize.height() > 100000)
            m_metaSize = QSize(100, 100);
        break;
    }
    case ifOther:
        m_image = rtl::ReadBoundedPicture(bytes);
        if (!m_image.isNull()) {
            m_resX = int(std::lround(m_image.dotsPerMeterX() * 0.0254));
            m_resY = int(std::lround(m_image.dotsPerMeterY() * 0.0254));
        }
        break;
    default:
        break;
    }
    if (m_resX <= 0)
        m_resX = ScreenDpi();
    if (m_resY <= 0)
        m_resY = ScreenDpi();
    // Metafiles are left out of this test because they never fill m_image.
    if ((m_format == ifBmp || m_format == ifJpeg || m_format == ifOther) && m_image.isNull())
        m_format = ifNone;
    if (m_format == ifNone)
        return false;
    if (m_reduce && !m_image.isNull() && (m_image.width() > 2048 || m_image.height() > 2048)) {
        Trace(QStringLiteral("TDrawImage before doReduce => w:%1 h:%2")
                  .arg(m_image.width())
                  .arg(m_image.height()));
        // The longer side becomes 1024 and the other follows in proportion: 4000 x 3000 gives 1024
        // x 768. The 64-bit product keeps large sizes from overflowing.
        const int longer = qMax(m_image.width(), m_image.height());
        const QSize reduced = m_image.width() >= m_image.height()
                                  ? QSize(1024, int(qint64(m_image.height()) * 1024 / longer))
                                  : QSize(int(qint64(m_image.width()) * 1024 / longer), 1024);
        m_image = m_image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
        // The density read from the file no longer describes the scaled pixels.
        m_resX = m_resY = 96;
        Trace(QStringLiteral("TDrawImage after doReduce => w:%1 h:%2")
                  .arg(m_image.width())
                  .arg(m_image.height()));
    }
    Layout();
    return true;
}

QSize TDrawImage::PictureSize() const {
    if (m_format == ifEmf || m_format == ifWmf)
        return m_metaSize;
    return m_image.size();
}

void TDrawImage::SetForcedRatio(double ratio) {
    // A negative ratio freezes the one now in use, so a later Layout keeps that scale even if the
    // box has changed.
    m_forcedRatio = ratio < 0 ? m_currentRatio : ratio;
    m_forced = true;
    Layout();
}

// Computes m_rect relative to the box's corner; PaintTo adds the position on the page. Without a
// picture or a box it returns early and leaves the previous rectangle and ratios as they were.
void TDrawImage::Layout() {
    const QSize size = PictureSize();
    if (m_format == ifNone || m_boxW <= 0 || m_boxH <= 0 || size.isEmpty())
        return;
    m_fitRatio = qMin(double(m_boxH) / size.height(), double(m_boxW) / size.width());
    m_currentRatio = m_forced ? m_forcedRatio : m_fitRatio;
    int w = int(std::lround(size.width() * m_zoom));
    int h = int(std::lround(size.height() * m_zoom));
    if (m_target > 0 && m_target != m_resX) {
        h = int(qint64(h) * m_target / m_resX);
        w = int(qint64(w) * m_target / m_resY);
    }
    int mode = m_mode;
    // Mode 2 keeps the picture's own size when it fits the box and otherwise scales it like mode
    // 1. A 400 x 100 picture in a 200 x 100 box is too wide, so it is scaled.
    if (mode == 2)
        mode = (w <= m_boxW && h <= m_boxH) ? 0 : 1;
    if (mode == 0) {
        if (w > 0 && h > 0)
            m_fitRatio = qMin(double(m_boxH) / h, double(m_boxW) / w);
        if (m_forced) {
            m_currentRatio = m_forcedRatio;
            w = int(w * m_currentRatio);
            h = int(h * m_currentRatio);
        }
        m_rect = QRect(0, 0, w, h);
        // A picture larger than the box gets a negative offset when centred, so it sticks out on
        // both sides.
        m_rect.moveTo(m_centerH ? (m_boxW - w) / 2 : 0, m_centerV ? (m_boxH - h) / 2 : 0);
        return;
    }
    if (!m_keepProportions || w <= 0 || h <= 0) {
        m_rect = QRect(0, 0, m_boxW, m_boxH);
        return;
    }
    // The smaller of the two ratios makes both sides fit. For 400 x 100 in a 200 x 100 box that is
    // 0.5, giving 200 x 50, placed at y = 25 when centred vertically.
    m_currentRatio = m_forced ? m_forcedRatio : qMin(double(m_boxH) / h, double(m_boxW) / w);
    const int x = m_centerH ? int(std::lround((m_boxW - w * m_currentRatio) / 2)) : 0;
    const int y = m_centerV ? int(std::lround((m_boxH - h * m_currentRatio) / 2)) : 0;
    m_rect = QRect(QPoint(x, y), QPoint(x + int(std::lround(w * m_currentRatio)),
                                        y + int(std::lround(h * m_currentRatio))));
    // A QRect built from two corners counts both of them and is one pixel too large each way; this
    // sets the exact size.
    m_rect.setSize(
        QSize(int(std::lround(w * m_currentRatio)), int(std::lround(h * m_currentRatio))));
}

void TDrawImage::PaintTo(QPainter& painter, int x, int y) const {
    if (m_format == ifNone)
        return;
    const QRect target = m_rect.translated(x, y);
    if (m_format == ifEmf || m_format == ifWmf) {
        painter.save();
        painter.setPen(QPen(Qt::darkGray, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
        // shrunk to stay inside the target.
        painter.drawRect(target.adjusted(0, 0, -1, -1));
        painter.drawLine(target.topLeft(), target.bottomRight());
        painter.drawLine(target.topRight(), target.bottomLeft());
        painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap,
                         QFileInfo(m_fileName).fileName());
        painter.restore();
        return;
    }
    painter.drawImage(target, m_image);
}

QString TDrawImage::Describe() const {
    if (m_format == ifNone)
        return QString();
    const QSize s = PictureSize();
    // QRect's right and bottom are the last pixels inside, so 1 is added to report the outer
    // edges.
    return QStringLiteral("Rect: x:%1 y:%2, r:%3 b:%4")
               .arg(m_rect.left())
               .arg(m_rect.top())
               .arg(m_rect.right() + 1)
               .arg(m_rect.bottom() + 1) +
           QStringLiteral(" ,Image Size: %1 x %2 ,DPI %3 x %4 ,CurrentRatio: %5")
               .arg(s.width())
               .arg(s.height())
               .arg(m_resX)
               .arg(m_resY)
               .arg(m_currentRatio, 0, 'f', 6);
}

} // namespace reportgen
