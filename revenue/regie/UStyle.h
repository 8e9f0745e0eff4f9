#pragma once
// The cash desk's one drawing style: link-like action labels (highlighted under the mouse),
// grid cells, task-tree nodes and pop-up menu items.

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStyledItemDelegate>

class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QWidget;

namespace regie {

class TStyle {
public:
    static inline const QColor Hot = QColor(0x2A, 0x60, 0xB0);   // highlighted text
    static inline const QColor Plain = QColor(0x5B, 0x5B, 0x5B); // resting text

    // The mouse-enter look of an enabled label (hot colour, bold, underlined), and the rest.
    static void HighlightLabel(QWidget* label);
    static void PlainLabel(QWidget* label);
    // A flat push button drawn as a label that highlights while the mouse is over it.
    static QPushButton* ActionLabel(const QString& text, QWidget* parent);

    // Grid cells drawn by DrawGridCell; alignments: one code per column, 0 left, 1 right,
    // 2 centred (left for a column without one).
    static void StyleGrid(QTableWidget* grid, const QList<int>& alignments = {});
    static void StyleTree(QTreeWidget* tree);
    // Menu items: "Verdana" 12 points on blue, white text, bold when selected.
    static void StyleMenu(QMenu* menu);
    // The program's pictures, drawn at the size asked: "BO" slips, "JO" journal, "BA" balance,
    // "OPT" options, "AIDE" help; an empty picture for another name.
    static QPixmap Picture(const QString& name, int size = 24);
};

// DrawGridCell: the cell filled with the grid's colour, its text inset by 2 pixels, cut with an
// ellipsis, selected cells in the hot colour and bold.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    TGridCellDelegate(const QList<int>& alignments, QObject* parent)
        : QStyledItemDelegate(parent), alignments_(alignments) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    Qt::Alignment AlignmentOf(int column) const;

private:
    QList<int> alignments_;
};

// DrawTreeNode: nodes with children bold, hot or selected nodes in the hot colour.
class TTreeNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace regie
