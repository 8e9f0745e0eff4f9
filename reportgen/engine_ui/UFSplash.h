// The splash window shown while a run starts: borderless, above the other windows, centred on
// the screen, showing one picture whose background (the colour of its top-left pixel) is cut
// away from the window's shape. It frees itself 5 s after it was shown.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

class QTimer;

namespace reportgen {

class TFSplash : public QWidget {
    Q_OBJECT
public:
    // The library's splash picture by default; owner is the host's window (may be null).
    explicit TFSplash(QWidget* owner = nullptr, const QImage& picture = QImage());

    // Every maximal run of pixels of a row that differ from the top-left pixel, as one-pixel
    // high rectangles.
    static QRegion ShapeRegion(const QImage& bitmap);

    const QImage& Bitmap() const { return m_bitmap; }
    QTimer* Timer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage m_bitmap;
    QTimer* m_timer;
};

} // namespace reportgen
