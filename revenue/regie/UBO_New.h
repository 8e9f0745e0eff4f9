#pragma once
// The new-slip window: the waiting payments of one payment mode of the current office, the
// cash count by coin and note, the slip previewed then validated.

#include "UClasses.h"
#include "UTaskFrame.h"

namespace regie {

class TFBO_New : public TTaskWindow {
    Q_OBJECT
public:
    explicit TFBO_New(QWidget* parent = nullptr);

    void SetMode(const TMode_Reglt& mode);
    const TMode_Reglt& Mode() const { return mode_; }
    void StartClick();
    void PrintClick();
    // The count grid's total, "#0.00" in the user's locale.
    void RecomputeTotal();

    QLabel* lb_Title;
    QLabel* lb_Mode;
    QPushButton* bt_Start;
    QPushButton* bt_Print;
    QTableWidget* sg_Detail;

signals:
    void SlipSaved(int key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A slip listed but not validated is not dropped unasked: Oui prints and validates it.
    void closeEvent(QCloseEvent* e) override;

private:
    Cents cashCount() const;
    bool saved_ = false;
    TPaiements payments_;
    TMode_Reglt mode_;
};

} // namespace regie
