#pragma once
// The self-drawn menu: the current profile's categories one below the other, each a grid of
// icon cells; in edit mode the pool of unplaced items at the bottom. A state text replaces the
// menu while there is nothing to show. Clicks open items through the controller.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include "UMROList.h"

class QAction;
class QLineEdit;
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

    // The most-recently-opened view, its page curl and the switch between the two views.
    void SetMROInUse(bool on);
    bool MROInUse() const { return FUseMRO; }
    void AddMROEntry(HWND window, HWND secondWindow, qint32 id, const QString& caption);
    void RemoveMROEntry(qint32 id);
    void SetCanCloseEntries(bool on);
    void SwitchView(TMROItem* target, bool animate);
    void StartViewSwitch(TMROItem* target, bool animate);
    void EndViewSwitch();
    void SetFading(bool on) { FFading = on; }
    bool MROShown() const { return FMROShown; }
    bool ShowsFps() const { return FShowFps; }
    int Switching() const { return FSwitching; }
    int FadePercent() const { return FFadePercent; }
    int CurlState() const { return FCurlState; }
    QRect CurlRect() const { return FCurlRect; }
    TMROList& MROList() { return *FMROList; }
    const QImage& Snapshot() const { return FSnapshot; }

    // Edit mode: categories, their captions and glyphs.
    void AddCategory();
    void StartRename(TCategory* category);
    void CommitRename();
    void CancelRename();
    QLineEdit* RenameEdit() const { return FRenameEdit; }
    TCategory* RenamedCategory() const { return renamed_; }
    bool DeleteCategory(TCategory* category);
    int ScrollDir() const { return FScrollDir; }
    TCategory* DragCategory() const { return FDragCategory; }

signals:
    // The add-shortcut glyph of a category was pressed (the shortcut form answers it).
    void NewShortcutRequested(TCategory* category);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void paintFrame(QPainter& p);
    void paintFps(QPainter& p);
    void paintMenu(QPainter& p);
    void paintCaptionTip(QPainter& p, const TCategoryItem& item);
    void paintCategory(QPainter& p, TCategory& c, const QColor& color, bool pool);
    void paintItem(QPainter& p, TCategoryItem& item);
    void paintBadge(QPainter& p, const QRect& cell, int count);
    void paintPool(QPainter& p, TProfile& profile);
    void paintProfileBar(QPainter& p, TProfile* profile);
    void paintScrollIndicator(QPainter& p);
    void paintCurl(QPainter& p);
    void paintSwitchFrame(QPainter& p);
    void setCurlState(int state);
    bool curlAllowed() const;
    bool inputBlocked() const;
    void mroMouseMove(const QPoint& pt);
    void mroClick(const QPoint& pt);
    int contentHeight() const;
    void checkAutoScroll(const QRect& dragRect);
    void swapDraggedCategory();
    void scrollStep();
    void scrollBy(int dx, int dy);
    void replayMove();
    TCategory* categoryAt(const QPoint& pt) const;
    int classifyZone(const QPoint& pt); // non-zero when the zone changed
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
    int FZone = 0;
    bool FPanOnly = false;
    bool FPanArmed = false;
    QRect FLeftArrowRect, FRightArrowRect;
    bool FOverLeftArrow = false, FOverRightArrow = false;
    int FPoolStep = 0;
    int FScrollDir = 0;
    int FScrollSteps = 0;
    bool FDraggingCategory = false;
    TCategory* FDragCategory = nullptr;
    QLineEdit* FRenameEdit = nullptr;
    TCategory* renamed_ = nullptr;
    // most-recently-opened view
    bool FUseMRO = false;
    std::unique_ptr<TMROList> FMROList;
    TMROItem* FSwitchTarget = nullptr;
    int FCurlState = 0;
    int FCurlSize = 0;
    QRect FCurlRect;
    int FSwitching = 0;
    QImage FSwitchTo, FSwitchFrame, FSwitchFrom;
    int FFadePercent = 0;
    bool FFading = true;
    int FSwitchFrames = 0;
    bool FMROShown = false;
    QImage FSnapshot;
    QImage buffer_;
    bool FShowFps = false;
    int fpsCount_ = 0, fpsShown_ = 0;
    qint64 fpsSecond_ = 0;
};

} // namespace homepanel
