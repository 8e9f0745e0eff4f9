/*
 * Searches, closes, cancels and prints monthly balances. A search or a closing reloads balances_,
 * and showList then rebuilds the grid from it, handing each row its TBalance. currentBalance reads
 * that pointer back from the selected row for cancelling and printing. The grid therefore depends
 * on the objects held by balances_: whoever reloads or shortens that list has to update the grid
 * in the same step.
 */
#include "UBA_Srch.h"

#include "UBO_New.h"
#include "UClasses.h"
#include "UDroits.h"
#include "UFonctions.h"
#include "URequete.h"
#include "UStyle.h"
#include "UTaskFrame.h"

#include "QVDateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

TFBA_Srch::TFBA_Srch(QWidget* parent) : TTaskWindow(parent) {
    setWindowTitle(QStringLiteral("Recherche de balances"));
    const TTaskHeader header = AddTaskHeader(this, QStringLiteral("Recherche de balance"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Service"), header.Band));
    cb_Service = new QComboBox(header.Band);
    // Drawn 220 wide; narrower when the year shows beside the month on a narrow page, so that
    // the row's boxes never lie over its labels.
    cb_Service->setMinimumWidth(120);
    cb_Service->setMinimumContentsLength(12);
    cb_Service->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb_Service->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row1->addWidget(cb_Service);
    row1->addWidget(new QLabel(QStringLiteral("Période"), header.Band));
    cb_Mois = new QComboBox(header.Band);
    cb_Mois->addItems({QStringLiteral("< Toutes >"), QStringLiteral("< Année >")});
    for (int m = 1; m <= 12; ++m)
        cb_Mois->addItem(MonthText(m, true));
    row1->addWidget(cb_Mois);
    ed_Annee = new QSpinBox(header.Band);
    ed_Annee->setRange(0, 9999);
    // Qt shows this text in place of the minimum, so year 0 looks blank. It has to be a space,
    // since an empty text would turn the feature off.
    ed_Annee->setSpecialValueText(QStringLiteral(" "));
    ed_Annee->setValue(QDate::currentDate().year());
    ed_Annee->hide();
    row1->addWidget(ed_Annee);
    row1->addStretch();
    header.Criteria->addLayout(row1);
    AddPeriodRow(header, ed_Debut, ed_Fin);
    NewSearchLabels(header, bt_Search, bt_Clear);
    bt_Cloture = TStyle::ActionLabel(QStringLiteral("Cloturer"), header.Band);
    bt_Cloture->setEnabled(false);
    bt_Cloture->setVisible(Granted(222));
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer la liste"), header.Band);
    bt_Print->setEnabled(false); // the list has no print of its own: the label starts nothing
    bt_Print->setVisible(Granted(224));
    AddActions(header, {bt_Search, bt_Clear, bt_Cloture, bt_Print});

    sg_Result = NewTaskGrid(this,
                            {QStringLiteral("Période"), QStringLiteral("Date / Heure"),
                             QStringLiteral("Service"), QStringLiteral("Montant")},
                            {116, 145, 170, 105});
    sg_Result->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_Result->setSelectionMode(QAbstractItemView::SingleSelection);
    header.Root->addWidget(sg_Result, 1);
    lb_Close = AddCloseRow(this, header.Root);
    lb_NoResult = NewNoResultLabel(this);

    FillServiceBox(cb_Service);
    connect(cb_Mois, &QComboBox::currentIndexChanged, this, &TFBA_Srch::monthChanged);
    connect(bt_Search, &QPushButton::clicked, this, &TFBA_Srch::SearchClick);
    connect(bt_Clear, &QPushButton::clicked, this, &TFBA_Srch::ClearClick);
    connect(bt_Cloture, &QPushButton::clicked, this, &TFBA_Srch::ClotureClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFBA_Srch::CloseRequested);
}

// Closing needs a single month, while the year also serves the whole-year line. Only the enabled
// state of bt_Cloture changes here; its visibility was settled by the user's right in the
// constructor.
void TFBA_Srch::monthChanged(int index) {
    bt_Cloture->setEnabled(index >= 2);
    ed_Annee->setVisible(index >= 1);
}

void TFBA_Srch::SearchClick() {
    const int line = cb_Mois->currentIndex();
    const int month = line >= 2 ? line - 1 : 0;
    const int year = line == 0 ? 0 : ed_Annee->value();
    const QString service = cb_Service->currentText();
    // The first service line stands for no choice and is passed as a null pointer. The address of
    // the local string is enough for the length of the call.
    balances_.Load(0, CurrentZuzov ? CurrentZuzov() : nullptr,
                   cb_Service->currentIndex() > 0 ? &service : nullptr,
                   ed_Debut->Date(), ed_Fin->Date(), year, month);
    showList();
}

void TFBA_Srch::ClearClick() {
    cb_Service->setCurrentIndex(0);
    cb_Mois->setCurrentIndex(0);
    ed_Debut->SetDateAsString(QString());
    ed_Fin->SetDateAsString(QString());
    ed_Annee->setValue(0);
}

void TFBA_Srch::showList() {
    const QChar sep = kScreenDecimal;
    sg_Result->setRowCount(balances_.Count());
    for (int i = 0; i < balances_.Count(); ++i) {
        TBalance* b = balances_.Items(i);
        // The balance passed last ties the row to its object, which is what currentBalance needs.
        SetGridRow(sg_Result, i,
                   {b->PeriodText(),
                    b->When.isValid() ? b->When.toString("dd/MM/yyyy - HH:mm") : QString(),
                    b->Service, CentsText(b->MonthTotal, sep)},
                   2, 3, b);
    }
    // Selecting the first row gives cancelling and printing a current balance straight after a
    // search.
    if (balances_.Count() > 0)
        sg_Result->selectRow(0);
    bt_Print->setEnabled(balances_.Count() > 0);
    ShowNoResult(lb_NoResult, this, balances_.Count() == 0);
}

void TFBA_Srch::ClotureClick() {
    const int line = cb_Mois->currentIndex();
    const int year = ed_Annee->value();
    // An enabled button only proves that a month is chosen; the year can still be blank, for
    // instance after ClearClick.
    if (line < 2 || year == 0)
        return;
    const int month = line - 1;
    // The stored period starts with the year padded to four digits, so 987 becomes "0987". The
    // label below is the same period as the user reads it.
    const QString period = QString::number(year).rightJustified(4, u'0') + MonthText(month, false);
    const QString label = cb_Mois->currentText() + " " + QString::number(year).rightJustified(4, u'0');
    const TZuzov* zuzov = CurrentZuzov ? CurrentZuzov() : nullptr;
    database::TRequete q(Connexion());
    // The count looks at the period and ID_R, not at the service, so a balance already recorded
    // for any service stops the closing. Without a current office the key searched is 0.
    q.SetSql("Select count(*) from RG_BALANCE where PERIODE_BA = :pPERIODE and ID_R = :pID_R");
    q.SetParam("pPERIODE", period);
    q.SetParam("pID_R", zuzov ? zuzov->Key : 0);
    // A count that cannot be read could hide a closing already made: refuse rather than double it.
    if (!q.Execute())
        return;
    if (!q.Eof() && q.FieldValueAt(0).toInt() > 0) {
        ShowInfo("\r\n\r\nLa période " + label + " a déjà été clôturée !", QStringLiteral("Clôture"));
        return;
    }
    if (!Ask("\r\n\r\nSouhaitez-vous clôturer le mois de\r\n" + label + " ?"))
        return;
    const QString service = cb_Service->currentText();
    TBalance b;
    // On failure the list and the grid stay as they were.
    if (!b.Close(zuzov, cb_Service->currentIndex() > 0 ? &service : nullptr, month, year)) {
        ShowError(QStringLiteral("La balance n'a pas été enregistrée."));
        return;
    }
    // Reloads by the new key alone, so the grid shows just the balance that was created, whatever
    // the search criteria say.
    balances_.Load(b.Key, nullptr, nullptr, {}, {}, 0, 0);
    showList();
}

// Returns null when no row is current or its first cell is missing. The pointer is only borrowed
// from balances_ and should not be kept across a reload or a removal.
TBalance* TFBA_Srch::currentBalance() const {
    const int row = sg_Result->currentRow();
    if (row < 0 || !sg_Result->item(row, 0))
        return nullptr;
    return static_cast<TBalance*>(sg_Result->item(row, 0)->data(Qt::UserRole).value<void*>());
}

void TFBA_Srch::CancelBalance() {
    TBalance* b = currentBalance();
    // The null test comes first, so the question is asked only when there is a balance whose
    // period it can show.
    if (!b ||
        !Ask("\r\n\r\nSouhaitez-vous réellement annuler la balance pour la période \r\n" +
             b->PeriodText() + " ?"))
        return;
    if (!b->Delete())
        return; // nothing changed: the row stays
    // The row is read before anything is removed, because deleting grid rows can move the current
    // one. From Remove on, b must not be used.
    const int row = sg_Result->currentRow();
    balances_.Remove(b);
    DeleteGridRows(sg_Result, row, 1);
    lb_NoResult->setVisible(balances_.Count() == 0);
}

// Does nothing unless a balance is selected and the run has a report to print with.
void TFBA_Srch::PrintBalance() {
    TBalance* b = currentBalance();
    if (b && Reference && Reference->Report)
        b->Print(*Reference->Report, Reference->Param.Design);
}

} // namespace regie
