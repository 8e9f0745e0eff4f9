// The preview's hidden game: the falling-blocks control in a small tool window, the keys mapped
// onto its moves, one point a landed piece and ten times the square of the lines removed at once.
#pragma once

#include <QDialog>

class QLabel;
class TFallingBlocks;

namespace reportgen {

class TParam;

class TFExtra : public QDialog {
    Q_OBJECT
public:
    TFExtra(QWidget* parent, const TParam& param);

    int Score = 0;
    TFallingBlocks* TTris1;
    QLabel* Image1;
    QLabel* lbScore;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowScore();
};

} // namespace reportgen
