/*
 * Keeps the recently opened views as captured pictures and shows them as a scrollable grid above a
 * fading mirror image. LayoutEntries computes cells, close boxes and scroll limits from the view
 * size, the entry count and the scroll offset; hit tests, hover and PaintView read what it stored.
 * After entries are added or removed, the caller has to run it again. The home entry stands first,
 * and several methods rely on that position. The hover is a raw pointer to an entry, so removal
 * and clearing reset it.
 */
#include "UMROList.h"

#include "UGraphicFuncs.h"
#include "UMenuSupport.h"
#include "USysResources.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace homepanel {

namespace {
constexpr int LeftMargin = 10;
constexpr int TopMargin = 10;
} // namespace

TMROItem::TMROItem(TMROList* list, qint32 id, const QString& caption, const QImage* picture)
    : FList(list), FID(id), FCaption(caption) {
    // copy() makes a picture of its own; without a picture the entry stays empty and gets a black
    // thumbnail.
    if (picture)
        FPicture = picture->copy();
}

void TMROItem::RebuildThumb() {
    // The thumbnail leaves 2 pixels free on each side, so a cell of 104 by 84 holds 100 by 80.
    // Cells under 5 pixels have no room for one.
    if (FCell.width() < 5 || FCell.height() < 5) {
        FThumb = QImage();
        return;
    }
    const QSize s(FCell.width() - 4, FCell.height() - 4);
    if (FPicture.isNull()) {
        FThumb = QImage(s, QImage::Format_RGB32);
        FThumb.fill(Qt::black);
        return;
    }
    FThumb = FPicture.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

TMROList::TMROList() { AddEntry(MROHomeID, QStringLiteral("Revenir au bureau d'accueil"), nullptr); }

void TMROList::SetViewSize(int width, int height) {
    FScrollOffset = 0;
    FWidth = width;
    FHeight = height;
    LayoutEntries();
}

// The lowest fifth of the view is the mirror band and the grid takes the rest. Up to 3 entries
// share one row, 4 to 8 use two, 9 form a 3 by 3 square, and beyond that there are 4 columns: 5
// entries give 2 rows of 3, 10 give 3 rows of 4.
void TMROList::LayoutEntries() {
    FWheelStep = 0;
    FContentHeight = 0;
    FArea = QRect(LeftMargin, TopMargin, FWidth - 20, FHeight - 10 - FHeight / 5);
    FBand = QRect(0, FHeight - FHeight / 5, FWidth, FHeight / 5);
    const int n = Count();
    if (n == 0)
        return;
    int c, r;
    if (n < 4) {
        r = 1;
        c = n;
    } else if (n <= 8) {
        r = 2;
        c = (n + 1) / 2;
    } else if (n == 9) {
        r = c = 3;
    } else {
        c = 4;
        r = (n + 3) / 4;
    }
    FRows = r;
    columns_ = c;
    const int d = FArea.width(), e = FArea.height();
    // Width decides first. In a view of 820 by 600, d is 800 and e is 470; 16 entries give w = 175
    // and, at ratio 0.75, h = 131. Four rows of 151 do not fit into 470, so h becomes (470 - 80) /
    // 4 = 97 and w becomes 129.
    int w = (d - c * 20 - 20) / c;
    // Without a set ratio the cells take the proportions of the primary screen, 0.5625 for 1920 by
    // 1080, or 0.75 when there is no usable screen.
    double x = ratio_;
    if (x <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        x = screen && screen->geometry().width() > 0
                ? double(screen->geometry().height()) / screen->geometry().width()
                : 0.75;
    }
    int h = int(std::lround(w * x));
    // At most four rows are made to fit; further rows keep that height and are reached by
    // scrolling.
    const int f = std::min(r, 4);
    if (e < f * (h + 20)) {
        h = r > 3 ? (e - 80) / 4 : (e - r * 20) / f;
        w = int(std::lround(h / x));
    }
    const int e2 = (e - f * (h + 20)) / 2;
    const QSize crossSize = SysResources().GlyphSize(spRedCross);
    for (int k = 0; k < n; ++k) {
        TMROItem* item = At(k);
        const int j = k % c, i = k / c;
        const QRect cell((d - c * (w + 20)) / 2 + LeftMargin + 10 + j * (w + 20),
                         e2 + FScrollOffset + TopMargin + 10 + i * (h + 20), w, h);
        // Smooth scaling is costly, so scrolling, which only moves the cells, keeps the
        // thumbnails. An emptied thumbnail forces a rebuild, which is how a replaced picture gets
        // drawn.
        const bool rebuild = cell.width() != item->FCell.width() || item->FThumb.isNull();
        item->FCell = cell;
        item->FThumbOrigin = cell.topLeft() + QPoint(2, 2);
        if (rebuild)
            item->RebuildThumb();
        // The close box is centred on the cell's top right corner, so part of it lies outside the
        // cell.
        item->FCloseRect = QRect(QPoint(cell.right() + 1 - crossSize.width() / 2,
                                        cell.top() - crossSize.height() / 2),
                                 crossSize);
    }
    // The line above which the mirror image is taken: just under the last row when the rows fit,
    // or the top of the band when there are more than four.
    FMirrorBase = r > 4 ? FBand.top() : e2 + FScrollOffset + 20 + r * (h + 20);
    FContentHeight = e2 + 10 + r * (h + 20);
    FWheelStep = (h + 20) / 2;
}

TMROItem* TMROList::AddEntry(qint32 id, const QString& caption, const QImage* picture) {
    entries_.push_back(std::make_unique<TMROItem>(this, id, caption, picture));
    return entries_.back().get();
}

void TMROList::AddCapturedEntry(qint32 id, const QString& caption, HWND window, HWND secondWindow) {
    QImage picture;
    if (window) {
        CaptureClientArea(window, picture);
        QImage second;
        // The second picture goes to the right of the first with a black gap of 2 pixels; the
        // lower part beside the shorter one stays black.
        if (secondWindow && CaptureClientArea(secondWindow, second) && !second.isNull()) {
            QImage both(picture.width() + second.width() + 2,
                        std::max(picture.height(), second.height()), QImage::Format_RGB32);
            both.fill(Qt::black);
            QPainter p(&both);
            p.drawImage(0, 0, picture);
            p.setPen(Qt::black);
            p.drawLine(picture.width() + 1, 0, picture.width() + 1, both.height() - 1);
            p.drawImage(picture.width() + 2, 0, second);
            p.end();
            picture = both;
        }
    } else {
        // No window: an empty picture rather than a bitmap file from the current folder.
        Trace(QStringLiteral("MRO entry without window : ") + QString::number(id));
    }
    // A known id keeps its object and its place in the list, so pointers to it stay valid. The
    // thumbnail is emptied for the next LayoutEntries to rebuild.
    if (TMROItem* item = FindEntry(id)) {
        item->FPicture = picture;
        item->FCaption = caption;
        item->FThumb = QImage();
        return;
    }
    AddEntry(id, caption, &picture);
}

void TMROList::RemoveEntry(qint32 id) {
    // The id -1 removes the entry added last, but not the sole remaining one, which protects the
    // home entry.
    if (id == -1) {
        if (Count() > 1) {
            if (FHover == entries_.back().get())
                FHover = nullptr;
            entries_.pop_back();
        }
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if ((*it)->FID == id) {
            if (FHover == it->get())
                FHover = nullptr;
            entries_.erase(it);
            return;
        }
}

TMROItem* TMROList::FindEntry(qint32 id) const {
    for (const auto& e : entries_)
        if (e->FID == id)
            return e.get();
    return nullptr;
}

void TMROList::SetFirstPicture(const QImage& picture) {
    if (entries_.empty()) {
        AddEntry(MROHomeID, QStringLiteral("Revenir au bureau d'accueil"), &picture);
        return;
    }
    // The thumbnail stays as it was; RebuildFirstThumb brings it up to date.
    entries_.front()->FPicture = picture; // implicitly shared: a copy on the next write
}

void TMROList::RebuildFirstThumb() {
    if (!entries_.empty())
        entries_.front()->RebuildThumb();
}

TMROItem* TMROList::HitEntry(const QPoint& p) const {
    for (const auto& e : entries_)
        if (e->FCell.contains(p))
            return e.get();
    return nullptr;
}

TMROItem* TMROList::HitClose(const QPoint& p) const {
    for (size_t i = 1; i < entries_.size(); ++i)
        if (entries_[i]->FID != MROHomeID && entries_[i]->FCloseRect.contains(p))
            return entries_[i].get();
    return nullptr;
}

// An x of -1 means no pointer over the list. The point is stored even then, because PaintView uses
// it to highlight close boxes and must not see an old position.
bool TMROList::SetHover(int x, int y) {
    FHoverPoint = QPoint(x, y);
    if (x == -1) {
        FHover = nullptr;
        return false;
    }
    FHover = HitEntry(FHoverPoint);
    // Covers the part of the close box that sticks out of its cell.
    if (!FHover)
        FHover = HitClose(FHoverPoint);
    return FHover != nullptr;
}

bool TMROList::ScrollList(int dy) {
    const int before = FScrollOffset;
    FScrollOffset += dy;
    // With the band at 480 and a content height of 700 the offset stops at -220. For a height of
    // 300 this line would give 180, which the next test brings back to 0; the order of the two
    // limits matters for such short lists.
    if (FScrollOffset + FContentHeight < FBand.top())
        FScrollOffset = FBand.top() - FContentHeight;
    if (FScrollOffset > 0)
        FScrollOffset = 0;
    if (FScrollOffset != before)
        LayoutEntries();
    return FScrollOffset != before;
}

bool TMROList::WheelStep(bool down) { return ScrollList(down ? -FWheelStep : FWheelStep); }

void TMROList::Clear() {
    entries_.clear();
    FHover = nullptr;
}

// Reads back what PaintView has just painted, so it has to run after the entries. This works only
// when the painter draws on a QImage; on another device the mirror stays black.
void TMROList::buildMirror(QPainter& p) {
    const int bh = FBand.height();
    if (bh <= 0 || FWidth <= 20)
        return;
    QImage strip(FWidth, bh, QImage::Format_RGB32);
    strip.fill(Qt::black);
    p.fillRect(FBand, Qt::black);
    if (auto* device = dynamic_cast<QImage*>(p.device())) {
        const QRect from(FArea.left(), FMirrorBase - bh, FArea.width(), bh);
        QPainter sp(&strip);
        sp.drawImage(QRect(10, 0, FWidth - 20, bh), device->copy(from));
    }
    // The flip comes before the fade, so the strongest row is the one that lay nearest to the grid
    // and the image fades downwards.
    FlipVertical(strip);
    FMirror = strip.convertToFormat(QImage::Format_ARGB32);
    FadeAlphaDown(FMirror);
}

void TMROList::PaintView(QPainter& p, bool pressed) {
    const TSysResources& res = SysResources();
    p.fillRect(QRect(0, 0, FWidth, FHeight), Qt::black);
    p.save();
    // Keeps scrolled cells out of the band. The clip is lifted again before the mirror and the
    // caption are drawn there.
    p.setClipRect(FArea.adjusted(-1, -1, 1, 1));
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& e : entries_) {
        TMROItem& item = *e;
        if (!item.FThumb.isNull())
            p.drawImage(item.FThumbOrigin, item.FThumb);
        const bool closeHover = item.FID != MROHomeID && item.FCloseRect.contains(FHoverPoint);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1));
        p.drawRoundedRect(item.FCell, 5, 5);
        if (FHover == &item || closeHover)
            p.setPen(QPen(QColor(65, 105, 225), 3));
        else
            p.setPen(QPen(QColor(192, 192, 192), 1));
        p.drawRoundedRect(item.FCell.adjusted(-4, -4, 4, 4), 5, 5);
        if (FCanClose && item.FID != MROHomeID)
            res.DrawGlyph(p, spRedCross, true, !closeHover, item.FCloseRect);
    }
    p.restore();
    if (!entries_.empty()) {
        buildMirror(p);
        if (!FMirror.isNull())
            p.drawImage(FBand, FMirror);
        if (FHover) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSize(22);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            const QRect r = FBand.adjusted(10, 0, -10, 0);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetrics(f).elidedText(FHover->FCaption, Qt::ElideRight, r.width()));
        }
    }
    // Uses the same offset and content height that ScrollList limits; ScrollThumb reports nothing
    // to show when the content fits.
    const TScrollThumb t = ScrollThumb(FScrollOffset, FContentHeight, FArea.height());
    if (t.Shown)
        p.fillRect(QRect(FWidth - 5, t.Top, 3, t.Length),
                   pressed ? QColor(128, 128, 128) : QColor(192, 192, 192));
}

} // namespace homepanel
