/*
 * Builds the window that turns waiting payments into a slip. SetMode fixes the payment mode,
 * StartClick loads the matching payments into payments_ and lists them with a running total, and
 * PrintClick copies them with the typed cash count into a TBordereau, prints it and saves it. The
 * count grid shows for mode kind 2 alone, and there its total is compared with the payments before
 * printing. saved_ links PrintClick to closeEvent, which asks before a listed but unsaved slip is
 * dropped. SetMode has to come before StartClick, which filters by mode_.
 */
#include "UBO_New.h"

#include "UClasses.h"
#include "UDialog.h"
#include "UDroits.h"
#include "UFonctions.h"
#include "UStyle.h"
#include "UTaskFrame.h"

#include "Dialogs.h"
#include "QVDateEdit.h"
#include "URequete.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

namespace {
// Row r of the count grid shows entry r - 1, and the same index picks the value in
// TBordereau::DenominationValues and the place in slip.Counts. The three must keep the same order:
// entry 8, "5 €", goes with 500 cents.
const char* denominationLabels[] = {"1 c",  "2 c",  "5 c",   "10 c",  "20 c",  "50 c",
                                    "1 €",  "2 €",  "5 €",   "10 €",  "20 €",  "50 €",
                                    "100 €", "200 €", "500 €"};

QString LocalCents(Cents c) {
    return ScreenCents(c);
}

// The payments another workstation put in its slip meanwhile.
QString TakenText(const TPaiements& taken) {
    QString text = "\r\n\r\nUn autre poste a mis entre-temps dans un autre bordereau :\r\n";
    for (int i = 0; i < taken.Count(); ++i) {
        const TPaiement* p = taken.Items(i);
        text += "- le paiement du " + p->PaymentDateText() + " de " + LocalCents(p->Amount) +
                " € (" + p->Service + ")\r\n";
    }
    return text + "\r\n";
}

} // namespace

TFBO_New::TFBO_New(QWidget* parent) : TTaskWindow(parent) {
    setWindowTitle(QStringLiteral("Création de bordereau"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF7, 0xF7, 0xEF));
    setPalette(pal);

    const TTaskHeader header = AddTaskHeader(this, QStringLiteral("Création d'un bordereau"));
    lb_Title = header.Title;
    QHBoxLayout* row1 = AddServiceRow(header, cb_Service, false);
    row1->addWidget(new QLabel(QStringLiteral("Mode"), header.Band));
    lb_Mode = new QLabel(header.Band);
    lb_Mode->setStyleSheet("font-weight: bold;");
    row1->addWidget(lb_Mode);
    row1->addStretch();
    AddPeriodRow(header, ed_Debut, ed_Fin);
    auto* line = new QFrame(header.Band);
    line->setFrameShape(QFrame::VLine);
    header.Row->addWidget(line);
    bt_Start = TStyle::ActionLabel(QStringLiteral("Démarrer"), header.Band);
    bt_Print = TStyle::ActionLabel(QStringLiteral("Imprimer"), header.Band);
    AddActions(header, {bt_Start, bt_Print})->addStretch();

    auto* body = new QHBoxLayout;
    sg_Result =
        NewTaskGrid(this,
                    {QStringLiteral("Paiement"), QStringLiteral("Saisie"),
                     QStringLiteral("Service"), QStringLiteral("Montant"), QStringLiteral("Cumul")},
                    {80, 80, 196, 83, 91});
    // The service takes the room left, so that the amounts and the running total ("Cumul")
    // always show whole at the grid's right.
    sg_Result->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    sg_Result->setSelectionMode(QAbstractItemView::NoSelection);
    body->addWidget(sg_Result, 1);

    // Row 0 holds the titles, rows 1 to 15 the denominations and row 16 the total. The item
    // handler, cashCount and PrintClick rely on these row numbers.
    sg_Detail = new QTableWidget(17, 2, this);
    sg_Detail->setFixedWidth(106 + 20);
    sg_Detail->horizontalHeader()->hide();
    sg_Detail->verticalHeader()->hide();
    sg_Detail->verticalHeader()->setMinimumSectionSize(17);
    sg_Detail->verticalHeader()->setDefaultSectionSize(17);
    sg_Detail->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sg_Detail->setColumnWidth(0, 50);
    sg_Detail->setColumnWidth(1, 56);
    sg_Detail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg_Detail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto fixed = [](const QString& t, Qt::Alignment a) {
        auto* it = new QTableWidgetItem(t);
        // Without the editable and selectable flags the titles, labels and total can't be typed
        // over; the count cells below keep the default flags and stay editable.
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(a | Qt::AlignVCenter);
        it->setBackground(QColor(0xF7, 0xF7, 0xEF));
        return it;
    };
    sg_Detail->setItem(0, 0, fixed(QStringLiteral("Valeur"), Qt::AlignRight));
    sg_Detail->setItem(0, 1, fixed(QStringLiteral("Nombre"), Qt::AlignHCenter));
    for (int r = 1; r <= 15; ++r) {
        sg_Detail->setItem(r, 0, fixed(QString::fromUtf8(denominationLabels[r - 1]), Qt::AlignRight));
        auto* count = new QTableWidgetItem(QString());
        count->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        sg_Detail->setItem(r, 1, count);
    }
    sg_Detail->setItem(16, 0, fixed(QStringLiteral("TOTAL"), Qt::AlignRight));
    sg_Detail->setItem(16, 1, fixed(LocalCents(0), Qt::AlignHCenter));
    sg_Detail->setFixedHeight(17 * 17 + 2 * sg_Detail->frameWidth());
    auto* detailColumn = new QVBoxLayout;
    detailColumn->addWidget(sg_Detail);
    detailColumn->addStretch();
    body->addLayout(detailColumn);
    header.Root->addLayout(body, 1);
    lb_Close = AddCloseRow(this, header.Root);
    lb_NoResult = NewNoResultLabel(this);
    lb_NoResult->setAlignment(Qt::AlignCenter);

    FillServiceBox(cb_Service);
    bt_Start->setVisible(Granted(201));
    bt_Print->setVisible(false);

    connect(bt_Start, &QPushButton::clicked, this, &TFBO_New::StartClick);
    connect(bt_Print, &QPushButton::clicked, this, &TFBO_New::PrintClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFBO_New::CloseRequested);
    connect(sg_Detail, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (it->column() == 1 && it->row() >= 1 && it->row() <= 15) {
            // A count takes at most three digits.
            const QString t = it->text();
            // Typing 1234 cuts the cell to 123; that setText raises itemChanged again, and the
            // nested call recomputes the total, so this one returns.
            if (t.size() > 3) {
                it->setText(t.left(3));
                return;
            }
            RecomputeTotal();
        }
    });
}

void TFBO_New::resizeEvent(QResizeEvent* e) {
    TTaskWindow::resizeEvent(e);
    lb_NoResult->move((width() - lb_NoResult->width()) / 2, height() / 2);
}

void TFBO_New::closeEvent(QCloseEvent* e) {
    // Without the print button (no payments, no right 203, or SetMode called since) the user
    // couldn't validate the slip, so nothing is asked. isHidden tells whether the button itself
    // was hidden, where isVisible would also be false whenever the window isn't on screen.
    if (saved_ || payments_.Count() == 0 || bt_Print->isHidden()) {
        e->accept();
        return;
    }
    commun::TFDialog dialog;
    const int answer = dialog.Execute(
        1, QStringLiteral("Confirmation"),
        QStringLiteral("\r\n\r\nLe bordereau en cours n'a pas été validé.\r\nVoulez-vous "
                       "enregistrer les modifications apportées au bordereau ?"));
    if (answer == dialogs::mrYes)
        PrintClick();
    // PrintClick gives no result, so saved_ tells whether Oui led to a stored slip. If the user
    // refused the validation or the save failed, the window stays open.
    if (answer == dialogs::mrNo || saved_)
        e->accept();
    else
        e->ignore();
}

// Starts a new entry for the mode: the old rows go and the print button is hidden until StartClick
// has listed payments. Kind 2 is the cash kind, whose slip carries a count of coins and notes.
void TFBO_New::SetMode(const TMode_Reglt& mode) {
    mode_ = mode;
    sg_Detail->setVisible(mode.Kind == 2);
    lb_Mode->setText(mode.Label.toUpper());
    bt_Print->setVisible(false);
    sg_Result->setRowCount(0);
}

// Sums count times value in cents. With 2 in the "10 c" row and 3 in the "5 €" row it gives 2 x 10
// + 3 x 500 = 1520, or 15.20 €.
Cents TFBO_New::cashCount() const {
    Cents sum = 0;
    for (int r = 1; r <= 15; ++r)
        sum += Cents(CountFromText(sg_Detail->item(r, 1)->text())) *
               TBordereau::DenominationValues()[size_t(r - 1)];
    return sum;
}

void TFBO_New::RecomputeTotal() {
    // Writing the total would raise itemChanged on this same grid. The cell still repaints, as the
    // view follows its model's signals, which aren't blocked.
    const QSignalBlocker block(sg_Detail);
    sg_Detail->item(16, 1)->setText(LocalCents(cashCount()));
}

void TFBO_New::StartClick() {
    const TZuzov* zuzov = CurrentZuzov ? CurrentZuzov() : nullptr;
    const QDate from = ed_Debut->Date();
    const QDate to = ed_Fin->Date();
    // Payments before the start date would stay out of this slip, so the user confirms the date
    // when the office has waiting ones, whatever their service or mode. If the count fails, the
    // question is skipped.
    if (from.isValid() && zuzov) {
        database::TRequete q(Connexion());
        q.SetSql("Select count(*) from RG_PAIEMENT where ID_R = :pID_R and ID_BO is null and "
                 "DT_PAIE_P < :pDATE");
        q.SetParam("pID_R", zuzov->Key);
        q.SetParam("pDATE", Yyyymmdd(from));
        if (q.Execute() && !q.Eof() && q.FieldValueAt(0).toDouble() > 0 &&
            !Ask("\r\n\r\nIl existe des paiements antérieurs au " + from.toString("dd/MM/yyyy") +
                 ",\r\nne faisant pas l'objet d'un bordereau.\r\nConfirmez-vous cette date ?"))
            return;
    }
    const QString service = cb_Service->currentText();
    // Slip key 0 selects payments that are in no slip. With a current office, Load also applies
    // that office's caps for the mode and may stop before the last payment; the rest stay waiting.
    payments_.Load(0, zuzov, cb_Service->currentIndex() > 0 ? &service : nullptr, &mode_, from, to);
    saved_ = false;
    sg_Result->setRowCount(payments_.Count());
    Cents running = 0;
    for (int i = 0; i < payments_.Count(); ++i) {
        const TPaiement* p = payments_.Items(i);
        running += p->Amount;
        SetGridRow(sg_Result, i,
                   {p->PaymentDateText(), p->EntryDateText(), p->Service, LocalCents(p->Amount),
                    LocalCents(running)},
                   2, 3);
    }
    bt_Print->setVisible(payments_.Count() > 0 && Granted(203));
    lb_NoResult->setVisible(payments_.Count() == 0);
    if (lb_NoResult->isVisible())
        lb_NoResult->raise();
}

void TFBO_New::PrintClick() {
    RecomputeTotal();
    // Accepting goes back to the grid to correct the count; declining prints and saves the slip
    // with the count as typed.
    if (!sg_Detail->isHidden() && cashCount() != payments_.Sum() &&
        Ask(QStringLiteral("\r\n\r\nLa somme détaillée ne correspond pas\r\nau cumul des "
                           "paiements à transférer...\r\nSouhaitez-vous la corriger ?"),
            QStringLiteral("Erreur")))
        return;
    TBordereau slip;
    // The first line, "< Tous les services >", is no service.
    slip.Service = cb_Service->currentIndex() > 0 ? cb_Service->currentText() : QString();
    slip.SetZuzov(CurrentZuzov ? CurrentZuzov() : nullptr);
    slip.SetMode(mode_);
    // The slip works on its own copy: Save takes out of it the payments another workstation got,
    // and payments_ keeps the list as shown.
    slip.SetPayments(payments_);
    if (!sg_Detail->isHidden())
        for (int r = 1; r <= 15; ++r)
            slip.Counts[size_t(r - 1)] = CountFromText(sg_Detail->item(r, 1)->text());
    slip.Prepare();
    if (Reference && Reference->Report)
        slip.Print(*Reference->Report, Reference->Param.Design);
    for (;;) {
        if (!Ask(QStringLiteral("\r\n\r\nVoulez-vous valider le bordereau ?")))
            return;
        switch (slip.Save()) {
        case TBordereau::SaveResult::Saved:
            if (slip.Taken.Count() > 0) {
                ShowInfo(TakenText(slip.Taken) + "Le bordereau " + slip.NumberText() +
                         " a été enregistré avec " + QString::number(slip.Payments.Count()) +
                         " paiement(s), pour un total de " + LocalCents(slip.Total()) + " €.");
                // The copy printed before the save still had the payments taken meanwhile, so the
                // slip is printed again with its final list and total.
                if (Reference && Reference->Report)
                    slip.Print(*Reference->Report, Reference->Param.Design);
            }
            // Set before the signal, so that a receiver that closes the window isn't asked about a
            // slip already stored.
            saved_ = true;
            emit SlipSaved(slip.Key);
            return;
        case TBordereau::SaveResult::PaymentsTaken:
            ShowError(TakenText(slip.Taken) + "Le bordereau n'a pas été enregistré.");
            return;
        case TBordereau::SaveResult::NumberChanged:
            // Another workstation took the number shown: show the new one before validating.
            ShowInfo("\r\n\r\nUn autre poste a utilisé ce numéro entre-temps.\r\nLe bordereau "
                     "portera le numéro " + slip.NumberText() + ".");
            if (Reference && Reference->Report)
                slip.Print(*Reference->Report, Reference->Param.Design);
            continue;
        case TBordereau::SaveResult::Failed:
            ShowError(QStringLiteral("\r\n\r\nLe bordereau n'a pas été enregistré."));
            return;
        }
    }
}

} // namespace regie
