/*
 * Produces and stores the pictures of columbarium faces: it fits a photo onto a plain canvas,
 * stretches one into a thumbnail, paints the default stone wall and writes a picture to disk. It
 * also picks the id of a new face. The functions depend on their arguments alone, apart from the
 * parameter folder, a file-wide value that setModuleParamFolder sets and moduleParamFolder reads.
 */
#include "UFacePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>

namespace mapdeck::columbarium {

QImage fitPicture(const QImage& picture, int w, const QColor& colour, int h) {
    if (picture.isNull() || w < 1 || h < 1)
        return {};
    // A 1600 x 900 picture in 800 x 600 becomes 800 x 450 and is drawn 75 pixels down. A 4000 x 2
    // strip would come out with height 0, so expandedTo keeps one pixel to draw.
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

// Gaps are filled first: "1" and "3" give "2", so the id of a removed face can come back.
QString newFaceId(const QStringList& ids) {
    for (int n = 1;; ++n)
        if (!ids.contains(QString::number(n)))
            return QString::number(n);
}

namespace {
QString gParamFolder;
}

QImage defaultFacePicture() {
    const int w = 800, h = 600, plinth = 70;
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, h - plinth);
    sky.setColorAt(0, QColor(226, 221, 210));
    sky.setColorAt(1, QColor(204, 197, 183));
    p.fillRect(0, 0, w, h - plinth, sky);
    // Courses of dressed stone, each block a shade apart so the wall does not look flat.
    const int course = 44, block = 110;
    // The fixed seed makes the wall come out the same on each call; next() % 15 - 7 spreads the
    // shade over -7 to 7.
    quint32 seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int row = 0, y = 0; y < h - plinth; ++row, y += course) {
        const int offset = row % 2 ? block / 2 : 0;
        for (int x = -offset; x < w; x += block) {
            const int shade = int(next() % 15) - 7;
            QColor c(214 + shade, 208 + shade, 195 + shade);
            c.setAlpha(120);
            p.fillRect(QRect(x + 2, y + 2, block - 4, course - 4), c);
        }
        p.setPen(QPen(QColor(176, 168, 152), 2));
        p.drawLine(0, y, w, y);
        for (int x = -offset; x < w; x += block)
            p.drawLine(x, y, x, std::min(y + course, h - plinth));
    }
    // The plinth is painted after the wall because the last course starts at y = 528 and its
    // blocks run past the wall's end at 530.
    QLinearGradient base(0, h - plinth, 0, h);
    base.setColorAt(0, QColor(150, 142, 128));
    base.setColorAt(1, QColor(112, 105, 94));
    p.fillRect(0, h - plinth, w, plinth, base);
    p.setPen(QPen(QColor(96, 90, 80), 3));
    p.drawLine(0, h - plinth, w, h - plinth);
    p.setPen(QPen(QColor(140, 132, 118), 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(3, 3, w - 6, h - 6);
    p.end();
    return img;
}

QString moduleParamFolder() {
    return gParamFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/ParamCarto")
                                  : gParamFolder;
}

void setModuleParamFolder(const QString& folder) {
    gParamFolder = folder;
}

bool savePictureReplacing(const QImage& picture, const QString& target) {
    const QString ext = QFileInfo(target).suffix().toLower();
    // The suffix alone picks the format, and "jpeg" is not among the accepted ones.
    const char* format = ext == QLatin1String("png") ? "PNG" : ext == QLatin1String("jpg") ? "JPG" : nullptr;
    if (!format || picture.isNull())
        return false;
    // QSaveFile writes a temporary file and renames it over the target on commit.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!picture.save(&file, format)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace mapdeck::columbarium
