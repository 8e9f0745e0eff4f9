#pragma once
// The navigation widget drawn over the map at its right edge: a direction pad, a plus button, a
// vertical zoom bar with its thumb and a minus button. It knows nothing of maps: it keeps an
// integer position between a minimum and a maximum and raises one event when the position
// changes and one when an arrow of the pad is clicked. The five pictures are the library's, loaded
// once and shared by every widget.
//
// SetMin and SetMax refuse values that would make the range empty or inverted; SetPosition never
// leaves the range.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace mapdeck {

enum TSysPng { spMCMinusButton, spMCPlusButton, spMCBar, spMCThumb, spMCDirections };
enum class TDirection { North = 0, South = 1, East = 2, West = 3 };

// The shared picture of a TSysPng value (resource named after the value without "sp").
const QImage& sysPng(TSysPng which);

class TMapControl : public QWidget {
public:
    using TPositionChangedEvent = std::function<void(TMapControl* sender, int NewValue)>;
    using TDirectionClickEvent = std::function<void(TMapControl* sender, TDirection Direction)>;

    explicit TMapControl(QWidget* owner = nullptr);

    // The widget whose picture shows through (the map); not owned. Child widgets are drawn over
    // their parent's pixels, so a set canvas only decides whether the background shows through.
    void setParentCanvas(QWidget* canvas) { FParentCanvas = canvas; }
    QWidget* parentCanvas() const { return FParentCanvas; }

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);
    int ButtonChange() const { return FButtonChange; }
    void SetButtonChange(int value) { FButtonChange = value; }

    TPositionChangedEvent OnPositionChanged;
    TDirectionClickEvent OnDirectionClick;

    // Layout in client pixels, for the map control and for tests.
    int thumbPos() const { return FThumbPos; }
    int minThumb() const { return FMinThumb; }
    int maxThumb() const { return FMaxThumb; }
    QRect minusRect() const { return FMinBtRect; }
    QRect plusRect() const { return FPlusBtRect; }
    QRect barRect() const { return FBarRect; }
    QRect thumbRect() const { return FThumbRect; }
    QRect dirRect() const { return FDirRect; }
    QRect dirRect(TDirection d) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void layout();
    void placeThumb();
    void positionFromY(int y);

    int FMin = 0, FMax = 100, FPosition = 0;
    int FThumbPos = 0;
    int FMinThumb = 0, FMaxThumb = 0;
    QRect FMinBtRect, FPlusBtRect, FBarRect, FThumbRect, FDirRect;
    QRect FDirWest{4, 20, 16, 16}, FDirNorth{21, 3, 16, 16}, FDirEast{39, 20, 16, 16},
        FDirSouth{21, 37, 16, 16};
    int FButtonChange = 1;
    QWidget* FParentCanvas = nullptr;
};

} // namespace mapdeck
