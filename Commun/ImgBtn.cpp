/*
 * Draws a push button from one row of five equal pictures and turns mouse and window key events
 * into clicks. Setters and mouse handlers change flags, UpdateState reduces these to state_, and
 * painting goes from there through GetFrame, applyTransparency and one of the two caption
 * routines. Keys take another path: the button filters the events of its window, and DialogKey
 * decides whether a key means Click. Code that changes down_, selected_ or mouseOver_ needs
 * UpdateState afterwards, since the picture is chosen by state_.
 */
#include "ImgBtn.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace commun {

TImgBtn::TImgBtn(QWidget* parent) : QWidget(parent) {
    resize(100, 25);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    watchWindow();
}

TImgBtn::~TImgBtn() {
    if (watched_)
        watched_->removeEventFilter(this);
}

// Moves the event filter to the current top-level window, taking it off the former one first so
// that a single window is watched. A button without a parent is its own window and installs
// nothing.
void TImgBtn::watchWindow() {
    QWidget* w = window();
    if (w == this || w == watched_)
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = w;
    w->installEventFilter(this);
}

bool TImgBtn::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange)
        watchWindow();
    return QWidget::event(e);
}

void TImgBtn::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on)
        stretch_ = false;
    applyAutoSize();
}

void TImgBtn::applyAutoSize() {
    // The strip holds five pictures side by side: a 500 by 25 strip makes a 100 by 25 button.
    // Without a strip the size stays as it is.
    if (autoSize_ && !strip_.isNull())
        resize(strip_.width() / 5, strip_.height());
}

void TImgBtn::SetBitmaps(const QImage& strip) {
    bitmaps_ = strip;
    strip_ = strip;
    applyAutoSize();
    update();
}

void TImgBtn::SetCaption(const QString& caption) {
    caption_ = caption;
    accel_ = FindAccelerator(caption);
    update();
}

// Returns the character after the first ampersand, in upper case to compare with Qt key codes:
// "&ok" gives O. The loop stops one short of the end, so a trailing ampersand gives a null
// character, as does a caption with none.
QChar TImgBtn::FindAccelerator(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i)
        if (caption.at(i) == u'&')
            return caption.at(i + 1).toUpper();
    return QChar();
}

void TImgBtn::SetDisabledMode(TDisabledMode mode) {
    disabledMode_ = mode;
    if (!isEnabled())
        UpdateState();
}

void TImgBtn::SetDown(bool down) {
    down_ = down;
    if (OlderVariant)
        return;
    UpdateState();
}

void TImgBtn::SetSelected(bool on) {
    selected_ = on;
    UpdateState();
}

void TImgBtn::SetDefault(bool on) {
    default_ = on;
    // The other buttons of the window repaint their default look.
    if (QWidget* w = window())
        w->update();
}

void TImgBtn::SetStretch(bool on) {
    stretch_ = on;
    if (on)
        autoSize_ = false;
    update();
}

void TImgBtn::SetEnabled(bool on) {
    // Enter and leave events are ignored while disabled, so both flags are dropped now; otherwise
    // the button could look hovered or pressed when enabled again.
    if (!on) {
        mouseOver_ = false;
        down_ = false;
    }
    setEnabled(on);
    UpdateState();
}

// The first true test wins: disabled hides the rest, down outranks mouse over, and mouse over
// outranks selected. A selected button under the mouse is therefore in state 1, not 4.
void TImgBtn::UpdateState() {
    if (!isEnabled())
        state_ = 2;
    else if (down_)
        state_ = 3;
    else if (mouseOver_)
        state_ = 1;
    else if (selected_)
        state_ = 4;
    else
        state_ = 0;
    update();
}

QImage TImgBtn::GetFrame() const {
    QImage strip = strip_;
    // The resource style reloads the strip at each call and stores it through the const_cast, so
    // that the automatic size and the caption position in paintEvent match the picture drawn.
    if (ImageStyle == btsResource && !ResourceName.isEmpty()) {
        strip = QImage(ResourceName);
        const_cast<TImgBtn*>(this)->strip_ = strip;
        const_cast<TImgBtn*>(this)->applyAutoSize();
    }
    if (strip.isNull())
        return QImage();
    // Indexed by state_, this gives the place in the strip, whose order differs: state 1, mouse
    // over, is the fifth picture. In a strip 500 wide it starts at x = 400.
    static const int pictureOfState[5] = {0, 4, 2, 1, 3};
    const int w = strip.width() / 5;
    // Going through RGB888 drops any alpha the strip had, so the frame starts opaque and
    // applyTransparency decides what shows through.
    QImage frame = strip.copy(pictureOfState[state_] * w, 0, w, strip.height())
                       .convertToFormat(QImage::Format_RGB888)
                       .convertToFormat(QImage::Format_ARGB32);
    if (stretch_)
        frame = StretchFrame(frame, size());
    return frame;
}

QColor TImgBtn::transparentColor(const QImage& p) const {
    switch (TransparentCorner) {
    case tcTopLeft:
        return p.pixelColor(0, 0);
    case tcTopRight:
        return p.pixelColor(p.width() - 1, 0);
    case tcBottomLeft:
        return p.pixelColor(p.width() - 1, p.height() - 1);
    case tcBottomRight:
        return p.pixelColor(0, p.height() - 1);
    }
    return p.pixelColor(0, 0);
}

// Makes each pixel of the key colour fully transparent wherever it lies, not just round the edge,
// so artwork must not use that colour inside the drawing.
QImage TImgBtn::applyTransparency(const QImage& picture) const {
    if (!Transparent || picture.isNull())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparentColor(out).rgb() & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return out;
}

// Grey is 0.3 times the sum of the three channels, with alpha kept: (100, 150, 200) gives 0.3 *
// 450 = 135. The weights add up to 0.9, so white comes out slightly grey.
QImage TImgBtn::GrayScale(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int g = qMin(255, int(std::lround(0.3 * (qRed(c) + qGreen(c) + qBlue(c)))));
            line[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    return out;
}

// Measures on the first row, from the top, that has at least five pixels unlike the bottom-left
// one. The fifth such pixel from each side marks the border: if an unbroken run starts at x = 3,
// left is 7. A border found is at least 4, so 0 means that no row qualified.
void TImgBtn::FindBorders(const QImage& picture, int& left, int& right) {
    left = 0;
    right = 0;
    if (picture.isNull())
        return;
    const QRgb key = picture.pixel(0, picture.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < picture.height() && left == 0 && right == 0; ++y) {
        int seen = 0;
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != key && ++seen == 5) {
                left = x;
                break;
            }
        seen = 0;
        for (int x = picture.width() - 1; x >= 0; --x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != key && ++seen == 5) {
                right = picture.width() - 1 - x;
                break;
            }
    }
}

// Nine-slice scaling, with the left border as the thickness on all four sides. Corners are copied,
// edges stretched along their length and the middle tiled. With b = 7, a 100 by 25 picture brought
// to 200 by 40 has its 86-pixel top edge drawn 186 wide.
QImage TImgBtn::StretchFrame(const QImage& picture, const QSize& size) {
    if (picture.isNull() || size.isEmpty())
        return picture;
    int b = 0, rightBorder = 0;
    FindBorders(picture, b, rightBorder);
    const int pw = picture.width(), ph = picture.height();
    const int tw = size.width(), th = size.height();
    QImage out(size, QImage::Format_ARGB32);
    out.fill(picture.pixelColor(0, ph - 1));
    QPainter p(&out);
    if (b > 0) {
        // corners
        p.drawImage(QPoint(0, 0), picture.copy(0, 0, b, b));
        p.drawImage(QPoint(tw - b, 0), picture.copy(pw - b, 0, b, b));
        p.drawImage(QPoint(0, th - b), picture.copy(0, ph - b, b, b));
        p.drawImage(QPoint(tw - b, th - b), picture.copy(pw - b, ph - b, b, b));
        // edges
        p.drawImage(QRect(b, 0, tw - 2 * b, b), picture.copy(b, 0, pw - 2 * b, b));
        p.drawImage(QRect(b, th - b, tw - 2 * b, b), picture.copy(b, ph - b, pw - 2 * b, b));
        p.drawImage(QRect(0, b, b, th - 2 * b), picture.copy(0, b, b, ph - 2 * b));
        p.drawImage(QRect(tw - b, b, b, th - 2 * b), picture.copy(pw - b, b, b, ph - 2 * b));
    }
    // middle: whole tiles, the last column and row cut at the middle's edges
    const QImage tile = picture.copy(b, b, pw - 2 * b, ph - 2 * b);
    if (!tile.isNull() && tile.width() > 0 && tile.height() > 0) {
        p.setClipRect(QRect(b, b, tw - 2 * b, th - 2 * b));
        for (int y = b; y < th - b; y += tile.height())
            for (int x = b; x < tw - b; x += tile.width())
                p.drawImage(QPoint(x, y), tile);
    }
    return out;
}

void TImgBtn::drawCaptionInPicture(QImage& picture) const {
    QPainter p(&picture);
    QRect area(0, 0, width(), height());
    if (down_)
        area.translate(1, 1);
    p.setFont(font());
    QColor colour = FontColor;
    if (!isEnabled())
        colour = disabledMode_ == dmAuto ? Qt::gray : Qt::white;
    p.setPen(colour);
    const QString text = caption_;
    if (!WordWrap) {
        const QString shown =
            p.fontMetrics().elidedText(QString(text).remove(u'&'), Qt::ElideRight, area.width());
        // Keep the accelerator mark when nothing had to be cut.
        p.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                   shown == QString(text).remove(u'&') ? text : shown);
    } else {
        const QRect measure(area.left() + 2, area.top() + 2, area.right() - 2, area.bottom() - 2);
        const QRect needed = p.boundingRect(
            measure, Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic, text);
        QRect r = area;
        r.setTop(area.top() + (area.height() - needed.height()) / 2);
        p.drawText(r, Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic, text);
    }
    // Painting has to end before picture is replaced below, as the painter still refers to that
    // image.
    p.end();
    if (!isEnabled() && disabledMode_ == dmAuto)
        picture = applyTransparency(GrayScale(picture));
}

// Leaves a gap of 6 pixels after the picture. The mouse-over font and colour follow state_, so a
// pressed button shows the normal ones even under the mouse.
void TImgBtn::drawCaptionBeside(QPainter& p, int pictureWidth) const {
    const QRect area = rect().adjusted(pictureWidth + 6, 0, 0, 0);
    const bool over = state_ == 1;
    p.setFont(over && !OlderVariant ? MouseOverFont : font());
    const QColor colour = over ? MouseOverFontColor : FontColor;
    const QString plain = QString(caption_).remove(u'&');
    if (isEnabled()) {
        p.setPen(colour);
        if (WordWrap)
            p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption_);
        else
            p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       p.fontMetrics().elidedText(plain, Qt::ElideRight, area.width()));
        return;
    }
    if (WordWrap) {
        p.setPen(disabledMode_ == dmAuto ? Qt::gray : Qt::white);
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption_);
        return;
    }
    p.setPen(Qt::white);
    p.drawText(area.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, plain);
    p.setPen(Qt::gray);
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, plain);
}

QImage TImgBtn::RenderPicture() const {
    QImage frame = GetFrame();
    if (frame.isNull()) {
        frame = QImage(size(), QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
    } else {
        frame = applyTransparency(frame);
    }
    if (OldCaptionStyle || OlderVariant)
        drawCaptionInPicture(frame);
    return frame;
}

void TImgBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (OldCaptionStyle || OlderVariant) {
        p.drawImage(QPoint(0, 0), RenderPicture());
        return;
    }
    const QImage frame = applyTransparency(GetFrame());
    p.drawImage(QPoint(0, (height() - frame.height()) / 2), frame);
    // Read after GetFrame, which may only now have loaded strip_.
    drawCaptionBeside(p, strip_.isNull() ? 0 : strip_.width() / 5);
}

void TImgBtn::enterEvent(QEnterEvent*) {
    if (!isEnabled())
        return;
    mouseOver_ = true;
    // The signal goes out before UpdateState, so a handler sees MouseOver() already true but
    // State() still at its former value.
    emit mouseEntered();
    UpdateState();
}

void TImgBtn::leaveEvent(QEvent*) {
    if (!isEnabled())
        return;
    mouseOver_ = false;
    if (!Toggle)
        down_ = false;
    emit mouseLeft();
    UpdateState();
}

void TImgBtn::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    down_ = Toggle ? !down_ : true;
    pressedInside_ = true;
    emit pressed();
    UpdateState();
}

void TImgBtn::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    if (!Toggle)
        down_ = false;
    emit released();
    UpdateState();
    const bool inside = rect().contains(e->position().toPoint());
    if (pressedInside_ && inside) {
        pressedInside_ = false;
        Click();
    }
    pressedInside_ = false;
}

// Replaces the base handler, which would pass the second press to mousePressEvent. pressedInside_
// stays false, so a double click gives one clicked() and one doubleClicked(), and flips a toggle
// button just once.
void TImgBtn::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && isEnabled())
        emit doubleClicked();
}

void TImgBtn::Click() {
    // Read before the signal, so a handler that changes ModalResult affects the next click, not
    // this one.
    const int result = OlderVariant ? 0 : ModalResult;
    QPointer<TImgBtn> self(this);
    emit clicked();
    // A clicked() handler may delete the button, after which window() can no longer be called
    // here.
    if (!self)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window());
        dialog && result != 0 && dialog->isVisible())
        dialog->done(result);
}

bool TImgBtn::DialogKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!isEnabled() || !isVisibleTo(window()))
        return false;
    // Other modifiers are masked off, so Enter on the numeric keypad, which carries the keypad
    // modifier, still counts as unmodified.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        if (default_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Click();
            return true;
        }
        if (Cancel && key == Qt::Key_Escape) {
            Click();
            return true;
        }
    }
    if (mods == Qt::AltModifier && !accel_.isNull() && key == accel_.unicode()) {
        Click();
        return true;
    }
    return false;
}

// Keys pressed in a child reach the window only if the child left them unaccepted, so a field that
// uses Enter itself keeps it. Returning true stops the window from handling the key too.
bool TImgBtn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (DialogKey(k->key(), k->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QImage TImgBtn::DefaultStrip(const QSize& frame) {
    const int w = frame.width(), h = frame.height();
    QImage strip(w * 5, h, QImage::Format_RGB888);
    const QColor background(255, 0, 255); // corner key colour, made transparent
    strip.fill(background);
    QPainter p(&strip);
    // Antialiasing would blend edge pixels with the key colour; they would no longer match it and
    // would stay visible as a rim.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor faces[5][2] = {
        {QColor(250, 250, 246), QColor(214, 220, 228)}, // normal
        {QColor(200, 208, 220), QColor(232, 236, 240)}, // down
        {QColor(236, 236, 236), QColor(222, 222, 222)}, // disabled
        {QColor(236, 244, 252), QColor(190, 214, 238)}, // selected
        {QColor(255, 252, 236), QColor(246, 222, 160)}, // mouse over
    };
    for (int i = 0; i < 5; ++i) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, faces[i][0]);
        g.setColorAt(1, faces[i][1]);
        const QRect r(i * w + 1, 1, w - 3, h - 3);
        QPainterPath path;
        path.addRoundedRect(r, 3, 3);
        p.fillPath(path, g);
        p.setPen(i == 2 ? QColor(180, 180, 180) : QColor(130, 140, 155));
        p.drawPath(path);
    }
    return strip;
}

} // namespace commun
