#pragma once
// "Sélection": a field of the current query, or a constant of the dictionary of one type, picked
// from a tree of their labels.

#include "UReqStruct.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace querydesk {

class TF_SelChamp : public QDialog {
    Q_OBJECT
public:
    TF_SelChamp(const TReqStruct& query, QWidget* parent = nullptr);
    void Remplir(bool constantMode, const QString& typeLetter, int format);
    void Selectionner();

    TReqChampInfo* PickedField = nullptr;
    const TConstanteInfo* PickedConstant = nullptr;

    QTreeWidget* TreeView1;
    QPushButton *Bt_Selectionner, *Bt_Supprimer;

private:
    const TReqStruct& m_query;
};

} // namespace querydesk
