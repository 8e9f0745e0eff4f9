/*
 * Draws a fixed-size splash window entirely in code and changes its status line while no event
 * loop runs. The three public calls pass a text to setStatus, which sets it, shows the label and
 * has Qt repaint at once.
 */
#include "USplash.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace dbupgrade {

TFSplash* FSplash = nullptr;

TFSplash::TFSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FSplash"));
    setFixedSize(350, 235);
    QPixmap picture(350, 235);
    {
        // The block ends the painter before the pixmap is handed to the label; a pixmap must not
        // be copied while it is being painted.
        QPainter p(&picture);
        QLinearGradient g(0, 0, 0, 235);
        g.setColorAt(0, QColor(56, 128, 191));
        g.setColorAt(1, QColor(247, 247, 239));
        p.fillRect(picture.rect(), g);
    }
    auto* image = new QLabel(this);
    image->setGeometry(0, 0, 350, 235);
    image->setScaledContents(true);
    image->setPixmap(picture);
    auto* wait = new QLabel(QStringLiteral("Veuillez patienter..."), this);
    QFont f = wait->font();
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(19);
    wait->setFont(f);
    wait->setAlignment(Qt::AlignCenter);
    wait->setGeometry(0, 235 / 2 - 15, 350, 30);
    Status = new QLabel(this);
    Status->setGeometry(8, 235 - 24, 334, 18);
    // Hidden until the first setStatus, which shows it.
    Status->hide();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(175, 117));
}

void TFSplash::setStatus(const QString& text) {
    Status->setText(text);
    Status->show();
    // Without this the new text would stay unpainted during a blocking step; other pending events
    // are handled here too.
    QCoreApplication::processEvents();
}

void TFSplash::ShowConnecting() {
    setStatus(QStringLiteral("Connexion en cours..."));
}

void TFSplash::ShowLoading() {
    setStatus(QStringLiteral("Chargement en cours..."));
}

void TFSplash::ShowChecking() {
    setStatus(QStringLiteral("Vérification de la base de données..."));
}

} // namespace dbupgrade
