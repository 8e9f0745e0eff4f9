#pragma once
// The new-slip window: the waiting payments of one payment mode of the current office, the
// cash count by coin and note, the slip previewed then validated.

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

class TFBO_New : public QWidget {
    Q_OBJECT
public:
    explicit TFBO_New(QWidget* parent = nullptr);

    void SetMode(const TMode_Reglt& mode);
    const TMode_Reglt& Mode() const { return mode_; }
    // The office whose payments are gathered (none: every office).
    std::function<const TZuzov*()> CurrentZuzov;

    void StartClick();
    void PrintClick();
    // The count grid's total, "#0.00" in the user's locale.
    void RecomputeTotal();

    QComboBox* cb_Service;
    QLabel* lb_Title;
    QLabel* lb_Mode;
    commun::TQVDateEdit* ed_Debut;
    commun::TQVDateEdit* ed_Fin;
    QPushButton* bt_Start;
    QPushButton* bt_Print;
    QTableWidget* sg_Result;
    QTableWidget* sg_Detail;
    QLabel* lb_NoResult;
    QPushButton* lb_Close;

signals:
    void SlipSaved(int key);
    void CloseRequested();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Cents cashCount() const;
    TPaiements payments_;
    TMode_Reglt mode_;
};

} // namespace regie
