#pragma once
// The balance window: the current office's monthly balances; closes a month and, from the task
// tree, cancels or prints one balance.

#include "UClasses.h"
#include "UTaskFrame.h"

class QSpinBox;

namespace regie {

class TFBA_Srch : public TTaskWindow {
    Q_OBJECT
public:
    explicit TFBA_Srch(QWidget* parent = nullptr);

    void SearchClick();
    void ClearClick();
    void ClotureClick();
    void CancelBalance();
    void PrintBalance();
    TBalances& Balances() { return balances_; }

    QComboBox* cb_Mois;
    QSpinBox* ed_Annee;
    QPushButton* bt_Search;
    QPushButton* bt_Clear;
    QPushButton* bt_Cloture;
    QPushButton* bt_Print;

private:
    void monthChanged(int index);
    void showList();
    TBalance* currentBalance() const;
    TBalances balances_;
};

} // namespace regie
