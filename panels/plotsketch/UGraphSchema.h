// TGraphSchema: the schema of a grave or vault (columns of cells holding the containers of the
// deceased), its layout, its painting in three modes and the mouse and drag gestures that are
// reported to the host window as messages 6026 to 6034.
#pragma once

#include "WinMsg.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

// Forward declarations are enough here because the header uses these Qt classes only through
// pointers and references. Code that calls into them must include their own headers.
class QListWidget;
class QTimer;
class QMenu;
class QPainter;

namespace plotsketch {

// This message and WM_ANIMFRAME arrive at the schema's own Handle(), whereas 6026 to 6034 go to
// the host window.
constexpr winmsg::UINT WM_SCHEMA_LAYOUT = 6025;
constexpr winmsg::UINT WM_OBJECTCLICK = 6026;
constexpr winmsg::UINT WM_OBJECTDROP = 6027;
constexpr winmsg::UINT WM_OBJECTDELETE = 6028;
constexpr winmsg::UINT WM_OBJECTEXHUME = 6029;
constexpr winmsg::UINT WM_CELLVALIDATE = 6030;
constexpr winmsg::UINT WM_PLACEBUTTON = 6031;
constexpr winmsg::UINT WM_DEPTHBUTTON = 6032;
constexpr winmsg::UINT WM_ADDDEAD = 6033;
constexpr winmsg::UINT WM_GRAVETYPE = 6034;
constexpr winmsg::UINT WM_ANIMFRAME = 6134;

// Rectangles keep the original's convention: right and bottom are outside.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // The test is half-open to match the edges: with Left 10 and Right 15, x from 10 to 14 is
    // inside and 15 is not. Two rectangles that share an edge therefore never both contain the
    // same point, and an empty one contains nothing.
    bool Contains(QPoint p) const { return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom; }
    // Built from width and height because QRect counts its right and bottom as inside. For Left 10
    // and Right 15 the result has width 5 and its right() is 14, so don't compare that with Right.
    QRect q() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};
// Takes a size, not a far corner: Bounds(10, 20, 30, 40) has Right 40 and Bottom 60.
inline TRect Bounds(int l, int t, int w, int h) {
    return TRect{l, t, l + w, t + h};
}

using TLayoutParams = std::array<qint32, 7>;

// Items, boxes and the schema refer to one another, so these names must be known before TGraphItem
// is defined.
class TGraphSchema;
class TGraphBox;

// Items are held by unique_ptr in a box's Items; the List and Schema pointers here are plain links
// that own nothing and keep nothing alive.
class TGraphItem {
public:
    TGraphBox* List = nullptr;
    TLayoutParams P{};
    int Id = 0, Kind = 0, Rights = 0;
    QString Text, Text2;
    TGraphSchema* Schema = nullptr;
    TRect R;
    // Gives the part of Text before the first carriage return: "A\rB" yields "A". Text without one
    // is returned whole, and empty text gives an empty name.
    QString Name() const { return Text.section(QLatin1Char('\r'), 0, 0); }
    QString Hint() const;
};

class TGraphBox {
public:
    TLayoutParams P{};
    TRect R;
    bool Unavailable = false, Surface = false, CrawlSpace = false, Vault = false;
    // The box owns its items. Sorting or growing the vector leaves each item at its address, but
    // erasing an entry destroys the item and leaves any plain pointer to it dangling.
    std::vector<std::unique_ptr<TGraphItem>> Items;
    void Sort();
    bool HasCoffin() const;
};

class TGraphCol {
public:
    TRect PlaceMinus, PlacePlus, DepthMinus, DepthPlus;
    bool Hover[4] = {false, false, false, false};
    TRect R;
    QString Label;
    int Span = 1;
    // Cells are allocated one by one, so a TGraphBox pointer survives growth or reordering of this
    // vector but not removal of its cell.
    std::vector<std::unique_ptr<TGraphBox>> Cells;
};

struct TMetrics {
    int CW = 0, LH = 0, CS = 0, GY = 0, NeededHeight = 0;
    double Scale = 0;
};
// Scale and level height for a parent PH high (SB: scroll-bar height, MVD: levels to show,
// MC: the most cells of any column).
TMetrics ComputeMetrics(int PH, int SB, int MVD, int MC, bool topView, bool aboveGround, bool crawlSpace);
int RoundHalfEven(double v);

// Text formats of the exports.
QStringList SplitItems(const QString& text, QChar delimiter);
std::vector<int> ParseDepths(const QString& text);
std::vector<std::pair<int, int>> ParseCells(const QString& text);
std::vector<int> ParseIndexes(const QString& text);

// The library's pictures, loaded once.
void LoadPictures();
void FreePictures();
const QImage& Picture(const QString& name);
// One global shared by the whole program, not a value per schema; the scale a schema laid out with
// is in its own TMetrics.
extern double g_Scale;

// There is no Q_OBJECT macro, so the class can't declare signals or slots of its own; it reports
// through Send() instead.
class TGraphSchema : public QWidget {
public:
    TGraphSchema(QWidget* owner, QListWidget* sideList, int mode, winmsg::HWND host);
    ~TGraphSchema() override;

    // Model (the operations the exports call).
    void SetDepths(const QString& text);
    bool SetBlockedCells(const QString& text); // false when an entry names no cell
    void SetOtherTypeCells(const QString& text);
    void SetVault(bool on);
    void SetCellGraveType(int column, int level, bool isDefault);
    void SetCellBlocked(int column, int level, bool on);
    void ShowCrawlSpace(bool on);
    void ShowMonument(bool on);
    void ShowTombStone(bool on);
    void SetTopView(bool on);
    void SetAboveGround(bool on);
    void SetMode(int mode);
    void SetMinVisibleDepth(int n);
    // Takes six values while TLayoutParams holds seven, so the argument can't simply be assigned
    // to FParams.
    void SetParams(const std::array<qint32, 6>& values);
    void AddObject(int id, int kind, int column, int level, int rights, const QString& text, const QString& text2);
    TGraphItem* FindObject(int id) const;
    void MoveObject(int id, int column, int level);
    void DeleteObject(int id);
    void SetKind(int id, int kind);
    void InsertColumn(int position, int depth, const QString& blocked);
    void DeleteColumn(int index);
    void MoveColumn(int from, int to);
    bool SetDepth(int column, int depth);
    void SetLabel(int first, const QString& label, int count);
    void ClearObjects();
    void ClearAll();
    void SelectCell(int column, int level);
    void EnableSelection(bool on);
    // This setter and the three after it only store the value; they trigger no layout or repaint.
    void EnableMoving(bool on) { FMoving = on; }
    void SetAllowInvalidate(bool on) { FValidate = on; }
    void SetAllowAddDead(bool on) { FAddDead = on; }
    void SetRights(int mask) { FRights = mask; }

    int LevelToPosition(int level) const;
    int PositionToLevel(int position) const;
    TGraphBox* Cell(int column, int level) const;
    int CellCode(const TGraphBox* cell) const; // -1 for none
    int ObjectCellCode(const TGraphItem* item) const;
    static bool Accepts(const TGraphBox* cell, int kind);

    // Layout and drawing.
    void DoLayout();
    void PaintTo(QPainter& p);
    QImage Overview(int column, int index) const; // the picture ExportToBmp writes
    bool ExportToBmp(const QString& path, int column, int index) const;
    TMetrics Metrics() const { return FM; }
    int X0() const { return FX0; }

    void RebuildSideList();
    void SideListDropped(int id);
    void OpenMenu(QPoint global, TGraphItem* item, TGraphBox* cell);

    // Only the vector and its pointers are const. The columns and cells reached through them can
    // still be changed by the caller.
    const std::vector<std::unique_ptr<TGraphCol>>& Columns() const { return FCols; }
    TGraphBox& Unplaced() { return FUnplaced; }
    TGraphItem* Current() const { return FCurrent; }
    // Stores the pointer unchecked and doesn't repaint; the item stays owned by its box.
    void SetCurrent(TGraphItem* item) { FCurrent = item; }
    TGraphBox* Selected() const { return FSelected; }
    int Mode() const { return FMode; }
    bool SelectionEnabled() const { return FSelection; }
    bool MovingEnabled() const { return FMoving; }
    QMenu* Menu() const { return FMenu; }
    winmsg::HWND Host() const { return FHost; }
    void Send(winmsg::UINT msg, qint64 w, qint64 l) const;
    winmsg::HWND Handle() const { return FHandle; } // receives 6025 and 6134
    // The timer pointer itself is the running flag, so ending an animation must set it back to
    // null, not merely stop the timer.
    bool Animating() const { return FAnimTimer != nullptr; }
    void StartAnimation();

    TGraphBox* CellAt(QPoint p, int* column = nullptr) const;
    TGraphItem* ObjectAt(QPoint p) const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    std::unique_ptr<TGraphCol> newColumn(int depth) const;
    std::unique_ptr<TGraphBox> newCell() const;
    void copyParams();
    void arrange(TGraphBox* cell);
    void forgetIn(const TGraphBox* cell);
    void forgetColumn(const TGraphCol* col);
    void changed(); // lay out and repaint
    int maxCells() const;
    void paintCrossBackground(QPainter& p);
    void paintLabels(QPainter& p);
    void paintCells(QPainter& p);
    void paintButtons(QPainter& p);
    void paintOverview(QPainter& p);
    void paintUnavailable(QPainter& p, const TGraphBox* cell);
    void paintObject(QPainter& p, const TGraphItem* item);
    bool updateHover(QPoint p);
    void startDrag(TGraphItem* item);

    void animationFrame();
    void stopAnimation();

    TLayoutParams FParams{};
    QTimer* FAnimTimer = nullptr;
    QPoint FAnimPos;
    int FAnimFrame = 0;
    static constexpr int kAnimFrames = 12;
    winmsg::HWND FHandle = 0;
    QPoint FPress;
    bool FDragStarted = false, FDragArmed = false;
    winmsg::HWND FHost = 0;
    QMenu* FMenu = nullptr;
    int FMode = 0;
    bool FMonument = false, FVault = false, FAboveGround = false;
    QString FOtherTypeText;
    // All zeros until a layout has filled it, so Scale must not be used as a divisor before then.
    TMetrics FM;
    int FX0 = 0;
    std::vector<std::unique_ptr<TGraphCol>> FCols;
    TGraphBox FUnplaced;
    // FCurrent and FSelected point into objects owned elsewhere. Either must be cleared before its
    // item or cell is destroyed, including when a whole column goes.
    TGraphItem* FCurrent = nullptr;
    TGraphBox* FSelected = nullptr;
    QListWidget* FSideList = nullptr;
    bool FTopView = false, FSelection = false;
    int FMinVisibleDepth = 4;
    bool FValidate = true;
    int FRights = 0;
    // Starting state: moving and selection are off, while adding, validation and the crawl space
    // are on, until the setters change them.
    bool FMoving = false, FAddDead = true, FTombStone = false, FCrawlSpace = true;
};

} // namespace plotsketch
