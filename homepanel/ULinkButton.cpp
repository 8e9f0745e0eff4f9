/*
 * Draws a clickable caption and turns a left press and release inside it into OnClick. The event
 * handlers keep two flags, pointer inside and button down, and request a repaint on a change;
 * paintEvent derives font and colour from them.
 */
#include "ULinkButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace homepanel {

TLinkButton::TLinkButton(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void TLinkButton::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

QFont TLinkButton::fontFor(bool lit) const {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    f.setBold(true);
    f.setUnderline(lit);
    return f;
}

// Measures the underlined font, so the size does not depend on the state the button is painted in.
QSize TLinkButton::sizeHint() const {
    const QFontMetrics fm(fontFor(true));
    return {fm.horizontalAdvance(caption_) + 4, fm.height() + 4};
}

void TLinkButton::Click() {
    if (isEnabled() && OnClick)
        OnClick();
}

void TLinkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool lit = isEnabled() && (hover_ || down_);
    p.setFont(fontFor(lit));
    p.setPen(!isEnabled() ? QColor(0xA0, 0xA0, 0xA0) : lit ? QColor(0x2A, 0x60, 0xB0)
                                                           : QColor(0x5B, 0x5B, 0x5B));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

void TLinkButton::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void TLinkButton::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void TLinkButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        down_ = true;
        update();
    }
}

void TLinkButton::mouseReleaseEvent(QMouseEvent* e) {
    // The flag is saved and cleared first, so the button is already released when Click runs the
    // handler. Letting go outside the rectangle cancels the click.
    const bool was = down_;
    down_ = false;
    update();
    if (was && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}

} // namespace homepanel
