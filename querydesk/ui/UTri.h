#pragma once
// The sort order or the grouping order of the query, reordered in place.

#include "UReqStruct.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace querydesk {

class TF_Tri : public QDialog {
    Q_OBJECT
public:
    // editing: a query is being created or modified (else the order is only shown).
    TF_Tri(TReqStruct& query, bool editing, QWidget* parent = nullptr);
    void ChargeOrdre(const QString& kind); // "tri" or "groupe", any letter case
    void Move(int step);                   // -1 up, +1 down

    QLabel* Lib_Titre;
    QListWidget* ListBox1;
    QPushButton *Bt_Up, *Bt_Down, *Bt_Valider, *Bt_Quitter;

private:
    TReqStruct& m_query;
    std::vector<TReqChampInfo*>* m_list = nullptr;
};

} // namespace querydesk
