#pragma once
// The progress panel the outside-store readers and the building display show while they load
// many rows: a white 500 x 36 panel with a label and a progress bar that repaint at once, so
// that the panel moves while the loading loop runs on the user-interface thread.
//
// The panel is created as a child of the map's container, which owns it (and its children).

#include <QWidget>

class QLabel;
class QProgressBar;

namespace qvcarto {

class TWaitingBar : public QWidget {
public:
    explicit TWaitingBar(QWidget* parent = nullptr);

    // Hidden, laid out, label "Chargement des emplacements...".
    void initWaitingBar();
    // Sets the range and hides the panel: the caller shows it when the work starts.
    void setMinMax(int min, int max);
    // An absolute position (clamped to the range), painted at once.
    void setIncrement(int i);
    void setMessage(const QString& aMsg);

    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* msgLabel() const { return msgLabel_; }

private:
    QProgressBar* progressBar_;
    QLabel* msgLabel_;
};

} // namespace qvcarto
