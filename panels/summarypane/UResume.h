// TResume: the self-drawn control of the summary panel. It keeps what the host passed in, lays
// the three boxes out, paints into one off-screen image, follows the mouse and reports clicks
// to the host window as messages 7026 to 7029.
#pragma once

#include "UGraphClasses.h"
#include "WinMsg.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

// Only pointers to these two appear here, so forward declarations are enough and their headers
// stay out of every includer.
class QMenu;
class QTimer;

namespace summarypane {

// The host's window procedure tells the reports apart by these numbers, so a change here has to be
// made in the host as well.
constexpr winmsg::UINT WM_CARDCLICK = 7026;
constexpr winmsg::UINT WM_CARDRIGHTPRESS = 7027;
constexpr winmsg::UINT WM_POPUPCHOICE = 7028;
constexpr winmsg::UINT WM_TABREQUEST = 7029;

// Filled field by field through the public Infos member. A plain assignment triggers no layout or
// repaint by itself.
struct TConcessionInfos {
    int Category = 0;
    int Duration = 0;
    QString Type, Identifier, TitleNumber, AdditionalText;
};

// One item of the header line: its text and whether it is bold.
using THeaderText = std::pair<QString, bool>;

// Owns its three boxes through unique_ptr, while the pressed card and the maximized box are plain
// pointers that keep nothing alive. Code that destroys a card or a box has to make sure that
// neither of them still points at it.
class TResume : public QWidget {
public:
    explicit TResume(QWidget* owner);
    ~TResume() override;

    // Only stores the handle; TSummarypane::CreateResume sets it before the panel is first shown.
    void SetHostWindow(winmsg::HWND hwnd) { FHostWindow = hwnd; }
    void SetBackgroundColor(qint32 colour);
    void SetCommonGround(bool on) { FCommonGround = on; }

    TConcessionInfos Infos;
    void SetCategory(int category);

    void AddHolder(int id, const QString& first, const QString& last, const QString& maiden,
                   const QString& civility, int sex, const QString& detail, bool deceased,
                   uint8_t familyStatus);
    void AddInformation(int code, int id, const QString& title, const QString& text, bool alert);
    void AddGrave(int id, const QString& codification, bool openButton, const QString& photo,
                  const QString& depths, bool aboveGround, bool crawlSpace);
    void AddDead(int graveId, int id, const QString& first, const QString& last,
                 const QString& maiden, const QString& civility, int sex, const QString& date,
                 int containerType, int column, int level, uint8_t familyStatus);
    void AddSeparator(unsigned listKind, const QString& caption, int graveId);
    void ClearList(int listKind); // 0 holders, 2 graves, 3 informations, 4 all
    void SetCapacities(int occupied, int capacity);
    void SetClicksDisabled(bool on);
    void SetShowAddButton(unsigned listKind, bool on);
    void SetFirstTabCaption(const QString& caption);
    void AddExtraTab(const QString& caption);
    void RemoveLastExtraTab();
    // TSummarypane adds 5 to this value to get the panel's height while an extra tab is active.
    int TabStripBottom() const { return FExtraTabs.Bottom(); }
    qint32 ExtraTabColor() const;
    // Covers the control's side of a tab change; the panel's height is handled by
    // TSummarypane::ActivateExtraTab, which calls this method, so host requests go through there.
    void ActivateExtraTab(int index);
    // A negative value means that no extra tab is active and the panel has its full height.
    // Indexes count from 0, so the last of three tabs is 2.
    int ActiveExtraTab() const { return FActiveExtraTab; }
    void ShowPopupMenu(const QString& items);

    void DoLayout();
    std::vector<THeaderText> HeaderTexts() const;
    QImage Render(); // lays out and paints into the off-screen image, which it returns
    void Repaint();

    // Read by the tests and the diagnostic box.
    TGraphItemList& Holders() { return *FHolders; }
    // These accessors dereference without a check, so the boxes have to exist for as long as the
    // control is used.
    TGraphItemList& Informations() { return *FInformations; }
    TGraphItemList& GravesBox() { return *FGraves; }
    TExtraTabs& ExtraTabs() { return FExtraTabs; }
    const std::vector<std::unique_ptr<TGraphItem>>& HiddenHolders() const { return FHiddenHolders; }
    bool HideDeceased() const { return FHideDeceased; }
    TGraphItemList* MaximizedBox() const { return FMaximized; }
    bool AnimationRunning() const { return FAnimation; }
    QMenu* Menu() const { return FPopupMenu; }
    QString DiagnosticText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintAll(QPainter& p);
    void paintHeader(QPainter& p);
    void mouseMove(int x, int y);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);
    void send(winmsg::UINT msg, qint64 wParam, qint64 lParam);
    void sendTab(int value);
    void sendButton(int kind, int param);
    int cardValue(const TGraphItem* card) const;
    void toggleHideDeceased();
    void toggleMaximized(TGraphItemList* box);
    void hideDeceasedHolders();
    void toggleAnimation();
    void showDiagnostic();
    TGraphItemList* boxAt(int x, int y) const;

    bool FAnimation = false;
    int FLayoutHeight = 0;
    int FLastSentTab = -1;
    QTimer* FAnimTimer = nullptr;
    int FAnimFrame = 0;
    int FAnimX = 0, FAnimY = 0;
    QImage FAnimPicture;
    QImage FBitmap;
    TExtraTabs FExtraTabs;
    bool FHideDeceased = false;
    // Owns the cards in it: a card that enters this list must be handed over with its ownership
    // and cannot stay owned by a box as well.
    std::vector<std::unique_ptr<TGraphItem>> FHiddenHolders;
    TBoxEnv FEnv;
    // Declared after FEnv, so the boxes are destroyed while it still exists; keep this order if
    // they refer to it.
    std::unique_ptr<TGraphItemList> FHolders, FInformations, FGraves;
    TGraphItem* FPressedCard = nullptr;
    bool FMouseDown = false;
    QPoint FPressPoint;
    winmsg::HWND FHostWindow = 0;
    QMenu* FPopupMenu = nullptr;
    int FLastButtonKind = -1, FLastButtonParam = -1;
    int FActiveExtraTab = -1;
    bool FCommonGround = false;
    TGraphItemList* FMaximized = nullptr;
    bool FDragScrolling = false;
};

// Ctrl, Shift and F1 as last seen by the application (Qt keeps no global key state).
bool KeyHeld(int key);
void InstallKeyWatcher();

} // namespace summarypane
