/*
 * Draws a framed one-line field with optional detail and delete buttons, and rewrites what is
 * typed according to an input format. A typed character passes the owner's OnKeyDown, the filter
 * for the format and then OnKeyPress before it is inserted at the caret. Pasted text skips the
 * per-key filter and goes through ReformatText, which SetInputFormat also applies to the text
 * already there. The inner field holds the format, sign and precision, while the control around it
 * holds the callbacks, the buttons and the enabled state. Any change of the buttons ends in
 * applyEnabled and layoutButtons.
 */
#include "QVEditButton.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QRegularExpression>
#include <QToolTip>

#include <cmath>

namespace homepanel {

namespace {

QChar decimalSeparator() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QLocale numberLocale() {
    QLocale l;
    // Without this a large number would be written with group signs, which FilterDecimalKey
    // refuses when typed.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

bool readDecimal(const QString& text, double& v) {
    bool ok = false;
    v = numberLocale().toDouble(text.trimmed(), &ok);
    // Falls back to the C locale, so "1.5" is still read as 1.5 where the user's locale writes a
    // comma.
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

QString shortest(double v) { return numberLocale().toString(v, 'g', QLocale::FloatingPointShortest); }

// Lowers plain A to Z and leaves accented capitals alone: ifCapitalizeFirst turns "LÉA" into
// "LÉa".
QChar lowerAZ(QChar c) { return c >= 'A' && c <= 'Z' ? QChar(c.unicode() + 32) : c; }

} // namespace

QString ReformatText(const QString& text, TInputFormat format) {
    switch (format) {
    case ifNumeric: {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        // Zero and unreadable text both give an empty field: "007" becomes "7", while "0" and
        // "12a" become empty.
        return !ok || v == 0 ? QString() : QString::number(v);
    }
    case ifCapitalizeFirst: {
        QString out;
        for (QChar c : text)
            out += lowerAZ(c);
        if (!out.isEmpty())
            out[0] = out[0].toUpper();
        return out;
    }
    case ifCapitalizeAllFirst: {
        QString out = text;
        // A space alone starts a new word: "JEAN DUPONT" becomes "Jean Dupont", but "JEAN-PAUL"
        // becomes "Jean-paul".
        for (int i = 0; i < out.size(); ++i)
            out[i] = i == 0 || out[i - 1] == QLatin1Char(' ') ? out[i].toUpper() : lowerAZ(out[i]);
        return out;
    }
    case ifDecimal: {
        double v = 0;
        if (!readDecimal(text, v) || v == 0)
            return {};
        return shortest(v);
    }
    default:
        // ifUpperCase and ifLowerCase also land here unchanged; SetInputFormat changes the case
        // itself after this call.
        return text;
    }
}

// Leaves one of three outcomes in k: Refused with a message, Handled with new text, caret and
// selection, or neither, in which case the caller inserts k.Key itself.
void FilterDecimalKey(TDecimalKey& k, bool allowNegative, int precision, QChar s) {
    // Comma and point both count as the separator, so the keypad's point works in a locale that
    // writes a comma.
    if (k.Key == QLatin1Char(',') || k.Key == QLatin1Char('.'))
        k.Key = s;
    const bool backspace = k.Key == QChar(8);
    const bool minus = k.Key == QLatin1Char('-');
    if (!(backspace || minus || k.Key.isDigit() || k.Key == s) || (minus && !allowNegative)) {
        k.Refused = true;
        k.Message = QStringLiteral("Vous ne pouvez entrer qu'un nombre dans ce champ.");
        return;
    }
    if (k.Key == s) {
        if (k.Text.contains(s)) {
            k.Refused = true;
            k.Message = QStringLiteral("Vous ne pouvez entrer qu'un seul séparateur décimal.");
        } else if (k.Text.isEmpty()) {
            // A separator typed first gets a leading zero, and the caret goes after both
            // characters.
            k.Text = QStringLiteral("0") + s;
            k.Caret = 2;
            k.Selection = 0;
            k.Handled = true;
        } else if (k.Text == QLatin1String("-")) {
            k.Text = QStringLiteral("-0") + s;
            k.Caret = int(k.Text.size());
            k.Selection = 0;
            k.Handled = true;
        }
        return;
    }
    // The minus key switches the sign wherever the caret stands; it is not inserted at the caret.
    if (minus) {
        int c = k.Caret, l = k.Selection;
        // Short texts: "" becomes "-", "-" becomes "" and "5" becomes "-5".
        if (k.Text.size() < 2) {
            k.Text = k.Text == QLatin1String("-") ? QString() : QStringLiteral("-") + k.Text;
        } else if (k.Text.startsWith(QLatin1Char('-'))) {
            k.Text.remove(0, 1);
            // The selection began with the sign just removed, so it loses one character: "-12"
            // fully selected becomes "12" with 2 selected.
            if (c == 0)
                l -= 1;
        } else {
            k.Text.prepend(QLatin1Char('-'));
        }
        // Keeps the caret beside the same digit: in "12" with the caret at 1, adding the sign
        // moves it to 2.
        if (!k.Text.isEmpty())
            c += k.Text.startsWith(QLatin1Char('-')) ? 1 : -1;
        k.Caret = std::clamp(c, 0, int(k.Text.size()));
        // The limit uses the caret clamped just above, so this must come second.
        k.Selection = std::clamp(l, 0, int(k.Text.size()) - k.Caret);
        k.Handled = true;
        return;
    }
    const int sep = int(k.Text.indexOf(s));
    // Limits digits after the separator only. With precision 2, "3,14" has 4 - 1 - 1 = 2 decimals,
    // so a digit is refused at caret 2 or later but accepted at 0 or 1.
    if (k.Key.isDigit() && sep >= 0 && k.Caret > sep && k.Text.size() - sep - 1 >= precision) {
        k.Refused = true;
        k.Message = QStringLiteral("Vous ne pouvez entrer que ") + QString::number(precision) +
                    QStringLiteral(" décimale") + (precision > 1 ? QStringLiteral("s") : QString()) +
                    QLatin1Char('.');
    }
}

// ---- the frame ----

TEditPaintPanel::TEditPaintPanel(QWidget* parent)
    : QWidget(parent), FHoverBorderColor(QApplication::palette().color(QPalette::Highlight)) {}

void TEditPaintPanel::SetNormalBorderColor(const QColor& c) {
    FNormalBorderColor = c;
    // The shown colour changes at once, even under the pointer; the hover colour comes back on the
    // next enter.
    FBorderColor = c;
    update();
}

void TEditPaintPanel::SetHoverBorderColor(const QColor& c) {
    FHoverBorderColor = c;
    FBorderColor = FNormalBorderColor;
    update();
}

void TEditPaintPanel::SetFillColor(const QColor& c) {
    FFillColor = c;
    update();
}

void TEditPaintPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(FBorderColor);
    p.setBrush(FFillColor);
    // A one-pixel outline falls one pixel right of and below its rectangle, so the rectangle is
    // shrunk to keep the frame inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TEditPaintPanel::enterEvent(QEnterEvent*) {
    FBorderColor = FHoverBorderColor;
    update();
}

void TEditPaintPanel::leaveEvent(QEvent*) {
    FBorderColor = FNormalBorderColor;
    update();
}

// ---- the field ----

TEditField::TEditField(TCustomQVEditButton* owner) : QLineEdit(owner), FOwnerButton(owner) {
    setFrame(false);
    setAutoFillBackground(true);
    // textChanged also fires for setText, so OnChange runs for changes made by the program as well
    // as for typing.
    connect(this, &QLineEdit::textChanged, this, [this] { FOwnerButton->DoChange(); });
}

void TEditField::refuse(const QString& message) {
    if (message.isEmpty())
        return;
    BalloonTitle = QStringLiteral("Caractère non autorisé");
    BalloonText = message;
    QToolTip::showText(mapToGlobal(QPoint(0, height())),
                       QStringLiteral("<b>%1</b><br>%2").arg(BalloonTitle, message), this);
    QApplication::beep();
}

void TEditField::PasteText(const QString& text) {
    // Only the pasted piece is reformatted, not the text it joins; insert then replaces the
    // selection.
    insert(ReformatText(text, FInputFormat));
}

void TEditField::keyPressEvent(QKeyEvent* e) {
    TCustomQVEditButton* o = FOwnerButton;
    // Tested before OnKeyDown, so F2 opens the detail without the hook seeing it.
    if (e->key() == Qt::Key_F2 && o->FShowDetailButton) {
        o->DoDetailClick();
        return;
    }
    if (o->OnKeyDown) {
        o->OnKeyDown(o, e);
        // A hook stops a key by calling ignore() on the event, which Qt then offers to the parent
        // widget.
        if (!e->isAccepted())
            return;
    }
    if (e->matches(QKeySequence::Paste)) {
        const QString clip = QApplication::clipboard()->text();
        if (!clip.isEmpty() && !isReadOnly())
            PasteText(clip);
        return;
    }
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Return does not reach QLineEdit here, so its returnPressed signal is not emitted by these
    // keys.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QWidget::event(&tab); // moves the focus on as Tab does
        return;
    }
    const QString typed = e->text();
    const bool backspace = e->key() == Qt::Key_Backspace;
    // Arrows, function keys and control combinations carry no single printable character and go to
    // QLineEdit unfiltered. Backspace is let through because the decimal filter expects it as
    // character 8.
    if ((typed.size() != 1 || !typed.at(0).isPrint()) && !backspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar key = backspace ? QChar(8) : typed.at(0);
    // With a selection the new character lands at its start, so the filters judge that position.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    switch (FInputFormat) {
    case ifDecimal: {
        TDecimalKey k;
        k.Text = text();
        k.Caret = caret;
        k.Selection = int(selectedText().size());
        k.Key = key;
        FilterDecimalKey(k, FAllowNegative, FPrecision, decimalSeparator());
        if (k.Refused) {
            refuse(k.Message);
            return;
        }
        if (k.Handled) {
            // The text is set first because setText moves the cursor to the end and drops the
            // selection.
            setText(k.Text);
            if (k.Selection > 0)
                setSelection(k.Caret, k.Selection);
            else
                setCursorPosition(k.Caret);
            return;
        }
        // The filter may have swapped a comma or point for the locale's separator.
        key = k.Key;
        break;
    }
    case ifNumeric:
        if (!backspace && !key.isDigit())
            return;
        break;
    case ifUpperCase:
        key = key.toUpper();
        break;
    case ifLowerCase:
        key = key.toLower();
        break;
    case ifCapitalizeFirst:
        if (caret == 0)
            key = key.toUpper();
        break;
    case ifCapitalizeAllFirst:
        if (caret == 0 || text().at(caret - 1) == QLatin1Char(' '))
            key = key.toUpper();
        break;
    default:
        break;
    }
    // Backspace leaves before OnKeyPress, so that hook sees only characters about to be inserted.
    if (backspace) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (o->OnKeyPress) {
        o->OnKeyPress(o, key);
        // The hook drops the character by setting it to null.
        if (key.isNull())
            return;
    }
    insert(QString(key));
}

void TEditField::keyReleaseEvent(QKeyEvent* e) {
    if (FOwnerButton->OnKeyUp)
        FOwnerButton->OnKeyUp(FOwnerButton, e);
    QLineEdit::keyReleaseEvent(e);
}

void TEditField::mousePressEvent(QMouseEvent* e) {
    // The base class runs first, so the cursor is already placed when OnClick is called.
    QLineEdit::mousePressEvent(e);
    FOwnerButton->DoClick();
}

void TEditField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (FOwnerButton->OnEnter)
        FOwnerButton->OnEnter(FOwnerButton);
}

void TEditField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (FOwnerButton->OnExit)
        FOwnerButton->OnExit(FOwnerButton);
}

// ---- the control ----

TCustomQVEditButton::TCustomQVEditButton(QWidget* parent)
    : TEditPaintPanel(parent), FEdit(new TEditField(this)) {
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Normal and hover colours start equal, so the frame does not change under the pointer until
    // one of them is set.
    FNormalBorderColor = FHoverBorderColor = FBorderColor = QColor(127, 157, 185);
    FFillColor = QApplication::palette().color(QPalette::Base);
    resize(121, 21);
    FEdit->setGeometry(4, 3, width() - 8, 17);
    // Focus given to the control goes to the inner field.
    setFocusProxy(FEdit);
    setFocusPolicy(Qt::StrongFocus);
}

void TCustomQVEditButton::DoChange() {
    if (OnChange)
        OnChange(this);
}
void TCustomQVEditButton::DoDetailClick() {
    if (OnDetailClick)
        OnDetailClick(this);
}
void TCustomQVEditButton::DoDeleteClick() {
    if (OnDeleteClick)
        OnDeleteClick(this);
}
void TCustomQVEditButton::DoClick() {
    if (OnClick)
        OnClick(this);
}

// Places the buttons from the right edge inward and gives the field the rest. At width 121 with
// two 20-wide buttons, detail sits at 99, delete at 77, and the field gets 76 - 8 = 68.
void TCustomQVEditButton::layoutButtons() {
    int x = width();
    if (FDetailButton) {
        FDetailButton->move(x - FDetailButton->width() - 2, (height() - FDetailButton->height()) / 2);
        x -= FDetailButton->width() + 2;
    }
    if (FDeleteButton) {
        FDeleteButton->move(x - FDeleteButton->width() - 2, (height() - FDeleteButton->height()) / 2);
        x -= FDeleteButton->width() + 3;
    }
    FEdit->setGeometry(4, 3, std::max(0, x - 8), 17);
    update();
}

void TCustomQVEditButton::resizeEvent(QResizeEvent*) { layoutButtons(); }

static QToolButton* smallButton(QWidget* parent, const QString& name, const QString& glyph,
                                int height) {
    // Our glyphs stand in for the picture: 20 wide and as high as the field.
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setAutoRaise(true);
    // A click on the button leaves the focus in the field, so OnExit does not fire for it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->resize(20, height);
    // A child added to a parent that is already visible stays hidden until shown.
    b->show();
    return b;
}

void TCustomQVEditButton::setShowDetail(bool on) {
    FShowDetailButton = on;
    if (on && !FDetailButton) {
        FDetailButton = smallButton(this, FButtonResourceName.isEmpty() ? QStringLiteral("BT_DETAIL")
                                                                        : FButtonResourceName,
                                    QStringLiteral("…"), FEdit->height());
        if (!FButtonHint.isEmpty())
            FDetailButton->setToolTip(FButtonHint);
        QObject::connect(FDetailButton, &QToolButton::clicked, this, [this] { DoDetailClick(); });
    } else if (!on && FDetailButton) {
        delete FDetailButton;
        // Nulled because applyEnabled and layoutButtons, called below, test this pointer.
        FDetailButton = nullptr;
    }
    applyEnabled();
    layoutButtons();
}

void TCustomQVEditButton::setShowDelete(bool on) {
    FShowDeleteButton = on;
    if (on && !FDeleteButton) {
        FDeleteButton = smallButton(this, QStringLiteral("BT_DETAIL_DEL"), QStringLiteral("×"),
                                    FEdit->height());
        FDeleteButton->setToolTip(QStringLiteral("Effacer"));
        QObject::connect(FDeleteButton, &QToolButton::clicked, this, [this] { DoDeleteClick(); });
    } else if (!on && FDeleteButton) {
        delete FDeleteButton;
        FDeleteButton = nullptr;
    }
    applyEnabled();
    layoutButtons();
}

void TCustomQVEditButton::SetEnabled(bool on) {
    FEnabled = on;
    applyEnabled();
}

void TCustomQVEditButton::applyEnabled() {
    // The panel itself stays enabled so that the detail button may stay usable.
    FEdit->setEnabled(FEnabled);
    if (FDetailButton)
        FDetailButton->setEnabled(FEnabled || FButtonAlwaysEnabled);
    if (FDeleteButton)
        FDeleteButton->setEnabled(FEnabled);
    update();
}

TQVEditButton::TQVEditButton(QWidget* parent) : TCustomQVEditButton(parent) {}

void TQVEditButton::SetButtonResourceName(const QString& name) {
    FButtonResourceName = name;
    if (FDetailButton)
        FDetailButton->setObjectName(name);
}

void TQVEditButton::SetButtonHint(const QString& hint) {
    FButtonHint = hint;
    if (FDetailButton)
        FDetailButton->setToolTip(hint);
}

void TQVEditButton::SetInputFormat(TInputFormat format) {
    FEdit->FInputFormat = format;
    FEdit->setEchoMode(format == ifPassword ? QLineEdit::Password : QLineEdit::Normal);
    // A numeric field also loses its sign below: "-012" is first rewritten to "-12", then stripped
    // to "12".
    QString t = ReformatText(FEdit->text(), format);
    if (format == ifUpperCase)
        t = t.toUpper();
    else if (format == ifLowerCase)
        t = t.toLower();
    else if (format == ifNumeric)
        t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Text that already fits is not set again, so the cursor stays put and OnChange is not called.
    if (t != FEdit->text())
        FEdit->setText(t);
}

void TQVEditButton::SetAllowNegative(bool on) {
    // Ignored for other formats, so SetInputFormat(ifDecimal) must come first.
    if (FEdit->FInputFormat != ifDecimal)
        return;
    FEdit->FAllowNegative = on;
    const QString t = FEdit->text();
    if (t.isEmpty())
        return;
    if (t == QLatin1String("-")) {
        FEdit->clear();
        return;
    }
    double v = 0;
    // Forbidding negatives keeps the amount and drops the sign: "-3,5" becomes "3,5".
    if (!on && readDecimal(t, v) && v < 0)
        FEdit->setText(shortest(std::fabs(v)));
}

void TQVEditButton::SetPrecision(int precision) {
    if (precision == 0)
        return;
    const QChar s = decimalSeparator();
    const QString t = FEdit->text();
    const int sep = int(t.indexOf(s));
    // Lowering the precision cuts and does not round: going from 3 to 2, "3,149" becomes "3,14".
    if (precision < FEdit->FPrecision && sep >= 0 && t.size() - sep - 1 > precision)
        FEdit->setText(t.left(sep + 1 + precision));
    FEdit->FPrecision = precision;
}

void TQVEditButton::SetColor(const QColor& c) {
    // The field covers only part of the panel, so the panel's fill and the field's base must be
    // given the same colour.
    SetFillColor(c);
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, c);
    FEdit->setPalette(pal);
}

void TQVEditButton::SetTextColor(const QColor& c) {
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Text, c);
    FEdit->setPalette(pal);
}

} // namespace homepanel
