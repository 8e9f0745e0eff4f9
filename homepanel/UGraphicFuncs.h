#pragma once
// The panel's pixel work: ghost pictures, darkening, alpha fades, flips, centred text, window
// capture, form centring, the menu's message box and the cross-fade of the view switch.

#include "WinMsg.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace homepanel {

// Alpha divided by the divisor (integer division), colours turned grey by 0.3/0.59/0.11.
void GhostPicture(QImage& png, int alphaDivisor);
QColor DarkenColor(const QColor& color, int percent);
// Rows 0 to a = round((height - 1) * 4 / 5) get alpha 64 - round(64 * i / a); lower rows 0.
void FadeAlphaDown(QImage& png);
// 24 bits per pixel with the rows in reverse order.
void FlipVertical(QImage& bitmap);
void DrawTextVCentred(QPainter& p, const QRect& r, const QString& text);
QFont UseClearType(QFont font);
inline int RectWidth(const QRect& r) { return r.width(); }
inline int RectHeight(const QRect& r) { return r.height(); }

struct TScrollThumb {
    int Length = 0;
    int Top = 0;
    bool Shown = false;
};
TScrollThumb ScrollThumb(int offset, int content, int visible);

// The client area of the widget behind the handle into `bitmap`. False, and `bitmap`
// untouched, when the handle names no widget; a widget without client area gives an empty
// picture.
bool CaptureClientArea(HWND window, QImage& bitmap);
bool CaptureClientArea(QWidget* window, QImage& bitmap);
QPoint CentreForm(const QSize& form, const QPoint& origin, const QRect& rect);
void CentreForm(QWidget& form, const QPoint& origin, const QRect& rect);
void PaintMessageBox(QPainter& p, const QRect& r, const QString& text, const QColor& ink,
                     const QColor& back, bool fill, bool box);
// Every blue, green and red value f of the 32-bit frame moves towards the target's t by
// floor(k * (t - f) / 256), k = round(256 * percent / 100). Alpha stays.
void BlendTowards(QImage& frame, const QImage& target, int width, int height, int percent);

} // namespace homepanel
