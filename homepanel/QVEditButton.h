#pragma once
// A one-line field in a thin frame with up to two small buttons at its right end (detail and
// delete), that filters and formats what is typed by an input format and says in a balloon
// why a key was refused.

#include <QColor>
#include <QLineEdit>
#include <QWidget>
#include <functional>

class QToolButton;

namespace homepanel {

enum TInputFormat {
    ifNone,
    ifNumeric,
    ifUpperCase,
    ifLowerCase,
    ifPassword,
    ifCapitalizeFirst,
    ifCapitalizeAllFirst,
    ifDecimal
};

// The text rewritten for a format (used when the format changes and for pasted text).
QString ReformatText(const QString& text, TInputFormat format);

// One typed character through the decimal filter. On entry text, caret and selection are the
// field's; on return they are what the field must show when Handled (the key swallowed).
struct TDecimalKey {
    QString Text;
    int Caret = 0;
    int Selection = 0;
    QChar Key;
    bool Refused = false;
    bool Handled = false; // the filter changed the text itself
    QString Message;      // why it was refused (the balloon), empty for none
};
void FilterDecimalKey(TDecimalKey& k, bool allowNegative, int precision, QChar separator);

class TCustomQVEditButton;

class TEditPaintPanel : public QWidget {
public:
    explicit TEditPaintPanel(QWidget* parent);
    void SetNormalBorderColor(const QColor& c);
    void SetHoverBorderColor(const QColor& c);
    void SetFillColor(const QColor& c);
    QColor BorderColor() const { return FBorderColor; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

    QColor FBorderColor{128, 128, 128};
    QColor FFillColor{Qt::white};
    QColor FNormalBorderColor{128, 128, 128};
    QColor FHoverBorderColor;
};

class TEditField : public QLineEdit {
public:
    explicit TEditField(TCustomQVEditButton* owner);
    TInputFormat FInputFormat = ifNone;
    bool FAllowNegative = false;
    int FPrecision = 2;
    // The last balloon: its title and message (empty when none was shown).
    QString BalloonTitle, BalloonText;

    // Pastes text as the clipboard would give it: reformatted, over the selection.
    void PasteText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refuse(const QString& message);
    TCustomQVEditButton* FOwnerButton;
};

class TCustomQVEditButton : public TEditPaintPanel {
public:
    explicit TCustomQVEditButton(QWidget* parent);

    TEditField* Edit() const { return FEdit; }
    QToolButton* DetailButton() const { return FDetailButton; }
    QToolButton* DeleteButton() const { return FDeleteButton; }

    std::function<void(TCustomQVEditButton*)> OnChange, OnClick, OnDetailClick, OnDeleteClick,
        OnEnter, OnExit;
    std::function<void(TCustomQVEditButton*, QKeyEvent*)> OnKeyDown, OnKeyUp;
    // A typed character that passed the filters; may change or clear it.
    std::function<void(TCustomQVEditButton*, QChar&)> OnKeyPress;

    virtual void DoChange();
    virtual void DoDetailClick();
    virtual void DoDeleteClick();
    virtual void DoClick();
    virtual void FocusHook() {}

    // The field and the delete button follow; the detail button stays enabled with
    // ButtonAlwaysEnabled.
    void SetEnabled(bool on);
    bool Enabled() const { return FEnabled; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void layoutButtons();
    void setShowDetail(bool on);
    void setShowDelete(bool on);
    void applyEnabled();

    bool FEnabled = true;
    TEditField* FEdit;
    QToolButton* FDetailButton = nullptr;
    QToolButton* FDeleteButton = nullptr;
    bool FShowDetailButton = false;
    bool FShowDeleteButton = false;
    QString FButtonResourceName;
    QString FButtonHint;
    bool FButtonAlwaysEnabled = false;

    friend class TEditField;
};

class TQVEditButton : public TCustomQVEditButton {
public:
    explicit TQVEditButton(QWidget* parent = nullptr);

    bool ShowDetailButton() const { return FShowDetailButton; }
    void SetShowDetailButton(bool on) { setShowDetail(on); }
    bool ShowDeleteButton() const { return FShowDeleteButton; }
    void SetShowDeleteButton(bool on) { setShowDelete(on); }
    QString ButtonResourceName() const { return FButtonResourceName; }
    void SetButtonResourceName(const QString& name);
    QString ButtonHint() const { return FButtonHint; }
    void SetButtonHint(const QString& hint);
    bool ButtonAlwaysEnabled() const { return FButtonAlwaysEnabled; }
    void SetButtonAlwaysEnabled(bool on) { FButtonAlwaysEnabled = on; }
    TInputFormat InputFormat() const { return FEdit->FInputFormat; }
    void SetInputFormat(TInputFormat format);
    bool AllowNegative() const { return FEdit->FAllowNegative; }
    void SetAllowNegative(bool on);
    int Precision() const { return FEdit->FPrecision; }
    void SetPrecision(int precision);
    int MaxLength() const { return FEdit->maxLength(); }
    void SetMaxLength(int n) { FEdit->setMaxLength(n); }
    QString Text() const { return FEdit->text(); }
    void SetText(const QString& text) { FEdit->setText(text); }
    bool ReadOnly() const { return FEdit->isReadOnly(); }
    void SetReadOnly(bool on) { FEdit->setReadOnly(on); }
    void SetColor(const QColor& c);
    // The field's text colour (the forms grey a hint shown in it).
    void SetTextColor(const QColor& c);
};

} // namespace homepanel
