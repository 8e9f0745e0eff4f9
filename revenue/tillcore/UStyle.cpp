/*
 * Builds and draws text grids in which row 0 is an ordinary item row that plays the header.
 * Prepare sets the look once and installs the delegate; SetHeaders then empties the grid and
 * writes row 0, and AddRow appends below it, so it has to come after SetHeaders. The object given
 * to AddRow travels as a raw pointer on the first cell, and RowObject hands it back. Fitting
 * measures in bold because paint draws the header and the selected row in bold.
 */
#include "UStyle.h"

#include "UColor.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

namespace tillcore {

namespace {
constexpr int ObjectRole = Qt::UserRole + 1;
}

void TStyle::Prepare(QTableWidget* grid, const QList<int>& alignments) {
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setMinimumSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(true);
    grid->setItemDelegate(new TGridCellDelegate(alignments, grid));
    grid->setProperty("fixedColor", QColor(192, 192, 192));
}

void TStyle::SetHeaders(QTableWidget* grid, const QStringList& headers) {
    grid->clear();
    grid->setRowCount(1);
    grid->setColumnCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c)
        grid->setItem(0, c, new QTableWidgetItem(headers.at(c)));
}

// Missing texts become empty cells and surplus ones are dropped. The grid stores only the pointer,
// so the object must outlive the row or the grid must be refilled first.
void TStyle::AddRow(QTableWidget* grid, const QStringList& texts, void* object) {
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(texts.value(c)));
    if (grid->columnCount() > 0)
        grid->item(row, 0)->setData(ObjectRole, QVariant::fromValue(object));
}

void TStyle::AddTextRow(QTableWidget* grid, const QString& text) {
    AddRow(grid, {text}, nullptr);
}

// Null comes back for a negative row, a row past the end, the header row and rows made by
// AddTextRow, so callers need a single test.
void* TStyle::RowObject(QTableWidget* grid, int row) {
    const QTableWidgetItem* item = row >= 0 ? grid->item(row, 0) : nullptr;
    return item ? item->data(ObjectRole).value<void*>() : nullptr;
}

int TStyle::FitColumn(QTableWidget* grid, int column) {
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int width = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (const QTableWidgetItem* item = grid->item(r, column))
            width = std::max(width, fm.horizontalAdvance(item->text()));
    // A widest text of 60 pixels returns 65 and sets the column to 70; FitColumns therefore totals
    // 5 pixels per column less than the widths set.
    width += 5;
    // Qt's cell takes its grid line and the text inset of the drawing on top of that width.
    grid->setColumnWidth(column, width + 5);
    return width;
}

int TStyle::FitColumns(QTableWidget* grid) {
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        total += FitColumn(grid, c);
    return total;
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* grid = qobject_cast<const QTableWidget*>(parent());
    // Header wins over selection: a selected row 0 keeps its grey fill and black ink.
    const bool header = index.row() == 0;
    const bool selected = option.state & QStyle::State_Selected;
    QFont font = option.font;
    font.setBold(header || selected);
    QColor fill = grid ? grid->palette().color(QPalette::Base) : QColor(Qt::white);
    QColor ink = Qt::black;
    if (header)
        fill = grid ? grid->property("fixedColor").value<QColor>() : QColor(192, 192, 192);
    else if (selected)
        ink = rtl::TColorToQColor(11558954);
    painter->save();
    painter->fillRect(option.rect, fill);
    const QRect textRect = option.rect.adjusted(2, 2, -2, -2);
    Qt::Alignment align = Qt::AlignLeft;
    // Columns beyond the alignment list fall back to left, as does a value other than 1 or 2.
    if (header)
        align = Qt::AlignHCenter;
    else if (index.column() < alignments_.size())
        align = alignments_.at(index.column()) == 1   ? Qt::AlignRight
                : alignments_.at(index.column()) == 2 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
    painter->setFont(font);
    painter->setPen(ink);
    const QString text =
        QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter->restore();
}

} // namespace tillcore
