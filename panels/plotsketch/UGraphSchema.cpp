/*
 * Shows a schema of columns of cells holding objects, and turns mouse actions into messages to a
 * host window. Setters change the model and, where sizes or places are affected, go through
 * changed(), which has DoLayout compute the rectangles that painting and hit testing then read.
 * Clicks, menu choices and drops do not alter the model here: they are sent to the host with an
 * object id and a cell code. FSelected and FCurrent are plain pointers into the model, so they
 * must be cleared before what they point to is destroyed.
 */
#include "UGraphSchema.h"

#include "UColor.h"
#include "USchemaHint.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHash>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace plotsketch {

// Picture scale of the last layout outside mode 2, shared by all schemas in the process. Zero
// means no such layout has run yet, and arrange then sorts a cell without placing its objects.
double g_Scale = 0;

namespace {

QHash<QString, QImage>& pictures() {
    static QHash<QString, QImage> p;
    return p;
}

QImage& urnBitmap() {
    static QImage img;
    return img;
}

// The urn of the simplified drawing: a silver outline of Bézier segments on transparent ground.
QImage drawUrn() {
    // The size matches the 25 x 36 that arrange reserves for a kind 2 object in simplified
    // drawing, so the urn is normally drawn unscaled.
    QImage img(25, 36, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path(QPointF(12, 35));
    path.cubicTo(22, 35, 22, 33, 22, 32);
    path.cubicTo(22, 29, 21, 30, 20, 28);
    path.cubicTo(20, 25, 24, 21, 24, 13);
    path.cubicTo(24, 5, 21, 6, 21, 6);
    path.lineTo(21, 4);
    path.lineTo(20, 4);
    path.cubicTo(20, 4, 20, 0, 12, 0);
    path.cubicTo(4, 0, 4, 4, 4, 4);
    path.lineTo(3, 4);
    path.lineTo(3, 6);
    path.cubicTo(3, 6, 0, 5, 0, 13);
    path.cubicTo(0, 21, 4, 25, 4, 28);
    path.cubicTo(3, 30, 2, 29, 2, 32);
    path.cubicTo(2, 33, 2, 35, 12, 35);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(192, 192, 192));
    p.drawPath(path);
    p.drawLine(3, 6, 21, 6);
    p.drawLine(20, 4, 4, 4);
    return img;
}

QColor col(qint32 c) {
    return rtl::TColorToQColor(c);
}

// TColor keeps red in the lowest byte, so this is red 135, green 206, blue 235.
const QColor kSkyBlue = col(0xEBCE87);

} // namespace

// Fills the table that Picture reads. A resource that cannot be loaded is stored as a null image,
// and loading again replaces the entries.
void LoadPictures() {
    const char* names[] = {"Sky2", "Gazon", "GroundTerreAlpha", "GroundHerbeAlpha", "GroundTerre",
                           "GroundBeton", "GroundVideSan", "bgfill", "ShelfShadow", "Shelf",
                           "GroundBotom", "GroundBorder", "Monument", "TombStone", "hTag0", "hTag1",
                           "hTag2", "SysButton0", "SysButton1", "SysButton2", "SysButton3",
                           "Container1", "Container2", "Container3", "Container4", "Container5",
                           "Container6", "ContainerTV1", "ContainerTV2", "ContainerTV3", "ContainerTV4",
                           "ContainerTV5", "ContainerTV6", "WormAnim", "Shadow", "Border"};
    for (const char* n : names)
        pictures().insert(QLatin1String(n), QImage(QStringLiteral(":/plotsketch/") + QLatin1String(n)));
    urnBitmap() = drawUrn();
}

// References handed out by Picture point into the table, so none may be kept across this call.
void FreePictures() {
    pictures().clear();
    urnBitmap() = QImage();
}

// An unknown name gives a shared null image rather than an error, so callers can ask for its size
// or draw it without a check. The reference otherwise points into the table and lasts until the
// table changes.
const QImage& Picture(const QString& name) {
    static const QImage none;
    auto it = pictures().constFind(name);
    return it == pictures().constEnd() ? none : *it;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) {
    return int(std::nearbyint(v)); // the default rounding mode rounds halves to even
}

// PH is the height available, SB the scroll bar's thickness, MVD the number of depths to fit and
// MC the largest cell count of a column. The results are the row height LH, column width CW,
// ground line GY, crawl space height CS, picture scale and total height.
TMetrics ComputeMetrics(int PH, int SB, int MVD, int MC, bool topView, bool aboveGround, bool crawlSpace) {
    TMetrics m;
    // Guards the division by MVD in the top view.
    MVD = std::max(MVD, 1);
    // The sizes in these three lines stand in when a picture is not loaded, so that the layout
    // still has proportions to work with.
    const QSize monument = Picture("Monument").isNull() ? QSize(200, 131) : Picture("Monument").size();
    const QSize c1 = Picture("Container1").isNull() ? QSize(188, 107) : Picture("Container1").size();
    const QSize tv1 = Picture("ContainerTV1").isNull() ? QSize(124, 206) : Picture("ContainerTV1").size();
    if (topView) {
        m.GY = 45;
        // Rows share what is left under a 45 pixel header. With PH 800, SB 16 and MVD 3, LH is 737
        // / 3 = 245, and with a 206 pixel high ContainerTV1 the column is 245 * 300 / 226 = 325
        // wide.
        m.LH = std::max(100, (PH - SB - 45 - 2) / MVD);
        m.CW = m.LH * 300 / (tv1.height() + 20);
        m.Scale = m.CW / 300.0;
        m.NeededHeight = (MC - 1) * m.LH + 45;
    } else {
        // One row more than MVD is counted, for the part above the ground. With PH 800, SB 16 and
        // MVD 3, LH is 782 / 4 = 195; a 200 wide monument and a 107 high container give CW 39000 /
        // 127 = 307 and a scale of 1.535. Below 100 pixels rows stop shrinking and the schema
        // scrolls instead.
        m.LH = std::max(100, (PH - SB - 2) / (MVD + 1));
        m.CW = monument.width() * m.LH / (c1.height() + 20);
        m.Scale = double(m.CW) / monument.width();
        m.GY = m.LH;
        m.NeededHeight = (MC + 1) * m.LH;
    }
    // Above ground the cells climb from the bottom, so the ground line is the full height. It is
    // taken before the correction below, which changes NeededHeight.
    if (aboveGround)
        m.GY = m.NeededHeight;
    m.CS = crawlSpace ? RoundHalfEven(m.LH / 2.5) : 0;
    m.NeededHeight = m.NeededHeight - m.LH + m.CS + (aboveGround ? m.LH : 0);
    return m;
}

// ---- text formats -------------------------------------------------------------------------

QStringList SplitItems(const QString& text, QChar delimiter) {
    // Splits at the delimiter and also at spaces, except inside double quotes. "3, 4" gives two
    // items, because a space with nothing collected adds none; "a,,b" keeps its empty middle item,
    // and "a ,b" gets one too, since the space has already ended a.
    QStringList items;
    QString current;
    // any remembers that an item was begun even if it is empty, so a closing "" still counts as an
    // item while a trailing delimiter adds nothing.
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == delimiter || c == QLatin1Char(' ')) {
            if (c == delimiter || !current.isEmpty()) {
                items << current;
                current.clear();
                any = false;
            }
        } else {
            current += c;
            any = true;
        }
    }
    if (!current.isEmpty() || any)
        items << current;
    return items;
}

std::vector<int> ParseDepths(const QString& text) {
    std::vector<int> out;
    for (const QString& item : SplitItems(text, QLatin1Char(','))) {
        if (item.isEmpty())
            continue;
        bool ok = false;
        const int d = item.toInt(&ok);
        // A word that is no number becomes a column of depth 0 instead of vanishing, so the
        // columns after it keep their index: "3,x,2" gives 3, 0, 2.
        out.push_back(ok ? d : 0);
    }
    return out;
}

// Reads "column,level" pairs parted by semicolons: "2,1;3" gives (2,1) and (3,0). A missing or
// unreadable number counts as 0. Spaces part items as well, so a pair must be written without one
// unless it is quoted.
std::vector<std::pair<int, int>> ParseCells(const QString& text) {
    std::vector<std::pair<int, int>> out;
    for (const QString& item : SplitItems(text, QLatin1Char(';'))) {
        if (item.isEmpty())
            continue;
        const int comma = item.indexOf(QLatin1Char(','));
        const int c = (comma < 0 ? item : item.left(comma)).trimmed().toInt();
        const int l = comma < 0 ? 0 : item.mid(comma + 1).trimmed().toInt();
        out.emplace_back(c, l);
    }
    return out;
}

std::vector<int> ParseIndexes(const QString& text) {
    std::vector<int> out;
    for (const QString& item : SplitItems(text, QLatin1Char(','))) {
        bool ok = false;
        const int n = item.toInt(&ok);
        // Unlike in ParseDepths, what is no number is dropped, because these values are indexes
        // and their place in the list carries no meaning.
        if (ok)
            out.push_back(n);
    }
    return out;
}

// ---- model --------------------------------------------------------------------------------

QString TGraphItem::Hint() const {
    // Text is framed by @ and Text2 by §, so A and B give @A@§B§. mouseMoveEvent joins the hints
    // of several objects in a row, and these marks are what parts them.
    QString h = QStringLiteral("@") + Text + QStringLiteral("@");
    if (!Text2.isEmpty())
        h += QStringLiteral("§") + Text2 + QStringLiteral("§");
    return h;
}

// Puts kind 6 straight after kind 1 and moves the others back by one. arrange relies on kinds 1
// and 6 coming first in a cell.
static int kindRank(int kind) {
    switch (kind) {
    case 1: return 1;
    case 6: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return kind;
    }
}

// Within a rank the order is by text without regard to case, and equal objects keep the order in
// which they were added, so repeated layouts do not shuffle them.
void TGraphBox::Sort() {
    std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) {
        const int ra = kindRank(a->Kind), rb = kindRank(b->Kind);
        if (ra != rb)
            return ra < rb;
        return a->Text.compare(b->Text, Qt::CaseInsensitive) < 0;
    });
}

bool TGraphBox::HasCoffin() const {
    return std::any_of(Items.begin(), Items.end(), [](const auto& i) { return i->Kind == 1 || i->Kind == 6; });
}

TGraphSchema::TGraphSchema(QWidget* owner, QListWidget* sideList, int mode, winmsg::HWND host)
    : QWidget(owner), FHost(host), FMode(mode), FSideList(sideList) {
    // Index 0 is the background, 1 the fill of an empty cell, 2 that of a cell with a coffin, 3
    // that of a cell with other objects, 4 and 5 the cell width and height in mode 2, and 6 the
    // flag for simplified drawing, set in mode 1.
    FParams = {0xFFFFFF, 0xFFFFEB, 0x808080, 0xC0C0C0, 10, 10, mode == 1 ? 1 : 0};
    // Qt no longer clears the background, so each path through PaintTo has to fill the whole
    // widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the hints and hover buttons
    // would not appear.
    setMouseTracking(true);
    setAcceptDrops(true);
    // The control's own handle: the library sends it 6025, its animation timer posts 6134.
    FHandle = winmsg::RegisterWindow(this, [this](winmsg::UINT msg, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT {
        if (msg == WM_SCHEMA_LAYOUT)
            changed();
        else if (msg == WM_ANIMFRAME)
            animationFrame();
        return 0;
    });
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("SchemaMenu"));
    const struct {
        const char* caption;
        int tag;
    } items[] = {{"Supprimer", 0}, {"Exhumer", 1}, {"Ajouter un défunt", 3}, {"Valider", 2}, {"Caveau Oui/Non", 4}};
    // OpenMenu addresses the actions by their position in this list, not by tag, and the two
    // differ: position 2 carries tag 3 and position 3 carries tag 2. Reordering the entries means
    // changing OpenMenu too.
    for (const auto& it : items) {
        QAction* a = FMenu->addAction(QString::fromUtf8(it.caption));
        a->setData(it.tag);
        const int tag = it.tag;
        connect(a, &QAction::triggered, this, [this, tag] {
            // The target is read when the action fires, not when the menu opens, so an object or
            // cell removed in between has been reset to null and nothing is sent.
            switch (tag) {
            case 0: if (FCurrent) Send(WM_OBJECTDELETE, FCurrent->Id, ObjectCellCode(FCurrent)); break;
            case 1: if (FCurrent) Send(WM_OBJECTEXHUME, FCurrent->Id, ObjectCellCode(FCurrent)); break;
            case 2: if (FSelected) Send(WM_CELLVALIDATE, FSelected->Unavailable ? 1 : 0, CellCode(FSelected)); break;
            case 3: if (FSelected) Send(WM_ADDDEAD, -1, CellCode(FSelected)); break;
            // The first value is 1 when the cell still has the schema's default type and 0 when it
            // is an exception.
            case 4: if (FSelected) Send(WM_GRAVETYPE, FSelected->Vault == FVault ? 1 : 0, CellCode(FSelected)); break;
            }
        });
    }
}

TGraphSchema::~TGraphSchema() {
    stopAnimation();
    // The callback registered in the constructor captures this, so the handle must go before the
    // object does.
    winmsg::UnregisterWindow(FHandle);
}

// The hidden worm: it comes out of the ground at a random place and goes back in.
void TGraphSchema::StartAnimation() {
    // A second start while the first still runs would otherwise lose track of a running timer.
    stopAnimation();
    update();
    // Kept at 1 or more because the random bound must be positive. Three columns of 100 pixels
    // give a span of 279, so the worm starts 10 to 288 pixels right of the first column's edge.
    const int span = std::max(1, int(FCols.size()) * FM.CW - 21);
    const QImage& worm = Picture("WormAnim");
    FAnimPos = QPoint(FX0 + 10 + int(QRandomGenerator::global()->bounded(span)), FM.LH - worm.height() - 5);
    FAnimFrame = 0;
    FAnimTimer = new QTimer(this);
    FAnimTimer->setInterval(100);
    // The timer only posts to the handle; the frame is advanced by the callback registered in the
    // constructor.
    const winmsg::HWND handle = FHandle;
    connect(FAnimTimer, &QTimer::timeout, this, [handle] { winmsg::PostMessage(handle, WM_ANIMFRAME, 0, 0); });
    FAnimTimer->start();
}

void TGraphSchema::stopAnimation() {
    if (FAnimTimer) {
        FAnimTimer->stop();
        // deleteLater leaves the deletion to the event loop, so stopping is allowed even from a
        // slot of the timer itself.
        FAnimTimer->deleteLater();
        FAnimTimer = nullptr;
    }
}

void TGraphSchema::animationFrame() {
    const QImage& worm = Picture("WormAnim");
    update(QRect(FAnimPos, worm.size()));
    if (++FAnimFrame >= kAnimFrames) {
        // The counter stays on the last frame, inside the range that the formula in paintEvent
        // works with.
        FAnimFrame = kAnimFrames - 1;
        stopAnimation();
    }
}

// With no host, or one whose window is gone, the message is dropped. The first value goes through
// intptr_t so that -1 keeps its sign in the unsigned parameter.
void TGraphSchema::Send(winmsg::UINT msg, qint64 w, qint64 l) const {
    if (FHost != 0 && winmsg::IsWindow(FHost))
        winmsg::SendMessage(FHost, msg, winmsg::WPARAM(intptr_t(w)), winmsg::LPARAM(l));
}

// A new cell takes the schema's current colours and default type. It has no place until the next
// DoLayout.
std::unique_ptr<TGraphBox> TGraphSchema::newCell() const {
    auto c = std::make_unique<TGraphBox>();
    c->P = FParams;
    c->Vault = FVault;
    return c;
}

// Builds the cells from the ground outwards: surface at position 0, crawl space at 1 if shown,
// then the depths. Depth 3 with a crawl space makes five cells; above ground there are just the
// three depths. LevelToPosition and PositionToLevel depend on this order.
std::unique_ptr<TGraphCol> TGraphSchema::newColumn(int depth) const {
    auto col = std::make_unique<TGraphCol>();
    if (!FAboveGround) {
        col->Cells.push_back(newCell());
        col->Cells.back()->Surface = true;
        if (FCrawlSpace) {
            col->Cells.push_back(newCell());
            col->Cells.back()->CrawlSpace = true;
        }
    }
    for (int i = 0; i < depth; ++i)
        col->Cells.push_back(newCell());
    return col;
}

// A level is the number the outside uses: 0 for the surface, 255 for the crawl space, 1 and up for
// the depths. A position is the index in Cells. Level 2 is position 2 normally, 3 with a crawl
// space and 1 above ground.
int TGraphSchema::LevelToPosition(int level) const {
    if (level == 0)
        return 0;
    if (FAboveGround)
        return level - 1;
    if (level == 255)
        return 1;
    return FCrawlSpace ? level + 1 : level;
}

// The way back from LevelToPosition: with a crawl space, position 1 gives 255 and position 3 gives
// level 2; above ground, position 0 gives level 1.
int TGraphSchema::PositionToLevel(int position) const {
    if (FAboveGround)
        return position + 1;
    if (position == 0)
        return 0;
    if (FCrawlSpace)
        return position == 1 ? 255 : position - 1;
    return position;
}

// Null for a column or level the schema does not have; callers use that as their test of the
// input.
TGraphBox* TGraphSchema::Cell(int column, int level) const {
    if (column < 0 || column >= int(FCols.size()))
        return nullptr;
    const int pos = LevelToPosition(level);
    const auto& cells = FCols[size_t(column)]->Cells;
    return pos >= 0 && pos < int(cells.size()) ? cells[size_t(pos)].get() : nullptr;
}

// Packs the column into the upper bits and the level into the lower 16: column 2, level 1 gives
// 131073, and the crawl space of column 1 gives 65791. The surface of column 0 is 0, which is why
// -1 stands for no cell.
int TGraphSchema::CellCode(const TGraphBox* cell) const {
    if (!cell)
        return -1;
    for (int c = 0; c < int(FCols.size()); ++c)
        for (int p = 0; p < int(FCols[size_t(c)]->Cells.size()); ++p)
            if (FCols[size_t(c)]->Cells[size_t(p)].get() == cell)
                return (c << 16) + PositionToLevel(p);
    return -1;
}

// An object waiting in the side list has no cell and reports -1.
int TGraphSchema::ObjectCellCode(const TGraphItem* item) const {
    return item && item->List != &FUnplaced ? CellCode(item->List) : -1;
}

// A blocked cell takes nothing, the surface takes kind 2 alone, the crawl space kinds 2 and 3, and
// an ordinary depth any kind. Only the drag handlers ask this; AddObject and MoveObject place what
// they are told to.
bool TGraphSchema::Accepts(const TGraphBox* cell, int kind) {
    if (!cell || cell->Unavailable)
        return false;
    if (cell->Surface)
        return kind == 2;
    if (cell->CrawlSpace)
        return kind == 2 || kind == 3;
    return true;
}

// Has to run before the cell is destroyed or emptied, while FCurrent can still be followed to its
// List.
void TGraphSchema::forgetIn(const TGraphBox* cell) {
    if (FSelected == cell)
        FSelected = nullptr;
    if (FCurrent && FCurrent->List == cell)
        FCurrent = nullptr;
}

void TGraphSchema::forgetColumn(const TGraphCol* col) {
    for (const auto& c : col->Cells)
        forgetIn(c.get());
}

void TGraphSchema::changed() {
    DoLayout();
    update();
}

// Surface and crawl space cells count as well, so this is not the same as the greatest depth.
int TGraphSchema::maxCells() const {
    int mc = 0;
    for (const auto& c : FCols)
        mc = std::max(mc, int(c->Cells.size()));
    return mc;
}

// Cells and objects carry their own copy of the parameters, and arrange, paintOverview and
// startDrag read those copies, so a change in FParams has to be handed on to them.
void TGraphSchema::copyParams() {
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells) {
            cell->P = FParams;
            for (const auto& i : cell->Items)
                i->P = FParams;
        }
}

// Rebuilds all columns. Objects placed in the old cells are destroyed with them, while those in
// the side list stay; the two pointers are cleared first because their targets go too.
void TGraphSchema::SetDepths(const QString& text) {
    FCurrent = nullptr;
    FSelected = nullptr;
    FCols.clear();
    for (int d : ParseDepths(text))
        FCols.push_back(newColumn(d));
    changed();
}

bool TGraphSchema::SetBlockedCells(const QString& text) {
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells)
            cell->Unavailable = false;
    for (const auto& [c, l] : ParseCells(text)) {
        TGraphBox* cell = Cell(c, l);
        // Stops at the first cell that does not exist. The old marks are gone by then, and the
        // cells named before it stay blocked.
        if (!cell)
            return false;
        cell->Unavailable = true;
    }
    return true;
}

void TGraphSchema::SetOtherTypeCells(const QString& text) {
    // Kept so that InsertColumn can apply the same exceptions again.
    FOtherTypeText = text;
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells)
            cell->Vault = FVault;
    for (const auto& [c, l] : ParseCells(text))
        if (TGraphBox* cell = Cell(c, l))
            cell->Vault = !cell->Vault;
}

// Overwrites the type in every cell, including those set as exceptions by SetOtherTypeCells or
// SetCellGraveType.
void TGraphSchema::SetVault(bool on) {
    FVault = on;
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells)
            cell->Vault = on;
    update();
}

void TGraphSchema::SetCellGraveType(int column, int level, bool isDefault) {
    if (TGraphBox* cell = Cell(column, level)) {
        cell->Vault = isDefault ? FVault : !FVault;
        update();
    }
}

void TGraphSchema::SetCellBlocked(int column, int level, bool on) {
    if (TGraphBox* cell = Cell(column, level)) {
        cell->Unavailable = on;
        update();
    }
}

void TGraphSchema::ShowCrawlSpace(bool on) {
    if (on == FCrawlSpace)
        return;
    for (const auto& c : FCols) {
        if (on) {
            if (!c->Cells.empty() && !FAboveGround) {
                auto cell = newCell();
                cell->CrawlSpace = true;
                // Position 1, straight after the surface, is where LevelToPosition looks for level
                // 255.
                c->Cells.insert(c->Cells.begin() + 1, std::move(cell));
            }
        } else {
            for (auto it = c->Cells.begin(); it != c->Cells.end();) {
                if ((*it)->CrawlSpace) {
                    // Erasing the cell destroys the objects in it, so the selection has to let go
                    // of them first.
                    forgetIn(it->get());
                    it = c->Cells.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    FCrawlSpace = on;
    changed();
}

void TGraphSchema::ShowMonument(bool on) {
    FMonument = on;
    update();
}

void TGraphSchema::ShowTombStone(bool on) {
    FTombStone = on;
    update();
}

void TGraphSchema::SetTopView(bool on) {
    if (on == FTopView)
        return;
    FTopView = on;
    changed();
}

// Columns already built keep the cells they have, while levels are counted by the new flag at
// once. Set it before SetDepths, so that newColumn leaves out the surface cell and the two agree.
void TGraphSchema::SetAboveGround(bool on) {
    FAboveGround = on;
    changed();
}

void TGraphSchema::SetMode(int mode) {
    FParams[6] = mode == 1 ? 1 : 0;
    // The flag for simplified drawing has to reach cells and objects before changed(), because
    // arrange picks their sizes by it.
    copyParams();
    if (mode != FMode) {
        FMode = mode;
        FCurrent = nullptr;
        FSelected = nullptr;
        if (FSideList)
            FSideList->setVisible(mode != 2);
        changed();
    }
}

void TGraphSchema::SetMinVisibleDepth(int n) {
    if (n == FMinVisibleDepth)
        return;
    FMinVisibleDepth = n;
    changed();
}

void TGraphSchema::SetParams(const std::array<qint32, 6>& v) {
    FParams[0] = v[0];
    FParams[1] = v[1];
    // The third and fourth values change places here: the caller gives the colour for other
    // objects before the one for coffins. Index 6 is left out because it follows the mode.
    FParams[3] = v[2];
    FParams[2] = v[3];
    FParams[4] = v[4];
    FParams[5] = v[5];
    copyParams();
}

void TGraphSchema::arrange(TGraphBox* cell) {
    // The side list has no rectangle on the schema, so its objects are neither sorted nor placed.
    if (!cell || cell == &FUnplaced)
        return;
    // Brings kinds 1 and 6 to the front. Everything below takes the first n objects as coffins and
    // the rest as the row at the bottom.
    cell->Sort();
    int n = 0;
    for (const auto& i : cell->Items)
        n += (i->Kind == 1 || i->Kind == 6) ? 1 : 0;
    if (g_Scale == 0)
        return;
    const int W = cell->R.Width(), H = cell->R.Height();
    const QString view = FTopView ? QStringLiteral("ContainerTV") : QStringLiteral("Container");
    if (n > 0 && W > 0 && H > 0) {
        const QImage& pic = Picture(view + QLatin1Char('1'));
        int w = int(pic.width() * g_Scale), h = int(pic.height() * g_Scale);
        if (w > 0) {
            // Fits n coffins across the cell. For W 308, H 196, scale 1.535, n 2 and a 188 x 107
            // picture, one is 288 x 164 before fitting; f is 304 / 580, which gives 150 x 85, the
            // first of them 2 pixels from the left edge and 51 from the top.
            double f = double(W - 4) / (n * (w + 2));
            // In the top view coffins that fit at their scaled size keep it; in the side view they
            // are stretched to fill the cell.
            if (FTopView && W / w >= n)
                f = 1;
            w = int(w * f);
            h = int(f * h);
            const int step = w + 2;
            const int left = cell->R.Left + (W - 8 - n * step) / 2 + 4;
            const int top = cell->R.Top + (H - 8 - h) / 2;
            for (int k = 0; k < n; ++k)
                cell->Items[size_t(k)]->R = Bounds(left + k * step, top, w, h);
        }
    }
    // The small objects may shrink with the schema but are not enlarged beyond their picture.
    const double c = std::min(g_Scale, 1.0);
    const int m = int(cell->Items.size()) - n;
    if (m == 0 || W == 0)
        return;
    // All sizes are gathered first, because the factor that squeezes the row depends on its total
    // width.
    std::vector<QSize> natural;
    int S = 0;
    for (int k = n; k < int(cell->Items.size()); ++k) {
        const TGraphItem* it = cell->Items[size_t(k)].get();
        QSize s;
        if (it->Kind == 2 && cell->P[6])
            s = QSize(25, 36);
        else {
            const QImage& pic = Picture(view + QString::number(it->Kind));
            s = QSize(int(c * pic.width()), int(c * pic.height()));
        }
        natural.push_back(s);
        S += s.width() + 2;
    }
    double f = 1;
    int dx = 0, dy = 0;
    if (W - 10 < S) {
        // A row of 400 pixels in a cell 308 wide is drawn at 298 / 400 = 0.745 of its size.
        f = double(W - 10) / S;
    } else {
        // A row that fits is centred on the surface and in the crawl space; in an ordinary depth
        // it starts at the left.
        dx = (cell->Surface || cell->CrawlSpace) ? (W - 10 - S) / 2 : 0;
        dy = cell->CrawlSpace && !cell->P[6] ? 5 : 0;
    }
    int x = 5;
    for (int k = n; k < int(cell->Items.size()); ++k) {
        const QSize s = natural[size_t(k - n)];
        const int w = int(s.width() * f), h = int(f * s.height());
        // Distance from the cell's bottom to the object's top. The 15 in the side view lifts the
        // object clear of the 14 pixel shelf strip that paintCells draws there.
        const int g = cell->P[6] ? h + 5 : (FTopView ? h + 1 : h + 15);
        cell->Items[size_t(k)]->R = Bounds(cell->R.Left + dx + x, cell->R.Bottom + dy - g, w, h);
        x += w + 1;
    }
}

// An unknown column or level is no error: the object goes to the side list. Ids are not checked
// for duplicates, and FindObject returns the first match.
void TGraphSchema::AddObject(int id, int kind, int column, int level, int rights, const QString& text,
                             const QString& text2) {
    auto item = std::make_unique<TGraphItem>();
    item->P = FParams;
    item->Id = id;
    item->Kind = kind;
    item->Rights = rights;
    item->Text = text;
    item->Text2 = text2;
    item->Schema = this;
    if (TGraphBox* cell = Cell(column, level)) {
        // List must name the box that owns the object; takeOut, forgetIn and ObjectCellCode follow
        // it.
        item->List = cell;
        cell->Items.push_back(std::move(item));
        arrange(cell);
    } else {
        item->List = &FUnplaced;
        FUnplaced.Items.push_back(std::move(item));
        RebuildSideList();
    }
    changed();
}

// Searches the side list before the cells, then the columns from left to right; null if the id is
// unknown.
TGraphItem* TGraphSchema::FindObject(int id) const {
    for (const auto& i : FUnplaced.Items)
        if (i->Id == id)
            return i.get();
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells)
            for (const auto& i : cell->Items)
                if (i->Id == id)
                    return i.get();
    return nullptr;
}

// The object must really be in the box its List names, as the search result is used unchecked.
// Ownership passes to the caller, and ignoring the result deletes the object.
static std::unique_ptr<TGraphItem> takeOut(TGraphItem* item) {
    auto& items = item->List->Items;
    auto it = std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
    std::unique_ptr<TGraphItem> owned = std::move(*it);
    items.erase(it);
    return owned;
}

void TGraphSchema::MoveObject(int id, int column, int level) {
    TGraphItem* item = FindObject(id);
    // Column -1 means the side list. The target is looked up before anything moves, so a wrong
    // cell leaves the object where it was.
    TGraphBox* target = column == -1 ? &FUnplaced : Cell(column, level);
    if (!item || !target)
        return;
    TGraphBox* from = item->List;
    auto owned = takeOut(item);
    arrange(from);
    owned->List = target;
    target->Items.push_back(std::move(owned));
    arrange(target);
    RebuildSideList();
    changed();
}

void TGraphSchema::DeleteObject(int id) {
    TGraphItem* item = FindObject(id);
    if (!item)
        return;
    if (FCurrent == item)
        FCurrent = nullptr;
    // The box is noted first, because the next call drops the returned pointer and thereby
    // destroys the object.
    TGraphBox* from = item->List;
    takeOut(item);
    arrange(from);
    RebuildSideList();
    changed();
}

void TGraphSchema::SetKind(int id, int kind) {
    TGraphItem* item = FindObject(id);
    if (!item || kind < 1 || kind > 6)
        return;
    item->Kind = kind;
    // A new kind can change the object's rank and picture size, so the whole cell is sorted and
    // placed again.
    arrange(item->List);
    update();
}

void TGraphSchema::InsertColumn(int position, int depth, const QString& blocked) {
    FCols.push_back(newColumn(depth));
    // The text is applied while the new column is still last, so the column numbers in it keep
    // meaning the columns they were written for.
    SetOtherTypeCells(FOtherTypeText);
    TGraphCol* col = FCols.back().get();
    // These are positions in Cells, so 0 is the surface below ground, not levels as in
    // SetBlockedCells.
    for (int idx : ParseIndexes(blocked))
        if (idx >= 0 && idx < int(col->Cells.size()))
            col->Cells[size_t(idx)]->Unavailable = true;
    MoveColumn(int(FCols.size()) - 1, position);
}

void TGraphSchema::DeleteColumn(int index) {
    if (index < 0 || index >= int(FCols.size()))
        return;
    TGraphCol* col = FCols[size_t(index)].get();
    // Comes first because it compares the List of FCurrent with the cells, and the loop below
    // rewrites List. The objects survive in the side list, but the selection is dropped.
    forgetColumn(col);
    for (const auto& cell : col->Cells)
        for (auto& i : cell->Items) {
            i->List = &FUnplaced;
            // Moving out leaves null pointers in the cell, so nothing may walk over this column
            // before it is erased.
            FUnplaced.Items.push_back(std::move(i));
        }
    FCols.erase(FCols.begin() + index);
    RebuildSideList();
    changed();
}

void TGraphSchema::MoveColumn(int from, int to) {
    const int n = int(FCols.size());
    if (from < 0 || from >= n) {
        changed();
        return;
    }
    to = std::clamp(to, 0, n - 1); // a position outside the columns goes to the nearest end
    auto col = std::move(FCols[size_t(from)]);
    // The target counts in the row without the moved column: moving column 0 of A B C D to 2 gives
    // B C A D.
    FCols.erase(FCols.begin() + from);
    FCols.insert(FCols.begin() + to, std::move(col));
    changed();
}

bool TGraphSchema::SetDepth(int column, int depth) {
    if (column < 0 || column >= int(FCols.size()))
        return false;
    auto& cells = FCols[size_t(column)]->Cells;
    // One cell more than the depth: depth 3 leaves four cells, and -1 or less leaves none. Cells
    // are added and removed at the far end, and the objects in removed ones are destroyed.
    const int wanted = std::max(0, depth + 1);
    while (int(cells.size()) < wanted)
        cells.push_back(newCell());
    while (int(cells.size()) > wanted) {
        forgetIn(cells.back().get());
        cells.pop_back();
    }
    changed();
    return true;
}

void TGraphSchema::SetLabel(int first, const QString& label, int count) {
    if (first < 0 || first >= int(FCols.size()))
        return;
    count = std::clamp(count, 0, int(FCols.size()) - first);
    // Span holds the group's width in its first column and 0 in the columns it covers: SetLabel(2,
    // "A", 3) leaves 3, 0, 0 in columns 2 to 4. Labels, place buttons and hints read it that way.
    // The count is cut to the columns that exist.
    for (int i = first; i < first + count; ++i)
        FCols[size_t(i)]->Span = 0;
    FCols[size_t(first)]->Label = label;
    FCols[size_t(first)]->Span = count;
    update();
}

void TGraphSchema::ClearObjects() {
    // The cells themselves stay, so the selected cell remains valid and is kept.
    FCurrent = nullptr;
    for (const auto& c : FCols)
        for (const auto& cell : c->Cells)
            cell->Items.clear();
    FUnplaced.Items.clear();
    RebuildSideList();
    changed();
}

void TGraphSchema::ClearAll() {
    FCurrent = nullptr;
    FSelected = nullptr;
    FCols.clear();
    FUnplaced.Items.clear();
    RebuildSideList();
    changed();
}

void TGraphSchema::SelectCell(int column, int level) {
    // A place outside the schema gives null, which clears the selection.
    FSelected = Cell(column, level);
    update();
}

void TGraphSchema::EnableSelection(bool on) {
    FSelection = on;
    if (!on) {
        FCurrent = nullptr;
        FSelected = nullptr;
        update();
    }
}

// Makes the list widget match FUnplaced again and has to follow each change of it. The rows carry
// the object's id, as their order is by name and not that of FUnplaced.
void TGraphSchema::RebuildSideList() {
    if (!FSideList)
        return;
    FSideList->clear();
    for (const auto& i : FUnplaced.Items) {
        auto* row = new QListWidgetItem(i->Name().trimmed());
        row->setData(Qt::UserRole, i->Id);
        row->setTextAlignment(Qt::AlignCenter);
        // Height: the text wrapped in the list's width, plus 10.
        const int width = std::max(20, FSideList->viewport()->width());
        const QRect r = FSideList->fontMetrics().boundingRect(QRect(0, 0, width, 0),
                                                              Qt::AlignCenter | Qt::TextWordWrap, row->text());
        row->setSizeHint(QSize(width, r.height() + 10));
        row->setToolTip(i->Text);
        FSideList->addItem(row);
    }
    FSideList->sortItems();
}

void TGraphSchema::SideListDropped(int id) {
    Q_UNUSED(id);
    // startDrag left the dragged object in FCurrent. Cell code -1 tells the host that it was
    // dropped on no cell.
    if (FCurrent)
        Send(WM_OBJECTDROP, FCurrent->Id, -1);
}

// ---- layout -------------------------------------------------------------------------------

void TGraphSchema::DoLayout() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Inside a scroll box: its whole area, so that scroll bars show only when needed.
    auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    // The parent is then the scroll area's viewport, which is why the area is looked for one step
    // further up.
    const QSize client = area ? area->maximumViewportSize() : parent->size();
    if (FCols.empty()) {
        // Without columns the widget fills the view, so that the notice PaintTo writes is centred
        // in it.
        setGeometry(0, 0, client.width(), client.height());
        return;
    }
    const int MC = maxCells();
    const int cols = int(FCols.size());
    if (FMode == 2) {
        FM.CW = FParams[4];
        FM.LH = FParams[5];
        FM.CS = FM.CW / 2;
        // Cells share their border lines, and the extra pixel is for the last one. If the schema
        // fits in both directions the widget fills the view and the offsets centre the cells in
        // it: five columns of 10 make W 51, so a view 200 wide gives FX0 74. Otherwise the widget
        // is just as large as the schema.
        const int W = cols * FM.CW + 1, H = MC * FM.LH + 1;
        if (client.width() < W || client.height() < H) {
            FX0 = 0;
            FM.GY = 0;
            setGeometry(std::max(0, (client.width() - W) / 2), std::max(0, (client.height() - H) / 2), W, H);
        } else {
            setGeometry(0, 0, client.width(), client.height());
            FX0 = std::max(0, (client.width() - W) / 2);
            FM.GY = std::max(0, (client.height() - H) / 2);
        }
    } else {
        const int SB = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        FM = ComputeMetrics(client.height(), SB, FMinVisibleDepth, MC, FTopView, FAboveGround, FCrawlSpace);
        // Must be set before the loop below, since arrange scales the pictures by it.
        g_Scale = FM.Scale;
        const int W = cols * FM.CW + 2;
        const int w = W < client.width() ? client.width() : W;
        const int h = FM.NeededHeight < client.height() - 1 ? client.height() - 1 : FM.NeededHeight + 2;
        setGeometry(0, 0, w, h);
        FX0 = std::max(1, (client.width() - W) / 2);
    }
    const int CW = FM.CW, LH = FM.LH, CS = FM.CS;
    int x = FX0;
    // In the side view below ground the surface cells fill the row from 0 to GY, so the first
    // depth starts right at the ground line.
    int y0 = (FAboveGround || FMode == 2 || FTopView) ? FM.GY : 0;
    // The first cell above ground stands on the ground line and the following ones are stacked
    // upwards.
    if (FAboveGround && FMode != 2)
        y0 -= LH;
    // The top view leaves out position 0 and shows the depths as rows from GY down.
    const int first = FTopView ? 1 : 0;
    for (const auto& col : FCols) {
        const int n = int(col->Cells.size());
        int h = (n - first) * LH;
        // The crawl space row is CS high, not LH, so the column is shorter by the difference.
        if (!FAboveGround && FCrawlSpace && n > 1 && FMode != 2)
            h -= LH - CS;
        col->R = Bounds(x, y0, CW, std::max(0, h));
        if (FAboveGround) {
            // The rectangle was set from the lowest cell down, so it is moved up over the stack.
            // Four cells of 100 with the ground at 500 start at 400; shifted by 300, the column
            // covers 100 to 500.
            col->R.Top -= LH * (n - 1 - first);
            col->R.Bottom -= LH * (n - 1 - first);
        }
        int y = y0;
        for (int p = first; p < n; ++p) {
            TGraphBox* cell = col->Cells[size_t(p)].get();
            const int ch = (cell->CrawlSpace && !FAboveGround) ? CS : LH;
            // One pixel wider and higher than the step, so that neighbours overlap on a common
            // border line.
            cell->R = Bounds(x, y, CW + 1, ch + 1);
            arrange(cell);
            y += FAboveGround ? -LH : ch;
        }
        x += CW;
    }
}

bool TGraphSchema::event(QEvent* e) {
    return QWidget::event(e);
}

// ---- painting -----------------------------------------------------------------------------

static void tile(QPainter& p, const QRect& r, const QImage& img) {
    if (img.isNull())
        return;
    p.fillRect(r, QBrush(img));
}

void TGraphSchema::paintCrossBackground(QPainter& p) {
    const QRect client = rect();
    p.fillRect(client, col(FParams[0]));
    // Mode 1 gets plain fills; the sky, grass and earth pictures below are for mode 0. The grass
    // strips stand with their bottom on the ground line.
    if (FMode == 1) {
        if (FAboveGround)
            p.fillRect(QRect(FX0, 0, int(FCols.size()) * FM.CW, FM.GY), kSkyBlue);
        return;
    }
    p.drawImage(client, Picture("Sky2"));
    const QImage& gazon = Picture("Gazon");
    for (int x = 0; x < client.width(); x += 100)
        p.drawImage(x, FM.GY - gazon.height(), gazon);
    tile(p, QRect(0, FM.GY, client.width(), client.height()), Picture("GroundTerreAlpha"));
    p.drawImage(QRect(0, FM.GY, client.width(), 8), Picture("ShelfShadow"));
}

void TGraphSchema::paintLabels(QPainter& p) {
    QFont f = font();
    f.setPointSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : rect();
    for (const auto& col : FCols) {
        // A label can reach over several columns, so the test uses the width of the group. Covered
        // columns have Span 0 and still count as one wide.
        if (col->R.Left > clip.right() || col->R.Left + std::max(1, col->Span) * FM.CW < clip.left())
            continue;
        TRect band{col->R.Left, 0, col->R.Right, FM.LH};
        if (col->Span > 1)
            band.Right = col->R.Left + col->Span * FM.CW;
        // Columns covered by a group have neither a span of 1 nor a label of their own normally,
        // so a group gets one stone across its band.
        if (FTombStone && FMode == 0 && !FTopView && !FMonument && (col->Span == 1 || !col->Label.isEmpty()))
            p.drawImage(band.q(), Picture("TombStone"));
        if (col->Label.isEmpty())
            continue;
        const QFontMetrics fm(p.font());
        const int tw = fm.horizontalAdvance(col->Label), th = fm.height();
        // The box is as wide as the text and rises 10 pixels above the middle of the band. The
        // label picture is put together from two 16 pixel ends and a middle stretched to that
        // width.
        QRect box(band.Left + (band.Width() - tw) / 2, band.Top + (band.Height() - th) / 2 - 10, tw, th);
        box.adjust(0, -10, 0, 10);
        if (FTopView)
            box.moveTop(5);
        // A bracket joins the label to both ends of its band: short upright ticks at the edges and
        // a line at half their height.
        p.drawLine(band.Left, box.top() + 22, band.Left, box.top() + 12);
        p.drawLine(band.Right, box.top() + 22, band.Right, box.top() + 12);
        p.drawLine(band.Left, box.top() + 17, box.left() - 10, box.top() + 17);
        p.drawLine(box.right() + 10, box.top() + 17, band.Right, box.top() + 17);
        p.drawImage(QRect(box.left() - 16, box.top(), 16, 42), Picture("hTag0"));
        p.drawImage(QRect(box.left(), box.top(), box.width(), 42), Picture("hTag1"));
        p.drawImage(QRect(box.right() + 1, box.top(), 16, 42), Picture("hTag2"));
        p.drawText(QRect(box.left(), box.top() + 8, box.width(), th), Qt::AlignCenter, col->Label);
    }
}

void TGraphSchema::paintUnavailable(QPainter& p, const TGraphBox* cell) {
    const QRect r = cell->R.q().adjusted(0, 0, 1, 0);
    p.save();
    p.setBrush(QBrush(Picture("bgfill")));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(col(0x000099));
    p.drawText(r, Qt::AlignCenter,
               cell->CrawlSpace ? QStringLiteral("Prof . indisponible") : QStringLiteral("Profondeur\nindisponible"));
    p.restore();
}

void TGraphSchema::paintObject(QPainter& p, const TGraphItem* item) {
    const QRect r = item->R.q();
    // Mode 0 draws the pictures and ignores unknown kinds. What follows is the simplified drawing
    // of mode 1, as mode 2 paints no single objects.
    if (FMode == 0) {
        if (item->Kind >= 1 && item->Kind <= 6)
            p.drawImage(r, Picture((FTopView ? QStringLiteral("ContainerTV") : QStringLiteral("Container")) +
                                   QString::number(item->Kind)));
        return;
    }
    p.save();
    p.setBrush(QColor(192, 192, 192));
    p.setPen(QPen(Qt::black, 1));
    QFont f = font();
    switch (item->Kind) {
    case 1:
    case 6: {
        if (item->Kind == 6)
            p.setPen(QPen(Qt::black, 2));
        p.drawRoundedRect(QRect(r.left(), r.top() + 4, r.width() - 1, r.height() - 5), 2.5, 2.5);
        f.setPointSize(7);
        p.setFont(f);
        p.setPen(Qt::black);
        const QString t = item->Kind == 6 ? item->Text + QStringLiteral("\nHermétique") : item->Text;
        p.drawText(item->Kind == 6 ? r.adjusted(4, 0, -4, 0) : r, Qt::AlignCenter | Qt::TextWordWrap, t);
        break;
    }
    case 2: p.drawImage(r, urnBitmap()); break;
    case 3:
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(r.left(), r.top() + 5, r.right() - 1, r.top() + 5);
        break;
    case 4:
        p.drawPolygon(QPolygon({QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()),
                                QPoint(r.left() + r.width() / 2, r.top())}));
        break;
    case 5:
        p.drawRect(r.adjusted(0, 0, -1, -1));
        f.setPointSize(14);
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    default: break;
    }
    p.restore();
}

void TGraphSchema::paintCells(QPainter& p) {
    const int first = FTopView ? 1 : 0;
    const QRect clip = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : rect();
    for (int c = 0; c < int(FCols.size()); ++c) {
        const auto& col = FCols[size_t(c)];
        // The border pictures stand 8 pixels outside the column, so a column just beyond the clip
        // may still have something to draw.
        if (col->R.Right + 8 < clip.left() || col->R.Left - 8 > clip.right())
            continue;
        const int n = int(col->Cells.size());
        for (int pos = first; pos < n; ++pos) {
            const TGraphBox* cell = col->Cells[size_t(pos)].get();
            const QRect r = cell->R.q();
            if (cell->Surface && !FTopView) {
                // drawn as nothing: the urns stand on the ground line
            } else if (cell->Unavailable) {
                paintUnavailable(p, cell);
            } else if (FMode == 1) {
                p.setPen(Qt::black);
                p.setBrush(FVault ? QColor(128, 128, 128) : rtl::TColorToQColor(0xFFFFEB));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            } else {
                tile(p, r, Picture(cell->CrawlSpace ? "GroundVideSan" : cell->Vault ? "GroundBeton" : "GroundTerre"));
                if (FTopView) {
                    p.setPen(QPen(Qt::black, 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(r.adjusted(1, 1, -1, -1));
                } else {
                    // A side is an edge where no neighbour has a cell at this position. With cell
                    // counts 4 and 2 side by side, positions 2 and 3 of the first column have a
                    // right edge and positions 0 and 1 do not.
                    const bool leftEdge = c == 0 || int(FCols[size_t(c - 1)]->Cells.size()) <= pos;
                    const bool rightEdge = c == int(FCols.size()) - 1 || int(FCols[size_t(c + 1)]->Cells.size()) <= pos;
                    const bool last = pos == n - 1;
                    p.drawImage(QRect(r.left(), r.top(), r.width(), 23), Picture("ShelfShadow"));
                    // The last cell is the topmost one above ground and the deepest one below, so
                    // the closing strip goes to its top here and to its bottom further down.
                    if (FAboveGround && last)
                        p.drawImage(QRect(r.left(), r.top(), r.width(), 8), Picture("GroundBotom"));
                    if (leftEdge)
                        p.drawImage(QRect(r.left() - 8, r.top(), 8, r.height()), Picture("GroundBorder"));
                    if (rightEdge)
                        p.drawImage(QRect(r.right() + 1, r.top(), 8, r.height()), Picture("GroundBorder"));
                    if (!FAboveGround && last)
                        p.drawImage(QRect(r.left(), r.bottom() - 7, r.width(), 8), Picture("GroundBotom"));
                    else
                        p.drawImage(QRect(r.left(), r.bottom() - 13, r.width(), 14), Picture("Shelf"));
                    // The line between two neighbours is drawn by the right one alone, over the
                    // left cell's picture.
                    if (!leftEdge) {
                        p.setPen(QPen(Qt::black, 2));
                        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
                    }
                }
            }
            for (const auto& item : cell->Items)
                paintObject(p, item.get());
        }
    }
}

void TGraphSchema::paintButtons(QPainter& p) {
    const int MC = maxCells();
    // Bottom of the header. Above ground, GY less the tallest column leaves one row for it;
    // otherwise it ends at the ground line.
    const int a = (FAboveGround && !FTopView) ? FM.GY - MC * FM.LH : FM.GY;
    for (const auto& col : FCols) {
        if ((FRights & 1) && col->Span > 0) {
            // Buttons sit at the right end of the group: for an edge at 300, x is 298, minus
            // covers 248 to 272 and plus 274 to 298. The rectangles are stored even while the
            // pictures are hidden, because mouseReleaseEvent tests them.
            const int x = (col->Span == 1 ? col->R.Right : col->R.Left + col->Span * FM.CW) - 2;
            int y = a / 2 - (FTopView ? 0 : 10);
            if (FAboveGround && FTopView)
                y = 23;
            col->PlaceMinus = Bounds(x - 50, y - 12, 24, 24);
            col->PlacePlus = Bounds(x - 24, y - 12, 24, 24);
            if (col->Hover[0])
                p.drawImage(col->PlaceMinus.Left, col->PlaceMinus.Top, Picture("SysButton0"));
            if (col->Hover[1])
                p.drawImage(col->PlacePlus.Left, col->PlacePlus.Top, Picture("SysButton1"));
        }
        if (FRights & 16) {
            const int x = col->R.Right - 2;
            // Depth is changed at the open end of a column, its top above ground and its bottom
            // below. 31 is the button's 24 plus the same margin of 7.
            const int y = FAboveGround ? col->R.Top + 7 : col->R.Bottom - 31;
            col->DepthMinus = Bounds(x - 50, y, 24, 24);
            col->DepthPlus = Bounds(x - 24, y, 24, 24);
            if (col->Hover[2])
                p.drawImage(col->DepthMinus.Left, col->DepthMinus.Top, Picture("SysButton2"));
            if (col->Hover[3])
                p.drawImage(col->DepthPlus.Left, col->DepthPlus.Top, Picture("SysButton3"));
        }
    }
}

static void redCross(QPainter& p, const QRect& r, int width) {
    p.setPen(QPen(Qt::red, width));
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.left(), r.bottom() - 1, r.right() - 1, r.top());
    // Callers go on drawing afterwards, so the thin black pen is put back.
    p.setPen(QPen(Qt::black, 1));
}

void TGraphSchema::paintOverview(QPainter& p) {
    auto draw = [&](const TGraphBox* cell, const QPen& pen) {
        p.setPen(pen);
        // Empty cells take colour 1, cells with a coffin colour 2 and cells with other objects
        // colour 3, from the cell's own copy of the parameters.
        p.setBrush(col(cell->Items.empty() ? cell->P[1] : cell->HasCoffin() ? cell->P[2] : cell->P[3]));
        QRect r = cell->R.q().adjusted(0, 0, -1, -1);
        if (cell->Surface) {
            p.drawRect(r.adjusted(0, 5, 0, 0));
            p.setPen(QPen(pen.color(), 2));
            const int ly = FAboveGround ? r.top() + 2 : r.bottom() - 2;
            p.drawLine(r.left(), ly, r.right(), ly);
        } else {
            p.drawRect(r);
        }
        if (cell->Unavailable)
            redCross(p, cell->R.q(), 1);
    };
    const int first = FTopView ? 1 : 0;
    for (const auto& c : FCols)
        for (int pos = first; pos < int(c->Cells.size()); ++pos)
            draw(c->Cells[size_t(pos)].get(), QPen(Qt::black, 1));
    // Drawn again last, so that neighbours sharing its border do not cover the red outline.
    if (FSelected)
        draw(FSelected, QPen(Qt::red, 2));
}

// Paints from the rectangles of the last DoLayout, which must therefore have run since the model
// changed. Backgrounds come first, then labels, cells with their objects, and the buttons and
// selection frame on top.
void TGraphSchema::PaintTo(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    if (FCols.empty()) {
        p.fillRect(rect(), col(FParams[0]));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Schéma\nnon défini"));
        return;
    }
    if (FMode == 2) {
        p.fillRect(rect(), col(FParams[0]));
        paintOverview(p);
        return;
    }
    if (FTopView) {
        p.fillRect(rect(), col(FParams[0]));
        tile(p, rect(), Picture("GroundHerbeAlpha"));
    } else {
        paintCrossBackground(p);
        if (FMode == 1)
            p.fillRect(QRect(FX0, 0, int(FCols.size()) * FM.CW + 1, FM.LH), kSkyBlue);
        for (const auto& c : FCols) {
            if (FMonument) {
                // The monument reaches 20 pixels above the ground line here and 131 in mode 0. The
                // top is cut at 0, so with the ground at 100 the picture is squeezed to 100
                // pixels.
                if (FMode == 1)
                    p.fillRect(QRect(c->R.Left, std::max(0, FM.GY - 20), c->R.Width() + 1, FM.GY - std::max(0, FM.GY - 20)), Qt::gray);
                else
                    p.drawImage(QRect(c->R.Left, std::max(0, FM.GY - 131), c->R.Width(), FM.GY - std::max(0, FM.GY - 131)),
                                Picture("Monument"));
            } else if (FMode == 1) {
                p.fillRect(QRect(c->R.Left, FM.GY - 20, c->R.Width() + 1, 20), Qt::green);
            }
        }
    }
    paintLabels(p);
    paintCells(p);
    paintButtons(p);
    if (FSelected && FMode != 2) {
        p.setPen(QPen(QColor(0, 120, 215), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(FSelected->R.q().adjusted(1, 1, -2, -2));
    }
}

void TGraphSchema::paintEvent(QPaintEvent* e) {
    // The widget is buffered by Qt; only the exposed part (the scroll box's view) is painted.
    QPainter p(this);
    p.setClipRect(e->rect());
    PaintTo(p);
    if (FAnimFrame > 0 && FMode != 2) {
        // Each frame shows more of the worm, its bottom on the bottom of its box.
        const QImage& worm = Picture("WormAnim");
        const int rise = kAnimFrames / 2;
        // Up to rise the worm grows, after it the frames left count down and it sinks at the same
        // pace. With a height of 20 and a rise of 10, frame 3 shows 6 pixels.
        const int shown = worm.height() * (FAnimFrame < rise ? FAnimFrame : kAnimFrames - FAnimFrame) / rise;
        if (shown > 0)
            p.drawImage(QRect(FAnimPos.x(), FAnimPos.y() + worm.height() - shown, worm.width(), shown), worm,
                        QRect(0, 0, worm.width(), shown));
    }
}

// Draws from the model with its own coordinates, so no layout is needed. Column -1 fills all cells
// by their contents; otherwise just the cell at that column and position is, and the others look
// empty.
QImage TGraphSchema::Overview(int column, int index) const {
    const int CWx = FParams[4], CHx = FParams[5];
    const int MC = maxCells();
    const int cols = int(FCols.size());
    // Each column adds one pixel less than its width because borders are shared: five columns of
    // 10 give 46.
    const int w = std::max(1, (CWx - 1) * cols + 1);
    // The surface is half a cell high. Four cells of 10 without a crawl space need 4 * 9 + 1 - 5 =
    // 32; with one, the two half cells are counted together as a whole.
    int h = FAboveGround ? MC * (CHx - 1) + 1
                         : (FCrawlSpace ? MC - 1 : MC) * (CHx - 1) + 1 - (FCrawlSpace ? 0 : CHx / 2);
    h = std::max(h, 0);
    QImage img(w, std::max(h, 1), QImage::Format_RGB888);
    img.fill(col(FParams[0]));
    QPainter p(&img);
    for (int c = 0; c < cols; ++c) {
        const int x = c * (CWx - 1);
        // Above ground y is the bottom edge of the next cell and moves up; below ground it is the
        // top edge and moves down.
        int y = FAboveGround ? h : 0;
        const auto& cells = FCols[size_t(c)]->Cells;
        for (int i = 0; i < int(cells.size()); ++i) {
            const TGraphBox* cell = cells[size_t(i)].get();
            const bool picked = column == -1 || (column == c && index == i);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(col(cell->Items.empty() || !picked ? FParams[1] : cell->HasCoffin() ? FParams[2] : FParams[3]));
            QRect r;
            if (cell->Surface || cell->CrawlSpace) {
                r = QRect(x, FAboveGround ? y - CHx / 2 : y, CWx, CHx / 2);
                y += FAboveGround ? -(CHx / 2 - 1) : CHx / 2 - 1;
            } else {
                r = QRect(x, FAboveGround ? y - CHx : y, CWx, CHx);
                y += FAboveGround ? -(CHx - 1) : CHx - 1;
            }
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (cell->Unavailable)
                redCross(p, QRect(r.left(), r.top(), CWx, CHx), 2);
        }
    }
    p.end();
    // A painter needs an image with at least one row, so a schema of no height is painted on one
    // and handed back without rows.
    return h == 0 ? img.copy(0, 0, w, 0) : img;
}

bool TGraphSchema::ExportToBmp(const QString& path, int column, int index) const {
    return Overview(column, index).save(path, "BMP");
}

// ---- mouse and drag -----------------------------------------------------------------------

TGraphBox* TGraphSchema::CellAt(QPoint p, int* column) const {
    for (int c = 0; c < int(FCols.size()); ++c) {
        const auto& col = FCols[size_t(c)];
        // Outside mode 2 the column is chosen by x alone, so a cell is found even where the
        // column's rectangle does not reach.
        if (FMode != 2 && !col->R.Contains(p) && !(col->R.Left <= p.x() && p.x() < col->R.Right))
            continue;
        // Stacked cells overlap by one pixel, and the first in order gets that row.
        for (const auto& cell : col->Cells)
            if (cell->R.Contains(p)) {
                if (column)
                    *column = c;
                return cell.get();
            }
    }
    return nullptr;
}

TGraphItem* TGraphSchema::ObjectAt(QPoint p) const {
    TGraphBox* cell = CellAt(p);
    if (!cell)
        return nullptr;
    // Goes backwards so that of two overlapping objects the one painted later, on top, is found.
    for (int i = int(cell->Items.size()) - 1; i >= 0; --i)
        if (cell->Items[size_t(i)]->R.Contains(p))
            return cell->Items[size_t(i)].get();
    return nullptr;
}

bool TGraphSchema::updateHover(QPoint p) {
    // Flags 0 and 1 are the minus and plus buttons of a place, 2 and 3 those of the depth. The
    // result says whether any flag changed, and just then a repaint is asked for.
    bool changed = false;
    auto set = [&](bool& flag, bool v) {
        changed |= flag != v;
        flag = v;
    };
    const bool header = p.y() < ((FAboveGround && FTopView) ? FM.GY - FM.LH : FM.LH);
    // A column with this many cells or fewer offers no minus button.
    const int minCells = (FTopView || FAboveGround) ? 1 : 2;
    for (const auto& col : FCols) {
        if (header && rect().contains(p)) {
            TRect band{col->R.Left, 0, col->Span > 1 ? col->R.Left + col->Span * FM.CW : col->R.Right, FM.LH};
            // A single column with a label offers plus but no minus. In a group the last column
            // alone lights the buttons, as they are drawn at its right end.
            if (col->Span < 2) {
                set(col->Hover[0], col->Label.isEmpty() && band.Contains(p) && col->Span > 0);
                set(col->Hover[1], band.Contains(p) && col->Span > 0);
            } else {
                const TRect last{band.Right - FM.CW, 0, band.Right, FM.LH};
                set(col->Hover[0], last.Contains(p));
                set(col->Hover[1], last.Contains(p));
            }
            set(col->Hover[2], false);
            set(col->Hover[3], false);
        } else {
            set(col->Hover[0], false);
            set(col->Hover[1], false);
            const int n = int(col->Cells.size());
            bool plus = false, minus = false;
            if (rect().contains(p)) {
                if (n == 0)
                    plus = col->R.Contains(p);
                else if (n == 1)
                    plus = p.x() >= col->R.Left && p.x() < col->R.Right;
                else if (col->Cells.back()->R.Contains(p)) {
                    plus = true;
                    minus = n > minCells;
                }
            }
            set(col->Hover[2], minus);
            set(col->Hover[3], plus);
        }
    }
    if (changed)
        update();
    return changed;
}

void TGraphSchema::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::MiddleButton && (e->modifiers() & Qt::ControlModifier) &&
        (e->modifiers() & Qt::ShiftModifier) && FMode != 2) {
        StartAnimation();
        return;
    }
    SchemaHint().HideHint();
    if (!FSelection && !FMoving)
        return;
    FPress = pos;
    if (FMode == 2)
        return;
    if (e->button() == Qt::LeftButton) {
        FCurrent = ObjectAt(pos);
        // Bit 16 of the object's rights allows dragging. The drag itself starts with the first
        // move away from FPress, so a plain click stays a click.
        FDragArmed = FMoving && FCurrent && (FCurrent->Rights & 16);
    } else if (e->button() == Qt::RightButton && FMoving) {
        // Both are set before the menu opens, because its actions take their target from them.
        FSelected = CellAt(pos);
        FCurrent = ObjectAt(pos);
        if (FSelected || FCurrent)
            OpenMenu(mapToGlobal(pos), FCurrent, FSelected);
    }
}

void TGraphSchema::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    QString hint;
    if (FMode == 2 && pos.y() < 235) {
        int c = -1;
        if (TGraphBox* cell = CellAt(pos, &c)) {
            int first = c;
            // Columns covered by a group have Span 0, so this walks left to the one holding the
            // label: with spans 3, 0, 0, column 2 leads to column 0.
            while (first > 0 && FCols[size_t(first)]->Span == 0)
                --first;
            if (!FCols[size_t(first)]->Label.isEmpty())
                hint = QStringLiteral("#") + FCols[size_t(first)]->Label + QStringLiteral("#");
            if (cell->Unavailable)
                hint += QStringLiteral("Profondeur indisponible");
            else
                for (const auto& i : cell->Items)
                    hint += i->Hint();
            hint = hint.trimmed();
        }
    } else {
        if (FDragArmed && pos != FPress) {
            // Set before startDrag, which returns only when the drag is over, so that a release
            // that follows is not taken for a click.
            FDragStarted = true;
            startDrag(FCurrent);
            return;
        }
        const bool changed = updateHover(pos);
        bool onButton = false;
        for (const auto& col : FCols)
            for (int k = 0; k < 4; ++k)
                onButton |= col->Hover[k];
        // No hint while a button is under the pointer or has just appeared or vanished.
        if (!changed && !onButton) {
            TGraphItem* item = ObjectAt(pos);
            if (item)
                hint = item->Hint();
            setCursor(item && (FSelection || FMoving) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        } else {
            setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    }
    if (hint.isEmpty())
        SchemaHint().HideHint();
    else
        SchemaHint().ShowHint(mapToGlobal(pos), hint);
}

void TGraphSchema::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    if (FMode == 2) {
        if (FSelection) {
            FSelected = CellAt(pos);
            Send(WM_OBJECTCLICK, -1, CellCode(FSelected));
            update();
        }
    } else {
        bool hit = false;
        // Counts groups, not columns: with spans 2, 0, 1 the button of column 2 reports place 1.
        // Depth buttons report the column index instead, and for both kinds 0 means minus and 1
        // means plus.
        int placeIndex = 0;
        for (int c = 0; c < int(FCols.size()) && !hit; ++c) {
            const auto& col = FCols[size_t(c)];
            const TRect* rects[4] = {&col->PlaceMinus, &col->PlacePlus, &col->DepthMinus, &col->DepthPlus};
            for (int k = 0; k < 4 && !hit; ++k) {
                // The rectangle alone is not enough, because it is also kept for buttons that are
                // not showing.
                if (!col->Hover[k] || !rects[k]->Contains(pos))
                    continue;
                hit = true;
                if (k < 2)
                    Send(WM_PLACEBUTTON, k, placeIndex);
                else
                    Send(WM_DEPTHBUTTON, k - 2, c);
            }
            if (col->Span > 0)
                ++placeIndex;
        }
        // A click counts when the button is released over the object it was pressed on and no drag
        // took place.
        if (!hit && FCurrent && !FDragStarted && FCurrent->R.Contains(pos) && FSelection)
            Send(WM_OBJECTCLICK, FCurrent->Id, ObjectCellCode(FCurrent));
    }
    FDragArmed = false;
    FDragStarted = false;
}

void TGraphSchema::leaveEvent(QEvent*) {
    SchemaHint().HideHint();
    // A point outside the widget switches off the hover flags of all columns.
    updateHover(QPoint(-1, -1));
}

void TGraphSchema::OpenMenu(QPoint global, TGraphItem* item, TGraphBox* cell) {
    const QList<QAction*> actions = FMenu->actions();
    // Adding a defunct and changing the type need an ordinary depth that is not blocked, while
    // blocking is also offered for the crawl space.
    const bool free = cell && !cell->Unavailable && !cell->CrawlSpace && !cell->Surface;
    // Entries for an object depend on bits of its own rights; those for a cell appear only when no
    // object was hit.
    actions[0]->setVisible(item && (item->Rights & 1));
    actions[1]->setVisible(item && (item->Rights & 256));
    actions[2]->setVisible(!item && FAddDead && free);
    actions[3]->setVisible(!item && FValidate && cell && !cell->Surface);
    actions[3]->setText(cell && cell->Unavailable ? QStringLiteral("Valider l'emplacement")
                                                  : QStringLiteral("Invalider l'emplacement"));
    actions[4]->setVisible(!item && (FRights & 256) && free);
    // The caption names the type the cell would change to, not the one it has.
    actions[4]->setText(cell && cell->Vault ? QStringLiteral("Terre") : QStringLiteral("Caveau"));
    FMenu->popup(global);
}

static const char* kMime = "application/x-kalmora-schema-object";

void TGraphSchema::startDrag(TGraphItem* item) {
    if (!item)
        return;
    SchemaHint().HideHint();
    QImage image;
    // Simplified objects are dragged as their name, the others as their picture.
    if (item->P[6]) {
        const QFontMetrics fm(font());
        image = QImage(fm.horizontalAdvance(item->Name()) + 4, fm.height() + 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawText(image.rect(), Qt::AlignCenter, item->Name());
    } else {
        const QImage& pic = Picture((FTopView ? QStringLiteral("ContainerTV") : QStringLiteral("Container")) +
                                    QString::number(item->Kind));
        // At least one pixel each way, as a picture that is not loaded has no size.
        image = QImage(pic.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.drawImage(0, 0, pic);
    }
    // White is the transparent colour of the drag image.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    // Just the id travels, so the receiving handlers look the object up again and find null if it
    // has been removed meanwhile.
    mime->setData(kMime, QByteArray::number(item->Id));
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    // SideListDropped and dropEvent run while exec is still waiting, and the first of them reads
    // the object from here.
    FCurrent = item;
    drag->exec(Qt::MoveAction);
    FDragArmed = false;
}

void TGraphSchema::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasFormat(kMime))
        e->acceptProposedAction();
}

void TGraphSchema::dragMoveEvent(QDragMoveEvent* e) {
    // Foreign data or an unknown id counts as no object, and the move is refused like one over an
    // unsuitable cell.
    const TGraphItem* item = e->mimeData()->hasFormat(kMime) ? FindObject(e->mimeData()->data(kMime).toInt()) : nullptr;
    if (item && Accepts(CellAt(e->position().toPoint()), item->Kind))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TGraphSchema::dropEvent(QDropEvent* e) {
    TGraphItem* item = FindObject(e->mimeData()->data(kMime).toInt());
    TGraphBox* cell = CellAt(e->position().toPoint());
    if (item && cell && Accepts(cell, item->Kind)) {
        FCurrent = item;
        e->acceptProposedAction();
        // The object stays where it is; the drop is only reported, with the id and the code of the
        // target cell.
        Send(WM_OBJECTDROP, item->Id, CellCode(cell));
    }
}

} // namespace plotsketch
