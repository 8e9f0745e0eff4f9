#pragma once
// "Modification des valeurs": after a division's outline changed, what to do with the plots that
// entered it (assign its name, keep theirs, erase it) and with those that left it (erase, keep).
// The change kind says which group answers: 1 plots left, 2 plots entered, 3 both; any other
// kind leaves every option disabled and both answers at -1.

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace plandesk {

class TfrmAttributeDecoupChoice : public QDialog {
public:
    explicit TfrmAttributeDecoupChoice(QWidget* owner);
    void setChangeKind(int kind);
    int getChangeKind() const { return changeKind; }
    int getIncludedChoice() const; // 0 assign, 1 keep, 2 erase, -1 no answer
    int getExcludedChoice() const; // 0 keep, 1 erase, -1 no answer

    QRadioButton* rdbAffecter = nullptr;
    QRadioButton* rdbConserver = nullptr;
    QRadioButton* rdbEffacer = nullptr;
    QRadioButton* rdbEffacer2 = nullptr;
    QRadioButton* rdbConserver2 = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int changeKind = 0;
};

} // namespace plandesk
