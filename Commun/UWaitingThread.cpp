/*
 * Animates a bar that slides to and fro behind a text. The worker thread is only a clock: it
 * sleeps, then has DrawFrame run on the application's thread and blocks until it returns.
 * DrawFrame moves the bar, composes the picture in the box's Buffer and repaints, and paintEvent
 * copies that buffer to the screen. The bar itself is an image prepared by BuildSprite. Only stop_
 * is shared between the threads without that hand-over, so the object must be created, changed and
 * destroyed on the main thread.
 */
#include "UWaitingThread.h"

#include "UColor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>

#include <cmath>

namespace commun {

// One line each for red, green and blue, one column per pixel row of the bar. The offset is added
// to the bar colour and clamped to 0..255, which gives the shading.
const int TWaitingThread::RowOffsets[3][15] = {
    {119, 175, 171, 162, 132, 128, 105, -12, -14, -13, -13, -12, -11, 0, 119},
    {43, 103, 101, 96, 78, 76, 62, -20, -27, -25, -23, -18, -12, 0, 43},
    {-43, 21, 21, 20, 16, 16, 13, -30, -42, -39, -35, -26, -15, 0, -43},
};

void TWaitingPaintBox::paintEvent(QPaintEvent*) {
    if (Buffer.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), Buffer);
}

TWaitingThread::TWaitingThread(QWidget* panel, bool createSuspended)
    : barColour_(rtl::TColorToQColor(15105315)), backgroundColour_(rtl::TColorToQColor(15726583)),
      borderColour_(rtl::TColorToQColor(10267322)) {
    paintBox_ = new TWaitingPaintBox(panel);
    // The bar is 15 pixels high, plus one border pixel above and below.
    const int h = 17;
    paintBox_->setGeometry(0, qMax(0, panel->height() - h), panel->width(), h);
    paintBox_->show();
    BuildSprite();
    if (!createSuspended)
        start();
}

TWaitingThread::~TWaitingThread() {
    // With the box gone and the pointer null, a frame still queued returns at once from DrawFrame.
    delete paintBox_;
    paintBox_ = nullptr;
    sprite_ = QImage();
    stop_ = true;
    // A frame handed over just now still waits for the main thread: serve it while waiting.
    while (isRunning() && !wait(10))
        QCoreApplication::processEvents();
}

// Also sends the bar to the right, whatever its direction was. Speed 0 holds it still.
void TWaitingThread::SetSpeed(int speed) {
    speed_ = qBound(0, speed, 20);
    step_ = speed_;
}

void TWaitingThread::SetSegments(int segments) {
    segments_ = segments;
    BuildSprite();
}

void TWaitingThread::run() {
    while (!stop_) {
        QThread::msleep(10);
        if (stop_)
            break;
        // Blocking keeps at most one frame pending, however long the main thread is busy.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { DrawFrame(); }, Qt::BlockingQueuedConnection);
    }
}

void TWaitingThread::DrawFrame() {
    if (!paintBox_ || sprite_.isNull())
        return;
    const int width = paintBox_->width();
    // The bar turns when half of it has left the box. With a width of 200 and a half width of 45
    // the limits are 155 and -45: at 156 it is put back to 155 and this frame draws it at 152.
    if (position_ >= width - halfWidth_) {
        position_ = width - halfWidth_;
        step_ = -speed_;
    } else if (position_ <= -halfWidth_) {
        step_ = speed_;
    }
    position_ += step_;

    QImage& buffer = paintBox_->Buffer;
    if (buffer.size() != paintBox_->size())
        buffer = QImage(paintBox_->size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    p.fillRect(buffer.rect(), backgroundColour_);
    p.drawImage(QPoint(position_, 1), sprite_);
    p.setPen(borderColour_);
    p.setBrush(Qt::NoBrush);
    // drawRect paints one pixel beyond the rectangle's width and height, hence the -1.
    p.drawRect(buffer.rect().adjusted(0, 0, -1, -1));
    QFont f = paintBox_->font();
    p.setFont(f);
    const int ascent = p.fontMetrics().ascent();
    auto text = [&](int x, int y) { p.drawText(x, y + ascent, Text); };
    // Four copies shifted by one pixel in the background colour outline the black text, so it
    // stays readable over the bar.
    p.setPen(backgroundColour_);
    text(3, 2);
    text(5, 2);
    text(4, 1);
    text(4, 3);
    p.setPen(Qt::black);
    text(4, 2);
    // The painter must release the buffer before repaint, which calls paintEvent immediately.
    p.end();
    paintBox_->repaint();
}

void TWaitingThread::BuildSprite() {
    const int width = segments_ * 20 + 10;
    sprite_ = QImage(width, 15, QImage::Format_RGB32);
    sprite_.fill(backgroundColour_);
    halfWidth_ = width / 2;
    const int c = segments_ * 10;
    const int last = 3 * segments_;
    const QColor bg = backgroundColour_;
    for (int r = 0; r < 15; ++r) {
        const int rr = qBound(0, barColour_.red() + RowOffsets[0][r], 255);
        const int rg = qBound(0, barColour_.green() + RowOffsets[1][r], 255);
        const int rb = qBound(0, barColour_.blue() + RowOffsets[2][r], 255);
        auto fill = [&](int from, int count, QRgb colour) {
            for (int x = from; x < from + count; ++x)
                if (x >= 0 && x < width)
                    sprite_.setPixel(x, r, colour);
        };
        // k counts the steps away from the centre block, and the colour fades to the background at
        // the last one. With 12 steps, a channel going from 100 to 220 is 130 at k = 3.
        for (int k = 0; k <= last; ++k) {
            auto mix = [&](int row, int back) {
                return row + int(std::lround(double(back - row) * k / last));
            };
            const QRgb colour = qRgb(mix(rr, bg.red()), mix(rg, bg.green()), mix(rb, bg.blue()));
            if (k == 0) {
                fill(c, 9, colour);
                continue;
            }
            // Three strips of 3 pixels make a 9-pixel block, followed by a 1-pixel gap. With 4
            // segments c is 40: the centre fills 40 to 48, and k = 1 to 3 fill 30 to 38 on the
            // left and 50 to 58 on the right.
            const int q = k / 3, m = k % 3;
            const int leftOffset = q * 10 + (m == 0 ? 0 : m == 1 ? 4 : 7);
            const int rightOffset = q * 10 + (m == 0 ? 6 : m == 1 ? 10 : 13);
            fill(c - leftOffset, 3, colour);
            fill(c + rightOffset, 3, colour);
        }
    }
}

} // namespace commun
