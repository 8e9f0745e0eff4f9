/*
 * Paints a coloured ground, then the frame, then whatever the owner's callback draws, and forwards
 * mouse entry and exit to callbacks that may be left unset.
 */
#include "ExtPanel.h"

#include <QPainter>

namespace commun {

TExtPanel::TExtPanel(QWidget* parent, TExtPanelVariant variant)
    : QFrame(parent), Color(240, 240, 240), variant_(variant) {
    if (variant_ == TExtPanelVariant::Designer)
        fullRepaint_ = false;
}

void TExtPanel::SetColor(const QColor& colour) {
    Color = colour;
    update();
}

void TExtPanel::SetFullRepaint(bool on) {
    if (variant_ == TExtPanelVariant::Designer)
        return;
    fullRepaint_ = on;
    // With the fill off, Qt is told the widget paints its pixels itself, so it does not clear them
    // before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
}

void TExtPanel::paintEvent(QPaintEvent* e) {
    if (fullRepaint_) {
        QPainter p(this);
        p.fillRect(rect(), Color);
    }
    QFrame::paintEvent(e);
    if (OnPaint)
        OnPaint(this);
}

void TExtPanel::enterEvent(QEnterEvent*) {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExtPanel::leaveEvent(QEvent*) {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

} // namespace commun
