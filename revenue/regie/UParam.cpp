/*
 * Edits the program's settings and the list of offices. The design mode and the two sort orders go
 * into Reference->Param as soon as they change, whereas the office fields wait for Ajouter or
 * Remplacer. The grid is a view of Reference->Regies: each row keeps a pointer to its office, so
 * the rows have to be rebuilt after the list changes. The filling_ flag separates changes made by
 * the code from those made by the user, and keeps a refresh from writing back what it has just
 * read.
 */
#include "UParam.h"

#include <algorithm>

#include "UFonctions.h"
#include "UStyle.h"
#include "QVNumericEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace regie {

namespace {

// Whole numbers without sign: a minus sign or a decimal separator cannot be typed.
QLineEdit* numberEdit(QWidget* parent) {
    auto* e = new commun::TQVNumericEdit(parent);
    e->setText(QStringLiteral("0"));
    // Nine digits at most: 999999999 still fits a 32-bit int, so value() can convert whatever the
    // length allows.
    e->setMaxLength(9);
    e->setMaximumWidth(110);
    return e;
}

// An empty field counts as 0, since toInt returns 0 for text it cannot convert.
int value(const QLineEdit* e) { return e->text().trimmed().toInt(); }
// The maxima are whole euros on screen and cents in the office.
QString euros(Cents c) { return QString::number(c / 100); }
} // namespace

TFParam::TFParam(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Paramètres"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);

    auto* top = new QHBoxLayout;
    auto* docs = new QGroupBox(QStringLiteral("Documents "), this);
    auto* dl = new QVBoxLayout(docs);
    cb_Conception = new QCheckBox(QStringLiteral("Mode conception"), docs);
    dl->addWidget(cb_Conception);
    top->addWidget(docs);
    auto* sort = new QGroupBox(QStringLiteral("Tri des bordereaux "), this);
    auto* sl = new QGridLayout(sort);
    sl->addWidget(new QLabel(QStringLiteral("Numéraire"), sort), 0, 0);
    cb_Tri_Esp = new QComboBox(sort);
    // The position in the list is the value stored in Param.CashOrder, so entries can be added at
    // the end but not reordered without changing what a stored order means.
    cb_Tri_Esp->addItems({"Date de paiement", "Date de saisie", "Type", "Référence", "Montant"});
    sl->addWidget(cb_Tri_Esp, 0, 1);
    sl->addWidget(new QLabel(QStringLiteral("Autres"), sort), 1, 0);
    cb_Tri_Chq = new QComboBox(sort);
    // Stored by position as well. The first five entries match the cash list, and the last three
    // are offered for the other payment modes alone.
    cb_Tri_Chq->addItems({"Date de paiement", "Date de saisie", "Type", "Référence", "Montant",
                          "Tireur", "N° de chèque", "Nom de la banque"});
    sl->addWidget(cb_Tri_Chq, 1, 1);
    top->addWidget(sort);
    top->addStretch();
    root->addLayout(top);

    auto* regies = new QGroupBox(QStringLiteral("Régies "), this);
    auto* rl = new QVBoxLayout(regies);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Libellé"), regies), 0, 0);
    ed_RG_Lib = new QLineEdit(regies);
    g->addWidget(ed_RG_Lib, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Numéro"), regies), 0, 3);
    ed_RG_Num = new QLineEdit(regies);
    g->addWidget(ed_RG_Num, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Régisseur principal"), regies), 1, 0);
    ed_RG_Princ = new QLineEdit(regies);
    g->addWidget(ed_RG_Princ, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Régisseur suppléant"), regies), 1, 3);
    ed_RG_Supp = new QLineEdit(regies);
    g->addWidget(ed_RG_Supp, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Signataire"), regies), 2, 0);
    cb_RG_Sgn = new QComboBox(regies);
    cb_RG_Sgn->addItems({QStringLiteral("Régisseur principal"), QStringLiteral("Régisseur suppléant")});
    // Position -1, nothing chosen, is a valid state: ReadFields turns it into signatory kind 0.
    cb_RG_Sgn->setCurrentIndex(-1);
    g->addWidget(cb_RG_Sgn, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Numéraire"), regies), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Autres"), regies), 3, 2);
    g->addWidget(new QLabel(QStringLiteral("Montant maximum de la caisse"), regies), 4, 0);
    ed_RG_Enc_Esp = numberEdit(regies);
    ed_RG_Enc_Chq = numberEdit(regies);
    g->addWidget(ed_RG_Enc_Esp, 4, 1);
    g->addWidget(ed_RG_Enc_Chq, 4, 2);
    g->addWidget(new QLabel(QStringLiteral("Montant maximum par bordereau"), regies), 5, 0);
    ed_RG_Bord_Esp = numberEdit(regies);
    ed_RG_Bord_Chq = numberEdit(regies);
    g->addWidget(ed_RG_Bord_Esp, 5, 1);
    g->addWidget(ed_RG_Bord_Chq, 5, 2);
    g->addWidget(new QLabel(QStringLiteral("Limiter le nombre de chèque pour un bordereau à"), regies), 6, 0);
    ed_RG_MaxNb_Chq = numberEdit(regies);
    g->addWidget(ed_RG_MaxNb_Chq, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("chèques"), regies), 6, 2);
    auto* receipts = new QGroupBox(regies);
    auto* ql = new QHBoxLayout(receipts);
    cb_RG_NBQuitAuto = new QCheckBox(QStringLiteral("Numéro de quittance automatique"), receipts);
    ql->addWidget(cb_RG_NBQuitAuto);
    ql->addSpacing(20);
    ql->addWidget(new QLabel(QStringLiteral("Dernier numéro de quittance utilisé"), receipts));
    ed_RG_DerQuitNB = numberEdit(receipts);
    ql->addWidget(ed_RG_DerQuitNB);
    ql->addStretch();
    g->addWidget(receipts, 7, 0, 1, 5);
    auto* acts = new QVBoxLayout;
    bt_RG_Add = TStyle::ActionLabel(QStringLiteral("Ajouter"), regies);
    bt_RG_Replace = TStyle::ActionLabel(QStringLiteral("Remplacer"), regies);
    bt_RG_Delete = TStyle::ActionLabel(QStringLiteral("Supprimer"), regies);
    bt_RG_Replace->setEnabled(false);
    bt_RG_Delete->setEnabled(false);
    acts->addWidget(bt_RG_Add);
    acts->addWidget(bt_RG_Replace);
    acts->addWidget(bt_RG_Delete);
    acts->addStretch();
    // Spans the seven rows of fields, 0 to 6, beside them; the receipt box takes row 7.
    g->addLayout(acts, 0, 5, 7, 1);
    g->setColumnStretch(4, 1);
    rl->addLayout(g);

    sg_Regies = new QTableWidget(0, 5, regies);
    TStyle::StyleGrid(sg_Regies);
    sg_Regies->setHorizontalHeaderLabels({QStringLiteral("Libellé"), QStringLiteral("Numéro"),
                                          QStringLiteral("Régisseur principal"),
                                          QStringLiteral("Régisseur suppléant"),
                                          QStringLiteral("Signataire")});
    fitRegieColumns(sg_Regies);
    sg_Regies->verticalHeader()->hide();
    sg_Regies->verticalHeader()->setDefaultSectionSize(20);
    sg_Regies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg_Regies->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg_Regies->setSelectionMode(QAbstractItemView::SingleSelection);
    rl->addWidget(sg_Regies, 1);
    root->addWidget(regies, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    lb_Close = TStyle::ActionLabel(QStringLiteral("Fermer"), this);
    bottom->addWidget(lb_Close);
    root->addLayout(bottom);

    connect(cb_Conception, &QCheckBox::toggled, this, [this](bool on) {
        // Param is changed in memory at once. Without the filling_ test, Activate would trigger
        // this handler while it loads the box.
        if (!filling_ && Reference)
            Reference->Param.Design = on;
    });
    connect(cb_Tri_Esp, &QComboBox::currentIndexChanged, this, [this](int i) {
        // An index of -1 means that the box has no selection; cast to quint8 it would become 255,
        // hence the test.
        if (!filling_ && Reference && i >= 0)
            Reference->Param.SetCashOrder(quint8(i));
    });
    connect(cb_Tri_Chq, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_ && Reference && i >= 0)
            Reference->Param.SetChequeOrder(quint8(i));
    });
    connect(cb_RG_NBQuitAuto, &QCheckBox::toggled, ed_RG_DerQuitNB, &QWidget::setEnabled);
    // Set by hand because the box starts unchecked and toggled is emitted only on a change.
    ed_RG_DerQuitNB->setEnabled(false);
    // Only the first of the signal's four arguments, the new row, is taken. The row is -1 when the
    // selection is cleared, and the fields are then left to whoever cleared it.
    connect(sg_Regies, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0)
            ShowZuzov(row);
    });
    connect(bt_RG_Add, &QPushButton::clicked, this, &TFParam::AddClick);
    connect(bt_RG_Replace, &QPushButton::clicked, this, &TFParam::ReplaceClick);
    connect(bt_RG_Delete, &QPushButton::clicked, this, &TFParam::DeleteClick);
    connect(lb_Close, &QPushButton::clicked, this, &TFParam::CloseRequested);
}

// The columns as drawn, widened to their header and their cells at the grid's own font: a
// wider font cut "Régisseur suppléant" and the names.
void TFParam::fitRegieColumns(QTableWidget* grid) {
    const int widths[] = {153, 90, 135, 133, 115};
    for (int c = 0; c < 5; ++c) {
        grid->resizeColumnToContents(c);
        // The drawn width is a minimum: a first column whose contents need 120 stays at 153, one
        // that needs 180 becomes 180. The result depends on the cells, so ShowRegies calls this
        // again after filling the grid.
        grid->setColumnWidth(c, std::max(widths[c], grid->columnWidth(c)));
    }
}

void TFParam::showEvent(QShowEvent* e) {
    // The settings and the offices are read again each time the window is shown, before the base
    // handler runs.
    Activate();
    QWidget::showEvent(e);
}

void TFParam::Activate() {
    // Comes before the test on Reference, so that without one the grid is emptied instead of
    // keeping old rows.
    ShowRegies();
    if (!Reference)
        return;
    // Raised after ShowRegies, which lowers the same flag when it ends. It keeps the three
    // assignments below from being written back to Param through their signals.
    filling_ = true;
    cb_Conception->setChecked(Reference->Param.Design);
    cb_Tri_Esp->setCurrentIndex(Reference->Param.CashOrder);
    cb_Tri_Chq->setCurrentIndex(Reference->Param.ChequeOrder);
    filling_ = false;
    ShowZuzov(sg_Regies->currentRow());
}

// Gives the office behind a row, or null for row -1 or a row without a first cell. The pointer is
// borrowed from Reference->Regies and lasts no longer than the office does there.
TZuzov* TFParam::rowZuzov(int row) const {
    if (row < 0 || !sg_Regies->item(row, 0))
        return nullptr;
    return static_cast<TZuzov*>(sg_Regies->item(row, 0)->data(Qt::UserRole).value<void*>());
}

// Rebuilds the rows from the list and selects the given row if it exists; any other value leaves
// no selection. The entry fields are not touched, so a caller that wants them refreshed does it
// afterwards.
void TFParam::ShowRegies(int row) {
    bt_RG_Replace->setEnabled(false);
    bt_RG_Delete->setEnabled(false);
    // Changing the row count or the current cell emits currentCellChanged. After a deletion the
    // old cells still carry the pointer of the office that has gone, so the handler must not read
    // a row until the cells are replaced.
    filling_ = true;
    const int n = Reference ? Reference->Regies.Count() : 0;
    sg_Regies->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        TZuzov* z = Reference->Regies.Items(i);
        // Same order as the header labels; the column number below also picks the alignment and
        // the cell that carries the pointer.
        const QString cells[] = {z->Label, z->Number, z->Principal, z->Deputy, z->SignatoryText()};
        for (int c = 0; c < 5; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment((c == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            // Only the first column carries the office, and that is the cell rowZuzov reads.
            if (c == 0)
                it->setData(Qt::UserRole, QVariant::fromValue<void*>(z));
            // The grid takes ownership of the item and deletes the one it replaces.
            sg_Regies->setItem(i, c, it);
        }
    }
    if (row >= 0 && row < n)
        sg_Regies->setCurrentCell(row, 0);
    else
        sg_Regies->setCurrentCell(-1, -1);
    fitRegieColumns(sg_Regies);
    filling_ = false;
}

// Copies the office of a row into the fields; a row without an office empties them.
void TFParam::ShowZuzov(int row) {
    bt_RG_Replace->setEnabled(true);
    bt_RG_Delete->setEnabled(true);
    const TZuzov* z = rowZuzov(row);
    if (!z) {
        ClearFields();
    } else {
        ed_RG_Num->setText(z->Number);
        ed_RG_Lib->setText(z->Label);
        ed_RG_Princ->setText(z->Principal);
        ed_RG_Supp->setText(z->Deputy);
        // Kinds 1 and 2 are positions 0 and 1 of the list. Any other kind shows no signatory, so
        // an unexpected stored value never selects a wrong name.
        cb_RG_Sgn->setCurrentIndex(z->SignatoryKind == 1 || z->SignatoryKind == 2 ? z->SignatoryKind - 1 : -1);
        ed_RG_Enc_Esp->setText(euros(z->MaxCashHolding));
        ed_RG_Enc_Chq->setText(euros(z->MaxChequeHolding));
        ed_RG_Bord_Esp->setText(euros(z->MaxCashSlip));
        ed_RG_Bord_Chq->setText(euros(z->MaxChequeSlip));
        ed_RG_MaxNb_Chq->setText(QString::number(z->MaxChequesPerSlip));
        ed_RG_DerQuitNB->setText(QString::number(z->LastReceipt));
        cb_RG_NBQuitAuto->setChecked(z->AutoReceipt);
    }
    // Set directly as well, because toggled is not emitted when the new office has the same
    // setting as the previous one.
    ed_RG_DerQuitNB->setEnabled(cb_RG_NBQuitAuto->isChecked());
}

void TFParam::ClearFields() {
    for (QLineEdit* e : {ed_RG_Lib, ed_RG_Num, ed_RG_Princ, ed_RG_Supp})
        e->clear();
    cb_RG_Sgn->setCurrentIndex(-1);
    // Numbers go back to "0" rather than to an empty text, the same state in which numberEdit
    // creates them.
    for (QLineEdit* e : {ed_RG_Enc_Esp, ed_RG_Enc_Chq, ed_RG_Bord_Esp, ed_RG_Bord_Chq,
                         ed_RG_MaxNb_Chq, ed_RG_DerQuitNB})
        e->setText(QStringLiteral("0"));
    cb_RG_NBQuitAuto->setChecked(false);
}

bool TFParam::CheckFields() {
    // The label is the one required field, and one made of spaces counts as empty. The message is
    // shown here, so callers simply stop on false.
    if (!ed_RG_Lib->text().trimmed().isEmpty())
        return true;
    ShowError(QStringLiteral("\r\n\r\nVeuillez saisir un libellé pour la régie"));
    return false;
}

// Copies the fields into an office without storing it. Both Ajouter and Remplacer use it, the
// first on a new office and the second on the listed one.
void TFParam::ReadFields(TZuzov& z) const {
    z.Label = ed_RG_Lib->text();
    z.Number = ed_RG_Num->text();
    z.Principal = ed_RG_Princ->text();
    z.Deputy = ed_RG_Supp->text();
    // Reverse of ShowZuzov: position 0 gives kind 1, position 1 gives kind 2, and no choice (-1)
    // gives 0.
    z.SignatoryKind = cb_RG_Sgn->currentIndex() + 1;
    // A maximum with cents (stored by another tool) keeps them while its euros are unchanged.
    auto keepCents = [](Cents old, const QLineEdit* e) {
        // The conversion to Cents comes before the multiplication, so that it is done in that
        // type. A stored 150075 shows as 1500; left alone, it gives 150000, equal to 150075 / 100
        // * 100, and 150075 is kept. Typing 1600 gives 160000, which replaces it.
        const Cents typed = Cents(value(e)) * 100;
        return old / 100 * 100 == typed ? old : typed;
    };
    z.MaxCashHolding = keepCents(z.MaxCashHolding, ed_RG_Enc_Esp);
    z.MaxChequeHolding = keepCents(z.MaxChequeHolding, ed_RG_Enc_Chq);
    z.MaxCashSlip = keepCents(z.MaxCashSlip, ed_RG_Bord_Esp);
    z.MaxChequeSlip = keepCents(z.MaxChequeSlip, ed_RG_Bord_Chq);
    z.MaxChequesPerSlip = value(ed_RG_MaxNb_Chq);
    z.LastReceipt = value(ed_RG_DerQuitNB);
    z.AutoReceipt = cb_RG_NBQuitAuto->isChecked();
}

void TFParam::AddClick() {
    if (!Reference || !CheckFields())
        return;
    // Makes a new office from the fields, whichever row is selected. Until Save succeeds it
    // belongs to this method alone and is freed on the early return; the list then takes it over.
    auto z = std::make_unique<TZuzov>();
    ReadFields(*z);
    if (!z->Save())
        return; // not stored: not listed
    Reference->Regies.Add(std::move(z));
    ShowRegies();
}

void TFParam::ReplaceClick() {
    const int row = sg_Regies->currentRow();
    TZuzov* z = rowZuzov(row);
    if (!z || !CheckFields())
        return;
    // Changes the listed object in place, so its address stays the same and holders of the
    // pointer, such as the main window's current office, see the new values.
    ReadFields(*z);
    z->Save();
    ShowRegies(row);
    // ShowRegies selects the row with filling_ raised, so the selection handler does not run and
    // the fields have to be filled here.
    ShowZuzov(row);
}

void TFParam::DeleteClick() {
    const int row = sg_Regies->currentRow();
    TZuzov* z = rowZuzov(row);
    if (!z || !Reference)
        return;
    // Tested before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (z->IsUsed()) {
        ShowError(QStringLiteral("\r\n\r\nCette régie est utilisée, vous ne pouvez pas\r\nla supprimer."));
        return;
    }
    if (!Ask("\r\n\r\nSouhaitez-vous supprimer la régie\r\n" + z->Label + " ?"))
        return;
    // Taken while the office still exists: after a successful Delete, z must not be read any more.
    const int key = z->Key;
    if (!Reference->Regies.Delete(z))
        return; // still stored: it stays listed and selectable
    // Sent only once the deletion has succeeded, and with the key, since receivers can no longer
    // look at the office. TFMain uses it to drop the selector entry and, if needed, to choose
    // another office.
    emit ZuzovRemoved(key);
    ShowRegies();
    // Rebuilding the grid leaves the fields alone, so the deleted office's values are removed
    // here.
    ClearFields();
}

} // namespace regie
