/*
 * Runs the payment entry dialog: a form for one payment above a grid of those in Zuzov->Paiements.
 * FillGrid rebuilds the grid, picks Current and passes it to ShowPayment, which fills the fields.
 * Adding or modifying goes through setEditing, which swaps the enabled groups of controls; saving
 * runs Validate, ReadEntry and the payment's own Save, then fills the grid again. While editing, a
 * null Current means a new payment. One popup serves the agent, service and bank pickers, and one
 * form instance is reused until CloseSaisieForm.
 */
#include "USaisie.h"

#include "Dialogs.h"
#include "QVDateEdit.h"
#include "QVNumericEdit.h"
#include "UColor.h"
#include "UPopup.h"
#include "UReportgen.h"
#include "UStyle.h"
#include "UZuzov.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace tillcore {

// The single form instance: created by ShowSaisieForm, null again after CloseSaisieForm.
TFSaisie* FSaisie = nullptr;

// Asks the window system for the keys held right now, not those of the last event handled. Being a
// pointer, it can be set to another function.
bool (*TFSaisie::ShiftHeld)() = [] {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
};

// Uses the decimal sign of the default locale, of which just the first character is passed on; an
// empty sign falls back to a comma.
QString MoneyText(qint64 cents, const QString& suffix) {
    const QString sep = QLocale().decimalPoint();
    return CentsText(cents, suffix, sep.isEmpty() ? QChar(u',') : sep.at(0));
}

namespace {

// Puts a control in a numbered group; setEditing passes the same numbers to EnableTagged to switch
// whole groups at once.
void tag(QWidget* w, int t) {
    w->setProperty("tag", t);
}

// The disabled state needs its own grey here, because the fixed colour of the first rule would
// otherwise also apply to a disabled button and hide its state.
void linkStyle(QPushButton* b) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: #5B5B5B; border: none; text-align: left; }"
        "QPushButton:hover { color: #2A60B0; font-weight: bold; text-decoration: underline; }"
        "QPushButton:disabled { color: #B0B0B0; }"));
}

// A field that shows a value but cannot be typed in. Without focus it is also skipped by the Tab
// key, and the grey base sets it apart from the entry fields.
QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    e->setPalette(p);
    return e;
}

// Returns the widget it was given with its concrete type kept, so a control can be created, named
// and assigned in one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

QString displayDate(const QString& yyyymmdd) {
    return cFonctions::FormatYyyymmdd(yyyymmdd, QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Measures the labels first, since the columns and the form's width depend on them, then places
// the controls, puts them in groups, connects them, and builds the popup last. Positions are
// absolute, so a new row means shifting the rows below and the fixed height of 567.
TFSaisie::TFSaisie(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FSaisie"));
    setWindowTitle(QStringLiteral("Saisie des paiements"));
    // With CustomizeWindowHint just the hints listed here are asked for: a title bar without a
    // close button, which leaves closing to the form's own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);
    // The fields start after the widest label of their column at the form's font, and the
    // form grows by what they moved: a column of fixed width cuts the end of its longer labels
    // wherever the font runs wider than the one the form was drawn with.
    const QFontMetrics fm(font());
    // Returns the pixel width of the longest text at the form's font, so setFont must come before
    // the metrics are taken.
    auto widest = [&fm](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, fm.horizontalAdvance(t));
        return w;
    };
    const QString totalText = QStringLiteral("Montant à percevoir :");
    const QString receivedText = QStringLiteral("Montant perçu :");
    const QString dueText = QStringLiteral("Montant dû :");
    constexpr int gap = 6, amount = 72;
    const QStringList firstColumn = {
        QStringLiteral("Type de vente :"),       QStringLiteral("Montant total :"),
        QStringLiteral("Descriptif :"),          QStringLiteral("Agent :"),
        QStringLiteral("Date du paiement :"),    QStringLiteral("Mode du paiement :"),
        QStringLiteral("Montant du paiement :"), QStringLiteral("N° de chèque :"),
        QStringLiteral("Nom de la banque :"),    QStringLiteral("Nom du tireur :"),
        QStringLiteral("Observations :"),        totalText};
    const QStringList chequeTexts = {QStringLiteral("Montant perçu pour ce chèque :"),
                                     QStringLiteral("Date de transmission :"),
                                     QStringLiteral("Numéro de quittance :")};
    // Left margin, gap and widest label, but at least 130: a widest label of 140 gives 8 + 6 + 140
    // = 154, one of 100 stays at 130. The cheque rows have longer labels and so get a column of
    // their own.
    const int x1 = std::max(130, 8 + gap + widest(firstColumn));
    const int x2 = std::max(200, 8 + gap + widest(chequeTexts));
    // The totals' row: three amounts, the last two after their own labels.
    const int received = fm.horizontalAdvance(receivedText), due = fm.horizontalAdvance(dueText);
    // Width needed by the totals row. With x1 = 130 and labels of 90 and 70 pixels it ends at 130
    // + 72 + 6 + 90 + 6 + 72 + 6 + 70 + 6 + 72 = 530.
    const int totalsRow = x1 + amount + gap + received + gap + amount + gap + due + gap + amount;
    // The right edge is the largest need of any row. With both columns at their minimum, x1 + 376
    // and x2 + 306 both give 506; the totals row above would push it to 530 and the form to 538.
    const int right = std::max({506, x1 + 376, totalsRow, x2 + 120 + 16 + 170});
    setFixedSize(right + 8, 567);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, right + 8, 567);
    Panel1->setAutoFillBackground(true);
    // Clicks that reach the panel close an open popup, see eventFilter.
    Panel1->installEventFilter(this);

    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, Panel1);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // Label widths: what is left of each column after the left margin and the gap before the
    // field.
    const int column = x1 - 8 - gap, chequeColumn = x2 - 8 - gap;
    auto picture = [this](const char* name, int x, int y) {
        auto* b = named(new QToolButton(Panel1), name);
        b->setText(QStringLiteral("…"));
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(x, y, 22, 20);
        return b;
    };

    label(QStringLiteral("Type de vente :"), 8, 8, column);
    ch_TypeVente = readOnly(Panel1, "ch_TypeVente");
    ch_TypeVente->setGeometry(x1, 8, right - x1, 20);
    label(QStringLiteral("Montant total :"), 8, 32, column);
    ch_MontantTotal = readOnly(Panel1, "ch_MontantTotal");
    ch_MontantTotal->setGeometry(x1, 32, 100, 20);
    ch_MontantTotal->setAlignment(Qt::AlignRight);
    label(QStringLiteral("Descriptif :"), 8, 56, column);
    ch_Descriptif = readOnly(Panel1, "ch_Descriptif");
    ch_Descriptif->setGeometry(x1, 56, right - x1, 20);

    Bt_New = named(new QPushButton(QStringLiteral("Ajouter un paiement"), Panel1), "Bt_New");
    Bt_New->setGeometry(8, 84, 160, 22);
    Bt_Mod = named(new QPushButton(QStringLiteral("Modifier ce paiement"), Panel1), "Bt_Mod");
    Bt_Mod->setGeometry(176, 84, 160, 22);
    Bt_Del = named(new QPushButton(QStringLiteral("Supprimer ce paiement"), Panel1), "Bt_Del");
    Bt_Del->setGeometry(right - 162, 84, 162, 22);

    label(QStringLiteral("Agent :"), 8, 114, column);
    ch_AgentMat = named(new commun::TQVNumericEdit(Panel1), "ch_AgentMat");
    ch_AgentMat->setGeometry(x1, 114, 60, 20);
    Bt_SelAgent = picture("Bt_SelAgent", x1 + 62, 114);
    ch_AgentNom = named(new QLineEdit(Panel1), "ch_AgentNom");
    ch_AgentNom->setFrame(false);
    ch_AgentNom->setGeometry(x1 + 88, 114, 150, 20);
    ch_AgentService = named(new QLineEdit(Panel1), "ch_AgentService");
    ch_AgentService->setFrame(false);
    ch_AgentService->setGeometry(x1 + 242, 114, right - 24 - (x1 + 242), 20);
    Bt_SelService = picture("Bt_SelService", right - 22, 114);

    label(QStringLiteral("Date du paiement :"), 8, 140, column);
    ch_DatePaiement = named(new commun::TQVDateEdit(Panel1), "ch_DatePaiement");
    ch_DatePaiement->BlankIfEmpty = true;
    ch_DatePaiement->setGeometry(x1, 140, 90, 20);
    label(QStringLiteral("Mode du paiement :"), 8, 164, column);
    cb_ModeRglt = named(new QComboBox(Panel1), "cb_ModeRglt");
    cb_ModeRglt->setGeometry(x1, 164, 200, 20);
    label(QStringLiteral("Montant du paiement :"), 8, 188, column);
    ch_MontantPaiement = named(new commun::TQVNumericEdit(Panel1), "ch_MontantPaiement");
    ch_MontantPaiement->SetAllowDecimal(true, 2);
    ch_MontantPaiement->setGeometry(x1, 188, 100, 20);
    label(QStringLiteral("N° de chèque :"), 8, 212, column);
    ch_ChqNum = named(new QLineEdit(Panel1), "ch_ChqNum");
    ch_ChqNum->setGeometry(x1, 212, 110, 20);
    ch_ChqBanque = named(new QLineEdit(Panel1), "ch_ChqBanque");
    ch_ChqBanque->setGeometry(x1 + 114, 212, 110, 20);
    ch_ChqCompte = named(new QLineEdit(Panel1), "ch_ChqCompte");
    ch_ChqCompte->setGeometry(x1 + 228, 212, right - (x1 + 228), 20);
    label(QStringLiteral("Nom de la banque :"), 8, 236, column);
    ch_ChqLibBanque = named(new QLineEdit(Panel1), "ch_ChqLibBanque");
    ch_ChqLibBanque->setGeometry(x1, 236, right - 26 - x1, 20);
    Bt_SelBanque = picture("Bt_SelBanque", right - 22, 236);
    label(QStringLiteral("Nom du tireur :"), 8, 260, column);
    ch_ChqTireur = named(new QLineEdit(Panel1), "ch_ChqTireur");
    ch_ChqTireur->setGeometry(x1, 260, right - x1, 20);
    label(QStringLiteral("Montant perçu pour ce chèque :"), 8, 284, chequeColumn);
    ch_ChqMontantTOT = named(new commun::TQVNumericEdit(Panel1), "ch_ChqMontantTOT");
    ch_ChqMontantTOT->SetAllowDecimal(true, 2);
    // This field and the transmission date get no tag below, so setEditing never enables them;
    // they just show values.
    ch_ChqMontantTOT->setEnabled(false);
    ch_ChqMontantTOT->setGeometry(x2, 284, 100, 20);
    label(QStringLiteral("Date de transmission :"), 8, 308, chequeColumn);
    ch_DateTransmission = named(new commun::TQVDateEdit(Panel1), "ch_DateTransmission");
    ch_DateTransmission->setEnabled(false);
    ch_DateTransmission->setGeometry(x2, 308, 90, 20);
    label(QStringLiteral("Numéro de quittance :"), 8, 332, chequeColumn);
    ch_NumQuittance = named(new QLineEdit(Panel1), "ch_NumQuittance");
    ch_NumQuittance->setGeometry(x2, 332, 120, 20);
    Bt_PrintQuit =
        named(new QPushButton(QStringLiteral("Imprimer la quittance"), Panel1), "Bt_PrintQuit");
    Bt_PrintQuit->setGeometry(right - 170, 332, 170, 22);
    // Hidden, but still needed: ShowPayment stores the receipt date here and ReadEntry reads it
    // back, so modifying a payment keeps its date.
    ch_DateQuittance = named(new commun::TQVDateEdit(Panel1), "ch_DateQuittance");
    ch_DateQuittance->hide();
    label(QStringLiteral("Observations :"), 8, 358, column);
    ch_Obs = named(new QPlainTextEdit(Panel1), "ch_Obs");
    ch_Obs->setGeometry(x1, 358, right - x1, 42);

    // The row's amounts keep to the right edge, each label just before its amount.
    label(totalText, 8, 406, column);
    ch_MontantTotal2 = readOnly(Panel1, "ch_MontantTotal2");
    ch_MontantTotal2->setGeometry(x1, 406, amount, 20);
    // Counts back from the right edge. With right = 530 and the widths 90 and 70, the due amount
    // starts at 458, the received amount at 304 and its label at 208, one gap after the total's
    // field.
    const int dueAt = right - amount, receivedAt = dueAt - gap - due - gap - amount;
    label(receivedText, receivedAt - gap - received, 406, received);
    ch_MontantPercu = readOnly(Panel1, "ch_MontantPercu");
    ch_MontantPercu->setGeometry(receivedAt, 406, amount, 20);
    label(dueText, dueAt - gap - due, 406, due);
    ch_MontantDu = readOnly(Panel1, "ch_MontantDu");
    ch_MontantDu->setGeometry(dueAt, 406, amount, 20);
    for (QLineEdit* e : {ch_MontantTotal2, ch_MontantPercu, ch_MontantDu})
        e->setAlignment(Qt::AlignRight);

    StringGrid = named(new QTableWidget(Panel1), "StringGrid");
    StringGrid->setGeometry(8, 432, right - 8, 100);
    TStyle::Prepare(StringGrid, {2, 2, 1, 1});

    Bt_Close = named(new QPushButton(QStringLiteral("Fermer"), Panel1), "Bt_Close");
    Bt_Close->setGeometry(8, 540, 90, 22);
    Bt_Cancel = named(new QPushButton(QStringLiteral("Annuler"), Panel1), "Bt_Cancel");
    Bt_Cancel->setGeometry(right - 188, 540, 90, 22);
    Bt_Save = named(new QPushButton(QStringLiteral("Enregistrer"), Panel1), "Bt_Save");
    Bt_Save->setGeometry(right - 90, 540, 90, 22);

    // Group 1 holds the entry controls, enabled while editing. Group 2 below is for browsing and
    // is disabled while editing. Group 3 is save and cancel. Bt_Close has no tag and stays usable
    // in both states.
    for (QWidget* w : std::initializer_list<QWidget*>{
             ch_AgentMat, Bt_SelAgent, ch_AgentNom, ch_AgentService, Bt_SelService, ch_DatePaiement,
             cb_ModeRglt, ch_MontantPaiement, ch_ChqNum, ch_ChqBanque, ch_ChqCompte,
             ch_ChqLibBanque, Bt_SelBanque, ch_ChqTireur, ch_NumQuittance, ch_DateQuittance,
             ch_Obs})
        tag(w, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{StringGrid, Bt_New, Bt_Mod, Bt_Del, Bt_PrintQuit})
        tag(w, 2);
    tag(Bt_Save, 3);
    tag(Bt_Cancel, 3);
    for (QPushButton* b : {Bt_New, Bt_Mod, Bt_Del, Bt_Cancel, Bt_Save, Bt_Close, Bt_PrintQuit})
        linkStyle(b);

    connect(Bt_New, &QPushButton::clicked, this, &TFSaisie::Bt_NewClick);
    connect(Bt_Mod, &QPushButton::clicked, this, &TFSaisie::Bt_ModClick);
    connect(Bt_Del, &QPushButton::clicked, this, &TFSaisie::Bt_DelClick);
    connect(Bt_Save, &QPushButton::clicked, this, &TFSaisie::Bt_SaveClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, &TFSaisie::Bt_CancelClick);
    connect(Bt_Close, &QPushButton::clicked, this, &TFSaisie::Bt_CloseClick);
    connect(Bt_PrintQuit, &QPushButton::clicked, this, &TFSaisie::Bt_PrintQuitClick);
    connect(Bt_SelAgent, &QToolButton::clicked, this, &TFSaisie::Bt_SelAgentClick);
    connect(Bt_SelService, &QToolButton::clicked, this, &TFSaisie::Bt_SelServiceClick);
    // Goes through a lambda because the signal's bool argument does not fit the QWidget*
    // parameter; the popup then opens at the button.
    connect(Bt_SelBanque, &QToolButton::clicked, this, [this] { Bt_SelBanqueClick(); });
    // editingFinished comes on Return and on leaving the field, but not on setText, so code that
    // fills the number must call ch_AgentMatExit itself.
    connect(ch_AgentMat, &QLineEdit::editingFinished, this, &TFSaisie::ch_AgentMatExit);
    for (QLineEdit* e : {ch_ChqNum, ch_ChqBanque, ch_ChqCompte})
        connect(e, &QLineEdit::editingFinished, this, &TFSaisie::ch_ChqNumExit);
    connect(ch_ChqLibBanque, &QLineEdit::editingFinished, this, &TFSaisie::ch_ChqLibBanqueExit);
    connect(StringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // FillGrid moves the current cell while rows are being replaced; it sets Current
                // itself once the grid is complete.
                if (fillingGrid_)
                    return;
                if (row == 0 && previous > 0) { // the header row cannot be chosen
                    StringGrid->selectRow(previous);
                    return;
                }
                StringGridSelectCell(row);
            });
    // F2 opens the picker that belongs to the focused field and does nothing elsewhere.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, [this] {
        if (ch_AgentMat->hasFocus())
            Bt_SelAgentClick();
        else if (ch_ChqLibBanque->hasFocus())
            Bt_SelBanqueClick(ch_ChqLibBanque);
    });

    TStyle::SetHeaders(StringGrid, {QStringLiteral("Date"), QStringLiteral("Mode de règlement"),
                                    QStringLiteral("N° de chèque"), QStringLiteral("Montant")});
    TStyle::AddTextRow(StringGrid, QString());
    TStyle::FitColumns(StringGrid);
    // The form starts out browsing, with its entry fields disabled until setEditing(true).
    cFonctions::EnableTagged(Panel1, 1, false);
    ApplyRights();

    // A child of the form, so it is deleted with it. eventFilter and the pickers use it without a
    // null test, so it has to exist before the form receives input.
    Popup = new TFPopup(this);
    Popup->hide();
    if (Zuzov)
        SetColor(Zuzov->Color);
    dialogs::FitToScreen(this);
}

TFSaisie::~TFSaisie() = default;

// Panel1 covers the whole form and fills its own background, so the form's palette alone would not
// show the colour.
void TFSaisie::SetColor(quint32 color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, rtl::TColorToQColor(rtl::TColor(color)));
    setPalette(p);
    Panel1->setPalette(p);
}

// Switches between browsing and entering. ApplyRights must come last: enabling group 2 turns on
// the add, modify and delete buttons whatever the user's rights are.
void TFSaisie::setEditing(bool editing) {
    editing_ = editing;
    cFonctions::EnableTagged(Panel1, 1, editing);
    cFonctions::EnableTagged(Panel1, 2, !editing);
    cFonctions::EnableTagged(Panel1, 3, editing);
    ApplyRights();
}

// Sets the three buttons from mode, rights and Current. For a user with all rights who is
// browsing, a locked payment leaves adding enabled but disables modifying and deleting. Call it
// after each change of Current, of the mode or of group 2.
void TFSaisie::ApplyRights() {
    if (!Zuzov)
        return;
    // The rights only ever withhold: a button its mode disables stays disabled.
    Bt_New->setEnabled(!editing_ && Zuzov->DroitAjout);
    Bt_Mod->setEnabled(!editing_ && Zuzov->DroitModif && Current && !Current->Locked());
    Bt_Del->setEnabled(!editing_ && Zuzov->DroitSuppr && Current && !Current->Locked());
}

// The instance outlives a single exec, so title and grid are refreshed on show and not in the
// constructor.
void TFSaisie::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// The click is passed on after closing the popup, so it still has its normal effect.
bool TFSaisie::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel1 && event->type() == QEvent::MouseButtonPress && Popup->isVisible())
        Popup->close();
    return QDialog::eventFilter(watched, event);
}

// Zuzov may be null for the title, but FillGrid reads through it: it must be set before the form
// is shown.
void TFSaisie::FormShow() {
    setWindowTitle(QStringLiteral("Encaissement Zavid : ") + (Zuzov ? Zuzov->LibRegie : QString()));
    FillGrid(false);
}

// Rebuilds the grid from the list and ends any editing. Row 0 is the header, so payment i sits in
// row i + 1 and the row object links back to it. Afterwards Current is the payment of the selected
// row, or null for an empty list.
void TFSaisie::FillGrid(bool selectLast) {
    fillingGrid_ = true;
    TStyle::SetHeaders(StringGrid, {QStringLiteral("Date"), QStringLiteral("Mode"),
                                    QStringLiteral("N° de chèque"), QStringLiteral("Montant")});
    TListPaiement& list = Zuzov->Paiements;
    for (int i = 0; i < list.Count(); ++i) {
        TPaiement* p = list.Items(i);
        TStyle::AddRow(StringGrid,
                       {displayDate(p->DT_PAIE_P), p->LIB_M, p->CHQ_NUM_P,
                        MoneyText(p->MONTANT_P, QStringLiteral(" €"))},
                       p);
    }
    TStyle::FitColumns(StringGrid);
    // With three payments the selection goes to row 3 (the last payment) or row 1 (the first). An
    // empty list stays on the header row and shows a cleared form.
    int row = 0;
    if (list.Count() == 0)
        ClearEntry();
    else
        row = selectLast ? list.Count() : 1;
    StringGrid->setCurrentCell(row, 0);
    StringGrid->selectRow(row);
    fillingGrid_ = false;
    // Read from the grid by hand, as the selection handler was muted by fillingGrid_. It must be
    // set before setEditing, whose ApplyRights looks at Current.
    Current = list.Count() ? static_cast<TPaiement*>(TStyle::RowObject(StringGrid, row)) : nullptr;
    setEditing(false);
    ShowPayment(Current);
}

// Ignores the header and any change during editing: swapping Current then would make Bt_SaveClick
// write the entry into another payment.
void TFSaisie::StringGridSelectCell(int row) {
    if (row <= 0 || editing_)
        return;
    Current = static_cast<TPaiement*>(TStyle::RowObject(StringGrid, row));
    ShowPayment(Current);
}

// Passing nullptr leaves no payment out of the sum. With an amount of 10000 cents and payments of
// 4000 and 2500, it shows 6500 received and 3500 due.
void TFSaisie::showTotals() {
    const Cents received = Zuzov->Paiements.TotalExcept(nullptr);
    ch_MontantTotal2->setText(MoneyText(Zuzov->Montant, QStringLiteral(" €")));
    ch_MontantPercu->setText(MoneyText(received, QStringLiteral(" €")));
    ch_MontantDu->setText(MoneyText(Zuzov->Montant - received, QStringLiteral(" €")));
}

// Copies a payment into the fields. For null it leaves the fields as they are, since FillGrid has
// already cleared them for an empty list, and just updates the buttons. Must not run while
// editing, because it enables group 2; its callers end or rule out editing first.
void TFSaisie::ShowPayment(TPaiement* p) {
    Bt_PrintQuit->setEnabled(p != nullptr);
    if (!p) {
        ApplyRights();
        return;
    }
    // Has to run before ChequeTotal is displayed further down.
    p->ComputeChequeTotal();
    ch_TypeVente->setText(Zuzov->TypePaiement);
    ch_Descriptif->setText(Zuzov->RefText);
    ch_Descriptif->setToolTip(Zuzov->RefText);
    ch_MontantTotal->setText(MoneyText(Zuzov->Montant, QStringLiteral(" €")));
    ch_AgentMat->setText(QString::number(p->AGENT_MAT_P));
    ch_AgentNom->setText(p->AGENT_P);
    ch_AgentService->setText(p->SERVICE_P);
    ch_DatePaiement->SetDateAsString(p->DT_PAIE_P);
    // No currency suffix here, unlike the fields that are just shown: this text is edited and
    // parsed back by CentsFromText.
    ch_MontantPaiement->setText(MoneyText(p->MONTANT_P));
    cFonctions::SelectComboItem(cb_ModeRglt, p->LIB_M, true);
    ch_ChqNum->setText(p->CHQ_NUM_P);
    ch_ChqBanque->setText(p->CHQ_BANQ_NUM_P);
    ch_ChqCompte->setText(p->CHQ_COMPTE_P);
    ch_ChqLibBanque->setText(p->CHQ_BANQUE_P);
    ch_ChqTireur->setText(p->CHQ_TIREUR_P);
    ch_DateTransmission->SetDateAsString(p->SlipDate);
    ch_DateQuittance->SetDateAsString(p->QUITT_DT_P);
    ch_NumQuittance->setText(p->QUITT_NUM_P);
    ch_Obs->setPlainText(p->OBS_P);
    ch_ChqMontantTOT->setText(MoneyText(p->ChequeTotal, QStringLiteral(" €")));
    showTotals();
    cFonctions::EnableTagged(Panel1, 2, true);
    ApplyRights(); // a payment of a slip or a balance is neither modified nor deleted
}

// Puts the form in its blank state with the session's defaults. It leaves the payment date alone;
// SetNewDefaults fills that for a new payment.
void TFSaisie::ClearEntry() {
    ch_TypeVente->setText(Zuzov->TypePaiement);
    ch_Descriptif->setText(Zuzov->RefText);
    ch_MontantTotal->setText(MoneyText(Zuzov->Montant, QStringLiteral(" €")));
    ch_MontantPaiement->setText(MoneyText(Zuzov->Montant));
    ch_AgentMat->setText(QString::number(Zuzov->DefaultAgent));
    // setText does not trigger the lookup, so it is called here to fill name and service. A
    // default agent missing from the list empties all three agent fields.
    ch_AgentMatExit();
    // The combo is emptied and refilled first, since the default mode can be selected only once
    // the entries are there.
    Zuzov->Modes.FillCombo(cb_ModeRglt);
    cFonctions::SelectComboItem(cb_ModeRglt, Zuzov->DefaultMode, true);
    for (QLineEdit* e :
         {ch_ChqNum, ch_ChqBanque, ch_ChqCompte, ch_ChqLibBanque, ch_ChqTireur, ch_NumQuittance})
        e->clear();
    ch_DateTransmission->clear();
    ch_DateQuittance->clear();
    ch_Obs->clear();
    const QString zero = MoneyText(0, QStringLiteral(" €"));
    ch_ChqMontantTOT->setText(zero);
    ch_MontantPercu->setText(zero);
    ch_MontantDu->setText(zero);
}

// Completes a blank form for a new payment. Runs after setEditing(true) and ClearEntry, because it
// overrides what both have set.
void TFSaisie::SetNewDefaults() {
    ch_TypeVente->setText(Zuzov->TypePaiement);
    ch_Descriptif->setText(Zuzov->RefText);
    ch_MontantTotal->setText(MoneyText(Zuzov->Montant, QStringLiteral(" €")));
    ch_MontantPaiement->setText(MoneyText(Zuzov->Montant));
    // Replaces the zeros ClearEntry wrote as received and due amounts by the real totals.
    showTotals();
    ch_DatePaiement->SetDate(QDate::currentDate());
    ch_ChqTireur->setText(Zuzov->DefaultTireur);
    // The text is a placeholder that ReadEntry does not store for a new payment. The field belongs
    // to group 1, so disabling it before setEditing(true) would be undone.
    if (Zuzov->AutoQuittance) {
        ch_NumQuittance->setText(QStringLiteral("<Automatique>"));
        ch_NumQuittance->setEnabled(false);
    }
}

void TFSaisie::Bt_NewClick() {
    if (!Zuzov->DroitAjout)
        return;
    // Null marks the entry as new: Bt_SaveClick creates a payment for it and Validate counts all
    // existing payments in full.
    Current = nullptr;
    setEditing(true);
    ClearEntry();
    SetNewDefaults();
    ch_AgentMat->setFocus();
}

// Keeps Current, so saving updates that payment. The conditions of ApplyRights are tested again
// here, so a direct call obeys them too.
void TFSaisie::Bt_ModClick() {
    if (!Current || !Zuzov->DroitModif || Current->Locked())
        return;
    setEditing(true);
    // setEditing has just enabled the number with the rest of group 1; with automatic numbering it
    // must stay as shown.
    if (Zuzov->AutoQuittance)
        ch_NumQuittance->setEnabled(false);
    ch_AgentMat->setFocus();
}

// The grid is disabled while editing, so its current row is still the one selected before. The
// payment itself is not changed until ReadEntry, so showing it again is enough to drop what was
// typed. Row 0 means there was no payment to return to.
void TFSaisie::Bt_CancelClick() {
    setEditing(false);
    const int row = StringGrid->currentRow();
    Current = row > 0 ? static_cast<TPaiement*>(TStyle::RowObject(StringGrid, row)) : nullptr;
    ShowPayment(Current);
}

// Asks first, then deletes through the list. The grid is refilled only after a successful delete
// and then selects the first remaining payment.
void TFSaisie::Bt_DelClick() {
    if (!Current || !Zuzov->DroitSuppr)
        return;
    if (cFonctions::Confirm(
            QStringLiteral("Confirmez-vous la suppression du paiement courant pour ") +
            Current->REF_TXT_P + QStringLiteral(" ?")) == dialogs::mrNo)
        return;
    if (!Zuzov->Paiements.DeletePayment(Current))
        return; // a failed delete leaves the payment listed
    // Drops the pointer to the deleted payment before anything else can use it; FillGrid chooses
    // the next one.
    Current = nullptr;
    FillGrid(false);
}

// Checks the entry in order and stops at the first refusal, with a message and the focus on the
// field concerned. Exceeding the maximum for cheques or cash gives a notice but does not refuse.
// It changes no payment.
bool TFSaisie::Validate() {
    // Returns false so that each check can report, set the focus and leave in one statement.
    auto refuse = [](const QString& message, QWidget* focus) {
        cFonctions::ShowError(message);
        focus->setFocus();
        return false;
    };
    if (ch_AgentMat->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Le matricule n'est pas renseigné."), ch_AgentMat);
    if (ch_AgentService->text().isEmpty())
        return refuse(QStringLiteral("Le service n'est pas renseigné."), ch_AgentService);
    if (ch_DatePaiement->DateAsString().isEmpty())
        return refuse(QStringLiteral("La date de saisie n'est pas renseignée."), ch_DatePaiement);
    const Cents amount = CentsFromText(ch_MontantPaiement->text());
    if (amount == 0)
        return refuse(QStringLiteral("Le montant du paiement n'est pas renseignée."),
                      ch_MontantPaiement);
    // The payment being modified is left out, since its old amount is about to be replaced. With
    // 10000 to pay and 5000 in other payments, 5000 is accepted and 5001 refused.
    if (Zuzov->Paiements.TotalExcept(Current) + amount > Zuzov->Montant)
        return refuse(QStringLiteral("Le montant total perçu est supérieur au montant dû."),
                      ch_MontantPaiement);
    if (cb_ModeRglt->currentIndex() < 0 || cb_ModeRglt->currentText().isEmpty())
        return refuse(QStringLiteral("Le mode de règlement n'est pas renseigné."), cb_ModeRglt);
    const QString date = ch_DatePaiement->DateAsString();
    const QString shown = cFonctions::FormatYyyymmdd(date, QStringLiteral("dd/MM/yyyy"));
    // The date decides whether the period is still open: 1 is refused with a message about later
    // deposit slips, 2 with one about a closed balance.
    const int closed = Zuzov->ClosedAfter(date);
    if (closed == 1)
        return refuse(
            QStringLiteral("Il existe des bordereaux de remise de paiements ultérieur au ") +
                shown +
                QStringLiteral(",\r\nCe paiement ferait parti d'un borderau qui est déjà "
                               "transmis à la Trésorerie Générale"),
            ch_DatePaiement);
    if (closed == 2)
        return refuse(QStringLiteral("La balance des comptes est déjà cloturée pour cette "
                                     "période.\r\nImpossible d'enregistrer un paiement au") +
                          shown +
                          QStringLiteral("\r\nCe paiement ferai parti d'un bordereau et d'une "
                                         "balance déjà emis."),
                      ch_DatePaiement);
    // Only kinds 1 (cheque) and 2 (cash) have a maximum, and a maximum of 0 means no limit. For
    // cheques with a maximum of 50000, 45000 waiting and 6000 entered, the sum of 51000 exceeds it
    // and maximum becomes 50000; 5000 entered would just fit.
    const qint32 kind = Zuzov->Modes.KindOf(cb_ModeRglt->currentText());
    const Cents waiting = TListPaiement::UnassignedTotal(kind);
    Cents maximum = 0;
    if (Zuzov->MaxCheques != 0 && kind == 1 && amount + waiting > Zuzov->MaxCheques)
        maximum = Zuzov->MaxCheques;
    else if (Zuzov->MaxEspeces != 0 && kind == 2 && amount + waiting > Zuzov->MaxEspeces)
        maximum = Zuzov->MaxEspeces;
    // Informs the user and carries on: the result is still true and the payment gets saved.
    if (maximum != 0)
        dialogs::MessageDlg(
            QStringLiteral("Le montant maximum de la régie ") + Zuzov->LibRegie +
                QStringLiteral(", fixé à ") + MoneyText(maximum, QStringLiteral("€")) +
                QStringLiteral(" est dépassé avec ce paiement.\r\nCependant ce paiement est quand "
                               "même enregistré. Il faudrait effectuer un bordereau d'envoi à la "
                               "Trésorerie Générale, pour diminuer le montant des paiements à "
                               "transmettre."),
            dialogs::mtCustom, {dialogs::mbOK}, 0, this);
    return true;
}

// Copies session values and fields into p, overwriting it in place. Call it after Validate, as it
// checks nothing itself; if the save then fails, the caller has to restore the list.
void TFSaisie::ReadEntry(TPaiement& p) {
    p.ID_R = Zuzov->Regie;
    // An ID of -1 marks a payment not yet stored. The date of entry is set just then, so later
    // changes keep it.
    if (p.ID_P == -1)
        p.DT_SAISIE_P = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    p.DT_PAIE_P = ch_DatePaiement->DateAsString();
    p.QUITT_DT_P = ch_DateQuittance->DateAsString();
    p.MONTANT_P = CentsFromText(ch_MontantPaiement->text());
    p.REF_P = Zuzov->RefNum;
    p.REF_TXT_P = Zuzov->RefText;
    p.REF_TYPE_P = Zuzov->RefType;
    p.TYPE_P = Zuzov->TypePaiement;
    p.CHQ_TIREUR_P = ch_ChqTireur->text();
    p.CHQ_COMPTE_P = ch_ChqCompte->text();
    p.CHQ_NUM_P = ch_ChqNum->text();
    p.CHQ_BANQUE_P = ch_ChqLibBanque->text();
    p.CHQ_BANQ_NUM_P = ch_ChqBanque->text();
    p.STATUT_P = 0;
    p.OBS_P = ch_Obs->toPlainText();
    p.SERVICE_P = ch_AgentService->text();
    p.AGENT_P = ch_AgentNom->text();
    p.AGENT_MAT_P = ch_AgentMat->text().trimmed().toInt();
    // Label, kind and ID build on each other: the kind is looked up by the label, and the ID by
    // label and kind.
    p.LIB_M = cb_ModeRglt->currentText();
    p.TYPE_M = Zuzov->Modes.KindOf(p.LIB_M);
    p.ID_M = Zuzov->ModeId(p.LIB_M, p.TYPE_M);
    // The results are not used; p keeps the type and service as text.
    Zuzov->TypeId(p.TYPE_P);
    Zuzov->ServiceId(p.SERVICE_P);
    // An automatic number is drawn in the insert's own transaction (TPaiement.Insert).
    if (!(p.ID_P == -1 && Zuzov->AutoQuittance))
        p.QUITT_NUM_P = ch_NumQuittance->text();
}

// Validates, writes the fields into a new or the current payment, saves it and refills the grid,
// which also ends editing. When validation refuses, the form stays in editing with the input
// untouched.
void TFSaisie::Bt_SaveClick() {
    if (!Validate())
        return;
    // Taken once at the start, because Current is reassigned further down.
    const bool isNew = Current == nullptr;
    if (isNew && !Zuzov->DroitAjout)
        return;
    // Owns a new payment until the list takes it over; if the save fails, it is freed on return
    // and never enters the list.
    std::unique_ptr<TPaiement> fresh;
    TPaiement* p = Current;
    if (isNew) {
        fresh = std::make_unique<TPaiement>();
        p = fresh.get();
    }
    ReadEntry(*p);
    // An automatic receipt number is requested for new payments only; a modified one keeps its
    // number.
    const bool saved = p->Save(isNew && Zuzov->AutoQuittance);
    if (saved && isNew) {
        // Ownership moves to the list, and Add returns the plain pointer to the same object.
        Current = Zuzov->Paiements.Add(std::move(fresh));
    } else if (!saved) {
        // The list goes back to what the database holds: a new payment that was refused
        // leaves it, a refused change is undone.
        Zuzov->Paiements.Load(Zuzov->RefType, Zuzov->RefNum, Zuzov->TypePaiement, Zuzov->RefText,
                              Zuzov->Montant, Zuzov->DefaultAgent, Zuzov->DefaultTireur,
                              Zuzov->Text1, Zuzov->Text2);
        // Keeps no pointer from before the reload; FillGrid sets Current from the reloaded list.
        Current = nullptr;
    }
    // After a successful save the last row is selected, which is where Add puts a new payment;
    // after a failure it is the first.
    FillGrid(saved);
}

// The popup is a window of its own, so it is closed before the form goes.
void TFSaisie::Bt_CloseClick() {
    Popup->close();
    // Ends exec with 2, which differs from both Rejected (0) and Accepted (1). The dialog is
    // hidden, not deleted.
    done(2);
}

// Prints the receipt of Current. Report fields are supplied after Reset, the session's first and
// then the payment's.
void TFSaisie::Bt_PrintQuitClick() {
    // Read before anything else, so that it reflects the key at the moment of the click.
    const bool shift = ShiftHeld();
    if (!Current || !Reportgen)
        return;
    Reportgen->Reset();
    Zuzov->AddReportFields();
    Current->AddReportFields();
    // Looked up in the current working directory, so the layout file has to be there.
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("RGQuittance.Eta"));
    const bool exists = QFile::exists(file);
    // Mode 1 needs an existing layout and no Shift; otherwise mode 3 opens the designer. For a
    // user without the right to modify, Shift with an existing layout falls back to 1, and a
    // missing layout ends with the error.
    int mode = exists && !shift ? 1 : 3;
    // The shared receipt layout opens in the designer only for those who may modify.
    if (mode == 3 && !Zuzov->DroitModif) {
        if (!exists) {
            cFonctions::ShowError(QStringLiteral("Le modèle de quittance \"RGQuittance.Eta\" est "
                                                 "introuvable."));
            return;
        }
        mode = 1;
    }
    Reportgen->Run(mode, file, 1, QString(), QString());
}

// Looks up the number typed. An empty field changes nothing, so name and service typed by hand
// stay; an unknown number, or text that is not a number (read as 0), goes to ShowAgent as whatever
// the lookup finds, usually null.
void TFSaisie::ch_AgentMatExit() {
    if (!Zuzov || ch_AgentMat->text().trimmed().isEmpty())
        return;
    ShowAgent(Zuzov->Agents.FindByMatricule(ch_AgentMat->text().trimmed().toInt()));
}

// Null empties all three fields, so an unknown number does not stay beside another agent's name.
// The agent is only read and remains owned by its list.
void TFSaisie::ShowAgent(const TAgent* agent) {
    ch_AgentMat->setText(agent ? QString::number(agent->Matricule) : QString());
    ch_AgentNom->setText(agent ? agent->Nom : QString());
    ch_AgentService->setText(agent ? agent->Service : QString());
}

// Runs when any of the three cheque fields is left, because the cheque total depends on all of
// them together.
void TFSaisie::ch_ChqNumExit() {
    ch_ChqMontantTOT->setText(MoneyText(
        TZuzov::ChequeTotal(ch_ChqNum->text(), ch_ChqCompte->text(), ch_ChqBanque->text()),
        QStringLiteral(" €")));
    // An unknown bank number leaves the bank name as typed.
    if (const TBanque* b = Zuzov->Banques.FindByNumber(ch_ChqBanque->text()))
        ch_ChqLibBanque->setText(b->Nom);
}

// Offers the bank list when the typed name is not known. Opening the popup takes the focus and can
// trigger this handler again, hence the test that it is not already visible. An empty name is
// accepted without asking.
void TFSaisie::ch_ChqLibBanqueExit() {
    const QString name = ch_ChqLibBanque->text();
    if (!name.isEmpty() && !Zuzov->Banques.FindByName(name) && !Popup->isVisible())
        Bt_SelBanqueClick(ch_ChqLibBanque);
}

// Call it last, after callbacks, headers and rows are set, since showing the popup fits its
// columns to the content.
void TFSaisie::ShowPopupAt(QWidget* control) {
    Popup->SetColor(Zuzov->Color);
    // A window already visible would get no new show event, and so no new column widths or
    // selection.
    Popup->close();
    QPoint at = control->mapToGlobal(QPoint(0, 0));
    // For a text field the popup opens below it, 20 being the height the fields are given; for a
    // button it opens at the button's own corner.
    if (qobject_cast<QLineEdit*>(control))
        at.ry() += 20;
    Popup->move(at);
    Popup->show();
    // Set again because some window managers choose their own position when a window appears.
    Popup->move(at);
}

// Fills the shared popup with the agents. As in the other two pickers, the order is close,
// callbacks, headers, rows, show.
void TFSaisie::Bt_SelAgentClick() {
    Popup->close();
    // The popup calls whichever callbacks are set, so one left by the service picker would also
    // write into the service field.
    Popup->OnSelectText = nullptr;
    Popup->OnSelectObject = [this](void* o) {
        // A row without an object leaves the agent as it is.
        if (o)
            ShowAgent(static_cast<TAgent*>(o));
    };
    Popup->SetCaption(QStringLiteral("Sélection d'un agent"));
    Popup->SetHeaders(
        {QStringLiteral("Matricule"), QStringLiteral("Agent"), QStringLiteral("Service")});
    for (int i = 0; i < Zuzov->Agents.Count(); ++i) {
        TAgent* a = Zuzov->Agents.Items(i);
        // The row refers to the agent owned by Zuzov->Agents, so that list must not change while
        // the popup is open.
        Popup->AddRow({QString::number(a->Matricule), a->Nom, a->Service}, a);
    }
    ShowPopupAt(Bt_SelAgent);
}

// Services are plain strings, so the choice comes back as text and not as an object. It replaces
// the service alone; agent number and name stay.
void TFSaisie::Bt_SelServiceClick() {
    Popup->close();
    Popup->OnSelectObject = nullptr;
    Popup->OnSelectText = [this](const QString& label) {
        if (!label.isEmpty())
            ch_AgentService->setText(label);
    };
    Popup->SetCaption(QStringLiteral("Sélection d'un service"));
    Popup->SetHeaders({QStringLiteral("Service")});
    for (const QString& s : Zuzov->Services)
        Popup->AddText(s);
    ShowPopupAt(Bt_SelService);
}

// Used by the button, by F2 and by leaving the name field. The choice sets the bank's name and
// leaves the bank number of the cheque as it is.
void TFSaisie::Bt_SelBanqueClick(QWidget* at) {
    Popup->close();
    Popup->OnSelectText = nullptr;
    Popup->OnSelectObject = [this](void* o) {
        if (o)
            ch_ChqLibBanque->setText(static_cast<TBanque*>(o)->Nom);
    };
    Popup->SetCaption(QStringLiteral("Sélection d'une banque"));
    Popup->SetHeaders({QStringLiteral("Banque"), QStringLiteral("Code")});
    // The text already in the field narrows the list to the banks that match it.
    const QString filter = ch_ChqLibBanque->text();
    for (int i = 0; i < Zuzov->Banques.Count(); ++i) {
        TBanque* b = Zuzov->Banques.Items(i);
        if (b->Matches(filter))
            Popup->AddRow({b->Nom, QString::number(b->Code)}, b);
    }
    // Without a given control the popup opens at the bank button; with the name field it opens
    // below that field.
    ShowPopupAt(at ? at : Bt_SelBanque);
}

// Blocks until the form is closed and returns its result, 2 for Bt_CloseClick. The form is built
// on first use and then reused.
int ShowSaisieForm() {
    if (!FSaisie)
        FSaisie = new TFSaisie;
    return FSaisie->exec();
}

// Works without a form too, as deleting null does nothing. Resetting the pointer makes the next
// ShowSaisieForm build a new form.
void CloseSaisieForm() {
    delete FSaisie;
    FSaisie = nullptr;
}

} // namespace tillcore
