#pragma once
// TFSaisie: the modal payment entry form. The payments of the host's current reference in a
// grid; one of them, or a new one, in the entry fields; pick lists for agents, services and
// banks in the selection popup; the receipt printed through the report binding. Controls are
// grouped by their "tag": 1 the entry fields, 2 the browsing controls, 3 save and cancel.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace commun {
class TQVDateEdit;
class TQVNumericEdit;
} // namespace commun

namespace tillcore {

struct TAgent;
class TFPopup;
class TPaiement;

class TFSaisie : public QDialog {
    Q_OBJECT
public:
    explicit TFSaisie(QWidget* parent = nullptr);
    ~TFSaisie() override;

    QWidget* Panel1;
    QLineEdit *ch_TypeVente, *ch_MontantTotal, *ch_Descriptif;
    QPushButton *Bt_New, *Bt_Mod, *Bt_Del;
    commun::TQVNumericEdit* ch_AgentMat;
    QToolButton* Bt_SelAgent;
    QLineEdit *ch_AgentNom, *ch_AgentService;
    QToolButton* Bt_SelService;
    commun::TQVDateEdit* ch_DatePaiement;
    QComboBox* cb_ModeRglt;
    commun::TQVNumericEdit* ch_MontantPaiement;
    QLineEdit *ch_ChqNum, *ch_ChqBanque, *ch_ChqCompte, *ch_ChqLibBanque;
    QToolButton* Bt_SelBanque;
    QLineEdit* ch_ChqTireur;
    commun::TQVNumericEdit* ch_ChqMontantTOT;
    commun::TQVDateEdit* ch_DateTransmission;
    QLineEdit* ch_NumQuittance;
    QPushButton* Bt_PrintQuit;
    commun::TQVDateEdit* ch_DateQuittance;
    QPlainTextEdit* ch_Obs;
    QLineEdit *ch_MontantTotal2, *ch_MontantPercu, *ch_MontantDu;
    QTableWidget* StringGrid;
    QPushButton *Bt_Close, *Bt_Cancel, *Bt_Save;
    TFPopup* Popup;

    TPaiement* Current = nullptr;
    bool Editing() const { return editing_; }

    void ApplyRights();
    void SetColor(quint32 color);
    void FillGrid(bool selectLast);
    void ShowPayment(TPaiement* payment);
    void ClearEntry();
    void SetNewDefaults();
    void ReadEntry(TPaiement& payment);
    bool Validate();
    void ShowAgent(const TAgent* agent);
    void ShowPopupAt(QWidget* control);

    void FormShow();
    void ch_AgentMatExit();
    void ch_ChqLibBanqueExit();
    void ch_ChqNumExit();
    void StringGridSelectCell(int row);
    void Bt_NewClick();
    void Bt_ModClick();
    void Bt_DelClick();
    void Bt_SaveClick();
    void Bt_CancelClick();
    void Bt_CloseClick();
    void Bt_PrintQuitClick();
    void Bt_SelAgentClick();
    void Bt_SelServiceClick();
    void Bt_SelBanqueClick(QWidget* at = nullptr);

    // Shift held when printing; replaceable for tests.
    static bool (*ShiftHeld)();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditing(bool editing);
    void showTotals();
    bool editing_ = false;
    bool fillingGrid_ = false;
};

// The form between its first showing and Zuzov_Paiement_Close.
extern TFSaisie* FSaisie;
int ShowSaisieForm();
void CloseSaisieForm();
// "12,50" in the user's locale, with the suffix (" €").
QString MoneyText(qint64 cents, const QString& suffix = {});

} // namespace tillcore
