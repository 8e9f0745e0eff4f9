/*
 * Turns column widths into percentages, lets them be typed in a grid and turns them back into
 * widths. Fill writes the output of ColumnShares into Grid; each change of a cell then runs
 * Recompute, which shows the sum from SharesTotal in the one-row GridTotal. Shares travel as text
 * with a comma and one decimal, and the test for 100 compares that text, not a number. m_filling
 * silences Recompute while the code itself writes cells. Validate accepts the dialog only at
 * "100,0"; after that the caller passes Shares() to NewWidths.
 */
#include "UTailleCol.h"

#include "UDesignerForms.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace reportgen {
namespace {

// Rounds before formatting, so 12.34 gives "12,3". The text does not depend on the system locale,
// which lets callers compare it with "100,0".
QString OneDecimal(double value) {
    return QString::number(std::round(value * 10.0) / 10.0, 'f', 1).replace(u'.', u',');
}

// Takes a comma or a point. Unreadable or empty text gives 0.0, which a caller can tell from a
// typed 0 only through ok.
double ReadShare(const QString& text, bool* ok = nullptr) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// Only digits, the comma, Backspace and Return reach the cell; a point becomes a comma.
class TShareDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The view asks for a new editor for each cell edit, so the filter is installed here every
    // time. The parent lies inside the dialog, so its window() is the dialog, whose eventFilter
    // sorts the keys.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(e))
            line->installEventFilter(parent->window());
        return e;
    }
};

} // namespace

// The last share is 100 minus the rounded others, not its own width over total. Widths 100, 100,
// 100 of 300 give 33.3 and 33.3, sum 66.6, then "33,4". With total at 0 or below the others are
// "0,0" and the last is "100,0"; no widths give an empty list.
QStringList ColumnShares(const QList<int>& widths, int total) {
    QStringList shares;
    double sum = 0.0;
    for (int i = 0; i + 1 < widths.size(); ++i) {
        const double share = total > 0 ? std::round(widths[i] * 1000.0 / total) / 10.0 : 0.0;
        sum += share;
        shares << OneDecimal(share);
    }
    if (!widths.isEmpty())
        shares << OneDecimal(100.0 - sum);
    return shares;
}

// One share at 0 is enough for "###", since ReadShare returns 0.0 for unreadable text as well.
// OneDecimal absorbs the binary error of the sum: 33.3 + 33.3 + 33.4 comes out as exactly "100,0".
QString SharesTotal(const QStringList& shares) {
    double sum = 0.0;
    for (const QString& s : shares) {
        const double v = ReadShare(s);
        if (v == 0.0)
            return QStringLiteral("###");
        sum += v;
    }
    return OneDecimal(sum);
}

// Each width is rounded on its own: of 300, "33,3" is 99.9 and "33,4" is 100.2, both 100. An
// unreadable share gives width 0.
QList<int> NewWidths(const QStringList& shares, int total) {
    QList<int> widths;
    for (const QString& s : shares)
        widths << int(std::lround(total * ReadShare(s) / 100.0));
    return widths;
}

TFTailleCol::TFTailleCol(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FTailleCol"));
    setWindowTitle(QStringLiteral("Taille des colonnes..."));
    auto* v = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 2, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Colonne n°"), QStringLiteral("Taille (%)")});
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(0, 68);
    Grid->setColumnWidth(1, 97);
    Grid->verticalHeader()->setDefaultSectionSize(18);
    Grid->setItemDelegate(new TShareDelegate(Grid));
    Grid->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; font-weight: bold; }")
            .arg(ColorFromBgr(11065576).name()));
    v->addWidget(Grid, 1);
    // Same column widths as Grid, so that the sum stands under the shares.
    GridTotal = new QTableWidget(1, 2, this);
    GridTotal->horizontalHeader()->hide();
    GridTotal->verticalHeader()->hide();
    GridTotal->setColumnWidth(0, 68);
    GridTotal->setColumnWidth(1, 97);
    GridTotal->setFixedHeight(24);
    GridTotal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* label = new QTableWidgetItem(QStringLiteral("Total"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setForeground(Qt::blue);
    GridTotal->setItem(0, 0, label);
    // Recompute writes into this cell without testing for null, so it must exist before the first
    // change in Grid.
    GridTotal->setItem(0, 1, new QTableWidgetItem);
    v->addWidget(GridTotal);
    auto* h = new QHBoxLayout;
    bt_Valide = new QPushButton(QStringLiteral("Valider"), this);
    bt_Annule = new QPushButton(QStringLiteral("Annuler"), this);
    // Return moves to the next row in this dialog; an auto-default button would take it as a
    // click.
    bt_Valide->setAutoDefault(false);
    bt_Annule->setAutoDefault(false);
    h->addStretch();
    h->addWidget(bt_Valide);
    h->addWidget(bt_Annule);
    v->addLayout(h);
    connect(bt_Valide, &QPushButton::clicked, this, &TFTailleCol::Validate);
    connect(bt_Annule, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::itemChanged, this, [this] { Recompute(); });
    resize(200, 260);
    if (Globals().Param)
        InitForm(*Globals().Param, this);
}

void TFTailleCol::Fill(const QList<int>& widths, int total) {
    // setItem raises itemChanged, so without the flag Recompute would run on a half-filled grid.
    // One call at the end does the work.
    m_filling = true;
    const QStringList shares = ColumnShares(widths, total);
    Grid->setRowCount(int(shares.size()));
    for (int r = 0; r < shares.size(); ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Enabled but not editable: the column numbers cannot be typed over.
        number->setFlags(Qt::ItemIsEnabled);
        QFont bold = number->font();
        bold.setBold(true);
        number->setFont(bold);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(ColorFromBgr(11065576));
        Grid->setItem(r, 0, number);
        auto* share = new QTableWidgetItem(shares[r]);
        share->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(r, 1, share);
    }
    m_filling = false;
    Recompute();
}

QStringList TFTailleCol::Shares() const {
    QStringList list;
    // A cell without an item counts as empty text, which SharesTotal turns into "###".
    for (int r = 0; r < Grid->rowCount(); ++r)
        list << (Grid->item(r, 1) ? Grid->item(r, 1)->text() : QString());
    return list;
}

void TFTailleCol::Recompute() {
    if (m_filling)
        return;
    const QString total = SharesTotal(Shares());
    QTableWidgetItem* cell = GridTotal->item(0, 1);
    cell->setText(total);
    QFont bold = cell->font();
    bold.setBold(true);
    cell->setFont(bold);
    cell->setTextAlignment(Qt::AlignCenter);
    // Green announces what Validate will compare, on the values as typed so far.
    cell->setForeground(total == QStringLiteral("100,0") ? Qt::darkGreen : Qt::red);
}

void TFTailleCol::Validate() {
    // The cells are first rewritten with one decimal, so the sum judged is that of the values
    // shown. Three times "33,33" adds up to 99.99 and reads "100,0" while typing; here they become
    // "33,3" and the total "99,9", which is refused.
    m_filling = true;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        bool ok = false;
        const double v = ReadShare(Grid->item(r, 1)->text(), &ok);
        Grid->item(r, 1)->setText(OneDecimal(ok ? v : 0.0));
    }
    m_filling = false;
    Recompute();
    const QString total = GridTotal->item(0, 1)->text();
    if (total == QStringLiteral("###")) {
        dialogs::MessageDlg(QStringLiteral("Au moins une valeur saisie est incorrecte..."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    if (total != QStringLiteral("100,0")) {
        dialogs::MessageDlg(QStringLiteral("Le pourcentage total doit être égal à 100..."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    accept();
}

// True swallows the key, false lets the cell editor have it. Return goes down one row and from the
// last row back to the first. Anything not listed, such as letters or Ctrl+V, ends at the final
// return.
bool TFTailleCol::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!line)
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const int row = Grid->currentRow();
        Grid->setCurrentCell(row + 1 < Grid->rowCount() ? row + 1 : 0, 1);
        return true;
    }
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
        key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab)
        return false;
    const QString text = key->text();
    if (text == QStringLiteral(".") || text == QStringLiteral(",")) {
        // Inserted at the caret by hand, because the key itself may have been a point.
        line->insert(QStringLiteral(","));
        return true;
    }
    if (text.size() == 1 && text[0].isDigit())
        return false;
    return true;
}

} // namespace reportgen
