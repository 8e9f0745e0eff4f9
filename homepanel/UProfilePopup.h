#pragma once
// The profile menu's owner-drawn look: white entries 24 pixels wider and 6 higher, a gradient
// icon column with the tick and the section glyphs, headers in grey underlined.

#include <QMenu>

namespace homepanel {

class TProfilePopup : public QMenu {
    Q_OBJECT
public:
    explicit TProfilePopup(QWidget* parent = nullptr);
    // A submenu drawn the same way.
    TProfilePopup* addPopup(const QString& title);
    // One entry; tag -1 a plain separator, 128 to 130 a section header.
    static void PaintEntry(QPainter& p, const QRect& r, const QString& caption, int tag,
                           bool separator, bool checked, bool highlighted);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace homepanel
