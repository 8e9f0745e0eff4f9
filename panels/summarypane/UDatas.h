// The panel's 52 pictures (loaded once per library load from its resources), its three
// cursors, and the small drawing helpers the boxes and the control share.
#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace summarypane {

enum class TSysPng {
    spBadge0, spBadge1, spBadge2, spHolderTag0, spHolderTag1, spHolderTag2, spHolderIcon0,
    spHolderIcon0s, spHolderIcon1, spHolderIcon1s, spInfoTag0, spInfoTag1, spInfoTag2, spInfoIcon0,
    spInfoIcon0s, spDeadTag0, spDeadTag1, spDeadTag2, spDeadIcon0, spDeadIcon0s, spDeadIcon1,
    spDeadIcon1s, spContent0, spContent1, spContent2, spContent3, spContent4, spContent5,
    spCategory0, spCategory1, spCategory2, spCategory3, spCategory4, spShadow, spRightArrow,
    spRightArrowGhost, spButtonAddHover, spButtonAddBlueGhost, spButtonAddGreenGhost,
    spButtonAddPinkGhost, spButtonFullScreen, spButtonFullScreenGhost, spButtonNormalScreen,
    spButtonNormalScreenGhost, spDeadBanner, spButtonDeadHide, spButtonDeadHideHover,
    spButtonDeadShow, spButtonDeadShowHover, spRedTag0, spRedTag1, spRedTag2
};
constexpr int kSysPngCount = 52;

QString SysPngName(TSysPng png); // resource name: the value's name less "sp"
void LoadPictures();              // at library load
void FreePictures();              // at unload
bool PicturesLoaded();
const QImage& Png(TSysPng png);
QSize PngSize(TSysPng png);
inline TSysPng operator+(TSysPng p, int n) {
    return TSysPng(int(p) + n);
}

// Cursors by their table index: -23 "HandOver", -24 "ScrollHand", -25 "ScrollHandHld".
enum TCursorIndex { crHandOver = -23, crScrollHand = -24, crScrollHandHld = -25 };
QCursor LibraryCursor(int index);

// Set at load and by CreateResume: texts are drawn with smoothing.
extern bool g_ClearType;

// Rectangles keep the original's convention: right and bottom are outside.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Intersects(const TRect& o) const {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
    QRect q() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}

// Fonts in points at 96 dpi, as the pictures are measured and drawn into 96-dpi images.
QFont ArialFont(int size, bool bold = false);
QFont DefaultBitmapFont(bool bold = false);
int TextWidth(const QFont& font, const QString& text);
int TextHeight(const QFont& font, const QString& text);
// Text at (x, y) as its top-left corner; returns the width drawn.
int TextOut(QPainter& p, int x, int y, const QString& text);
void DrawTextIn(QPainter& p, const TRect& r, int flags, const QString& text, bool ellipsis = false);
// Picture centred in the rectangle; returns the rectangle it was drawn in.
TRect DrawPngCentered(QPainter& p, TSysPng png, const TRect& r);
void DrawPng(QPainter& p, TSysPng png, int x, int y);
void StretchPng(QPainter& p, TSysPng png, const TRect& r);

// a * b / c rounded to the nearest, as the platform's MulDiv.
int MulDiv(int a, int b, int c);

// Colour helpers: 0x00BBGGRR values, luminance on the 0-240 HLS scale.
QColor ColorOf(qint32 tcolor);
qint32 ColorAdjustLuma(qint32 tcolor, int delta);
QColor Darker(const QColor& c, int amount); // each channel less amount, floored at 0
QColor Lighter(const QColor& c, int amount);

} // namespace summarypane
