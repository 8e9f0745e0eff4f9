// The hidden block game's window: the play area on a double-buffered panel, lives and score in
// the status bar, a 15-millisecond timer; the pointer is hidden and confined to the play area by
// a mouse grab while the window is active (weaker where the window system does not allow it).
#pragma once

#include "UPlumeGame.h"

#include <QDialog>

class QLabel;
class QTimer;

namespace commun {
class TExtPanel;
}

namespace reportgen {

class TFPlume : public QDialog {
    Q_OBJECT
public:
    explicit TFPlume(QWidget* parent = nullptr);
    ~TFPlume() override;
    TPlumeGame Game;
    commun::TExtPanel* ExtPanel1;
    QLabel *LivesPanel, *ScorePanel;
    QTimer* Timer1;
    void OnTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Confine(bool on);
    void Draw();
    void ShowStatus();
    bool m_confined = false;
};

} // namespace reportgen
