#include "UGraphMenu.h"

#include "UHomepanel.h"
#include "UMenuModel.h"
#include "Dialogs.h"
#include "UMenuSupport.h"
#include "UCasseBrique.h"
#include "UExternalExecForm.h"
#include "UProfileActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace homepanel {

namespace {

TMenuMetrics metrics;

QColor fromTColor(qint32 color) {
    const quint32 c = quint32(color);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QColor darker25(const QColor& c) {
    auto d = [](int v) { return v - qRound(v * 25 / 100.0); };
    return QColor(d(c.red()), d(c.green()), d(c.blue()));
}

// The state text in a box with curved corners over a filled background.
void paintMessage(QPainter& p, const QRect& r, const QString& text, const QColor& back,
                  const QColor& ink) {
    p.fillRect(r, back);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics fm(f);
    QRect box(0, 0, fm.horizontalAdvance(text) + 40, fm.height() + 24);
    box.moveCenter(r.center());
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 8, 8);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

const TMenuMetrics& MenuMetrics() { return metrics; }

int IconPixelsOf(int index) {
    static const int sizes[] = {24, 32, 48, 64, 128, 256};
    return index >= 1 && index <= 6 ? sizes[index - 1] : 0;
}

TGraphMenu::TGraphMenu(THomepanel* controller, QWidget* parent)
    : QWidget(parent), controller_(controller),
      FBackColor(QApplication::palette().color(QPalette::Button)) {
    Trace(QStringLiteral(">TGraphMenu.Create"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("Arial")));
    captionFont_ = QFont(QStringLiteral("Arial"));
    captionFont_.setPointSize(8);
    captionMetrics_ = std::make_unique<QFontMetrics>(captionFont_);
    tileFont_ = captionFont_;
    InstallBlockGame(this);
    Trace(QStringLiteral("<TGraphMenu.Create"));
}

TGraphMenu::~TGraphMenu() {
    Trace(QStringLiteral(">TGraphMenu.Destroy"));
    Trace(QStringLiteral("<TGraphMenu.Destroy"));
}

void TGraphMenu::ApplyIconSize(int index) {
    if (index < 1 || index > 6)
        return;
    metrics.IconPixels = IconPixelsOf(index);
    metrics.ItemIconHeight = metrics.IconPixels + 12;
    metrics.ItemCellWidth = std::max(80, metrics.IconPixels + 30);
    metrics.CaptionPoints = index <= 3 ? 8 : index == 4 ? 10 : 12;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(metrics.CaptionPoints);
    metrics.CaptionHeight = 2 * QFontMetrics(f).boundingRect(QStringLiteral("Wg")).height();
    FWheelStep = metrics.ItemCellWidth + 16;
    captionFont_ = f;
    captionMetrics_ = std::make_unique<QFontMetrics>(f);
    tileFont_ = QFont(QStringLiteral("Arial"));
    tileFont_.setPixelSize(std::max(8, metrics.IconPixels / 2));
    tileFont_.setBold(true);
    LayoutMenu();
    FScrollOffset = 0;
    LayoutMenu();
    update();
}

bool TGraphMenu::CanEditProfile() const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    return p && !p->IsSystem() && (p->IsOwnedByUser() || controller_->HasRight(256));
}

void TGraphMenu::placeItems(TCategory& c, int columns, bool pool) {
    const QRect r = c.Bounds;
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
    FPoolRect = QRect(0, height(), 0, 0);
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return;
    p->HiddenCategory.Bounds = FPoolRect;
    if (!FEditMode || !CanEditProfile())
        return;
    const int h = metrics.ItemIconHeight + 54;
    const int w = std::max(width(), p->HiddenCategory.Count() * (metrics.ItemCellWidth + 16));
    FPoolRect = QRect(FPoolOffset, height() - h, w, h);
    p->HiddenCategory.Bounds = FPoolRect;
    placeItems(p->HiddenCategory, 0, true);
}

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
        if (!FEditMode && c->Count() == 0) {
            c->Bounds = QRect(0, 0, 0, 0);
            continue;
        }
        c->CaptionWidth = std::max(200, fm.horizontalAdvance(c->Caption));
        if (FColumns == 0)
            FColumns = 1;
        const int rows = (c->Count() + FColumns - 1) / FColumns;
        const int h = c->Count() == 0
                          ? 92
                          : rows * (metrics.ItemIconHeight + metrics.CaptionHeight + 20) + 32;
        c->Bounds = QRect(0, y, width(), h);
        placeItems(*c, FColumns, false);
        y += h;
    }
}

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
    QPainter p(this);
    const QString state = StateText();
    if (!controller_) {
        paintMessage(p, rect(), state, Qt::black, Qt::red);
        return;
    }
    if (!state.isEmpty()) {
        const QColor ink = state.startsWith(QStringLiteral("Initialisation")) ? QColor(Qt::black)
                           : state.startsWith(QStringLiteral("Aucune fonct"))  ? QColor(0, 0, 128)
                                                                                : QColor(Qt::red);
        paintMessage(p, rect(), state, FBackColor, ink);
        return;
    }
    paintMenu(p);
}

void TGraphMenu::paintMenu(QPainter& p) {
    TProfile* profile = controller_->CurrentProfile();
    p.fillRect(rect(), FBackColor);
    if (!profile)
        return;
    const bool dim = !FSearchText.isEmpty() || (FEditMode && !CanEditProfile());
    p.save();
    p.setClipRect(QRect(0, 0, width(), FPoolRect.top()));
    int shown = 0;
    for (int i = 0; i < profile->Categories.Count(); ++i) {
        TCategory* c = profile->Categories.At(i);
        if (c->Bounds.isEmpty())
            continue;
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
    if (FEditMode && CanEditProfile()) {
        p.fillRect(QRect(0, FPoolRect.top(), width(), FPoolRect.height()), QColor(200, 206, 214));
        paintCategory(p, profile->HiddenCategory, QColor(), true);
    }
    if (FEditMode) {
        const QRect bar(0, FPoolRect.top() - 26, width(), 26);
        p.fillRect(bar, QColor(86, 96, 110));
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        f.setBold(true);
        p.setFont(f);
        const QPalette& pal = QApplication::palette();
        p.setPen(pal.color(QPalette::Disabled, QPalette::Text));
        const QString button = QStringLiteral("Gestion des profils");
        FProfileButtonRect = QRect(2, bar.top(), QFontMetrics(f).horizontalAdvance(button) + 32,
                                   bar.height());
        p.drawText(bar.adjusted(28, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, button);
        p.setPen(CanEditProfile() ? pal.color(QPalette::HighlightedText)
                                  : pal.color(QPalette::Disabled, QPalette::Text));
        p.drawText(bar.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Profil") + QStringLiteral(" : %1").arg(profile->Caption));
    }
    if (FDraggingItem && FDragItem) {
        const QRect home = FDragItem->Bounds;
        FDragItem->Bounds = dragRect_;
        paintItem(p, *FDragItem);
        FDragItem->Bounds = home;
    }
}

void TGraphMenu::paintCategory(QPainter& p, TCategory& c, const QColor& color, bool pool) {
    if (!c.Bounds.intersects(rect()) && !pool)
        return;
    if (!pool)
        p.fillRect(c.Bounds, color);
    if (!pool) {
        const QRect cap(c.Bounds.left() + 10, c.Bounds.top(), c.Bounds.right(), 32);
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
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(cap, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.Caption);
        }
    }
    for (int i = 0; i < c.Count(); ++i) {
        TCategoryItem* item = c.At(i);
        if (pool && !rect().contains(item->Bounds))
            continue;
        paintItem(p, *item);
    }
    if (!pool && c.Count() == 0) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(10);
        p.setFont(f);
        p.setPen(Qt::gray);
        p.drawText(c.Bounds, Qt::AlignCenter | Qt::TextSingleLine,
                   QStringLiteral("< Déplacer les icones vers cette zone pour les ajouter à la "
                                  "catégorie >"));
    }
}

void TGraphMenu::paintItem(QPainter& p, TCategoryItem& item) {
    if (item.Dragging && &item == FDragItem && item.Bounds != dragRect_) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(item.Bounds.adjusted(0, 0, -1, -1));
        return;
    }
    const QRect r = item.Bounds;
    if (!r.intersects(rect()))
        return;
    const QRect iconArea(r.left(), r.top(), r.width(), r.height() - metrics.CaptionHeight);
    const bool enabled = item.IsEnabled();
    if (item.SearchMatch) {
        const QRect m = FMatchCount == 1 ? r : r.adjusted(-10, -10, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(FMatchCount == 1 ? QColor(255, 214, 92, 200) : QColor(255, 236, 160, 160));
        p.drawRoundedRect(m, 8, 8);
    }
    // Until the glyph set draws the item pictures, a tile with the resource name's initial.
    const int s = metrics.IconPixels;
    QRect icon(0, 0, s, s);
    icon.moveCenter(iconArea.center());
    const QColor tile = enabled ? QColor(52, 101, 164) : QColor(52, 101, 164, 64);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(icon, s / 6.0, s / 6.0);
    const QString name = item.ResourceItem ? item.ResourceItem->ResourceName : QString();
    if (!name.isEmpty()) {
        p.setFont(tileFont_);
        p.setPen(Qt::white);
        p.drawText(icon, Qt::AlignCenter, name.left(1));
    }
    if (!FEditMode && item.BadgeCount != 0)
        paintBadge(p, r, item.BadgeCount);
    p.setFont(captionFont_);
    p.setPen(!FEditMode && &item == FHoverItem ? QColor(Qt::blue) : QColor(Qt::black));
    const QRect cap(r.left(), r.bottom() - metrics.CaptionHeight + 1, r.width(),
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
    item.CaptionTruncated = need.height() > metrics.CaptionHeight || need.width() > r.width();
    if (item.CaptionTruncated)
        text = fm.elidedText(text, Qt::ElideRight, r.width() * 2 - 8);
    p.drawText(cap.adjusted(0, 0, 0, item.CaptionTruncated ? -1 : 0),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

void TGraphMenu::paintBadge(QPainter& p, const QRect& cell, int count) {
    const bool large = metrics.IconPixels >= 128;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(large ? 12 : 8);
    f.setBold(true);
    const QFontMetrics fm(f);
    const QString text = QString::number(count);
    const int h = fm.height() + (large ? 8 : 4);
    const int w = std::max(h, fm.horizontalAdvance(text) + h / 2 + 4);
    const QRect top = large ? cell : cell.translated(-1, -1);
    const QRect badge(top.right() - w + 1, top.top(), w, h);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(204, 0, 0));
    p.drawRoundedRect(badge, h / 2.0, h / 2.0);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, text);
}

void TGraphMenu::resizeEvent(QResizeEvent*) {
    Trace(QStringLiteral(">TGraphMenu.Resize"));
    FScrollOffset = 0;
    if (controller_ && controller_->CurrentProfile())
        LayoutMenu();
    update();
    Trace(QStringLiteral("<TGraphMenu.Resize"));
}

TCategoryItem* TGraphMenu::ItemAt(const QPoint& pt) const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return nullptr;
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
        ClearSearch();
        update();
        return;
    }
    const QString t = e->text().toUpper();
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
                    return;
                }
    }
    update();
}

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
    if (e->modifiers() & Qt::ControlModifier) {
        controller_->SetIconSize(controller_->IconSize() + (forward ? 1 : -1));
        return;
    }
    if (forward) {
        FScrollOffset = FScrollOffset + FWheelStep < 0 ? FScrollOffset + FWheelStep : 0;
    } else {
        const int limit = FPoolRect.top() - (FEditMode ? 20 : 0);
        const int bottom = contentBottom();
        if (bottom <= limit)
            return;
        FScrollOffset -= std::min(FWheelStep, bottom - limit);
    }
    LayoutMenu();
    update();
}

void TGraphMenu::mouseMoveEvent(QMouseEvent* e) {
    if (FDraggingItem && FDragItem) {
        dragRect_ = QRect(e->position().toPoint() - FLastPoint, FDragItem->Bounds.size());
        placeDraggedItem();
        update();
        return;
    }
    TCategoryItem* hover = ItemAt(e->position().toPoint());
    if (hover != FHoverItem) {
        FHoverItem = hover;
        update();
    }
}

void TGraphMenu::leaveEvent(QEvent*) {
    FHoverItem = nullptr;
    update();
}

void TGraphMenu::mousePressEvent(QMouseEvent* e) {
    if (!controller_)
        return;
    const QPoint pt = e->position().toPoint();
    controller_->Notify(7028, pt.x(), pt.y());
    if (e->button() != Qt::LeftButton || !controller_->CurrentProfile())
        return;
    FDownPoint = pt;
    FDraggingItem = false;
    if (!FEditMode)
        return;
    if (FProfileButtonRect.contains(pt) && !FDraggingItem) {
        QMenu menu(this);
        BuildProfileMenu(menu);
        if (QAction* chosen = menu.exec(mapToGlobal(FProfileButtonRect.topLeft())))
            ProfileCommand(chosen);
        return;
    }
    if (!CanEditProfile())
        return;
    if (TCategoryItem* item = ItemAt(pt)) {
        item->BeginDrag();
        FDragItem = item;
        dragRect_ = item->Bounds;
        FDraggingItem = true;
        FLastPoint = pt - item->Bounds.topLeft();
    }
}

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
        if (!target)
            target = p->Categories.LastCategory();
    }
    if (!target)
        return;
    for (int i = 0; i < target->Count(); ++i) {
        TCategoryItem* other = target->At(i);
        QRect cell = pool ? other->Bounds.adjusted(0, 0, 0, -metrics.CaptionHeight)
                          : other->Bounds.adjusted(-8, -10, 8, 10);
        if (pool && !rect().contains(other->Bounds))
            continue;
        if (cell.contains(probe)) {
            if (other != FDragItem)
                target->MoveItemBefore(FDragItem, other);
            LayoutMenu();
            return;
        }
    }
    target->MoveItemToEnd(FDragItem);
    LayoutMenu();
}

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
    const QPoint pt = e->position().toPoint();
    if (FEditMode) {
        TCategoryItem* dragged = FDraggingItem ? FDragItem : nullptr;
        FDraggingItem = false;
        FDragItem = nullptr;
        if (dragged) {
            dragged->Dragging = false;
            if (FPoolRect.height() > 0 && FPoolRect.contains(pt))
                removeItem(dragged);
        }
        LayoutMenu();
        update();
        return;
    }
    if (FDblClickToOpen)
        return;
    openItem(ItemAt(pt));
}

void TGraphMenu::mouseDoubleClickEvent(QMouseEvent* e) {
    if (controller_ && FEditMode && CanEditProfile()) {
        // a shortcut is changed in its form
        auto* shortcut = dynamic_cast<TUserDefinedItem*>(ItemAt(e->position().toPoint()));
        if (shortcut && shortcut->Category && !shortcut->Category->Hidden) {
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

void TGraphMenu::SetEditing(bool on) {
    if (on == FEditMode)
        return;
    FEditMode = on;
    if (!on && controller_ && controller_->CurrentProfile()) {
        const bool wasNew = controller_->CurrentProfile()->ID == -1;
        controller_->SaveCurrentProfile();
        if (wasNew)
            controller_->SaveUserCurrentProfile();
    }
    FPoolOffset = 0;
    FScrollOffset = 0;
    if (on)
        ClearSearch();
    LayoutMenu();
    update();
}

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
        QMenu* use = menu.addMenu(QStringLiteral("Utiliser le profil"));
        QAction* header = use->addSection(QStringLiteral("Mes profils"));
        header->setData(128);
        bool foreign = false, system = false;
        for (int i = 0; i < profiles.Count(); ++i) {
            TProfile* p = profiles.At(i);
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
        if (TProfile* p = controller_->CurrentProfile())
            p->AddCategory();
    } else {
        RunProfileFormCommand(*controller_, this, tag);
    }
    LayoutMenu();
    update();
}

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

QImage TGraphMenu::Render() {
    QImage img(size(), QImage::Format_ARGB32_Premultiplied);
    render(&img);
    return img;
}

} // namespace homepanel
