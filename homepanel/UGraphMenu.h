#pragma once
// The self-drawn menu: the current profile's categories one below the other, each a grid of
// icon cells; in edit mode the pool of unplaced items at the bottom. A state text replaces the
// menu while there is nothing to show. Clicks open items through the controller.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

class QAction;
class QMenu;

#include <memory>

namespace homepanel {

class THomepanel;
class TCategory;
class TCategoryItem;
class TProfile;

// Metrics shared with the category and item drawing; set by the last ApplyIconSize.
struct TMenuMetrics {
    int ItemIconHeight = 0;
    int ItemCellWidth = 0;
    int CaptionHeight = 34;
    int IconPixels = 0;
    int CaptionPoints = 8;
};
const TMenuMetrics& MenuMetrics();
int IconPixelsOf(int index); // 24, 32, 48, 64, 128, 256 for 1 to 6; 0 otherwise

class TGraphMenu : public QWidget {
    Q_OBJECT
public:
    TGraphMenu(THomepanel* controller, QWidget* parent);
    ~TGraphMenu() override;

    void ApplyIconSize(int index);
    void LayoutMenu();
    void SetBackColor(qint32 color);
    void SetOddColor(qint32 color);
    void SetEvenColor(qint32 color);
    void SetDragColor(qint32 color);
    void SetEditing(bool on);
    bool Editing() const { return FEditMode; }
    void SetDblClickToOpen(bool on) { FDblClickToOpen = on; }
    bool CanEditProfile() const;

    // The profile popup for the current rights and profile; each action's data is its tag, a
    // profile entry's data the profile's ID (tag 1000 + row).
    void BuildProfileMenu(QMenu& menu);
    void ProfileCommand(QAction* action);
    QRect ProfileButtonRect() const { return FProfileButtonRect; }

    // The state text painted in place of the menu, empty when the menu is drawn.
    QString StateText() const;
    QRect PoolRect() const { return FPoolRect; }
    const QString& SearchText() const { return FSearchText; }
    int MatchCount() const { return FMatchCount; }
    int ScrollOffset() const { return FScrollOffset; }
    void ClearSearch();
    int Columns() const { return FColumns; }
    TCategoryItem* ItemAt(const QPoint& p) const;
    QImage Render(); // the control painted into an image

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void paintMenu(QPainter& p);
    void paintCategory(QPainter& p, TCategory& c, const QColor& color, bool pool);
    void paintItem(QPainter& p, TCategoryItem& item);
    void paintBadge(QPainter& p, const QRect& cell, int count);
    void placeItems(TCategory& c, int columns, bool pool);
    void layoutPool();
    void openItem(TCategoryItem* item);
    void countMatches();
    void placeDraggedItem();
    void removeItem(TCategoryItem* item);
    int contentBottom() const;

    THomepanel* controller_;
    QFont captionFont_, tileFont_;
    std::unique_ptr<QFontMetrics> captionMetrics_;
    int FColumns = 0;
    QRect FPoolRect;
    QRect FProfileButtonRect;
    int FPoolOffset = 0;
    int FScrollOffset = 0;
    bool FEditMode = false;
    bool FDblClickToOpen = false;
    QColor FOddColor{231, 231, 231};
    QColor FEvenColor{237, 237, 237};
    QColor FBackColor;
    QColor FDragColor{224, 239, 224};
    int FWheelStep = 0;
    bool FDraggingItem = false;
    TCategoryItem* FDragItem = nullptr;
    QRect dragRect_;
    QPoint FLastPoint, FDownPoint;
    QString FSearchText;
    int FMatchCount = 0;
    TCategoryItem* FHoverItem = nullptr;
};

} // namespace homepanel
