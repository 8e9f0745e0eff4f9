/*
 * Paints the whole menu itself instead of leaving it to QMenu. The shared style enlarges the
 * entries, so actionGeometry already gives the larger rectangles when paintEvent walks the actions
 * and hands each visible one to PaintEntry. An action's data carries its tag, and a leading "-" in
 * the caption carries the disabled state from one to the other.
 */
#include "UProfilePopup.h"

#include "UGraphicFuncs.h"
#include "USysResources.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace homepanel {

namespace {

class TPopupStyle : public QProxyStyle {
public:
    // An entry the base style makes 100 by 20 becomes 124 by 26. A separator without text is 7
    // high whatever the base says, while one with text is sized like an entry.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem) {
            const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            if (mi && mi->menuItemType == QStyleOptionMenuItem::Separator && mi->text.isEmpty())
                return QSize(s.width() + 24, 7);
            s += QSize(24, 6);
        }
        return s;
    }
};

// One style serves all these popups. QWidget::setStyle takes no ownership, so the application
// object owns it and must exist before the first call.
QStyle* popupStyle() {
    static TPopupStyle* style = [] {
        auto* st = new TPopupStyle;
        st->setParent(qApp);
        return st;
    }();
    return style;
}

} // namespace

TProfilePopup::TProfilePopup(QWidget* parent) : QMenu(parent) {
    setStyle(popupStyle());
}

TProfilePopup* TProfilePopup::addPopup(const QString& title) {
    auto* sub = new TProfilePopup(this);
    sub->setTitle(title);
    addMenu(sub);
    return sub;
}

void TProfilePopup::PaintEntry(QPainter& p, const QRect& r, const QString& caption, int tag,
                               bool separator, bool checked, bool highlighted) {
    const TSysResources& res = SysResources();
    const QPalette& pal = QApplication::palette();
    p.fillRect(r, Qt::white);
    // Both conditions count: a clickable entry tagged 128 is drawn as an ordinary one. A header
    // ignores the caption passed in and takes its text from the tag.
    const bool header = tag >= 128 && tag <= 130 && separator;
    const QRect column(r.left(), r.top(), 24, r.height());
    if (highlighted && !separator) {
        p.setPen(pal.color(QPalette::Highlight));
        p.setBrush(QColor(189, 207, 236));
        // The outline is drawn one pixel beyond the given width and height, so the rectangle is
        // reduced to stay inside the entry.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        QLinearGradient g(column.left(), 0, column.right(), 0);
        g.setColorAt(0, pal.color(QPalette::Button));
        g.setColorAt(1, Qt::white);
        p.fillRect(column, g);
    }
    if (checked)
        res.DrawGlyphCentred(p, spMenuCheck, column);
    if (separator && !header) {
        p.setPen(pal.color(QPalette::Dark));
        const int y = r.top() + r.height() / 2;
        p.drawLine(r.left() + 26, y, r.right() - 2, y);
        return;
    }
    QFont f = p.font();
    f.setUnderline(header);
    f.setBold(false);
    p.setFont(f);
    QString text = caption;
    if (header) {
        res.DrawGlyphCentred(p, tag == 128 ? spMenuUser : tag == 129 ? spMenuPublic : spMenuSys,
                             column);
        text = tag == 128 ? QStringLiteral("Mes profils")
               : tag == 129 ? QStringLiteral("Profils public")
                            : QStringLiteral("Profils système");
        p.setPen(Qt::gray);
    } else {
        // The marker is cut off before drawing: "-Copier" appears as a grey "Copier".
        const bool disabled = caption.startsWith(QLatin1Char('-'));
        p.setPen(disabled ? QColor(Qt::gray) : QColor(Qt::black));
        if (disabled)
            text = caption.mid(1);
    }
    p.drawText(QRect(r.left() + 27, r.top(), r.width() - 27, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void TProfilePopup::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (QAction* a : actions()) {
        const QRect r = actionGeometry(a);
        if (!r.isValid() || !r.intersects(e->rect()))
            continue;
        // An action without data must not read as tag 0, hence -1.
        const int tag = a->data().isValid() ? a->data().toInt() : -1;
        QString caption = a->text();
        if (a->menu())
            caption += QStringLiteral("  \u25B8");
        // A disabled entry is drawn as one whose caption starts with "-".
        if (!a->isEnabled() && !a->isSeparator())
            caption.prepend(QLatin1Char('-'));
        PaintEntry(p, r, caption, tag, a->isSeparator(), a->isChecked(),
                   a == activeAction() && a->isEnabled());
    }
    // The frame comes last, since the entries fill their rectangles and would cover it.
    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace homepanel
