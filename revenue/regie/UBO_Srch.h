#pragma once
// The slip search window: the slips of the current office by service, dates and mode; one slip
// is printed again or cancelled from the task tree.

#include "UClasses.h"
#include "UTaskFrame.h"

namespace regie {

class TFBO_Srch : public TTaskWindow {
    Q_OBJECT
public:
    explicit TFBO_Srch(QWidget* parent = nullptr);

    void SearchClick();
    void ClearClick();
    void ShowSlip(int key);
    void CancelSlip();
    void PrintSlip();
    void PrintListClick();
    // Sorts by a column as a click on its title does.
    void SortColumn(int column);
    TBordereaux& Slips() { return slips_; }

    QComboBox* cb_Mode;
    QPushButton* bt_Search;
    QPushButton* bt_Clear;
    QPushButton* bt_Print;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();
    TBordereaux slips_;
};

} // namespace regie
