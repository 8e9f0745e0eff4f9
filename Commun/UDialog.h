#pragma once
// The program's own message box: a borderless stay-on-top window with a title band, a
// scrollable message, up to three image buttons and a button that copies the message to the
// clipboard. Kinds: 0 question (Oui/Non), 1 question with cancel (Oui/Non/Annuler), 2
// information (OK). Execute returns the modal result: 6 yes, 7 no, 1 OK, 2 cancel.
//
// Where no one can answer on screen (no GUI, an off-screen platform, or a responder installed
// in the platform's dialogs: tests and unattended runs), Execute hands the same question to the
// dialogs layer instead of showing the window, so that every message is recorded and answered.

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;
class QFrame;

namespace commun {

class TImgBtn;

class TFDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFDialog(QWidget* parent = nullptr);

    int Execute(int kind, const QString& title, const QString& message);
    // Fills the window for a kind, title and message without showing it (Execute's steps 1-4).
    void Prepare(int kind, const QString& title, const QString& message);
    int Kind() const { return kind_; }
    QString ClipboardText() const;

    void BT_OuiClick();
    void BT_NonClick();
    void BT_AnnulerClick();
    void btClipBoardClick();

    // The program's look for its forms (colour, centred, no maximise button); set by the
    // program at start-up.
    static std::function<void(QWidget*)> ApplyToForm;
    // Tests that drive the window itself set this so that Execute shows it even off screen.
    static bool AlwaysShowWindow;

    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel4;
    QLabel* LIB_Titre;
    TImgBtn* btClipBoard;
    TImgBtn* Bt_Oui;
    TImgBtn* Bt_Non;
    TImgBtn* Bt_Annuler;
    QFrame* Shape1;
    QScrollArea* ScrollBox1;
    QLabel* Lb_Text;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void packButtons();
    int kind_ = 2;
};

// Default look: background 15726583, centred on the screen, no maximise button.
void DefaultApplyToForm(QWidget* form, quint32 colour = 15726583);

} // namespace commun
