#include "UListBoxItem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>

namespace commun {

namespace {

const QColor kSeparatorBlue(112, 192, 240); // 15777904
const QColor kNavy(0, 0, 139);

constexpr int kRowRole = Qt::UserRole + 1;

void textAt(QPainter& p, int x, int y, const QRect& rect, const QString& text) {
    p.drawText(QRect(x, y, qMax(0, rect.right() - x + 1), rect.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void setFont(QPainter& p, bool bold, bool italic, int size) {
    QFont f = p.font();
    f.setBold(bold);
    f.setItalic(italic);
    f.setPointSize(size);
    p.setFont(f);
}

class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(TRowListBox* list) : QStyledItemDelegate(list), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        list_->PaintRow(*painter, index.row(), option.rect);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(10, list_->ItemHeight);
    }

private:
    TRowListBox* list_;
};

} // namespace

void TImageList::Draw(QPainter& canvas, int x, int y, int index) const {
    if (index < 0 || index >= Count())
        return;
    canvas.drawPixmap(x, y, Images.at(index));
}

TlistBoxItem::TlistBoxItem(quint8 kind, const QString& text)
    : Kind(kind), Text(text), Status(kind == kStatus ? 0 : -1), Indent(kind == kVersion ? 13
                                                                       : kind == kItem  ? 18
                                                                                        : 0) {}

TlistBoxItem::TlistBoxItem(quint8 kind, const QString& text, qint32 image)
    : TlistBoxItem(kind, text) {
    Image = image;
}

void TlistBoxItem::Draw(QPainter& canvas, const QRect& rect, const TImageList* images) const {
    canvas.save();
    canvas.fillRect(rect, canvas.brush());
    const int image = Status != -1 ? Status : Image;
    const bool drawImage = images && image >= 0;
    const int left = rect.left();
    const int top = rect.top();
    switch (Kind) {
    case kTitle:
        setFont(canvas, true, false, 10);
        if (drawImage) {
            images->Draw(canvas, left, top + 1, image);
            textAt(canvas, left + Indent + 18, top, rect, Text);
        } else {
            textAt(canvas, left + Indent, top, rect, Text);
        }
        setFont(canvas, false, false, 9);
        break;
    case kVersion:
        setFont(canvas, false, true, 9);
        if (drawImage) {
            images->Draw(canvas, left, top + 1, image);
            textAt(canvas, left + Indent + 13, top, rect, Text);
        } else {
            textAt(canvas, left + Indent, top, rect, Text);
        }
        setFont(canvas, false, false, 9);
        break;
    case kItem:
        if (drawImage) {
            images->Draw(canvas, left, top + 1, image);
            textAt(canvas, left + Indent + 18, top, rect, Text);
        } else {
            textAt(canvas, left + Indent, top, rect, Text);
        }
        break;
    case kStatus:
        if (images && Status != -1) {
            images->Draw(canvas, left, top + 1, Status);
            textAt(canvas, left + Indent + 18, top, rect, Text);
        } else {
            textAt(canvas, left + Indent, top, rect, Text);
        }
        break;
    case kSeparator:
        canvas.fillRect(rect.adjusted(4, 4, -4, -4), Qt::gray);
        canvas.fillRect(rect.adjusted(5, 5, -5, -5), kSeparatorBlue);
        setFont(canvas, false, false, canvas.font().pointSize());
        canvas.setBrush(Qt::NoBrush);
        break;
    default:
        textAt(canvas, left, top, rect, Text);
        break;
    }
    if (Running)
        DrawProgress(canvas, rect);
    canvas.restore();
}

void TlistBoxItem::DrawProgress(QPainter& canvas, const QRect& rect) const {
    const int x0 = rect.left() + canvas.fontMetrics().horizontalAdvance(Text) + 30;
    const int right = rect.right() + 1; // Windows rectangles end one past the last pixel
    const int bottom = rect.bottom() + 1;
    canvas.fillRect(QRect(QPoint(x0, rect.top() + 1), QPoint(right - 40 - 1, bottom - 1 - 1)),
                    Qt::gray);
    canvas.fillRect(QRect(QPoint(x0 + 1, rect.top() + 2), QPoint(right - 41 - 1, bottom - 2 - 1)),
                    Qt::white);
    const int end = x0 + 1 + Progress * (right - x0 - 41) / 100;
    if (end > x0 + 1) {
        QLinearGradient g(x0 + 1, 0, end, 0);
        g.setColorAt(0, kNavy);
        g.setColorAt(1, kSeparatorBlue);
        canvas.fillRect(QRect(QPoint(x0 + 1, rect.top() + 2), QPoint(end - 1, bottom - 2 - 1)), g);
    }
    QFont f = canvas.font();
    f.setBold(false);
    f.setItalic(false);
    f.setPointSize(8);
    canvas.setFont(f);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawText(QRect(right - 36, rect.top() + 1, 40, rect.height()),
                    Qt::AlignLeft | Qt::AlignTop, QString::number(Progress) + u'%');
}

TRowListBox::TRowListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

TRowListBox::~TRowListBox() {
    Clear();
}

int TRowListBox::AddRow(const QString& text, TlistBoxItem* row) {
    auto* item = new QListWidgetItem(text);
    item->setData(kRowRole, QVariant::fromValue(static_cast<void*>(row)));
    addItem(item);
    return count() - 1;
}

TlistBoxItem* TRowListBox::Row(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? static_cast<TlistBoxItem*>(it->data(kRowRole).value<void*>()) : nullptr;
}

QString TRowListBox::RowText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void TRowListBox::SetTopIndex(int index) {
    if (QListWidgetItem* it = item(index))
        scrollToItem(it, QAbstractItemView::PositionAtTop);
}

int TRowListBox::TopIndex() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TRowListBox::RepaintRow(int index) {
    if (QListWidgetItem* it = item(index))
        viewport()->update(visualItemRect(it));
}

void TRowListBox::Clear() {
    for (int i = 0; i < count(); ++i)
        delete Row(i);
    clear();
}

void TRowListBox::PaintRow(QPainter& canvas, int index, const QRect& rect) const {
    canvas.save();
    canvas.setBrush(palette().color(QPalette::Base));
    canvas.setPen(palette().color(QPalette::Text));
    QFont f = font();
    f.setPointSize(9);
    canvas.setFont(f);
    if (const TlistBoxItem* row = Row(index)) {
        row->Draw(canvas, rect, Images);
    } else {
        canvas.fillRect(rect, canvas.brush());
        canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, RowText(index));
    }
    canvas.restore();
}

} // namespace commun
