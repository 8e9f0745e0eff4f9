/*
 * Implements the summary panel widget: it lays out and paints three card boxes (holders,
 * informations, graves), a header line and a strip of extra tabs, and reports clicks to a host
 * window by message. Data setters change the boxes, then usually run DoLayout and Repaint;
 * painting goes through an off-screen bitmap that paintEvent copies to the widget. Mouse handling
 * meets in mouseMove, which refreshes hover state and g_HoveredCard, and mouseUp acts on that
 * state rather than testing cards again. Cards are owned by their box or, while deceased holders
 * are hidden, by FHiddenHolders, so the raw hover and press pointers must be reset before a card
 * is freed or hidden.
 */
#include "UResume.h"

#include "UColor.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace summarypane {

// ---- key state ----------------------------------------------------------------------------

namespace {

// Application-wide event filter that remembers which keys are down, for keys such as F1 that Qt's
// modifier state doesn't cover. Auto-repeat events are skipped, so a key enters on its first press
// and leaves on its real release.
class TKeyWatcher : public QObject {
public:
    std::set<int> held;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (!ke->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    held.insert(ke->key());
                else
                    held.erase(ke->key());
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Once the application loses activation, key releases go elsewhere; without this
            // clearing, a key let go meanwhile would still count as held.
            held.clear();
        }
        // The base class returns false, so the watcher observes keys without taking them from the
        // widgets.
        return QObject::eventFilter(watched, event);
    }
};

// Created once by InstallKeyWatcher and owned by qApp through the parent link.
TKeyWatcher* g_keys = nullptr;

} // namespace

// Does nothing when a watcher exists or there is no application object yet, so every panel's
// constructor may call it.
void InstallKeyWatcher() {
    if (!g_keys && qApp) {
        g_keys = new TKeyWatcher;
        g_keys->setParent(qApp);
        qApp->installEventFilter(g_keys);
    }
}

// Control and Shift also count when Qt's own modifier state reports them, which covers a press the
// watcher did not see. Other keys rely on the watcher alone, and the answer is false without one.
bool KeyHeld(int key) {
    if (key == Qt::Key_Control && (QApplication::keyboardModifiers() & Qt::ControlModifier))
        return true;
    if (key == Qt::Key_Shift && (QApplication::keyboardModifiers() & Qt::ShiftModifier))
        return true;
    return g_keys && g_keys->held.count(key) > 0;
}

// ---- control ------------------------------------------------------------------------------

TResume::TResume(QWidget* owner) : QWidget(owner) {
    // paintAll fills the whole area itself, so Qt need not erase the widget first, which would
    // cost time and flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events would arrive only while a button is down and hovering would
    // not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The boxes receive the address of FEnv, so later changes to the background or to
    // clicksDisabled need no further call to them.
    FHolders = std::make_unique<TGraphItemList>(lkHolders, &FEnv);
    FInformations = std::make_unique<TGraphItemList>(lkInformations, &FEnv);
    FGraves = std::make_unique<TGraphItemList>(lkGraves, &FEnv);
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    InstallKeyWatcher();
}

TResume::~TResume() {
    // The hover pointer is library-wide and outlives this panel, whose cards are about to be
    // freed.
    g_HoveredCard = nullptr;
}

void TResume::SetBackgroundColor(qint32 colour) {
    FEnv.background = colour;
    Repaint();
}

void TResume::SetCategory(int category) {
    // Values outside -1..4 become -1, for example 7 gives -1; the header then has no picture and
    // an empty category word.
    Infos.Category = (category < -1 || category > 4) ? -1 : category;
    Repaint();
}

void TResume::Repaint() {
    update();
}

void TResume::AddHolder(int id, const QString& first, const QString& last, const QString& maiden,
                        const QString& civility, int sex, const QString& detail, bool deceased,
                        uint8_t familyStatus) {
    // Hidden holders are out of the box's list, so their number is passed as the sort base;
    // toggleHideDeceased later relies on SortKey to merge both groups.
    TGraphItem* card = FHolders->AddCard(int(FHiddenHolders.size()));
    card->SetHolder(id, first, last, maiden, civility, sex, detail, deceased, familyStatus);
    // While deceased holders are hidden, a new deceased card moves to FHiddenHolders at once. It
    // must be filled first, because the move depends on its Kind and Deceased values.
    if (FHideDeceased)
        hideDeceasedHolders();
    DoLayout();
    Repaint();
}

void TResume::AddInformation(int code, int id, const QString& title, const QString& text, bool alert) {
    FInformations->AddCard(0)->SetInformation(code, id, title, text, alert);
    DoLayout();
    Repaint();
}

void TResume::AddGrave(int id, const QString& codification, bool openButton, const QString& photo,
                       const QString& depths, bool aboveGround, bool crawlSpace) {
    FGraves->AddGrave()->FillGrave(id, codification, openButton, photo, depths, aboveGround, crawlSpace);
    FGraves->Layout();
    Repaint();
}

void TResume::AddDead(int graveId, int id, const QString& first, const QString& last,
                      const QString& maiden, const QString& civility, int sex, const QString& date,
                      int containerType, int column, int level, uint8_t familyStatus) {
    // The grave must have been added before its dead; an unknown grave id drops the entry
    // silently.
    TGraphItemList* grave = FGraves->FindGrave(graveId);
    if (!grave)
        return;
    grave->AddCard(0)->SetDead(id, first, last, maiden, civility, sex, date, containerType, column,
                               level, familyStatus);
    FGraves->Layout();
}

// Accepts kinds 0, 2 and 3. The graves box (1) takes no cards, so it returns without layout like
// any unknown kind; graveId matters for kind 2 alone.
void TResume::AddSeparator(unsigned listKind, const QString& caption, int graveId) {
    if (listKind == 0)
        FHolders->AddCard(int(FHiddenHolders.size()))->SetSeparator(caption);
    else if (listKind == 3)
        FInformations->AddCard(0)->SetSeparator(caption);
    else if (listKind == 2) {
        TGraphItemList* grave = FGraves->FindGrave(graveId);
        if (!grave)
            return;
        grave->AddCard(0)->SetSeparator(caption);
    } else {
        return;
    }
    DoLayout();
    Repaint();
}

// Kind 4 clears the three boxes together. Clearing the holders also drops the hidden ones,
// otherwise they would come back at the next toggle.
void TResume::ClearList(int listKind) {
    if (listKind == 0 || listKind == 4) {
        FHolders->Clear();
        // The hover pointer has to be compared before the clear below frees these cards.
        for (const auto& c : FHiddenHolders)
            if (g_HoveredCard == c.get())
                g_HoveredCard = nullptr;
        FHiddenHolders.clear();
        FHolders->CardsChanged();
    }
    if (listKind == 3 || listKind == 4) {
        FInformations->Clear();
        FInformations->CardsChanged();
    }
    if (listKind == 2 || listKind == 4)
        FGraves->Clear();
    // The pressed card may belong to a list just emptied, so it is forgotten whichever kind was
    // asked for.
    FPressedCard = nullptr;
    DoLayout();
    Repaint();
}

void TResume::SetCapacities(int occupied, int capacity) {
    FGraves->SetCapacities(occupied, capacity);
    Repaint();
}

void TResume::SetClicksDisabled(bool on) {
    FEnv.clicksDisabled = on;
    Repaint();
}

// Kind 1 is the graves box's own button, kind 2 the button inside the individual graves, and 4
// means all of them. A negative argument wraps to a large unsigned value and is refused.
void TResume::SetShowAddButton(unsigned listKind, bool on) {
    if (listKind >= 5)
        return;
    if (listKind == 0 || listKind == 4)
        FHolders->SetAddButton(on);
    if (listKind == 1 || listKind == 4)
        FGraves->SetAddButton(on);
    if (listKind == 2 || listKind == 4)
        FGraves->SetGravesAddButton(on);
    if (listKind == 3 || listKind == 4)
        FInformations->SetAddButton(on);
    DoLayout();
    Repaint();
}

void TResume::SetFirstTabCaption(const QString& caption) {
    FHolders->SetOwnTitle(caption);
    // The full layout is needed because the extra tab strip starts 10 pixels right of the holders'
    // tab.
    DoLayout();
}

void TResume::AddExtraTab(const QString& caption) {
    FExtraTabs.Captions.append(caption);
    FExtraTabs.Layout(FExtraTabs.Strip);
    Repaint();
}

void TResume::RemoveLastExtraTab() {
    if (!FExtraTabs.Captions.isEmpty()) {
        FExtraTabs.Captions.removeLast();
        FExtraTabs.Layout(FExtraTabs.Strip);
    }
    Repaint();
}

qint32 TResume::ExtraTabColor() const {
    return ColorAdjustLuma(FEnv.background, -50);
}

// Recording the index as last sent as well keeps sendTab in step with the host: with tab 2
// activated here, a click on a main tab sends -1, and a repeated click before the next activation
// sends nothing.
void TResume::ActivateExtraTab(int index) {
    FActiveExtraTab = index;
    FLastSentTab = index;
}

// ---- header -------------------------------------------------------------------------------

namespace {

QString categoryWord(int category) {
    switch (category) {
    case 0: return QStringLiteral("inconnue");
    case 1: return QStringLiteral("familiale");
    case 2: return QStringLiteral("individuelle");
    case 3: return QStringLiteral("collective");
    case 4: return QStringLiteral("particulière");
    default: return QString();
    }
}

// Examples: -1 gives "-", 0 gives "- perpétuelle -", 1 gives "1 an -" and 30 gives "30 ans -".
QString durationText(int duration) {
    if (duration == -1)
        return QStringLiteral("-");
    if (duration == 0)
        return QStringLiteral("- %1 -").arg(QStringLiteral("perpétuelle"));
    return QString::number(duration) + QStringLiteral(" an") +
           (duration > 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" -");
}

} // namespace

// Returns the header as pieces in reading order, each with a flag for bold; labels are regular and
// values bold. Common ground shows just its duration, and the additional text may end either form.
// The spacing is part of the pieces: the type label comes out as "  de type  ", with two spaces on
// each side.
std::vector<THeaderText> TResume::HeaderTexts() const {
    std::vector<THeaderText> texts;
    const QString blank = QStringLiteral(" ");
    if (FCommonGround) {
        texts.emplace_back(QStringLiteral("Terrain commun ") + blank, false);
        texts.emplace_back(durationText(Infos.Duration), true);
    } else {
        texts.emplace_back(QStringLiteral("Concession ") + blank, false);
        texts.emplace_back(categoryWord(Infos.Category), true);
        if (!Infos.Identifier.isEmpty()) {
            texts.emplace_back(QStringLiteral(" n° "), false);
            texts.emplace_back(Infos.Identifier, true);
        }
        texts.emplace_back(QStringLiteral(" %1 ").arg(QStringLiteral(" de type ")), false);
        texts.emplace_back(Infos.Type, true);
        texts.emplace_back(blank, false);
        texts.emplace_back(durationText(Infos.Duration), true);
        if (!Infos.TitleNumber.isEmpty()) {
            texts.emplace_back(QStringLiteral(" %1 ").arg(QStringLiteral(" Titre n° ")), false);
            texts.emplace_back(Infos.TitleNumber, true);
        }
    }
    if (!Infos.AdditionalText.isEmpty())
        texts.emplace_back(blank + Infos.AdditionalText, false);
    return texts;
}

void TResume::paintHeader(QPainter& p) {
    int textX = 0, textTop = 0;
    const QFont regular = ArialFont(14), bold = ArialFont(14, true);
    const int hC = TextHeight(regular, QStringLiteral("C"));
    if (Infos.Category >= 0 && Infos.Category <= 4) {
        const TSysPng png = TSysPng::spCategory0 + Infos.Category;
        const QSize s = PngSize(png);
        const TRect drawn = DrawPngCentered(p, png, Rect(10, 0, 10 + s.width(), FHolders->R.Top - 10));
        textX = drawn.Right + 2;
        // Centres the text on the middle of the picture: with the picture drawn at 10, a height of
        // 40 and a capital C of 16, the top is 20 + 10 - 8 + 2 = 24.
        textTop = s.height() / 2 + drawn.Top - hC / 2 + 2;
    } else {
        // Without a category nothing is drawn here, but the size of another picture still fixes
        // where the text starts.
        const QSize s = PngSize(TSysPng::spContent5);
        textX = 10 + s.width() + 2;
        textTop = s.height() / 2 + s.height() - hC / 2 + 2;
    }
    p.setPen(Qt::black);
    for (const auto& [text, isBold] : HeaderTexts()) {
        p.setFont(isBold ? bold : regular);
        // TextOut's result moves the start of the next piece, so regular and bold texts follow one
        // another on one line.
        textX += TextOut(p, textX, textTop, text);
    }
}

// ---- layout and paint ---------------------------------------------------------------------

void TResume::DoLayout() {
    const int W = width(), h = height();
    // The animation reserves the lower quarter for the reflection: a height of 800 lays out in
    // 600.
    const int H = FAnimation ? MulDiv(h, 3, 4) : h;
    FLayoutHeight = H;
    if (FMaximized) {
        // The maximized box takes the area below the header. The other boxes and the strip keep
        // their old rectangles, which is why toggleMaximized also makes them invisible.
        FMaximized->SetRect(Rect(1, 70, 1 + W - 1, 70 + H - 70));
        return;
    }
    if (!FInformations->Items.empty()) {
        // First pass with a provisional rectangle: the box needs its width before Layout can tell
        // the height its cards need.
        FInformations->SetRect(Rect(0, 0, W / 2, H));
        const int n = FInformations->Layout();
        // The informations get what they need, up to half the widget height. With h and H at 800,
        // n at 200 and margins of 5 and 5, a is 235 and the holders may reach down to 70 + 800 -
        // 235 = 635.
        const int a = std::min(n + FInformations->MT + FInformations->MB + 25, h / 2);
        const TRect holders = FHolders->SetRect(Rect(1, 70, 1 + W / 2, 70 + H - a));
        Q_UNUSED(holders);
        // Must follow the holders' SetRect, which may cut that box to its needed height; the
        // informations then move up to 25 above its real bottom.
        FInformations->SetRect(Rect(1, FHolders->R.Bottom - 25, 1 + W / 2, H));
    } else {
        FHolders->SetRect(Rect(1, 70, 1 + W / 2, H));
        FInformations->SetRect(Rect(1, FHolders->R.Bottom - 25, 1 + W / 2, H));
    }
    FGraves->SetRect(Rect(W / 2 + 1, 70, W / 2 + 1 + W / 2 - 1, H));
    // Comes last because both ends of the strip are taken from the tabs of boxes placed above.
    FExtraTabs.Layout(Rect(FHolders->TabDrawRight() + 10, 70, FGraves->TabDrawLeft() - 10, 95));
}

// The order is the stacking order: background, header, boxes, extra tabs, then hints, which would
// otherwise be covered by a neighbouring box. The opening fill must cover everything, since the
// widget has no system background.
void TResume::paintAll(QPainter& p) {
    p.fillRect(QRect(0, 0, width(), height()), ColorOf(FEnv.background));
    paintHeader(p);
    const bool tabActive = FActiveExtraTab >= 0;
    const TRect clip = Rect(0, 0, width(), height());
    if (FHolders->Visible)
        FHolders->Paint(p, FHideDeceased, tabActive, clip);
    if (FInformations->Visible && !FInformations->Items.empty())
        FInformations->Paint(p, FHideDeceased, tabActive, clip);
    if (FGraves->Visible)
        FGraves->Paint(p, FHideDeceased, tabActive, clip);
    FExtraTabs.Paint(p, FActiveExtraTab, FEnv.background, height());
    if (FGraves->AddButton)
        FGraves->PaintHints(p, FHideDeceased);
    if (FInformations->AddButton)
        FInformations->PaintHints(p, FHideDeceased);
    if (FHolders->AddButton || FHolders->HasDeadButton)
        FHolders->PaintHints(p, FHideDeceased);
    if (!FGraves->AddButton)
        for (const auto& g : FGraves->Graves)
            g->PaintHints(p, FHideDeceased);
    if (FAnimation && !FAnimPicture.isNull()) {
        // The picture advances 2 pixels per paint, not per timer tick, so a repaint caused by
        // hovering also moves it.
        FAnimX -= 2;
        p.drawImage(FAnimX, FAnimY, FAnimPicture);
        // The reflection: the painted image below the layout height, flipped and fading.
        const int rest = height() - FLayoutHeight;
        if (rest > 0) {
            // Mirroring the laid-out part puts the row just above the layout height first, so the
            // reflection joins the image at its edge.
            QImage copy = FBitmap.copy(0, 0, width(), FLayoutHeight).mirrored(false, true).copy(0, 0, width(), rest);
            // The bitmap is RGB32, which ignores alpha; the fade written below needs a format that
            // keeps it.
            copy = copy.convertToFormat(QImage::Format_ARGB32);
            const int fadeEnd = std::max(1, copy.height() * 2 / 3);
            for (int y = 0; y < copy.height(); ++y) {
                // Half opaque at the top, fading to nothing after two thirds. With 200 rows
                // fadeEnd is 133: row 0 has alpha 128, row 66 has 65, and rows from 133 on are
                // fully transparent.
                const int alpha = y < fadeEnd ? 128 - 128 * y / fadeEnd : 0;
                auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x)
                    line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
            }
            p.drawImage(0, FLayoutHeight, copy);
        }
    }
}

QImage TResume::Render() {
    // The bitmap follows the widget size but is at least 1 x 1, since QPainter cannot paint on an
    // empty image.
    if (FBitmap.size() != size())
        FBitmap = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&FBitmap);
    paintAll(p);
    return FBitmap;
}

// The whole panel is redrawn whatever region was asked for. The detour through FBitmap is also
// what lets paintAll read back its own pixels for the reflection.
void TResume::paintEvent(QPaintEvent*) {
    Render();
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

void TResume::resizeEvent(QResizeEvent*) {
    DoLayout();
}

// ---- messages -----------------------------------------------------------------------------

void TResume::send(winmsg::UINT msg, qint64 wParam, qint64 lParam) {
    // Without a valid host window the message is dropped, and the panel goes on working.
    if (FHostWindow != 0 && winmsg::IsWindow(FHostWindow))
        winmsg::SendMessage(FHostWindow, msg, winmsg::WPARAM(intptr_t(wParam)), winmsg::LPARAM(lParam));
}

// Sends a tab request once per change; -1 asks for the main view instead of an extra tab.
void TResume::sendTab(int value) {
    if (value == FLastSentTab)
        return;
    FLastSentTab = value;
    send(WM_TABREQUEST, 0, value);
}

// The kind is a button code plus the list kind: 65536 for add, 131072 for open. The add button of
// grave 7 thus sends 65538 with 7, and its open button 131074 with 7. Both values are kept because
// a popup choice made with no card hovered refers to them.
void TResume::sendButton(int kind, int param) {
    FLastButtonKind = kind;
    FLastButtonParam = param;
    send(WM_CARDCLICK, kind, param);
}

// Information cards are identified by their own code, other cards by their kind, so a holder gives
// 0 and a dead 2.
int TResume::cardValue(const TGraphItem* card) const {
    return card->Kind == ikInformation ? card->Code : card->Kind;
}

// ---- mouse --------------------------------------------------------------------------------

TGraphItemList* TResume::boxAt(int x, int y) const {
    // The informations box starts 25 above the bottom of the holders box, so its tab is tested
    // first; otherwise the holders would claim that area.
    if (FInformations->Visible && FInformations->TabAt(x, y))
        return FInformations.get();
    for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()})
        if (b->BoxAt(x, y))
            return b;
    return nullptr;
}

// Recomputes everything that depends on the pointer: button hover, card hover, drag scrolling and
// cursor. mouseDown and mouseUp call it too, and it repaints only if something changed.
void TResume::mouseMove(int x, int y) {
    bool changed = false;
    // The compound assignment doesn't short-circuit, so each box updates its hover flags even
    // after an earlier one reported a change.
    for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()})
        changed |= b->RefreshHover(x, y);
    bool hand = false;
    bool scrollable = false;
    FDragScrolling = false;
    const bool tabActive = FActiveExtraTab >= 0;
    if (tabActive && (FHolders->TabAt(x, y) || FGraves->TabAt(x, y))) {
        hand = true;
    } else if (FExtraTabs.InStrip(x, y)) {
        const int t = FExtraTabs.TabAt(x, y);
        hand = t >= 0 && t != FActiveExtraTab;
    } else {
        TGraphItemList* box = boxAt(x, y);
        TGraphItem* card = nullptr;
        if (box && !tabActive) {
            scrollable = box->Scrollable;
            card = box->CardAt(x, y);
        }
        // A press on a card needs 7 pixels of vertical travel before it becomes a drag; a press
        // elsewhere in a scrollable box drags at once. Pressed at y 100 on a card, 105 does
        // nothing, 107 scrolls by 7 and moves the press point there, and 109 then scrolls by 2.
        if (box && scrollable && FMouseDown &&
            !(FPressedCard && std::abs(y - FPressPoint.y()) < 7)) {
            FPressedCard = nullptr;
            if (box->Scroll(y - FPressPoint.y()))
                changed = true;
            FPressPoint = QPoint(x, y);
            // Dropping the card clears the hover below, so releasing the button after a drag
            // doesn't count as a click.
            card = nullptr;
            FDragScrolling = true;
        }
        for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()})
            hand |= b->AnyButtonHovered();
        TGraphItem* hovered = card;
        // Id 0, or code 0 on an information card, marks a card that can't be clicked: it never
        // becomes the hovered card, which the click and right-press messages depend on.
        if (hovered && (hovered->Id == 0 || (hovered->Kind == ikInformation && hovered->Code == 0)))
            hovered = nullptr;
        if (hovered != g_HoveredCard) {
            g_HoveredCard = hovered;
            changed = true;
        }
    }
    const bool clicks = !FEnv.clicksDisabled;
    // Clickable targets win over the drag cursor, which wins over the hovered card; the open
    // scroll hand appears where the box can scroll and no card can be clicked.
    if (hand && clicks)
        setCursor(LibraryCursor(crHandOver));
    else if (FDragScrolling)
        setCursor(LibraryCursor(crScrollHandHld));
    else if (!g_HoveredCard || !clicks)
        setCursor(scrollable ? LibraryCursor(crScrollHand) : QCursor(Qt::ArrowCursor));
    else
        setCursor(LibraryCursor(crHandOver));
    if (changed)
        Repaint();
}

void TResume::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    setFocus();
    const bool ctrl = (mods & Qt::ControlModifier) || KeyHeld(Qt::Key_Control);
    const bool shift = (mods & Qt::ShiftModifier) || KeyHeld(Qt::Key_Shift);
    // The longer combination is tested first, because it also satisfies the Control test that
    // opens the diagnostic box.
    if (button == Qt::MiddleButton && ctrl && shift && KeyHeld(Qt::Key_F1))
        toggleAnimation();
    else if (button == Qt::MiddleButton && ctrl)
        showDiagnostic();
    // Press state must be set before mouseMove runs. With no card under the pointer in a
    // scrollable box, that call scrolls by 0 and shows the holding hand straight away.
    FMouseDown = true;
    FPressPoint = QPoint(x, y);
    TGraphItemList* box = boxAt(x, y);
    FPressedCard = box && FActiveExtraTab < 0 ? box->CardAt(x, y) : nullptr;
    mouseMove(x, y);
    if (button == Qt::RightButton && FPressedCard && !FEnv.clicksDisabled && g_HoveredCard)
        send(WM_CARDRIGHTPRESS, cardValue(g_HoveredCard), g_HoveredCard->Id);
}

void TResume::mouseUp(Qt::MouseButton button, int x, int y) {
    // Reset first, so that the closing mouseMove refreshes the hover and doesn't scroll.
    FMouseDown = false;
    const bool clicks = !FEnv.clicksDisabled;
    bool done = false;
    if (button == Qt::LeftButton && clicks) {
        for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()}) {
            if (b->FullHovered && b->Visible) {
                // An active extra tab is asked to give way before the box changes size.
                if (FActiveExtraTab >= 0)
                    sendTab(-1);
                toggleMaximized(b);
                done = true;
                break;
            }
        }
    }
    // At most one action runs per release. The tab tests come before the card test, and cards
    // don't react while an extra tab is active.
    if (button == Qt::LeftButton && clicks && !done) {
        if (FActiveExtraTab >= 0 && (FHolders->TabAt(x, y) || FGraves->TabAt(x, y))) {
            sendTab(-1);
        } else if (FExtraTabs.InStrip(x, y)) {
            const int t = FExtraTabs.TabAt(x, y);
            if (t >= 0 && t != FActiveExtraTab)
                sendTab(t);
        } else if (g_HoveredCard && FActiveExtraTab < 0) {
            send(WM_CARDCLICK, cardValue(g_HoveredCard), g_HoveredCard->Id);
        } else if (FHolders->AddHovered) {
            sendButton(65536 + 0, 0);
        } else if (FHolders->DeadHovered) {
            toggleHideDeceased();
        } else if (FInformations->AddHovered) {
            sendButton(65536 + 3, 0);
        } else if (FGraves->AddHovered) {
            sendButton(65536 + 1, 0);
        } else if (TGraphItemList* g = FGraves->HoveredGraveAdd()) {
            sendButton(65536 + 2, g->GraveId);
        } else if (TGraphItemList* g = FGraves->HoveredGraveOpen()) {
            sendButton(131072 + 2, g->GraveId);
        }
        FPressedCard = nullptr;
    }
    // The actions above may have moved, hidden or resized boxes under a pointer that stands still,
    // so hover and cursor are computed again.
    mouseMove(x, y);
}

void TResume::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    mouseMove(pos.x(), pos.y());
}

void TResume::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    mouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TResume::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    mouseUp(e->button(), pos.x(), pos.y());
}

void TResume::wheelEvent(QWheelEvent* e) {
    // Accepted even outside the boxes, so the wheel doesn't scroll a parent widget.
    e->accept();
    const QPoint pos = e->position().toPoint();
    TGraphItemList* box = nullptr;
    for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()})
        if (b->BoxAt(pos.x(), pos.y())) {
            box = b;
            break;
        }
    if (!box)
        return;
    // A fixed step in the direction of the wheel; the size of the angle is ignored.
    const int delta = e->angleDelta().y() < 0 ? -10 : 10;
    if (box->Scroll(delta))
        Repaint();
}

void TResume::leaveEvent(QEvent*) {
    // Ends a drag but leaves g_HoveredCard alone: a popup choice reads it after the pointer has
    // moved from the panel to the menu.
    FMouseDown = false;
    Repaint();
}

// ---- toggles ------------------------------------------------------------------------------

void TResume::hideDeceasedHolders() {
    // Moves deceased holders out of the box without laying out, which is left to the callers.
    // Separators and living holders stay.
    auto& items = FHolders->Items;
    // Runs backwards so that an erase doesn't shift the items still to be visited.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        if (items[size_t(i)]->Kind == ikHolder && items[size_t(i)]->Deceased) {
            if (g_HoveredCard == items[size_t(i)].get())
                g_HoveredCard = nullptr;
            if (FPressedCard == items[size_t(i)].get())
                FPressedCard = nullptr;
            FHiddenHolders.push_back(std::move(items[size_t(i)]));
            items.erase(items.begin() + i);
        }
    }
}

void TResume::toggleHideDeceased() {
    FHideDeceased = !FHideDeceased;
    if (FHideDeceased) {
        hideDeceasedHolders();
    } else {
        for (auto& c : FHiddenHolders)
            FHolders->Items.push_back(std::move(c));
        FHiddenHolders.clear();
        // Hidden cards were collected from the end. With keys 0 to 3 and cards 1 and 3 deceased,
        // the list is now 0, 2, 3, 1, and sorting restores 0, 1, 2, 3.
        std::stable_sort(FHolders->Items.begin(), FHolders->Items.end(),
                         [](const auto& a, const auto& b) { return a->SortKey < b->SortKey; });
    }
    // The widest card may have come or gone, so the card width is recomputed before the boxes
    // share out the height again.
    FHolders->CardsChanged();
    DoLayout();
    Repaint();
}

void TResume::toggleMaximized(TGraphItemList* box) {
    // A second click on the maximized box's button restores the normal view, with the three boxes
    // and the extra tabs visible.
    FMaximized = FMaximized == box ? nullptr : box;
    FExtraTabs.Visible = !FMaximized;
    for (TGraphItemList* b : {FHolders.get(), FInformations.get(), FGraves.get()}) {
        b->SetMaximized(b == FMaximized);
        b->Visible = !FMaximized || b == FMaximized;
    }
    DoLayout();
    Repaint();
}

void TResume::toggleAnimation() {
    if (!FAnimation) {
        FAnimation = true;
        // Must come after FAnimation is set and before FAnimY is computed, as it reduces
        // FLayoutHeight, on which the picture stands.
        DoLayout();
        FAnimPicture = QImage(QStringLiteral(":/summarypane/Death.png"));
        FAnimX = width() - FAnimPicture.width();
        FAnimY = FLayoutHeight - FAnimPicture.height();
        FAnimFrame = 0;
        FAnimTimer = new QTimer(this);
        FAnimTimer->setInterval(24);
        connect(FAnimTimer, &QTimer::timeout, this, [this] {
            // The tick just asks for a paint; paintAll moves the picture. Starting at 900, it
            // passes -50 after 476 paints, about 11 seconds at 24 ms.
            Repaint();
            if (FAnimX < -50)
                toggleAnimation();
        });
        FAnimTimer->start();
    } else {
        FAnimation = false;
        if (FAnimTimer) {
            FAnimTimer->stop();
            // This branch can run inside the timer's own timeout signal, where deleting the sender
            // directly would be unsafe.
            FAnimTimer->deleteLater();
            FAnimTimer = nullptr;
        }
        FAnimPicture = QImage();
        DoLayout();
        Repaint();
    }
}

// One line per grave, followed by one per card in it, so stored positions can be compared with the
// depths text.
QString TResume::DiagnosticText() const {
    QStringList lines;
    for (const auto& g : FGraves->Graves) {
        lines << QStringLiteral("Grave") + QStringLiteral(" Codif : ") + g->Codification +
                     QStringLiteral(" Schema : ") + g->Depths;
        for (const auto& c : g->Items)
            lines << QStringLiteral("Dead") + QStringLiteral(" LastName : ") + c->LastName +
                         QStringLiteral(" PosInSchema : %1,%2").arg(c->Column).arg(c->Level);
    }
    return lines.join(QLatin1Char('\n'));
}

void TResume::showDiagnostic() {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), DiagnosticText(), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("DiagnosticBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so mouseDown completes normally; the box frees itself when closed.
    box->open();
}

// ---- popup menu ---------------------------------------------------------------------------

void TResume::ShowPopupMenu(const QString& items) {
    // Takes entries of the form "tag=caption" separated by semicolons. "5=Ouvrir;6=-Fermer" gives
    // an enabled entry with tag 5 and a disabled one with tag 6, whose dash stays visible. Empty
    // entries are skipped, a missing "=" leaves the caption empty, and a tag that isn't a number
    // becomes 0.
    FPopupMenu->clear();
    FPopupMenu->setStyleSheet(QStringLiteral(
        "QMenu { background: white; font-family: Arial; font-size: 10pt; }"
        "QMenu::item { padding: 3px 15px 3px 3px; color: black; background: white; }"
        "QMenu::item:selected:enabled { color: white; background: qlineargradient(x1:0, y1:0, "
        "x2:1, y2:0, stop:0 rgb(17, 92, 209), stop:1 rgb(81, 153, 230)); }"
        "QMenu::item:disabled { color: gray; }"));
    for (const QString& item : items.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString tagText = eq < 0 ? item : item.left(eq);
        const QString caption = eq < 0 ? QString() : item.mid(eq + 1);
        bool ok = false;
        int tag = tagText.trimmed().toInt(&ok);
        if (!ok)
            tag = 0;
        QString shown = caption;
        // Qt reads a single ampersand as a shortcut marker; doubling it shows the character.
        shown.replace(QLatin1String("&"), QLatin1String("&&"));
        QAction* action = FPopupMenu->addAction(shown);
        action->setEnabled(!caption.startsWith(QLatin1Char('-')));
        connect(action, &QAction::triggered, this, [this, tag] {
            // The target is read when the entry is chosen, not when the menu opens; with no
            // hovered card, the last clicked button stands in.
            const TGraphItem* card = g_HoveredCard;
            // The tag sits above the low 16 bits: tag 5 on an information card with code 12 gives
            // 327680 + 12 = 327692.
            const qint64 w = qint64(tag) * 65536 + (card ? cardValue(card) : FLastButtonKind);
            send(WM_POPUPCHOICE, w, card ? card->Id : FLastButtonParam);
        });
    }
    // popup() doesn't block. The offset opens the menu with the pointer already 10 pixels inside
    // it.
    FPopupMenu->popup(QCursor::pos() - QPoint(10, 10));
}

} // namespace summarypane
