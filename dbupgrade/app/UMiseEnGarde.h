#pragma once
// The warning that the user must accept before an update: the products to update, the advice
// on backups, and the two choices. Only "< &Poursuivre >" (after "J'accepte ...") gives yes;
// every other way out gives cancel.

#include <QDialog>

class QLabel;
class QRadioButton;

namespace commun {
class TImgBtn;
}

namespace dbupgrade {

class TFMiseEnGarde : public QDialog {
    Q_OBJECT
public:
    explicit TFMiseEnGarde(QWidget* parent = nullptr);
    void SetApplications(const QStringList& lines);

    QLabel* LbIntro;
    QLabel* LbApplis;
    QRadioButton* RbAccept;
    QRadioButton* RbRefuse;
    commun::TImgBtn* BtPoursuivre;
    commun::TImgBtn* BtArreter;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* band_;
    QWidget* middle_;
    QWidget* bottom_;
    QPoint dragOffset_;
};

} // namespace dbupgrade
