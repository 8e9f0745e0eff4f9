#include "UFenBanque.h"

namespace tillcore {

TFenBanque::TFenBanque(QWidget* parent) : QDialog(parent) {}

void ShowBanqueForm() {
    TFenBanque form;
    form.exec();
}

} // namespace tillcore
