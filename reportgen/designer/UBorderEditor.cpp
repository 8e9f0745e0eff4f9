/*
 * Lets the user put borders on a sample panel and writes each change straight into the borders and
 * the colour that the caller passed by reference, so both must outlive the editor. Mouse events of
 * the sample come in through an event filter, are turned into a side and toggled with the row
 * selected in the style list. The buttons change the same borders through their signals. The
 * sample and the style list are then repainted from this shared state, so there is nothing to
 * apply or undo.
 */
#include "UBorderEditor.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"

#include <QColorDialog>
#include <QCursor>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace reportgen {

namespace {

// A double border is drawn as one solid stroke 3 pixels thick, not as two lines. Any style without
// a case, bsNone included, draws nothing and leaves the painter's pen as it was.
void DrawBorderLine(QPainter& p, const QPoint& a, const QPoint& b, quint8 style,
                    const QColor& colour) {
    switch (style) {
    case bsSingle:
        p.setPen(QPen(colour, 1));
        break;
    case bsDouble:
        p.setPen(QPen(colour, 3));
        break;
    case bsDotted:
        p.setPen(QPen(colour, 1, Qt::DotLine));
        break;
    default:
        return;
    }
    p.drawLine(a, b);
}

// Rows of the line-style list: a sample line in the current colour, the row text deciding it.
class TLineTypeDelegate : public QStyledItemDelegate {
public:
    // The colour is kept as a reference, so a repaint of the list is enough to show a newly chosen
    // one.
    TLineTypeDelegate(QObject* parent, const quint32& colour)
        : QStyledItemDelegate(parent), m_colour(colour) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? QColor(175, 205, 243)
                                                                       : QColor(Qt::white));
        const QString text = index.data().toString();
        // The texts must match the rows that the TBorderEditor constructor adds; any other text
        // falls back to bsNone and is written in grey.
        const quint8 style = text == QStringLiteral("simple")       ? bsSingle
                             : text == QStringLiteral("double")     ? bsDouble
                             : text == QStringLiteral("pointillée") ? bsDotted
                                                                    : bsNone;
        const int y = option.rect.center().y();
        DrawBorderLine(*p, QPoint(option.rect.left() + 10, y), QPoint(option.rect.right() - 10, y),
                       style, ColorFromBgr(m_colour));
        if (style == bsNone) {
            p->setPen(Qt::gray);
            p->drawText(option.rect, Qt::AlignCenter, text);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(120, 22);
    }

private:
    const quint32& m_colour;
};

} // namespace

TBorderEditor::TBorderEditor(QWidget* parent, TBorders& borders, quint32& colour)
    : QObject(parent), m_borders(borders), m_colour(colour) {
    Sample = new commun::TExtPanel(parent, commun::TExtPanelVariant::Designer);
    Sample->setObjectName(QStringLiteral("PnlBande"));
    Sample->setFixedSize(169, 135);
    // Without tracking, move events would come only while a button is held, and the cursor could
    // not change on hover.
    Sample->setMouseTracking(true);
    Sample->installEventFilter(this);
    Sample->OnPaint = [this](commun::TExtPanel*) { Paint(); };
    Styles = new QListWidget(parent);
    // Toggle and SetAll use the row number itself as the border style, so the order of these rows
    // must follow the bs values.
    for (const char* t : {"aucune", "simple", "double", "pointillée"})
        Styles->addItem(QString::fromUtf8(t));
    Styles->setItemDelegate(new TLineTypeDelegate(Styles, m_colour));
    Styles->setFixedSize(130, 4 * 22 + 4);
    AllButton = ToolButton(parent, QStringLiteral("AJOUTER"),
                           QStringLiteral("Affecter toutes les bordures"));
    NoneButton = ToolButton(parent, QStringLiteral("SUPPRIMER"),
                            QStringLiteral("Désactiver toutes les bordures"));
    ColourButton = ToolButton(parent, QStringLiteral("MODIFIER"),
                              QStringLiteral("Sélectionner une couleur de ligne"));
    connect(AllButton, &TColorBtn::clicked, this, [this] { SetAll(true); });
    connect(NoneButton, &TColorBtn::clicked, this, [this] { SetAll(false); });
    connect(ColourButton, &TColorBtn::clicked, this, [this, parent] {
        // A cancelled dialog returns an invalid colour, and the current one is then kept.
        const QColor c = QColorDialog::getColor(ColorFromBgr(m_colour), parent);
        if (c.isValid())
            SetColour(BgrFromColor(c));
    });
}

// With the 169 x 135 panel the top strip is x 15 to 154 and y 0 to 15. The limits are inclusive,
// so the point (15, 15) fits both top and left, and top wins because it is tested first.
int TBorderEditor::SideAt(const QPoint& p) const {
    const int w = Sample->width(), h = Sample->height(), x = p.x(), y = p.y();
    if (x >= 15 && x <= w - 15 && y >= 0 && y <= 15)
        return bdTop;
    if (x >= 15 && x <= w - 15 && y >= h - 15 && y <= h)
        return bdBottom;
    if (x >= 0 && x <= 15 && y >= 15 && y <= h - 15)
        return bdLeft;
    if (x >= w - 15 && x <= w && y >= 15 && y <= h - 15)
        return bdRight;
    return -1;
}

void TBorderEditor::Toggle(int side) {
    if (side < 0 || side > 3)
        return;
    TBorder& b = m_borders[size_t(side)];
    b.Colour = m_colour;
    // The row is -1 when nothing is selected, and then neither branch below touches the style.
    const int type = Styles->currentRow();
    if (type == bsNone)
        b.Style = bsNone;
    else if (type > 0)
        b.Style = b.Style == quint8(type) ? quint8(bsNone) : quint8(type);
    Sample->update();
}

void TBorderEditor::SetAll(bool on) {
    TBorder& top = m_borders[bdTop];
    top.Colour = m_colour;
    const int type = Styles->currentRow();
    if (!on)
        top.Style = bsNone;
    else if (type >= 0)
        top.Style = quint8(type);
    // The top border serves as the model and is copied whole, so when no row is selected its own
    // style spreads to the other sides.
    for (TBorder& b : m_borders)
        b = top;
    Sample->update();
}

void TBorderEditor::SetColour(quint32 bgr) {
    // Borders already set keep their colour until they are next toggled or set together; only the
    // sample lines of the list change now.
    m_colour = bgr;
    Styles->viewport()->update();
}

bool TBorderEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Sample) {
        if (event->type() == QEvent::MouseButtonPress) {
            Toggle(SideAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int w = Sample->width(), h = Sample->height();
            const bool edge = p.x() < 15 || p.y() < 15 || p.x() > w - 15 || p.y() > h - 15;
            Sample->setCursor(QCursor(edge ? Qt::PointingHandCursor : Qt::ArrowCursor));
        }
    }
    return QObject::eventFilter(watched, event);
}

void TBorderEditor::Paint() {
    QPainter p(Sample);
    const int w = Sample->width(), h = Sample->height();
    p.fillRect(Sample->rect(), Qt::white);
    // Eight bars, the first and the last 50 pixels shorter than the panel.
    for (int i = 0; i < 8; ++i) {
        const bool edge = i == 0 || i == 7;
        const bool indented = i == 0 || (i == 7 && IndentLastBar);
        // For a width of 169 the first bar runs from x = 40 over 119 pixels and the middle ones
        // from 10 over 149, so they all end at 159.
        p.fillRect(QRect(indented ? 40 : 10, 10 + i * 15, w - (edge ? 50 : 20), 10),
                   QColor(192, 192, 192));
    }
    const auto line = [&](int side, QPoint a, QPoint b) {
        const TBorder& border = m_borders[size_t(side)];
        DrawBorderLine(p, a, b, border.Style, ColorFromBgr(border.Colour));
    };
    // The lines lie one pixel inside the panel so that the 3-pixel stroke is not cut: at y = 1 it
    // covers rows 0 to 2.
    line(bdTop, QPoint(0, 1), QPoint(w - 1, 1));
    line(bdRight, QPoint(w - 2, 0), QPoint(w - 2, h - 1));
    line(bdBottom, QPoint(w - 1, h - 2), QPoint(0, h - 2));
    line(bdLeft, QPoint(1, h - 1), QPoint(1, 0));
}

} // namespace reportgen
