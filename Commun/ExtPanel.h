#pragma once
// A panel that tells its owner when the mouse enters and leaves it and lets the owner paint
// over it after its own painting. Without a full-repaint setting the background is not erased
// first (no flicker when the owner covers the panel itself).

#include <QFrame>
#include <functional>

namespace commun {

class TExtPanel : public QFrame {
    Q_OBJECT
public:
    explicit TExtPanel(QWidget* parent = nullptr);

    // Called inside the paint event, after the panel has painted itself.
    std::function<void(TExtPanel*)> OnPaint;
    std::function<void(TExtPanel*)> OnMouseEnter;
    std::function<void(TExtPanel*)> OnMouseLeave;
    QColor Color;
    void SetColor(const QColor& colour);
    void SetFullRepaint(bool on);
    bool FullRepaint() const { return fullRepaint_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool fullRepaint_ = true;
};

} // namespace commun
