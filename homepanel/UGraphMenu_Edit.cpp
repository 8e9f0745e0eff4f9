// TGraphMenu in edit mode: new and deleted categories, the caption editor, category drags and
// the scrolls that run frame by frame (auto-scroll near an edge, the pool's arrows).
#include "UGraphMenu.h"

#include "Dialogs.h"
#include "UHomepanel.h"
#include "UMenuModel.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>

namespace homepanel {

TCategory* TGraphMenu::categoryAt(const QPoint& pt) const {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return nullptr;
    for (int i = 0; i < p->Categories.Count(); ++i) {
        TCategory* c = p->Categories.At(i);
        if ((c->BeingDragged ? c->SavedBounds : c->Bounds).contains(pt))
            return c;
    }
    return nullptr;
}

void TGraphMenu::AddCategory() {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return;
    QApplication::processEvents();
    TCategory* c = p->Categories.Add(QStringLiteral("<Nouvelle catégorie>"));
    LayoutMenu();
    const QRect room(0, 0, width(), FPoolRect.top());
    if (!room.contains(c->Bounds)) {
        FScrollOffset = FPoolRect.top() - contentHeight() - 20;
        LayoutMenu();
    }
    update();
    StartRename(c);
}

void TGraphMenu::StartRename(TCategory* category) {
    if (!category)
        return;
    if (!FRenameEdit) {
        FRenameEdit = new QLineEdit(this);
        QFont f = FRenameEdit->font();
        f.setPointSize(12);
        FRenameEdit->setFont(f);
        FRenameEdit->setFixedHeight(24);
        FRenameEdit->installEventFilter(this);
        FRenameEdit->hide();
    }
    renamed_ = category;
    category->EditingCaption = true;
    FRenameEdit->setText(category->Caption);
    FRenameEdit->setGeometry(5, category->Bounds.top() + 2, category->CaptionWidth + 10, 24);
    FRenameEdit->show();
    FRenameEdit->selectAll();
    FRenameEdit->setFocus();
    update();
}

void TGraphMenu::CommitRename() {
    if (!FRenameEdit || !FRenameEdit->isVisible() || !renamed_)
        return;
    renamed_->Caption = FRenameEdit->text();
    CancelRename();
    LayoutMenu();
}

void TGraphMenu::CancelRename() {
    if (renamed_)
        renamed_->EditingCaption = false;
    renamed_ = nullptr;
    if (FRenameEdit)
        FRenameEdit->hide();
    setFocus();
    update();
}

bool TGraphMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FRenameEdit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // "=" separates the caption from its items in the profile text.
        if (k->text() == QStringLiteral("="))
            return true;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            CommitRename();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            CancelRename();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TGraphMenu::DeleteCategory(TCategory* category) {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    FPanArmed = false;
    if (!p || !category)
        return false;
    if (dialogs::MessageDlg(QStringLiteral("Voulez-vous supprimer la catégorie %1 ?").arg(category->Caption),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, dialogs::mbNo,
                            this) != dialogs::mrYes)
        return false;
    for (int i = category->Count() - 1; i >= 0; --i) {
        TCategoryItem* item = category->At(i);
        if (item->kind() == TCategoryItem::Standard) {
            p->HiddenCategory.MoveItemToFront(item);
            p->HiddenCategory.SortItems();
        }
    }
    if (renamed_ == category)
        CancelRename();
    if (FDragCategory == category)
        FDragCategory = nullptr;
    p->Categories.Remove(category);
    FScrollOffset = 0;
    return true;
}

void TGraphMenu::checkAutoScroll(const QRect& dragRect) {
    if (FRenameEdit && FRenameEdit->isVisible())
        return;
    if (dragRect.top() <= 5)
        FScrollDir = 1;
    else if (dragRect.bottom() + 1 >= FPoolRect.top() - 5)
        FScrollDir = 2;
    else
        FScrollDir = 0;
    if (FScrollDir)
        update();
}

void TGraphMenu::swapDraggedCategory() {
    TProfile* p = controller_->CurrentProfile();
    if (!p || !FDragCategory)
        return;
    const QRect drag = FDragCategory->SavedBounds;
    const QPoint probe(drag.left(), drag.top() + 5);
    int from = -1, to = -1;
    for (int i = 0; i < p->Categories.Count(); ++i) {
        TCategory* c = p->Categories.At(i);
        if (c == FDragCategory)
            from = i;
        else if (c->Bounds.contains(probe) && drag.bottom() >= c->Bounds.bottom())
            to = i;
    }
    if (from < 0 || to < 0)
        return;
    // The two exchange their places.
    p->Categories.Move(from, to);
    if (std::abs(from - to) > 1)
        p->Categories.Move(to + (from < to ? -1 : 1), from);
    LayoutMenu();
    update();
}

void TGraphMenu::scrollBy(int dx, int dy) {
    TProfile* p = controller_ ? controller_->CurrentProfile() : nullptr;
    if (!p)
        return;
    bool stopped = false;
    if (dx != 0) {
        const int right = FPoolRect.right() + 1;
        if (FScrollSteps > 0 && FPoolOffset + dx <= 0 && right + dx >= width()) {
            FPoolOffset += dx;
            if (--FScrollSteps <= 0)
                stopped = true;
        } else {
            FPoolOffset = dx > 0 ? 0 : std::min(0, width() - FPoolRect.width());
            stopped = true;
        }
        if (stopped) {
            FScrollSteps = 0;
            FScrollDir = 0;
        }
    } else if (dy != 0) {
        const int limit = FPoolRect.top() - (FEditMode ? 20 : 0);
        const int bottom = FScrollOffset + contentHeight();
        if (FScrollOffset + dy > 0 || bottom + dy < limit) {
            if (FScrollDir == 1)
                FScrollOffset = 0;
            else if (FScrollDir == 2)
                FScrollOffset = std::min(0, limit - contentHeight());
            if (FScrollDir) {
                FScrollDir = 0;
                stopped = true;
            }
        } else {
            FScrollOffset += dy;
        }
    }
    LayoutMenu();
    if (stopped)
        replayMove();
}

// One step of a running scroll, taken by each paint.
void TGraphMenu::scrollStep() {
    switch (FScrollDir) {
    case 1: scrollBy(0, 5); break;
    case 2: scrollBy(0, -5); break;
    case 3: scrollBy(FPoolStep, 0); break;
    case 4: scrollBy(-FPoolStep, 0); break;
    default: return;
    }
    if (FDraggingItem && FDragItem)
        placeDraggedItem();
    if (FDraggingCategory && FDragCategory)
        swapDraggedCategory();
    if (FScrollDir)
        update();
}

void TGraphMenu::replayMove() {
    const QPoint pt = mapFromGlobal(QCursor::pos());
    if (!rect().contains(pt))
        return;
    QMouseEvent move(QEvent::MouseMove, QPointF(pt), mapToGlobal(QPointF(pt)), Qt::NoButton,
                     QApplication::mouseButtons(), QApplication::keyboardModifiers());
    mouseMoveEvent(&move);
}

} // namespace homepanel
