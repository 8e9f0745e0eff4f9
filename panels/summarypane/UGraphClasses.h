// The building blocks of the summary panel: the card (TGraphItem), the box of cards
// (TGraphItemList: holders, graves box, one grave, informations) and the extra tab strip
// (TExtraTabs). Layout only computes rectangles; painting reads them.
#pragma once

#include "UDatas.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace summarypane {

enum TItemKind : uint8_t { ikHolder = 0, ikDead = 2, ikInformation = 3, ikSeparator = 4, ikNone = 5 };
enum TListKind : uint8_t { lkHolders = 0, lkGraves = 1, lkGrave = 2, lkInformations = 3 };

class TGraphItemList;

// What the boxes need to know of the control that holds them.
struct TBoxEnv {
    bool clicksDisabled = false;
    qint32 background = 0xFFFFFF;
};

class TGraphItem {
public:
    explicit TGraphItem(TGraphItemList* owner) : Owner(owner) {}

    void SetHolder(int id, const QString& first, const QString& last, const QString& maiden,
                   const QString& civility, int sex, const QString& detail, bool deceased,
                   uint8_t familyStatus);
    void SetDead(int id, const QString& first, const QString& last, const QString& maiden,
                 const QString& civility, int sex, const QString& dateText, int containerType,
                 int column, int level, uint8_t familyStatus);
    void SetInformation(int code, int id, const QString& title, const QString& text, bool alert);
    void SetSeparator(const QString& caption);

    int NeededWidth() const; // line 1 bold or line 2, + 68 + the tag's right end, at least 20
    void Paint(QPainter& p, bool hovered) const;

    QString Line1, Line2;
    int Id = -1;
    int Code = -1;
    QString Detail, FirstName, LastName, MaidenName, Civility;
    QString Title, Text;
    int Sex = 0;
    QString DateText;
    int ContainerType = -1;
    bool Deceased = false;
    uint8_t FamilyStatus = 0;
    int Column = -1, Level = -1;
    bool Alert = false;
    TGraphItemList* Owner;
    int Width = 0;
    TRect R;
    uint8_t Kind = ikNone;
    int SortKey = 0;

private:
    void changed();
};

// Texts of a card, apart so that they can be checked on their own.
QString NameLine(const QString& civility, const QString& first, const QString& last,
                 const QString& maiden, int sex);
QString StatusText(uint8_t familyStatus, int sex, const QString& last, const QString& maiden);
QString NormalizeDateText(const QString& dateText); // "0"-filled or cut to 8
QString DateShown(const QString& dateText);          // "12/03/1950", "03/1950", "1950"

class TGraphItemList {
public:
    TGraphItemList(TListKind kind, const TBoxEnv* env, TGraphItemList* parent = nullptr);
    ~TGraphItemList();

    TGraphItem* AddCard(int sortBase); // none in the graves box
    TGraphItemList* AddGrave();
    TGraphItemList* FindGrave(int graveId) const;
    void FillGrave(int graveId, const QString& codification, bool openButton,
                   const QString& photoPath, const QString& depths, bool aboveGround,
                   bool crawlSpace);
    TRect SetRect(const TRect& r); // resets the scroll offset; lays out; cut to the needed height
    int Layout();                  // needed height
    void CardsChanged();           // card width again, then layout
    void SetCapacities(int occupied, int capacity);
    void SetAddButton(bool on);
    void SetGravesAddButton(bool on);
    void SetMaximized(bool on);
    void SetOwnTitle(const QString& title);
    bool Scroll(int delta);
    void Clear();

    QString CaptionText() const;
    TRect TabRect() const;     // hit area of the tab
    int TabDrawLeft() const;   // left of the drawn tab
    int TabDrawRight() const;
    int ContentLeft() const { return R.Left + ML; }
    int ContentRight() const { return R.Right - MR; }
    int ContentTop() const { return R.Top + MT + TabHeight; }
    int ContentBottom() const { return R.Bottom - MB; }
    TRect VisibleContent() const; // content area cut to the parent's
    int VisibleHeight() const { return std::max(0, VisibleContent().Height()); }
    void UpdateScrollable();
    bool ThumbRect(TRect& track, TRect& thumb) const;
    TSysPng BadgePicture() const;

    bool TabAt(int x, int y) const;
    bool BoxAt(int x, int y) const;
    TGraphItem* CardAt(int x, int y) const;
    bool RefreshHover(int x, int y);
    bool AnyButtonHovered() const;
    TGraphItemList* HoveredGraveAdd() const;
    TGraphItemList* HoveredGraveOpen() const;

    void Paint(QPainter& p, bool hideDeceased, bool extraTabActive, const TRect& clip) const;
    void PaintHints(QPainter& p, bool hideDeceased) const;

    // Schema picture of the depths text and the cell of a position in it (false when none).
    static QImage BuildSchema(const QString& depths, bool aboveGround, bool crawlSpace,
                              int rightMargin, int* cellSize);
    bool SchemaCell(int column, int level, TRect& cell) const;

    const TBoxEnv* Env;
    TGraphItemList* Parent;
    TListKind Kind;
    bool Visible = true;
    bool Maximized = false;
    int ML = 0, MT = 0, MR = 0, MB = 0;
    bool PictureColumn = false;
    TRect R;
    QColor Gradient, Line, HoverText;
    int GraveId = 0;
    QString Codification, PhotoPath, Depths;
    int Occupied = 0, Capacity = 0;
    QImage Photo, Schema;
    int SchemaCellSize = 0;
    QString DeadHint;
    QString OwnTitle;
    bool HasOwnTitle = false;
    int TabHeight = 0, TabLeft = 0, TabWidth = 0;
    bool Scrollable = false;
    int ContentHeight = 0, ScrollOffset = 0, CardWidth = 20;
    bool AddButton = false;
    TRect AddRect, AddHintRect;
    TRect DeadRect, DeadHintRect;
    bool DeadHovered = false, AddHovered = false;
    bool GravesAddButton = false;
    bool OpenButton = false;
    TRect OpenRect;
    bool OpenHovered = false;
    bool HasFullScreen = false, HasDeadButton = false;
    TRect FullRect;
    bool FullHovered = false;
    bool AboveGround = false, CrawlSpace = false;
    std::vector<std::unique_ptr<TGraphItem>> Items;
    std::vector<std::unique_ptr<TGraphItemList>> Graves;
    // The box reserved for the graves box's add button (25) or not (5).
    void SetBottomMargin(int mb) { MB = mb; }

private:
    int layoutCards();
    int layoutGraves();
    void placeButtons();
    QString addHintText() const;
    void paintShape(QPainter& p, bool extraTabActive) const;
    void paintPicture(QPainter& p) const;
    void paintScrollBar(QPainter& p) const;
};

// Library-wide: the card under the mouse (none when no card can be clicked there).
extern TGraphItem* g_HoveredCard;

class TExtraTabs {
public:
    QStringList Captions;
    bool Visible = true;
    TRect Strip;
    std::vector<TRect> Tabs;

    void Layout(const TRect& strip);
    void Paint(QPainter& p, int active, qint32 background, int paintBottom) const;
    int TabAt(int x, int y) const;
    bool InStrip(int x, int y) const { return Visible && Strip.Contains(x, y); }
    int Bottom() const { return Strip.Bottom; }
};

} // namespace summarypane
