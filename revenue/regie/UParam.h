#pragma once
// The options window: the design switch, the order of the payments on slips, and the offices
// (added, changed and deleted in the program-wide list).

#include "UClasses.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace regie {

class TFParam : public QWidget {
    Q_OBJECT
public:
    explicit TFParam(QWidget* parent = nullptr);

    void ShowRegies(int row = -1);
    void ShowZuzov(int row);
    void ClearFields();
    bool CheckFields();
    void ReadFields(TZuzov& z) const;
    void AddClick();
    void ReplaceClick();
    void DeleteClick();
    // Fills the controls from the program-wide objects.
    void Activate();

    QCheckBox* cb_Conception;
    QComboBox* cb_Tri_Esp;
    QComboBox* cb_Tri_Chq;
    QLineEdit* ed_RG_Lib;
    QLineEdit* ed_RG_Num;
    QComboBox* cb_RG_Sgn;
    QLineEdit* ed_RG_Princ;
    QLineEdit* ed_RG_Supp;
    QLineEdit* ed_RG_Enc_Esp;
    QLineEdit* ed_RG_Enc_Chq;
    QLineEdit* ed_RG_Bord_Esp;
    QLineEdit* ed_RG_Bord_Chq;
    QLineEdit* ed_RG_MaxNb_Chq;
    QCheckBox* cb_RG_NBQuitAuto;
    QLineEdit* ed_RG_DerQuitNB;
    QPushButton* bt_RG_Add;
    QPushButton* bt_RG_Replace;
    QPushButton* bt_RG_Delete;
    QTableWidget* sg_Regies;
    QPushButton* lb_Close;

signals:
    void CloseRequested();
    // An office was deleted: the selector drops it.
    void ZuzovRemoved(int key);

protected:
    void showEvent(QShowEvent* e) override;

private:
    static void fitRegieColumns(QTableWidget* grid);
    TZuzov* rowZuzov(int row) const;
    bool filling_ = false;
};

} // namespace regie
