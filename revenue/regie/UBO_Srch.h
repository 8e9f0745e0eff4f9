#pragma once
// The slip search window: the slips of the current office by service, dates and mode; one slip
// is printed again or cancelled from the task tree.

#include "UClasses.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace commun {
class TQVDateEdit;
}

namespace regie {

class TFBO_Srch : public QWidget {
    Q_OBJECT
public:
    explicit TFBO_Srch(QWidget* parent = nullptr);

    std::function<const TZuzov*()> CurrentZuzov;

    void SearchClick();
    void ClearClick();
    void ShowSlip(int key);
    void CancelSlip();
    void PrintSlip();
    void PrintListClick();
    // Sorts by a column as a click on its title does.
    void SortColumn(int column);
    TBordereaux& Slips() { return slips_; }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showList();
    TBordereaux slips_;
};

} // namespace regie
