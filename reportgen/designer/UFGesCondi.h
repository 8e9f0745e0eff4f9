// "Gestion des conditions": the report's conditions by name with a coloured account of the
// selected one; each new, duplicated or modified condition is edited in the conditions editor on
// a copy and taken back on OK.
#pragma once

#include <QDialog>

class QListWidget;
class QTextEdit;

namespace reportgen {

class TColorBtn;
class TCond;
class TDocument;
class TReportData;

// "Condition " and the first number that no condition uses (without case).
QString NewConditionName(const TDocument& document);
// Writes the account of a condition into the box (cleared first).
void WriteConditionAccount(QTextEdit* box, const TCond& cond);

class TFGesCondi : public QDialog {
    Q_OBJECT
public:
    TFGesCondi(QWidget* parent, TDocument& document, TReportData& data);
    QListWidget* li_Cond;
    QTextEdit* sa_Cond;
    TColorBtn *bt_Nouveau, *btDupliq, *bt_Modifie, *bt_Supp, *bt_Ferme;
    void NewCondition();
    void DuplicateCondition();
    void ModifyCondition();
    void DeleteCondition();
    void ShowAccount();

private:
    bool Edit(TCond& cond);
    void EnableButtons();
    TDocument& m_document;
    TReportData& m_data;
};

} // namespace reportgen
