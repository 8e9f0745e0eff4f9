// "Gestion des conditions": the report's conditions, each new, duplicated or modified condition
// edited in the conditions editor on a copy and taken back on OK.
#pragma once

#include <QDialog>

class QListWidget;

namespace reportgen {

class TColorBtn;
class TDocument;
class TReportData;

// "Condition " and the first number that no condition uses (without case).
QString NewConditionName(const TDocument& document);

class TFGesCondi : public QDialog {
    Q_OBJECT
public:
    TFGesCondi(QWidget* parent, TDocument& document, TReportData& data);
    QListWidget* li_Conditions;
    TColorBtn *bt_Nouveau, *bt_Dupliquer, *bt_Modifier, *bt_Supprimer, *bt_Fermer;
    void NewCondition();
    void DuplicateCondition();
    void ModifyCondition();
    void DeleteCondition();

private:
    void Fill();
    TDocument& m_document;
    TReportData& m_data;
};

} // namespace reportgen
