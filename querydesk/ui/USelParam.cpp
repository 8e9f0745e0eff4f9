#include "USelParam.h"

#include "Dialogs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace querydesk {

namespace {
constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;

class EntryRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The dialog sorts by itself; Qt's own sorting stays off.
};
} // namespace

QString LongFrenchDate(const QDate& date) {
    return QLocale(QLocale::French, QLocale::France).toString(date, "dddd dd MMMM yyyy");
}

TF_SelParam::TF_SelParam(TEntryList& params, TEntryList& queries, TEntryStore* store,
                         QWidget* parent)
    : QDialog(parent), m_params(params), m_queries(queries), m_store(store) {
    setObjectName("F_SelParam");
    resize(560, 420);
    auto* lay = new QVBoxLayout(this);
    List = new QTreeWidget(this);
    List->setObjectName("ListView1");
    List->setRootIsDecorated(false);
    List->setHeaderLabels({"Titre", "Auteur", "Date"});
    List->setColumnWidth(0, 300);
    List->setColumnWidth(1, 120);
    List->setColumnWidth(2, 80);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setSectionsClickable(true);
    lay->addWidget(List, 1);
    auto* box = new QGroupBox("Informations", this);
    auto* bl = new QVBoxLayout(box);
    Lib_Version = new QLabel(box);
    QFont bold = Lib_Version->font();
    bold.setBold(true);
    Lib_Version->setFont(bold);
    Lib_Auteur = new QLabel(box);
    Lib_Cree = new QLabel(box);
    Lib_Modif = new QLabel(box);
    Lib_Modifie = new QLabel(box);
    Lib_Desc = new QLabel(box);
    Lib_Desc->setAlignment(Qt::AlignCenter);
    Lib_Desc->setWordWrap(true);
    for (QLabel* l : {Lib_Version, Lib_Auteur, Lib_Cree, Lib_Modif, Lib_Modifie, Lib_Desc})
        bl->addWidget(l);
    lay->addWidget(box);
    auto* buttons = new QHBoxLayout;
    Bt_Ok = new QPushButton("Ouvrir", this);
    Bt_Ok->setDefault(true);
    Bt_Fermer = new QPushButton("Fermer", this);
    buttons->addStretch();
    buttons->addWidget(Bt_Ok);
    buttons->addWidget(Bt_Fermer);
    lay->addLayout(buttons);

    connect(Bt_Ok, &QPushButton::clicked, this, &TF_SelParam::Pick);
    connect(Bt_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(List, &QTreeWidget::itemDoubleClicked, this, [this] { Pick(); });
    connect(List, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showDetails(item); });
    connect(List->header(), &QHeaderView::sectionClicked, this, &TF_SelParam::SortBy);
    resetDetails();
}

void TF_SelParam::showEvent(QShowEvent* e) {
    Remplir();
    QDialog::showEvent(e);
}

void TF_SelParam::resetDetails() {
    Lib_Version->setText("Version : -");
    Lib_Auteur->setText("Crée par -");
    Lib_Cree->setText("Le -");
    Lib_Modif->setText("Modifié par -");
    Lib_Modifie->setText("Le -");
    Lib_Desc->clear();
}

void TF_SelParam::Remplir() {
    static const QMap<QString, QPair<QString, QString>> modes = {
        {"Param", {"Ouverture d'un fichier de paramètres", "Ouvrir"}},
        {"Req", {"Ouverture d'un fichier de requête", "Ouvrir"}},
        {"Sup", {"Suppression d'un fichier de requête", "Supprimer"}},
        {"Imp", {"Impression", "Imprimer"}}};
    const auto m = modes.value(Mode, modes.value("Req"));
    setWindowTitle(m.first);
    Bt_Ok->setText(m.second);
    List->clear();
    const bool param = Mode == "Param";
    const TEntryList& source = param ? m_params : m_queries;
    for (const auto& e : source) {
        if (param && e->Type != "P")
            continue;
        auto* row = new EntryRow(List);
        row->setText(0, e->Title);
        row->setText(1, e->Author);
        row->setText(2, e->Modified.isValid() ? e->Modified.toString("dd/MM/yyyy") : QString());
        row->setData(0, kEntryRole, QVariant::fromValue<void*>(e.get()));
        row->setData(2, kDateRole, e->Modified);
    }
    const bool any = !source.empty();
    List->setEnabled(any);
    Bt_Ok->setEnabled(any);
    sortRows();
    if (List->topLevelItemCount() > 0)
        List->setCurrentItem(List->topLevelItem(0));
    else {
        resetDetails();
        Bt_Ok->setEnabled(false);
    }
}

void TF_SelParam::showDetails(QTreeWidgetItem* item) {
    resetDetails();
    if (!item)
        return;
    const auto* e = static_cast<const TBaseInfo*>(item->data(0, kEntryRole).value<void*>());
    Lib_Version->setText("Version : " + e->Version);
    Lib_Auteur->setText("Crée par " + e->Author);
    Lib_Desc->setText(e->Description.isEmpty() ? "Pas de description" : e->Description);
    Lib_Cree->setText("Le " + LongFrenchDate(e->Created));
    Lib_Modif->setText("Modifié par " + e->Modifier);
    Lib_Modifie->setText(e->Modified.isValid() ? "Le " + LongFrenchDate(e->Modified) : "Le -");
}

void TF_SelParam::SortBy(int column) {
    if (column == SortColumn)
        SortAscending = !SortAscending;
    else {
        SortColumn = column;
        SortAscending = true;
    }
    sortRows();
}

void TF_SelParam::sortRows() {
    QList<QTreeWidgetItem*> rows;
    while (List->topLevelItemCount() > 0)
        rows << List->takeTopLevelItem(0);
    const int col = SortColumn;
    auto less = [col](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (col == 2) {
            // An unreadable date counts as day 0, before every dated row.
            const QDate da = a->data(2, kDateRole).toDate(), db = b->data(2, kDateRole).toDate();
            const qint64 ja = da.isValid() ? da.toJulianDay() : 0, jb = db.isValid() ? db.toJulianDay() : 0;
            return ja < jb;
        }
        if (col == 0)
            return a->text(0) < b->text(0);
        return a->text(col).compare(b->text(col), Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](auto* a, auto* b) {
        return SortAscending ? less(a, b) : less(b, a);
    });
    List->addTopLevelItems(rows);
}

void TF_SelParam::Pick() {
    QTreeWidgetItem* item = List->currentItem();
    if (!item || !Bt_Ok->isEnabled())
        return;
    auto* e = static_cast<TBaseInfo*>(item->data(0, kEntryRole).value<void*>());
    if (Mode == "Param")
        PickedParam = e;
    else
        PickedQuery = e;
    if (Mode != "Sup") {
        accept();
        return;
    }
    SupprimeRequete();
    Remplir();
}

void TF_SelParam::SupprimeRequete() {
    TBaseInfo* e = PickedQuery;
    const TBaseInfo* removed = nullptr;
    if (e && dialogs::MessageDlgCaption("Suppression", "Voulez-vous supprimer\r" + e->Title,
                                        dialogs::mtConfirmation, dialogs::mbYesNo, dialogs::mbYes,
                                        this) == dialogs::mrYes) {
        if (!m_store || m_store->Delete(*e))
            removed = e;
    }
    PickedQuery = nullptr;
    if (OnDeleted)
        OnDeleted(removed);
    if (removed)
        std::erase_if(m_queries, [removed](const auto& q) { return q.get() == removed; });
}

} // namespace querydesk
