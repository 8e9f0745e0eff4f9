#pragma once
// The button of the database update program's windows: drawn from a strip of five pictures
// (normal, down, disabled, selected, mouse over), caption inside or beside the picture, Enter
// for the default button, Escape for the cancel button and Alt with the accelerator letter,
// toggle mode and nine-slice stretching. It never takes the focus.
//
// A click first runs the clicked() handlers, then closes a QDialog parent with ModalResult
// when that is not 0. Pictures are copied: the caller keeps its own.

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace commun {

enum TTranspCorner { tcTopLeft, tcTopRight, tcBottomLeft, tcBottomRight };
enum TDisabledMode { dmPic, dmAuto };
enum TBtnStyle { btsResource, btsPic };

class TImgBtn : public QWidget {
    Q_OBJECT
public:
    explicit TImgBtn(QWidget* parent = nullptr);
    ~TImgBtn() override;

    // Published properties.
    void SetAutoSize(bool on);
    bool AutoSize() const { return autoSize_; }
    void SetBitmaps(const QImage& strip);
    QImage Bitmaps() const { return bitmaps_; }
    bool Transparent = true;
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }
    TTranspCorner TransparentCorner = tcTopLeft;
    void SetDisabledMode(TDisabledMode mode);
    TDisabledMode DisabledMode() const { return disabledMode_; }
    TBtnStyle ImageStyle = btsPic;
    QString ResourceName; // Qt resource path of the strip (style btsResource)
    bool Toggle = false;
    void SetDown(bool down);
    bool Down() const { return down_; }
    void SetSelected(bool on);
    bool Selected() const { return selected_; }
    bool OldCaptionStyle = true;
    // The older button of the query designer: no modal result, no mouse-over font, the caption
    // always on the picture, and Down stored without a repaint.
    bool OlderVariant = false;
    int ModalResult = 0;
    QFont MouseOverFont;
    QColor FontColor = Qt::black;
    QColor MouseOverFontColor = Qt::black;
    bool Cancel = false;
    void SetDefault(bool on);
    bool Default() const { return default_; }
    bool WordWrap = false;
    void SetStretch(bool on);
    bool Stretch() const { return stretch_; }
    void SetEnabled(bool on);

    // Internal state, readable for tests.
    bool MouseOver() const { return mouseOver_; }
    int State() const { return state_; } // 0 normal, 1 over, 2 disabled, 3 down, 4 selected
    QChar Accelerator() const { return accel_; }
    QImage Strip() const { return strip_; }

    void UpdateState();
    QImage GetFrame() const;
    // The picture as painted (frame, caption, transparency), the size of the button.
    QImage RenderPicture() const;
    void Click();
    // Handles a dialog key seen by the window; true when it clicked the button.
    bool DialogKey(int key, Qt::KeyboardModifiers modifiers);

    static QChar FindAccelerator(const QString& caption);
    static QImage GrayScale(const QImage& picture);
    static QImage StretchFrame(const QImage& picture, const QSize& size);
    static void FindBorders(const QImage& picture, int& left, int& right);
    // Our own artwork: a strip of five rounded pictures of the given frame size.
    static QImage DefaultStrip(const QSize& frame);

signals:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    QColor transparentColor(const QImage& picture) const;
    QImage applyTransparency(const QImage& picture) const;
    void drawCaptionInPicture(QImage& picture) const;
    void drawCaptionBeside(QPainter& p, int pictureWidth) const;
    void applyAutoSize();
    void watchWindow();

    bool autoSize_ = false;
    QImage bitmaps_;
    QImage strip_;
    QString caption_;
    TDisabledMode disabledMode_ = dmPic;
    bool down_ = false;
    bool selected_ = false;
    bool default_ = false;
    bool stretch_ = false;
    bool mouseOver_ = false;
    int state_ = 0;
    QChar accel_;
    bool pressedInside_ = false;
    QPointer<QWidget> watched_;
};

} // namespace commun
