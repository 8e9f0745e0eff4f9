#include "UJO_Srch.h"

#include "UBO_New.h"
#include "UDroits.h"
#include "UStyle.h"

#include "QVDateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

TFJO_Srch::TFJO_Srch(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Livre Journal"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header->setFixedHeight(104);
    auto* h = new QHBoxLayout(header);
    auto* criteria = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("Livre - journal"), header);
    title->setStyleSheet("font-family: Verdana; font-weight: bold; font-size: 12pt;");
    criteria->addWidget(title);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Service"), header));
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
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer le journal"), header);
    bt_Print->setEnabled(false);
    actions->addWidget(bt_Search);
    actions->addWidget(bt_Clear);
    actions->addWidget(bt_Print);
    h->addLayout(actions);
    root->addWidget(header);

    sg_Result = new QTableWidget(0, 6, this);
    TStyle::StyleGrid(sg_Result);
    sg_Result->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Mode"),
                                          QStringLiteral("Objet"), QStringLiteral("Débit"),
                                          QStringLiteral("Crédit"), QStringLiteral("Cumul")});
    const int widths[] = {94, 101, 160, 88, 89, 96};
    for (int c = 0; c < 6; ++c)
        sg_Result->setColumnWidth(c, widths[c]);
    sg_Result->verticalHeader()->hide();
    sg_Result->verticalHeader()->setDefaultSectionSize(20);
    sg_Result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The journal is read, never picked from: no row shows as selected.
    sg_Result->setSelectionMode(QAbstractItemView::NoSelection);
    sg_Result->setFocusPolicy(Qt::NoFocus);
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
    connect(bt_Search, &QPushButton::clicked, this, &TFJO_Srch::SearchClick);
    connect(bt_Clear, &QPushButton::clicked, this, &TFJO_Srch::ClearClick);
    connect(bt_Print, &QPushButton::clicked, this, &TFJO_Srch::PrintClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFJO_Srch::CloseRequested);
    Activate();
}

void TFJO_Srch::Activate() { bt_Print->setVisible(Granted(211)); }

void TFJO_Srch::SearchClick() {
    const QString service = cb_Service->currentText();
    const TMode_Reglt* mode =
        Reference ? Reference->Modes.Items(cb_Mode->currentData().toInt()) : nullptr;
    journal_.Load(CurrentZuzov ? CurrentZuzov() : nullptr,
                  cb_Service->currentIndex() > 0 ? &service : nullptr,
                  ed_Debut->Date(), ed_Fin->Date(), mode);
    const QChar sep = kScreenDecimal;
    sg_Result->setRowCount(journal_.Count());
    Cents running = 0;
    for (int i = 0; i < journal_.Count(); ++i) {
        const TEntreeJournal* e = journal_.Items(i);
        running += e->Amount;
        const QString cells[] = {e->DateText(),        e->Mode.Label,         e->Object,
                                 e->DebitText(sep), e->CreditText(sep), CentsText(running, sep)};
        for (int c = 0; c < 6; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment((c == 0 ? Qt::AlignHCenter : c <= 2 ? Qt::AlignLeft : Qt::AlignRight) |
                                 Qt::AlignVCenter);
            sg_Result->setItem(i, c, it);
        }
    }
    bt_Print->setEnabled(journal_.Count() > 0);
    lb_NoResult->setVisible(journal_.Count() == 0);
    lb_NoResult->move((width() - lb_NoResult->width()) / 2, height() / 2);
}

void TFJO_Srch::ClearClick() {
    cb_Service->setCurrentIndex(0);
    cb_Mode->setCurrentIndex(0);
    ed_Debut->SetDateAsString(QString());
    ed_Fin->SetDateAsString(QString());
}

void TFJO_Srch::PrintClick() {
    if (Reference && Reference->Report)
        journal_.Print(*Reference->Report, Reference->Param.Design);
}

} // namespace regie
