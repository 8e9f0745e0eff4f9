// The password prompt of protected scripts ("Protection"): one box, or two with the
// confirmation; the typed characters are never shown.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace reportgen {

class TFPwd : public QDialog {
    Q_OBJECT
public:
    explicit TFPwd(bool withConfirmation, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* edPwd;
    QLabel* Label2;
    QLineEdit* edPwd2;
    QPushButton* bt_Valide;
    QPushButton* bt_Annule;

private:
    void Validate();
};

// Asks a password (with its confirmation when asked); on OK password receives the typed text.
bool AskPassword(bool withConfirmation, QString& password, QWidget* parent = nullptr);

} // namespace reportgen
