#pragma once
// The grid style of the payment library: string grids whose row 0 holds the headers (drawn
// as fixed cells), a row's object kept on its first cell, columns fitted to their widest text
// in bold, and the cell drawing with per-column alignments.

#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableWidget;

namespace tillcore {

class TStyle {
public:
    static void SetHeaders(QTableWidget* grid, const QStringList& headers);
    static void AddRow(QTableWidget* grid, const QStringList& texts, void* object);
    static void AddTextRow(QTableWidget* grid, const QString& text);
    static int FitColumn(QTableWidget* grid, int column);
    static int FitColumns(QTableWidget* grid);
    static void* RowObject(QTableWidget* grid, int row);
    // A grid as the forms use it: whole-row selection, rows 20 pixels, no Qt headers; cells
    // drawn by DrawGridCell with these alignments (0 left, 1 right, 2 centred).
    static void Prepare(QTableWidget* grid, const QList<int>& alignments);
};

// TStyle.DrawGridCell as an item delegate.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    TGridCellDelegate(const QList<int>& alignments, QObject* parent)
        : QStyledItemDelegate(parent), alignments_(alignments) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QList<int> alignments_;
};

} // namespace tillcore
