/*
 * Searches stored slips and shows them in a grid, from which one can be printed again or cancelled
 * and the whole list printed. SearchClick and ShowSlip both refill slips_ and then call showList,
 * which writes a row per slip and hands over the slip's address with it. CancelSlip and PrintSlip
 * read that address back from the current row, so they find the right slip after a sort. The
 * addresses hold only as long as slips_ keeps the slips, so grid and list must change together.
 */
#include "UBO_Srch.h"

#include "UBO_New.h"
#include "UDroits.h"
#include "UFonctions.h"
#include "UStyle.h"
#include "UTaskFrame.h"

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

TFBO_Srch::TFBO_Srch(QWidget* parent) : TTaskWindow(parent) {
    setWindowTitle(QStringLiteral("Recherche de bordereaux"));
    const TTaskHeader header = AddTaskHeader(this, QStringLiteral("Recherche de bordereaux"));
    AddServiceRow(header, cb_Service, false, &cb_Mode)->addStretch();
    AddPeriodRow(header, ed_Debut, ed_Fin);
    NewSearchLabels(header, bt_Search, bt_Clear);
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer la liste"), header.Band);
    bt_Print->setEnabled(false);
    bt_Print->setVisible(Granted(204));
    AddActions(header, {bt_Search, bt_Clear, bt_Print});

    sg_Result = NewTaskGrid(this,
                            {QStringLiteral("Date / Heure"), QStringLiteral("Numéro"),
                             QStringLiteral("Mode"), QStringLiteral("Nb."),
                             QStringLiteral("Montant total")},
                            {146, 108, 139, 63, 100});
    sg_Result->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_Result->setSelectionMode(QAbstractItemView::SingleSelection);
    // A release over a title, clear of its borders (so that resizing does not sort), sorts.
    sg_Result->horizontalHeader()->viewport()->installEventFilter(this);
    header.Root->addWidget(sg_Result, 1);
    lb_Close = AddCloseRow(this, header.Root);
    lb_NoResult = NewNoResultLabel(this);

    FillServiceBox(cb_Service);
    FillModeBox(cb_Mode);
    connect(bt_Search, &QPushButton::clicked, this, &TFBO_Srch::SearchClick);
    connect(bt_Clear, &QPushButton::clicked, this, &TFBO_Srch::ClearClick);
    connect(bt_Print, &QPushButton::clicked, this, &TFBO_Srch::PrintListClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFBO_Srch::CloseRequested);
}

// Sorts on the release of the mouse button and then passes the event on, so that the header still
// handles its own clicks and resizing.
bool TFBO_Srch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        watched == sg_Result->horizontalHeader()->viewport()) {
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        QHeaderView* h = sg_Result->horizontalHeader();
        const int column = h->logicalIndexAt(x);
        if (column >= 0) {
            const int left = h->sectionViewportPosition(column);
            // Five pixels at each border are left for resizing: a column starting at 146 and 108
            // wide sorts for x from 151 to 249.
            if (x >= left + 5 && x <= left + h->sectionSize(column) - 5)
                SortColumn(column);
        }
    }
    return TTaskWindow::eventFilter(watched, event);
}

void TFBO_Srch::SortColumn(int column) {
    // Date and time, then texts, then numbers.
    static const int kinds[] = {5, 1, 1, 2, 2};
    // A column outside the five titles has no sort kind and is ignored.
    if (column >= 0 && column < 5)
        SortGrid(sg_Result, column, kinds[column]);
}

void TFBO_Srch::SearchClick() {
    const QString service = cb_Service->currentText();
    // A null mode, as Items gives for an index outside the list, means no filter on the mode.
    const TMode_Reglt* mode =
        Reference ? Reference->Modes.Items(cb_Mode->currentData().toInt()) : nullptr;
    slips_.Load(0, CurrentZuzov ? CurrentZuzov() : nullptr,
                cb_Service->currentIndex() > 0 ? &service : nullptr, ed_Debut->Date(),
                ed_Fin->Date(), mode);
    showList();
}

// Resets the criteria only; the slips found before stay listed until the next search.
void TFBO_Srch::ClearClick() {
    cb_Service->setCurrentIndex(0);
    cb_Mode->setCurrentIndex(0);
    ed_Debut->SetDateAsString(QString());
    ed_Fin->SetDateAsString(QString());
}

void TFBO_Srch::ShowSlip(int key) {
    // With a key the other filters are left out, so the slip shows whatever the search criteria
    // say.
    slips_.Load(key, nullptr, nullptr, {}, {}, nullptr);
    showList();
}

void TFBO_Srch::showList() {
    sg_Result->setRowCount(slips_.Count());
    const QChar sep = kScreenDecimal;
    for (int i = 0; i < slips_.Count(); ++i) {
        TBordereau* s = slips_.Items(i);
        SetGridRow(sg_Result, i,
                   {s->DateTimeText(), s->NumberText(), s->Mode.Label,
                    QString::number(s->ElementCount()), CentsText(s->Total(), sep)},
                   1, 3, s);
    }
    if (slips_.Count() > 0)
        sg_Result->selectRow(0);
    bt_Print->setEnabled(slips_.Count() > 0);
    ShowNoResult(lb_NoResult, this, slips_.Count() == 0);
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
    // Remove destroys the slip, so its address isn't used past this point, and the grid row that
    // holds it goes next.
    slips_.Remove(slip);
    DeleteGridRows(sg_Result, row, 1);
    lb_NoResult->setVisible(slips_.Count() == 0);
}

void TFBO_Srch::PrintSlip() {
    const int row = sg_Result->currentRow();
    if (row < 0 || !sg_Result->item(row, 0) || !Reference || !Reference->Report)
        return;
    auto* slip = static_cast<TBordereau*>(sg_Result->item(row, 0)->data(Qt::UserRole).value<void*>());
    // Printing reads the slip's payments and office from the database, as the search loads
    // neither.
    if (slip)
        slip->Print(*Reference->Report, Reference->Param.Design);
}

void TFBO_Srch::PrintListClick() {
    if (slips_.Count() > 0 && Reference && Reference->Report)
        slips_.PrintList(*Reference->Report, Reference->Param.Design);
}

} // namespace regie
