/*
 * Draws the tile menu of a profile, lays out its categories and turns mouse, wheel and keyboard
 * input into scrolling, searching, opening and editing. LayoutMenu stores widget coordinates,
 * scroll offset included, in the Bounds of categories and items; painting and hit testing both
 * read them, so a changed offset, size or profile needs a new layout before the next paint.
 * Painting also stores the rectangles of the small edit glyphs, which the mouse handlers test
 * later. In edit mode a strip at the bottom, the pool, shows the profile's HiddenCategory, and
 * dragging moves items between it and the categories.
 */
#include "UGraphMenu.h"

#include "UHomepanel.h"
#include "UMenuModel.h"
#include "Dialogs.h"
#include "UMenuSupport.h"
#include "UCasseBrique.h"
#include "UExternalExecForm.h"
#include "UProfileActions.h"
#include "UGraphicFuncs.h"
#include "USysResources.h"

#include "UProfilePopup.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QToolTip>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace homepanel {

namespace {

// One set of measures for the whole process: ApplyIconSize writes it, layout and painting read it,
// and MenuMetrics hands it out read-only. With two menus alive, a new size set on one also changes
// the measures of the other, which keeps its old Bounds until its next LayoutMenu.
TMenuMetrics metrics;

// Red sits in the lowest byte and blue in the third, the reverse of Qt's usual order: 0x00C08040
// gives red 0x40, green 0x80, blue 0xC0. The top byte is ignored, so callers must sort out special
// values such as -1 beforehand.
QColor fromTColor(qint32 color) {
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor darker25(const QColor& c) { return DarkenColor(c, 25); }

} // namespace

const TMenuMetrics& MenuMetrics() { return metrics; }

// Sizes are numbered from 1, so index 4 gives 64 pixels. An index outside 1 to 6 gives 0, which
// paintItem takes as "do not scale".
int IconPixelsOf(int index) {
    static const int sizes[] = {24, 32, 48, 64, 128, 256};
    return index >= 1 && index <= 6 ? sizes[index - 1] : 0;
}

TGraphMenu::TGraphMenu(THomepanel* controller, QWidget* parent)
    : QWidget(parent), controller_(controller),
      FBackColor(QApplication::palette().color(QPalette::Button)) {
    Trace(QStringLiteral(">TGraphMenu.Create"));
    // paintEvent covers the whole widget from its own buffer, so Qt need not erase the background
    // first; a paint path that left pixels out would show garbage there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Hover effects and the page curl need move events while no button is down, which Qt sends
    // only with tracking on.
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("Arial")));
    captionFont_ = QFont(QStringLiteral("Arial"));
    captionFont_.setPointSize(8);
    // The metrics are cached because paintItem measures a caption on each paint. They belong to
    // captionFont_, and whoever changes that font must renew them too, as ApplyIconSize does.
    captionMetrics_ = std::make_unique<QFontMetrics>(captionFont_);
    tileFont_ = captionFont_;
    InstallBlockGame(this);
    // The press handler only emits the signal; the form runs here. The layout is renewed just when
    // the form was confirmed, because the category may then hold one more item and need another
    // row.
    connect(this, &TGraphMenu::NewShortcutRequested, this, [this](TCategory* category) {
        if (controller_ && category && NewShortcut(*controller_, this, *category)) {
            LayoutMenu();
            update();
        }
    });
    FMROList = std::make_unique<TMROList>();
    FSnapshot = QImage(size(), QImage::Format_RGB32);
    Trace(QStringLiteral("<TGraphMenu.Create"));
}

TGraphMenu::~TGraphMenu() {
    Trace(QStringLiteral(">TGraphMenu.Destroy"));
    Trace(QStringLiteral("<TGraphMenu.Destroy"));
}

// Derives the measures from one size index and ignores an index outside 1 to 6. Index 3 (48
// pixels) gives an icon area 60 high, a cell 80 wide (the minimum, as 48 + 30 is 78), a wheel step
// of 96 and a pool step of 32. Index 4 (64 pixels) gives 76, 94, 110 and 36.
void TGraphMenu::ApplyIconSize(int index) {
    if (index < 1 || index > 6)
        return;
    metrics.IconPixels = IconPixelsOf(index);
    metrics.ItemIconHeight = metrics.IconPixels + 12;
    metrics.ItemCellWidth = std::max(80, metrics.IconPixels + 30);
    metrics.CaptionPoints = index <= 3 ? 8 : index == 4 ? 10 : 12;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(metrics.CaptionPoints);
    // Two caption lines as the text is laid out: each line after the first also takes the
    // font's leading, which twice a bare text height leaves out (the second line lost its
    // descenders).
    metrics.CaptionHeight =
        QFontMetrics(f).boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("Wg\nWg")).height();
    FWheelStep = metrics.ItemCellWidth + 16;
    FPoolStep = (metrics.ItemCellWidth + 16) / 3;
    captionFont_ = f;
    captionMetrics_ = std::make_unique<QFontMetrics>(f);
    tileFont_ = QFont(QStringLiteral("Arial"));
    tileFont_.setPixelSize(std::max(8, metrics.IconPixels / 2));
    tileFont_.setBold(true);
    LayoutMenu();
    // Rows change height with the icon size, so an old offset would point to another place in the
    // content. It goes back to the top before the last layout, since the offset is part of the
    // Bounds computed there.
    FScrollOffset = 0;
    LayoutMenu();
    update();
}

// A system profile stays locked whatever the rights. Another user's profile can be edited only
// with right 256, while the owner needs no right for it. Layout, painting and the mouse handlers
// all ask here, so that what is shown and what can be clicked agree.
bool TGraphMenu::CanEditProfile() const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    return p && !p->IsSystem() && (p->IsOwnedByUser() || controller_->HasRight(256));
}

// Fills cells from left to right with gaps of 16 across and 20 down. With columns 0 the row never
// wraps, which the pool uses. With 3 columns and cells 80 wide, items start at 8, 104 and 200 from
// the left edge, and since k counts from 1, k % 3 is 0 after the third item and the next row
// begins. The 32 pixels at the top leave room for the category's caption.
void TGraphMenu::placeItems(TCategory& c, int columns, bool pool) {
    // A dragged category follows the pointer in SavedBounds while Bounds keeps its place in the
    // list, so its items must be placed from the former.
    const QRect r = c.BeingDragged ? c.SavedBounds : c.Bounds;
    const int left = r.left() + 8;
    int top = r.top() + 10 + (pool ? 5 : 32);
    QRect cell(left, top, metrics.ItemCellWidth, metrics.ItemIconHeight + metrics.CaptionHeight);
    for (int k = 1; k <= c.Count(); ++k) {
        c.At(k - 1)->Bounds = cell;
        if (columns == 0 || k % columns != 0) {
            cell.translate(metrics.ItemCellWidth + 16, 0);
        } else {
            top += metrics.ItemIconHeight + metrics.CaptionHeight + 20;
            cell.moveTo(r.left() + 8, top);
        }
    }
}

void TGraphMenu::layoutPool() {
    // Without a pool the rectangle is empty but its top still equals the widget's height. Clipping
    // and scrolling use FPoolRect.top() as the lower edge of the category area in both cases, so
    // the top must stay valid even then.
    FPoolRect = QRect(0, height(), 0, 0);
    FLeftArrowRect = FRightArrowRect = FCurlRect = QRect();
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return;
    p->HiddenCategory.Bounds = FPoolRect;
    if (!FEditMode || !CanEditProfile())
        return;
    // The pool's captions start 15 pixels into the strip and hang 6 lower than in a category:
    // at the largest caption size their two lines need more than the usual 54 pixels.
    const int h = metrics.ItemIconHeight + std::max(54, metrics.CaptionHeight + 21);
    // The strip is at least as wide as the widget and grows with its items: 20 items at a pitch of
    // 96 make 1920 pixels. FPoolOffset is zero or negative and slides the strip to the left.
    const int w = std::max(width(), p->HiddenCategory.Count() * (metrics.ItemCellWidth + 16));
    FPoolRect = QRect(FPoolOffset, height() - h, w, h);
    p->HiddenCategory.Bounds = FPoolRect;
    placeItems(p->HiddenCategory, 0, true);
    const int m = FPoolRect.top() + FPoolRect.height() / 2 - 24;
    if (FPoolOffset < 0)
        FLeftArrowRect = QRect(0, m, 33, 40);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1: a
    // strip that ends exactly at the widget's edge gets no arrow.
    if (FPoolRect.right() + 1 > width())
        FRightArrowRect = QRect(width() - 33, m, 33, 40);
}

// Stacks the categories from top to bottom, starting at the scroll offset. An offset of -100 puts
// the first category at y = -100, so pointer positions compare with Bounds without conversion. The
// pool comes first because it does not depend on the categories and must be reset even when there
// is no profile.
void TGraphMenu::LayoutMenu() {
    layoutPool();
    FColumns = metrics.ItemCellWidth > 0 ? width() / (metrics.ItemCellWidth + 16) : 0;
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return;
    int y = FScrollOffset;
    const QFontMetrics fm(font());
    for (int i = 0; i < p->Categories.Count(); ++i) {
        TCategory* c = p->Categories.At(i);
        // Outside edit mode an empty category takes no room and gets empty Bounds, which the paint
        // loop and contentBottom skip. In edit mode it keeps 92 pixels, so that items can be
        // dropped into it.
        if (!FEditMode && c->Count() == 0) {
            c->Bounds = QRect(0, 0, 0, 0);
            continue;
        }
        c->CaptionWidth = std::max(200, fm.horizontalAdvance(c->Caption));
        // A widget narrower than one cell still gets one column; without this the row count below
        // would divide by zero.
        if (FColumns == 0)
            FColumns = 1;
        // Rounds up: 11 items in 10 columns give (11 + 9) / 10 = 2 rows.
        const int rows = (c->Count() + FColumns - 1) / FColumns;
        const int h = c->Count() == 0
                          ? 92
                          : rows * (metrics.ItemIconHeight + metrics.CaptionHeight + 20) + 32;
        c->Bounds = QRect(0, y, width(), h);
        placeItems(*c, FColumns, false);
        y += h;
    }
}

// Gives the reason why the menu cannot be used, or an empty string when it can; the release and
// double-click handlers rely on that to ignore clicks. The order counts: an archiver that is not
// ready is reported as still initialising until the controller is initialised, and only later as
// missing.
QString TGraphMenu::StateText() const {
    if (!controller_)
        return QStringLiteral("GENERAL ERROR");
    const bool ready = controller_->IsArchiverReady();
    if (!ready && !controller_->Initialized())
        return QStringLiteral("Initialisation en cours ...");
    if (!ready)
        return QStringLiteral("No Archiver ...");
    if (controller_->AvailableIDCount() == 0)
        return QStringLiteral("Aucune fonctionnalité disponible");
    if (!controller_->CurrentProfile() && !FEditMode)
        return QStringLiteral("Aucun profil n'est disponible");
    return {};
}

void TGraphMenu::paintEvent(QPaintEvent*) {
    if (buffer_.size() != size())
        buffer_ = QImage(size(), QImage::Format_RGB32);
    {
        QPainter p(&buffer_);
        paintFrame(p);
        if (FShowFps)
            paintFps(p);
    }
    QPainter(this).drawImage(0, 0, buffer_);
}

void TGraphMenu::paintFps(QPainter& p) {
    // Frames counted per second of tick time; the last whole second's count is shown.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    // The first frame of a new second publishes the count of the old one: after 40 frames in
    // second 100, the first frame of second 101 shows 40 and starts again at 1. After an idle
    // spell it shows the count of the last second that had a paint.
    if (second != fpsSecond_) {
        fpsShown_ = fpsCount_;
        fpsCount_ = 0;
        fpsSecond_ = second;
    }
    ++fpsCount_;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::red);
    p.drawText(QPoint(width() - 150, 5 + QFontMetrics(f).ascent()),
               QStringLiteral("Fps : %1").arg(fpsShown_));
}

// Picks one view by priority: a state message, the running view switch, the recent views, the curl
// in motion (states 3 and 4), then the menu itself. In curl states 1 and 2 the curl is laid over
// the finished menu instead.
void TGraphMenu::paintFrame(QPainter& p) {
    const QString state = StateText();
    if (!controller_) {
        PaintMessageBox(p, rect(), state, Qt::red, Qt::black, true, true);
        return;
    }
    if (!state.isEmpty()) {
        // The ink is chosen by the first words of the message, so a message reworded in StateText
        // must be changed here as well, or it falls back to red.
        const QColor ink = state.startsWith(QStringLiteral("Initialisation")) ? QColor(Qt::black)
                           : state.startsWith(QStringLiteral("Aucune fonct"))  ? QColor(0, 0, 128)
                                                                                : QColor(Qt::red);
        PaintMessageBox(p, rect(), state, ink, FBackColor, true, true);
        return;
    }
    if (FSwitching) {
        paintSwitchFrame(p);
        return;
    }
    if (FMROShown) {
        FMROList->PaintView(p, FPanArmed);
        return;
    }
    if (FCurlState == 3 || FCurlState == 4) {
        paintCurl(p);
        return;
    }
    paintMenu(p);
    if (!FEditMode && !inputBlocked()) {
        // copy() detaches the picture from the buffer. It is taken before the curl and the caption
        // tip are drawn, so neither ends up in the snapshot that FMROList gets as its first
        // picture. Edit mode is left out to keep its glyphs and bars out of it.
        FSnapshot = buffer_.copy();
        FMROList->SetFirstPicture(FSnapshot);
    }
    if (FCurlState == 1 || FCurlState == 2)
        paintCurl(p);
    if (FHoverItem && FHoverItem->CaptionTruncated && !FPanArmed && !FEditMode)
        paintCaptionTip(p, *FHoverItem);
}

void TGraphMenu::paintMenu(QPainter& p) {
    TProfile* profile = controller_->CurrentProfile();
    p.fillRect(rect(), FBackColor);
    if (!profile)
        return;
    const bool dim = !FSearchText.isEmpty() || (FEditMode && !CanEditProfile());
    p.save();
    // Rows that run past the lower edge must not show over the pool. The pool, the profile bar and
    // the notice are painted after the matching restore, as they lie outside this clip or over its
    // edge.
    p.setClipRect(QRect(0, 0, width(), FPoolRect.top()));
    int shown = 0;
    for (int i = 0; i < profile->Categories.Count(); ++i) {
        TCategory* c = profile->Categories.At(i);
        if (c->Bounds.isEmpty())
            continue;
        // Counts only the categories that are shown, so the two colours keep alternating when an
        // empty one between them is skipped.
        QColor color = (shown++ % 2 == 0) ? FOddColor : FEvenColor;
        if (dim)
            color = darker25(color);
        paintCategory(p, *c, color, false);
    }
    if (!FSearchText.isEmpty() && !FEditMode) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        p.setFont(f);
        p.setPen(Qt::red);
        p.drawText(rect().adjusted(32, 10, -32, -10), Qt::AlignRight | Qt::AlignTop,
                   FSearchText + QStringLiteral("  (") + QString::number(FMatchCount) +
                       QLatin1Char(')'));
    }
    p.restore();
    paintScrollIndicator(p);
    if (FEditMode && CanEditProfile())
        paintPool(p, *profile);
    if (FEditMode)
        paintProfileBar(p, profile);
    if (FEditMode && !CanEditProfile()) {
        p.save();
        const QString notice =
            profile->IsSystem() ? QStringLiteral("La modification des profils système n'est pas autorisée")
                                : QStringLiteral("La modification du profil n'est pas autorisée");
        PaintMessageBox(p, rect(), notice, Qt::blue, FBackColor, false, true);
        p.restore();
    }
    if (FDraggingItem && FDragItem) {
        // paintItem draws at Bounds, so the item borrows the floating rectangle for one call and
        // then gets its cell back, which layout and hit testing still need. It comes after the
        // pool and without the clip, so the item stays visible while it crosses from one to the
        // other.
        const QRect home = FDragItem->Bounds;
        FDragItem->Bounds = dragRect_;
        paintItem(p, *FDragItem);
        FDragItem->Bounds = home;
    }
    if (FDraggingCategory && FDragCategory) {
        p.save();
        p.setClipRect(QRect(0, 0, width(), FPoolRect.top()));
        paintCategory(p, *FDragCategory, FDragColor, false);
        p.restore();
    }
    // Animated scrolling is driven by painting: while FScrollDir is set, each painted menu frame
    // asks for one step.
    if (FScrollDir)
        scrollStep();
}

void TGraphMenu::paintCaptionTip(QPainter& p, const TCategoryItem& item) {
    QFont f = QToolTip::font();
    f.setPointSize(10);
    p.setFont(UseClearType(f));
    const QFontMetrics fm(p.font());
    QRect r = fm.boundingRect(QRect(0, 0, 200, 1000), Qt::TextWordWrap | Qt::AlignHCenter,
                              item.Caption);
    // The text is measured at 200 pixels wide, then 5 pixels are added on each side: a text 30
    // high gives a box of 210 by 40. The box starts below the pointer and moves to its left or
    // above it when it would leave the widget; the 3 pixels in the height test are for the shadow.
    r = QRect(0, 0, 200, r.height()).adjusted(-5, -5, 5, 5);
    const QPoint at = mapFromGlobal(QCursor::pos()) + QPoint(5, 25);
    r.moveTo(at);
    if (r.right() > width())
        r.translate(-r.width(), 0);
    if (r.bottom() + 3 > height())
        r.translate(0, -(r.height() + 20));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192));
    p.drawRoundedRect(r.translated(3, 3), 5, 5);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QToolTip::palette().color(QPalette::ToolTipBase));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::black);
    QString text = item.Caption;
    // A doubled ampersand stands for a real one and a single one marks a shortcut key. The pairs
    // are parked as a control character while the single ones are removed, so "R&&D &Files"
    // becomes "R&D Files".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    p.drawText(r.adjusted(5, 5, -5, -5), Qt::TextWordWrap | Qt::AlignHCenter, text);
    p.restore();
}

// Paints one category, or the pool when pool is true, and sets the glyph rectangles that the mouse
// handlers test afterwards. The pool gets no background, caption or category glyphs here, because
// paintPool has already drawn its strip.
void TGraphMenu::paintCategory(QPainter& p, TCategory& c, const QColor& color, bool pool) {
    const TSysResources& res = SysResources();
    const QRect bounds = c.BeingDragged ? c.SavedBounds : c.Bounds;
    if (!bounds.intersects(rect()) && !pool)
        return;
    if (!pool)
        p.fillRect(bounds, c.BeingDragged ? FDragColor : color);
    if (!pool && !c.EditingCaption) {
        const QRect cap(bounds.left() + 10, bounds.top(), bounds.right(), 32);
        QFont f(QStringLiteral("Arial"));
        if (c.Caption.isEmpty()) {
            f.setPointSize(8);
            p.setFont(f);
            p.setPen(Qt::gray);
            p.drawText(cap, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QStringLiteral("< Cliquer ici pour nommer la catégorie >"));
        } else {
            f.setPointSize(12);
            f.setBold(true);
            p.setFont(UseClearType(f));
            p.setPen(Qt::black);
            p.drawText(cap, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.Caption);
        }
    }
    // An empty rectangle contains no point. Resetting them first means that a glyph not drawn
    // below, for want of edit mode or of right 64, cannot be hit either.
    c.DeleteRect = c.DragRect = c.AddRect = QRect();
    if (!pool && FEditMode && CanEditProfile()) {
        const int y = bounds.top() + 10;
        c.DragRect = res.GlyphRect(spCategoryDrag, QPoint(bounds.right() + 1 - 40, y), false, true);
        res.DrawGlyph(p, spCategoryDrag, true, !c.DragHover, c.DragRect);
        // While the category is dragged only its handle remains, so that delete and add are not
        // offered on a moving target.
        if (!c.BeingDragged) {
            c.DeleteRect =
                res.GlyphRect(spCategoryDelete, QPoint(bounds.right() + 1 - 15, y), false, true);
            res.DrawGlyph(p, spCategoryDelete, true, !c.DeleteHover, c.DeleteRect);
            if (controller_->HasRight(64)) {
                c.AddRect =
                    res.GlyphRect(spCategoryAddItem, QPoint(bounds.right() + 1 - 65, y), false, true);
                res.DrawGlyph(p, spCategoryAddItem, true, !c.AddHover, c.AddRect);
            }
        }
    }
    for (int i = 0; i < c.Count(); ++i) {
        TCategoryItem* item = c.At(i);
        // The pool shows whole items only; the hover and drop tests use the same condition, so
        // that an item cut off at the edge does not react unseen.
        if (pool && !rect().contains(item->Bounds))
            continue;
        paintItem(p, *item);
    }
    if (!pool && c.Count() == 0) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        p.setFont(f);
        p.setPen(Qt::gray);
        p.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("< Déplacer les icones vers cette zone pour les ajouter à la "
                                  "catégorie >"));
    }
}

void TGraphMenu::paintPool(QPainter& p, TProfile& profile) {
    const TSysResources& res = SysResources();
    // FPoolRect can be wider than the widget and start left of it, so the background uses the
    // visible strip instead. It stays still while the items slide over it.
    const QRect strip(0, FPoolRect.top(), width(), FPoolRect.height());
    p.save();
    // Anchors the pattern at the strip's corner; otherwise it would be aligned with the widget and
    // shift inside the strip whenever the strip's top changes.
    p.setBrushOrigin(strip.topLeft());
    p.fillRect(strip, QBrush(res.ConfBrush()));
    const int band = metrics.CaptionHeight + 5;
    p.drawImage(QRect(strip.left(), strip.top(), strip.width(), strip.height() - band),
                res.Glyph(spConfShadow));
    QLinearGradient g(0, strip.bottom() - band + 1, 0, strip.bottom());
    g.setColorAt(0, QColor(164, 172, 182));
    g.setColorAt(1, Qt::white);
    p.fillRect(QRect(strip.left(), strip.bottom() - band + 1, strip.width(), band), g);
    p.restore();
    if (profile.HiddenCategory.Count() == 0)
        return;
    paintCategory(p, profile.HiddenCategory, QColor(), true);
    if (!FLeftArrowRect.isEmpty())
        res.DrawGlyph(p, spArrowLeft, true, FOverLeftArrow, FLeftArrowRect);
    if (!FRightArrowRect.isEmpty())
        res.DrawGlyph(p, spArrowRight, true, FOverRightArrow, FRightArrowRect);
}

void TGraphMenu::paintProfileBar(QPainter& p, TProfile* profile) {
    const TSysResources& res = SysResources();
    const QRect bar(0, FPoolRect.top() - 26, width(), 26);
    p.drawImage(bar, res.Glyph(spProfilShadow));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    p.setFont(f);
    const QPalette& pal = QApplication::palette();
    const QString button = QStringLiteral("Gestion des profils");
    // The button's area depends on the text width and is set here, so classifyZone can find zone 3
    // only after the bar has been painted once.
    FProfileButtonRect =
        QRect(QPoint(2, bar.top()), QPoint(QFontMetrics(f).horizontalAdvance(button) + 34, bar.bottom()));
    p.drawImage(FProfileButtonRect.topLeft() + QPoint(5, 5), res.Glyph(spProfilButton));
    p.setPen(FZone == 3 ? pal.color(QPalette::HighlightedText)
                        : pal.color(QPalette::Disabled, QPalette::Text));
    DrawTextVCentred(p, QRect(FProfileButtonRect.left() + 26, bar.top(), bar.width(), bar.height()),
                     button);
    p.setPen(CanEditProfile() ? pal.color(QPalette::HighlightedText)
                              : pal.color(QPalette::Disabled, QPalette::Text));
    const QString right = QStringLiteral("Profil") +
                          (profile ? QStringLiteral(" : %1").arg(profile->Caption)
                                   : QStringLiteral(" : <%1>").arg(QStringLiteral("Aucun")));
    p.drawText(bar.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, right);
}

void TGraphMenu::paintScrollIndicator(QPainter& p) {
    const int visible = height() - (FPoolRect.height() > 0 ? FPoolRect.height() : 0);
    const int content = contentHeight();
    const TScrollThumb t = ScrollThumb(FScrollOffset, content, visible);
    if (!t.Shown)
        return;
    p.fillRect(QRect(width() - 5, t.Top, 3, t.Length),
               FPanArmed ? QColor(128, 128, 128) : QColor(192, 192, 192));
}

// Height of the shown categories together, whatever the scroll position. Empty Bounds are null
// rectangles, which united() ignores. With an offset of -100 and two categories of 300 pixels this
// gives 600, while contentBottom gives 500.
int TGraphMenu::contentHeight() const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    QRect u;
    if (p)
        for (int c = 0; c < p->Categories.Count(); ++c)
            u = u.united(p->Categories.At(c)->Bounds);
    return u.height();
}

void TGraphMenu::paintItem(QPainter& p, TCategoryItem& item) {
    const TSysResources& res = SysResources();
    // The dragged item is painted twice: at its cell, where just an outline marks the place it
    // would take, and at dragRect_, where this test fails and the full item is drawn.
    if (item.Dragging && &item == FDragItem && item.Bounds != dragRect_) {
        p.save();
        if (!(item.Category && item.Category->Hidden))
            p.setClipRect(QRect(0, 0, width(), FPoolRect.top()));
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(item.Bounds.adjusted(0, 0, -1, -1));
        p.restore();
        return;
    }
    const QRect r = item.Bounds;
    if (!r.intersects(rect()))
        return;
    const QRect iconArea(r.left(), r.top(), r.width(), r.height() - metrics.CaptionHeight);
    const bool enabled = item.IsEnabled();
    const bool shortcut = item.kind() == TCategoryItem::UserDefined;
    // A sole match gets its own picture, since Enter will open it; several matches get a frame 10
    // pixels larger than the cell on each side.
    if (item.SearchMatch) {
        if (FMatchCount == 1)
            p.drawImage(r, res.Glyph(spItemSearchUnique));
        else
            p.drawImage(r.adjusted(-10, -10, 10, 10), res.Glyph(spItemSearchMulti));
    }
    const int index = controller_ ? controller_->IconSize() : 0;
    // From size 4 on, a shortcut shows its resource picture with its own icon in the lower right
    // corner. Below that there is no room for both, so the icon stands alone in the centre.
    if (item.ResourceItem && (!shortcut || index >= 4)) {
        const TResourceItem& ri = *item.ResourceItem;
        const QImage& pic = !enabled ? ri.Disabled : item.Dragging ? ri.Highlighted : ri.Normal;
        if (!pic.isNull()) {
            QRect at(QPoint(), pic.size());
            at.moveCenter(iconArea.center());
            p.drawImage(at, pic);
        }
    }
    if (shortcut) {
        const QImage* icon = static_cast<TUserDefinedItem&>(item).Icon;
        if (icon && !icon->isNull()) {
            // Icons are scaled down to the current size but not up; a 32 pixel icon in a 128 pixel
            // cell keeps its 32 pixels.
            const QImage shown = icon->width() > metrics.IconPixels && metrics.IconPixels > 0
                                     ? icon->scaled(metrics.IconPixels, metrics.IconPixels,
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : *icon;
            QRect at(QPoint(), shown.size());
            if (index <= 3)
                at.moveCenter(iconArea.center());
            else
                at.moveBottomRight(iconArea.bottomRight() - QPoint(5, 5));
            p.drawImage(at, shown);
        }
    }
    item.DeleteRect = QRect();
    if (FEditMode && CanEditProfile() && !(item.Category && item.Category->Hidden) &&
        !item.Dragging && !(item.Category && item.Category->BeingDragged)) {
        item.DeleteRect = res.GlyphRect(spItemDelete, QPoint(r.right() + 1, r.top()), false, true);
        res.DrawGlyph(p, spItemDelete, true, item.DeleteHover, item.DeleteRect);
    }
    if (!FEditMode && item.BadgeCount != 0)
        paintBadge(p, r, item.BadgeCount);
    p.setFont(metrics.CaptionPoints >= 10 ? UseClearType(captionFont_) : captionFont_);
    p.setPen(!FEditMode && &item == FHoverItem && !item.Dragging ? QColor(Qt::blue)
                                                                  : QColor(Qt::black));
    const bool inPool = item.Category && item.Category->Hidden;
    const QRect cap(r.left(), r.bottom() - metrics.CaptionHeight + 1 + (inPool ? 6 : 0), r.width(),
                    metrics.CaptionHeight);
    QString text = item.Caption;
    if (text.contains(QLatin1Char('&'))) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    const QFontMetrics& fm = *captionMetrics_;
    const QRect need =
        fm.boundingRect(cap.adjusted(0, 0, 0, -1), Qt::TextWordWrap | Qt::AlignHCenter, text);
    // Measured on each paint, because it depends on the font and cell size. paintFrame reads it to
    // decide whether the hovered item needs the caption tip.
    item.CaptionTruncated = need.height() > metrics.CaptionHeight || need.width() > r.width();
    if (item.CaptionTruncated)
        text = fm.elidedText(text, Qt::ElideRight, r.width() * 2 - 8);
    p.drawText(cap.adjusted(0, 0, 0, item.CaptionTruncated ? -1 : 0),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    if (shortcut && inPool)
        res.DrawGlyphCentred(p, spRedCross, r);
}

void TGraphMenu::paintBadge(QPainter& p, const QRect& cell, int count) {
    const TSysResources& res = SysResources();
    const bool large = metrics.IconPixels >= 128;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(large ? 12 : 8);
    f.setBold(true);
    const QFontMetrics fm(f);
    const QString text = QString::number(count);
    const TSysPng right = large ? spItemBadgeRight1 : spItemBadgeRight0;
    const TSysPng centre = large ? spItemBadgeCenter1 : spItemBadgeCenter0;
    const TSysPng left = large ? spItemBadgeLeft1 : spItemBadgeLeft0;
    const int shrink = large ? 4 : 2, minMiddle = large ? 10 : 4, drop = large ? 9 : 2;
    const QRect c = large ? cell : cell.translated(-1, -1);
    const QSize rs = res.GlyphSize(right);
    const QRect rr(c.right() + 1 - rs.width(), c.top(), rs.width(), rs.height());
    // The badge is built from right to left: the right end sits at the cell's edge, the middle is
    // stretched to the text and the left end follows. A text 14 pixels wide gives a small badge a
    // middle of 12; a narrower one does not go below 4.
    const int middle = std::max(minMiddle, fm.horizontalAdvance(text) - shrink);
    const QRect mr(rr.left() - middle, c.top(), middle, res.GlyphSize(centre).height());
    const QSize ls = res.GlyphSize(left);
    const QRect lr(mr.left() - ls.width(), c.top(), ls.width(), ls.height());
    p.drawImage(rr, res.Glyph(right));
    p.drawImage(mr, res.Glyph(centre));
    p.drawImage(lr, res.Glyph(left));
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect u = lr.united(rr);
    p.drawText(QRect(u.left(), u.top() + drop, u.width(), fm.height()),
               Qt::AlignHCenter | Qt::AlignTop, text);
}

// A new width changes the number of columns, so the view returns to the top and a scroll in
// progress is stopped. The snapshot is replaced by a plain one of the new size, which stands in
// until the next menu paint fills it.
void TGraphMenu::resizeEvent(QResizeEvent*) {
    Trace(QStringLiteral(">TGraphMenu.Resize"));
    FScrollOffset = 0;
    FScrollSteps = 0;
    FSnapshot = QImage(size(), QImage::Format_RGB32);
    FSnapshot.fill(FBackColor);
    FMROList->SetViewSize(width(), height());
    if (controller_ && controller_->CurrentProfile())
        LayoutMenu();
    update();
    Trace(QStringLiteral("<TGraphMenu.Resize"));
}

TCategoryItem* TGraphMenu::ItemAt(const QPoint& pt) const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return nullptr;
    // Categories can extend underneath the pool. A point on the pool therefore ends the search
    // here, even between two items, or a click would reach an item that is covered.
    if (FPoolRect.contains(pt)) {
        for (int i = 0; i < p->HiddenCategory.Count(); ++i)
            if (p->HiddenCategory.At(i)->Bounds.contains(pt))
                return p->HiddenCategory.At(i);
        return nullptr;
    }
    for (int c = 0; c < p->Categories.Count(); ++c) {
        TCategory* category = p->Categories.At(c);
        for (int i = 0; i < category->Count(); ++i)
            if (category->At(i)->Bounds.contains(pt))
                return category->At(i);
    }
    return nullptr;
}

// Expects a controller; the handlers that call it have checked that. A null or disabled item is
// reported with 7030 and a resource item with 7025 and its ID, while a shortcut runs itself and is
// told whether the current profile belongs to the user. An enabled item that is neither does
// nothing.
void TGraphMenu::openItem(TCategoryItem* item) {
    if (!item || !item->IsEnabled()) {
        ClearSearch();
        controller_->Notify(7030, -1, 0);
        return;
    }
    if (item->kind() == TCategoryItem::UserDefined) {
        TProfile* p = controller_->CurrentProfile();
        static_cast<TUserDefinedItem*>(item)->Execute(this, p && p->IsOwnedByUser());
        return;
    }
    if (item->ResourceItem) {
        ClearSearch();
        controller_->Notify(7025, item->ResourceItem->ID, 0);
    }
}

// The flags on the items must go together with the text, because paintItem highlights by flag
// alone. It does not repaint; that is left to the caller. The pool is skipped, as countMatches
// does not search it.
void TGraphMenu::ClearSearch() {
    FSearchText.clear();
    FMatchCount = 0;
    if (TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr)
        for (int c = 0; c < p->Categories.Count(); ++c)
            for (int i = 0; i < p->Categories.At(c)->Count(); ++i)
                p->Categories.At(c)->At(i)->SearchMatch = false;
}

void TGraphMenu::countMatches() {
    FMatchCount = 0;
    TProfile* p = controller_->CurrentProfile();
    TCategoryItem* only = nullptr;
    for (int c = 0; c < p->Categories.Count(); ++c)
        for (int i = 0; i < p->Categories.At(c)->Count(); ++i) {
            TCategoryItem* item = p->Categories.At(c)->At(i);
            if (FSearchText.isEmpty())
                item->SearchMatch = false;
            else if (item->MatchesSearch(FSearchText)) {
                ++FMatchCount;
                only = item;
            }
        }
    // A sole match that is not fully in view is scrolled 5 pixels inside the nearer edge. With a
    // top of -50 the offset grows by 55 and the top lands at 5; with a height of 600 and a bottom
    // of 700 it changes by -105 and the bottom lands at 595. The pointer is set whenever the count
    // is 1.
    if (FMatchCount == 1 && !rect().contains(only->Bounds)) {
        if (only->Bounds.top() < 0)
            FScrollOffset += 5 - only->Bounds.top();
        else
            FScrollOffset += height() - only->Bounds.bottom() - 5;
        LayoutMenu();
    }
}

void TGraphMenu::keyPressEvent(QKeyEvent* e) {
    if (!controller_ || FEditMode || !controller_->CurrentProfile())
        return;
    if (e->key() == Qt::Key_Escape) {
        if (FMROShown && !FSwitching)
            EndViewSwitch(); // at once, without animation or notification
        ClearSearch();
        update();
        return;
    }
    if (FMROShown || FSwitching)
        return;
    const QString t = e->text().toUpper();
    // Only A to Z and 0 to 9 extend the search, after conversion to upper case; accents, spaces
    // and punctuation are ignored. Enter adds nothing to the text, so the count below still refers
    // to what was typed before.
    if (t.size() == 1 && ((t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')) ||
                          (t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))))
        FSearchText += t;
    else if (e->key() == Qt::Key_Backspace)
        FSearchText.chop(1);
    countMatches();
    if (FMatchCount == 1 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        TProfile* p = controller_->CurrentProfile();
        for (int c = 0; c < p->Categories.Count(); ++c)
            for (int i = 0; i < p->Categories.At(c)->Count(); ++i)
                if (p->Categories.At(c)->At(i)->SearchMatch) {
                    openItem(p->Categories.At(c)->At(i));
                    update();
                    // Returns at once, since opening a resource item clears the search and its
                    // flags, and the loop has nothing more to find.
                    return;
                }
    }
    update();
}

// Lower edge of the last shown category in widget coordinates, so it moves with the scroll offset.
// Without shown categories it is the offset itself.
int TGraphMenu::contentBottom() const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    int bottom = FScrollOffset;
    if (p)
        for (int c = 0; c < p->Categories.Count(); ++c)
            if (!p->Categories.At(c)->Bounds.isEmpty())
                bottom = std::max(bottom, p->Categories.At(c)->Bounds.bottom() + 1);
    return bottom;
}

void TGraphMenu::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (!controller_ || !controller_->CurrentProfile())
        return;
    const bool forward = e->angleDelta().y() > 0;
    if (FMROShown) {
        if (FMROList->WheelStep(!forward))
            update();
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        controller_->SetIconSize(controller_->IconSize() + (forward ? 1 : -1));
        return;
    }
    if (forward) {
        // The offset is zero at the top and negative further down, so scrolling up stops at 0:
        // with a step of 96, -200 becomes -104 and -50 becomes 0.
        FScrollOffset = FScrollOffset + FWheelStep < 0 ? FScrollOffset + FWheelStep : 0;
    } else {
        // In edit mode the profile bar covers the area just above the pool, so the content may
        // scroll 20 pixels further.
        const int limit = FPoolRect.top() - (FEditMode ? 20 : 0);
        const int bottom = contentBottom();
        if (bottom <= limit)
            return;
        // The last step is shortened to what remains: with the bottom at 700, a limit of 600 and a
        // step of 96, the first turn moves 96, the second 4, and the next returns above.
        FScrollOffset -= std::min(FWheelStep, bottom - limit);
    }
    LayoutMenu();
    update();
}

// Sets FZone to 5 for the curl, 3 for the profile button, 2 for the pool, 1 for the categories and
// 0 for none, and tells whether it changed. The curl and the button come first because they can
// lie over the category area. With a locked profile in edit mode the zone stays 0 and FPanOnly
// allows nothing but panning. During animated scrolling no zone is active.
int TGraphMenu::classifyZone(const QPoint& pt) {
    const int before = FZone;
    FPanOnly = false;
    FZone = 0;
    if (FScrollSteps > 0)
        return before != FZone;
    if (FCurlRect.contains(pt))
        FZone = 5;
    else if (FProfileButtonRect.contains(pt) && !FDraggingItem && FEditMode)
        FZone = 3;
    else if (CanEditProfile() && FPoolRect.height() > 0 && FPoolRect.contains(pt))
        FZone = 2;
    else if (!FEditMode || CanEditProfile())
        FZone = rect().contains(pt) ? 1 : 0;
    else
        FPanOnly = rect().contains(pt);
    return before != FZone;
}

void TGraphMenu::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    if (!controller_ || !controller_->IsArchiverReady() || FScrollSteps > 0 ||
        !controller_->CurrentProfile() || FSwitching)
        return;
    if (FMROShown) {
        mroMouseMove(pt);
        return;
    }
    const TSysResources& res = SysResources();
    const bool changed = classifyZone(pt);
    FOverLeftArrow = FLeftArrowRect.contains(pt);
    FOverRightArrow = FRightArrowRect.contains(pt);
    if (FPanArmed && FPanOnly) {
        FScrollOffset += pt.y() - FLastPoint.y();
        scrollBy(0, 0);
        FLastPoint = pt;
        update();
        return;
    }
    if (FZone == 0) {
        setCursor(Qt::ArrowCursor);
        if (changed)
            update();
        return;
    }
    if (FRenameEdit && FRenameEdit->isVisible())
        return;
    // Entering the corner takes the curl from 1 to 3, leaving it takes 2 or 3 to 4, and coming
    // back takes 4 to 3 again, so the movement can turn round halfway. States 3 and 4 are painted
    // without the menu, hence the dropped hover item.
    if (curlAllowed()) {
        const int before = FCurlState;
        if (FCurlState == 1 && FZone == 5)
            FCurlState = 3;
        else if ((FCurlState == 2 || FCurlState == 3) && FZone != 5)
            FCurlState = 4;
        else if (FCurlState == 4 && FZone == 5)
            FCurlState = 3;
        if (FCurlState != before) {
            FHoverItem = nullptr;
            setCursor(Qt::ArrowCursor);
            update();
            return;
        }
    }
    TProfile* profile = controller_->CurrentProfile();
    profile->Categories.ClearHover();
    profile->HiddenCategory.ClearHover();
    bool overGlyph = false;
    // The hover item is looked up only while nothing is pressed or dragged. During a press it
    // stays the item that was under the pointer before, which the panning test below depends on.
    if (!FPanArmed && !FDraggingItem && !FDraggingCategory) {
        FHoverItem = nullptr;
        TCategory* c = nullptr;
        if (FZone == 1)
            c = categoryAt(pt);
        else if (FZone == 2 && !FOverLeftArrow && !FOverRightArrow)
            c = &profile->HiddenCategory;
        if (c && FZone == 1 && (c->DeleteRect.contains(pt) || c->DragRect.contains(pt) ||
                                c->AddRect.contains(pt))) {
            c->DeleteHover = c->DeleteRect.contains(pt);
            c->DragHover = c->DragRect.contains(pt);
            c->AddHover = c->AddRect.contains(pt);
            overGlyph = true;
        } else if (c) {
            for (int i = 0; i < c->Count(); ++i) {
                TCategoryItem* item = c->At(i);
                // The delete glyph is tested before the cell, as it sits on the cell's corner and
                // would otherwise count as a hover of the item.
                if (item->DeleteRect.contains(pt)) {
                    item->DeleteHover = true;
                    overGlyph = true;
                    break;
                }
                if (!item->Bounds.contains(pt) || (!FEditMode && !item->IsEnabled()) ||
                    (c->Hidden && !rect().contains(item->Bounds)))
                    continue;
                FHoverItem = item;
                break;
            }
        }
    }
    // On empty ground a press pans at the first move. On an item the pointer must first travel
    // more than 6 pixels vertically, so that a shaky click is not taken for a pan: pressed at y =
    // 200, 206 still waits and 207 pans. FLastPoint stays at the press until then. Dropping the
    // hover item lets the following moves pan without that threshold.
    if ((FZone == 1 || FZone == 2) && FPanArmed &&
        (!FHoverItem || std::abs(pt.y() - FLastPoint.y()) > 6)) {
        FHoverItem = nullptr;
        setCursor(res.Cursor(crHandGrab));
        releaseMouse();
        if (FZone == 1) {
            FScrollOffset += pt.y() - FLastPoint.y();
            scrollBy(0, 0);
        }
        FLastPoint = pt;
        update();
        return;
    }
    if (FZone == 1 || FZone == 2) {
        // Dragging near an edge scrolls only if there is something to reach: content taller than
        // the free area, or a view already scrolled down.
        if (contentHeight() > FPoolRect.top() || FScrollOffset < 0) {
            if (FDraggingItem && FDragItem)
                checkAutoScroll(dragRect_);
            else if (FDraggingCategory && FDragCategory)
                checkAutoScroll(FDragCategory->SavedBounds);
        }
    }
    if (FDraggingCategory && FDragCategory) {
        // A category moves vertically only, by the distance since the last move. Its items are
        // placed again at once, because they are painted at their own Bounds.
        FDragCategory->SavedBounds.translate(0, pt.y() - FLastPoint.y());
        placeItems(*FDragCategory, FColumns, false);
        FLastPoint = pt;
        if (FZone == 1)
            swapDraggedCategory();
    } else if (FDraggingItem && FDragItem) {
        // During an item drag FLastPoint holds the grip inside the cell, not a widget position. A
        // cell at (100, 200) pressed at (130, 220) has the grip (30, 20), so the pointer at (300,
        // 250) puts the rectangle at (270, 230) and the item does not jump under the pointer.
        dragRect_ = QRect(pt - FLastPoint, FDragItem->Bounds.size());
        placeDraggedItem();
    }
    const bool hand = overGlyph || FOverLeftArrow || FOverRightArrow || FHoverItem ||
                      FZone == 3 || FZone == 5;
    setCursor(hand ? res.Cursor(crHandOver) : QCursor(Qt::ArrowCursor));
    update();
}

void TGraphMenu::leaveEvent(QEvent*) {
    FOverLeftArrow = FOverRightArrow = false;
    FPanArmed = false;
    FHoverItem = nullptr;
    if (controller_ && controller_->CurrentProfile()) {
        controller_->CurrentProfile()->Categories.ClearHover();
        if (FCurlState > 1)
            FCurlState = 4;
    }
    update();
}

void TGraphMenu::mousePressEvent(QMouseEvent* e) {
    if (!controller_ || inputBlocked())
        return;
    const QPoint pt = e->position().toPoint();
    setFocus();
    controller_->Notify(7028, pt.x(), pt.y());
    if (e->button() == Qt::MiddleButton &&
        (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
            (Qt::ControlModifier | Qt::ShiftModifier)) {
        FShowFps = !FShowFps;
        update();
        return;
    }
    if (e->button() != Qt::LeftButton || !controller_->CurrentProfile())
        return;
    FLastPoint = pt;
    // Each left press starts as a possible pan; the branches below that start a drag, a rename, a
    // form or a menu take this back.
    FPanArmed = true;
    if (FMROShown) {
        if (!FMROList->Hover()) {
            setCursor(SysResources().Cursor(crHandGrab));
            releaseMouse();
        }
        return;
    }
    FDownPoint = pt;
    FDraggingItem = false;
    classifyZone(pt);
    if (FZone == 5 && FMROList->Count() > 1) {
        FPanArmed = false;
        StartViewSwitch(nullptr, true);
        return;
    }
    if (FEditMode) {
        if (FLeftArrowRect.contains(pt) || FRightArrowRect.contains(pt))
            return;
        FDragCategory = nullptr;
        // A caption still being edited is settled first, since the press may go on to delete or
        // drag a category or open the profile menu.
        CommitRename();
        if (FZone == 3) {
            FPanArmed = false;
            FZone = 0;
            TProfilePopup menu(this);
            BuildProfileMenu(menu);
            // The bar lies at the lower edge, so the menu is raised by its own height to open
            // above the button.
            const QSize hint = menu.sizeHint();
            if (QAction* chosen =
                    menu.exec(mapToGlobal(FProfileButtonRect.topLeft() - QPoint(0, hint.height()))))
                ProfileCommand(chosen);
            return;
        }
        if (!CanEditProfile())
            return;
        if (TCategory* c = FZone == 1 ? categoryAt(pt) : nullptr) {
            if (c->AddRect.contains(pt)) {
                FPanArmed = false;
                emit NewShortcutRequested(c);
                return;
            }
            if (c->DragRect.contains(pt)) {
                FDraggingCategory = true;
                FDragCategory = c;
                c->BeingDragged = true;
                // The drag starts from the category's present place; from here on SavedBounds
                // follows the pointer and Bounds stays the slot in the list.
                c->SavedBounds = c->Bounds;
                FPanArmed = false;
                return;
            }
            const QRect caption(c->Bounds.left() + 10, c->Bounds.top() + 2, c->CaptionWidth, 24);
            if (caption.contains(pt)) {
                FPanArmed = false;
                StartRename(c);
                return;
            }
            if (c->DeleteRect.contains(pt)) {
                if (DeleteCategory(c)) {
                    LayoutMenu();
                    update();
                }
                return;
            }
        }
        TCategory* home = FZone == 2 ? &controller_->CurrentProfile()->HiddenCategory : nullptr;
        TProfile* profile = controller_->CurrentProfile();
        // Index -1 stands for the pool and the others for the categories. The zone lets just one
        // of the two groups through, so a category item hidden under the pool cannot be picked up.
        for (int k = -1; k < profile->Categories.Count(); ++k) {
            TCategory* c = k < 0 ? home : (FZone == 1 ? profile->Categories.At(k) : nullptr);
            if (!c)
                continue;
            for (int i = 0; i < c->Count(); ++i) {
                TCategoryItem* item = c->At(i);
                if (item->DeleteRect.contains(pt))
                    return; // the release deletes it
                if (item->Bounds.contains(pt)) {
                    FPanArmed = false;
                    item->BeginDrag();
                    FDragItem = item;
                    dragRect_ = item->Bounds;
                    FDraggingItem = true;
                    FLastPoint = pt - item->Bounds.topLeft();
                    return;
                }
            }
        }
    }
    if (FPanArmed && !FHoverItem) {
        setCursor(SysResources().Cursor(crHandGrab));
        releaseMouse();
    }
}

// Puts the dragged item into its new place while the drag is still running, so the user sees the
// order he will get. The place is found from the centre of the floating icon, not from the
// pointer: with cells 80 wide and an icon area 60 high, a rectangle at (270, 230) probes (310,
// 260). Each layout changes the item's Bounds, which is why the floating position is kept apart in
// dragRect_.
void TGraphMenu::placeDraggedItem() {
    TProfile* p = controller_->CurrentProfile();
    const QPoint probe(dragRect_.left() + metrics.ItemCellWidth / 2,
                       dragRect_.top() + metrics.ItemIconHeight / 2);
    TCategory* target = nullptr;
    const bool pool = FPoolRect.height() > 0 && FPoolRect.contains(probe);
    if (pool) {
        target = &p->HiddenCategory;
    } else {
        for (int c = 0; c < p->Categories.Count() && !target; ++c)
            if (p->Categories.At(c)->Bounds.contains(probe))
                target = p->Categories.At(c);
        // Beyond the categories, for example below the last one, the item goes to the last
        // category. A profile without categories leaves it where it is.
        if (!target)
            target = p->Categories.LastCategory();
    }
    if (!target)
        return;
    for (int i = 0; i < target->Count(); ++i) {
        TCategoryItem* other = target->At(i);
        // Category cells are widened by half the gaps, 8 across and 10 down, so that neighbours
        // touch and no probe falls between them. In the pool the caption does not count.
        QRect cell = pool ? other->Bounds.adjusted(0, 0, 0, -metrics.CaptionHeight)
                          : other->Bounds.adjusted(-8, -10, 8, 10);
        if (pool && !rect().contains(other->Bounds))
            continue;
        if (cell.contains(probe)) {
            // Over its own cell the item stays put, yet the search ends here; going on would move
            // it to the end of the category.
            if (other != FDragItem)
                target->MoveItemBefore(FDragItem, other);
            LayoutMenu();
            return;
        }
    }
    target->MoveItemToEnd(FDragItem);
    LayoutMenu();
}

// A resource item goes back to the pool, which is then sorted, and can be used again. A shortcut
// has no place there and is deleted from its category, which is what the red cross on a shortcut
// over the pool announces.
void TGraphMenu::removeItem(TCategoryItem* item) {
    TProfile* p = controller_->CurrentProfile();
    if (!p || !item || !item->Category)
        return;
    if (item->kind() == TCategoryItem::UserDefined) {
        item->Category->Delete(item);
    } else {
        p->HiddenCategory.MoveItemToFront(item);
        p->HiddenCategory.SortItems();
    }
    LayoutMenu();
    update();
}

void TGraphMenu::mouseReleaseEvent(QMouseEvent* e) {
    if (!controller_ || e->button() != Qt::LeftButton || !StateText().isEmpty())
        return;
    FPanArmed = false;
    if (inputBlocked())
        return;
    const QPoint pt = e->position().toPoint();
    if (FMROShown) {
        if (!FEditMode)
            mroClick(pt);
        update();
        return;
    }
    if (FEditMode) {
        TCategoryItem* dragged = FDraggingItem ? FDragItem : nullptr;
        FDraggingItem = false;
        // The drag marks are cleared before the layout, because placeItems would otherwise still
        // place a dragged category's items at SavedBounds.
        if (dragged)
            dragged->Dragging = false;
        if (FDraggingCategory && FDragCategory)
            FDragCategory->BeingDragged = false;
        FDraggingCategory = false;
        FDragCategory = nullptr;
        FScrollDir = 0;
        LayoutMenu();
        if (FZone == 2) {
            if (dragged)
                removeItem(dragged);
            if (FLeftArrowRect.contains(pt)) {
                // Three steps for each column. FPoolStep is a third of a cell's pitch, so with 10
                // columns at a pitch of 96 the 30 steps of 32 span 960 pixels, one full view.
                FScrollSteps = FColumns * 3;
                FScrollDir = 3;
            } else if (FRightArrowRect.contains(pt)) {
                FScrollSteps = FColumns * 3;
                FScrollDir = 4;
            }
            LayoutMenu();
        }
        // Deleting takes a press and a release less than 5 pixels apart, so ending a drag on a
        // glyph does not delete. The glyph can reach beyond its cell, where ItemAt finds nothing,
        // hence the search through the items' DeleteRect.
        if (std::abs(pt.x() - FDownPoint.x()) < 5 && std::abs(pt.y() - FDownPoint.y()) < 5)
            if (TCategoryItem* item = ItemAt(pt); !item || item->DeleteRect.contains(pt)) {
                TProfile* profile = controller_->CurrentProfile();
                for (int k = 0; k < profile->Categories.Count(); ++k)
                    for (int i = 0; i < profile->Categories.At(k)->Count(); ++i) {
                        TCategoryItem* it = profile->Categories.At(k)->At(i);
                        if (it->DeleteRect.contains(pt) && it != dragged) {
                            removeItem(it);
                            // Ends the outer loop as well, since the removal has changed the lists
                            // being walked.
                            k = profile->Categories.Count();
                            break;
                        }
                    }
            }
        FDragItem = nullptr;
        update();
        replayMove();
        return;
    }
    FSwitchTarget = nullptr;
    if (FDblClickToOpen)
        return;
    TCategoryItem* item = ItemAt(pt);
    openItem(item && (!FHoverItem || FHoverItem == item) ? item : nullptr);
    replayMove();
}

void TGraphMenu::mouseDoubleClickEvent(QMouseEvent* e) {
    if (controller_ && FEditMode && CanEditProfile()) {
        // a shortcut is changed in its form
        auto* shortcut = dynamic_cast<TUserDefinedItem*>(ItemAt(e->position().toPoint()));
        if (shortcut && shortcut->Category && !shortcut->Category->Hidden) {
            // Any drag is dropped before the form opens, so the shortcut is not still attached to
            // the pointer when the form closes.
            FDraggingItem = false;
            if (FDragItem)
                FDragItem->Dragging = false;
            FDragItem = nullptr;
            if (EditShortcut(*controller_, this, *shortcut))
                LayoutMenu();
            update();
        }
        return;
    }
    if (!controller_ || FEditMode || !FDblClickToOpen || !StateText().isEmpty())
        return;
    openItem(ItemAt(e->position().toPoint()));
}

// Leaving edit mode saves the profile; entering it ends a search, because keyPressEvent takes no
// keys while editing. Both offsets are reset before the layout, as the pool appears or disappears
// and the visible area changes. A call with the present mode does nothing, so it does not save
// again.
void TGraphMenu::SetEditing(bool on) {
    if (on == FEditMode)
        return;
    FEditMode = on;
    if (!on && controller_ && controller_->CurrentProfile()) {
        // An ID of -1 marks a new profile. It is read before saving, so that the test sees the
        // state from before the save; a new profile is then also stored as the user's current one.
        const bool wasNew = controller_->CurrentProfile()->ID == -1;
        controller_->SaveCurrentProfile();
        if (wasNew)
            controller_->SaveUserCurrentProfile();
    }
    FPoolOffset = 0;
    FScrollOffset = 0;
    if (on)
        ClearSearch();
    else
        CancelRename();
    setCurlState(1);
    LayoutMenu();
    update();
}

// Builds the menu from the user's rights; each action carries a number that ProfileCommand acts
// on. Profiles carry 1000 plus their place in the list, so the list must not change between
// building and choosing. Most other numbers equal the right they need, but the management entry
// needs right 128 and carries 256.
void TGraphMenu::BuildProfileMenu(QMenu& menu) {
    menu.clear();
    auto add = [&menu](QMenu& into, const QString& caption, int tag) {
        QAction* a = into.addAction(caption);
        a->setData(tag);
        return a;
    };
    TProfiles& profiles = controller_->Profiles();
    TProfile* current = controller_->CurrentProfile();
    const bool editable = CanEditProfile();
    if (controller_->HasRight(1) && profiles.Count() > 0) {
        auto* use = new TProfilePopup(&menu);
        use->setTitle(QStringLiteral("Utiliser le profil"));
        menu.addMenu(use);
        QAction* header = use->addSection(QStringLiteral("Mes profils"));
        header->setData(128);
        bool foreign = false, system = false;
        for (int i = 0; i < profiles.Count(); ++i) {
            TProfile* p = profiles.At(i);
            // The headings are inserted at the first profile of their kind, so the grouping
            // depends on the order of the list.
            if (!p->IsOwnedByUser() && !foreign) {
                foreign = true;
                use->addSection(QStringLiteral("Profils public"))->setData(129);
            }
            if (p->IsSystem() && !system) {
                system = true;
                use->addSection(QStringLiteral("Profils système"))->setData(130);
            }
            QAction* a = add(*use, p->Caption, 1000 + i);
            a->setCheckable(true);
            a->setChecked(p == current);
        }
        menu.addSeparator();
    }
    if (controller_->HasRight(2))
        add(menu, QStringLiteral("Créer un nouveau profil"), 2);
    if (controller_->HasRight(8) && current)
        add(menu, QStringLiteral("Copier le profil"), 8);
    if (editable && controller_->HasRight(4))
        add(menu, QStringLiteral("Propriétés du profil"), 4);
    if (editable && controller_->HasRight(16))
        add(menu, QStringLiteral("Supprimer le profil"), 16);
    if (editable && controller_->HasRight(32)) {
        menu.addSeparator();
        add(menu, QStringLiteral("Créer une nouvelle catégorie"), 32);
    }
    if (controller_->HasRight(128)) {
        menu.addSeparator();
        add(menu, QStringLiteral("Gestion des profils"), 256);
    }
}

// Runs the chosen action. The current profile is saved first, with its UserCurrent mark removed,
// because most commands may replace it. Numbers from 1000 load a profile, 16 deletes after a
// question that defaults to No, 32 adds a category, and the rest goes to RunProfileFormCommand.
void TGraphMenu::ProfileCommand(QAction* action) {
    if (!action || !controller_)
        return;
    const int tag = action->data().toInt();
    if (TProfile* current = controller_->CurrentProfile()) {
        current->UserCurrent = false;
        controller_->SaveCurrentProfile();
    }
    if (tag >= 1000) {
        if (tag - 1000 < controller_->Profiles().Count())
            controller_->LoadProfile(controller_->Profiles().At(tag - 1000));
    } else if (tag == 16) {
        TProfile* p = controller_->CurrentProfile();
        if (p && dialogs::MessageDlg(QStringLiteral("Voulez vous vraiment supprimer le profil %1 ?")
                                         .arg(p->Caption),
                                     dialogs::mtConfirmation, dialogs::mbYesNo, 0, dialogs::mbNo,
                                     this) == dialogs::mrYes)
            controller_->DeleteProfile(p);
    } else if (tag == 32) {
        AddCategory();
        return;
    } else {
        // The form reports no result here, so a new profile is recognised by the current one
        // having changed. The layout comes before the rename, because the new category has no
        // Bounds until then.
        const TProfile* before = controller_->CurrentProfile();
        RunProfileFormCommand(*controller_, this, tag);
        TProfile* created = controller_->CurrentProfile();
        if (tag == 2 && created && created != before && created->Categories.Count() > 0) {
            // The new profile's first category waits for its name.
            LayoutMenu();
            update();
            StartRename(created->Categories.At(0));
            return;
        }
    }
    LayoutMenu();
    update();
}

// -1 selects the palette's button colour; other values have red in the low byte, so 255 is pure
// red. The three setters below work alike with fixed greys and a pale green as defaults.
void TGraphMenu::SetBackColor(qint32 color) {
    FBackColor = color == -1 ? QApplication::palette().color(QPalette::Button) : fromTColor(color);
    update();
}
void TGraphMenu::SetOddColor(qint32 color) {
    FOddColor = color == -1 ? QColor(231, 231, 231) : fromTColor(color);
    update();
}
void TGraphMenu::SetEvenColor(qint32 color) {
    FEvenColor = color == -1 ? QColor(237, 237, 237) : fromTColor(color);
    update();
}
void TGraphMenu::SetDragColor(qint32 color) {
    FDragColor = color == -1 ? QColor(224, 239, 224) : fromTColor(color);
    update();
}

// Goes through the normal paint path, so it has the same side effects as a paint on screen: glyph
// rectangles are renewed, the snapshot may be taken and a running scroll advances a step.
QImage TGraphMenu::Render() {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    render(&img);
    return img;
}

} // namespace homepanel
