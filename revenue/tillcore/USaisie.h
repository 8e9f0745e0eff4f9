#pragma once
// TFSaisie: the modal payment entry form of the payment library.

#include <QDialog>

namespace tillcore {

class TFSaisie : public QDialog {
    Q_OBJECT
public:
    explicit TFSaisie(QWidget* parent = nullptr);
    void ApplyRights();
    void SetColor(quint32 color);
};

// The form between its first showing and Zuzov_Paiement_Close.
extern TFSaisie* FSaisie;
int ShowSaisieForm();
void CloseSaisieForm();

} // namespace tillcore
