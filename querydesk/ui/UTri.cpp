#include "UTri.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace querydesk {

TF_Tri::TF_Tri(TReqStruct& query, bool editing, QWidget* parent) : QDialog(parent), m_query(query) {
    setObjectName("F_Tri");
    setWindowTitle("Tri");
    auto* lay = new QVBoxLayout(this);
    Lib_Titre = new QLabel(this);
    QFont f = Lib_Titre->font();
    f.setBold(true);
    Lib_Titre->setFont(f);
    lay->addWidget(Lib_Titre);
    auto* row = new QHBoxLayout;
    ListBox1 = new QListWidget(this);
    row->addWidget(ListBox1, 1);
    auto* side = new QVBoxLayout;
    Bt_Up = new QPushButton("\u25B2", this);
    Bt_Down = new QPushButton("\u25BC", this);
    side->addWidget(Bt_Up);
    side->addWidget(Bt_Down);
    side->addStretch();
    row->addLayout(side);
    lay->addLayout(row, 1);
    auto* buttons = new QHBoxLayout;
    Bt_Valider = new QPushButton("Valider", this);
    Bt_Quitter = new QPushButton("Quitter", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Valider);
    buttons->addWidget(Bt_Quitter);
    lay->addLayout(buttons);
    connect(Bt_Up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(Bt_Down, &QPushButton::clicked, this, [this] { Move(1); });
    connect(Bt_Valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
    if (!editing)
        for (QPushButton* b : {Bt_Valider, Bt_Up, Bt_Down})
            b->hide();
}

void TF_Tri::ChargeOrdre(const QString& kind) {
    const bool sort = kind.toLower() == "tri";
    Lib_Titre->setText(sort ? "Ordre de tri" : "Ordre de regroupement");
    m_list = sort ? &m_query.SortOrder : &m_query.OperationOrder;
    ListBox1->clear();
    for (TReqChampInfo* f : *m_list) {
        QString text = m_query.Resolve(*f).Label;
        if (IsAggregate(f->Operation))
            text += " (" + f->Operation + ")";
        ListBox1->addItem(text);
    }
}

void TF_Tri::Move(int step) {
    const int row = ListBox1->currentRow();
    const int target = row + step;
    if (!m_list || row < 0 || target < 0 || target >= ListBox1->count())
        return;
    QListWidgetItem* item = ListBox1->takeItem(row);
    ListBox1->insertItem(target, item);
    std::swap((*m_list)[size_t(row)], (*m_list)[size_t(target)]);
    ListBox1->setCurrentRow(target);
}

} // namespace querydesk
