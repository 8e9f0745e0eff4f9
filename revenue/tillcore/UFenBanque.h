#pragma once
// TFenBanque: the form that keeps the list of banks.

#include <QDialog>

namespace tillcore {

class TFenBanque : public QDialog {
    Q_OBJECT
public:
    explicit TFenBanque(QWidget* parent = nullptr);
};

void ShowBanqueForm();

} // namespace tillcore
