/*
 * Builds the window's look once, in the constructor: the converted picture gives the size, the
 * mask and then the centred position, in that order because centring reads the width and height.
 * Painting afterwards only copies the stored picture. Showing the window starts the single-shot
 * timer, whose timeout closes the window, and closing deletes it through WA_DeleteOnClose.
 */
#include "UFSplash.h"

#include "UEngineServices.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace reportgen {

TFSplash::TFSplash(QWidget* owner, const QImage& picture)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("FSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QImage source = picture.isNull() ? LibraryPicture(QStringLiteral("SPLASH")) : picture;
    m_bitmap = source.convertToFormat(QImage::Format_RGB888);
    setFixedSize(m_bitmap.size());
    if (!m_bitmap.isNull())
        setMask(ShapeRegion(m_bitmap));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_timer->setInterval(5000);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

QRegion TFSplash::ShapeRegion(const QImage& bitmap) {
    QRegion region;
    if (bitmap.isNull())
        return region;
    const QRgb transparent = bitmap.pixel(0, 0);
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        int x = 0;
        // In a 10-pixel row with the key colour at x 0 to 2, start becomes 3, the second loop
        // stops at 10 and QRect(3, y, 7, 1) is added.
        while (x < width) {
            while (x < width && bitmap.pixel(x, y) == transparent)
                ++x;
            const int start = x;
            while (x < width && bitmap.pixel(x, y) != transparent)
                ++x;
            // A row ending in key pixels leaves start equal to x, both at width, so there is no
            // run to add.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void TFSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_bitmap);
}

void TFSplash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer->start();
}

} // namespace reportgen
