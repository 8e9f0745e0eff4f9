/*
 * Drives a borderless message box whose three buttons serve several kinds of question. The
 * constructor creates the controls once; Layout then assigns button places and roles for a kind,
 * and SetTexts fills in the title and body. The stored kind also steers the later clicks and keys.
 * Answers leave through done(): 6 for Oui, 7 for Non, 2 for Annuler, 1 for an acknowledged notice.
 */
#include "UMessage.h"

#include "ImgBtn.h"
#include "QrvMsg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace querydesk {

TF_Message::TF_Message(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Message");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(450, 200);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 230, 200));
    setPalette(pal);
    // The frame of the borderless box.
    setStyleSheet("TF_Message { border: 1px solid #8c7a50; }");
    Panel_Titre = new QLabel(this);
    Panel_Titre->setGeometry(12, 10, 425, 41);
    Panel_Titre->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_Titre->setLineWidth(2);
    QFont bold = Panel_Titre->font();
    bold.setBold(true);
    Panel_Titre->setFont(bold);
    Panel_Titre->setAlignment(Qt::AlignCenter);
    Lib_Texte = new QLabel(this);
    Lib_Texte->setGeometry(12, 58, 425, 105);
    Lib_Texte->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Lib_Texte->setAlignment(Qt::AlignCenter);
    Lib_Texte->setWordWrap(true);
    const QImage strip = commun::TImgBtn::DefaultStrip(QSize(102, 22));
    auto button = [&](const QString& caption) {
        auto* b = new commun::TImgBtn(this);
        b->OlderVariant = true;
        b->SetBitmaps(strip);
        b->SetCaption(caption);
        b->SetDisabledMode(commun::dmAuto);
        b->setFont(bold);
        b->resize(102, 22);
        // Only the height matters here; Layout sets the horizontal place of the buttons a kind
        // uses.
        b->move(0, 171);
        return b;
    };
    Bt_Oui = button("Oui");
    Bt_Oui->SetDefault(true);
    Bt_Non = button("Non");
    Bt_Annuler = button("Annuler");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(12, 171, 425, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    connect(Bt_Oui, &commun::TImgBtn::clicked, this, [this] { done(6); });
    // One button plays three parts, so the kind is read at click time: it acknowledges a notice,
    // answers no, or, during a wait, only raises the owner's Cancelled flag and leaves the box
    // open.
    connect(Bt_Non, &commun::TImgBtn::clicked, this, [this] {
        if (Kind == "OK")
            done(1);
        else if (Kind == "WAIT") {
            if (Owner)
                Owner->Cancelled = true;
        } else
            done(7);
    });
    connect(Bt_Annuler, &commun::TImgBtn::clicked, this, [this] { done(2); });
}

// The kind is matched without regard to case. One that has no branch here keeps the buttons'
// places, captions and visibility as they were.
void TF_Message::Layout(const QString& kind) {
    Kind = kind.toUpper();
    const int W = width(), B = Bt_Oui->width();
    Bt_Oui->SetDefault(false);
    for (commun::TImgBtn* b : {Bt_Oui, Bt_Non, Bt_Annuler})
        b->Cancel = false;
    if (Kind == "OK") {
        Bt_Non->move((W - B) / 2, 171);
        Bt_Non->SetCaption("Ok");
        Bt_Non->SetDefault(true);
        Bt_Non->show();
        Bt_Oui->hide();
        Bt_Annuler->hide();
    } else if (Kind == "OUINON") {
        // Each button is centred in its half: with widths 450 and 102, Oui lands at 61 and Non at
        // 287, leaving 61 on the right too.
        Bt_Oui->move((W / 2 - B) / 2, 171);
        Bt_Non->move(W - B - Bt_Oui->x(), 171);
        Bt_Non->SetCaption("Non");
        Bt_Oui->SetDefault(true);
        Bt_Non->Cancel = true;
        Bt_Oui->show();
        Bt_Non->show();
        Bt_Annuler->hide();
    } else if (Kind == "CONFIRMER") {
        // Non goes first because the other two places derive from it: 174, then 36 and 312, which
        // makes all gaps 36.
        Bt_Non->move((W - B) / 2, 171);
        Bt_Oui->move((Bt_Non->x() - B) / 2, 171);
        Bt_Annuler->move(W - B - Bt_Oui->x(), 171);
        Bt_Non->SetCaption("Non");
        Bt_Oui->SetDefault(true);
        Bt_Annuler->Cancel = true;
        for (commun::TImgBtn* b : {Bt_Oui, Bt_Non, Bt_Annuler})
            b->show();
    }
}

void TF_Message::SetTexts(const QString& title, const QString& text) {
    Panel_Titre->setText(title);
    // A carriage return alone breaks the line, as the users' texts expect.
    QString t = text;
    // The pair must be replaced first, otherwise its carriage return would become a second line
    // break.
    t.replace("\r\n", "\n").replace('\r', '\n');
    Lib_Texte->setText(t);
}

void TF_Message::keyPressEvent(QKeyEvent* e) {
    // Escape answers the visible cancel button, or OK in a notice; a wait stays open.
    if (e->key() == Qt::Key_Escape) {
        if (Kind == "OK") {
            done(1);
            return;
        }
        for (commun::TImgBtn* b : {Bt_Oui, Bt_Non, Bt_Annuler})
            if (b->DialogKey(e->key(), e->modifiers()))
                return;
        // Returning without the base class matters: QDialog would reject the box on Escape, ending
        // a wait.
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        for (commun::TImgBtn* b : {Bt_Oui, Bt_Non, Bt_Annuler})
            if (b->DialogKey(e->key(), e->modifiers()))
                return;
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Message::mousePressEvent(QMouseEvent* e) {
    m_drag = true;
    m_dragStart = e->globalPosition().toPoint();
}

void TF_Message::mouseMoveEvent(QMouseEvent* e) {
    if (!m_drag)
        return;
    const QPoint now = e->globalPosition().toPoint();
    move(pos() + now - m_dragStart);
    // The window has already moved by this step, so the next one must be measured from here;
    // otherwise earlier steps would be added again.
    m_dragStart = now;
}

void TF_Message::mouseReleaseEvent(QMouseEvent*) { m_drag = false; }

} // namespace querydesk
