#include "UFacePictures.h"

#include <QPainter>

namespace mapdeck::columbarium {

QImage fitPicture(const QImage& picture, int w, const QColor& colour, int h) {
    if (picture.isNull() || w < 1 || h < 1)
        return {};
    const QSize fitted = picture.size().scaled(w, h, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(colour);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((w - fitted.width()) / 2, (h - fitted.height()) / 2), fitted), picture);
    return out;
}

QImage makeThumbnail(const QImage& picture, int w, int h) {
    if (picture.isNull())
        return {};
    return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString newFaceId(const QStringList& ids) {
    for (int n = 1;; ++n)
        if (!ids.contains(QString::number(n)))
            return QString::number(n);
}

} // namespace mapdeck::columbarium
