#pragma once
// The balance window: the current office's monthly balances; closes a month and, from the task
// tree, cancels or prints one balance.

#include "UClasses.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace commun {
class TQVDateEdit;
}

namespace regie {

class TFBA_Srch : public QWidget {
    Q_OBJECT
public:
    explicit TFBA_Srch(QWidget* parent = nullptr);

    std::function<const TZuzov*()> CurrentZuzov;

    void SearchClick();
    void ClearClick();
    void ClotureClick();
    void CancelBalance();
    void PrintBalance();
    TBalances& Balances() { return balances_; }

    QComboBox* cb_Service;
    commun::TQVDateEdit* ed_Debut;
    commun::TQVDateEdit* ed_Fin;
    QComboBox* cb_Mois;
    QSpinBox* ed_Annee;
    QPushButton* bt_Search;
    QPushButton* bt_Clear;
    QPushButton* bt_Cloture;
    QPushButton* bt_Print;
    QTableWidget* sg_Result;
    QLabel* lb_NoResult;
    QPushButton* lb_Close;

signals:
    void CloseRequested();

private:
    void monthChanged(int index);
    void showList();
    TBalance* currentBalance() const;
    TBalances balances_;
};

} // namespace regie
