#pragma once
// TFenBanque: the form that keeps the list of banks (RG_BANQUE): a grid of the banks and the
// fields of the chosen one, with "Nouveau", "Enregistrer" and "Supprimer".

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace commun {
class TQVNumericEdit;
}

namespace tillcore {

class TFenBanque : public QDialog {
    Q_OBJECT
public:
    explicit TFenBanque(QWidget* parent = nullptr);

    QLineEdit* ch_ID;
    commun::TQVNumericEdit* Ch_Code;
    QLineEdit* ch_Lib;
    QTableWidget* StringGrid;
    QPushButton *Bt_New, *Bt_Save, *Bt_Del, *Bt_Close;

    void FillGrid(int row);
    void ShowBank(int row);
    void StringGridSelectCell(int row);
    void Bt_NewClick();
    void Bt_SaveClick();
    void Bt_DelClick();
    void Bt_CloseClick();

private:
    bool filling_ = false;
};

void ShowBanqueForm();

} // namespace tillcore
