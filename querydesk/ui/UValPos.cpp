#include "UValPos.h"

#include "AdoConnection.h"
#include "AdoQuery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace querydesk {

TF_ValPos::TF_ValPos(const TParamStruct& param, TTypeBase kind, ado::Connection& connection,
                     QWidget* parent)
    : QDialog(parent), m_field(param, kind), m_cnx(connection) {
    setObjectName("F_ValPos");
    setWindowTitle("Valeurs possibles");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    Lib_Champ = new QLabel(this);
    QFont f = Lib_Champ->font();
    f.setBold(true);
    Lib_Champ->setFont(f);
    lay->addWidget(Lib_Champ);
    ListBox1 = new QListWidget(this);
    lay->addWidget(ListBox1, 1);
    auto* buttons = new QHBoxLayout;
    Bt_Valider = new QPushButton("Valider", this);
    Bt_Quitter = new QPushButton("Quitter", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Valider);
    buttons->addWidget(Bt_Quitter);
    lay->addLayout(buttons);
    connect(Bt_Valider, &QPushButton::clicked, this, &TF_ValPos::Valider);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TF_ValPos::Valider);
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_ValPos::ChargeValeurs(const TSourceRef& information) {
    m_field.Assign(information);
    Lib_Champ->setText(m_field.Label);
    ListBox1->clear();
    ado::Query q(m_cnx);
    q.setSql(m_field.PickListSql());
    q.open();
    for (; !q.eof(); q.next()) {
        QString text = m_field.ForDisplay(q.field(0).asString());
        if (m_field.IsDate)
            text = text.left(10);
        if (!text.isEmpty())
            ListBox1->addItem(text);
    }
    q.close();
}

void TF_ValPos::Valider() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    Value = item->text();
    accept();
}

} // namespace querydesk
