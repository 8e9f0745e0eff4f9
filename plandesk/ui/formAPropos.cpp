/*
 * Draws the about picture with QPainter and builds the dialog around it as a single column of
 * widgets. picture() and libraryPath() are static and touch no widget, so the constructor can call
 * both while the dialog is still being built. The address of picture() also serves libraryPath()
 * as a marker for finding the file this code was loaded from.
 */
#include "formAPropos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <dlfcn.h>

#ifndef PLANDESK_VERSION
// Used when the build defines no version. A replacement must also be a quoted literal, because
// QStringLiteral accepts nothing else.
#define PLANDESK_VERSION "0"
#endif

namespace plandesk {

QPixmap TfrmAPropos::picture() {
    QPixmap p(360, 120);
    p.fill(QColor(236, 242, 230));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A small plan: an alley between two rows of plots.
    g.setPen(QPen(QColor(90, 110, 80), 1.5));
    // Plots are 16 wide at a step of 20, which leaves gaps of 4. The rows cover y 22 to 50 and 72
    // to 100, so the 6 pixel alley drawn at y 60 fits between them. The third plot of the first
    // row, at x 56, is the blue one.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i) {
            const QRectF r(16 + i * 20, 22 + row * 50, 16, 28);
            g.fillRect(r, row == 0 && i == 2 ? QColor(70, 120, 200) : QColor(200, 190, 160));
            g.drawRect(r);
        }
    g.setPen(QPen(QColor(160, 150, 130), 6));
    g.drawLine(QPointF(12, 60), QPointF(120, 60));
    g.setPen(QColor(40, 60, 40));
    g.setFont(QFont(QStringLiteral("Arial"), 22, QFont::Bold));
    g.drawText(QRectF(130, 18, 225, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Kalmora Plan"));
    g.setFont(QFont(QStringLiteral("Arial"), 10));
    g.drawText(QRectF(132, 62, 225, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Éditeur du plan des cimetières"));
    return p;
}

QString TfrmAPropos::libraryPath() {
    Dl_info dl{};
    // dladdr names the loaded module that contains the given address. When it finds none, the path
    // of the running program is returned instead.
    if (dladdr(reinterpret_cast<void*>(&TfrmAPropos::picture), &dl) && dl.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(dl.dli_fname)).absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}

TfrmAPropos::TfrmAPropos(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAPropos"));
    setWindowTitle(QStringLiteral("A propos de Kalmora Plan"));
    auto* v = new QVBoxLayout(this);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(picture());
    Image->setAlignment(Qt::AlignCenter);
    lblProduit = new QLabel(
        QStringLiteral("Saisie et mise à jour du plan : emplacements, rangées, bâtis, découpages "
                       "et contrôles de cohérence"),
        this);
    lblProduit->setObjectName(QStringLiteral("lblProduit"));
    lblProduit->setWordWrap(true);
    lblVersion = new QLabel(QStringLiteral("Version ") + QStringLiteral(PLANDESK_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblFichier = new QLabel(QFileInfo(libraryPath()).fileName(), this);
    lblFichier->setObjectName(QStringLiteral("lblFichier"));
    lblFichier->setStyleSheet(QStringLiteral("color: gray"));
    for (QLabel* l : {lblProduit, lblVersion, lblFichier})
        l->setAlignment(Qt::AlignCenter);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    v->addWidget(Image);
    v->addWidget(lblProduit);
    v->addWidget(lblVersion);
    v->addWidget(lblFichier);
    v->addWidget(btnOK, 0, Qt::AlignCenter);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace plandesk
