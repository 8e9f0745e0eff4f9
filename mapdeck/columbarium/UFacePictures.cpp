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

namespace {
QString gParamFolder;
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
