#include "formWaitMessage.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace plandesk {

TfrmWaitMessage::TfrmWaitMessage(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWaitMessage"));
    auto* v = new QVBoxLayout(this);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    v->addWidget(lblMessage);
    resize(320, 60);
}

void TfrmWaitMessage::setMessage(const QString& text) {
    lblMessage->setText(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TfrmMeasure::TfrmMeasure(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmMeasure"));
    setWindowTitle(QStringLiteral("Mesure"));
    auto* f = new QFormLayout(this);
    lblDistance = new QLabel(this);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    lblCumul = new QLabel(this);
    lblCumul->setObjectName(QStringLiteral("lblCumul"));
    f->addRow(QStringLiteral("Distance :"), lblDistance);
    f->addRow(QStringLiteral("Cumul :"), lblCumul);
    resize(200, 70);
}

void TfrmMeasure::setDistance(double d) {
    lblDistance->setText(QLocale(QLocale::French).toString(d, 'f', 2) + QStringLiteral(" m"));
}

void TfrmMeasure::setCumul(double d) {
    lblCumul->setText(QLocale(QLocale::French).toString(d, 'f', 2) + QStringLiteral(" m"));
}

} // namespace plandesk
