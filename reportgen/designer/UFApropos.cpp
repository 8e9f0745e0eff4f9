/*
 * Shows the about dialog and animates its contact lines. TFApropos builds a fixed-size box and
 * hands three texts to a TTextFade; showEvent then starts the fade again from the first line
 * whenever the dialog is shown. From then on a timer adds to the elapsed time, moves on when the
 * current line has had its share, and asks for a repaint, where Opacity turns the elapsed time
 * into the alpha of the text.
 */
#include "UFApropos.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"
#include "UGlobals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace reportgen {

TTextFade::TTextFade(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setFont(QFont(QStringLiteral("Liberation Serif"), 19));
    setMinimumHeight(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Time is counted in ticks, not measured, so late ticks stretch a line. With the defaults,
        // 1500 / 20 gives 75 ticks a line.
        m_elapsed += StepMs;
        if (m_elapsed >= LineMs) {
            m_elapsed = 0;
            m_line = Lines.isEmpty() ? 0 : (m_line + 1) % int(Lines.size());
        }
        update();
    });
}

void TTextFade::Start() {
    m_line = 0;
    m_elapsed = 0;
    m_timer->start(StepMs);
}

double TTextFade::Opacity() const {
    // In for the first quarter, out for the last.
    const double t = double(m_elapsed) / LineMs;
    // At 150 ms of 1500, t is 0.1 and the result 0.4; at 1200 ms, t is 0.8 and so is the result.
    return t < 0.25 ? t / 0.25 : t > 0.75 ? (1.0 - t) / 0.25 : 1.0;
}

void TTextFade::paintEvent(QPaintEvent*) {
    if (Lines.isEmpty())
        return;
    QPainter p(this);
    QColor c(0, 60, 116);
    // Until Start has run the timer is idle, and the line is drawn solid instead of at opacity 0.
    c.setAlphaF(m_timer->isActive() ? Opacity() : 1.0);
    p.setPen(c);
    p.drawText(rect(), Qt::AlignCenter, Lines.at(m_line));
}

TFApropos::TFApropos(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("A propos de..."));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(DesignerPicture(QStringLiteral("APROPOS"))));
    top->addWidget(picture);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Générateur d'états"), this);
    QFont f(QStringLiteral("Liberation Serif"), 18, QFont::Bold);
    name->setFont(f);
    texts->addWidget(name);
    l_date = new QLabel(GetVersionText(), this);
    l_date->setStyleSheet(QStringLiteral("color: blue"));
    l_date->setAlignment(Qt::AlignCenter);
    texts->addWidget(l_date);
    texts->addStretch();
    top->addLayout(texts, 1);
    layout->addLayout(top);
    Scroll = new TTextFade(this);
    Scroll->Lines = {QStringLiteral("Kalmora"), QStringLiteral("Gestion des cimetières"),
                     QStringLiteral("Assistance : voir votre contrat de maintenance")};
    layout->addWidget(Scroll);
    auto* row = new QHBoxLayout;
    row->addStretch();
    TColorBtn* ok = DialogButton(this, QStringLiteral("OK"), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    ok->setObjectName(QStringLiteral("bt_OK"));
    ok->SetDefault(true);
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    setFixedSize(380, 230);
}

void TFApropos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Scroll->Start();
}

} // namespace reportgen
