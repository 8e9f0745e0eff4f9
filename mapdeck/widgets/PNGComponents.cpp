/*
 * Draws picture buttons from strips of side-by-side cells and turns mouse and key events into
 * OnClick calls. In TPNGBtn, events and setters settle FButtonStat, extractState cuts the matching
 * cell out of FStates into FStateToDraw, and paintEvent draws that copy. Buttons with the same
 * parent and the same non-zero group index tell each other when one goes down, so that the others
 * release. The cell has to be cut before the size is adjusted, because adjustSize measures the
 * cell. TMapSpeedButton is simpler and picks its cell anew at each paint.
 */
#include "PNGComponents.h"

#include "GisEventGuard.h"
#include "UMapResources.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace mapdeck {

TPNGBtn::TPNGBtn(QWidget* parent) : QWidget(parent) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    FMouseOverFont = f;
    FMouseOverFont.setUnderline(true);
    FSelectedFont = FMouseOverFont;
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    resize(100, 30);
    // Keys reach this button through an event filter on the top-level window, so hot keys work
    // without the button having the focus. The window is looked up once, here; a button built
    // without a parent gets no filter and so no keys.
    if (QWidget* w = parent ? parent->window() : nullptr) {
        w->installEventFilter(this);
        filteredWindow = w;
    }
}

TPNGBtn::~TPNGBtn() = default;

void TPNGBtn::SetCaption(const QString& caption) {
    FCaption = caption;
    // The hot key: the character after the first "&" that is not the caption's last one.
    FHotKey = QChar();
    // In "Ou&vrir" the hot key becomes V; a caption without "&", or with one only at its end,
    // leaves it null, which eventFilter tests. Upper case matters because Qt's key codes for
    // letters are those of the capitals.
    const int amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp < caption.size() - 1)
        FHotKey = caption.at(amp + 1).toUpper();
    adjustSize();
    update();
}

void TPNGBtn::SetAngle(TAngle a) {
    FAngle = a;
    if (a != ta0)
        FAutoSize = false;
    update();
}

void TPNGBtn::SetAutoSize(bool on) {
    FAutoSize = on;
    adjustSize();
}

void TPNGBtn::SetButtonStyle(TButtonStyle s) {
    FButtonStyle = s;
    adjustSize();
    update();
}

void TPNGBtn::LoadStates() {
    const QImage strip = libraryPng(FResourceName);
    FStates = strip;
}

void TPNGBtn::setStates(const QImage& strip) {
    FStates = strip;
    stripChanged();
}

void TPNGBtn::SetResourceName(const QString& name) {
    FResourceName = name;
    FStateToDraw = QImage();
    if (!name.isEmpty())
        LoadStates();
    else
        FStates = QImage();
    stripChanged();
}

// Rebuilds what depends on the strip. The cell rectangle comes before extractState, which takes
// the cell width from it: a strip 150 pixels wide gives cells of 30.
void TPNGBtn::stripChanged() {
    FStateToDraw = QImage();
    FEtatRect = QRect();
    if (!FStates.isNull()) {
        FEtatRect = QRect(0, 0, FStates.width() / 5, FStates.height());
        FPixelSize = FStates.format() == QImage::Format_Indexed8 ? 1 : 3;
        extractState();
        SetTransparentColor(FTransparentColor);
    }
    FHasPicture = !FStates.isNull();
    adjustSize();
    update();
}

// The enum value of the state is the cell's place in the strip: with 30-pixel cells bsDisabled,
// which is 3, starts at x = 90. isEnabled is asked directly, so a disabled button gets that cell
// whatever FButtonStat holds.
void TPNGBtn::extractState() {
    if (FStates.isNull())
        return;
    const TButtonState s = isEnabled() ? FButtonStat : bsDisabled;
    const int w = FEtatRect.width();
    FStateToDraw = FStates.copy(int(s) * w, 0, w, FStates.height());
    if (!FStateToDraw.hasAlphaChannel())
        SetTransparentColor(FTransparentColor);
}

// Makes pixels of exactly this colour transparent when the cell has no alpha channel; one step
// off, as 254, 0, 255 against the default 255, 0, 255, stays opaque. The keyed copy is ARGB32 and
// thus has alpha, so a second call leaves its pixels alone.
void TPNGBtn::SetTransparentColor(const QColor& c) {
    FTransparentColor = c;
    if (!FStateToDraw.isNull() && !FStateToDraw.hasAlphaChannel()) {
        QImage keyed = FStateToDraw.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = c.rgb();
        for (int y = 0; y < keyed.height(); ++y)
            for (int x = 0; x < keyed.width(); ++x)
                if ((keyed.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF))
                    keyed.setPixel(x, y, qRgba(0, 0, 0, 0));
        FStateToDraw = keyed;
    }
    update();
}

void TPNGBtn::SetCaptionYPos(int y) {
    FCaptionYPos = y;
    update();
}

void TPNGBtn::SetAllowAllUp(bool on) {
    if (on == FAllowAllUp)
        return;
    FAllowAllUp = on;
    notifyGroup();
}

void TPNGBtn::SetGroupIndex(int g) {
    if (g == FGroupIndex)
        return;
    FGroupIndex = g;
    notifyGroup();
}

// Outside a group a button cannot be put down, so on is forced to false. A button that is down
// refuses to come up here unless FAllowAllUp is set; otherwise another member releases it through
// groupPressed.
void TPNGBtn::SetDown(bool on) {
    if (FGroupIndex == 0)
        on = false;
    if (on == FDown)
        return;
    if (FDown && !FAllowAllUp)
        return;
    FDown = on;
    if (on) {
        if (FButtonStat != bsDown) {
            FButtonStat = bsDown;
            extractState();
            update();
        }
        notifyGroup();
    } else {
        FButtonStat = bsNormal;
        extractState();
        repaint();
    }
}

void TPNGBtn::SetSelected(bool on) {
    FSelected = on;
    recompute();
}

void TPNGBtn::notifyGroup() {
    if (FGroupIndex == 0 || !parentWidget())
        return;
    for (TPNGBtn* other : parentWidget()->findChildren<TPNGBtn*>(Qt::FindDirectChildrenOnly))
        if (other != this)
            other->groupPressed(this);
}

// Clears FDown directly, since SetDown would refuse while FAllowAllUp is false, and does not
// notify in turn, which would make the buttons call each other without end. Taking over the
// sender's FAllowAllUp keeps the group to one setting.
void TPNGBtn::groupPressed(TPNGBtn* sender) {
    if (sender->FGroupIndex != FGroupIndex)
        return;
    if (sender->FDown && FDown) {
        FDown = false;
        FButtonStat = bsNormal;
        extractState();
        update();
    }
    FAllowAllUp = sender->FAllowAllUp;
}

// The order of the tests is the priority: a selected button keeps its selected look while hovered
// or held, and a pressed one shows bsDown although the pointer is over it.
void TPNGBtn::recompute() {
    if (!isEnabled())
        FButtonStat = bsDisabled;
    else if (FSelected)
        FButtonStat = bsSelected;
    else if (FDown || FPressed)
        FButtonStat = bsDown;
    else if (FEntered)
        FButtonStat = bsOver;
    else
        FButtonStat = bsNormal;
    extractState();
    update();
}

void TPNGBtn::adjustSize() {
    if (!FAutoSize || FStateToDraw.isNull())
        return;
    int h = FStateToDraw.height();
    int w = FStateToDraw.width();
    if (FButtonStyle == bsLink && !FCaption.isEmpty()) {
        QFont f = font();
        // Measured in bold underlined type like the default hover font, so the caption keeps its
        // room when the pointer arrives. A 24 x 24 cell with a caption 50 wide and 14 high gives
        // 76 x 24.
        f.setBold(true);
        f.setUnderline(true);
        const QFontMetrics m(f);
        const QString text = QString(FCaption).remove(QLatin1Char('&'));
        h = std::max(h, m.height() + 2);
        w = w + m.horizontalAdvance(text) + 2;
    }
    if (w > 0 && h > 0)
        resize(w, h);
}

void TPNGBtn::enterEvent(QEnterEvent*) {
    if (isEnabled() && FButtonStat != bsSelected) {
        FEntered = true;
        recompute();
    }
}

void TPNGBtn::leaveEvent(QEvent*) {
    if (isEnabled()) {
        FEntered = false;
        recompute();
    }
}

void TPNGBtn::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    // While held outside a group the button shows its pressed look.
    FPressed = FGroupIndex == 0;
    recompute();
}

void TPNGBtn::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint p = e->position().toPoint();
    const bool inside = p.x() >= 0 && p.x() <= width() - 1 && p.y() >= 0 && p.y() <= height();
    FPressed = false;
    if (FGroupIndex == 0)
        recompute();
    else if (inside)
        SetDown(!FDown);
    if (inside)
        gis::GisGuardEvent("button", [this] { Click(); });
}

void TPNGBtn::Click() {
    if (OnClick)
        OnClick(this);
}

void TPNGBtn::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        FButtonStat = isEnabled() ? bsNormal : bsDisabled;
        extractState();
        update();
    } else if (e->type() == QEvent::FontChange) {
        update();
    }
    QWidget::changeEvent(e);
}

bool TPNGBtn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filteredWindow && event->type() == QEvent::KeyPress && isEnabled() &&
        isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && FDefault;
        const bool escape = k->key() == Qt::Key_Escape && FCancel;
        if ((enter || escape) && !(mods & Qt::ShiftModifier)) {
            Click();
            // Returning true stops the key here, so the window and the filters of other buttons
            // not yet asked do not get it.
            return true;
        }
        if (!FHotKey.isNull() && mods == Qt::AltModifier && k->key() == FHotKey.unicode()) {
            Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPNGBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont f = font();
    QColor ink = QColor(91, 91, 91);
    switch (FButtonStat) {
    case bsOver:
        f = FMouseOverFont;
        ink = QColor(42, 96, 176);
        break;
    case bsDown:
    case bsSelected:
        f = FSelectedFont;
        ink = QColor(42, 96, 176);
        break;
    case bsDisabled:
        ink = QColor(192, 192, 192);
        break;
    case bsNormal:
        break;
    }
    p.setFont(f);
    p.setPen(ink);
    const QString text = QString(FCaption).remove(QLatin1Char('&'));
    // The painter turns anticlockwise in steps of 90 degrees. With ta90 the text runs upwards: in
    // a button 100 high, a text 60 long starts at y = 80 and ends at y = 20. This branch returns
    // after the caption, so no picture is drawn.
    if (FAngle != ta0) {
        const QFontMetrics m(f);
        const int tw = m.horizontalAdvance(text), th = m.height();
        QPoint at;
        if (FAngle == ta90)
            at = QPoint((width() - th) / 2, height() - (height() - tw) / 2);
        else if (FAngle == ta180)
            at = QPoint(width() - (width() - tw) / 2, th + (height() - th) / 2);
        else
            at = QPoint(th + (width() - th) / 2, (height() - tw) / 2);
        p.save();
        p.translate(at);
        p.rotate(-90.0 * int(FAngle));
        p.drawText(QPoint(0, 0), text);
        p.restore();
        return;
    }
    if (FButtonStyle == bsGraphic) {
        if (FHasPicture) {
            p.drawImage(rect(), FStateToDraw);
        } else {
            p.fillRect(rect(), Qt::white);
            p.setPen(QColor(192, 192, 192));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.drawLine(rect().topLeft(), rect().bottomRight());
            p.drawLine(rect().topRight(), rect().bottomLeft());
            p.setPen(ink);
        }
        p.drawText(QRect(0, FCaptionYPos, width(), height() - FCaptionYPos),
                   Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    int left = 0;
    if (FHasPicture) {
        p.drawImage(QPoint(0, (height() - FStateToDraw.height()) / 2), FStateToDraw);
        left = FStateToDraw.width() + 2;
    }
    const QRect area(left, 0, width() - left, height());
    const QFontMetrics m(f);
    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               m.elidedText(text, Qt::ElideRight, area.width()));
    // A shortened caption is given in full as the tool tip; one that fits clears it, so a tool tip
    // set from outside does not outlast the next paint of an unrotated bsLink button.
    setToolTip(m.horizontalAdvance(text) > area.width() ? text : QString());
}

// ---------------------------------------------------------------- on-map buttons

TMapSpeedButton::TMapSpeedButton(QWidget* parent, const QImage& strip, const QString& hint)
    : QWidget(parent), strip_(strip) {
    resize(29, 29);
    setToolTip(hint);
    setCursor(Qt::ArrowCursor);
}

void TMapSpeedButton::setStrip(const QImage& strip) {
    strip_ = strip;
    update();
}

int TMapSpeedButton::glyphIndex() const {
    if (!isEnabled())
        return 1;
    return pressed_ ? 2 : 0;
}

// A strip 64 wide has cells of 16, so index 2 starts at x = 32. An empty strip gives a null image,
// which paintEvent leaves out.
QImage TMapSpeedButton::glyph(int index) const {
    if (strip_.isNull())
        return {};
    const int w = strip_.width() / 4;
    return strip_.copy(index * w, 0, w, strip_.height());
}

void TMapSpeedButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A raised face, sunk while pressed; the glyph centred on it.
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    const QImage g = glyph(glyphIndex());
    if (!g.isNull())
        p.drawImage(QPoint((width() - g.width()) / 2, (height() - g.height()) / 2), g);
}

void TMapSpeedButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void TMapSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_)
        return;
    // The pressed state is cleared before OnClick runs, so a handler that takes long or opens a
    // dialog does not leave the button held down.
    pressed_ = false;
    update();
    if (rect().contains(e->position().toPoint()) && OnClick)
        gis::GisGuardEvent("button", [this] { OnClick(); });
}

} // namespace mapdeck
