/*
 * Lays the panel out with fixed pixel geometry rather than a Qt layout. The bar and the label are
 * its children, so they are destroyed with it. Both initWaitingBar and setMinMax leave the panel
 * hidden; progress then arrives through setIncrement, which repaints the two children itself.
 */
#include "UWaitingBar.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>

namespace qvcarto {

TWaitingBar::TWaitingBar(QWidget* parent)
    : QWidget(parent), progressBar_(new QProgressBar(this)), msgLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("TWaitingBar"));
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    msgLabel_->setObjectName(QStringLiteral("msgLabel"));
}

void TWaitingBar::initWaitingBar() {
    hide();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    resize(500, 36);

    progressBar_->setGeometry(200, 10, 280, 17);
    progressBar_->setTextVisible(false);
    progressBar_->show();
    progressBar_->raise();
    progressBar_->setValue(progressBar_->value() + 1);

    msgLabel_->setGeometry(10, 10, 170, 13);
    msgLabel_->show();
    msgLabel_->raise();
    msgLabel_->setText(QStringLiteral("Chargement des emplacements..."));
}

void TWaitingBar::setMinMax(int min, int max) {
    progressBar_->setRange(min, max);
    hide();
}

void TWaitingBar::setIncrement(int i) {
    // QProgressBar ignores a value outside its range, so the clamp matters: with a range of 0 to
    // 10, 12 moves the bar to 10 instead of leaving it where it was.
    progressBar_->setValue(qBound(progressBar_->minimum(), i, progressBar_->maximum()));
    progressBar_->repaint();
    msgLabel_->repaint();
}

void TWaitingBar::setMessage(const QString& aMsg) {
    msgLabel_->setText(aMsg);
}

} // namespace qvcarto
