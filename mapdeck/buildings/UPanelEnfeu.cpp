/*
 * Draws vault walls as rows of clickable places and lets the user pan, zoom, select, move and
 * resize with the mouse. A side holds lines and a line holds items; RealignSides() sizes them from
 * the items up, then hands positions down, shifted by positionX and positionY. Code that changes
 * zoom, scroll or size must run it before hit-testing, since ItemAtPos() and itemsInRect() read
 * the rectangles it stores. A press records what is dragged, moves act on it, and the release
 * changes FSelected and raises the events. paintContent() serves both the screen and
 * ExportToFile().
 */
#include "UPanelEnfeu.h"

#include "Dialogs.h"
#include "GisEventGuard.h"
#include "UBitmapProcessing.h"
#include "UPNGDrawer.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <cmath>

namespace mapdeck {

namespace {

QColor gSelectedItemColor = QColor(0, 255, 0); // lime until the manager sets its own

// The background pictures and border drawers, drawn once (our own artwork, at fixed sizes).
class TBkDrawer {
public:
    // Wall and ground serve as tiling brushes, the grass is laid side by side, and the sky is
    // stretched over the space above the ground.
    QImage FWall{128, 128, QImage::Format_ARGB32_Premultiplied};
    QImage FSky{1024, 768, QImage::Format_ARGB32_Premultiplied};
    QImage FGrass{100, 47, QImage::Format_ARGB32_Premultiplied};
    QImage FGround{454, 340, QImage::Format_ARGB32_Premultiplied};
    TPNGDrawer FRoundedHole, FAlert, FAlertRed, FDashed;

    TBkDrawer() {
        // All four pictures draw from this one generator in turn, so adding or removing a draw
        // alters every random value after it.
        QRandomGenerator rng(35); // the same pictures on every run
        {
            QPainter p(&FWall);
            p.fillRect(FWall.rect(), QColor(150, 140, 128));
            for (int row = 0; row < 8; ++row)
                for (int col = -1; col < 3; ++col) {
                    // Bricks are 64 by 16 with a pixel of mortar around them. Odd rows shift by
                    // 32, so col starts at -1 to fill their left half brick: in row 1 it lies at x
                    // = -32 and shows its right half.
                    const int x = col * 64 + (row % 2) * 32, y = row * 16;
                    const int shade = int(rng.bounded(30));
                    p.fillRect(QRect(x + 1, y + 1, 62, 14), QColor(196 - shade, 120 - shade / 2, 92 - shade / 2));
                }
        }
        {
            QPainter p(&FSky);
            QLinearGradient g(0, 0, 0, 768);
            g.setColorAt(0, QColor(70, 130, 210));
            g.setColorAt(1, QColor(200, 228, 250));
            p.fillRect(FSky.rect(), g);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 200));
            for (int c = 0; c < 9; ++c) {
                const int x = int(rng.bounded(1024)), y = int(rng.bounded(400));
                for (int k = 0; k < 5; ++k)
                    p.drawEllipse(QPoint(x + k * 28, y + (k % 2) * 10), 40, 24);
            }
        }
        {
            FGrass.fill(Qt::transparent);
            QPainter p(&FGrass);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(QRect(0, 30, 100, 17), QColor(60, 140, 40));
            for (int i = 0; i < 60; ++i) {
                const double x = rng.bounded(100.0), h = 12 + rng.bounded(18.0);
                p.setPen(QPen(QColor(50 + int(rng.bounded(40)), 150 + int(rng.bounded(50)), 40), 2));
                p.drawLine(QPointF(x, 47), QPointF(x + rng.bounded(6.0) - 3, 47 - h));
            }
        }
        {
            QPainter p(&FGround);
            p.fillRect(FGround.rect(), QColor(120, 84, 52));
            for (int i = 0; i < 900; ++i) {
                const int shade = int(rng.bounded(40));
                p.fillRect(QRect(int(rng.bounded(454)), int(rng.bounded(340)), 3, 2),
                           QColor(100 + shade, 70 + shade / 2, 40));
            }
        }
        FRoundedHole.SetPicture(frame(33, 8, QColor(70, 60, 50), 4, false));
        FRoundedHole.SetEdgeInsets(16, 16, 16, 16);
        FRoundedHole.SetResizeMode(rmStretch);
        FAlert.SetPicture(frame(26, 6, QColor(255, 160, 0), 4, false));
        FAlert.SetEdgeInsets(6, 6, 6, 6);
        FAlert.SetResizeMode(rmRepeat);
        FAlertRed.SetPicture(frame(26, 6, QColor(220, 20, 20), 4, false));
        FAlertRed.SetEdgeInsets(6, 6, 6, 6);
        FAlertRed.SetResizeMode(rmRepeat);
        FDashed.SetPicture(frame(40, 10, QColor(40, 40, 40), 3, true));
        FDashed.SetEdgeInsets(11, 11, 11, 11);
        FDashed.SetResizeMode(rmRepeat);
    }

    static QImage frame(int size, int radius, const QColor& color, int width, bool dashed) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, width);
        if (dashed)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(width / 2.0, width / 2.0, size - width, size - width), radius, radius);
        return img;
    }

    void DrawBorder(QPainter& p, const QRect& r, TBorderType type) {
        TPNGDrawer* d = type == btDefault   ? &FRoundedHole
                        : type == btAlert    ? &FAlert
                        : type == btAlertRed ? &FAlertRed
                        : type == btDashed   ? &FDashed
                                             : nullptr;
        if (!d)
            return;
        // The drawers are shared by all items, so the ratio is set anew on each draw; a frame 50
        // wide or less uses half.
        d->SetResizeRatio(r.width() <= 50 ? 0.5 : 1.0);
        d->Draw(p, r);
    }
};

TBkDrawer& bk() {
    static TBkDrawer drawer;
    return drawer;
}

// Height of one line. At zoom 1 this is 110 while an item is 100 high, which leaves 10 pixels of
// wall between levels.
int step(double zoom) {
    return int(std::lround(zoom * 110));
}

} // namespace

// --- items, lines and sides ------------------------------------------------------------------

void TEnfeuItem::UpdateSize(double zoom) {
    BoundsRect.setSize(QSize(int(std::lround(zoom * 110)), int(std::lround(zoom * 100))));
}

// A place with Exist false gets its border only: fill stays an invalid QColor and the method
// returns before the caption. The caption turns black from a lightness of 136, where 136 * 240 /
// 255 is 128; at 135 the integer result is 127 and it stays white.
void TEnfeuItem::Paint(QPainter& p, bool selected, const QColor& selectedColor) const {
    const QRect r = BoundsRect.adjusted(5, 5, -5, -5);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    const QColor fill = !Exist ? QColor() : selected ? selectedColor : Color;
    if (fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const int radius = inner.width() <= 50 ? 8 : 20;
        p.drawRoundedRect(inner, radius, radius);
    }
    bk().DrawBorder(p, r, BorderType);
    if (!Exist || Caption.isEmpty())
        return;
    const QRect text = r.adjusted(15, 20, -15, -15);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    p.setFont(f);
    // Lightness on the 0-240 scale of hue-lightness-saturation pickers.
    p.setPen(fill.lightness() * 240 / 255 > 127 ? Qt::black : Qt::white);
    // The caption may wrap, so the width allowed before eliding is that of all the lines that fit:
    // 70 by 55 pixels with a line height of 15 gives 3 lines, hence 210. A box lower than one line
    // still counts as one.
    const QString shown = p.fontMetrics().elidedText(Caption, Qt::ElideRight, text.width() * std::max(1, text.height() / p.fontMetrics().height()));
    p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap, shown);
}

TEnfeuItem& TSideLine::Add(const QString& id, const QString& caption, const QColor& color, TBorderType border,
                           bool isExist) {
    TEnfeuItem item;
    item.ID = id;
    item.Caption = caption;
    item.Color = color;
    item.BorderType = border;
    item.Exist = isExist;
    Items.push_back(item);
    return Items.back();
}

void TSideLine::UpdateSize(double zoom) {
    int width = 0;
    for (TEnfeuItem& i : Items) {
        i.UpdateSize(zoom);
        width += i.BoundsRect.width();
    }
    BoundsRect.setSize(QSize(width, step(zoom)));
}

void TSideLine::UpdateOrigin(const QPoint& origin) {
    BoundsRect.moveTopLeft(origin);
    int x = origin.x();
    for (TEnfeuItem& i : Items) {
        i.BoundsRect.moveTopLeft(QPoint(x, origin.y()));
        x += i.BoundsRect.width();
    }
}

void TEnfeuSide::Add(const QString& id, int level, const QString& caption, const QColor& color, TBorderType border,
                     bool isExist) {
    MaxLevel = std::max(MaxLevel, level);
    FindLine(level)->Add(id, caption, color, border, isExist);
}

// Creates the line on first request. Lines stay in order of creation, so their place on the wall
// follows from Level and not from the index; the pointers stay valid as Lines grows, because each
// line is allocated on its own.
TSideLine* TEnfeuSide::FindLine(int level) {
    for (auto& l : Lines)
        if (l->Level == level)
            return l.get();
    Lines.push_back(std::make_unique<TSideLine>(level));
    return Lines.back().get();
}

void TEnfeuSide::UpdateSize(double zoom) {
    int width = 0;
    for (auto& l : Lines) {
        l->UpdateSize(zoom);
        width = std::max(width, l->BoundsRect.width());
    }
    // Height follows the highest level, so unused levels keep their empty row: a top level of 2 at
    // zoom 1 gives 3 * 110 + 25 = 355. The last 25 pixels carry the side's caption.
    BoundsRect.setSize(QSize(width, (MaxLevel + 1) * step(zoom) + 25));
}

void TEnfeuSide::UpdateOrigin(const QPoint& bottomLeft, double zoom) {
    BoundsRect.moveBottomLeft(bottomLeft);
    // This is one past QRect::bottom(). For a side 355 high with bottom at 400, level 0 starts at
    // 400 - 25 - 110 = 265 and level 2 at 45, the top of the side.
    const int bottom = BoundsRect.top() + BoundsRect.height();
    for (auto& l : Lines)
        l->UpdateOrigin(QPoint(BoundsRect.left(), bottom - 25 - (l->Level + 1) * step(zoom)));
}

// --- the panel -------------------------------------------------------------------------------

TPanelEnfeu::TPanelEnfeu(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintContent() has to cover the whole widget. Mouse
    // tracking delivers moves without a pressed button, which the hover hints and edge cursors
    // rely on.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    btnClose = new QPushButton(QStringLiteral("X"), this);
    btnClose->setCursor(Qt::PointingHandCursor);
    btnClose->setFixedSize(24, 24);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (OnCloseForm)
            OnCloseForm(this);
    });
    btnPrint = new QPushButton(QStringLiteral("Imprimer"), this);
    btnPrint->setCursor(Qt::PointingHandCursor);
    btnPrint->setFixedSize(100, 20);
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (OnPrintForm)
            OnPrintForm(this);
    });
    Button1 = new QPushButton(QStringLiteral("Export"), this);
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TPanelEnfeu::Button1Click() {
    ExportToFile(QStringLiteral("Export.jpg"), 500, 500);
}

// Edges are tested before the title, so the topmost rows resize the panel instead of moving it.
// The zones are 5 pixels deep on the left and top and 4 on the right and bottom; a corner sets two
// flags. edges may be null.
TPanelEnfeu::Grab TPanelEnfeu::grabAt(const QPoint& pos, Qt::Edges* edges) const {
    Qt::Edges e;
    if (pos.x() <= 4)
        e |= Qt::LeftEdge;
    if (pos.x() > width() - 5)
        e |= Qt::RightEdge;
    if (pos.y() < 5)
        e |= Qt::TopEdge;
    if (pos.y() > height() - 5)
        e |= Qt::BottomEdge;
    if (edges)
        *edges = e;
    if (e)
        return Grab::Edges;
    // The band above the view, away from the two buttons, is the title bar.
    const QRect band(5, 5, width() - 35, 50);
    if (band.contains(pos) && !btnClose->geometry().contains(pos) && !btnPrint->geometry().contains(pos))
        return Grab::Title;
    return Grab::None;
}

void TPanelEnfeu::zoomToSelected() {
    if (!FCenterOnFeature || FSelected.isEmpty())
        return;
    QRect box;
    for (const QString& id : std::as_const(FSelected))
        if (const TEnfeuItem* i = itemForId(id))
            box = box.isNull() ? i->BoundsRect : box.united(i->BoundsRect);
    if (box.isNull())
        return;
    // The scroll is the distance from the box's centre to a point 50 below the middle of the view.
    // ScrollBy() may shorten it at the ends of the content and only changes the offsets;
    // RealignSides() then moves the items.
    const QPoint c = box.center(), target = FInternalRect.center() + QPoint(0, 50);
    ScrollBy(target.x() - c.x(), target.y() - c.y());
    RealignSides();
    update();
}

TPanelEnfeu::~TPanelEnfeu() = default;

void TPanelEnfeu::initFormEnfeu(const QString& theKeyMode) {
    keyMode = theKeyMode;
    resize(1024, 768);
    setFont(QFont(QStringLiteral("Arial")));
    recomputeMode(Qt::NoModifier);
}

void TPanelEnfeu::setTitle(const QString& title) {
    FTitle = title;
    update();
}

TEnfeuSide* TPanelEnfeu::AddSide(const QString& caption) {
    FSides.push_back(std::make_unique<TEnfeuSide>(caption));
    return FSides.back().get();
}

// FHoverItem points into the items destroyed here, so it must be reset with them. The scroll
// offsets stay and are clamped to the new content at the next paint.
void TPanelEnfeu::clearSides() {
    FSides.clear();
    FSelected.clear();
    FHoverItem = nullptr;
}

// Sizes come first because the total decides between centring and scrolling, and each origin
// depends on the widths before it. Sides of unequal height share the same bottom, so they stand on
// one ground line.
void TPanelEnfeu::RealignSides() {
    int total = 0, height = 0;
    for (auto& s : FSides) {
        s->UpdateSize(FZoom);
        total += s->BoundsRect.width();
        height = std::max(height, s->BoundsRect.height());
    }
    if (!FSides.empty())
        total += 5 * int(FSides.size() - 1);
    int x = 5, y = 55;
    // Content that fits is centred and loses its scroll offset: at a panel width of 1024, a total
    // of 500 is below 1002 and starts at (1024 - 500 - 12) / 2 = 256. Wider content starts at 5
    // plus the offset.
    if (total < width() - 22) {
        positionX = 0;
        x = (width() - total - 12) / 2;
    }
    if (height < this->height() - 72) {
        positionY = 0;
        y = (this->height() - height - 62) / 2 + 50;
    }
    FSidesRect = QRect(x + positionX, y + positionY, total, height);
    int left = FSidesRect.left();
    for (auto& s : FSides) {
        s->UpdateOrigin(QPoint(left, FSidesRect.bottom()), FZoom);
        left += s->BoundsRect.width() + 5;
    }
    FInternalRect = QRect(5, 55, width() - 22, this->height() - 72);
}

// Keeps each offset between 0 and view minus content. With content 1500 wide in a view of 1002,
// moving from -400 by -200 gives -600, which is pulled back to -498; moving by 450 stops at 0. The
// sizes are those of the last RealignSides(), and callers run it again to apply the new offsets.
void TPanelEnfeu::ScrollBy(int dx, int dy) {
    positionX = std::min(0, positionX + dx);
    if (FSidesRect.width() - FInternalRect.width() < -positionX)
        positionX = std::min(0, FInternalRect.width() - FSidesRect.width());
    positionY = std::min(0, positionY + dy);
    if (FSidesRect.height() - FInternalRect.height() < -positionY)
        positionY = std::min(0, FInternalRect.height() - FSidesRect.height());
}

void TPanelEnfeu::SetZoom(double value) {
    // Steps of 0.2 do not land exactly: going down from 1.0 reaches 0.4000000000000001 in doubles.
    // The tolerance refuses that too, so 0.6 is the last step accepted on that path.
    if (value <= 0.4 + 1e-9)
        return;
    FZoom = value;
    RealignSides();
    update();
}

// Every border goes back to btDefault, including one chosen through Add(); then the first item
// with this id gets the alert border. An id that matches no item just clears the alert.
void TPanelEnfeu::setHint(const QString& idCarto) {
    const TEnfeuItem* hinted = nullptr;
    for (auto& s : FSides)
        for (auto& l : s->Lines)
            for (TEnfeuItem& i : l->Items) {
                i.BorderType = btDefault;
                if (!hinted && i.ID == idCarto) {
                    i.BorderType = btAlert;
                    hinted = &i;
                }
            }
    // mouseMoveEvent() stores the hovered id in lastIdCartoHint before it raises OnItemHint. If
    // the handler passes that id back here, the test fails and the view does not jump under the
    // pointer; a selected item hinted from elsewhere is centred.
    if (FCenterOnFeature && hinted && idCarto != lastIdCartoHint && FSelected.contains(idCarto)) {
        const QPoint c = hinted->BoundsRect.center(), target = FInternalRect.center() + QPoint(0, 50);
        ScrollBy(target.x() - c.x(), target.y() - c.y());
        lastIdCartoHint.clear();
    }
    RealignSides();
    update();
}

const TEnfeuItem* TPanelEnfeu::itemForId(const QString& id) const {
    for (auto& s : FSides)
        for (auto& l : s->Lines)
            for (const TEnfeuItem& i : l->Items)
                if (i.ID == id)
                    return &i;
    return nullptr;
}

QStringList TPanelEnfeu::selectedIds() const {
    return FSelected;
}

// Ids with a space, comma or quote are quoted and inner quotes doubled: A/1, B 2 and C"3 become
// A/1,"B 2","C""3".
QString TPanelEnfeu::GetSelectedItems() const {
    QStringList out;
    for (const QString& id : FSelected)
        out << (id.contains(QLatin1Char(' ')) || id.contains(QLatin1Char(',')) || id.contains(QLatin1Char('"'))
                    ? QLatin1Char('"') + QString(id).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"')
                    : id);
    return out.join(QLatin1Char(','));
}

// Splits at commas and spaces outside quotes: A/1,"B 2" A/1 selects A/1 and B 2 once each,
// provided both exist. Ids without an item are dropped, so the sides must be filled first.
// OnItemsSelected is not raised.
void TPanelEnfeu::SetSelectedItems(const QString& value) {
    FSelected.clear();
    QString current;
    bool quoted = false;
    auto flush = [&] {
        if (!current.isEmpty() && itemForId(current) && !FSelected.contains(current))
            FSelected << current;
        current.clear();
    };
    for (const QChar c : value) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c == u' '))
            flush();
        else
            current += c;
    }
    flush();
    update();
}

void TPanelEnfeu::SetSelectedItemColor(const QColor& c) {
    gSelectedItemColor = c;
}

QColor TPanelEnfeu::SelectedItemColor() {
    return gSelectedItemColor;
}

// Alt wins over Shift, and Shift over Control. Alt swaps pan and selection relative to keyMode.
// Key events call this too, so the mode can change during a drag, and the release uses the mode in
// force by then.
void TPanelEnfeu::recomputeMode(Qt::KeyboardModifiers m) {
    const TMouseMode base = keyMode.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0 ? mmPan : mmSelection;
    if (m & Qt::AltModifier)
        FMouseMode = base == mmPan ? mmSelection : mmPan;
    else if (m & Qt::ShiftModifier)
        FMouseMode = mmSelectionOR;
    else if (m & Qt::ControlModifier)
        FMouseMode = mmSelectionXOR;
    else
        FMouseMode = base;
}

TEnfeuItem* TPanelEnfeu::ItemAtPos(const QPoint& pos) {
    for (auto& s : FSides) {
        if (!s->BoundsRect.contains(pos))
            continue;
        for (auto& l : s->Lines)
            for (TEnfeuItem& i : l->Items)
                if (i.BoundsRect.contains(pos))
                    return &i;
    }
    return nullptr;
}

// Changes FSelected directly and never clears it; callers do that first when they want a new
// selection. With A and B selected and a rectangle over B and C, the result is A, B, C, or A and C
// when xorMode is set.
void TPanelEnfeu::itemsInRect(const QRect& rect, bool xorMode) {
    for (auto& s : FSides) {
        if (!s->BoundsRect.intersects(rect))
            continue;
        for (auto& l : s->Lines) {
            if (!l->BoundsRect.intersects(rect))
                continue;
            for (TEnfeuItem& i : l->Items) {
                if (!i.BoundsRect.intersects(rect))
                    continue;
                if (!FSelected.contains(i.ID))
                    FSelected << i.ID;
                else if (xorMode)
                    FSelected.removeAll(i.ID);
            }
        }
    }
}

void TPanelEnfeu::resizeEvent(QResizeEvent*) {
    btnClose->move(width() - btnClose->width() - 5, 5);
    btnPrint->move(5, height() - btnPrint->height() - 2);
    RealignSides();
}

void TPanelEnfeu::enterEvent(QEnterEvent*) {
    setFocus();
}

void TPanelEnfeu::mousePressEvent(QMouseEvent* e) {
    recomputeMode(e->modifiers());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QPoint pos = e->position().toPoint();
    // Two presses on the same pixel within the platform's double-click time.
    if (now - clicTime1 < QApplication::doubleClickInterval() && std::abs(pos.x() - prec.x()) <= 1 &&
        std::abs(pos.y() - prec.y()) <= 1) {
        // The second press only sets the flag; the release opens the item. Zeroing the time makes
        // a quick third press count as a first one again.
        dlbClickOK = true;
        clicTime1 = 0;
        return;
    }
    dlbClickOK = false;
    clicTime1 = now;
    prec = pos;
    _grab = e->button() == Qt::LeftButton ? grabAt(pos, &_grabEdges) : Grab::None;
    if (_grab != Grab::None) {
        // The panel moves or resizes inside the map panel, like a window by its frame.
        _grabStart = e->globalPosition().toPoint();
        // Moves are measured from this starting geometry in global coordinates, because local
        // positions shift as the panel itself moves under the pointer.
        _grabGeometry = geometry();
        return;
    }
    if (FInternalRect.contains(pos)) {
        FMouseIsDown = true;
        FMouseMoved = false;
        FMouseDownPt = pos;
    }
}

void TPanelEnfeu::mouseMoveEvent(QMouseEvent* e) {
    setFocus();
    const QPoint pos = e->position().toPoint();
    if (_grab != Grab::None) {
        const QPoint d = e->globalPosition().toPoint() - _grabStart;
        QRect g = _grabGeometry;
        if (_grab == Grab::Title) {
            g.translate(d);
        } else {
            // The dragged edge stops where 120 pixels remain and the opposite edge stays put.
            // QRect::right() is left + width - 1, hence the ones: with right at 499, left may go
            // up to 380.
            constexpr int kMin = 120;
            if (_grabEdges & Qt::LeftEdge)
                g.setLeft(std::min(g.left() + d.x(), g.right() - kMin + 1));
            if (_grabEdges & Qt::RightEdge)
                g.setRight(std::max(g.right() + d.x(), g.left() + kMin - 1));
            if (_grabEdges & Qt::TopEdge)
                g.setTop(std::min(g.top() + d.y(), g.bottom() - kMin + 1));
            if (_grabEdges & Qt::BottomEdge)
                g.setBottom(std::max(g.bottom() + d.y(), g.top() + kMin - 1));
        }
        setGeometry(g);
        return;
    }
    {
        Qt::Edges edges;
        const Grab g = grabAt(pos, &edges);
        const bool diagonal1 = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        const bool diagonal2 = edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge);
        if (g == Grab::Edges)
            setCursor(diagonal1   ? Qt::SizeFDiagCursor
                      : diagonal2 ? Qt::SizeBDiagCursor
                      : (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor
                                                                 : Qt::SizeVerCursor);
        else
            unsetCursor();
    }
    const TEnfeuItem* hover = ItemAtPos(pos);
    if (hover != FHoverItem) {
        FHoverItem = hover;
        if (OnItemHint) {
            // Stored before the event so that a handler calling setHint() finds it. The event
            // fires only when the hovered item changes, with an empty id when the pointer leaves
            // the items.
            lastIdCartoHint = hover ? hover->ID : QString();
            OnItemHint(this, lastIdCartoHint);
        }
    }
    if (!FMouseIsDown)
        return;
    if (FMouseMode == mmPan) {
        const QPoint d = pos - FMouseDownPt;
        // Small moves wait, but FMouseDownPt stays, so they add up: 5 pixels do nothing, 3 more
        // make 8 and scroll by 8. After a scroll the start point moves along, otherwise the same
        // distance would be applied again.
        if (std::abs(d.y()) <= 6 && std::abs(d.x()) < 7)
            return;
        ScrollBy(d.x(), d.y());
        FMouseDownPt = pos;
        RealignSides();
    } else {
        FSelectionRect = QRect(FMouseDownPt, pos).normalized();
        // At least one pixel each way keeps the rectangle valid, which paintContent() requires
        // before drawing it.
        if (FSelectionRect.width() < 1)
            FSelectionRect.setWidth(1);
        if (FSelectionRect.height() < 1)
            FSelectionRect.setHeight(1);
        FMouseMoved = true;
    }
    update();
}

void TPanelEnfeu::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (_grab != Grab::None) {
        _grab = Grab::None;
        return;
    }
    // The drag state is copied and cleared before the early returns and the event handlers, so
    // none of them leaves a drag behind.
    const bool wasDown = FMouseIsDown;
    FMouseIsDown = false;
    const bool moved = FMouseMoved;
    FMouseMoved = false;
    const QRect rect = moved ? FSelectionRect : QRect(pos, QSize(1, 1));
    FSelectionRect = QRect();
    if (isLocked)
        return;
    // This has to precede the wasDown test, because the second press of a double click returns
    // before it sets FMouseIsDown.
    if (dlbClickOK) {
        dlbClickOK = false;
        FSelected.clear();
        itemsInRect(QRect(pos, QSize(1, 1)), false);
        if (OnItemOpen)
            gis::GisGuardEvent("vault-wall", [this] { OnItemOpen(this, GetSelectedItems()); });
        update();
        return;
    }
    if (!wasDown || FMouseMode == mmPan) {
        update();
        return;
    }
    // Here a drag counts as a click at the release point, and a click on nothing clears the
    // selection without an event. The normal path below raises OnItemsSelected even when the
    // selection is empty.
    if (indexMode) {
        FSelected.clear();
        itemsInRect(QRect(pos, QSize(1, 1)), false);
        if (!FSelected.isEmpty() && OnItemsSelected)
            gis::GisGuardEvent("vault-wall", [this] { OnItemsSelected(this, GetSelectedItems()); });
        update();
        return;
    }
    if (FMouseMode == mmSelection)
        FSelected.clear();
    itemsInRect(rect, FMouseMode == mmSelectionXOR);
    if (OnItemsSelected)
        gis::GisGuardEvent("vault-wall", [this] { OnItemsSelected(this, GetSelectedItems()); });
    update();
}

void TPanelEnfeu::wheelEvent(QWheelEvent* e) {
    SetZoom(FZoom + (e->angleDelta().y() < 0 ? -0.2 : 0.2));
}

void TPanelEnfeu::keyPressEvent(QKeyEvent* e) {
    recomputeMode(e->modifiers());
}

void TPanelEnfeu::keyReleaseEvent(QKeyEvent* e) {
    recomputeMode(e->modifiers());
    if (e->key() == Qt::Key_F1)
        dialogs::MessageDlg(QStringLiteral("ALT : Déplacement\nSHIFT : Sélection +\nCTRL : Sélection inverse"),
                            dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK});
}

void TPanelEnfeu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintContent(p);
}

void TPanelEnfeu::paintContent(QPainter& p) {
    // A scroll by zero clamps the offsets again after zooming, resizing or a change of sides;
    // RealignSides() then lays the items out with them.
    ScrollBy(0, 0);
    RealignSides();
    p.fillRect(rect(), Qt::white);
    // The title band.
    p.fillRect(QRect(0, 0, width(), 50), QColor(192, 192, 192));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(32);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, width(), 50), Qt::AlignCenter | Qt::TextSingleLine, FTitle);

    p.save();
    p.setClipRect(FInternalRect);
    // If the wall is scrolled above the view, the sky gets height 0 instead of a negative one.
    const int skyBottom = std::max(FInternalRect.top(), FSidesRect.bottom());
    p.drawImage(QRect(FInternalRect.left(), FInternalRect.top(), FInternalRect.width(), skyBottom - FInternalRect.top()),
                bk().FSky);
    for (auto& s : FSides) {
        // The brick pattern starts at the side's own corner, so it scrolls with the wall instead
        // of sliding behind the items.
        p.setBrushOrigin(s->BoundsRect.topLeft());
        p.fillRect(s->BoundsRect, QBrush(bk().FWall));
        for (auto& l : s->Lines)
            for (const TEnfeuItem& i : l->Items)
                i.Paint(p, FSelected.contains(i.ID), gSelectedItemColor);
    }
    if (FMouseIsDown && FMouseMode != mmPan && FSelectionRect.isValid()) {
        p.setPen(QPen(Qt::red, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(FSelectionRect);
    }
    const QRect ground(FInternalRect.left(), FSidesRect.bottom(), FInternalRect.width(),
                       FInternalRect.bottom() - FSidesRect.bottom() + 1);
    p.setBrushOrigin(ground.topLeft());
    p.fillRect(ground, QBrush(bk().FGround));
    // The solid band of the grass picture starts at its row 30, so drawing it 30 higher lays the
    // band on the ground while the blades rise over the foot of the wall. The captions come after
    // it to stay in front.
    for (int x = FInternalRect.left(); x < FInternalRect.right(); x += bk().FGrass.width())
        p.drawImage(QPoint(x, ground.top() - 30), bk().FGrass);
    QFont caption(QStringLiteral("Arial"));
    caption.setPixelSize(21);
    caption.setBold(true);
    p.setFont(caption);
    p.setPen(Qt::white);
    for (auto& s : FSides)
        p.drawText(QRect(s->BoundsRect.left(), s->BoundsRect.bottom() - 24, s->BoundsRect.width(), 25),
                   Qt::AlignCenter | Qt::TextSingleLine, s->Caption);
    p.restore();

    // Scroll bars when the content is larger than the view.
    const QColor thumb = FMouseIsDown ? Qt::black : QColor(192, 192, 192);
    if (FSidesRect.height() > FInternalRect.height() && FSidesRect.height() > 0) {
        const QRect track(width() - 12, FInternalRect.top(), 6, FInternalRect.height());
        p.fillRect(track, QColor(235, 235, 235));
        // The thumb has the share of the track that the view has of the content. With a view of
        // 696 and content of 1392 it is 348 long, and at the lowest offset, -696, it starts at 348
        // and ends with the track.
        const int len = FInternalRect.height() * FInternalRect.height() / FSidesRect.height();
        const int off = -positionY * FInternalRect.height() / FSidesRect.height();
        p.fillRect(QRect(track.left() + 2, track.top() + off, 2, len).intersected(track), thumb);
    }
    if (FSidesRect.width() > FInternalRect.width() && FSidesRect.width() > 0) {
        const QRect track(FInternalRect.left(), height() - 12, FInternalRect.width(), 6);
        p.fillRect(track, QColor(235, 235, 235));
        const int len = FInternalRect.width() * FInternalRect.width() / FSidesRect.width();
        const int off = -positionX * FInternalRect.width() / FSidesRect.width();
        p.fillRect(QRect(track.left() + off, track.top() + 2, len, 2).intersected(track), thumb);
    }
}

bool TPanelEnfeu::ExportToFile(const QString& fileName, int imgWidth, int imgHeight) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const char* format = ext == QLatin1String("jpg") ? "JPG" : ext == QLatin1String("bmp") ? "BMP" : nullptr;
    if (!format || width() < 1 || height() < 1)
        return false;
    QImage shot(size(), QImage::Format_ARGB32_Premultiplied);
    btnClose->hide();
    btnPrint->hide();
    {
        // The block ends the painter before resizeBitmap() reads the image.
        QPainter p(&shot);
        paintContent(p);
    }
    btnClose->show();
    btnPrint->show();
    // A positive width overrides the given height to keep the panel's proportions: 500 wide from a
    // panel of 1024 by 768 gives 375. Otherwise both values are passed on unchanged.
    if (imgWidth > 0)
        imgHeight = int(std::lround(imgWidth / (double(width()) / height())));
    const QImage out = resizeBitmap(shot, imgWidth, imgHeight);
    if (out.isNull())
        return false;
    return out.convertToFormat(QImage::Format_RGB32).save(fileName, format, 90);
}

} // namespace mapdeck
