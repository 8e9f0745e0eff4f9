#include "UGraphClasses.h"

#include "RtlPicture.h"
#include "UColor.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace summarypane {

TGraphItem* g_HoveredCard = nullptr;

// ---- card texts --------------------------------------------------------------------------

QString NameLine(const QString& civility, const QString& first, const QString& last,
                 const QString& maiden, int sex) {
    const QString name = (sex == 2 && !maiden.isEmpty()) ? maiden : last;
    return civility + QLatin1Char(' ') + name + QLatin1Char(' ') + first;
}

QString StatusText(uint8_t familyStatus, int sex, const QString& last, const QString& maiden) {
    const bool woman = sex == 2;
    if (familyStatus == 5)
        return woman ? QStringLiteral("Pacsée") : QStringLiteral("Pacsé");
    if (!woman || last.isEmpty() || maiden.isEmpty())
        return QString();
    switch (familyStatus) {
    case 2: return QStringLiteral("Épouse  ") + last;
    case 3: return QStringLiteral("Divorcée  ") + last;
    case 4: return QStringLiteral("Veuve  ") + last;
    default: return QString();
    }
}

QString NormalizeDateText(const QString& dateText) {
    if (dateText.isEmpty())
        return dateText;
    return dateText.left(8).leftJustified(8, QLatin1Char('0'));
}

QString DateShown(const QString& dateText) {
    if (dateText.isEmpty())
        return QString();
    const QString d = NormalizeDateText(dateText);
    QString out;
    if (d.mid(6, 2) != QLatin1String("00"))
        out += d.mid(6, 2) + QLatin1Char('/');
    if (d.mid(4, 2) != QLatin1String("00"))
        out += d.mid(4, 2) + QLatin1Char('/');
    return out + d.left(4);
}

// ---- card ---------------------------------------------------------------------------------

void TGraphItem::changed() {
    if (Owner)
        Owner->CardsChanged();
}

void TGraphItem::SetHolder(int id, const QString& first, const QString& last, const QString& maiden,
                           const QString& civility, int sex, const QString& detail, bool deceased,
                           uint8_t familyStatus) {
    Kind = ikHolder;
    Id = id;
    FirstName = first;
    LastName = last;
    MaidenName = maiden;
    Civility = civility;
    Sex = sex;
    Detail = detail;
    Deceased = deceased;
    FamilyStatus = familyStatus;
    Line1 = NameLine(civility, first, last, maiden, sex);
    const QString status = StatusText(familyStatus, sex, last, maiden);
    Line2 = status + (status.isEmpty() ? QString() : QStringLiteral(" - ")) + detail;
    changed();
}

void TGraphItem::SetDead(int id, const QString& first, const QString& last, const QString& maiden,
                         const QString& civility, int sex, const QString& dateText,
                         int containerType, int column, int level, uint8_t familyStatus) {
    Kind = ikDead;
    Id = id;
    FirstName = first;
    LastName = last;
    MaidenName = maiden;
    Civility = civility;
    Sex = sex;
    DateText = NormalizeDateText(dateText);
    ContainerType = containerType;
    Column = column;
    Level = level;
    FamilyStatus = familyStatus;
    Line1 = NameLine(civility, first, last, maiden, sex);
    const QString status = StatusText(familyStatus, sex, last, maiden);
    Line2 = (status.isEmpty() ? QString() : status + QStringLiteral(" - ")) + DateShown(DateText);
    changed();
}

void TGraphItem::SetInformation(int code, int id, const QString& title, const QString& text,
                                bool alert) {
    Kind = ikInformation;
    Code = code;
    Id = id;
    Title = title;
    Text = text;
    Alert = alert;
    Line1 = title;
    Line2 = text;
    changed();
}

void TGraphItem::SetSeparator(const QString& caption) {
    Kind = ikSeparator;
    Title = caption;
    Line1 = caption;
    Line2.clear();
    changed();
}

int TGraphItem::NeededWidth() const {
    const int w = std::max(TextWidth(DefaultBitmapFont(true), Line1),
                           TextWidth(DefaultBitmapFont(false), Line2));
    return std::max(20, w + 68 + PngSize(TSysPng::spHolderTag2).width());
}

void TGraphItem::Paint(QPainter& p, bool hovered) const {
    const QColor textColour = hovered && Owner ? Owner->HoverText : QColor(Qt::black);
    if (Kind == ikSeparator) {
        p.setFont(ArialFont(12));
        p.setPen(textColour);
        const int tw = TextWidth(p.font(), Line1);
        DrawTextIn(p, Rect(R.Left + 29, R.Top, R.Right, R.Bottom), Qt::AlignLeft | Qt::AlignVCenter,
                   Line1);
        const int mid = R.Top + R.Height() / 2;
        const int after = R.Left + 29 + tw + 4;
        p.setPen(QColor(26, 26, 26));
        p.drawLine(R.Left, mid - 1, R.Left + 25, mid - 1);
        if (after < R.Right)
            p.drawLine(after, mid - 1, R.Right, mid - 1);
        p.setPen(QColor(170, 170, 170));
        p.drawLine(R.Left, mid, R.Left + 25, mid);
        if (after < R.Right)
            p.drawLine(after, mid, R.Right, mid);
        return;
    }
    TSysPng tag = TSysPng::spHolderTag0;
    TSysPng icon = TSysPng::spHolderIcon0;
    const bool woman = Sex == 2;
    if (Kind == ikDead) {
        tag = TSysPng::spDeadTag0;
        icon = woman ? (hovered ? TSysPng::spDeadIcon1s : TSysPng::spDeadIcon1)
                     : (hovered ? TSysPng::spDeadIcon0s : TSysPng::spDeadIcon0);
    } else if (Kind == ikInformation) {
        tag = Alert ? TSysPng::spRedTag0 : TSysPng::spInfoTag0;
        icon = hovered ? TSysPng::spInfoIcon0s : TSysPng::spInfoIcon0;
    } else {
        icon = woman ? (hovered ? TSysPng::spHolderIcon1s : TSysPng::spHolderIcon1)
                     : (hovered ? TSysPng::spHolderIcon0s : TSysPng::spHolderIcon0);
    }
    const int w0 = PngSize(TSysPng::spHolderTag0).width();
    const int w2 = PngSize(TSysPng::spHolderTag2).width();
    const int middle = Width - w0 - w2;
    DrawPng(p, tag, R.Left, R.Top);
    if (middle > 1)
        StretchPng(p, tag + 1, Rect(R.Left + w0, R.Top, R.Left + w0 + middle, R.Top + PngSize(tag + 1).height()));
    DrawPng(p, tag + 2, R.Left + w0 + std::max(middle, 0), R.Top);
    DrawPng(p, icon, R.Left + 14, R.Top + 12);
    p.setPen(textColour);
    const int x = R.Left + 64;
    if (!Line2.isEmpty()) {
        p.setFont(ArialFont(8, true));
        TextOut(p, x, R.Top + 16, Line1);
        const int h1 = TextHeight(p.font(), Line1);
        p.setFont(ArialFont(8));
        TextOut(p, x, R.Top + 16 + h1 + 2, Line2);
    } else {
        p.setFont(ArialFont(8, true));
        DrawTextIn(p, Rect(x, R.Top, R.Right, R.Bottom), Qt::AlignLeft | Qt::AlignVCenter, Line1);
    }
    if (Kind == ikDead && ContainerType >= 1 && ContainerType <= 5)
        DrawPng(p, TSysPng::spContent0 + ContainerType, R.Left + 43,
                R.Top + 16 + TextHeight(ArialFont(8), QStringLiteral("W")) + 2);
    if (Kind == ikHolder && Deceased)
        DrawPng(p, TSysPng::spDeadBanner, R.Left - (hovered ? 1 : 0), R.Top);
}

// ---- box ----------------------------------------------------------------------------------

TGraphItemList::TGraphItemList(TListKind kind, const TBoxEnv* env, TGraphItemList* parent)
    : Env(env), Parent(parent), Kind(kind) {
    switch (kind) {
    case lkHolders:
        TabLeft = 20; ML = 17; MT = 15; MR = 13; MB = 5;
        Line = QColor(126, 165, 207); HoverText = QColor(33, 94, 137); Gradient = QColor(212, 225, 242);
        TabWidth = 124; HasFullScreen = true; HasDeadButton = true;
        break;
    case lkGraves:
        TabLeft = 20; ML = 10; MT = 5; MR = 13; MB = 5;
        Line = QColor(120, 73, 42); HoverText = Line; Gradient = QColor(206, 187, 177);
        TabWidth = 174; HasFullScreen = true;
        break;
    case lkGrave:
        TabLeft = 0; ML = 15; MT = 10; MR = 13; MB = 5;
        Line = QColor(120, 73, 42); HoverText = Line; Gradient = QColor(206, 187, 177);
        TabWidth = 144;
        break;
    case lkInformations:
        TabLeft = 80; ML = 17; MT = 15; MR = 13; MB = 5;
        Line = QColor(0, 128, 0); HoverText = QColor(0, 100, 0); Gradient = QColor(178, 216, 178);
        TabWidth = 154; HasFullScreen = true;
        break;
    }
    TabHeight = kind == lkGrave ? 0 : 25;
    if (kind == lkGrave)
        MR = 10; // a new grave's right margin
}

TGraphItemList::~TGraphItemList() {
    Clear();
}

void TGraphItemList::Clear() {
    for (const auto& item : Items)
        if (g_HoveredCard == item.get())
            g_HoveredCard = nullptr;
    Items.clear();
    Graves.clear();
}

QString TGraphItemList::CaptionText() const {
    if (HasOwnTitle)
        return OwnTitle;
    switch (Kind) {
    case lkHolders: return QStringLiteral("Titulaires");
    case lkGraves: return QStringLiteral("Défunts");
    case lkInformations: return QStringLiteral("Informations");
    default: return QString();
    }
}

TGraphItem* TGraphItemList::AddCard(int sortBase) {
    if (Kind == lkGraves)
        return nullptr;
    Items.push_back(std::make_unique<TGraphItem>(this));
    Items.back()->SortKey = sortBase + int(Items.size()) - 1;
    return Items.back().get();
}

TGraphItemList* TGraphItemList::AddGrave() {
    if (Kind != lkGraves)
        return nullptr;
    Graves.push_back(std::make_unique<TGraphItemList>(lkGrave, Env, this));
    Graves.back()->Maximized = Maximized;
    Graves.back()->Layout();
    return Graves.back().get();
}

TGraphItemList* TGraphItemList::FindGrave(int graveId) const {
    for (const auto& g : Graves)
        if (g->GraveId == graveId)
            return g.get();
    return nullptr;
}

void TGraphItemList::FillGrave(int graveId, const QString& codification, bool openButton,
                               const QString& photoPath, const QString& depths, bool aboveGround,
                               bool crawlSpace) {
    GraveId = graveId;
    Codification = codification;
    OpenButton = openButton;
    PhotoPath = photoPath;
    Depths = depths;
    AboveGround = aboveGround;
    CrawlSpace = crawlSpace;
    Photo = QImage();
    if (!photoPath.isEmpty() && QFileInfo(photoPath).isFile())
        Photo = rtl::ReadBoundedPicture(photoPath, "JPG");
    Schema = depths.isEmpty() ? QImage() : BuildSchema(depths, aboveGround, crawlSpace, MR, &SchemaCellSize);
    Layout();
}

TRect TGraphItemList::SetRect(const TRect& r) {
    R = r;
    ScrollOffset = 0;
    if (Kind == lkGraves)
        TabLeft = R.Width() - TabWidth - 44;
    const int needed = Layout();
    TRect out = r;
    out.Bottom = std::min(r.Bottom, r.Top + needed);
    return out;
}

void TGraphItemList::CardsChanged() {
    int w = 20;
    for (const auto& item : Items)
        w = std::max(w, item->NeededWidth());
    CardWidth = w;
    for (const auto& item : Items)
        item->Width = w;
    Layout();
}

int TGraphItemList::Layout() {
    int needed = 0;
    if (Kind == lkGraves) {
        needed = layoutGraves();
    } else {
        needed = layoutCards();
        for (int pass = 0; Kind == lkGrave && pass < 3; ++pass) {
            const bool picture = !Photo.isNull() || !Schema.isNull();
            const int lastRight = Items.empty() ? R.Left : Items.back()->R.Right;
            PictureColumn = (!Photo.isNull() || !Items.empty()) &&
                            (lastRight < R.Right - 5 - (picture ? 120 : 0) || Maximized);
            const int mr = PictureColumn && picture ? 130 : 10;
            if (mr == MR)
                break;
            MR = mr;
            needed = layoutCards();
        }
    }
    placeButtons();
    return needed;
}

int TGraphItemList::layoutCards() {
    const int cl = ContentLeft(), cr = ContentRight(), ct = ContentTop();
    const int cw = CardWidth;
    const int perRow = (R.Width() - ML - MR) / cw;
    int y = ct, rowTop = ct, sepBottom = ct;
    const TGraphItem* prev = nullptr;
    bool lastSep = false;
    for (const auto& item : Items) {
        if (item->Kind == ikSeparator) {
            const int top = prev ? rowTop + 65 : y;
            item->R = Rect(cl, top, cr, top + 25);
            y = sepBottom = top + 25;
            prev = nullptr;
            lastSep = true;
            continue;
        }
        int left = cl, top = y;
        if (prev && perRow != 1) {
            if (prev->R.Left + 2 * cw <= cr) {
                left = prev->R.Left + cw;
                top = prev->R.Top;
            } else {
                top = prev->R.Top + 63;
            }
        } else if (prev) {
            left = prev->R.Left + 20;
            top = prev->R.Top + 43;
            if (left + cw > cr) {
                left = cl;
                top += 10;
            }
        }
        if (!prev || top != prev->R.Top)
            rowTop = top;
        item->R = Rect(left, top, left + cw, top + 63);
        prev = item.get();
        lastSep = false;
    }
    int yEnd = Items.empty() ? ct : (lastSep ? sepBottom : rowTop) + 63 + MB;
    yEnd = std::max(yEnd, ct + 128 + (Kind == lkGrave ? 30 : 0));
    ContentHeight = yEnd - ct + (Kind == lkHolders ? 25 : 0);
    if (Scrollable && ScrollOffset != 0)
        for (const auto& item : Items) {
            item->R.Top += ScrollOffset;
            item->R.Bottom += ScrollOffset;
        }
    return yEnd + MB - R.Top;
}

int TGraphItemList::layoutGraves() {
    const int cl = ContentLeft(), cr = ContentRight();
    int y = ContentTop(), sum = 0;
    for (const auto& g : Graves) {
        const int top = y + (Scrollable ? ScrollOffset : 0);
        g->SetRect(Rect(cl, top, cr, top + std::max(R.Height(), 1)));
        int h = g->Layout();
        if (g->PictureColumn && h < 125)
            h = 150;
        g->SetRect(Rect(cl, top, cr, top + h));
        y += h + 10;
        sum += h + 10;
    }
    ContentHeight = std::max(0, sum - 10);
    return ContentTop() - R.Top + ContentHeight + MB;
}

void TGraphItemList::placeButtons() {
    const QSize add = PngSize(TSysPng::spButtonAddHover);
    const int lower = Kind == lkGraves ? 1 : 0;
    AddRect = Rect(R.Left + 3, R.Bottom - 4 - add.height() + lower, R.Left + 3 + add.width(),
                   R.Bottom - 4 + lower);
    const QString hint = addHintText();
    AddHintRect = Rect(AddRect.Right + 5, AddRect.Top,
                       AddRect.Right + 5 + TextWidth(ArialFont(10), hint) + 14, AddRect.Top + 21);
    const QSize dead = PngSize(TSysPng::spButtonDeadHide);
    DeadRect = Rect(R.Left + 2, R.Top + TabHeight + 2, R.Left + 2 + dead.width(),
                    R.Top + TabHeight + 2 + dead.height());
    const QSize full = PngSize(TSysPng::spButtonFullScreen);
    FullRect = Rect(TabDrawLeft() + 3, R.Top + 2, TabDrawLeft() + 3 + full.width(), R.Top + 2 + full.height());
    OpenRect = Rect(R.Right - 18, R.Top + 1, R.Right - 3, R.Top + 16);
}

QString TGraphItemList::addHintText() const {
    switch (Kind) {
    case lkHolders: return QStringLiteral("Ajouter une personne");
    case lkInformations: return QStringLiteral("Ajouter une information");
    case lkGrave: return QStringLiteral("Ajouter un défunt");
    default: return QString();
    }
}

void TGraphItemList::SetCapacities(int occupied, int capacity) {
    Occupied = occupied;
    Capacity = capacity;
}

void TGraphItemList::SetAddButton(bool on) {
    AddButton = on;
    if (Kind == lkGraves)
        MB = on ? 25 : 5;
    Layout();
}

void TGraphItemList::SetGravesAddButton(bool on) {
    GravesAddButton = on;
    for (const auto& g : Graves)
        g->SetAddButton(on);
    Layout();
}

void TGraphItemList::SetMaximized(bool on) {
    Maximized = on;
    for (const auto& g : Graves)
        g->Maximized = on;
}

void TGraphItemList::SetOwnTitle(const QString& title) {
    HasOwnTitle = !title.isEmpty();
    OwnTitle = title;
    TabWidth = TextWidth(ArialFont(12, true), CaptionText()) + 54;
    placeButtons();
}

TRect TGraphItemList::VisibleContent() const {
    TRect v = Rect(ContentLeft(), ContentTop(), ContentRight(), ContentBottom());
    if (Parent) {
        const TRect pv = Parent->VisibleContent();
        v.Top = std::max(v.Top, pv.Top);
        v.Bottom = std::min(v.Bottom, pv.Bottom);
    }
    return v;
}

void TGraphItemList::UpdateScrollable() {
    if (Kind != lkGrave)
        Scrollable = VisibleHeight() < ContentHeight - 5;
}

bool TGraphItemList::Scroll(int delta) {
    const int visible = VisibleHeight();
    int offset = std::min(0, ScrollOffset + delta);
    offset = ContentHeight > visible ? std::max(offset, visible - ContentHeight) : 0;
    const bool moved = offset != ScrollOffset;
    ScrollOffset = offset;
    Layout();
    return moved;
}

bool TGraphItemList::ThumbRect(TRect& track, TRect& thumb) const {
    if (!Scrollable || Kind == lkGraves || ContentHeight - 5 <= 0)
        return false;
    const int visible = VisibleHeight();
    const int cr = ContentRight();
    track = Rect(cr + 2, ContentTop(), cr + 9, ContentTop() + visible);
    int t = MulDiv(visible - 5, visible, ContentHeight - 5);
    int p = MulDiv(10 - visible, ScrollOffset, ContentHeight - 5);
    if (p < 5) {
        t -= 5 - p;
        p = 5;
    }
    if (p + t > visible - 5)
        t = visible - p - 5;
    thumb = Rect(track.Left + 2, track.Top + p, track.Left + 5, track.Top + p + std::max(t, 0));
    return true;
}

TSysPng TGraphItemList::BadgePicture() const {
    if (Occupied < Capacity && Occupied < MulDiv(Capacity, 90, 100))
        return TSysPng::spBadge0;
    if (Occupied < Capacity)
        return TSysPng::spBadge1;
    return TSysPng::spBadge2;
}

int TGraphItemList::TabDrawLeft() const {
    return R.Left + TabLeft + 24;
}

int TGraphItemList::TabDrawRight() const {
    return TabDrawLeft() + TabWidth;
}

TRect TGraphItemList::TabRect() const {
    return Rect(R.Left + TabLeft, R.Top, R.Left + TabLeft + TabWidth + 24, R.Top + 25);
}

bool TGraphItemList::TabAt(int x, int y) const {
    return Visible && TabHeight > 0 && TabRect().Contains(x, y);
}

bool TGraphItemList::BoxAt(int x, int y) const {
    return Visible && R.Contains(x, y);
}

TGraphItem* TGraphItemList::CardAt(int x, int y) const {
    if (Kind == lkGraves) {
        for (const auto& g : Graves)
            if (TGraphItem* c = g->CardAt(x, y))
                return c;
        return nullptr;
    }
    if (!VisibleContent().Contains(x, y))
        return nullptr;
    for (const auto& item : Items) {
        if (item->Kind == ikSeparator)
            continue;
        if (Rect(item->R.Left, item->R.Top + 10, item->R.Right, item->R.Bottom - 10).Contains(x, y))
            return item.get();
    }
    return nullptr;
}

bool TGraphItemList::RefreshHover(int x, int y) {
    bool changed = false;
    auto hover = [&](bool& flag, bool exists, const TRect& r) {
        const bool now = Visible && exists && r.Contains(x, y);
        changed |= now != flag;
        flag = now;
    };
    hover(AddHovered, AddButton, AddRect);
    hover(DeadHovered, HasDeadButton, DeadRect);
    hover(OpenHovered, OpenButton, OpenRect);
    hover(FullHovered, HasFullScreen, FullRect);
    for (const auto& g : Graves)
        changed |= g->RefreshHover(x, y);
    return changed;
}

bool TGraphItemList::AnyButtonHovered() const {
    if (AddHovered || DeadHovered || OpenHovered || FullHovered)
        return true;
    return std::any_of(Graves.begin(), Graves.end(), [](const auto& g) { return g->AnyButtonHovered(); });
}

TGraphItemList* TGraphItemList::HoveredGraveAdd() const {
    for (const auto& g : Graves)
        if (g->AddHovered)
            return g.get();
    return nullptr;
}

TGraphItemList* TGraphItemList::HoveredGraveOpen() const {
    for (const auto& g : Graves)
        if (g->OpenHovered)
            return g.get();
    return nullptr;
}

// ---- schema picture -----------------------------------------------------------------------

namespace {

struct TSchemaGeometry {
    std::vector<int> cells; // per column
    int m = 0, c = 0;
};

TSchemaGeometry schemaGeometry(const QString& depths, bool aboveGround, bool crawlSpace, int mr) {
    TSchemaGeometry g;
    for (const QString& item : depths.split(QLatin1Char(','))) {
        bool ok = false;
        int d = item.trimmed().toInt(&ok);
        if (!ok || d < 0)
            d = 0;
        g.cells.push_back(crawlSpace ? d + 2 : aboveGround ? d : d + 1);
    }
    for (int n : g.cells)
        g.m = std::max(g.m, n);
    if (aboveGround)
        g.m += 1;
    const int n = std::max(g.m, int(g.cells.size()));
    g.c = n > 0 ? std::min((120 - mr) / n, (125 - mr) / n) : 0;
    return g;
}

// Cell k of a column (0 the first drawn), as the rectangle its outline covers.
TRect schemaCell(const TSchemaGeometry& g, int column, int k, bool aboveGround, bool crawlSpace) {
    const int c = g.c;
    const int x = column * (c - 1);
    if (aboveGround) {
        const int ground = (g.m - 1) * (c - 1) + 1;
        const int bottom = ground - k * (c - 1);
        return Rect(x, bottom - c, x + c, bottom);
    }
    int y = 0;
    for (int i = 0; i < k; ++i) {
        const bool half = crawlSpace ? i < 2 : i == 0;
        y += (half ? c / 2 + 1 : c) - 1;
    }
    const bool half = crawlSpace ? k < 2 : k == 0;
    return Rect(x, y, x + c, y + (half ? c / 2 + 1 : c));
}

} // namespace

QImage TGraphItemList::BuildSchema(const QString& depths, bool aboveGround, bool crawlSpace,
                                   int rightMargin, int* cellSize) {
    const TSchemaGeometry g = schemaGeometry(depths, aboveGround, crawlSpace, rightMargin);
    const int cols = int(g.cells.size());
    if (cellSize)
        *cellSize = g.c;
    if (g.c < 3 || cols == 0)
        return QImage();
    QImage img(cols * g.c - cols + 1, g.m * g.c - g.m + 2, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    for (int col = 0; col < cols; ++col)
        for (int k = 0; k < g.cells[size_t(col)]; ++k) {
            const TRect r = schemaCell(g, col, k, aboveGround, crawlSpace);
            p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
        }
    const int ground = crawlSpace ? g.c / 2 - 1 : aboveGround ? (g.m - 1) * (g.c - 1) + 1 : 0;
    p.drawLine(0, ground, img.width() - 1, ground);
    return img;
}

bool TGraphItemList::SchemaCell(int column, int level, TRect& cell) const {
    if (column < 0 || level < 0 || Schema.isNull())
        return false;
    const TSchemaGeometry g = schemaGeometry(Depths, AboveGround, CrawlSpace, 10);
    if (column >= int(g.cells.size()))
        return false;
    int k = -1;
    if (AboveGround)
        k = level >= 1 ? level - 1 : -1;
    else if (level == 0)
        k = 0;
    else if (level == 255)
        k = 1;
    else
        k = CrawlSpace ? level + 1 : level;
    if (k < 0 || k >= g.cells[size_t(column)])
        return false;
    cell = schemaCell(g, column, k, AboveGround, CrawlSpace);
    return true;
}

// ---- painting -----------------------------------------------------------------------------

void TGraphItemList::paintShape(QPainter& p, bool extraTabActive) const {
    QPainterPath shape;
    if (Kind == lkGrave) {
        shape.addRoundedRect(R.q(), 6, 6);
        if (Parent) {
            QPainterPath cut;
            cut.addRect(Parent->VisibleContent().q());
            shape = shape.intersected(cut);
        }
        p.fillPath(shape, Line);
        QPainterPath inner;
        inner.addRoundedRect(R.q().adjusted(1, 1, -1, -1), 5, 5);
        if (Parent) {
            QPainterPath cut;
            cut.addRect(Parent->VisibleContent().q());
            inner = inner.intersected(cut);
        }
        QLinearGradient grad(0, R.Top, 0, R.Bottom);
        grad.setColorAt(0, Qt::white);
        grad.setColorAt(1, Gradient);
        p.fillPath(inner, grad);
        return;
    }
    const QRect tab(TabDrawLeft(), R.Top, TabWidth, 25 + 20);
    const QRect body(R.Left, R.Top + 25, R.Width(), R.Height() - 25);
    QPainterPath tabPath, bodyPath;
    tabPath.addRoundedRect(tab, 6, 6);
    bodyPath.addRoundedRect(body, 6, 6);
    QPainterPath tabInner, bodyInner;
    tabInner.addRoundedRect(tab.adjusted(1, 1, -1, -1), 5, 5);
    bodyInner.addRoundedRect(body.adjusted(1, 1, -1, -1), 5, 5);
    QLinearGradient grad(0, R.Top, 0, R.Bottom);
    grad.setColorAt(0, Gradient);
    grad.setColorAt(1, Qt::white);
    if (extraTabActive) {
        const QColor bg = ColorOf(Env ? Env->background : 0xFFFFFF);
        const QColor outline = ColorOf(ColorAdjustLuma(Env ? Env->background : 0xFFFFFF, -50));
        const QColor fill = ColorOf(ColorAdjustLuma(Env ? Env->background : 0xFFFFFF, -10));
        Q_UNUSED(bg);
        QPainterPath t;
        t.addRoundedRect(QRect(tab.left(), tab.top(), tab.width(), 25), 6, 6);
        p.fillPath(t, outline);
        QPainterPath ti;
        ti.addRoundedRect(QRect(tab.left() + 1, tab.top() + 1, tab.width() - 2, 24), 5, 5);
        p.fillPath(ti, fill);
        return;
    }
    p.fillPath(tabPath.united(bodyPath), Line);
    p.fillPath(tabInner.united(bodyInner), grad);
}

void TGraphItemList::paintPicture(QPainter& p) const {
    const TGraphItem* hovered = g_HoveredCard;
    const bool hoveredHere = hovered && hovered->Owner == this && hovered->Kind == ikDead;
    const QImage* pic = nullptr;
    bool highlight = false;
    if (hoveredHere && !Schema.isNull()) {
        pic = &Schema;
        highlight = true;
    } else if (!Photo.isNull()) {
        pic = &Photo;
    } else if (!Schema.isNull()) {
        pic = &Schema;
    }
    if (!pic)
        return;
    const TRect area = Rect(ContentRight(), ContentTop() + 6, R.Right - 4, ContentBottom());
    const int lw = std::min(120, area.Width()), lh = std::min(125, area.Height());
    QSize size = pic->size();
    if (size.width() > lw || size.height() > lh) {
        if (size.width() > size.height())
            size = QSize(lw, std::max(1, int(qint64(size.height()) * lw / size.width())));
        else
            size = QSize(std::max(1, int(qint64(size.width()) * lh / size.height())), lh);
    }
    const int x = area.Left + (area.Width() - size.width()) / 2;
    const int y = area.Top + (area.Height() - size.height()) / 2;
    p.drawImage(QRect(x, y, size.width(), size.height()), *pic);
    TRect cell;
    if (highlight && SchemaCell(hovered->Column, hovered->Level, cell)) {
        const double sx = double(size.width()) / pic->width(), sy = double(size.height()) / pic->height();
        const QRectF r(x + (cell.Left + 2) * sx, y + (cell.Top + 3) * sy, (cell.Width() - 4) * sx,
                       (cell.Height() - 6) * sy);
        p.setPen(QColor(0, 128, 0));
        p.setBrush(QColor(0, 128, 0));
        p.drawRoundedRect(r, 4, 4);
        p.setBrush(Qt::NoBrush);
    }
}

void TGraphItemList::paintScrollBar(QPainter& p) const {
    TRect track, thumb;
    if (!ThumbRect(track, thumb))
        return;
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(track.Left, track.Top, track.Width() - 1, track.Height() - 1);
    if (!thumb.IsEmpty())
        p.fillRect(thumb.q(), Qt::black);
}

void TGraphItemList::Paint(QPainter& p, bool hideDeceased, bool extraTabActive, const TRect& clip) const {
    if (!R.Intersects(clip))
        return;
    const bool clicks = !(Env && Env->clicksDisabled);
    const_cast<TGraphItemList*>(this)->UpdateScrollable();
    p.save();
    paintShape(p, extraTabActive);
    // Title, full-screen button, badge.
    if (TabHeight > 0) {
        int titleRight = TabDrawRight();
        if (Kind == lkGraves)
            titleRight -= 55;
        p.setFont(ArialFont(12, !extraTabActive));
        p.setPen(Qt::black);
        DrawTextIn(p, Rect(TabDrawLeft(), R.Top, titleRight, R.Top + 25), Qt::AlignCenter, CaptionText());
        if (HasFullScreen && clicks) {
            const TSysPng png = Maximized ? (FullHovered ? TSysPng::spButtonNormalScreen : TSysPng::spButtonNormalScreenGhost)
                                          : (FullHovered ? TSysPng::spButtonFullScreen : TSysPng::spButtonFullScreenGhost);
            DrawPng(p, png, FullRect.Left, FullRect.Top);
        }
        if (Kind == lkGraves) {
            const TRect badge = Rect(titleRight - 10, R.Top, titleRight - 10 + 56, R.Top + 25);
            StretchPng(p, BadgePicture(), badge);
            p.setFont(ArialFont(8));
            p.setPen(Qt::white);
            DrawTextIn(p, badge, Qt::AlignCenter, QStringLiteral("%1/%2").arg(Occupied).arg(Capacity));
        }
    }
    if (Kind == lkGrave) {
        p.setFont(ArialFont(8));
        p.setPen(Line);
        const int right = R.Right - (OpenButton ? 23 : 8);
        DrawTextIn(p, Rect(R.Left, R.Top + 2, right, R.Top + 2 + TextHeight(p.font(), Codification)),
                   Qt::AlignRight | Qt::AlignTop, Codification);
        if (OpenButton)
            DrawPng(p, OpenHovered ? TSysPng::spRightArrow : TSysPng::spRightArrowGhost, OpenRect.Left, OpenRect.Top);
        if (PictureColumn)
            paintPicture(p);
    }
    const bool empty = Kind == lkGraves ? Graves.empty() : Items.empty();
    if ((Kind == lkGraves || Kind == lkGrave) && empty && !extraTabActive) {
        p.setFont(ArialFont(12, true));
        p.setPen(ColorOf(ColorAdjustLuma(rtl::RGB(Line.red(), Line.green(), Line.blue()), 75)));
        TRect r = Rect(R.Left + 8, R.Top + 8 + TabHeight, R.Right - 8, R.Bottom - 8);
        if (PictureColumn)
            r.Right = ContentRight();
        if (!Codification.isEmpty())
            r.Top += 6, r.Bottom += 6;
        DrawTextIn(p, r, Qt::AlignCenter, QStringLiteral("Aucun défunt"));
    }
    if (extraTabActive) {
        p.restore();
        return;
    }
    const TRect vc = VisibleContent();
    p.setClipRect(vc.q(), Qt::IntersectClip);
    if (Kind == lkGraves) {
        for (const auto& g : Graves)
            g->Paint(p, hideDeceased, false, vc);
    } else {
        const TGraphItem* hovered = nullptr;
        for (const auto& item : Items) {
            if (!item->R.Intersects(vc))
                continue;
            if (item.get() == g_HoveredCard)
                hovered = item.get();
            item->Paint(p, false);
        }
        if (hovered)
            hovered->Paint(p, true);
    }
    p.setClipping(false);
    if (Parent) {
        p.setClipRect(Rect(R.Left, Parent->VisibleContent().Top, R.Right, Parent->VisibleContent().Bottom).q());
    } else {
        p.setClipRect(Rect(R.Left, ContentTop(), R.Right, R.Bottom).q());
    }
    if (AddButton && clicks) {
        TSysPng png = TSysPng::spButtonAddPinkGhost;
        if (AddHovered)
            png = TSysPng::spButtonAddHover;
        else if (Kind == lkHolders)
            png = TSysPng::spButtonAddBlueGhost;
        else if (Kind == lkInformations)
            png = TSysPng::spButtonAddGreenGhost;
        DrawPng(p, png, AddRect.Left, AddRect.Top);
        if (Kind == lkGraves) {
            p.setFont(ArialFont(10));
            p.setPen(Qt::black);
            TextOut(p, AddRect.Right + 10, AddRect.Top + 2, QStringLiteral("Ajouter un emplacement"));
            p.setPen(Line);
            const int ly = R.Bottom - AddRect.Height() - 5;
            p.drawLine(R.Left, ly, R.Right - 1, ly);
        }
    }
    if (HasDeadButton) {
        const TSysPng png = hideDeceased ? (DeadHovered ? TSysPng::spButtonDeadShowHover : TSysPng::spButtonDeadShow)
                                         : (DeadHovered ? TSysPng::spButtonDeadHideHover : TSysPng::spButtonDeadHide);
        DrawPng(p, png, DeadRect.Left, DeadRect.Top);
    }
    paintScrollBar(p);
    p.restore();
}

void TGraphItemList::PaintHints(QPainter& p, bool hideDeceased) const {
    auto hint = [&](const TRect& at, const QString& text) {
        p.setFont(ArialFont(10));
        const TRect r = Rect(at.Left, at.Top, at.Left + TextWidth(p.font(), text) + 14, at.Top + 21);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
        p.setBrush(Qt::NoBrush);
        DrawTextIn(p, r, Qt::AlignCenter, text);
    };
    if (AddButton && AddHovered && Kind != lkGraves)
        hint(AddHintRect, addHintText());
    if (HasDeadButton && DeadHovered)
        hint(Rect(DeadRect.Right + 5, DeadRect.Top, 0, 0),
             hideDeceased ? QStringLiteral("Afficher les défunts") : QStringLiteral("Masquer les défunts"));
    for (const auto& g : Graves)
        g->PaintHints(p, hideDeceased);
}

// ---- extra tabs ---------------------------------------------------------------------------

void TExtraTabs::Layout(const TRect& strip) {
    Strip = strip;
    Tabs.assign(size_t(Captions.size()), TRect{});
    if (Captions.isEmpty())
        return;
    auto place = [&](int shrink) {
        int x = Strip.Left;
        for (int i = 0; i < Captions.size(); ++i) {
            const int w = std::max(25, TextWidth(ArialFont(12), Captions.at(i)) - shrink);
            Tabs[size_t(i)] = Rect(x, Strip.Top, x + w + 10, Strip.Bottom);
            x += w + 15;
        }
        return x - Strip.Left;
    };
    const int total = place(0);
    if (Tabs.back().Right > Strip.Right - 10)
        place((total - Strip.Width()) / int(Captions.size()) + 1);
}

void TExtraTabs::Paint(QPainter& p, int active, qint32 background, int paintBottom) const {
    if (!Visible)
        return;
    p.save();
    const QColor bg = ColorOf(background);
    const QColor outline = ColorOf(ColorAdjustLuma(background, -50));
    const QColor dim = ColorOf(ColorAdjustLuma(background, -10));
    p.setClipRect(Strip.q());
    for (int i = 0; i < int(Tabs.size()); ++i) {
        const TRect& t = Tabs[size_t(i)];
        p.setPen(outline);
        p.setBrush(i == active ? bg : dim);
        p.drawRoundedRect(QRect(t.Left, t.Top, t.Width() - 1, t.Height() + 2 - 1), 6, 6);
        QFont f = ArialFont(10, i == active);
        p.setFont(f);
        p.setPen(Qt::black);
        DrawTextIn(p, Rect(t.Left + 2, t.Top + 1, t.Right - 2, t.Bottom + 1), Qt::AlignCenter,
                   Captions.at(i), true);
    }
    p.setClipping(false);
    if (active >= 0 && active < int(Tabs.size())) {
        p.setPen(outline);
        p.setBrush(bg);
        p.drawRoundedRect(QRect(0, Strip.Bottom - 1, int(p.device()->width()) - 1, paintBottom - Strip.Bottom), 6, 6);
        const TRect& t = Tabs[size_t(active)];
        p.setPen(bg);
        p.drawLine(t.Left + 1, Strip.Bottom - 1, t.Right - 2, Strip.Bottom - 1);
    }
    p.restore();
}

int TExtraTabs::TabAt(int x, int y) const {
    if (!Visible)
        return -1;
    for (int i = 0; i < int(Tabs.size()); ++i)
        if (Tabs[size_t(i)].Contains(x, y))
            return i;
    return -1;
}

} // namespace summarypane
