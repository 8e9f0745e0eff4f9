#include "UFenFrdCnxADOV4.h"

#include "ImgBtn.h"
#include "UAdoCnxV4.h"
#include "UAdoConfig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

namespace querydesk {

namespace {
const QColor kFrame(59, 138, 207);
const QColor kPanel(247, 247, 239);
constexpr int kTitleHeight = 60;

// A five-picture strip (normal, down, disabled, selected, mouse over) of our own drawing.
QImage buttonStrip(const QColor& base) {
    const int w = 110, h = 26;
    QImage strip(w * 5, h, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    const QColor faces[] = {base, base.darker(130), QColor(200, 200, 200), base.lighter(120), base.lighter(140)};
    for (int i = 0; i < 5; ++i) {
        const QRect r(i * w + 1, 1, w - 3, h - 3);
        p.setPen(kFrame.darker(120));
        p.setBrush(faces[i]);
        p.drawRoundedRect(r, 4, 4);
    }
    return strip;
}
} // namespace

TFenFrdCnxADOV4::TFenFrdCnxADOV4(TAdoCnxV4& component, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_component(&component) {
    setObjectName("FenFrdCnxADOV4");
    setFixedSize(360, 250);
    Lb_Titre = new QLabel(QString::fromUtf8("Sélection de la connexion"), this);
    Lb_Titre->setGeometry(14, 14, 330, 32);
    QFont title = Lb_Titre->font();
    title.setPointSize(13);
    title.setBold(true);
    Lb_Titre->setFont(title);
    Lb_Titre->setStyleSheet("color: white; background: transparent;");

    auto label = [&](const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(24, y, 100, 22);
    };
    label("Connexion", 80);
    label("Utilisateur", 114);
    label("Mot de passe", 148);
    Cb_Cnx = new QComboBox(this);
    Cb_Cnx->setGeometry(130, 80, 200, 24);
    Ed_User = new QLineEdit(this);
    Ed_User->setGeometry(130, 114, 200, 24);
    Ed_Pwd = new QLineEdit(this);
    Ed_Pwd->setGeometry(130, 148, 200, 24);
    Ed_Pwd->setEchoMode(QLineEdit::Password);

    Bt_Connect = new commun::TImgBtn(this);
    Bt_Connect->SetBitmaps(buttonStrip(QColor(170, 205, 235)));
    Bt_Connect->SetCaption("Se &connecter");
    Bt_Connect->SetDefault(true);
    Bt_Connect->setGeometry(110, 200, 110, 26);
    Bt_Cancel = new commun::TImgBtn(this);
    Bt_Cancel->SetBitmaps(buttonStrip(QColor(225, 225, 215)));
    Bt_Cancel->SetCaption("&Annuler");
    Bt_Cancel->Cancel = true;
    Bt_Cancel->ModalResult = 2;
    Bt_Cancel->setGeometry(230, 200, 110, 26);
    connect(Bt_Connect, SIGNAL(clicked()), this, SLOT(accept()));
    Activate();
}

void TFenFrdCnxADOV4::Activate() {
    setWindowTitle(Lb_Titre->text());
    Cb_Cnx->clear();
    commun::TADOConfig& config = m_component->Config();
    for (int i = 0; i < config.Count(); ++i)
        Cb_Cnx->addItem(config.GetItem(i)->Name);
    if (m_component->Source.isEmpty())
        Cb_Cnx->setCurrentIndex(Cb_Cnx->count() ? 0 : -1);
    else
        Cb_Cnx->setCurrentIndex(Cb_Cnx->findText(m_component->Source, Qt::MatchFixedString));
    Ed_User->setText(m_component->User);
    Ed_Pwd->setText(m_component->Pwd);
    if (Ed_User->text().isEmpty())
        Ed_User->setFocus();
    else if (Ed_Pwd->text().isEmpty())
        Ed_Pwd->setFocus();
}

void TFenFrdCnxADOV4::accept() {
    m_component->Source = Cb_Cnx->currentText();
    m_component->User = Ed_User->text();
    m_component->Pwd = Ed_Pwd->text();
    done(1);
}

void TFenFrdCnxADOV4::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    // The two top corners cut by three pixels.
    setMask(QRegion(QPolygon({{3, 0}, {w - 3, 0}, {w, 3}, {w, h}, {0, h}, {0, 3}})));
}

void TFenFrdCnxADOV4::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kPanel);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, kFrame);
    band.setColorAt(1, kFrame.lighter(150));
    p.fillRect(QRect(0, 0, width(), kTitleHeight), band);
    p.setPen(QColor(190, 190, 190));
    p.drawLine(20, kTitleHeight + 120, width() - 20, kTitleHeight + 120);
    p.setPen(QPen(kFrame, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void InstallConnectionDialog(TAdoCnxV4& component) {
    component.ShowConnectionDialog = [](TAdoCnxV4& c) {
        TFenFrdCnxADOV4 window(c);
        const int result = window.exec();
        return result == 1 ? 1 : 2;
    };
}

} // namespace querydesk
