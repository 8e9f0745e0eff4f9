// The flat button of the designer's toolbars and dialogs: a glyph, a caption with its
// accelerator, four state colours for the fill and the border, optional grouping (one selected
// button per group and parent) and a gradient style; disabled, it is crossed or greyed.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

class QShortcut;

namespace reportgen {

class TColorBtn;

class TBtnColors {
public:
    TBtnColors(TColorBtn* owner, QColor standard, QColor disabled, QColor mouseOver, QColor selected);
    QColor Standard() const { return m_c[0]; }
    QColor Disabled() const { return m_c[1]; }
    QColor MouseOver() const { return m_c[2]; }
    QColor Selected() const { return m_c[3]; }
    void SetStandard(const QColor& c) { Set(0, c); }
    void SetDisabled(const QColor& c) { Set(1, c); }
    void SetMouseOver(const QColor& c) { Set(2, c); }
    void SetSelected(const QColor& c) { Set(3, c); }
    // The colour of a visual state (0 normal, 1 disabled, 2 mouse over, 3 pressed).
    QColor OfState(int state) const { return m_c[std::clamp(state, 0, 3)]; }

private:
    void Set(int i, const QColor& c);
    TColorBtn* m_owner;
    QColor m_c[4];
};

enum TDisabledStyle { dsCross, dsGrayed };
enum TColorBtnStyle { cbsStandart, cbsTransparent, cbsDegrade };

class TColorBtn : public QWidget {
    Q_OBJECT
public:
    explicit TColorBtn(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);
    int GroupIndex = 0;
    QImage Glyph() const { return m_glyph; }
    void SetGlyph(const QImage& glyph);
    bool ShowGlyph = true;
    bool ShowBorder = true;
    TBtnColors BgColors;
    TBtnColors BorderColors;
    int Biseaux = 4;
    void SetDefault(bool on);
    void SetCancel(bool on);
    bool Default() const { return m_default; }
    bool Cancel() const { return m_cancel; }
    TDisabledStyle DisabledStyle = dsCross;
    TColorBtnStyle Style() const { return m_style; }
    void SetStyle(TColorBtnStyle style);

    std::function<void(TColorBtn*, QMouseEvent*)> OnMouseDown, OnMouseUp;
    std::function<void(TColorBtn*)> OnMouseEnter, OnMouseLeave;

    int State() const { return m_state; }
    // The letter after the first "&", upper case; null when none.
    QChar FindAccelerator() const;
    // Runs the command without changing the selection.
    void Click();
    // The whole button as painted (for the grey of the disabled look and for tests).
    QImage Render();

    static const int GradientTable[3][32];

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintOn(QPainter& p, const QRect& clip);
    void PaintGradient(QPainter& p, const QRect& clip);
    void UnselectGroup();
    void UpdateShortcuts();
    QString m_caption;
    bool m_selected = false;
    QImage m_glyph;
    bool m_default = false, m_cancel = false;
    TColorBtnStyle m_style = cbsStandart;
    int m_state = 0;
    QShortcut* m_accel = nullptr;
    QShortcut* m_enter = nullptr;
    QShortcut* m_enter2 = nullptr;
    QShortcut* m_escape = nullptr;
};

} // namespace reportgen
