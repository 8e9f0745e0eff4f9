/*
 * Paints a flat button by hand and turns mouse, keyboard and enable events into one visual state
 * and a clicked signal. The state number picks the fill and border colours, while the selection is
 * kept apart from it, so a selected button can still show its mouse-over look. Mouse releases,
 * shortcuts and the Return key caught at the window all end in Click. Painting goes through
 * PaintOn, either straight to the widget or, for the greyed look, by way of an image made in
 * Render.
 */
#include "ColorBtn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include <algorithm>

namespace reportgen {

// The rows are offsets for red, green and blue, the columns pixel lines counted from the top.
// PaintGradient adds them to the fill colour, which lightens the upper lines and darkens the lower
// ones.
const int TColorBtn::GradientTable[3][32] = {
    {-16, 94, 94, 81, 71, 63, 61, 54, 56, 50, 50, 42, 38, 29, 26, 0,
     1,   -3, -5, -6, -6, -6, -6, -7, -9, -10, -10, -15, -18, -18, -18, -14},
    {-47, 72, 72, 70, 65, 61, 61, 53, 53, 43, 43, 36, 34, 26, 25, 0,
     1,   -4, -7, -11, -16, -19, -23, -27, -31, -35, -40, -37, -40, -40, -40, -59},
    {-40, 48, 48, 28, 33, 38, 34, 26, 36, 27, 27, 24, 26, 21, 24, 0,
     3,   1,  -2, -5, -8, -10, -13, -16, -19, -14, -31, -33, -28, -28, -28, -55},
};

// The order of the colours is the numbering of the visual states, 0 to 3, which OfState relies on.
// They are stored directly and not through Set, as the owner is still being constructed and must
// not be asked to repaint.
TBtnColors::TBtnColors(TColorBtn* owner, QColor standard, QColor disabled, QColor mouseOver,
                       QColor selected)
    : m_owner(owner), m_c{standard, disabled, mouseOver, selected} {}

void TBtnColors::Set(int i, const QColor& c) {
    m_c[i] = c;
    if (m_owner)
        m_owner->update();
}

TColorBtn::TColorBtn(QWidget* parent)
    : QWidget(parent),
      BgColors(this, QColor(255, 255, 255), QColor(192, 192, 192), QColor(242, 195, 103),
               QColor(255, 255, 255)),
      BorderColors(this, QColor(0, 60, 116), QColor(0, 60, 116), QColor(242, 195, 103),
                   QColor(175, 205, 243)) {
    resize(65, 25);
    // A click leaves the keyboard focus where it was, for example in a line edit; the keys reach
    // the button through window-wide shortcuts instead.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    if (parent)
        parent->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TColorBtn::SetCaption(const QString& caption) {
    m_caption = caption;
    UpdateShortcuts();
    update();
}

void TColorBtn::SetGlyph(const QImage& glyph) {
    m_glyph = glyph.isNull() ? QImage() : glyph.convertToFormat(QImage::Format_ARGB32);
    update();
}

void TColorBtn::SetStyle(TColorBtnStyle style) {
    m_style = style;
    update();
}

void TColorBtn::SetDefault(bool on) {
    m_default = on;
    UpdateShortcuts();
    // A line edit takes Return before any shortcut and lets it go up to its window: the window
    // hands it to its default button, as a dialog does with its default push button.
    if (QWidget* w = window(); w && w != this) {
        // The filter goes on the window the button belongs to at this moment, so the button must
        // already have its place there. A button without a parent is its own window and is
        // skipped.
        if (on)
            w->installEventFilter(this);
        else
            w->removeEventFilter(this);
    }
}

bool TColorBtn::eventFilter(QObject* watched, QEvent* event) {
    if (m_default && watched == window() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so that one is masked out; Return
        // with Shift, Ctrl or Alt passes through. Returning true afterwards keeps the window from
        // handling the same key again.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isEnabled() &&
            isVisible()) {
            Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TColorBtn::SetCancel(bool on) {
    m_cancel = on;
    UpdateShortcuts();
}

QChar TColorBtn::FindAccelerator() const {
    const int i = m_caption.indexOf(QLatin1Char('&'));
    // An "&" at the very end has no letter after it and counts as none; "E&xit" gives X.
    if (i < 0 || i + 1 >= m_caption.size())
        return QChar();
    return m_caption.at(i + 1).toUpper();
}

// Deletes and rebuilds all four shortcuts, so it can be called after any change of caption or role
// without leaving an old key active.
void TColorBtn::UpdateShortcuts() {
    auto make = [this](QShortcut*& s, bool on, const QKeySequence& keys) {
        delete s;
        s = nullptr;
        if (!on)
            return;
        s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this] {
            // Tested when the key is pressed, since the button may have been disabled or hidden
            // after the shortcut was made.
            if (isEnabled() && isVisible())
                Click();
        });
    };
    const QChar accel = FindAccelerator();
    make(m_accel, !accel.isNull(), QKeySequence(QStringLiteral("Alt+") + accel));
    make(m_enter, m_default, QKeySequence(Qt::Key_Return));
    // Qt has separate key codes for the main Return key and the number pad's Enter, hence two
    // shortcuts.
    make(m_enter2, m_default, QKeySequence(Qt::Key_Enter));
    make(m_escape, m_cancel, QKeySequence(Qt::Key_Escape));
}

void TColorBtn::Click() { emit clicked(); }

void TColorBtn::UnselectGroup() {
    if (!parentWidget())
        return;
    // Looks only at direct children of the same parent, so equal group numbers under different
    // parents do not affect each other. SetSelected(false) never comes back here, so there is no
    // recursion.
    for (QObject* o : parentWidget()->children()) {
        auto* b = qobject_cast<TColorBtn*>(o);
        if (b && b != this && b->GroupIndex == GroupIndex)
            b->SetSelected(false);
    }
}

void TColorBtn::SetSelected(bool selected) {
    if (selected) {
        if (GroupIndex != 0)
            UnselectGroup();
        m_selected = true;
        // Only the normal look changes to pressed. A mouse-over or disabled look stays, and
        // leaveEvent or changeEvent later derives the right state from m_selected.
        if (m_state == 0)
            m_state = 3;
    } else {
        m_selected = false;
        if (m_state == 3)
            m_state = 0;
    }
    update();
}

void TColorBtn::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling overrides any other look; enabling returns to pressed or normal according to
        // the selection.
        m_state = !isEnabled() ? 1 : m_selected ? 3 : 0;
        update();
    }
    QWidget::changeEvent(event);
}

void TColorBtn::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    m_state = 3;
    if (OnMouseDown)
        OnMouseDown(this, event);
    update();
}

void TColorBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // The toggle comes before the callback and the signal, so their handlers already see the new
    // selection. Group 0 means no grouping and never toggles.
    if (GroupIndex != 0)
        SetSelected(!m_selected);
    // Replaces the state SetSelected may just have set, because the mouse-over look has priority
    // until the mouse leaves.
    m_state = 2;
    if (OnMouseUp)
        OnMouseUp(this, event);
    update();
    // Qt sends the release to the button that took the press even when the mouse has moved off it,
    // so a release outside does not click. Click comes last, after the state is settled.
    if (rect().contains(event->position().toPoint()))
        Click();
}

void TColorBtn::enterEvent(QEnterEvent*) {
    if (!isEnabled())
        return;
    m_state = 2;
    if (OnMouseEnter)
        OnMouseEnter(this);
    // This style has no fill to show the mouse-over colour, so the caption takes it through the
    // palette entry that PaintOn reads; leaveEvent sets the standard colour there.
    if (m_style == cbsTransparent) {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, BgColors.MouseOver());
        setPalette(pal);
    }
    update();
}

void TColorBtn::leaveEvent(QEvent*) {
    if (!isEnabled())
        return;
    m_state = m_selected ? 3 : 0;
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (m_style == cbsTransparent) {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, BgColors.Standard());
        setPalette(pal);
    }
    update();
}

void TColorBtn::PaintGradient(QPainter& p, const QRect& clip) {
    const QColor fill = BgColors.OfState(m_state), border = BorderColors.OfState(m_state);
    for (int i = 0; i <= 30 && i < height(); ++i) {
        QColor c = border;
        if (i != 0 && i != 30)
            c = QColor(std::clamp(fill.red() + GradientTable[0][i], 0, 255),
                       std::clamp(fill.green() + GradientTable[1][i], 0, 255),
                       std::clamp(fill.blue() + GradientTable[2][i], 0, 255));
        int from = clip.left() + 1, to = clip.right() - 1;
        if (i < Biseaux) {
            from = clip.left() + (Biseaux - i);
            to = clip.right() - (Biseaux - i);
        } else if (30 - i < Biseaux) {
            from = clip.left() + (Biseaux - (30 - i));
            to = clip.right() - (Biseaux - (30 - i));
        }
        if (to < from)
            continue;
        p.setPen(c);
        p.drawLine(from, i, to, i);
        // The two end points in the border colour form the side edges, slanted corners included.
        p.setPen(border);
        p.drawPoint(from, i);
        p.drawPoint(to, i);
    }
}

void TColorBtn::PaintOn(QPainter& p, const QRect& clip) {
    if (m_style == cbsDegrade) {
        PaintGradient(p, clip);
    } else {
        if (m_style == cbsStandart)
            p.fillRect(clip, BgColors.OfState(m_state));
        if (ShowBorder) {
            p.setPen(BorderColors.OfState(m_state));
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past the rectangle's width and height, so both
            // are reduced to keep it inside.
            p.drawRect(clip.adjusted(0, 0, -1, -1));
        }
    }
    if (!m_glyph.isNull() && ShowGlyph) {
        const int x = (width() - m_glyph.width()) / 2, y = (height() - m_glyph.height()) / 2;
        p.drawImage(x, y, m_glyph);
        if (!isEnabled() && DisabledStyle == dsCross) {
            const int w = m_glyph.width(), h = m_glyph.height();
            p.setPen(QColor(128, 0, 0));
            p.drawLine(x + 1, y, x + w, y + h);
            p.drawLine(x + w, y, x + 1, y + h);
            p.setPen(Qt::red);
            p.drawLine(x, y, x + w - 1, y + h);
            p.drawLine(x + w - 1, y, x, y + h);
        }
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        // Taken from the palette so that the colour changes of the transparent style show.
        p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
        p.drawText(rect().adjusted(1, 1, -1, -1),
                   Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, m_caption);
    }
}

QImage TColorBtn::Render() {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (parentWidget()) {
        // What lies under the button: its parent's background.
        const QWidget* parent = parentWidget();
        image.fill(parent->palette().color(parent->backgroundRole()));
    }
    {
        // The inner block ends the painter before the pixels are rewritten below. PaintOn is
        // called directly because paintEvent itself calls Render for the greyed look.
        QPainter p(&image);
        PaintOn(p, rect());
    }
    if (!isEnabled() && DisabledStyle == dsGrayed) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Dividing the three channels by 4 instead of 3 darkens as well as greys: white
                // becomes 765 / 4 = 191.
                const int g = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 4;
                line[x] = qRgb(g, g, g);
            }
        }
    }
    return image;
}

void TColorBtn::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    if (!isEnabled() && DisabledStyle == dsGrayed) {
        p.drawImage(0, 0, Render());
        return;
    }
    // The union is the whole button even when only a part needs repainting; the border and
    // gradient take their edges from this rectangle and would otherwise be drawn around the part.
    PaintOn(p, event->rect().united(rect()));
}

} // namespace reportgen
