#include "UBO_Srch.h"

#include "UBO_New.h"
#include "UDroits.h"
#include "UFonctions.h"
#include "UStyle.h"

#include "QVDateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

TFBO_Srch::TFBO_Srch(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Recherche de bordereaux"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header->setFixedHeight(104);
    auto* h = new QHBoxLayout(header);
    auto* criteria = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Recherche de bordereaux"), header);
    title->setStyleSheet("font-family: Verdana; font-weight: bold; font-size: 12pt;");
    criteria->addWidget(title);
    auto* row1 = new QHBoxLayout;
    cb_Service = new QComboBox(header);
    cb_Service->setMinimumWidth(220);
    row1->addWidget(cb_Service);
    row1->addWidget(new QLabel(QStringLiteral("Mode"), header));
    cb_Mode = new QComboBox(header);
    row1->addWidget(cb_Mode);
    row1->addStretch();
    criteria->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Début"), header));
    ed_Debut = new commun::TQVDateEdit(header);
    row2->addWidget(ed_Debut);
    row2->addWidget(new QLabel(QStringLiteral("Fin"), header));
    ed_Fin = new commun::TQVDateEdit(header);
    row2->addWidget(ed_Fin);
    row2->addStretch();
    criteria->addLayout(row2);
    h->addLayout(criteria, 1);
    auto* actions = new QVBoxLayout;
    bt_Search = TStyle::ActionLabel(QStringLiteral("Chercher"), header);
    bt_Clear = TStyle::ActionLabel(QStringLiteral("Effacer les critères"), header);
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer la liste"), header);
    bt_Print->setEnabled(false);
    bt_Print->setVisible(Granted(204));
    actions->addWidget(bt_Search);
    actions->addWidget(bt_Clear);
    actions->addWidget(bt_Print);
    h->addLayout(actions);
    root->addWidget(header);

    sg_Result = new QTableWidget(0, 5, this);
    TStyle::StyleGrid(sg_Result);
    sg_Result->setHorizontalHeaderLabels({QStringLiteral("Date / Heure"), QStringLiteral("Numéro"),
                                          QStringLiteral("Mode"), QStringLiteral("Nb."),
                                          QStringLiteral("Montant total")});
    const int widths[] = {146, 108, 139, 63, 100};
    for (int c = 0; c < 5; ++c)
        sg_Result->setColumnWidth(c, widths[c]);
    sg_Result->verticalHeader()->hide();
    sg_Result->verticalHeader()->setDefaultSectionSize(20);
    sg_Result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_Result->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_Result->setSelectionMode(QAbstractItemView::SingleSelection);
    // A release over a title, clear of its borders (so that resizing does not sort), sorts.
    sg_Result->horizontalHeader()->viewport()->installEventFilter(this);
    root->addWidget(sg_Result, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 2, 8, 4); // off the window's edge
    bottom->addStretch();
    lb_Close = TStyle::ActionLabel(QStringLiteral("Fermer"), this);
    bottom->addWidget(lb_Close);
    root->addLayout(bottom);

    lb_NoResult = new QLabel(QStringLiteral("Aucun élément n'a été trouvé"), this);
    lb_NoResult->setStyleSheet("color: navy; background: white; font-weight: bold; font-size: 12pt;");
    lb_NoResult->adjustSize();
    lb_NoResult->hide();

    cb_Service->addItem(QStringLiteral("< Tous les services >"));
    cb_Mode->addItem(QStringLiteral("< Tous >"), -1);
    if (Reference) {
        cb_Service->addItems(Reference->Services.Labels);
        for (int i = 0; i < Reference->Modes.Count(); ++i)
            cb_Mode->addItem(Reference->Modes.Items(i)->Label, i);
    }
    connect(bt_Search, &QPushButton::clicked, this, &TFBO_Srch::SearchClick);
    connect(bt_Clear, &QPushButton::clicked, this, &TFBO_Srch::ClearClick);
    connect(bt_Print, &QPushButton::clicked, this, &TFBO_Srch::PrintListClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFBO_Srch::CloseRequested);
}

bool TFBO_Srch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        watched == sg_Result->horizontalHeader()->viewport()) {
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        QHeaderView* h = sg_Result->horizontalHeader();
        const int column = h->logicalIndexAt(x);
        if (column >= 0) {
            const int left = h->sectionViewportPosition(column);
            if (x >= left + 5 && x <= left + h->sectionSize(column) - 5)
                SortColumn(column);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFBO_Srch::SortColumn(int column) {
    // Date and time, then texts, then numbers.
    static const int kinds[] = {5, 1, 1, 2, 2};
    if (column >= 0 && column < 5)
        SortGrid(sg_Result, column, kinds[column]);
}

void TFBO_Srch::SearchClick() {
    const QString service = cb_Service->currentText();
    const TMode_Reglt* mode =
        Reference ? Reference->Modes.Items(cb_Mode->currentData().toInt()) : nullptr;
    slips_.Load(0, CurrentZuzov ? CurrentZuzov() : nullptr,
                cb_Service->currentIndex() > 0 ? &service : nullptr, ed_Debut->Date(),
                ed_Fin->Date(), mode);
    showList();
}

void TFBO_Srch::ClearClick() {
    cb_Service->setCurrentIndex(0);
    cb_Mode->setCurrentIndex(0);
    ed_Debut->SetDateAsString(QString());
    ed_Fin->SetDateAsString(QString());
}

void TFBO_Srch::ShowSlip(int key) {
    slips_.Load(key, nullptr, nullptr, {}, {}, nullptr);
    showList();
}

void TFBO_Srch::showList() {
    sg_Result->setRowCount(slips_.Count());
    const QChar sep = kScreenDecimal;
    for (int i = 0; i < slips_.Count(); ++i) {
        TBordereau* s = slips_.Items(i);
        const QString cells[] = {s->DateTimeText(), s->NumberText(), s->Mode.Label,
                                 QString::number(s->ElementCount()), CentsText(s->Total(), sep)};
        for (int c = 0; c < 5; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment((c == 0 ? Qt::AlignHCenter : c <= 2 ? Qt::AlignLeft : Qt::AlignRight) |
                                 Qt::AlignVCenter);
            if (c == 0)
                it->setData(Qt::UserRole, QVariant::fromValue<void*>(s));
            sg_Result->setItem(i, c, it);
        }
    }
    if (slips_.Count() > 0)
        sg_Result->selectRow(0);
    bt_Print->setEnabled(slips_.Count() > 0);
    lb_NoResult->setVisible(slips_.Count() == 0);
    lb_NoResult->move((width() - lb_NoResult->width()) / 2, height() / 2);
}

void TFBO_Srch::CancelSlip() {
    const int row = sg_Result->currentRow();
    if (row < 0 || !sg_Result->item(row, 0))
        return;
    auto* slip = static_cast<TBordereau*>(sg_Result->item(row, 0)->data(Qt::UserRole).value<void*>());
    if (!slip ||
        !Ask("\r\n\r\nSouhaitez-vous réellement annuler le bordereau\r\nn° " + slip->NumberText() +
             " ?"))
        return;
    if (!slip->Delete())
        return; // nothing changed: the list stays as stored
    slips_.Remove(slip);
    DeleteGridRows(sg_Result, row, 1);
    lb_NoResult->setVisible(slips_.Count() == 0);
}

void TFBO_Srch::PrintSlip() {
    const int row = sg_Result->currentRow();
    if (row < 0 || !sg_Result->item(row, 0) || !Reference || !Reference->Report)
        return;
    auto* slip = static_cast<TBordereau*>(sg_Result->item(row, 0)->data(Qt::UserRole).value<void*>());
    if (slip)
        slip->Print(*Reference->Report, Reference->Param.Design);
}

void TFBO_Srch::PrintListClick() {
    if (slips_.Count() > 0 && Reference && Reference->Report)
        slips_.PrintList(*Reference->Report, Reference->Param.Design);
}

} // namespace regie
