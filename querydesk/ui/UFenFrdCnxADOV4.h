#pragma once
// querydesk's borderless connection window: the title band with the component's caption, the
// list of named connections, the user and the password, "Se connecter" and "Annuler".
// Accepting copies the chosen name, user and password into the component; the window never
// keeps them. The connection editor (the configuration panel) is not part of this window.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace commun {
class TImgBtn;
}

namespace querydesk {

class TAdoCnxV4;

class TFenFrdCnxADOV4 : public QDialog {
    Q_OBJECT
public:
    TFenFrdCnxADOV4(TAdoCnxV4& component, QWidget* parent = nullptr);

    QComboBox* Cb_Cnx;
    QLineEdit* Ed_User;
    QLineEdit* Ed_Pwd;
    QLabel* Lb_Titre;
    commun::TImgBtn* Bt_Connect;
    commun::TImgBtn* Bt_Cancel;

    // Fills the controls from the component (names, selection, focus).
    void Activate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void accept() override;
    TAdoCnxV4* m_component;
};

// Makes the component show this window when it needs one (modal; 1 connect, 2 cancel).
void InstallConnectionDialog(TAdoCnxV4& component);

} // namespace querydesk
