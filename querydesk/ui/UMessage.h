#pragma once
// querydesk's own box for questions, notices, waits and progress: borderless, on top, dragged
// by its panel, its picture buttons placed by the kind of the box.

#include <QDialog>
#include <QPoint>

class QLabel;
class QProgressBar;

namespace commun {
class TImgBtn;
}

namespace querydesk {

class TQrvMsg;

class TF_Message : public QDialog {
    Q_OBJECT
public:
    explicit TF_Message(QWidget* parent = nullptr);
    // "OK", "OUINON" or "CONFIRMER" (any letter case): buttons placed and captioned.
    void Layout(const QString& kind);
    void SetTexts(const QString& title, const QString& text);

    QString Kind;
    TQrvMsg* Owner = nullptr;
    QLabel *Panel_Titre, *Lib_Texte;
    commun::TImgBtn *Bt_Oui, *Bt_Non, *Bt_Annuler;
    QProgressBar* ProgressBar1;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_drag = false;
    QPoint m_dragStart;
};

} // namespace querydesk
