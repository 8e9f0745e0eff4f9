#pragma once
// The rotation dialog of the map's popup menu: a value from 0 to 360 degrees in a three-digit
// field with up-down buttons. "Valider" closes with the accepted result, "Annuler" with the
// rejected one. The field takes only digits that keep the value at most 360.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mapdeck {

class TFrmRotateSelect : public QDialog {
public:
    explicit TFrmRotateSelect(QWidget* owner = nullptr);
    QLineEdit* Edit1 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    // The key filter: whether ch may be typed into text (selected: part of it is selected, and
    // is then emptied first). Backspace (U+0008) always passes.
    static bool acceptKey(QString& text, bool selected, QChar ch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace mapdeck
