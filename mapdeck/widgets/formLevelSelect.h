#pragma once
// The storey dialog of a bay: a drop-down list of the storeys that the caller fills; "Valider"
// (accepted) or "Annuler" (rejected).

#include <QDialog>

class QComboBox;
class QPushButton;

namespace mapdeck {

class TFrmLevelSelect : public QDialog {
public:
    explicit TFrmLevelSelect(QWidget* owner = nullptr);
    QComboBox* cmbLevel = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
};

} // namespace mapdeck
