#pragma once
// The panel's text-link buttons: bold Tahoma in grey, bold underlined in blue under the pointer
// and while pressed, hand cursor, never focused; a disabled button raises no click.

#include <QWidget>
#include <functional>

namespace homepanel {

class TLinkButton : public QWidget {
public:
    TLinkButton(const QString& caption, QWidget* parent);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool Hovered() const { return hover_; }
    void Click();
    std::function<void()> OnClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QFont fontFor(bool lit) const;
    QString caption_;
    bool hover_ = false;
    bool down_ = false;
};

} // namespace homepanel
