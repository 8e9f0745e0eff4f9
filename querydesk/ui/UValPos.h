#pragma once
// The values an information already has in the database, to pick one for a condition.

#include "UReqStruct.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace ado {
class Connection;
}

namespace querydesk {

class TF_ValPos : public QDialog {
    Q_OBJECT
public:
    TF_ValPos(const TParamStruct& param, TTypeBase kind, ado::Connection& connection,
              QWidget* parent = nullptr);
    // Reads the distinct values; a database error goes to the caller, the rows read stay.
    void ChargeValeurs(const TSourceRef& information);
    void Valider();
    QString Value; // after OK

    QLabel* Lib_Champ;
    QListWidget* ListBox1;
    QPushButton *Bt_Valider, *Bt_Quitter;

private:
    TCommObj m_field;
    ado::Connection& m_cnx;
};

} // namespace querydesk
