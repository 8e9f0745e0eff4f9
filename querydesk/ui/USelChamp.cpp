#include "USelChamp.h"

#include "UTreeFunc.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace querydesk {

namespace {
constexpr int kKindRole = kObjectRole + 10; // 1 field, 2 constant
}

TF_SelChamp::TF_SelChamp(const TReqStruct& query, QWidget* parent) : QDialog(parent), m_query(query) {
    setObjectName("F_SelChamp");
    setWindowTitle("Sélection");
    resize(320, 380);
    auto* lay = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    lay->addWidget(TreeView1, 1);
    auto* buttons = new QHBoxLayout;
    Bt_Selectionner = new QPushButton("Sélectionner", this);
    Bt_Supprimer = new QPushButton("Supprimer", this);
    buttons->addWidget(Bt_Selectionner);
    buttons->addWidget(Bt_Supprimer);
    buttons->addStretch();
    lay->addLayout(buttons);
    connect(Bt_Selectionner, &QPushButton::clicked, this, &TF_SelChamp::Selectionner);
    connect(Bt_Supprimer, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* n) {
        if (n->childCount() == 0)
            Selectionner();
    });
}

void TF_SelChamp::Remplir(bool constantMode, const QString& typeLetter, int format) {
    Bt_Supprimer->setVisible(constantMode);
    std::vector<std::pair<QString, QVariant>> entries;
    QList<int> kinds;
    if (constantMode) {
        for (const auto& c : m_query.Param->Constants)
            if (c->TypeLetter == typeLetter && c->Format == format)
                entries.emplace_back(c->Label, QVariant::fromValue<void*>(const_cast<TConstanteInfo*>(c.get())));
    } else {
        for (const auto& f : m_query.Fields) {
            const TCommObj obj = m_query.Resolve(*f);
            if (!obj.IsMemo)
                entries.emplace_back(obj.Label, QVariant::fromValue<void*>(f.get()));
        }
    }
    const QString sep = m_query.Param->Separator.isEmpty() ? ":" : m_query.Param->Separator;
    BuildPathTree(TreeView1, true, entries, sep, true);
    // Leaves holding a constant are red.
    std::function<void(QTreeWidgetItem*)> mark = [&](QTreeWidgetItem* n) {
        if (n->data(0, kObjectRole).isValid()) {
            n->setData(0, kKindRole, constantMode ? 2 : 1);
            if (constantMode)
                n->setForeground(0, QColor(255, 0, 0));
        }
        for (int i = 0; i < n->childCount(); ++i)
            mark(n->child(i));
    };
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        mark(TreeView1->topLevelItem(i));
}

void TF_SelChamp::Selectionner() {
    QTreeWidgetItem* n = TreeView1->currentItem();
    if (!n || !n->data(0, kObjectRole).isValid()) {
        reject();
        return;
    }
    void* object = n->data(0, kObjectRole).value<void*>();
    if (n->data(0, kKindRole).toInt() == 2)
        PickedConstant = static_cast<const TConstanteInfo*>(object);
    else
        PickedField = static_cast<TReqChampInfo*>(object);
    accept();
}

} // namespace querydesk
