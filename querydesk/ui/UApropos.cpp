/*
 * Builds a dialog with a picture painted in code, the version texts of two files and a line of
 * text that changes on a timer. The constructor prepares the lines and the timer, and showing the
 * dialog starts the rotation.
 */
#include "UApropos.h"

#include "UVersionText.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace querydesk {

namespace {
// A file that does not exist gives an empty text, so its label stays blank or shows just its
// prefix.
QString versionText(const QString& path) {
    return QFileInfo::exists(path) ? GetFileVersionText(path, false) : QString();
}

// The box's picture, drawn here: the program has no bitmap resources.
QPixmap aboutPicture() {
    QPixmap p(320, 110);
    p.fill(QColor(240, 230, 200));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(128, 0, 0));
    QFont f("Times New Roman", 26, QFont::Bold);
    g.setFont(f);
    // The two texts share the 110 pixel height: the name is centred in the top 80 pixels, the
    // subtitle in the 60 pixels from y = 50 down.
    g.drawText(p.rect().adjusted(0, 0, 0, -30), Qt::AlignCenter, "querydesk");
    g.setFont(QFont("Times New Roman", 11));
    g.drawText(p.rect().adjusted(0, 50, 0, 0), Qt::AlignCenter, "Générateur de requêtes");
    return p;
}
} // namespace

TFApropos::TFApropos(const QString& programPath, const QString& libraryPath, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("FApropos");
    setWindowTitle("A propos de...");
    auto* v = new QVBoxLayout(this);
    Image = new QLabel(this);
    Image->setPixmap(aboutPicture());
    Image->setAlignment(Qt::AlignCenter);
    l_date = new QLabel(versionText(programPath), this);
    l_DateReportgen = new QLabel("reportgen " + versionText(libraryPath), this);
    for (QLabel* l : {l_date, l_DateReportgen}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: blue");
    }
    Scroll = new QLabel(this);
    Scroll->setAlignment(Qt::AlignCenter);
    Scroll->setFont(QFont("Times New Roman", 19));
    Scroll->setMinimumHeight(40);
    bt_OK = new QPushButton("   OK", this);
    bt_OK->setToolTip("Valider");
    bt_OK->setDefault(true);
    v->addWidget(Image);
    v->addWidget(l_date);
    v->addWidget(l_DateReportgen);
    v->addWidget(Scroll);
    v->addWidget(bt_OK, 0, Qt::AlignCenter);
    Lines = {"Kalmora", "Gestion des cimetières", "Générateur de requêtes"};
    m_fade = new QTimer(this);
    m_fade->setInterval(1500);
    connect(m_fade, &QTimer::timeout, this, [this] {
        // The index wraps, 0, 1, 2, then 0 again. Lines must not be emptied while the timer runs,
        // since the remainder would divide by zero.
        Line = (Line + 1) % int(Lines.size());
        Scroll->setText(Lines[Line]);
    });
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFApropos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The first tick comes 1.5 seconds later, so the current line is set at once. Showing the
    // dialog again goes on from the line it had reached.
    Scroll->setText(Lines.value(Line));
    m_fade->start();
}

} // namespace querydesk
