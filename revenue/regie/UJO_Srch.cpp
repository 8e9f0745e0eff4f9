/*
 * Shows the cash journal for a chosen service, mode and period, with a running total, and prints
 * it. A search loads journal_ from the criteria and fills the grid from it; printing uses that
 * same journal_, so it follows the last search and not criteria changed since. The print button
 * depends on two separate conditions: the user's right decides whether it is visible, the search
 * result whether it is enabled.
 */
#include "UJO_Srch.h"

#include "UBO_New.h"
#include "UDroits.h"
#include "UStyle.h"
#include "UTaskFrame.h"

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

TFJO_Srch::TFJO_Srch(QWidget* parent) : TTaskWindow(parent) {
    setWindowTitle(QStringLiteral("Livre Journal"));
    const TTaskHeader header = AddTaskHeader(this, QStringLiteral("Livre - journal"));
    AddServiceRow(header, cb_Service, true, &cb_Mode)->addStretch();
    AddPeriodRow(header, ed_Debut, ed_Fin);
    NewSearchLabels(header, bt_Search, bt_Clear);
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer le journal"), header.Band);
    bt_Print->setEnabled(false);
    AddActions(header, {bt_Search, bt_Clear, bt_Print});

    sg_Result =
        NewTaskGrid(this,
                    {QStringLiteral("Date"), QStringLiteral("Mode"), QStringLiteral("Objet"),
                     QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Cumul")},
                    {94, 101, 160, 88, 89, 96});
    // The journal is read, never picked from: no row shows as selected.
    sg_Result->setSelectionMode(QAbstractItemView::NoSelection);
    sg_Result->setFocusPolicy(Qt::NoFocus);
    header.Root->addWidget(sg_Result, 1);
    lb_Close = AddCloseRow(this, header.Root);
    lb_NoResult = NewNoResultLabel(this);

    // The boxes and buttons must exist before they are filled and connected, and Activate needs
    // bt_Print.
    FillServiceBox(cb_Service);
    FillModeBox(cb_Mode);
    connect(bt_Search, &QPushButton::clicked, this, &TFJO_Srch::SearchClick);
    connect(bt_Clear, &QPushButton::clicked, this, &TFJO_Srch::ClearClick);
    connect(bt_Print, &QPushButton::clicked, this, &TFJO_Srch::PrintClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFJO_Srch::CloseRequested);
    Activate();
}

void TFJO_Srch::Activate() { bt_Print->setVisible(Granted(211)); }

void TFJO_Srch::SearchClick() {
    // Load receives a pointer to this text, so it is a local that outlives the call. Entry 0 of
    // the service box means no filter, while the mode box carries an index into Reference->Modes
    // as its data.
    const QString service = cb_Service->currentText();
    const TMode_Reglt* mode =
        Reference ? Reference->Modes.Items(cb_Mode->currentData().toInt()) : nullptr;
    journal_.Load(CurrentZuzov ? CurrentZuzov() : nullptr,
                  cb_Service->currentIndex() > 0 ? &service : nullptr,
                  ed_Debut->Date(), ed_Fin->Date(), mode);
    const QChar sep = kScreenDecimal;
    sg_Result->setRowCount(journal_.Count());
    // The total starts at zero for each search, so nothing is brought forward from before the
    // period. A payment of 5000 cents followed by a slip of -3000 shows "50,00", then "20,00".
    Cents running = 0;
    for (int i = 0; i < journal_.Count(); ++i) {
        const TEntreeJournal* e = journal_.Items(i);
        running += e->Amount;
        SetGridRow(sg_Result, i,
                   {e->DateText(), e->Mode.Label, e->Object, e->DebitText(sep), e->CreditText(sep),
                    CentsText(running, sep)},
                   1, 3);
    }
    bt_Print->setEnabled(journal_.Count() > 0);
    ShowNoResult(lb_NoResult, this, journal_.Count() == 0);
}

// Only the criteria are reset; the grid and journal_ keep the last result, which can still be
// printed.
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
