#include "UExtra.h"

#include "UDesignerForms.h"
#include "UFallingBlocks.h"

#include "Dialogs.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace reportgen {

TFExtra::TFExtra(QWidget* parent, const TParam& param) : QDialog(parent) {
    setObjectName(QStringLiteral("FExtra"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    InitForm(param, this);
    setFixedSize(172, 181);
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Panel);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(4, 4, 164, 173);
    // The designer's build: no pictures, full lines flash white.
    TTris1 = new TFallingBlocks(bevel, TFallingBlocksOptions{false, 200});
    TTris1->setObjectName(QStringLiteral("TTris1"));
    TTris1->move(4, 4);
    TTris1->SetBackGroundColor(0xC8E6F0); // RGB(240,230,200)
    TTris1->SetNumberOfForms(7);
    TTris1->SetLines(15);
    TTris1->SetColumns(9);
    TTris1->SetBlockSize(11);
    TTris1->SetBlockType(btRelief);
    TTris1->SetTimerEnabled(false);
    TTris1->SetTimerInterval(500);
    TTris1->SetScreenType(0);
    Image1 = new QLabel(bevel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(110, 8, 41, 41);
    TTris1->SetPreviewControl(Image1);
    auto* caption = new QLabel(QStringLiteral("Score"), bevel);
    caption->setGeometry(108, 60, 45, 16);
    caption->setAlignment(Qt::AlignCenter);
    lbScore = new QLabel(QStringLiteral("0"), bevel);
    lbScore->setObjectName(QStringLiteral("lbScore"));
    lbScore->setGeometry(108, 78, 45, 16);
    lbScore->setAlignment(Qt::AlignCenter);
    lbScore->setStyleSheet(QStringLiteral("color: rgb(0,64,128); font-weight: bold;"));

    TTris1->OnPieceDown = [this](TFallingBlocks*, int) {
        ++Score;
        ShowScore();
    };
    TTris1->OnLine = [this](TFallingBlocks*, int n) {
        Score += 10 * n * n;
        ShowScore();
    };
    TTris1->OnLose = [this](TFallingBlocks*) {
        dialogs::MessageDlg(QStringLiteral("You loose!\r\nFinal score: %1").arg(Score),
                            dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        close();
    };
}

void TFExtra::ShowScore() {
    lbScore->setText(QString::number(Score));
}

void TFExtra::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TTris1->Start();
    TTris1->SetTimerEnabled(true);
    Score = 0;
    ShowScore();
}

void TFExtra::keyPressEvent(QKeyEvent* event) {
    const bool pad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Space:
        TTris1->Rotate();
        return;
    case Qt::Key_Left:
        TTris1->MoveLeft();
        return;
    case Qt::Key_Right:
        TTris1->MoveRight();
        return;
    case Qt::Key_Down:
        TTris1->Drop();
        return;
    case Qt::Key_5:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_2:
    case Qt::Key_1:
        if (!pad)
            break;
        if (event->key() == Qt::Key_5)
            TTris1->Rotate();
        else if (event->key() == Qt::Key_4)
            TTris1->MoveLeft();
        else if (event->key() == Qt::Key_6)
            TTris1->MoveRight();
        else if (event->key() == Qt::Key_2)
            TTris1->Drop();
        else
            TTris1->MoveDown();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace reportgen
