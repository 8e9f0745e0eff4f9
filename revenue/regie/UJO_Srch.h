#pragma once
// The cash journal window: the current office's credits and debits of a period with a running
// balance, and the journal's print.

#include "UClasses.h"
#include "UTaskFrame.h"

namespace regie {

class TFJO_Srch : public TTaskWindow {
    Q_OBJECT
public:
    explicit TFJO_Srch(QWidget* parent = nullptr);

    void SearchClick();
    void ClearClick();
    void PrintClick();
    // Rights are read again each time the window comes forward.
    void Activate();
    TJournal& Journal() { return journal_; }

    QComboBox* cb_Mode;
    QPushButton* bt_Search;
    QPushButton* bt_Clear;
    QPushButton* bt_Print;

private:
    TJournal journal_;
};

} // namespace regie
