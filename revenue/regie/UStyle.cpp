/*
 * Draws the shared look of labels, grids, trees, menus and small pictures. Labels and menus are
 * styled through style sheets, while grid cells and tree nodes are painted in full by delegates
 * that the Style functions install. An action label carries its own event filter, which calls back
 * into HighlightLabel and PlainLabel as the mouse enters and leaves. Both delegates look up their
 * parent to find the view's background colour, so they must be created with the view as parent.
 */
#include "UStyle.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace regie {

namespace {

// The disabled rule is part of both looks, so a disabled button is grey whichever sheet it
// carries. The selector names QLabel too, so plain labels can take the same sheet.
QString labelSheet(const QColor& colour, bool underline) {
    return QStringLiteral("QPushButton, QLabel { font-family: Verdana; font-weight: bold; color: %1; "
                          "text-align: left; border: none; text-decoration: %2; }"
                          "QPushButton:disabled { color: #c0c0c0; }")
        .arg(colour.name(), underline ? QStringLiteral("underline") : QStringLiteral("none"));
}

// Enter and leave switch a label between its two looks.
class THoverFilter : public QObject {
public:
    using QObject::QObject;
    // EnabledChange also returns the label to rest: a label disabled under the mouse would
    // otherwise keep its underline. One enabled again under the mouse stays plain until the next
    // Enter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && event->type() == QEvent::Enter)
            TStyle::HighlightLabel(w);
        else if (w && (event->type() == QEvent::Leave || event->type() == QEvent::EnabledChange))
            TStyle::PlainLabel(w);
        // The event is only observed; returning true would keep it from the button.
        return false;
    }
};

} // namespace

// A disabled or null label is left as it is. The "highlighted" property records the current look;
// the sheet itself does not depend on it.
void TStyle::HighlightLabel(QWidget* label) {
    if (label && label->isEnabled()) {
        label->setStyleSheet(labelSheet(Hot, true));
        label->setProperty("highlighted", true);
    }
}

// Unlike HighlightLabel this works on disabled labels, which the filter needs when EnabledChange
// reports a label just disabled.
void TStyle::PlainLabel(QWidget* label) {
    if (!label)
        return;
    label->setStyleSheet(labelSheet(Plain, false));
    label->setProperty("highlighted", false);
}

QPushButton* TStyle::ActionLabel(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    PlainLabel(b);
    // The button is the filter's parent, so the filter is deleted with it.
    b->installEventFilter(new THoverFilter(b));
    return b;
}

void TStyle::StyleGrid(QTableWidget* grid, const QList<int>& alignments) {
    // The view does not take ownership of a delegate; the grid as parent both frees it and lets
    // paint find the palette. A second call installs another delegate, and the earlier one lives
    // on until the grid goes.
    grid->setItemDelegate(new TGridCellDelegate(alignments, grid));
    QFont f = grid->horizontalHeader()->font();
    f.setBold(true);
    grid->horizontalHeader()->setFont(f);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TStyle::StyleTree(QTreeWidget* tree) {
    tree->setItemDelegate(new TTreeNodeDelegate(tree));
    // Without tracking, mouse moves reach the tree only while a button is held, and the node under
    // the pointer could not be followed.
    tree->setMouseTracking(true);
}

void TStyle::StyleMenu(QMenu* menu) {
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #0000ff; font-family: Verdana; font-size: 12pt; }"
        "QMenu::item { color: white; padding: 2px 2px 2px 22px; background: #0000ff; }"
        "QMenu::item:selected { font-weight: bold; }"));
}

// All shapes are given in a 24 by 24 square and scaled to the size asked: at 48 the factor is 2
// and the 1.6 pen draws 3.2 pixels wide. The transparent fill comes first because a new pixmap's
// content is undefined.
QPixmap TStyle::Picture(const QString& name, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    QPen pen(Hot, 1.6);
    p.setPen(pen);
    if (name == QLatin1String("BO")) {
        // A slip: a sheet with its lines and a total.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2.5, 14, 19));
        for (double y : {7.0, 10.5, 14.0})
            p.drawLine(QPointF(8, y), QPointF(16, y));
        p.drawLine(QPointF(12, 18), QPointF(16, 18));
    } else if (name == QLatin1String("JO")) {
        // A journal: an open book.
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(3, 4), QPointF(3, 19), QPointF(12, 21)}));
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(21, 4), QPointF(21, 19), QPointF(12, 21)}));
        for (double y : {9.0, 12.5})
            p.drawLine(QPointF(6, y), QPointF(10, y + 0.6)), p.drawLine(QPointF(14, y + 0.6), QPointF(18, y));
    } else if (name == QLatin1String("BA")) {
        // A balance: a beam on its post and two pans.
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(7, 20), QPointF(17, 20));
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.setBrush(QColor(0xD6, 0xE2, 0xF3));
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at
        // 180 and spanning 180 gives the lower half of the ellipse, its flat side at y 12.5 where
        // the strings end.
        p.drawChord(QRectF(1, 9, 8, 7), 180 * 16, 180 * 16);
        p.drawChord(QRectF(15, 9, 8, 7), 180 * 16, 180 * 16);
        p.drawLine(QPointF(4, 7), QPointF(2, 12.5)), p.drawLine(QPointF(4, 7), QPointF(8, 12.5));
        p.drawLine(QPointF(20, 7), QPointF(16, 12.5)), p.drawLine(QPointF(20, 7), QPointF(22, 12.5));
    } else if (name == QLatin1String("OPT")) {
        // Options: a toothed wheel.
        p.setBrush(QColor(0xD6, 0xE2, 0xF3));
        // With the origin at the centre, each turn of 45 degrees places the next tooth, and eight
        // turns come back to the start. Teeth reach from radius 10 in to 6, so the disc of radius
        // 6.5 drawn afterwards covers their inner ends.
        p.translate(12, 12);
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-1.8, -10, 3.6, 4));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 6.5, 6.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
    } else if (name == QLatin1String("AIDE")) {
        // Help: a question mark in a ring.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QFont f(QStringLiteral("Verdana"));
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        p.end();
        return QPixmap();
    }
    // Painting must end before the pixmap is handed over, here as in the branch for unknown names.
    p.end();
    return pm;
}

// A column beyond the list reads as code 0. With codes {0, 1}, column 1 is right-aligned and
// column 2 falls back to left.
Qt::Alignment TGridCellDelegate::AlignmentOf(int column) const {
    switch (alignments_.value(column, 0)) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// The base class is not called, so no standard selection background or focus frame appears. The
// painter is shared between cells, hence the save and restore.
void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* grid = qobject_cast<const QAbstractItemView*>(parent());
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, grid ? grid->palette().color(QPalette::Base) : Qt::white);
    QFont f = option.font;
    f.setBold(selected);
    painter->setFont(f);
    painter->setPen(selected ? TStyle::Hot : QColor(Qt::black));
    const QRect text = option.rect.adjusted(2, 2, -2, -2);
    // The text is measured with the font already made bold for a selected cell, since bold is
    // wider and may need cutting earlier.
    const QString shown = QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight,
                                                     text.width());
    // A cell's own alignment first, else its column's code.
    const QVariant own = index.data(Qt::TextAlignmentRole);
    // Only the horizontal part of the cell's own alignment counts; the vertical is centred in any
    // case.
    const Qt::Alignment h = own.isValid()
                                ? Qt::Alignment(own.toInt()) & Qt::AlignHorizontal_Mask
                                : AlignmentOf(index.column());
    painter->drawText(text, int(h | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    painter->restore();
}

void TTreeNodeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool parentNode = index.model()->hasChildren(index);
    const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    painter->save();
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    painter->fillRect(option.rect, view ? view->palette().color(QPalette::Base) : Qt::white);
    QFont f = option.font;
    f.setBold(parentNode);
    painter->setFont(f);
    painter->setPen(hot ? TStyle::Hot : TStyle::Plain);
    // A node with children shows its state (expanded or collapsed) at the tree's left edge.
    const int mark = 12;
    if (parentNode) {
        const auto* tree = qobject_cast<const QTreeView*>(view);
        const bool expanded = tree && tree->isExpanded(index);
        // The x of 2 does not come from option.rect, so arrows line up at every depth. The y
        // centres an 8 pixel mark: a row 20 high starting at 40 puts it at 46.
        const QPointF o(2, option.rect.top() + (option.rect.height() - 8) / 2.0);
        const QPolygonF arrow = expanded
                                    ? QPolygonF({o, o + QPointF(8, 0), o + QPointF(4, 7)})
                                    : QPolygonF({o, o + QPointF(0, 8), o + QPointF(7, 4)});
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(hot ? TStyle::Hot : TStyle::Plain);
        painter->drawPolygon(arrow);
    }
    // Text starts 14 pixels into the item for a node with children and 30 for a leaf.
    const QRect text = option.rect.adjusted(parentNode ? mark + 2 : mark + 18, 0, 0, 0);
    painter->drawText(text, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                      index.data().toString());
    painter->restore();
}

} // namespace regie
