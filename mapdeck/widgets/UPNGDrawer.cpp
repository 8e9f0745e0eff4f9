/*
 * Draws a picture into a rectangle of any size, in nine slices when edge insets are set and
 * stretched whole when they are not. The insets report each change through OnChange to
 * insetsChanged, which cuts the slices if a picture is there; otherwise FUsesEdgeInsets is kept
 * and the picture's setter cuts them later, so the two may be set in either order. Resize mode and
 * ratio are applied while drawing and need no new cut.
 */
#include "UPNGDrawer.h"

#include "UMapResources.h"

#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace mapdeck {

namespace {
// Halves go to the even neighbour in the default rounding mode: 7.5 gives 8, 10.5 gives 10.
int nearest(double x) {
    return int(std::nearbyint(x));
}
} // namespace

// Writes the fields directly, so that OnChange fires once and the slices are not cut from a mix of
// old and new values.
void TEdgeInsets::SetAll(int top, int left, int bottom, int right) {
    FTop = top;
    FLeft = left;
    FBottom = bottom;
    FRight = right;
    Change();
}

// Copies the values only; assigning the whole object would also replace dest's OnChange and cut
// the drawer off from its insets.
void TEdgeInsets::AssignTo(TEdgeInsets& dest) const {
    dest.FTop = FTop;
    dest.FLeft = FLeft;
    dest.FBottom = FBottom;
    dest.FRight = FRight;
    dest.Change();
}

void TEdgeInsets::Change() {
    if (OnChange)
        OnChange(this);
}

TPNGDrawer::TPNGDrawer() {
    FEdgeInsets.OnChange = [this](TEdgeInsets*) { insetsChanged(); };
}

void TPNGDrawer::SetResourceName(const QString& name) {
    if (name == FResourceName)
        return;
    // The old picture goes before the new one is looked up, so after the exception Draw finds no
    // picture and draws nothing.
    dropSlices();
    FOriginalPng = QImage();
    FResourceName = name;
    if (name.isEmpty())
        return;
    QImage png = libraryPng(name);
    if (png.isNull())
        throw std::runtime_error(("ressource introuvable : " + name).toStdString());
    FOriginalPng = png.convertToFormat(QImage::Format_ARGB32);
    if (FUsesEdgeInsets)
        slice();
}

void TPNGDrawer::SetPicture(const QImage& png) {
    // With the name cleared, a later SetResourceName with the earlier name is not taken for a
    // repeat and loads again.
    FResourceName.clear();
    dropSlices();
    FOriginalPng = png.convertToFormat(QImage::Format_ARGB32);
    if (FUsesEdgeInsets)
        slice();
}

void TPNGDrawer::SetEdgeInsets(const TEdgeInsets& insets) {
    if (!insets.sameAs(FEdgeInsets))
        insets.AssignTo(FEdgeInsets);
}

void TPNGDrawer::SetEdgeInsets(int top, int left, int bottom, int right) {
    FEdgeInsets.SetAll(top, left, bottom, right);
}

void TPNGDrawer::insetsChanged() {
    if (FEdgeInsets.IsEmpty()) {
        dropSlices();
        FUsesEdgeInsets = false;
        return;
    }
    FUsesEdgeInsets = true;
    if (!FOriginalPng.isNull())
        slice();
}

void TPNGDrawer::dropSlices() {
    for (QImage& i : FFixedPng)
        i = QImage();
    for (QImage& i : FSizablePng)
        i = QImage();
}

// Parts of rect outside the source stay transparent. The result is built apart and assigned last,
// so output may be the same image as source. An empty rect, as an inset of 0 gives, leaves output
// null.
void TPNGDrawer::CutPNG(const QImage& source, QImage& output, const QRect& rect) {
    // Colour and alpha come across together once the source carries an alpha channel.
    const QImage withAlpha =
        source.hasAlphaChannel() ? source : source.convertToFormat(QImage::Format_ARGB32);
    QImage cut(rect.size(), QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x) {
            const QPoint from(rect.x() + x, rect.y() + y);
            if (withAlpha.rect().contains(from))
                cut.setPixel(x, y, withAlpha.pixel(from));
        }
    output = cut;
}

void TPNGDrawer::slice() {
    dropSlices();
    const int w = FOriginalPng.width(), h = FOriginalPng.height();
    const int t = FEdgeInsets.Top(), l = FEdgeInsets.Left(), b = FEdgeInsets.Bottom(),
              r = FEdgeInsets.Right();
    // A picture 30 wide with left and right insets of 10 has a middle of 10; with 20 each the
    // difference is -10 and the middle becomes 1.
    const int cw = std::max(w - l - r, 1), ch = std::max(h - t - b, 1);
    CutPNG(FOriginalPng, FFixedPng[TopLeft], QRect(0, 0, l, t));
    CutPNG(FOriginalPng, FFixedPng[TopRight], QRect(w - r, 0, r, t));
    CutPNG(FOriginalPng, FFixedPng[BottomLeft], QRect(0, h - b, l, b));
    CutPNG(FOriginalPng, FFixedPng[BottomRight], QRect(w - r, h - b, r, b));
    CutPNG(FOriginalPng, FSizablePng[TopEdge], QRect(l, 0, cw, t));
    CutPNG(FOriginalPng, FSizablePng[BottomEdge], QRect(l, h - b, cw, b));
    CutPNG(FOriginalPng, FSizablePng[LeftEdge], QRect(0, t, l, ch));
    CutPNG(FOriginalPng, FSizablePng[RightEdge], QRect(w - r, t, r, ch));
    CutPNG(FOriginalPng, FSizablePng[Centre], QRect(l, t, cw, ch));
}

void TPNGDrawer::fill(QPainter& canvas, const QImage& part, const QRect& target, bool tileAcross,
                      bool tileDown) {
    if (part.isNull() || target.isEmpty())
        return;
    if (FResizeMode == rmStretch || (!tileAcross && !tileDown)) {
        canvas.drawImage(target, part);
        return;
    }
    const bool scaled = FResizeRatio != 1.0;
    const QSize tile =
        scaled ? QSize(nearest(part.width() * FResizeRatio), nearest(part.height() * FResizeRatio))
               : part.size();
    // A small ratio can round a tile to nothing, as 4 x 0.1 does, and the loops below would then
    // never advance.
    if (tile.width() <= 0 || tile.height() <= 0)
        return;
    canvas.save();
    // The clip cuts the last tile: a target 25 wide with tiles of 10 takes three, the third half
    // shown.
    canvas.setClipRect(target);
    if (tileAcross)
        for (int x = target.left(); x < target.left() + target.width(); x += tile.width())
            canvas.drawImage(QRect(QPoint(x, target.top()), tile), part);
    else
        for (int y = target.top(); y < target.top() + target.height(); y += tile.height())
            canvas.drawImage(QRect(QPoint(target.left(), y), tile), part);
    canvas.restore();
}

void TPNGDrawer::Draw(QPainter& canvas, const QRect& rect) {
    if (FOriginalPng.isNull())
        return;
    if (!FUsesEdgeInsets) {
        canvas.drawImage(rect, FOriginalPng);
        return;
    }
    FOrigin = rect.topLeft();
    const int w = rect.width(), h = rect.height();
    int t = FEdgeInsets.Top(), l = FEdgeInsets.Left(), b = FEdgeInsets.Bottom(),
        r = FEdgeInsets.Right();
    const bool scaled = FResizeRatio != 1.0;
    // Insets are scaled and rounded exactly as sizeOf does it for the corner slices, so the edges
    // begin where the corners end.
    if (scaled) {
        t = nearest(t * FResizeRatio);
        l = nearest(l * FResizeRatio);
        b = nearest(b * FResizeRatio);
        r = nearest(r * FResizeRatio);
    }
    auto sizeOf = [&](const QImage& img) {
        return scaled ? QSize(nearest(img.width() * FResizeRatio),
                              nearest(img.height() * FResizeRatio))
                      : img.size();
    };
    auto at = [&](int x, int y, const QSize& s) { return QRect(FOrigin + QPoint(x, y), s); };
    canvas.drawImage(at(0, 0, sizeOf(FFixedPng[TopLeft])), FFixedPng[TopLeft]);
    canvas.drawImage(at(w - r, 0, sizeOf(FFixedPng[TopRight])), FFixedPng[TopRight]);
    canvas.drawImage(at(0, h - b, sizeOf(FFixedPng[BottomLeft])), FFixedPng[BottomLeft]);
    canvas.drawImage(at(w - r, h - b, sizeOf(FFixedPng[BottomRight])), FFixedPng[BottomRight]);
    // In a rectangle 100 wide with side insets of 10 the top and bottom edges span 80; one
    // narrower than both insets together leaves them 1 pixel, and the corners overlap.
    const int cw = std::max(w - l - r, 1), ch = std::max(h - t - b, 1);
    fill(canvas, FSizablePng[TopEdge], at(l, 0, QSize(cw, t)), true, false);
    fill(canvas, FSizablePng[BottomEdge], at(l, h - b, QSize(cw, b)), true, false);
    fill(canvas, FSizablePng[LeftEdge], at(0, t, QSize(l, ch)), false, true);
    fill(canvas, FSizablePng[RightEdge], at(w - r, t, QSize(r, ch)), false, true);
    // The centre is always stretched.
    canvas.drawImage(at(l, t, QSize(cw, ch)), FSizablePng[Centre]);
}

} // namespace mapdeck
