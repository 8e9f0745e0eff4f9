#pragma once
// The removal window: the question, then the four removal steps with their results.

#include "UInfoApp.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace install {

class TF_UnInst : public QDialog {
    Q_OBJECT
public:
    TF_UnInst(const QString& programFolder, QWidget* parent = nullptr);
    ~TF_UnInst() override;

    QLabel* Label_App = nullptr;
    QLabel* Label_Question = nullptr;
    QStackedWidget* PageControl = nullptr;
    QPushButton *BT_Oui = nullptr, *BT_Non = nullptr, *BT_Quitter = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;

    TInfoApp& Info() { return *info_; }
    // False when the window has nothing to offer and closes at once.
    bool Offered() const { return offered_; }
    // True when Install.cnf was refused (a control character in a line): nothing is removed.
    bool Refused() const { return refused_; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void BT_OuiClick();

private:
    std::unique_ptr<TInfoApp> info_;
    bool offered_ = false;
    bool refused_ = false;
};

} // namespace install
