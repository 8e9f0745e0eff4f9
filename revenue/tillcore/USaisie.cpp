#include "USaisie.h"

namespace tillcore {

TFSaisie* FSaisie = nullptr;

TFSaisie::TFSaisie(QWidget* parent) : QDialog(parent) {}
void TFSaisie::ApplyRights() {}
void TFSaisie::SetColor(quint32) {}

int ShowSaisieForm() {
    if (!FSaisie)
        FSaisie = new TFSaisie;
    return FSaisie->exec();
}

void CloseSaisieForm() {
    delete FSaisie;
    FSaisie = nullptr;
}

} // namespace tillcore
