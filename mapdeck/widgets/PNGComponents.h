#pragma once
// Light-weight picture buttons.
//
// TPNGBtn: five looks (normal, hovered, pressed, disabled, selected) taken from one PNG strip of
// five pictures side by side, with a caption over the picture (bsGraphic) or beside it (bsLink);
// buttons of one group (same GroupIndex, same parent) release each other; "&" in the caption
// names the hot key that Alt plus the key clicks. A resource name the library does not hold gives
// a button without picture, drawn as a crossed rectangle in bsGraphic style.
//
// TMapSpeedButton: the 29 x 29 buttons over the map, whose glyph is a strip of four pictures
// (up, disabled, pressed, down).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

namespace mapdeck {

enum TButtonState { bsNormal, bsOver, bsDown, bsDisabled, bsSelected };
enum TButtonStyle { bsGraphic, bsLink };
enum TAngle { ta0, ta90, ta180, ta270 };

class TPNGBtn : public QWidget {
public:
    explicit TPNGBtn(QWidget* parent = nullptr);
    ~TPNGBtn() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    QChar HotKey() const { return FHotKey; }
    TAngle Angle() const { return FAngle; }
    void SetAngle(TAngle a);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);
    TButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TButtonStyle s);
    QString ResourceName() const { return FResourceName; }
    void SetResourceName(const QString& name);
    QColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(const QColor& c);
    int CaptionYPos() const { return FCaptionYPos; }
    void SetCaptionYPos(int y);
    QFont& MouseOverFont() { return FMouseOverFont; }
    QFont& SelectedFont() { return FSelectedFont; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool on);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int g);
    bool Down() const { return FDown; }
    void SetDown(bool on);
    bool Selected() const { return FSelected; }
    void SetSelected(bool on);
    bool Default() const { return FDefault; }
    void SetDefault(bool on) { FDefault = on; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool on) { FCancel = on; }
    bool HasPicture() const { return FHasPicture; }
    TButtonState State() const { return FButtonStat; }
    const QImage& stateToDraw() const { return FStateToDraw; }
    QRect etatRect() const { return FEtatRect; }
    std::function<void(TPNGBtn*)> OnClick;

    // Loads the strip from the library resource named ResourceName (dropped when absent).
    virtual void LoadStates();
    // Strip given directly (tests and callers with their own picture); not freed by the button.
    void setStates(const QImage& strip);
    void Click();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();
    void extractState();
    void adjustSize();
    void notifyGroup();
    void groupPressed(TPNGBtn* sender);
    void stripChanged();

    TButtonState FButtonStat = bsNormal;
    TButtonStyle FButtonStyle = bsLink;
    QRect FEtatRect;
    bool FHasPicture = false;
    QImage FStateToDraw;
    bool FAutoSize = true;
    QColor FTransparentColor = QColor(255, 0, 255);
    int FPixelSize = 3;
    int FCaptionYPos = 0;
    QChar FHotKey;
    bool FDefault = false, FCancel = false, FDown = false, FSelected = false, FEntered = false;
    bool FPressed = false;
    QFont FMouseOverFont, FSelectedFont;
    TAngle FAngle = ta0;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    QString FResourceName;
    QImage FStates;
    QString FCaption;
    QObject* filteredWindow = nullptr;
};

class TMapSpeedButton : public QWidget {
public:
    // strip: four glyphs side by side; hint shown as the tool tip.
    TMapSpeedButton(QWidget* parent, const QImage& strip, const QString& hint);
    std::function<void()> OnClick;
    // 0 up, 1 disabled, 2 pressed, 3 down.
    int glyphIndex() const;
    QImage glyph(int index) const;
    void setStrip(const QImage& strip);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QImage strip_;
    bool pressed_ = false;
};

} // namespace mapdeck
