/*
 * Hosts fixed-width controls as permanent widgets, which temporary messages do not cover.
 */
#include "ContStatusBar.h"

namespace querydesk {

TContStatusBar::TContStatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

void TContStatusBar::AddControl(QWidget* control, int width) {
    control->setFixedWidth(width);
    addPermanentWidget(control);
}

} // namespace querydesk
