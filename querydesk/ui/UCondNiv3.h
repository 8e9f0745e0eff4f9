#pragma once
// "Editeur de conditions": the conditions of one field at the third level, edited in place.
// Groups of simple conditions are joined by one AND/OR choice, the conditions of a group by
// another; each condition takes an operator its field's kind allows and its values from the
// controls of that kind, a constant, a relative date, or a question asked at run time.

#include "CMEnable.h"
#include "UReqStruct.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace ado {
class Connection;
}

namespace querydesk {

class TFrdDate;

class TF_CondNiv3 : public QDialog {
    Q_OBJECT
public:
    TF_CondNiv3(TReqStruct& query, TCondBlock& conditions, ado::Connection* connection,
                QWidget* parent = nullptr);
    ~TF_CondNiv3() override;

    void InitChamp(TReqChampInfo* field, int link, bool selectFirst);
    void MajControles(bool fillOperators);
    void ChargeEnum();
    void AfficheCond();
    void ToggleRoutine();
    void AddCondition();    // upper "Ajouter"
    void RemoveCondition(); // "Supprimer"
    void ValidateGroup();   // lower "Ajouter"/"Modifier"
    void GroupClicked(int row);
    void ConditionClicked(int row);
    void SetConditionConnector(int connector);
    void SetGroupConnector(int connector);
    // The relative-date dialog's answer: OK with its texts, or its "Supprimer".
    void ApplyRelative(const QString& spec, const QString& first, const QString& period, bool withPeriod);
    void ClearRelative();
    void Quit();

    TReqChampInfo* Field = nullptr;
    TCommObj Info;
    TCondBlock& Conditions;
    TListCond* CurrentGroup = nullptr;
    TSimpleCond* Selected = nullptr;
    bool RelativeMode = false;
    QString RelativeSpec;
    const TConstanteInfo* Constant1 = nullptr;
    const TConstanteInfo* Constant2 = nullptr;
    int Link = 1;

    QLabel *Lib_Titre, *Lib_Champ, *Lib_Cst1, *Lib_Cst2;
    QComboBox* CB_Operateur;
    QCheckBox* Bt_Question;
    QPlainTextEdit* Memo_Question;
    QWidget* Value[2]; // the holders of each value's controls
    TCMEnabler* Grp;
    // The control that gives a value now (none when all are hidden).
    QWidget* ShownControl(int v) const;
    QLineEdit* Ed_Txt[2];
    QSpinBox* Ed_Num[2];
    TFrdDate* Ed_Date[2];
    QTimeEdit* Ed_Heure[2];
    QComboBox* CB_Enum[2];
    QLineEdit* Ed_DtTxt[2];
    QPushButton *Bt_Liste[2], *Bt_Cst[2], *Bt_GenDate, *Bt_SelChamp;
    QListWidget *ListBoxCond, *ListBoxGroupe;
    QPushButton *Bt_Ajouter, *Bt_Supprimer, *Bt_Groupe, *Bt_Quitter;
    QRadioButton *Rb_CondOu, *Rb_CondEt, *Rb_GrpOu, *Rb_GrpEt;
    QWidget *Rg_Cond, *Rg_Groupe;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool isInterval() const;
    bool takesNoValue() const;
    QString valueOf(int v) const;
    void fillConditionRows();
    void fillGroupRows();
    void pickValue(int v);
    void pickConstant(int v);
    void openDateGenerator();
    void pickField();
    bool inSet(const TListCond* group) const;
    TReqStruct& m_query;
    ado::Connection* m_cnx;
    std::unique_ptr<TListCond> m_pending; // a group started, not yet in the set
};

} // namespace querydesk
