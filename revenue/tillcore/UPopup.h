#pragma once
// TFPopup: the selection popup of the entry form's pick lists, a borderless window that stays
// on top with a caption bar, a grid and the buttons "Annuler" and "Sélectionner".

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tillcore {

class TFPopup : public QWidget {
    Q_OBJECT
public:
    explicit TFPopup(QWidget* parent = nullptr);

    QLabel* Panel_Caption;
    QPushButton* ImgBtn1;
    QTableWidget* StringGrid;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_Sel;

    std::function<void(void*)> OnSelectObject;
    std::function<void(const QString&)> OnSelectText;

    void SetCaption(const QString& text);
    void SetHeaders(const QStringList& headers);
    void AddRow(const QStringList& texts, void* object);
    void AddText(const QString& text);
    void SetColor(quint32 color);

    void FormShow();
    void Bt_SelClick();
    void Bt_CancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
};

} // namespace tillcore
