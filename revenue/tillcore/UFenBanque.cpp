/*
 * Edits the bank list held by Zuzov->Banques through a grid whose rows carry pointers to the
 * TBanque objects. Selecting a row copies its bank into the fields; saving copies the fields back
 * and updates the bank, or inserts a new one when the identifier field holds the automatic marker.
 * After an insert, update or delete the list is loaded again and the grid refilled from it. Row 0
 * holds the headings, so banks start at row 1.
 */
#include "UFenBanque.h"
#include "Dialogs.h"

#include "QVNumericEdit.h"
#include "UColor.h"
#include "UStyle.h"
#include "UZuzov.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace tillcore {

namespace {
// Bt_NewClick puts this text in ch_ID and Bt_SaveClick compares against it to choose insert over
// update. The field is disabled, so the user cannot type over it.
const QString Automatic = QStringLiteral("<automatique>");

void linkStyle(QPushButton* b) {
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: #5B5B5B; border: none; text-align: left; }"
        "QPushButton:hover { color: #2A60B0; font-weight: bold; text-decoration: underline; }"));
}
} // namespace

TFenBanque::TFenBanque(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FenBanque"));
    setWindowTitle(QStringLiteral("Gestion des banques"));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(613, 479);
    setAutoFillBackground(true);
    if (Zuzov) {
        QPalette p = palette();
        p.setColor(QPalette::Window, rtl::TColorToQColor(rtl::TColor(Zuzov->Color)));
        setPalette(p);
    }
    auto label = [this](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, 140, 20);
    };
    label(QStringLiteral("Identifiant :"), 8, 10);
    ch_ID = new QLineEdit(this);
    ch_ID->setObjectName(QStringLiteral("ch_ID"));
    ch_ID->setAlignment(Qt::AlignRight);
    ch_ID->setEnabled(false);
    ch_ID->setGeometry(150, 10, 100, 20);
    label(QStringLiteral("Code :"), 8, 36);
    Ch_Code = new commun::TQVNumericEdit(this);
    Ch_Code->setObjectName(QStringLiteral("Ch_Code"));
    Ch_Code->setGeometry(150, 36, 100, 20);
    label(QStringLiteral("Libellé de la banque :"), 8, 62);
    ch_Lib = new QLineEdit(this);
    ch_Lib->setObjectName(QStringLiteral("ch_Lib"));
    ch_Lib->setGeometry(150, 62, 330, 20);
    StringGrid = new QTableWidget(this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setGeometry(8, 94, 472, 340);
    TStyle::Prepare(StringGrid, {0, 1});
    Bt_New = new QPushButton(QStringLiteral("Nouveau"), this);
    Bt_Save = new QPushButton(QStringLiteral("Enregistrer"), this);
    Bt_Del = new QPushButton(QStringLiteral("Supprimer"), this);
    Bt_Close = new QPushButton(QStringLiteral("Fermer"), this);
    int y = 10;
    for (QPushButton* b : {Bt_New, Bt_Save, Bt_Del}) {
        b->setGeometry(496, y, 110, 22);
        y += 28;
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(8, 442, 598, 2);
    Bt_Close->setGeometry(496, 450, 110, 22);
    Bt_New->setObjectName(QStringLiteral("Bt_New"));
    Bt_Save->setObjectName(QStringLiteral("Bt_Save"));
    Bt_Del->setObjectName(QStringLiteral("Bt_Del"));
    Bt_Close->setObjectName(QStringLiteral("Bt_Close"));
    for (QPushButton* b : {Bt_New, Bt_Save, Bt_Del, Bt_Close})
        linkStyle(b);
    connect(Bt_New, &QPushButton::clicked, this, &TFenBanque::Bt_NewClick);
    connect(Bt_Save, &QPushButton::clicked, this, &TFenBanque::Bt_SaveClick);
    connect(Bt_Del, &QPushButton::clicked, this, &TFenBanque::Bt_DelClick);
    connect(Bt_Close, &QPushButton::clicked, this, &TFenBanque::Bt_CloseClick);
    connect(StringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                // Cell changes that arrive while FillGrid is still adding rows are ignored; it
                // shows the chosen bank itself at the end.
                if (filling_)
                    return;
                // The heading row cannot be chosen: going from row 3 to row 0 selects row 3 again.
                // With no earlier bank row, StringGridSelectCell ignores row 0.
                if (row == 0 && previous > 0) {
                    StringGrid->selectRow(previous);
                    return;
                }
                StringGridSelectCell(row);
            });
    FillGrid(1);
    dialogs::FitToScreen(this);
}

// Selects the requested row once the grid is filled, cut down to the last one: with 4 banks the
// grid has 5 rows, so a request for 5 gives 4. With no banks only row 0 is left and nothing is
// selected.
void TFenBanque::FillGrid(int row) {
    filling_ = true;
    TStyle::SetHeaders(StringGrid,
                       {QStringLiteral("Libellé de la banque"), QStringLiteral("Code banque")});
    if (Zuzov)
        for (int i = 0; i < Zuzov->Banques.Count(); ++i) {
            TBanque* b = Zuzov->Banques.Items(i);
            TStyle::AddRow(StringGrid, {b->Nom, QString::number(b->Code)}, b);
        }
    TStyle::FitColumns(StringGrid);
    filling_ = false;
    if (row >= StringGrid->rowCount())
        row = StringGrid->rowCount() - 1;
    if (row >= 1) {
        StringGrid->setCurrentCell(row, 0);
        StringGrid->selectRow(row);
        // Called directly because setCurrentCell sends no signal when that cell is already
        // current.
        ShowBank(row);
    }
}

void TFenBanque::ShowBank(int row) {
    const auto* b = static_cast<TBanque*>(TStyle::RowObject(StringGrid, row));
    if (!b)
        return;
    ch_ID->setText(QString::number(b->Id));
    Ch_Code->setText(QString::number(b->Code));
    ch_Lib->setText(b->Nom);
}

void TFenBanque::StringGridSelectCell(int row) {
    if (row >= 1)
        ShowBank(row);
}

void TFenBanque::Bt_NewClick() {
    ch_ID->setText(Automatic);
    Ch_Code->clear();
    ch_Lib->clear();
    Ch_Code->setFocus();
}

void TFenBanque::Bt_SaveClick() {
    if (ch_Lib->text().isEmpty()) {
        cFonctions::ShowError(QStringLiteral("Le libellé de la banque est obligatoire."));
        return;
    }
    const int row = StringGrid->currentRow();
    // The marker is tested before the grid row: after "Nouveau" the old row is still current, and
    // looking at the row first would overwrite that bank.
    if (ch_ID->text() == Automatic) {
        TBanque b;
        b.Code = Ch_Code->text().toInt();
        b.Nom = ch_Lib->text();
        b.Insert();
    } else if (auto* b = static_cast<TBanque*>(TStyle::RowObject(StringGrid, row)); b && row > 0) {
        b->Code = Ch_Code->text().toInt();
        b->Nom = ch_Lib->text();
        b->Update();
    } else {
        return;
    }
    // The rows still hold pointers taken from the list before this load, so FillGrid has to follow
    // at once.
    Zuzov->Banques.Load();
    FillGrid(row);
}

void TFenBanque::Bt_DelClick() {
    const int row = StringGrid->currentRow();
    // Row 0 and -1, Qt's value for no current cell, both give no bank and end the call.
    auto* b = row > 0 ? static_cast<TBanque*>(TStyle::RowObject(StringGrid, row)) : nullptr;
    if (!b)
        return;
    b->Delete();
    Zuzov->Banques.Load();
    FillGrid(1);
}

void TFenBanque::Bt_CloseClick() {
    close();
}

void ShowBanqueForm() {
    TFenBanque form;
    // exec() returns only when the dialog is closed, so the form can live on the stack.
    form.exec();
}

} // namespace tillcore
