#pragma once
// Nine-slice drawing of a PNG picture: the corners keep their size, the edges and the centre are
// stretched (or the edges repeated) to fill any rectangle. Without insets the whole picture is
// stretched. The drawer owns its copy of the picture and the nine slices, cut again whenever the
// picture or the insets change; drawing never cuts.
//
// A resource name the library does not hold raises std::runtime_error from SetResourceName.
// Insets larger than the picture give centre and edge slices of at least one pixel.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>

class QPainter;

namespace mapdeck {

class TEdgeInsets {
public:
    int Top() const { return FTop; }
    int Left() const { return FLeft; }
    int Bottom() const { return FBottom; }
    int Right() const { return FRight; }
    void SetTop(int v) { set(FTop, v); }
    void SetLeft(int v) { set(FLeft, v); }
    void SetBottom(int v) { set(FBottom, v); }
    void SetRight(int v) { set(FRight, v); }
    // The four values at once, with one notice.
    void SetAll(int top, int left, int bottom, int right);
    bool IsEmpty() const { return FTop == 0 && FLeft == 0 && FBottom == 0 && FRight == 0; }
    bool sameAs(const TEdgeInsets& o) const {
        return FTop == o.FTop && FLeft == o.FLeft && FBottom == o.FBottom && FRight == o.FRight;
    }
    // Copies the four values into dest and raises dest's notice.
    void AssignTo(TEdgeInsets& dest) const;
    std::function<void(TEdgeInsets*)> OnChange;

protected:
    virtual void Change();

private:
    void set(int& field, int v) {
        field = v;
        Change();
    }
    int FTop = 0, FLeft = 0, FBottom = 0, FRight = 0;
};

enum TResizeMode { rmStretch, rmRepeat };

class TPNGDrawer {
public:
    enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    enum Sizable { TopEdge, LeftEdge, RightEdge, BottomEdge, Centre };

    TPNGDrawer();
    TPNGDrawer(const TPNGDrawer&) = delete;
    TPNGDrawer& operator=(const TPNGDrawer&) = delete;

    const QString& ResourceName() const { return FResourceName; }
    void SetResourceName(const QString& name);
    const QImage& Picture() const { return FOriginalPng; }
    void SetPicture(const QImage& png);
    TEdgeInsets& EdgeInsets() { return FEdgeInsets; }
    void SetEdgeInsets(const TEdgeInsets& insets);
    void SetEdgeInsets(int top, int left, int bottom, int right);
    TResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TResizeMode m) { FResizeMode = m; }
    double ResizeRatio() const { return FResizeRatio; }
    void SetResizeRatio(double r) { FResizeRatio = r; }
    bool usesEdgeInsets() const { return FUsesEdgeInsets; }

    void Draw(QPainter& canvas, const QRect& rect);
    // Copies the rectangle of source, colour and alpha, into output (32-bit with alpha).
    static void CutPNG(const QImage& source, QImage& output, const QRect& rect);

    const QImage& fixedSlice(Corner c) const { return FFixedPng[c]; }
    const QImage& sizableSlice(Sizable s) const { return FSizablePng[s]; }

private:
    void insetsChanged();
    void slice();
    void dropSlices();
    void fill(QPainter& canvas, const QImage& part, const QRect& target, bool tileAcross,
              bool tileDown);

    QString FResourceName;
    QImage FOriginalPng;
    TEdgeInsets FEdgeInsets;
    bool FUsesEdgeInsets = false;
    std::array<QImage, 4> FFixedPng;
    std::array<QImage, 5> FSizablePng;
    TResizeMode FResizeMode = rmStretch;
    QPoint FOrigin;
    double FResizeRatio = 1.0;
};

} // namespace mapdeck
