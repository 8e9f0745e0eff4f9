// TGraphMenu: the most-recently-opened view, the page curl that leads to it and the cross-fade
// between the two views.
#include "UGraphMenu.h"

#include "UGraphicFuncs.h"
#include "UHomepanel.h"
#include "UMenuSupport.h"
#include "USysResources.h"

#include <QCursor>
#include <QPainter>
#include <QThread>

namespace homepanel {

// Count includes the home entry that the list creates for itself, so 2 means home plus at least
// one host window; with home alone there is nothing to curl to.
bool TGraphMenu::curlAllowed() const {
    return FUseMRO && FMROList->Count() >= 2 && !FEditMode;
}

bool TGraphMenu::inputBlocked() const {
    return FSwitching != 0 && (FCurlState == 3 || FCurlState == 4);
}

// Requests pass through curlAllowed, so callers can ask for state 1 after a change to the list and
// get 0 when the curl has no place. State 1 also zeroes FCurlSize, which makes the next growth
// start again from the small glyph's width in paintCurl.
void TGraphMenu::setCurlState(int state) {
    FCurlState = curlAllowed() ? state : 0;
    if (FCurlState == 1)
        FCurlSize = 0;
}

void TGraphMenu::SetMROInUse(bool on) {
    if (!controller_ || !controller_->CurrentProfile())
        return;
    FUseMRO = on;
    if (!on) {
        setCurlState(0);
        FMROShown = false;
        // Clear leaves the list without a home entry. SetFirstPicture finds it empty and creates
        // that entry again, so the two calls must stay in this order.
        FMROList->Clear();
        FMROList->SetFirstPicture(FSnapshot);
        FMROList->LayoutEntries();
    } else {
        setCurlState(1);
    }
    update();
}

void TGraphMenu::AddMROEntry(HWND window, HWND secondWindow, qint32 id, const QString& caption) {
    FMROList->AddCapturedEntry(id, caption, window, secondWindow);
    FMROList->LayoutEntries();
    setCurlState(1);
    update();
}

// A switch target with this id is forgotten before RemoveEntry destroys the object it points to; a
// running fade then has no target and ends at full strength.
void TGraphMenu::RemoveMROEntry(qint32 id) {
    if (FSwitchTarget && FSwitchTarget->FID == id)
        FSwitchTarget = nullptr;
    FMROList->RemoveEntry(id);
    FMROList->LayoutEntries();
    setCurlState(1);
    update();
}

void TGraphMenu::SetCanCloseEntries(bool on) {
    FMROList->SetCanClose(on);
    update();
}

// FSwitching is 1 on the way to the list and 2 on the way out of it. This method only prepares the
// two end pictures; paintSwitchFrame then advances the fade, one step per repaint. Without
// animation EndViewSwitch flips the view at once and FSwitching stays 0.
void TGraphMenu::SwitchView(TMROItem* target, bool animate) {
    if (!controller_ || !controller_->CurrentProfile())
        return;
    if (FSwitching)
        return;
    FMROList->ClearHover();
    if (!animate) {
        EndViewSwitch();
        return;
    }
    FSwitching = FMROShown ? 2 : 1;
    FSwitchTo = QImage(size(), QImage::Format_RGB32);
    FSwitchFrame = QImage(size(), QImage::Format_RGB32);
    FSwitchFrames = 0;
    FFadePercent = 1;
    FSwitchTarget = target;
    // A snapshot of another size is replaced by plain background, so that both ends of the fade
    // have the size of the control.
    if (FSnapshot.size() != size()) {
        FSnapshot = QImage(size(), QImage::Format_RGB32);
        FSnapshot.fill(FBackColor);
    }
    if (FSwitching == 1) {
        // SetFirstPicture does not touch the scaled thumbnail, so it is rebuilt before PaintView
        // draws the list into the fade's end picture.
        FMROList->SetFirstPicture(FSnapshot);
        FMROList->RebuildFirstThumb();
        QPainter p(&FSwitchTo);
        FMROList->PaintView(p, false);
        FSwitchFrom = FSnapshot.copy();
    } else {
        if (target) {
            FSwitchTo.fill(Qt::black);
            QPainter p(&FSwitchTo);
            // The picture is aligned to the right edge: 600 pixels wide in an 800 pixel view, it
            // starts at x = 200 with black to its left. A wider picture loses its left part.
            p.drawImage(width() - target->FPicture.width(), 0, target->FPicture);
        } else {
            FSwitchTo = FSnapshot.convertToFormat(QImage::Format_RGB32);
        }
        FSwitchFrom = QImage(size(), QImage::Format_RGB32);
        QPainter p(&FSwitchFrom);
        FMROList->PaintView(p, false);
    }
    update();
}

void TGraphMenu::StartViewSwitch(TMROItem* target, bool animate) {
    if (FSwitching)
        return;
    // Read before SwitchView, which has already flipped FMROShown on return when there is no
    // animation.
    const bool towardsMRO = !FMROShown;
    SwitchView(target, animate);
    if (FSwitching || !animate)
        controller_->Notify(7029, towardsMRO ? 1 : 0, 0);
}

// Each call blends one frame, and the update at its end asks for the next. FFadePercent runs 1, 4,
// 7 up to 97, and the step after that reaches 100. A switch to the list or to the home entry ends
// there; for a host window the final picture is held, with a notification per frame, until
// FSwitchFrames reaches 100.
void TGraphMenu::paintSwitchFrame(QPainter& p) {
    // With fading off, both counters start at their limits, so a single fully blended frame
    // completes the switch.
    if (!FFading) {
        FFadePercent = 100;
        FSwitchFrames = 100;
    }
    // BlendTowards writes into its frame, so each step starts from a fresh copy of the start
    // picture. If the sizes differ, the frame starts as the target itself and the blend changes
    // nothing.
    FSwitchFrame = FSwitchFrom.size() == FSwitchTo.size()
                       ? FSwitchFrom.convertToFormat(QImage::Format_RGB32)
                       : FSwitchTo.copy();
    BlendTowards(FSwitchFrame, FSwitchTo, width(), height(), FFadePercent);
    p.drawImage(0, 0, FSwitchFrame);
    QThread::msleep(1);
    FFadePercent += 3;
    bool end = false;
    if (FFadePercent >= 100) {
        FFadePercent = 100;
        ++FSwitchFrames;
        if (FSwitching == 1 || !FSwitchTarget || FSwitchTarget->FID == MROHomeID)
            end = true;
        else
            controller_->Notify(7026, FSwitchTarget->FID, 0);
    }
    if (FSwitchFrames >= 100)
        end = true;
    if (end && FSwitching)
        EndViewSwitch();
    else
        update();
}

// FMROShown is toggled, not set, so this must run once per switch; the FSwitching test in
// paintSwitchFrame serves that. The state is reset before replayMove, so the replayed pointer
// position meets the new view.
void TGraphMenu::EndViewSwitch() {
    FSwitchFrames = 0;
    FSwitchTarget = nullptr;
    FSwitching = 0;
    FMROShown = !FMROShown;
    setCurlState(1);
    update();
    replayMove();
    FSwitchTo = QImage();
    FSwitchFrame = QImage();
    FSwitchFrom = QImage();
}

// States 1 and 2 show the small and the large curl at rest; 3 grows and 4 shrinks it by 4 pixels
// per repaint. Growth ends in state 2, shrinking goes back through setCurlState(1).
void TGraphMenu::paintCurl(QPainter& p) {
    const TSysResources& res = SysResources();
    const QImage& large = res.Glyph(spPageCurl);
    const QImage& small = res.Glyph(spPageCurlSmall);
    const int right = width();
    if (FCurlState == 1 || FCurlState == 2) {
        const QImage& pic = FCurlState == 1 ? small : large;
        FCurlRect = QRect(right - 5 - pic.width(), 0, pic.width(), pic.height());
        p.drawImage(FCurlRect.topLeft(), pic);
    } else if (FCurlState == 3 || FCurlState == 4) {
        FCurlSize = std::max(FCurlSize, small.width());
        p.drawImage(0, 0, FSnapshot);
        QThread::msleep(1);
        // The height follows the large glyph's proportions: for a glyph of 80 by 60, a size of 40
        // gives a height of 30.
        const int h = large.width() > 0 ? FCurlSize * large.height() / large.width() : FCurlSize;
        // A QRect built from two points includes both corners, hence the extra -1 that keeps the
        // width at exactly FCurlSize.
        FCurlRect = QRect(QPoint(right - FCurlSize - 5, 0), QPoint(right - 5 - 1, h - 1));
        p.drawImage(FCurlRect, large);
        if (FCurlState == 3) {
            FCurlSize += 4;
            if (FCurlSize >= large.width())
                FCurlState = 2;
        } else {
            FCurlSize -= 4;
            if (FCurlSize <= small.width())
                setCurlState(1);
        }
        update();
    } else {
        FCurlRect = QRect();
        return;
    }
    // The number of host windows in the curl's top-right quarter.
    QRect q = FCurlRect.adjusted(2, 2, -2, -2);
    q.setLeft(q.left() + q.width() / 2);
    q.setBottom(q.top() + q.height() / 2);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    f.setBold(true);
    p.setFont(UseClearType(f));
    p.setPen(Qt::white);
    p.drawText(q, Qt::AlignCenter | Qt::TextSingleLine, QString::number(FMROList->Count() - 1));
}

void TGraphMenu::mroMouseMove(const QPoint& pt) {
    setFocus();
    controller_->Notify(7028, pt.x(), pt.y());
    // A press on an entry tolerates 6 pixels of vertical movement before it becomes a drag.
    // Scrolling clears the hover, so the following moves scroll without that threshold, and
    // mroClick no longer takes the release for a click on the entry.
    if (FPanArmed && (!FMROList->Hover() || std::abs(pt.y() - FLastPoint.y()) > 6)) {
        FMROList->ClearHover();
        setCursor(SysResources().Cursor(crHandGrab));
        releaseMouse();
        FMROList->ScrollList(pt.y() - FLastPoint.y());
        FLastPoint = pt;
        update();
        return;
    }
    const bool over = FMROList->SetHover(pt.x(), pt.y()) || FMROList->HitClose(pt);
    setCursor(over ? SysResources().Cursor(crHandOver) : QCursor(Qt::ArrowCursor));
    update();
}

// The close box is tested first because it overlaps the corner of its cell. A hit there only
// notifies the host; the entry stays in the list until it is removed by a separate call.
void TGraphMenu::mroClick(const QPoint& pt) {
    FPanArmed = false;
    TMROItem* close = FMROList->HitClose(pt);
    if (close) {
        controller_->Notify(7027, close->FID, 0);
        return;
    }
    TMROItem* entry = FMROList->HitEntry(pt);
    if (entry && entry == FMROList->Hover()) {
        FSwitchTarget = entry;
        StartViewSwitch(entry, true);
    }
}

} // namespace homepanel
