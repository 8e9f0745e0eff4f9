#include "formWaitMessage.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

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
    f->addRow(QStringLiteral("Distance cumulée :"), lblCumul);
    QFont bold = lblDistance->font();
    bold.setBold(true);
    lblDistance->setFont(bold);
    lblCumul->setFont(bold);
    lblDistance->setText(QStringLiteral("0 m"));
    lblCumul->setText(QStringLiteral("0 m"));
    resize(302, 56);
}

QString TfrmMeasure::metres(double d) {
    // Hundredths rounded half to even, shown with the French decimal comma.
    const double hundredths = std::nearbyint(d * 100);
    return QLocale(QLocale::French).toString(hundredths / 100, 'f', 2) + QStringLiteral(" m");
}

void TfrmMeasure::setDistance(double d) {
    lblDistance->setText(metres(d));
}

void TfrmMeasure::setCumul(double d) {
    lblCumul->setText(metres(d));
}

} // namespace plandesk
