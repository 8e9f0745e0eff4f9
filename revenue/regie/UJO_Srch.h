#pragma once
// The cash journal window: the current office's credits and debits of a period with a running
// balance, and the journal's print.

#include "UClasses.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace commun {
class TQVDateEdit;
}

namespace regie {

class TFJO_Srch : public QWidget {
    Q_OBJECT
public:
    explicit TFJO_Srch(QWidget* parent = nullptr);

    std::function<const TZuzov*()> CurrentZuzov;

    void SearchClick();
    void ClearClick();
    void PrintClick();
    // Rights are read again each time the window comes forward.
    void Activate();
    TJournal& Journal() { return journal_; }

    QComboBox* cb_Service;
    QComboBox* cb_Mode;
    commun::TQVDateEdit* ed_Debut;
    commun::TQVDateEdit* ed_Fin;
    QPushButton* bt_Search;
    QPushButton* bt_Clear;
    QPushButton* bt_Print;
    QTableWidget* sg_Result;
    QLabel* lb_NoResult;
    QPushButton* lb_Close;

signals:
    void CloseRequested();

private:
    TJournal journal_;
};

} // namespace regie
