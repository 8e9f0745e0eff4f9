/*
 * Builds the frameless warning dialog in three stacked parts and keeps it tall enough for its
 * wrapped texts. Accepting enables the button that carries mrYes, while the stop button carries
 * mrCancel; the caller reads the choice from the modal result. SetApplications replaces the
 * placeholder product line and is meant to run before the dialog is shown. The height is computed
 * in the constructor, in SetApplications and again in showEvent, each time through neededHeight.
 * With no title bar, the coloured band stands in for it, and eventFilter turns presses and moves
 * on the band into window moves.
 */
#include "UMiseEnGarde.h"

#include "Dialogs.h"
#include "ImgBtn.h"
#include "UOptions.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dbupgrade {

namespace {
QLabel* label(QWidget* parent, const QString& text, const QString& style, int pixelSize,
              bool bold = false, bool italic = false) {
    // Word wrap makes the label's height depend on its width, which is why the dialog has to
    // measure itself with neededHeight instead of trusting a fixed size.
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
    l->setStyleSheet(style);
    return l;
}
// The height the dialog's layout needs at its width: a wrapped text drawn for a narrower font
// takes another line, and squeezed below it, it would lose its end.
int neededHeight(QWidget* dialog) {
    QLayout* layout = dialog->layout();
    // Zero means nothing to measure; callers take the larger of this and the current height, so
    // zero leaves the dialog as it is.
    if (!layout || !layout->hasHeightForWidth())
        return 0;
    // The layout caches its size hints. Without dropping them, the height could be the one
    // computed for the previous text or font.
    layout->invalidate();
    layout->activate();
    return layout->totalHeightForWidth(dialog->width());
}
QFrame* rule(QWidget* parent) {
    auto* r = new QFrame(parent);
    r->setFixedHeight(1);
    r->setStyleSheet(QStringLiteral("background: gray;"));
    return r;
}
} // namespace

TFMiseEnGarde::TFMiseEnGarde(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMiseEnGarde"));
    // Set before ApplyToForm: setWindowFlags replaces the whole set and would wipe the minimise
    // hint added there.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(597, 444);
    if (Options)
        Options->ApplyToForm(this);

    auto* layout = new QVBoxLayout(this);
    // The 3 pixel margin keeps the child widgets off the border that paintEvent draws; without it
    // they would cover the frame.
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    band_ = new QWidget(this);
    band_->setFixedHeight(25);
    band_->setAutoFillBackground(true);
    QPalette bp = band_->palette();
    bp.setColor(QPalette::Window, QColor(59, 138, 207));
    band_->setPalette(bp);
    // The band is a plain QWidget with no handlers of its own, so the dialog watches its mouse
    // events through the filter.
    band_->installEventFilter(this);
    layout->addWidget(band_);

    auto* title = label(this, QStringLiteral("MISE EN GARDE"), QStringLiteral("color: maroon;"), 48,
                        true, true);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    middle_ = new QWidget(this);
    auto* ml = new QVBoxLayout(middle_);
    ml->setContentsMargins(20, 20, 20, 20);
    LbIntro = label(middle_, QStringLiteral("Vous allez mettre à jour l'application suivante :"),
                    QString(), 12);
    LbApplis = label(middle_, QStringLiteral("[Appli] - [Version]"),
                     QStringLiteral("color: black;"), 12, true);
    ml->addWidget(LbIntro);
    ml->addWidget(LbApplis);
    ml->addWidget(rule(middle_));
    ml->addWidget(label(middle_,
                        QStringLiteral("Avant de lancer la mise à jour de votre base de données, "
                                       "veuillez vous assurer que vous possédez une sauvegarde "
                                       "récente de vos fichiers et que vous êtes en mesure de la "
                                       "restituer par vos propres moyens."),
                        QStringLiteral("color: navy;"), 12, true));
    ml->addWidget(label(middle_,
                        QStringLiteral("Si les deux conditions ci-dessus ne sont pas respectées, "
                                       "il ne faut pas lancer cette mise à jour."),
                        QStringLiteral("color: navy;"), 12, true));
    ml->addWidget(label(middle_,
                        QStringLiteral("Nota : La gestion des sauvegardes et leurs restitutions "
                                       "ne sont pas comprises dans le contrat de maintenance."),
                        QStringLiteral("color: red;"), 10));
    // The stretch of 1 gives spare height to the middle part, so the choices and buttons stay at
    // the bottom when the dialog grows.
    layout->addWidget(middle_, 1);

    bottom_ = new QWidget(this);
    auto* bl = new QVBoxLayout(bottom_);
    bl->setContentsMargins(20, 4, 20, 8);
    bl->addWidget(rule(bottom_));
    bl->addWidget(label(bottom_, QStringLiteral("Quorvel"), QStringLiteral("color: navy;"), 10));
    bl->addWidget(label(bottom_,
                        QStringLiteral("En cliquant sur le bouton \" J'accepte \" ci-dessous, vous "
                                       "reconnaissez avoir lu dans son intégralité la présente "
                                       "mise en garde."),
                        QStringLiteral("color: red;"), 12, true));
    RbAccept =
        new QRadioButton(QStringLiteral("J'accepte les termes de la mise en garde"), bottom_);
    RbRefuse = new QRadioButton(QStringLiteral("Je n'accepte pas les termes de la mise en garde"),
                                bottom_);
    // Refusal is the starting state and matches the disabled button below. Both radio buttons
    // share one parent, so they exclude each other: going back to refusal untoggles RbAccept and
    // disables the button again.
    RbRefuse->setChecked(true);
    bl->addWidget(RbAccept);
    bl->addWidget(RbRefuse);
    auto* buttons = new QWidget(bottom_);
    buttons->setFixedHeight(30);
    bl->addWidget(buttons);
    const QImage strip = commun::TImgBtn::DefaultStrip(QSize(120, 24));
    BtPoursuivre = new commun::TImgBtn(buttons);
    BtPoursuivre->SetBitmaps(strip);
    // Positions are computed from the 597 pixel width, not by a layout: 597 - 40 - 260 puts this
    // button at 297, and the other at 427, with 10 pixels between them. A change of the dialog's
    // width has to be carried over here.
    BtPoursuivre->setGeometry(597 - 40 - 2 * 130, 3, 120, 24);
    BtPoursuivre->SetCaption(QStringLiteral("< &Poursuivre >"));
    BtPoursuivre->ModalResult = dialogs::mrYes;
    BtPoursuivre->SetEnabled(false);
    BtArreter = new commun::TImgBtn(buttons);
    BtArreter->SetBitmaps(strip);
    BtArreter->setGeometry(597 - 40 - 130, 3, 120, 24);
    BtArreter->SetCaption(QStringLiteral("< &Arrêter >"));
    BtArreter->ModalResult = dialogs::mrCancel;
    // Both the default and the cancel role go to the stop button, so neither is tied to the answer
    // that starts the update.
    BtArreter->SetDefault(true);
    BtArreter->Cancel = true;
    connect(RbAccept, &QRadioButton::toggled, this,
            [this](bool on) { BtPoursuivre->SetEnabled(on); });
    layout->addWidget(bottom_);
    resize(width(), std::max(height(), neededHeight(this)));
    dialogs::FitToScreen(this);
}

// Adjusts the height by the growth of the product label, less 20 pixels, but never below what the
// layout needs. If one line takes 15 pixels and three take 45, growth is 30 and a height of 444
// becomes 454. With a single product growth is 0, giving 424 or the needed height if that is
// larger.
void TFMiseEnGarde::SetApplications(const QStringList& lines) {
    const int before = LbApplis->sizeHint().height();
    LbApplis->setText(lines.join(u'\n'));
    const int growth = LbApplis->sizeHint().height() - before;
    if (lines.size() > 1)
        LbIntro->setText(QStringLiteral("Vous allez mettre à jour les applications suivantes :"));
    resize(width(), std::max(height() + growth - 20, neededHeight(this)));
    dialogs::FitToScreen(this);
}

// Measured again once shown: only then do the texts have the sizes they are drawn at.
void TFMiseEnGarde::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only ever enlarges: a dialog that is already tall enough keeps its size and position.
    if (neededHeight(this) > height()) {
        resize(width(), neededHeight(this));
        dialogs::FitToScreen(this);
    }
}

void TFMiseEnGarde::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    QPen pen(QColor(59, 138, 207)); // 13601339
    pen.setWidth(3);
    p.setPen(pen);
    // A 3 pixel pen is centred on its line, so the rectangle is drawn one pixel inside. At a width
    // of 597 the sides run at x = 1 and x = 595 and cover pixels 0 to 2 and 594 to 596.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

// The press stores the distance from the window's corner to the pointer, and each move subtracts
// it. Pressed at (500, 300) with the corner at (400, 280), the offset is (100, 20); a move to
// (520, 310) puts the corner at (420, 290). Global coordinates are needed because the band travels
// with the window.
bool TFMiseEnGarde::eventFilter(QObject* watched, QEvent* event) {
    if (watched == band_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                dragOffset_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->buttons() & Qt::LeftButton)
                move(m->globalPosition().toPoint() - dragOffset_);
        }
    }
    // Events go on to the base class even after a move, so the filter observes the band without
    // swallowing its events.
    return QDialog::eventFilter(watched, event);
}

} // namespace dbupgrade
