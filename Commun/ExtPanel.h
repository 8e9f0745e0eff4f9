#pragma once
// A panel that tells its owner when the mouse enters and leaves it and lets the owner paint
// over it after its own painting. Without a full-repaint setting the background is not erased
// first (no flicker when the owner covers the panel itself). The report designer's variant never
// erases its background, whatever the setting, and keeps a "Peinture" flag that nothing reads.

#include <QFrame>
#include <functional>

namespace commun {

enum class TExtPanelVariant { Shared, Designer };

class TExtPanel : public QFrame {
    Q_OBJECT
public:
    explicit TExtPanel(QWidget* parent = nullptr,
                       TExtPanelVariant variant = TExtPanelVariant::Shared);
    TExtPanelVariant Variant() const { return variant_; }
    bool Peinture = false;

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
    TExtPanelVariant variant_ = TExtPanelVariant::Shared;
};

} // namespace commun
