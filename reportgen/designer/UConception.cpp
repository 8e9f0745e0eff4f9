/*
 * Runs the report designer window: it shows one page of the document at a time, lets the user
 * create, select, move, resize and edit objects in the bands of its sections, and carries out the
 * menu, page, section and file commands. The document model holds centimetres, with an object's
 * top counted from its band, while the controls on the surface hold pixels. ShowPage is the
 * centre: it drops the handles and controls and builds them again from the model, so commands
 * change the model first and then call it. The selection lives in the handles (Poignee1), and
 * SyncSelection keeps the explorer list and ActiveObjet in step with it. Conditions name pages,
 * sections and bands by path, so commands that renumber or rename these also rewrite the paths.
 */
#include "UConception.h"

#include "ColorBtn.h"
#include "NumEdit.h"
#include "Poignee.h"
#include "Ruler.h"
#include "UDesignerForms.h"
#include "UEdit.h"
#include "UEngineServices.h"
#include "UEtaFile.h"
#include "UFApropos.h"
#include "UFAssist.h"
#include "UFBiblio.h"
#include "UFEtiquette.h"
#include "UFGesCondi.h"
#include "UFListe.h"
#include "UFOptions.h"
#include "UFPropBande.h"
#include "UFPropPage.h"
#include "UFScriptGlobal.h"
#include "UFSection.h"
#include "UFSupSec.h"
#include "UFinfos.h"
#include "UGlobals.h"
#include "ULocalizer.h"
#include "UMenuTable.h"
#include "UObjControls.h"
#include "UObjectActions.h"
#include "UObjetKinds.h"
#include "UObjetLibrary.h"
#include "UObjetProps.h"
#include "UOptions.h"
#include "UPrintersInfo.h"
#include "URoutines.h"
#include "URuptures.h"
#include "UTrace.h"
#include "UTroubleshooting.h"

#include "Dialogs.h"
#include "RichText.h"
#include "Registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QAbstractTextDocumentLayout>
#include <QTextEdit>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace reportgen {

// ---------------------------------------------------------------------------------------------
// Rules without windows

double ClampBandHeight(double requested, double lowest, double freeHeight, double current) {
    // The limits apply from the inside out, so the later ones win: first the lowest object, then
    // the room on the page, and last a floor of 0.3 cm. With requested 5, lowest 2, freeHeight 1.5
    // and current 3, the result is min(5, 4.5) = 4.5; with requested 1 it is 2. The current height
    // is added to the free height because the band's own space is already counted as used.
    return std::max(std::min(std::max(requested, lowest), freeHeight + current), 0.3);
}

// Height in cm still unused between the top and bottom margins. A collapsed list section counts as
// 1.0 cm whatever its bands add up to, the same figure the drawing and hit tests use. A 29.7 cm
// sheet with 1.0 cm margins and 20 cm of sections leaves 7.7. The result is negative when the
// sections are already taller than the room.
double FreePageHeight(const TPage& page) {
    double used = 0.0;
    for (const auto& s : page.Sections)
        used += IsCollapsedListSection(s.get()) ? 1.0 : s->BandsHeight();
    return page.PaperHeight - page.TopMargin - page.BottomMargin - used;
}

// Bottom edge of the lowest object in the band, in cm from the band's top; 0 for a band without
// objects. SetBandHeight takes it as the least height so that a shrinking band does not cut its
// objects.
double LowestObjetInBand(const TDocument& document, int pageIndex, int section, int band) {
    double lowest = 0.0;
    for (const auto& o : document.Objets) {
        if (o->PageIndex == pageIndex && o->SectionIndex == section && o->BandIndex == band)
            lowest = std::max(lowest, o->Top + o->Height);
    }
    return lowest;
}

// Pulls a rectangle back when it passes the right or bottom edge of the band, moving it before it
// shrinks it. With a band 700 wide starting at 0, a rectangle at x 650 and 100 wide moves to x
// 600; one 800 wide goes to x 0 with a width of 700. It expects a rectangle that starts inside the
// band, as the near edges are not tested.
QRect FitInBand(QRect r, const QRect& band) {
    const int right = band.x() + band.width();
    if (r.x() + r.width() > right) {
        if (right < r.width()) {
            r.moveLeft(0);
            r.setWidth(right);
        } else {
            r.moveLeft(right - r.width());
        }
    }
    const int bottom = band.y() + band.height();
    if (r.y() + r.height() > bottom) {
        if (bottom < r.height()) {
            r.moveTop(0);
            r.setHeight(bottom);
        } else {
            r.moveTop(bottom - r.height());
        }
    }
    return r;
}

// On a label page (Mode 1) the surface is a single label, and the right margin field holds the
// spacing between labels, so the width comes from the label and not from the paper and margins.
double UsableWidth(const TPage& page) {
    if (page.Mode == 1)
        return page.LabelWidth;
    return page.PaperWidth - page.LeftMargin - page.RightMargin;
}

// Takes the value of a position field in millimetres and returns it in centimetres, held inside
// the band. With a usable width of 19 and an object 4 wide, the left edge may reach 150 mm, so 170
// gives 15.0. The limit for a size depends on the object's present left or top, and the limit for
// a position on its present size, so only one field is to be changed at a time.
double ClampPositionField(TPosField field, double v, const TObjet& o, double usable,
                          double bandHeight) {
    auto clamp = [](double value, double low, double high) {
        return std::min(std::max(value, low), high);
    };
    switch (field) {
    case pfLeft:
        return clamp(v, 0.0, std::round((usable - o.Width) * 10)) / 10.0;
    case pfTop:
        return clamp(v, 0.0, std::round((bandHeight - o.Height) * 10)) / 10.0;
    case pfWidth:
        // Sizes have a floor of 3 mm, but the upper limit is applied last: when less than 3 mm
        // remain to the right of the object, that smaller room wins.
        return clamp(v, 3.0, std::round((usable - o.Left) * 10)) / 10.0;
    case pfHeight:
        return clamp(v, 3.0, std::round((bandHeight - o.Top) * 10)) / 10.0;
    }
    return v / 10.0;
}

namespace {

// Targets of levels 0 to 2 of every condition: global ones and the objects' own.
template <class F> void ForEachTarget(TDocument& document, F f) {
    // Branches of kind 3 are passed over, so their text is left as it is even when it looks like a
    // path. Each remaining text is handed over by reference, which lets the callers rewrite it in
    // place.
    auto visit = [&](TCond& c) {
        if (c.ThenKind != 3)
            f(c.ThenText);
        if (c.ElseKind != 3)
            f(c.ElseText);
    };
    for (auto& c : document.GlobalConds)
        visit(*c);
    for (auto& o : document.Objets)
        for (auto& c : o->Conds)
            visit(*c);
}

// "\Page n\Section\Band" split into its items (the leading backslash gives an empty first).
QStringList Items(const QString& path) {
    return path.split(QLatin1Char('\\'));
}

// Gives the page number as written in the path, counted from 1, or 0 when the path names no page.
// "\Page 3\Corps" splits into an empty item, "Page 3" and "Corps", and gives 3; "\Page x" gives 0
// because the number does not parse. A result above 0 also assures the callers that items[1]
// exists.
int PageNumberOf(const QStringList& items) {
    if (items.size() < 2 || !items[1].startsWith(QStringLiteral("Page ")))
        return 0;
    bool ok = false;
    const int n = items[1].mid(5).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// fromIndex counts pages from 0 while the paths count from 1. Inserting before index 1 is called
// with (1, +1): "Page 2" becomes "Page 3" and "Page 1" stays. Deleting index 1 is called with (2,
// -1): "Page 3" becomes "Page 2".
void RenumberPageTargets(TDocument& document, int fromIndex, int delta) {
    ForEachTarget(document, [&](QString& path) {
        QStringList items = Items(path);
        const int n = PageNumberOf(items);
        if (n > 0 && n - 1 >= fromIndex) {
            items[1] = QStringLiteral("Page %1").arg(n + delta);
            path = items.join(QLatin1Char('\\'));
        }
    });
}

// Both directions are handled in one pass over the targets. Two successive renumberings would not
// do, since the targets moved by the first would be caught and moved back by the second. With a =
// 0 and b = 1, "Page 1" becomes "Page 2" and the reverse.
void SwapPageTargets(TDocument& document, int a, int b) {
    ForEachTarget(document, [&](QString& path) {
        QStringList items = Items(path);
        const int n = PageNumberOf(items);
        if (n == a + 1 || n == b + 1) {
            items[1] = QStringLiteral("Page %1").arg(n == a + 1 ? b + 1 : a + 1);
            path = items.join(QLatin1Char('\\'));
        }
    });
}

// Only targets on this page whose third item is the old name are touched, without regard to case,
// and what follows the section in the path is kept. Section names may repeat from one page to
// another, hence the test of the page.
void RenameSectionTargets(TDocument& document, int pageIndex, const QString& oldName,
                          const QString& newName) {
    ForEachTarget(document, [&](QString& path) {
        QStringList items = Items(path);
        if (PageNumberOf(items) == pageIndex + 1 && items.size() > 2 &&
            items[2].compare(oldName, Qt::CaseInsensitive) == 0) {
            items[2] = newName;
            path = items.join(QLatin1Char('\\'));
        }
    });
}

// The section argument must be the name the paths hold at the time of the call. A renamed section
// therefore has to pass through RenameSectionTargets first, or its bands are no longer found here.
void RenameBandTargets(TDocument& document, int pageIndex, const QString& section,
                       const QString& oldName, const QString& newName) {
    ForEachTarget(document, [&](QString& path) {
        QStringList items = Items(path);
        if (PageNumberOf(items) == pageIndex + 1 && items.size() > 3 &&
            items[2].compare(section, Qt::CaseInsensitive) == 0 &&
            items[3].compare(oldName, Qt::CaseInsensitive) == 0) {
            items[3] = newName;
            path = items.join(QLatin1Char('\\'));
        }
    });
}

// Objects refer to their section by index, so removing a section moves the later ones down: after
// deleting section 1, an object of section 2 belongs to section 1. The objects of the deleted
// section itself must be gone already, because they are not shifted and would join the section
// that takes its place.
void ShiftObjetsAfterSection(TDocument& document, int pageIndex, int deleted) {
    for (auto& o : document.Objets) {
        if (o->PageIndex == pageIndex && o->SectionIndex > deleted)
            --o->SectionIndex;
    }
}

// Arranges a group around its first object, which is the reference and moves only for the two
// centring cases. All values are in cm, tops being relative to the band; usable and bandHeight
// keep the others within the right and bottom edges. The caller must copy the new fields to the
// controls afterwards.
void ArrangeObjets(TArrange how, const std::vector<TObjet*>& objets, double usable,
                   double bandHeight) {
    if (objets.empty())
        return;
    const TObjet& ref = *objets.front();
    double running = how == arSideBySideH ? ref.Left + ref.Width : ref.Top + ref.Height;
    for (size_t i = 0; i < objets.size(); ++i) {
        TObjet& o = *objets[i];
        const bool isRef = i == 0;
        switch (how) {
        case arTops:
            if (!isRef)
                o.Top = std::min(ref.Top, bandHeight - o.Height);
            break;
        case arBottoms:
            if (!isRef)
                o.Top = std::max(0.0, ref.Top + ref.Height - o.Height);
            break;
        case arLefts:
            if (!isRef)
                o.Left = std::min(usable - o.Width, ref.Left);
            break;
        case arRights:
            if (!isRef)
                o.Left = std::max(0.0, ref.Left + ref.Width - o.Width);
            break;
        case arCentreH:
            o.Left = usable / 2 - o.Width / 2;
            break;
        case arCentreV:
            o.Top = bandHeight / 2 - o.Height / 2;
            break;
        // Each object starts where the previous one ended, without passing the right edge. With a
        // reference at 2 that is 3 wide, the next (4 wide) goes to 5 and the one after should go
        // to 9; if the usable width is 10 and that object is 3 wide, it is put at 7 and overlaps
        // its neighbour.
        case arSideBySideH:
            if (!isRef) {
                o.Left = std::min(usable - o.Width, running);
                running += o.Width;
            }
            break;
        case arSideBySideV:
            if (!isRef) {
                // The first object that no longer fits goes to the bottom of the band, and running
                // is set to the band's height so that those after it go to the bottom as well
                // instead of filling gaps out of order.
                if (running + o.Height <= bandHeight) {
                    o.Top = running;
                    running += o.Height;
                } else {
                    o.Top = bandHeight - o.Height;
                    running = bandHeight;
                }
            }
            break;
        case arSameWidth:
            if (!isRef)
                o.Width = std::min(usable - o.Left, ref.Width);
            break;
        // Heights are matched only inside the reference's own band, because bandHeight is that
        // band's height and says nothing about the room in another one.
        case arSameHeight:
            if (!isRef && o.SectionIndex == ref.SectionIndex && o.BandIndex == ref.BandIndex)
                o.Height = std::min(bandHeight - o.Top, ref.Height);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Surface

TDesignSurface::TDesignSurface(TFConception* owner, QWidget* parent)
    : QWidget(parent), m_owner(owner) {
    // Mouse tracking reports moves without a button pressed, which the ruler marks and the resize
    // cursor over band edges depend on. The surface needs no automatic background, as DrawPage
    // fills it in white.
    setObjectName(QStringLiteral("Pnl_ZUtil"));
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void TDesignSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_owner->DrawPage(painter);
}

// The layer covers the whole surface and lies above the objects, so it must let the mouse through:
// without the transparent attribute it would take the clicks meant for the objects and the bands.
TCaptionLayer::TCaptionLayer(TFConception* owner, QWidget* surface)
    : QWidget(surface), m_owner(owner) {
    setObjectName(QStringLiteral("CaptionLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void TCaptionLayer::paintEvent(QPaintEvent*) {
    TPage* page = m_owner->ActivePage();
    if (!page)
        return;
    QPainter painter(this);
    for (int i = 0; i < int(page->Sections.size()); ++i)
        m_owner->DrawSectionCaptions(painter, i);
}

void TDesignSurface::mousePressEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseDown(e);
}
void TDesignSurface::mouseMoveEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseMove(e->position().toPoint(), e->buttons());
}
void TDesignSurface::mouseReleaseEvent(QMouseEvent* e) {
    m_owner->SurfaceMouseUp(e);
}

// ---------------------------------------------------------------------------------------------
// Window

namespace {

const QColor kBarColour(57, 125, 188);
TFConception* g_designer = nullptr;

// The model is in centimetres and the widgets in whole pixels, both converted at DesignerDpi(). A
// value taken to pixels and back can differ a little from the original, so the model's figures are
// read back from a control only after a real move.
int Px(double cm) {
    return CmToPixels(DesignerDpi(), cm);
}
double Cm(int px) {
    return PixelsToCm(px, DesignerDpi());
}

// Our own glyphs: a letter or sign drawn on a tinted square.
QImage Glyph(const QString& text, const QColor& colour) {
    // Draws the icon in memory, so the buttons need no image files. A text of more than one sign
    // gets the smaller font to fit the 20 pixel square.
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, 18, 18), 3, 3);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(text.size() > 1 ? 9 : 12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, text);
    return img;
}

TColorBtn* FlatButton(QWidget* parent, const QString& name, const QString& hint,
                      const QString& glyph, const QColor& colour, int w = 28, int h = 23) {
    auto* b = new TColorBtn(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedSize(w, h);
    b->SetGlyph(Glyph(glyph, colour));
    return b;
}

// Index 0 is the anchor mark, 1 to 3 the object types, and 4 to 6 the same letters in grey for
// hidden objects, which is why callers add 3 to the type when Visible is false. The index is not
// checked and must stay within 0 to 6.
QImage TypeIcon(int index) {
    static const char* letters[] = {"@", "T", "I", "S", "T", "I", "S"};
    const QColor colour = index == 0   ? QColor(200, 120, 0)
                          : index >= 4 ? QColor(160, 160, 160)
                                       : QColor(57, 125, 188);
    QImage img(13, 13, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(0, 0, 13, 13);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 13, 13), Qt::AlignCenter, QLatin1String(letters[index]));
    return img;
}

// Explorer rows drawn from their object, so a hidden or re-anchored object shows it at once.
class TExplorerDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Reads the object itself through the pointer stored in the row at each paint. The row does
    // not own the object, so the list has to be emptied or the row removed before the object is
    // painted again after its deletion. The text starts 18 pixels in, leaving room for the 13
    // pixel icon.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? QColor(128, 164, 208) : option.palette.base().color());
        const auto* o = static_cast<const TObjet*>(index.data(Qt::UserRole).value<void*>());
        p->setPen(option.palette.text().color());
        p->drawText(option.rect.adjusted(18, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data(Qt::DisplayRole).toString());
        if (o) {
            const int top = option.rect.top() + (option.rect.height() - 13) / 2;
            if (o->Anchor != kNoAnchor) {
                const int right = option.widget ? option.widget->width() : option.rect.right();
                p->drawImage(QPoint(right - 34, top), TypeIcon(0));
            }
            const int type = KindOf(*o).IconType();
            p->drawImage(QPoint(option.rect.left() + 2, top), TypeIcon(type + (o->Visible ? 0 : 3)));
        }
        p->restore();
    }
    // The added 18 pixels match the text offset used in paint, and the fixed height of 15 suits
    // both the 13 pixel icons and the list's uniform row sizes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 18, 15);
    }
};

// A status panel keeps its width while there is room and gives it up on a narrow screen, down to
// its text's.
class ShrinkingPanel : public QLabel {
public:
    ShrinkingPanel(int width, QWidget* parent) : QLabel(parent), m_width(width) {}
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    // A label normally asks for at least the width of its text. Capping that at the panel's own
    // width keeps a long report path in the status bar from forcing the whole window wider.
    QSize minimumSizeHint() const override {
        return QLabel::minimumSizeHint().boundedTo({m_width, QWIDGETSIZE_MAX});
    }

private:
    int m_width;
};

QString ScreenshotPath() {
    return qEnvironmentVariable("KALMORA_SCREENSHOT");
}

} // namespace

// Builds the window from top to bottom, and the order counts. The surface and its handles come
// first, since the explorer and the object menu use them; the menus come after the buttons their
// commands click. The first page is shown once all of these exist, because ShowPage fills the
// list, the status panels and the page field.
TFConception::TFConception(QWidget* parent, TDocument& document, TReportData& data, TParam& param,
                           St_Options& options)
    : QDialog(parent), m_document(document), m_data(data), m_param(param), m_options(options) {
    g_designer = this;
    setObjectName(QStringLiteral("FConception"));
    setWindowTitle(QStringLiteral("Editeur d'états"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    InitForm(param, this);
    resize(1180, 860);

    // A main window placed inside the dialog as a plain widget gives it a menu bar, tool bar,
    // docks and status bar, while the dialog keeps its modal exec and its result.
    Frame = new QMainWindow(nullptr, Qt::Widget);
    Frame->setParent(this);
    Frame->setDockOptions(QMainWindow::AnimatedDocks);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame);

    Poignee1 = nullptr;
    BuildSurface();
    BuildToolBar();
    BuildExplorer();
    BuildMenus();

    StatusBar = new QStatusBar(Frame);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setAutoFillBackground(true);
    QPalette sp = StatusBar->palette();
    sp.setColor(QPalette::Window, kBarColour);
    StatusBar->setPalette(sp);
    const int widths[3] = {250, 100, 450};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new ShrinkingPanel(widths[i], StatusBar);
        StatusPanels[i]->setStyleSheet(
            QStringLiteral("color: white; font-weight: bold; padding-left: 4px;"));
        StatusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    // The filter is there for the double click on the status bar, which switches the last panel
    // between the report's title and its path in eventFilter.
    StatusBar->installEventFilter(this);
    bt_Ferme =
        FlatButton(StatusBar, QStringLiteral("bt_Ferme"), QStringLiteral("Quitter reportgen"),
                   QStringLiteral("X"), QColor(200, 60, 60), 40, 20);
    StatusBar->addPermanentWidget(bt_Ferme);
    connect(bt_Ferme, &TColorBtn::clicked, this, &QDialog::reject);
    Frame->setStatusBar(StatusBar);

    // The save button follows the modified state while the window lives.
    EngineServices().SetSaveButtonHandler(
        [this](bool modified) { bt_Enreg->setEnabled(modified); });
    // Lets code outside the window take an object's row out of the explorer by name. The loop runs
    // backwards because each removal shifts the rows after it. The handler holds this window, so
    // the destructor has to clear it.
    SetObjetListRemover([this](const QString& name) {
        for (int i = Li_Objets->count() - 1; i >= 0; --i) {
            if (Li_Objets->item(i)->text() == name)
                delete Li_Objets->takeItem(i);
        }
    });
    bt_Enreg->setEnabled(m_document.Modified);

    ShowPage(0);
    m_undo = {};
    ApplyDroits(m_param, this);

    // ShowWithWizard starts this timer just before exec, so the wizard opens from the dialog's own
    // event loop, over a designer that is already running, rather than before it is shown.
    m_timerWiz = new QTimer(this);
    m_timerWiz->setInterval(10);
    m_timerWiz->setSingleShot(true);
    connect(m_timerWiz, &QTimer::timeout, this, [this] {
        m_timerWiz->stop();
        btAssist->Click();
    });
    // After the layout: its minimum size counts too. The surface scrolls by itself and the
    // tool bar shrinks, so the window needs only its minimum.
    dialogs::FitToScreen(this, dialogs::FitContent::Minimum);
}

// The two callbacks registered by the constructor hold this window and are emptied first. The
// handles then let go of their controls before FreeControls deletes those controls, so that they
// never hold a deleted widget.
TFConception::~TFConception() {
    if (g_designer == this)
        g_designer = nullptr;
    EngineServices().SetSaveButtonHandler({});
    SetObjetListRemover({});
    // Released, the handles have no parent left to take them down with the window.
    if (Poignee1) {
        Poignee1->DecrocheTout();
        delete Poignee1;
        Poignee1 = nullptr;
    }
    FreeControls();
}

// Nests the widgets: the grey background holds the rulers and the sheet, the sheet holds the
// usable area, and that area is the parent of the objects, the caption layer and the handles. No
// sizes are given here; DrawPage sets them from the active page, which is why the scroll area must
// not resize its content itself.
void TFConception::BuildSurface() {
    ScrollBox = new QScrollArea(Frame);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->verticalScrollBar()->setSingleStep(47);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollBox->setBackgroundRole(QPalette::Dark);
    Pnl_Fond = new QWidget;
    Pnl_Fond->setObjectName(QStringLiteral("Pnl_Fond"));
    Pnl_Fond->setAutoFillBackground(true);
    QPalette fp = Pnl_Fond->palette();
    fp.setColor(QPalette::Window, QColor(128, 128, 128));
    Pnl_Fond->setPalette(fp);
    Pnl_Feuille = new QWidget(Pnl_Fond);
    Pnl_Feuille->setObjectName(QStringLiteral("Pnl_Feuille"));
    Pnl_Feuille->setAutoFillBackground(true);
    QPalette sp = Pnl_Feuille->palette();
    sp.setColor(QPalette::Window, QColor(228, 228, 228));
    Pnl_Feuille->setPalette(sp);
    Pnl_ZUtil = new TDesignSurface(this, Pnl_Feuille);
    Captions = new TCaptionLayer(this, Pnl_ZUtil);
    RulerH = new TRuler(Pnl_Fond);
    RulerV = new TRuler(Pnl_Fond);
    RulerV->SetKind(rbVertical);
    // The 254 units set here go with the Px(2.54) that DrawPage gives both rulers as their pixel
    // extent; changing one without the other would put the scale out of step with the sheet.
    for (TRuler* r : {RulerH, RulerV}) {
        r->BaseExtent = 254;
        r->ScaleExtent = 254;
        r->SetScaleDivision(25);
        r->SetScaleInterval(100);
        r->SetScaleUnit(100);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(9);
        r->setFont(f);
    }
    // Painted here rather than through the palette, which the form's look overrides.
    Pnl_Fond->setAttribute(Qt::WA_StyledBackground);
    Pnl_Feuille->setAttribute(Qt::WA_StyledBackground);
    Pnl_Fond->setStyleSheet(QStringLiteral("#Pnl_Fond { background: rgb(150,150,150); }"));
    Pnl_Feuille->setStyleSheet(QStringLiteral("#Pnl_Feuille { background: rgb(228,228,228); }"));
    ScrollBox->setWidget(Pnl_Fond);
    Frame->setCentralWidget(ScrollBox);

    Poignee1 = new TPoignee(Pnl_ZUtil);
    Poignee1->setObjectName(QStringLiteral("Poignee1"));
    Poignee1->SetColor(Qt::blue);
    Poignee1->Container = Pnl_ZUtil;
    // Runs whenever a control joins the selection. A single object fills the position fields and
    // is recorded as the state that undo returns to; with several there is no one position to
    // show, so the fields are emptied and disabled.
    Poignee1->OnAccroche = [this](TPoignee*, QWidget*&) {
        if (Poignee1->Count() == 1) {
            Poignee1->setToolTip(Poignee1->Controls(0)->toolTip());
            ShowSelectedObject();
            RememberMove();
        } else {
            Poignee1->setToolTip(QStringLiteral("Groupe de %1 objets").arg(Poignee1->Count()));
            ClearObjectFields();
        }
    };
    Poignee1->OnDecroche = [this](TPoignee*) {
        if (!Poignee1->HasControls())
            return;
        Poignee1->SetLocked(false);
        ClearObjectFields();
        Li_Objets->clearSelection();
        Poignee1->setToolTip(QString());
        Pnl_ZUtil->update();
    };
    // During a drag only the modified mark and the ruler marks follow. The object's centimetre
    // fields keep their old values until HandlesMouseUp reads the final geometry.
    Poignee1->OnDeplace = [this](TPoignee*, QRect&, QRect& nouv) {
        SetModified(true);
        HandlesMoved(nouv);
    };
    // The left button records the geometry before a drag can change it, so that Ctrl+Z brings back
    // the state from before the move. The right button prepares the menu for the number of objects
    // selected and lends it the enabled state of the delete button.
    Poignee1->OnMouseDown = [this](TPoignee*, QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) {
            RememberMove();
        } else if (e->button() == Qt::RightButton) {
            const int n = Poignee1->Count();
            TObjet* first = m_document.FindObjetByControl(Poignee1->Controls(0));
            ObjectMenu.Prepare(n, first ? first->Name : QString(), Bt_SupObj->isEnabled());
            PopObj->popup(e->globalPosition().toPoint());
        }
    };
    Poignee1->OnMouseUp = [this](TPoignee*, QMouseEvent*) { HandlesMouseUp(); };
    Poignee1->OnDblClick = [this](TPoignee*) {
        if (Poignee1->Count() == 1)
            EditActiveObjet();
    };
}

// Creates the buttons first and adds them to the bar afterwards, in the order they are to appear.
// Most page handling ends in ShowPage, which also updates the state of the previous and next
// buttons.
void TFConception::BuildToolBar() {
    auto* bar = new QToolBar(Frame);
    bar->setObjectName(QStringLiteral("ToolBarHaut"));
    bar->setMovable(false);
    bar->setFixedHeight(34);
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, kBarColour);
    bar->setPalette(p);
    bar->setStyleSheet(QStringLiteral("QToolBar { background: rgb(57,125,188); border: 0; }"));
    const QColor c(30, 80, 140);
    bt_Nouveau = FlatButton(bar, QStringLiteral("bt_Nouveau"),
                            QStringLiteral("Créer un nouvel état"), QStringLiteral("N"), c);
    btAssist = FlatButton(bar, QStringLiteral("btAssist"),
                          QStringLiteral("Créer un état avec l'assistant"), QStringLiteral("A"), c);
    bt_Ouvre = FlatButton(bar, QStringLiteral("bt_Ouvre"), QStringLiteral("Ouvrir un état"),
                          QStringLiteral("O"), c);
    bt_Enreg = FlatButton(bar, QStringLiteral("bt_Enreg"), QStringLiteral("Enregistrer l'état"),
                          QStringLiteral("E"), c);
    bt_PagePrec = FlatButton(bar, QStringLiteral("bt_PagePrec"), QStringLiteral("Page précédente"),
                             QStringLiteral("<"), c);
    nmPage = new TNumEdit(bar);
    nmPage->setObjectName(QStringLiteral("nmPage"));
    nmPage->setFixedSize(36, 22);
    nmPage->SetMinValue(1);
    nmPage->SetUseMin(true);
    bt_PageSuiv = FlatButton(bar, QStringLiteral("bt_PageSuiv"), QStringLiteral("Page suivante"),
                             QStringLiteral(">"), c);
    bt_Condi = FlatButton(bar, QStringLiteral("bt_Condi"), QStringLiteral("Gérer les conditions"),
                          QStringLiteral("?"), c);
    bt_Envel = FlatButton(bar, QStringLiteral("bt_Envel"),
                          QStringLiteral("Montrer la position de la case d'une enveloppe standard"),
                          QStringLiteral("@"), c);
    bt_Envel->GroupIndex = 1;
    bt_Fusion = FlatButton(bar, QStringLiteral("bt_Fusion"),
                           QStringLiteral("Fusionner le document"), QStringLiteral("F"), c);
    PnInVisible = new QLabel(QStringLiteral("Page Invisible"), bar);
    PnInVisible->setObjectName(QStringLiteral("PnInVisible"));
    PnInVisible->setStyleSheet(
        QStringLiteral("color: rgb(255,40,40); font-weight: bold; padding: 0 8px;"));
    bt_Expl =
        FlatButton(bar, QStringLiteral("bt_Expl"),
                   QStringLiteral("Afficher / Masquer l'explorateur"), QStringLiteral("X"), c);
    bt_Expl->GroupIndex = 2;
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Nouveau, btAssist, bt_Ouvre, bt_Enreg})
        bar->addWidget(w);
    bar->addSeparator();
    bar->addWidget(bt_PagePrec);
    bar->addWidget(nmPage);
    bar->addWidget(bt_PageSuiv);
    bar->addSeparator();
    bar->addWidget(bt_Condi);
    bar->addWidget(bt_Envel);
    bar->addWidget(bt_Fusion);
    // A widget on a tool bar shows and hides through the action the bar gives back.
    PnInVisibleAction = bar->addWidget(PnInVisible);
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(bt_Expl);
    Frame->addToolBar(Qt::TopToolBarArea, bar);

    connect(bt_Nouveau, &TColorBtn::clicked, this, [this] {
        if (ConfirmSaveChanges(m_document, std::function<bool()>([this] { return SaveReport(); })))
            NewDocument();
    });
    connect(bt_Ouvre, &TColorBtn::clicked, this, &TFConception::OpenReport);
    connect(bt_Enreg, &TColorBtn::clicked, this, [this] { SaveReport(); });
    connect(bt_PagePrec, &TColorBtn::clicked, this, [this] {
        if (m_pageIndex > 0) {
            Poignee1->DecrocheTout();
            ShowPage(m_pageIndex - 1);
        }
    });
    connect(bt_PageSuiv, &TColorBtn::clicked, this, [this] {
        if (m_pageIndex < int(m_document.Pages.size()) - 1) {
            Poignee1->DecrocheTout();
            ShowPage(m_pageIndex + 1);
        }
    });
    // The field counts pages from 1 and ShowPage from 0. A number typed beyond the end is brought
    // back into range: 5 in a report of 3 pages shows index 2.
    nmPage->OnValidate = [this](TNumEdit* e) {
        Poignee1->DecrocheTout();
        ShowPage(std::clamp(e->Value() - 1, 0, int(m_document.Pages.size()) - 1));
    };
    connect(bt_Envel, &TColorBtn::clicked, this, [this] {
        Aff_Enveloppe->setChecked(bt_Envel->Selected());
        Pnl_ZUtil->update();
    });
    connect(bt_Fusion, &TColorBtn::clicked, this, &TFConception::MergeCommand);
    connect(bt_Condi, &TColorBtn::clicked, this, [this] {
        TFGesCondi dialog(this, m_document, m_data);
        InitForm(m_param, &dialog);
        dialog.exec();
    });
    // The question about unsaved changes comes before anything is freed, so refusing leaves the
    // page as it was. The controls go before the wizard runs, because it works on the document
    // whose objects they belong to.
    connect(btAssist, &TColorBtn::clicked, this, [this] {
        const QFileInfo info(m_param.ReportPath);
        const bool exists = info.exists() && info.size() > 0;
        if (!ConfirmSaveChanges(m_document, std::function<bool()>([this] { return SaveReport(); })))
            return;
        Poignee1->DecrocheTout();
        FreeControls();
        TFAssist wizard(this, m_document, m_data, m_param, m_options);
        (void)exists; // the wizard of this build asks nothing about an existing report
        // Both outcomes must show a page again, since the controls were deleted before the wizard
        // opened. A finished report counts as untitled when the user has the right to change
        // names, which makes the first save ask for a file name.
        if (wizard.exec() == QDialog::Accepted) {
            m_untitled = m_param.HasDroit(QStringLiteral("ChangeNom"));
            ShowPage(0);
        }
        else
            ShowPage(std::min(m_pageIndex, int(m_document.Pages.size()) - 1));
    });
    connect(bt_Expl, &TColorBtn::clicked, this,
            [this] { ToolBar->setVisible(bt_Expl->Selected()); });
}

void TFConception::BuildExplorer() {
    ToolBar = new QDockWidget(QStringLiteral("Explorateur d'objets"), Frame);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* panel = new QWidget(ToolBar);
    panel->setFixedWidth(205);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(1);
    const QColor c(57, 125, 188);
    Bt_NouvTxt = FlatButton(panel, QStringLiteral("Bt_NouvTxt"),
                            QStringLiteral("Nouvel objet Texte"), QStringLiteral("T"), c, 32, 32);
    bt_NouvImg = FlatButton(panel, QStringLiteral("bt_NouvImg"),
                            QStringLiteral("Nouvel objet Image"), QStringLiteral("I"), c, 32, 32);
    bt_NouvBC =
        FlatButton(panel, QStringLiteral("bt_NouvBC"), QStringLiteral("Nouvel objet Code à Barres"),
                   QStringLiteral("|||"), c, 32, 32);
    auto* blank1 = FlatButton(panel, QStringLiteral("bt_Vide1"), QString(), QString(),
                              QColor(200, 200, 200), 32, 32);
    auto* blank2 = FlatButton(panel, QStringLiteral("bt_Vide2"), QString(), QString(),
                              QColor(200, 200, 200), 32, 32);
    blank1->setEnabled(false);
    blank2->setEnabled(false);
    bt_NouvScript =
        FlatButton(panel, QStringLiteral("bt_NouvScript"), QStringLiteral("Nouvel objet Script"),
                   QStringLiteral("S"), c, 32, 32);
    bt_NouvScript->setEnabled(false);
    Bt_EditObj =
        FlatButton(panel, QStringLiteral("Bt_EditObj"),
                   QStringLiteral("Editer l'objet sélectionné"), QStringLiteral("Ed"), c, 32, 32);
    Bt_SupObj = FlatButton(panel, QStringLiteral("Bt_SupObj"),
                           QStringLiteral("Supprimer l'objet sélectionné"), QStringLiteral("Su"),
                           QColor(190, 60, 60), 32, 32);
    bt_VersBib = FlatButton(panel, QStringLiteral("bt_VersBib"),
                            QStringLiteral("Enregistrer l'objet sélectionné dans la bibilothèque"),
                            QStringLiteral("B+"), c, 32, 32);
    bt_DeBib = FlatButton(panel, QStringLiteral("bt_DeBib"),
                          QStringLiteral("Ajouter un objet depuis la bibliothèque"),
                          QStringLiteral("B"), c, 32, 32);
    bt_Copier =
        FlatButton(panel, QStringLiteral("bt_Copier"), QStringLiteral("Copier l'objet sélectionné"),
                   QStringLiteral("C"), c, 32, 32);
    bt_Coller = FlatButton(panel, QStringLiteral("bt_Coller"), QStringLiteral("Coller l'objet"),
                           QStringLiteral("V"), c, 32, 32);
    for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, bt_Coller})
        b->GroupIndex = 3;
    TColorBtn* row1[] = {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, blank1, blank2, bt_NouvScript};
    TColorBtn* row2[] = {Bt_EditObj, Bt_SupObj, bt_VersBib, bt_DeBib, bt_Copier, bt_Coller};
    for (int i = 0; i < 6; ++i) {
        buttons->addWidget(row1[i], 0, i);
        buttons->addWidget(row2[i], 1, i);
    }
    // These commands need a selection, or for pasting a filled clipboard, so they start disabled.
    // ShowSelectedObject, CopySelected and the library button enable them later.
    for (TColorBtn* b : {Bt_EditObj, Bt_SupObj, bt_VersBib, bt_Copier, bt_Coller})
        b->setEnabled(false);
    v->addLayout(buttons);

    Li_Objets = new QListWidget(panel);
    Li_Objets->setObjectName(QStringLiteral("Li_Objets"));
    Li_Objets->setSortingEnabled(true);
    Li_Objets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Li_Objets->setUniformItemSizes(true);
    Li_Objets->setIconSize(QSize(13, 13));
    Li_Objets->setItemDelegate(new TExplorerDelegate(Li_Objets));
    v->addWidget(Li_Objets, 1);

    auto* options = new QGridLayout;
    cb_Visible = new QCheckBox(QStringLiteral("Objet Visible"), panel);
    cb_Visible->setObjectName(QStringLiteral("cb_Visible"));
    options->addWidget(cb_Visible, 0, 0, 1, 3);
    // The four rows must stay in the order of TPosField: the loop index is cast to that type here,
    // and PositionFieldChanged uses the same order to find the field again.
    const char* labels[] = {"Position Horiz.", "Position Vert.", "Largeur", "Hauteur"};
    QDoubleSpinBox** fields[] = {&ed_Left, &ed_Top, &ed_Width, &ed_Height};
    for (int i = 0; i < 4; ++i) {
        auto* spin = new QDoubleSpinBox(panel);
        spin->setLocale(QLocale(QLocale::French, QLocale::France));
        spin->setDecimals(1);
        spin->setSingleStep(0.5);
        spin->setRange(0, 10000);
        // Without keyboard tracking the value changes only when the entry is finished. Otherwise
        // typing 12 would first apply 1 to the object and then 12.
        spin->setKeyboardTracking(false);
        *fields[i] = spin;
        options->addWidget(new QLabel(QString::fromUtf8(labels[i]), panel), i + 1, 0);
        options->addWidget(spin, i + 1, 1);
        options->addWidget(new QLabel(QStringLiteral("mm"), panel), i + 1, 2);
        const TPosField field = TPosField(i);
        connect(spin, &QDoubleSpinBox::editingFinished, this,
                [this, field] { PositionFieldChanged(field); });
        // This connection serves the arrows and the wheel of the field. m_fillingFields is set
        // while the program fills the fields itself, so that showing an object is not taken for an
        // edit and does not mark the document as modified.
        connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, field] {
            if (!m_fillingFields)
                PositionFieldChanged(field);
        });
    }
    v->addLayout(options);
    ToolBar->setWidget(panel);
    Frame->addDockWidget(Qt::RightDockWidgetArea, ToolBar);
    ToolBar->hide();
    ClearObjectFields();

    // Keeps the button and the menu mark right when the panel is closed by its own title bar. Once
    // m_closing is set the panel disappears along with the window, and that must not be recorded
    // as the user hiding it.
    connect(ToolBar, &QDockWidget::visibilityChanged, this, [this](bool) {
        if (m_closing)
            return;
        bt_Expl->SetSelected(ToolBar->isVisible());
        if (Aff_Explorateur)
            Aff_Explorateur->setChecked(ToolBar->isVisible());
    });
    // A click in the list drives the handles, the opposite way to a click on the surface. Only
    // itemClicked is connected, so rows selected by SyncSelection itself do not call back here.
    connect(Li_Objets, &QListWidget::itemClicked, this, [this] {
        if (!Li_Objets->selectedItems().isEmpty())
            SyncSelection(sfList);
        else
            Poignee1->DecrocheTout();
    });
    connect(Li_Objets, &QListWidget::itemDoubleClicked, this, [this] {
        if (Bt_EditObj->isEnabled())
            EditActiveObjet();
    });
    // The clicked signal comes only from the user, not from setChecked, so ShowSelectedObject can
    // set the box without changing the document. The row is found by the object pointer and gets
    // the grey icon, index plus 3, when the object is hidden.
    connect(cb_Visible, &QCheckBox::clicked, this, [this](bool on) {
        if (!cb_Visible->isEnabled() || !ActiveObjet)
            return;
        SetModified(true);
        ActiveObjet->Visible = on;
        for (int i = 0; i < Li_Objets->count(); ++i) {
            QListWidgetItem* it = Li_Objets->item(i);
            if (it->data(Qt::UserRole).value<void*>() == ActiveObjet)
                it->setIcon(QIcon(
                    QPixmap::fromImage(TypeIcon(KindOf(*ActiveObjet).IconType() + (on ? 0 : 3)))));
        }
    });
    auto tool = [this](TColorBtn* b) {
        Pnl_ZUtil->setCursor(b->Selected() ? Qt::CrossCursor : Qt::ArrowCursor);
    };
    for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, bt_Coller})
        connect(b, &TColorBtn::clicked, this, [b, tool] { tool(b); });
    connect(Bt_EditObj, &TColorBtn::clicked, this, &TFConception::EditActiveObjet);
    connect(Bt_SupObj, &TColorBtn::clicked, this, &TFConception::DeleteSelected);
    connect(bt_Copier, &TColorBtn::clicked, this, &TFConception::CopySelected);
    // The library takes exactly one object, so a group is refused here even if the button is
    // reached. The question is skipped when the option for it is off.
    connect(bt_VersBib, &TColorBtn::clicked, this, [this] {
        if (Poignee1->Count() != 1 || !ActiveObjet)
            return;
        if (m_options.ConfirmLibraryInsert &&
            dialogs::MessageDlg(QStringLiteral("Voulez-vous insérer l'objet ") + ActiveObjet->Name +
                                    QStringLiteral("\r\ndans la bibliothèque ?"),
                                dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
            return;
        AddObjetToLibrary(*ActiveObjet, m_options.LibraryFolder, m_param);
    });
    connect(bt_DeBib, &TColorBtn::clicked, this, [this] {
        TFBiblio dialog(this, m_options.LibraryFolder, m_param.OwnerCode);
        InitForm(m_param, &dialog);
        if (dialog.exec() != QDialog::Accepted || !dialog.Selected() || !dialog.Selected()->Objet)
            return;
        auto& clip = Globals().Clipboard;
        if (!clip)
            clip = std::make_unique<TObjet>();
        // The library object passes through the shared clipboard and replaces whatever was copied
        // before. It is then either pasted at once, when the original position is asked for, or
        // left for the next click on the surface with the paste tool armed.
        clip->Assign(*dialog.Selected()->Objet);
        bt_Coller->setEnabled(true);
        Obj_Coller->setEnabled(true);
        if (dialog.cbPosOrig->isChecked()) {
            PasteObjectAt(
                QPoint(Px(clip->Left),
                       Px(BandOffsetInPage(m_document, 0, clip->SectionIndex, clip->BandIndex) +
                          clip->Top)));
        } else if (!bt_Coller->Selected()) {
            bt_Coller->SetSelected(true);
            Pnl_ZUtil->setCursor(Qt::CrossCursor);
        }
    });
}

// Builds the menus from the row tables below; a row that names a member leaves its action there,
// for the code that enables or checks it later. This has to run after the buttons exist and before
// the first ShowPage, which sets the text of Page_Mode and the state of the section menu.
void TFConception::BuildMenus() {
    QMenuBar* bar = Frame->menuBar();
    AddMenuRows(bar->addMenu(QStringLiteral("&Fichier")), FileMenuRows(), this);
    AddMenuRows(bar->addMenu(QStringLiteral("&Page")), PageMenuRows(), this);
    MenuSection = bar->addMenu(QStringLiteral("&Section"));
    AddMenuRows(MenuSection, SectionMenuRows(), this);
    AddMenuRows(bar->addMenu(QStringLiteral("&Objet")), ObjetMenuRows(), this);
    Obj_Coller->setEnabled(false);
    AddMenuRows(bar->addMenu(QStringLiteral("&Affichage")), ViewMenuRows(), this);
    AddMenuRows(bar->addMenu(QStringLiteral("Op&tions")), OptionsMenuRows(), this);
    Opt_FusionComplete->setChecked(m_param.MergeWholeDocument);
    // Filled by the host's tools, hidden until then.
    MenuOutils = bar->addMenu(QStringLiteral("O&utils"));
    MenuOutils->menuAction()->setVisible(false);
    AddMenuRows(bar->addMenu(QStringLiteral("?")), HelpMenuRows(), this);

    // Section menu on the surface.
    PopMenu = new QMenu(this);
    AddMenuRows(PopMenu, SectionPopupRows(), this);
    BuildObjectPopup();
}

// A row gives the object name, the caption, the shortcut and the command, then where needed the
// member that keeps the action. New goes through the button's click, so the question about unsaved
// changes is written only once.
std::vector<TMenuRow> TFConception::FileMenuRows() {
    return {
        {"Fic_Nouveau", "&Nouveau", "Ctrl+N", [this] { bt_Nouveau->Click(); }, &Fic_Nouveau},
        {"Fic_Ouvrir", "&Ouvrir", "Ctrl+O", [this] { OpenReport(); }, &Fic_Ouvrir},
        {"Fic_Enregistrer", "&Enregistrer", "Ctrl+S", [this] { SaveReport(); }, &Fic_Enregistrer},
        {"Fic_EnregistrerSous", "Enregistrer &Sous...", "", [this] { SaveAs(); },
         &Fic_EnregistrerSous},
        {"Fic_Proprietes", "&Propriétés", "", [this] { EditReportInfos(); }},
        MenuSeparator(),
        {"Fic_Quitter", "&Quitter", "Ctrl+Q", [this] { reject(); }},
    };
}

std::vector<TMenuRow> TFConception::PageMenuRows() {
    return {
        {.Name = "Page_Nouvelle",
         .Caption = "&Nouvelle",
         .Keep = &Page_Nouvelle,
         .Rows = {{"Page_Normale", "&Normale", "Ctrl+Alt+N", [this] { NewNormalPage(); }},
                  {"Page_Etiquettes", "&Etiquettes", "Ctrl+Alt+E", [this] { NewLabelPage(); }},
                  {"Page_Dupliquer", "&Dupliquer", "Ctrl+Alt+D", [this] { DuplicatePage(); }}}},
        {"Page_Mode", "&Mode", "", [this] { SwitchPageMode(); }, &Page_Mode},
        {"Pg_Supprimer", "&Supprimer", "", [this] { DeletePage(); }, &Pg_Supprimer},
        {"Page_Proprietes", "&Propriétés", "", [this] { EditActivePageProperties(); },
         &Page_Proprietes},
        {.Caption = "Déplacer",
         .Rows = {{"Page_Avant", "Avant", "Ctrl+F1", [this] { MovePage(-1); }},
                  {"Page_Apres", "Après", "Ctrl+F2", [this] { MovePage(1); }}}},
    };
}

std::vector<TMenuRow> TFConception::SectionMenuRows() {
    return {
        {"Sec_Nouvelle", "&Nouvelle", "", [this] { NewSection(); }, &Sec_Nouvelle},
        {"Sec_Ordre", "&Modifier l'ordre", "", [this] { EditSectionOrder(); }},
        {"Sec_Supprimer", "&Supprimer...", "", [this] { DeleteSectionsCommand(); }, &Sec_Supprimer},
    };
}

// The edit, copy and delete commands test the matching button before acting. ShowSelectedObject
// and ClearObjectFields keep those buttons up to date, so the shortcuts obey the same conditions
// as the panel.
std::vector<TMenuRow> TFConception::ObjetMenuRows() {
    return {
        {.Caption = "&Nouveau",
         .Rows = {{"Obj_Texte", "Objet Texte", "F5", [this] { ArmTool(Bt_NouvTxt); }},
                  {"Obj_Image", "Objet Image", "F6", [this] { ArmTool(bt_NouvImg); }},
                  {"Obj_CodeBarres", "Code à barres", "F7", [this] { ArmTool(bt_NouvBC); }}}},
        {"Obj_Editer", "Editer", "F8",
         [this] {
             if (Bt_EditObj->isEnabled())
                 EditActiveObjet();
         },
         &Obj_Editer},
        MenuSeparator(),
        {"Obj_VersBib", "Ajouter à la bibliothèque", "Ctrl+Ins", [this] { bt_VersBib->Click(); },
         &Obj_VersBib},
        {"Obj_DeBib", "Insérer depuis la bibliothèque", "Shift+Ins", [this] { bt_DeBib->Click(); }},
        MenuSeparator(),
        {"Obj_Copier", "Copier", "Ctrl+C",
         [this] {
             if (bt_Copier->isEnabled())
                 CopySelected();
         },
         &Obj_Copier},
        {"Obj_Couper", "Cou&per", "", [this] { CutSelected(); }, &Obj_Couper},
        {"Obj_Coller", "Coller", "Ctrl+V", [this] { ArmTool(bt_Coller); }, &Obj_Coller},
        MenuSeparator(),
        {"Obj_Supprimer", "Supprimer", "Del",
         [this] {
             if (Bt_SupObj->isEnabled())
                 DeleteSelected();
         },
         &Obj_Supprimer},
    };
}

// The final true marks a row that can be checked. Both toggles change the tool bar button first
// and take the check mark from it or from the panel's visibility, so the button remains the one
// record of the state.
std::vector<TMenuRow> TFConception::ViewMenuRows() {
    return {
        {"Aff_Explorateur", "&Explorateur", "F12", [this] { ToggleExplorer(); }, &Aff_Explorateur,
         true},
        {"Aff_Enveloppe", "Case En&veloppe", "F11", [this] { ToggleEnvelope(); }, &Aff_Enveloppe,
         true},
        {"Aff_Fusionner", "&Fusionner", "F9", [this] { MergeCommand(); }},
    };
}

std::vector<TMenuRow> TFConception::OptionsMenuRows() {
    return {
        {"Opt_Paramtres", "&Paramètres", "", [this] { EditOptions(); }, &Opt_Paramtres},
        {"Opt_FusionComplete", "Fusionner le document complet", "",
         [this] { m_param.MergeWholeDocument = Opt_FusionComplete->isChecked(); },
         &Opt_FusionComplete, true},
        {"Opt_Depannage", "&Dépannage", "", [] { RunTroubleshooting(); }},
    };
}

std::vector<TMenuRow> TFConception::HelpMenuRows() {
    return {
        {"Aide_Manuel", "Manuel", "F1", [this] { ManualCommand(); }},
        {"Aide_Apropos", "A propos de...", "", [this] { ShowAbout(); }},
    };
}

// SurfaceMouseDown finds Pop_Coller, Pop_PropBande and Pop_Liste by these names to enable them for
// the place clicked; a name changed here has to be changed there too.
std::vector<TMenuRow> TFConception::SectionPopupRows() {
    return {
        {"Pop_Coller", "Coller l'objet", "", [this] { PasteAtPopupPoint(); }},
        {"Pop_PropSection", "Propriétés de la section", "", [this] { EditSectionProperties(); }},
        {"Pop_PropBande", "Propriétés de la bande ", "", [this] { EditBandProperties(); }},
        {"Pop_Liste", "Définir la liste", "", [this] { DefineActiveList(); }},
        {"Pop_Supprimer", "Supprimer", "", [this] { DeleteActiveSection(); }},
    };
}

// The object menu's table, lent this window's commands.
void TFConception::BuildObjectPopup() {
    // The host structure hands the menu this window's document, handles and commands, so the
    // handles must already exist. After the properties are edited the page is shown again, which
    // rebuilds the control with its new settings and drops the selection.
    PopObj = new QMenu(this);
    PopObj->setObjectName(QStringLiteral("PopObj"));
    TObjectActionHost host;
    host.Document = &m_document;
    host.Handles = Poignee1;
    host.Properties = [this] {
        if (TObjet* o = m_document.FindObjetByControl(Poignee1->Controls(0))) {
            EditObjetProperties(*o, this);
            ShowPage(m_pageIndex);
        }
    };
    host.Delete = [this] { DeleteSelected(); };
    host.Copy = [this] { CopySelected(); };
    host.Cut = [this] { Obj_Couper->trigger(); };
    host.Arrange = [this](int how) { RunArrange(TArrange(how)); };
    ObjectMenu.Install(PopObj, std::move(host));
    PopObj_Tableau = ObjectMenu.Submenu(QStringLiteral("Tableau"))->menuAction();
    PopObj_Colonnes = ObjectMenu.Action(QStringLiteral("PopObj_Colonnes"));
}

// Choosing the same tool again from the menu leaves it armed. The object or the paste comes with
// the next click on the surface, which releases the tool in SurfaceMouseUp.
void TFConception::ArmTool(TColorBtn* button) {
    if (button->Selected())
        return;
    button->SetSelected(true);
    Pnl_ZUtil->setCursor(Qt::CrossCursor);
}

// The status bar is refreshed whatever the dialog returns, because it shows the report's title,
// which belongs to the information edited here.
void TFConception::EditReportInfos() {
    TFinfos dialog(this, m_document, m_data);
    InitForm(m_param, &dialog);
    dialog.exec();
    UpdateStatusTitle();
}

void TFConception::EditActivePageProperties() {
    if (ActivePage()->Mode == 1)
        EditLabelPage();
    else
        EditPageProperties();
}

void TFConception::EditSectionOrder() {
    TFOrdreSec dialog(this, m_document, *ActivePage());
    InitForm(m_param, &dialog);
    if (dialog.exec() == QDialog::Accepted) {
        SetModified(true);
        ShowPage(m_pageIndex);
    }
}

// Works on a single object: with a group selected, ClearObjectFields has disabled the copy button,
// so the first test ends the command. The handles let go before the object is deleted, as they
// would otherwise still hold a control that no longer exists.
void TFConception::CutSelected() {
    if (!bt_Copier->isEnabled())
        return;
    CopySelected();
    if (Poignee1->HasControls()) {
        QWidget* c = Poignee1->Controls(0);
        Poignee1->DecrocheTout();
        DeleteObjet(c);
    }
    ClearObjectFields();
    Poignee1->DecrocheTout();
}

void TFConception::ToggleExplorer() {
    bt_Expl->SetSelected(!bt_Expl->Selected());
    ToolBar->setVisible(bt_Expl->Selected());
}

void TFConception::ToggleEnvelope() {
    bt_Envel->SetSelected(!bt_Envel->Selected());
    Aff_Enveloppe->setChecked(bt_Envel->Selected());
    Pnl_ZUtil->update();
}

// The options are applied after the dialog whatever its result: the tools menu, the grid of the
// handles and the place of the explorer are set again from m_options.
void TFConception::EditOptions() {
    TFOptions dialog(this, m_options, Globals().LibraryFolder);
    InitForm(m_param, &dialog);
    dialog.exec();
    ApplyOptions();
}

void TFConception::ShowAbout() {
    TFApropos about(this);
    InitForm(m_param, &about);
    about.exec();
}

// Uses the point stored by the right click, since the mouse has moved onto the menu by the time
// the command is chosen. An armed paste tool is released, so that the next click does not paste a
// second time.
void TFConception::PasteAtPopupPoint() {
    bt_Coller->SetSelected(false);
    Pnl_ZUtil->setCursor(Qt::ArrowCursor);
    PasteObjectAt(PopupPoint);
}

// "Définir la liste": the list window on the active section when it is a collapsed list.
void TFConception::DefineActiveList() {
    if (!ActiveSection || !IsCollapsedListSection(ActiveSection))
        return;
    const auto& secs = ActivePage()->Sections;
    for (int i = 0; i < int(secs.size()); ++i) {
        if (secs[i].get() != ActiveSection)
            continue;
        Poignee1->DecrocheTout();
        TFListe window(this, m_document, m_param, m_options, m_pageIndex, i);
        window.MergeHandler = [this] { MergeCommand(); };
        window.exec();
        break;
    }
    ShowPage(m_pageIndex);
}

void TFConception::DeleteActiveSection() {
    if (!ActiveSection)
        return;
    for (int i = 0; i < int(ActivePage()->Sections.size()); ++i)
        if (ActivePage()->Sections[i].get() == ActiveSection) {
            if (dialogs::MessageDlg(
                    QStringLiteral("Confirmez-vous la suppression de la section nommée\r\"") +
                        ActiveSection->Name + QStringLiteral("\" ?"),
                    dialogs::mtConfirmation, dialogs::mbYesNo) == dialogs::mrYes)
                DeleteSection(i);
            break;
        }
}

// Gives the first table of one object the column widths of the first table of another. It works on
// separate copies of the two texts and stores the result in the target before reloading its
// control. False, with nothing changed, when the control is no text edit, a kind does not share
// columns, or either object has no table.
bool CopyTableColumns(const TObjet& from, TObjet& to, QWidget* toControl) {
    auto* edit = qobject_cast<QTextEdit*>(toControl);
    const auto shares = [](const TObjet& o) {
        const TObjetKind& kind = KindOf(o);
        return kind.Holds(o) && kind.SharesTableColumns();
    };
    if (!edit || !shares(from) || !shares(to))
        return false;
    richtext::TRichText source, target;
    source.SetRtf(from.Content);
    target.SetRtf(to.Content);
    if (source.TableCount() < 1 || target.TableCount() < 1)
        return false;
    const QList<QTextLength> widths = source.Table(0)->format().columnWidthConstraints();
    QTextTable* table = target.Table(0);
    QTextTableFormat format = table->format();
    QList<QTextLength> mine = format.columnWidthConstraints();
    // A table may carry fewer width constraints than it has columns; the list is filled up so that
    // every column can be addressed. Only the columns both tables have are copied: 3 widths given
    // to a table of 5 columns change the first three and leave the last two.
    while (mine.size() < table->columns())
        mine.append(QTextLength());
    const int n = std::min<int>(std::min<int>(widths.size(), source.Table(0)->columns()), table->columns());
    for (int i = 0; i < n; ++i)
        mine[i] = widths[i];
    format.setColumnWidthConstraints(mine);
    table->setFormat(format);
    to.Content = target.Rtf();
    richtext::ReadRtf(*edit->document(), to.Content);
    edit->document()->documentLayout()->setPaintDevice(nullptr);
    return true;
}

// Sets the object's frame and the borders of its table together: double lines at the sides, and at
// top and bottom double for a header or single otherwise. The frame changes even when the text
// holds no table; false only means that the control is no text edit.
bool FormatObjetTable(TObjet& objet, QWidget* control, bool header) {
    auto* edit = qobject_cast<QTextEdit*>(control);
    if (!edit)
        return false;
    const TBorder dbl{bsDouble, 0}, simple{bsSingle, 0};
    objet.Borders[bdTop] = objet.Borders[bdBottom] = header ? dbl : simple;
    objet.Borders[bdLeft] = objet.Borders[bdRight] = dbl;
    richtext::TRichText text;
    text.SetRtf(objet.Content);
    int caret = edit->textCursor().position();
    // With the caret outside any table, the first cell of the first table stands in for it, so the
    // command also works when the user has not clicked inside the table.
    if (text.TableAt(caret) < 0 && text.TableCount() > 0)
        caret = text.Table(0)->cellAt(0, 0).firstCursorPosition().position();
    if (richtext::FormatTableBorders(text, caret)) {
        objet.Content = text.Rtf();
        richtext::ReadRtf(*edit->document(), objet.Content);
        edit->document()->documentLayout()->setPaintDevice(nullptr);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

void TFConception::SetCommandEnabled(const QString& name, bool enabled) {
    if (auto* w = findChild<QWidget*>(name))
        w->setEnabled(enabled);
    if (auto* a = findChild<QAction*>(name))
        a->setEnabled(enabled);
    if (name == QStringLiteral("Page_Nouvelle") && Page_Nouvelle)
        Page_Nouvelle->setEnabled(enabled);
}

// Null only when the index lies outside the document. ShowPage keeps the index in range, and the
// commands that use the result without testing it depend on that.
TPage* TFConception::ActivePage() const {
    if (m_pageIndex < 0 || m_pageIndex >= int(m_document.Pages.size()))
        return nullptr;
    return m_document.Pages[m_pageIndex].get();
}

int TFConception::ShowWithWizard() {
    m_timerWiz->start();
    return exec();
}

// The tag property records what the last panel shows, 1 for the title and 0 for the path; the
// double click on the status bar reads it to decide which of the two comes next.
void TFConception::UpdateStatusTitle() {
    const QString title = m_document.Header.Title;
    StatusPanels[2]->setText(title.isEmpty() ? m_param.ReportPath : title);
    StatusBar->setProperty("tag", title.isEmpty() ? 0 : 1);
}

// Deletes the controls of the objects of every page, then whatever else lies directly on the
// surface apart from the handles and the caption layer. The pointers are set to null so that no
// object keeps a deleted control. Callers detach the handles beforehand, and nothing is selected
// afterwards.
void TFConception::FreeControls() {
    for (auto& o : m_document.Objets) {
        if (o->DesignerControl) {
            delete o->DesignerControl;
            o->DesignerControl = nullptr;
        }
    }
    for (QWidget* w : Pnl_ZUtil->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != Poignee1 && w != Captions)
            delete w;
    ActiveObjet = nullptr;
}

// Makes a page the active one and rebuilds all that depends on it, so it also serves as a refresh
// after a command on the same page. An index out of range is brought to the nearest page, and a
// document without pages first gets a new report. The selection does not survive the call.
void TFConception::ShowPage(int index) {
    if (m_document.Pages.empty())
        m_document.NewReport(m_param);
    index = std::clamp(index, 0, int(m_document.Pages.size()) - 1);
    UpdateStatusTitle();
    bt_PagePrec->setEnabled(index > 0);
    bt_PageSuiv->setEnabled(index < int(m_document.Pages.size()) - 1);
    m_pageIndex = index;
    TPage& page = *ActivePage();
    m_document.CurrentPage = &page;
    Page_Mode->setText(page.Mode == 1 ? QStringLiteral("&Mode \"Document\"")
                                      : QStringLiteral("&Mode \"Etiquettes\""));
    MenuSection->setEnabled(page.Mode == 0);
    // The handles must release their controls before FreeControls deletes them, and the list is
    // emptied before new rows are added, since its rows point to objects.
    Poignee1->DecrocheTout();
    FreeControls();
    Li_Objets->clear();
    UpdatePageLayout(page);
    for (auto& o : m_document.Objets) {
        if (o->PageIndex != index)
            continue;
        // A list section with breaks is drawn collapsed to a 1 cm strip, which has no room for its
        // objects. They get neither a control nor a row here and are edited in the list's own
        // window.
        TSection* s = m_document.SectionOf(*o);
        if (s && s->Kind == skList && s->BreakLevels > 0)
            continue;
        if (MakeControl(*o))
            AddToList(*o, false);
    }
    StatusPanels[1]->setText(
        QStringLiteral("Page %1 / %2").arg(index + 1).arg(m_document.Pages.size()));
    nmPage->SetMaxValue(int(m_document.Pages.size()));
    nmPage->SetValue(index + 1);
    Pnl_ZUtil->update();
    // Size the sheet now so that a first paint has the right geometry.
    QImage dummy(1, 1, QImage::Format_RGB32);
    QPainter p(&dummy);
    // DrawPage sets the geometry of the sheet before it looks at the painter's device. With an
    // image as device it stops there, so this call sizes the widgets without drawing anything.
    DrawPage(p);
}

// False when the object's kind creates no control. Such an object stays in the document, but
// ShowPage does not list it.
bool TFConception::MakeControl(TObjet& o) {
    const bool ok = KindOf(o).CreateControl(o, Pnl_ZUtil, false, true);
    if (ok)
        BindControl(o);
    return ok;
}

// The filter goes on the control and on all its descendants, because the viewport of a text
// control receives the mouse events itself and the control would never see them. A new control is
// created on top of the others, so the captions and then the handles are raised again each time.
void TFConception::BindControl(TObjet& o) {
    auto* w = qobject_cast<QWidget*>(o.DesignerControl);
    if (!w)
        return;
    w->setToolTip(o.Name);
    w->installEventFilter(this);
    w->setMouseTracking(true);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->installEventFilter(this);
        child->setMouseTracking(true);
    }
    // Section captions over the objects, the selection's handles over everything.
    if (Captions)
        Captions->raise();
    Poignee1->raise();
}

// The list sorts itself by name, so a row's position says nothing about the object; the pointer
// stored with the row is what the other methods compare.
void TFConception::AddToList(TObjet& o, bool select) {
    auto* item = new QListWidgetItem(o.Name);
    item->setData(Qt::UserRole, QVariant::fromValue<void*>(&o));
    const int type = KindOf(o).IconType();
    item->setIcon(QIcon(QPixmap::fromImage(TypeIcon(type + (o.Visible ? 0 : 3)))));
    if (o.Anchor != kNoAnchor)
        item->setToolTip(QStringLiteral("Ancré sur ") + o.Anchor);
    Li_Objets->addItem(item);
    if (select) {
        Li_Objets->clearSelection();
        item->setSelected(true);
        Li_Objets->setCurrentItem(item);
    }
}

// Does two jobs: it fits the sheet, the usable area, the captions and the rulers to the active
// page, and then, only for a painter on the surface itself, it draws the page. The sections come
// first and the envelope box, grid and resize outline over them.
void TFConception::DrawPage(QPainter& painter) {
    TPage* page = ActivePage();
    if (!page)
        return;
    const int frame = 20;
    const QSize fond(Px(page->PaperWidth) + 2 * frame, Px(page->PaperHeight) + 2 * frame);
    // Geometry is touched only when it differs, because this also runs inside a paint event, and a
    // change of size there would ask for another paint each time.
    if (Pnl_Fond->size() != fond)
        Pnl_Fond->resize(fond);
    Pnl_Feuille->setGeometry(frame, frame, Px(page->PaperWidth), Px(page->PaperHeight));
    QRect surface;
    // On a label page the surface is one label and not the whole sheet, as the right and bottom
    // margin fields hold the spacing between labels.
    if (page->Mode == 1)
        surface = QRect(Px(page->LeftMargin), Px(page->TopMargin), Px(page->LabelWidth),
                        Px(page->LabelHeight));
    else
        surface = QRect(Px(page->LeftMargin), Px(page->TopMargin),
                        Px(page->PaperWidth - page->LeftMargin - page->RightMargin),
                        Px(page->PaperHeight - page->TopMargin - page->BottomMargin));
    if (Pnl_ZUtil->geometry() != surface)
        Pnl_ZUtil->setGeometry(surface);
    if (Captions && Captions->geometry() != Pnl_ZUtil->rect())
        Captions->setGeometry(Pnl_ZUtil->rect());
    if (PnInVisibleAction)
        PnInVisibleAction->setVisible(!page->Visible);
    RulerH->setGeometry(frame, frame - 16, Pnl_Feuille->width(), 16);
    RulerV->setGeometry(frame - 16, frame, 16, Pnl_Feuille->height());
    RulerH->PixelExtent = Px(2.54);
    RulerV->PixelExtent = Px(2.54);

    if (painter.device() != Pnl_ZUtil)
        return;
    painter.fillRect(Pnl_ZUtil->rect(), Qt::white);
    for (int i = 0; i < int(page->Sections.size()); ++i)
        DrawSection(painter, i);
    // The box is given in cm from the corner of the paper, 10 across and 5.5 down, 10 wide and 3.5
    // high. The margins are taken off because the surface starts after them: with a left margin of
    // 1 the box begins 9 cm into the surface.
    if (bt_Envel->Selected()) {
        painter.setPen(Qt::blue);
        painter.setBrush(QBrush(QColor(176, 176, 255), Qt::DiagCrossPattern));
        painter.drawRect(
            QRect(Px(10 - page->LeftMargin), Px(5.5 - page->TopMargin), Px(10), Px(3.5)));
    }
    // The grid steps are in millimetres, hence the division by 10. The floor of one pixel is
    // essential: with a step of 0 the loops below would never end.
    if (m_options.GridVisible) {
        const int sx = std::max(1, Px(m_options.GridX / 10.0));
        const int sy = std::max(1, Px(m_options.GridY / 10.0));
        painter.setPen(QColor(128, 128, 128));
        for (int x = sx; x < Pnl_ZUtil->width(); x += sx)
            for (int y = sy; y < Pnl_ZUtil->height(); y += sy)
                painter.drawPoint(x, y);
    }
    // The dotted outline shows the height the band would get. m_focusY stays at -1 until the first
    // move, so a simple press on the edge draws nothing, and the height is at least 1 when the
    // mouse goes above the band's top.
    if (m_bandResize && m_focusY >= 0) {
        const QRect b = BandPixels(m_resizeSection, m_resizeBand);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(0, b.top(), Pnl_ZUtil->width() - 1, std::max(1, m_focusY - b.top())));
    }
}

// Paints a section's background, the dotted top line of each band and the band captions. It also
// writes s.Height, which the caption layer then prints, so the height shown follows the bands
// without a separate update.
void TFConception::DrawSection(QPainter& painter, int i) {
    TPage& page = *ActivePage();
    TSection& s = *page.Sections[i];
    const int y1 = Px(BandOffsetInPage(m_document, m_pageIndex, i, 0));
    const int w = Pnl_ZUtil->width();
    const bool collapsed = IsCollapsedListSection(&s);
    double painted;
    const QColor pink(255, 218, 218);
    if (collapsed) {
        s.Height = 1.0;
        painted = 1.0;
    } else {
        s.Height = s.BandsHeight();
        painted = s.Height;
    }
    const QColor brush = s.Visible ? pink : QColor(193, 208, 247);
    // Neighbouring sections slant their hatching in opposite directions, by even and odd index, so
    // the border between them shows; a collapsed list gets the crossed pattern instead.
    const Qt::BrushStyle hatch = collapsed ? Qt::DiagCrossPattern
                                 : (i % 2) ? Qt::BDiagPattern
                                           : Qt::FDiagPattern;
    const QRect r(0, y1, w, Px(painted));
    painter.fillRect(r, Qt::white);
    painter.setPen(QPen(pink));
    painter.setBrush(QBrush(brush, hatch));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (!collapsed) {
        painter.setPen(QPen(QColor(0, 160, 0), 1, Qt::DotLine));
        double top = 0;
        for (auto& b : s.Bands) {
            const int y = y1 + Px(top);
            painter.drawLine(0, y, w, y);
            top += b->Height;
        }
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics fm(font);
    // The section's name and height are drawn over its objects by the caption layer.
    if (collapsed) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::red);
        painter.drawText(r, Qt::AlignCenter,
                         QStringLiteral("Liste avec ruptures - Clic droit pour éditer"));
    } else {
        // Band captions, small, under the section's. A first band named as its section (the
        // usual single band) would only repeat the section's caption just above it.
        painter.setPen(QColor(150, 60, 60));
        double top = 0;
        for (auto& b : s.Bands) {
            const bool first = &b == &s.Bands.front();
            const bool repeatsSection = first && b->Name == s.Name;
            // The first band's caption goes under the section's; a later one at its own top, so
            // that the thin bands of a list section are named too.
            const int under = first ? fm.height() + 6 : 2;
            // A caption is drawn only where the band has the height for it. With a font 13 pixels
            // high, a later band needs 2 + 13 = 15 pixels, and the first one 19 + 13 = 32, as it
            // leaves room for the section's caption above.
            if (!repeatsSection && Px(b->Height) >= under + fm.height())
                painter.drawText(QRect(12, y1 + Px(top) + under, w / 2, fm.height()), Qt::AlignLeft,
                                 b->Name);
            top += b->Height;
        }
    }
}

namespace {
QFont SectionCaptionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

QString SectionHeightText(const TSection& s) {
    return QStringLiteral("H : ") + QLocale(QLocale::French).toString(s.Height, 'f', 2) +
           QStringLiteral(" cm");
}
} // namespace

// Works out where the section's name and height can stand without covering its objects, and
// returns the two boxes in that order. The list is empty when the page has no such section.
QList<QRect> TFConception::SectionCaptionBoxes(int i) const {
    const TPage& page = *const_cast<TFConception*>(this)->ActivePage();
    if (i >= int(page.Sections.size()))
        return {};
    const TSection& s = *page.Sections[i];
    const int y1 = Px(BandOffsetInPage(m_document, m_pageIndex, i, 0));
    const int y2 = y1 + Px(IsCollapsedListSection(&s) ? 1.0 : s.BandsHeight());
    const int w = Pnl_ZUtil->width();
    const QFontMetrics fm(SectionCaptionFont());
    const QSize name(fm.horizontalAdvance(s.Name) + 17, fm.height() + 2);
    const QSize height(fm.horizontalAdvance(SectionHeightText(s)) + 18, fm.height() + 2);
    // The section's objects as they lie on the page.
    QList<QRect> taken;
    // Only objects whose control is shown and touches the strip of the section count as obstacles,
    // each grown by a pixel on all sides. isVisibleTo also gives the right answer before the
    // window itself is on the screen.
    for (const auto& o : m_document.Objets)
        if (o->PageIndex == m_pageIndex && o->SectionIndex == i)
            if (auto* c = qobject_cast<QWidget*>(o->DesignerControl); c && c->isVisibleTo(Pnl_ZUtil))
                if (c->geometry().intersects(QRect(0, y1, w, y2 - y1)))
                    taken << c->geometry().adjusted(-1, -1, 1, 1);
    // The first free place from the top, beside or under the objects; the name from the left,
    // the height from the right.
    auto place = [&](QSize size, bool fromRight) {
        // The positions tried are the section's own corner and the places just beside or just
        // below each obstacle, as a free spot nearest the corner has to touch one of these. An
        // object covering x 0 to 100 is grown to 101, so the name tries x = 103 next to it.
        QList<int> ys = {y1 + 2}, xs = {fromRight ? w - 2 - size.width() : 2};
        for (const QRect& r : taken) {
            ys << r.bottom() + 2;
            xs << (fromRight ? r.left() - 1 - size.width() : r.right() + 2);
        }
        std::sort(ys.begin(), ys.end());
        std::sort(xs.begin(), xs.end());
        if (fromRight)
            std::reverse(xs.begin(), xs.end());
        // Rows are tried from the top and, within a row, from the side the caption belongs to, so
        // a caption moves sideways before it moves down. A box that leaves the surface or the
        // section is passed over.
        for (int y : ys)
            for (int x : xs) {
                const QRect box(QPoint(x, y), size);
                if (box.left() < 0 || box.right() >= w || box.top() < y1 || box.bottom() > y2)
                    continue;
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const QRect& r) { return r.intersects(box); }))
                    return box;
            }
        // When no place is free the caption goes to its usual corner over the objects: a section's
        // name stays readable even when its objects fill it.
        return QRect(QPoint(fromRight ? w - 2 - size.width() : 2, y1 + 2), size);
    };
    const QRect first = place(name, false);
    // The name's box, widened by 4 pixels at each side, becomes an obstacle in its turn, so the
    // height cannot be written over the name in a narrow section.
    taken << first.adjusted(-4, 0, 4, 0);
    return {first, place(height, true)};
}

// Draws the two labels at the places SectionCaptionBoxes finds, in the section's colour so that
// they read as part of it. The index is tested first because the boxes come back empty for a
// section that does not exist.
void TFConception::DrawSectionCaptions(QPainter& painter, int i) {
    TPage& page = *ActivePage();
    if (i >= int(page.Sections.size()))
        return;
    const TSection& s = *page.Sections[i];
    const QColor brush = s.Visible ? QColor(255, 218, 218) : QColor(193, 208, 247);
    painter.setFont(SectionCaptionFont());
    auto label = [&](const QRect& box, const QString& text, int align) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(Qt::red);
        painter.drawText(box.adjusted(8, 0, -8, 0), align | Qt::AlignVCenter, text);
    };
    const QList<QRect> boxes = SectionCaptionBoxes(i);
    label(boxes[0], s.Name, Qt::AlignLeft);
    label(boxes[1], SectionHeightText(s), Qt::AlignRight);
}

// The height is the difference of the two converted edges and not the converted height. Rounded
// separately, neighbouring bands could leave a gap or overlap by a pixel.
QRect TFConception::BandPixels(int section, int band) const {
    const double top = BandOffsetInPage(m_document, m_pageIndex, section, band);
    const TBande& b = *ActivePage()->Sections[section]->Bands[band];
    return QRect(0, Px(top), Pnl_ZUtil->width(), Px(top + b.Height) - Px(top));
}

// Tells whether y lies within one pixel of the bottom edge of a band, the place where a resize
// starts. With bands of 2 and 3 cm the edges are at 2 and 5 cm. Label pages have no movable edge,
// and a collapsed list counts 1 cm but offers none. section and band are set only when the result
// is true.
bool TFConception::IsOnBandEdge(int y, int& section, int& band) const {
    const TPage& page = *ActivePage();
    if (page.Mode == 1)
        return false;
    double acc = 0;
    for (int s = 0; s < int(page.Sections.size()); ++s) {
        const TSection& sec = *page.Sections[s];
        if (IsCollapsedListSection(&sec)) {
            acc += 1.0;
            continue;
        }
        for (int b = 0; b < int(sec.Bands.size()); ++b) {
            acc += sec.Bands[b]->Height;
            if (std::abs(Px(acc) - y) <= 1) {
                section = s;
                band = b;
                return true;
            }
        }
    }
    return false;
}

// Finds the band under a height on the surface and gives its top in cm. A band includes its top
// edge but not its bottom: with bands of 2 and 3 cm, exactly 2.0 is in the second, whose bandTop
// is 2. False over a collapsed list and below the last band, with the outputs untouched.
bool TFConception::BandAtY(int y, int& section, int& band, double& bandTop) const {
    const TPage& page = *ActivePage();
    const double cm = Cm(y);
    double acc = 0;
    for (int s = 0; s < int(page.Sections.size()); ++s) {
        const TSection& sec = *page.Sections[s];
        if (IsCollapsedListSection(&sec)) {
            if (cm >= acc && cm < acc + 1.0)
                return false;
            acc += 1.0;
            continue;
        }
        for (int b = 0; b < int(sec.Bands.size()); ++b) {
            const double h = sec.Bands[b]->Height;
            if (cm >= acc && cm < acc + h) {
                section = s;
                band = b;
                bandTop = acc;
                return true;
            }
            acc += h;
        }
    }
    return false;
}

// Accepts the requested height only as far as the objects and the page allow. The bands below move
// with the change, so all the page's objects are placed again, and the handles get the new limits
// of the selected object's band; with the old ones a drag would stop at the former edge.
void TFConception::SetBandHeight(int section, int band, double height) {
    TPage& page = *ActivePage();
    TBande& b = *page.Sections[section]->Bands[band];
    const double lowest = LowestObjetInBand(m_document, m_pageIndex, section, band);
    b.Height = ClampBandHeight(height, lowest, FreePageHeight(page), b.Height);
    RepositionObjects();
    if (Poignee1->HasControls() && !Poignee1->Locked()) {
        if (TObjet* o = m_document.FindObjetByControl(Poignee1->Controls(0))) {
            m_bandLimits = BandRectInPage(page, o->SectionIndex, o->BandIndex);
            Poignee1->SetLimits(m_bandLimits);
        }
    }
    SetModified(true);
    Pnl_ZUtil->update();
}

// Only the vertical position is set again, from the band's offset plus the object's top, since a
// change of band height moves nothing sideways. The page's layout is brought up to date at the
// same time, and the handles are realigned with their controls.
void TFConception::RepositionObjects() {
    for (auto& o : m_document.Objets) {
        if (o->PageIndex != m_pageIndex)
            continue;
        if (auto* w = qobject_cast<QWidget*>(o->DesignerControl))
            w->move(w->x(),
                    Px(BandOffsetInPage(m_document, m_pageIndex, o->SectionIndex, o->BandIndex) +
                       o->Top));
    }
    UpdatePageLayout(*ActivePage());
    if (Poignee1->HasControls())
        Poignee1->Recadre();
}

// Creates an object of the tool's kind in the band under the point, selects it and opens its
// editor. Null when there is no band there, the tool number has no kind, the properties are
// refused or no control can be made; the document is unchanged in these cases, as the object joins
// it only once its control exists.
TObjet* TFConception::CreateObjectAt(const QPoint& point, int tool) {
    m_handScroll = false;
    TSection* section = nullptr;
    TBande* band = nullptr;
    UpdatePageLayout(*ActivePage());
    const double bandTop = FindBandAt(*ActivePage(), section, point.y(), band);
    if (!band)
        return nullptr;
    const TObjetKind* kind = KindOfTool(tool);
    if (!kind)
        return nullptr;
    const QSize size = kind->NewSize();
    const QRect bandRect = band->DesignerRect;
    const QRect r = FitInBand(QRect(point, size), bandRect);
    auto objet = std::make_unique<TObjet>();
    const QString base = kind->BaseName();
    objet->Name = NewObjetCaption(m_document, base);
    objet->Identifier = NewObjetName(m_document, base);
    kind->Start(*objet);
    objet->PageIndex = m_pageIndex;
    int si = 0;
    // The layout search gives pointers while objects store indexes, so the section and the band
    // are looked up again in the page.
    for (; si < int(ActivePage()->Sections.size()); ++si)
        if (ActivePage()->Sections[si].get() == section)
            break;
    objet->SectionIndex = si;
    objet->BandIndex = 0;
    for (int bi = 0; bi < int(section->Bands.size()); ++bi)
        if (section->Bands[bi].get() == band)
            objet->BandIndex = bi;
    // Some kinds ask for their properties before being placed. Refusing drops the object, which so
    // far belongs only to this method.
    if (kind->AsksProperties() && !EditObjetProperties(*objet, this, true))
        return nullptr;
    Poignee1->DecrocheTout();
    objet->Left = Cm(r.x());
    // The surface counts from the top of the page and the object from the top of its band: a click
    // at 7.5 cm in a band starting at 5 gives a top of 2.5.
    objet->Top = Cm(r.y()) - bandTop;
    objet->Width = Cm(r.width());
    objet->Height = Cm(r.height());
    objet->Visible = true;
    objet->FixedSize = false;
    objet->RemoveEmptyLines = true;
    KindOf(*objet).Placed(*objet);
    if (!MakeControl(*objet))
        return nullptr;
    // The plain pointer stays valid after the move into the document, because the list holds
    // unique pointers: its growth moves those and not the objects.
    TObjet* o = objet.get();
    m_document.Objets.push_back(std::move(objet));
    ActiveObjet = o;
    AddToList(*o, true);
    SetModified(true);
    Poignee1->Accroche(qobject_cast<QWidget*>(o->DesignerControl));
    SyncSelection(sfHandles);
    EditActiveObjet();
    return o;
}

// Puts a copy of the clipboard object in the band under the point and selects it. An object too
// wide or too high is reduced only with the user's consent, and refusing either question ends the
// paste. Null also when the clipboard is empty or the point is in no open band.
TObjet* TFConception::PasteObjectAt(const QPoint& point) {
    SetModified(true);
    m_handScroll = false;
    auto& clip = Globals().Clipboard;
    if (!clip)
        return nullptr;
    int s = 0, b = 0;
    double bandTop = 0;
    if (!BandAtY(point.y(), s, b, bandTop))
        return nullptr;
    const QRect band = BandPixels(s, b);
    QRect r(point, QSize(Px(clip->Width), Px(clip->Height)));
    if (r.width() > Pnl_ZUtil->width()) {
        if (dialogs::MessageDlg(
                QStringLiteral("L'objet est trop large pour être inséré dans cette bande.\r\n"
                               "Voulez-vous le réduire ?"),
                dialogs::mtConfirmation,
                dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbCancel}) != dialogs::mrYes)
            return nullptr;
        r.moveLeft(0);
        r.setWidth(Pnl_ZUtil->width());
        clip->Width = Cm(r.width());
    }
    if (r.height() > band.height()) {
        if (dialogs::MessageDlg(
                QStringLiteral("L'objet est trop haut pour être inséré dans cette bande.\r\n"
                               "Voulez-vous le réduire ?"),
                dialogs::mtConfirmation,
                dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbCancel}) != dialogs::mrYes)
            return nullptr;
        r.moveTop(band.top());
        r.setHeight(band.height());
        clip->Height = Cm(r.height());
    }
    r = FitInBand(r, band);
    auto objet = std::make_unique<TObjet>();
    // Assign brings over everything, including what belongs to the source's place and identity.
    // The lines below replace that: a caption and identifier new to this document, the new page,
    // section and band, and no anchor, as the source's neighbour need not exist here.
    objet->Assign(*clip);
    const TObjetKind& kind = CopyKindOf(*clip);
    objet->Name = MakeCopyCaption(m_document, clip->Name);
    objet->Identifier = NewObjetName(m_document, kind.BaseName());
    objet->Anchor = kNoAnchor;
    objet->AnchorDistance = 0;
    objet->Left = Cm(r.x());
    objet->Top = Cm(r.y()) - bandTop;
    objet->Width = Cm(r.width());
    objet->Height = Cm(r.height());
    objet->PageIndex = m_pageIndex;
    objet->SectionIndex = s;
    objet->BandIndex = b;
    Poignee1->DecrocheTout();
    if (!kind.CreateControl(*objet, Pnl_ZUtil, false, true))
        return nullptr;
    BindControl(*objet);
    TObjet* o = objet.get();
    m_document.Objets.push_back(std::move(objet));
    AddToList(*o, true);
    ActiveObjet = o;
    Poignee1->Accroche(qobject_cast<QWidget*>(o->DesignerControl));
    SyncSelection(sfHandles);
    return o;
}

// ---------------------------------------------------------------------------------------------
// Selection

void TFConception::lpSetFocus(QWidget* control, Qt::MouseButton, Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier))
        Poignee1->DecrocheTout();
    TObjet* o = m_document.FindObjetByControl(control);
    if (!o)
        return;
    // A group with objects from more than one band is locked, as the limits of a drag are those of
    // a single band.
    bool locked = false;
    for (int i = 0; i < Poignee1->Count(); ++i) {
        TObjet* other = m_document.FindObjetByControl(Poignee1->Controls(i));
        if (other && (other->BandIndex != o->BandIndex || other->SectionIndex != o->SectionIndex))
            locked = true;
    }
    Poignee1->SetLocked(locked);
    Poignee1->AllowResize = KindOf(*o).Resizable();
    m_bandLimits = BandRectInPage(*ActivePage(), o->SectionIndex, o->BandIndex);
    // An object already selected is not attached again; a second Shift click on it leaves it in
    // the group.
    if (Poignee1->IndexOf(control) < 0)
        Poignee1->Accroche(control);
    SyncSelection(sfHandles);
}

// Copies the selection in one direction, from the handles to the list or the other way, so the
// caller says which side the user has just changed. Rows are matched to controls by the object
// pointer they carry. ActiveObjet is updated only when exactly one object remains selected.
void TFConception::SyncSelection(TSyncFrom from) {
    if (from == sfHandles) {
        for (int i = 0; i < Li_Objets->count(); ++i) {
            QListWidgetItem* it = Li_Objets->item(i);
            auto* o = static_cast<TObjet*>(it->data(Qt::UserRole).value<void*>());
            it->setSelected(o &&
                            Poignee1->IndexOf(qobject_cast<QWidget*>(o->DesignerControl)) >= 0);
        }
    } else {
        for (int i = 0; i < Li_Objets->count(); ++i) {
            QListWidgetItem* it = Li_Objets->item(i);
            auto* o = static_cast<TObjet*>(it->data(Qt::UserRole).value<void*>());
            auto* c = o ? qobject_cast<QWidget*>(o->DesignerControl) : nullptr;
            if (!c)
                continue;
            const bool attached = Poignee1->IndexOf(c) >= 0;
            if (it->isSelected() && !attached) {
                m_bandLimits = BandRectInPage(*ActivePage(), o->SectionIndex, o->BandIndex);
                Poignee1->Accroche(c);
            } else if (!it->isSelected() && attached) {
                Poignee1->Decroche(c);
            }
        }
    }
    if (Poignee1->Count() == 1) {
        ActiveObjet = m_document.FindObjetByControl(Poignee1->Controls(0));
    }
}

// Makes the single selected object the active one and shows its position, in millimetres, in the
// panel. It also enables the commands that need an object, and so undoes everything
// ClearObjectFields does.
void TFConception::ShowSelectedObject() {
    TObjet* o = m_document.FindObjetByControl(Poignee1->Controls(0));
    if (!o)
        return;
    ActiveObjet = o;
    for (int i = 0; i < Li_Objets->count(); ++i)
        if (Li_Objets->item(i)->text() == o->Name) {
            // NoUpdate makes the row current without changing which rows are selected; the
            // selection is the business of SyncSelection.
            Li_Objets->setCurrentItem(Li_Objets->item(i), QItemSelectionModel::NoUpdate);
            break;
        }
    m_bandLimits = BandRectInPage(*ActivePage(), o->SectionIndex, o->BandIndex);
    // While Ctrl is held the handles may leave the band, so their limits, widened to the page by
    // keyPressEvent, must not be narrowed again here.
    if (!m_ctrlMove)
        Poignee1->SetLimits(m_bandLimits);
    const TPage& page = *ActivePage();
    const TBande* band = m_document.BandOf(*o);
    m_fillingFields = true;
    for (QDoubleSpinBox* f : {ed_Left, ed_Top, ed_Width, ed_Height}) {
        f->setEnabled(true);
        f->setSpecialValueText(QString());
    }
    // The maxima are set before the values because a spin box cuts a value to its range, and the
    // range may still be that of the previous object. The sizes have a wide limit here;
    // PositionFieldChanged applies the real one.
    ed_Left->setMaximum(std::round(UsableWidth(page) * 10));
    ed_Top->setMaximum(band ? std::round(band->Height * 10) : 10000);
    ed_Width->setMaximum(10000);
    ed_Height->setMaximum(10000);
    ed_Left->setValue(o->Left * 10);
    ed_Top->setValue(o->Top * 10);
    ed_Width->setValue(o->Width * 10);
    ed_Height->setValue(o->Height * 10);
    m_fillingFields = false;
    cb_Visible->setChecked(o->Visible);
    cb_Visible->setEnabled(true);
    for (TColorBtn* b : {Bt_EditObj, Bt_SupObj, bt_Copier, bt_VersBib})
        b->setEnabled(true);
    for (QAction* a : {Obj_Editer, Obj_Supprimer, Obj_Copier, Obj_Couper, Obj_VersBib})
        a->setEnabled(true);
    Poignee1->show();
}

// Used when nothing or more than one object is selected. The spin boxes show their special text, a
// blank, only at the minimum, so the value has to be 0 for the fields to look empty.
void TFConception::ClearObjectFields() {
    m_fillingFields = true;
    for (QDoubleSpinBox* f : {ed_Left, ed_Top, ed_Width, ed_Height}) {
        f->setMinimum(0);
        f->setValue(0);
        f->setSpecialValueText(QStringLiteral(" "));
        f->setEnabled(false);
    }
    m_fillingFields = false;
    cb_Visible->setChecked(false);
    cb_Visible->setEnabled(false);
    for (TColorBtn* b : {Bt_EditObj, Bt_SupObj, bt_Copier, bt_VersBib})
        b->setEnabled(false);
    // The explorer panel calls this while it is being built, before the menus exist; the actions
    // are skipped on that first call.
    if (Obj_Editer)
        for (QAction* a : {Obj_Editer, Obj_Supprimer, Obj_Copier, Obj_Couper, Obj_VersBib})
            a->setEnabled(false);
    Li_Objets->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
}

// Applies one position field to the active object: the value is held inside the band, stored in
// cm, carried to the control and written back to the field. It does nothing unless exactly one
// object is selected and the fields are in use.
void TFConception::PositionFieldChanged(TPosField field) {
    if (!ActiveObjet || !ed_Left->isEnabled() || Poignee1->Count() != 1)
        return;
    TObjet& o = *ActiveObjet;
    const TBande* band = m_document.BandOf(o);
    const double bandH = band ? band->Height : 0;
    const double usable = UsableWidth(*ActivePage());
    QDoubleSpinBox* spins[] = {ed_Left, ed_Top, ed_Width, ed_Height};
    const double v = ClampPositionField(field, spins[field]->value(), o, usable, bandH);
    SetModified(true);
    switch (field) {
    case pfLeft:
        o.Left = v;
        break;
    case pfTop:
        o.Top = v;
        break;
    case pfWidth:
        o.Width = v;
        break;
    case pfHeight:
        o.Height = v;
        break;
    }
    ObjetFieldsToControl(o);
    // The field shows what was really applied, which may be less than what was typed. The flag
    // keeps this write from coming back here as another change.
    m_fillingFields = true;
    spins[field]->setValue(v * 10);
    m_fillingFields = false;
}

// Goes from the model to the control, adding the band's offset to the object's top. The handles
// are realigned only when this control is among those selected.
void TFConception::ObjetFieldsToControl(TObjet& o) {
    auto* w = qobject_cast<QWidget*>(o.DesignerControl);
    if (!w)
        return;
    const double top = BandOffsetInPage(m_document, m_pageIndex, o.SectionIndex, o.BandIndex);
    w->setGeometry(Px(o.Left), Px(top + o.Top), Px(o.Width), Px(o.Height));
    if (Poignee1->IndexOf(w) >= 0)
        Poignee1->Recadre();
}

// The reverse of ObjetFieldsToControl: reads the control's pixels back into centimetres and takes
// off the top of the band. A control at 7.5 cm in a band starting at 5 gives a top of 2.5. bandTop
// must belong to the same s and b, or the object would jump at the next ShowPage.
void TFConception::ControlToObjet(QWidget* c, int s, int b, double bandTop) {
    TObjet* o = m_document.FindObjetByControl(c);
    if (!o)
        return;
    o->SectionIndex = s;
    o->BandIndex = b;
    o->Left = Cm(c->x());
    o->Top = Cm(c->y()) - bandTop;
    o->Width = Cm(c->width());
    o->Height = Cm(c->height());
}

// The ruler marks follow the edge being dragged: the right or bottom one while that side is
// resized, otherwise the top left corner. The surface's own offset is added because the rulers
// start at the edge of the sheet.
void TFConception::HandlesMoved(const QRect& r) {
    const QPoint off = Pnl_ZUtil->pos();
    int x = r.x(), y = r.y();
    switch (Poignee1->DragStyle) {
    case dsSizeTopRight:
    case dsSizeRight:
        x = r.right();
        break;
    case dsSizeBottomLeft:
    case dsSizeBottom:
        y = r.bottom();
        break;
    case dsSizeBottomRight:
        x = r.right();
        y = r.bottom();
        break;
    default:
        break;
    }
    RulerH->SetMousePos(x + off.x());
    RulerV->SetMousePos(y + off.y());
}

// Ends a drag by bringing the result into the model. Only the first object can change band, to the
// one found just under the top of the handles; the others of a group keep theirs and have their
// top counted again from it.
void TFConception::HandlesMouseUp() {
    if (!Poignee1->HasControls())
        return;
    TSection* section = nullptr;
    TBande* band = nullptr;
    UpdatePageLayout(*ActivePage());
    const double top = FindBandAt(*ActivePage(), section, Poignee1->y() + 1, band);
    int s = -1, b = -1;
    double bandTop = top;
    if (section && band) {
        auto& secs = ActivePage()->Sections;
        for (int i = 0; i < int(secs.size()); ++i)
            if (secs[i].get() == section)
                s = i;
        for (int j = 0; j < int(section->Bands.size()); ++j)
            if (section->Bands[j].get() == band)
                b = j;
    }
    if (m_ctrlMove) {
        m_ctrlMove = false;
        Poignee1->SetColor(Qt::blue);
        QWidget* c = Poignee1->Controls(0);
        // The move across bands is refused when there is no band under the object or that band is
        // lower than the object. The control then returns to the geometry saved when Ctrl was
        // pressed, with its own band and limits.
        if (b < 0 || band->DesignerRect.height() < c->height()) {
            c->setGeometry(m_ctrlSaved);
            Poignee1->Recadre();
            Poignee1->SetLimits(m_bandLimits);
            TObjet* o = m_document.FindObjetByControl(c);
            if (o) {
                s = o->SectionIndex;
                b = o->BandIndex;
                bandTop = BandOffsetInPage(m_document, m_pageIndex, s, b);
            }
        } else {
            m_bandLimits = band->DesignerRect;
            Poignee1->SetLimits(m_bandLimits);
        }
    }
    for (int i = 0; i < Poignee1->Count(); ++i) {
        QWidget* c = Poignee1->Controls(i);
        TObjet* o = m_document.FindObjetByControl(c);
        if (!o)
            continue;
        if (i == 0 && s >= 0)
            ControlToObjet(c, s, b, bandTop);
        else
            ControlToObjet(
                c, o->SectionIndex, o->BandIndex,
                BandOffsetInPage(m_document, m_pageIndex, o->SectionIndex, o->BandIndex));
    }
    if (Poignee1->Count() == 1)
        ShowSelectedObject();
    else
        ClearObjectFields();
}

// Keeps one snapshot, of the first selected object: its geometry in pixels, its fields in cm and
// its band. Each new selection or press on the handles replaces it, so undo goes back a single
// step.
void TFConception::RememberMove() {
    if (!Poignee1->HasControls())
        return;
    QWidget* c = Poignee1->Controls(0);
    TObjet* o = m_document.FindObjetByControl(c);
    if (!o)
        return;
    m_undo = {
        c, c->geometry(), o, o->Left, o->Top, o->Width, o->Height, o->BandIndex, o->SectionIndex};
}

// Does nothing unless the remembered object is still the first one selected. The snapshot is
// copied before RememberMove overwrites it with the present state; that makes a second Ctrl+Z
// bring back the move just undone.
void TFConception::UndoMove() {
    if (!Poignee1->HasControls() || Poignee1->Controls(0) != m_undo.Control.data() || !m_undo.Objet)
        return;
    const Snapshot saved = m_undo;
    RememberMove();
    saved.Control->setGeometry(saved.Bounds);
    TObjet& o = *saved.Objet;
    o.Left = saved.Left;
    o.Top = saved.Top;
    o.Width = saved.Width;
    o.Height = saved.Height;
    o.BandIndex = saved.Band;
    o.SectionIndex = saved.Section;
    Poignee1->Recadre();
    SetModified(true);
}

// ---------------------------------------------------------------------------------------------
// Surface mouse

int TFConception::ArmedTool() const {
    if (Bt_NouvTxt->Selected())
        return 0;
    if (bt_NouvImg->Selected())
        return 1;
    if (bt_NouvBC->Selected())
        return 2;
    return -1;
}

void TFConception::ReleaseTools() {
    for (TColorBtn* b : {Bt_NouvTxt, bt_NouvImg, bt_NouvBC, bt_Coller})
        b->SetSelected(false);
    Pnl_ZUtil->setCursor(Qt::ArrowCursor);
}

// A press on the bare surface always drops the selection first. The right button then opens the
// section menu, and the left one starts a band resize on an edge or otherwise a scroll by hand.
// Armed tools wait for the release of the button.
void TFConception::SurfaceMouseDown(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    TSection* section = nullptr;
    TBande* band = nullptr;
    UpdatePageLayout(*ActivePage());
    FindBandAt(*ActivePage(), section, pt.y(), band);
    Poignee1->DecrocheTout();
    if (e->button() == Qt::RightButton) {
        if (section || band) {
            // The section, band and point are kept for the menu's commands, which run later, when
            // the mouse is elsewhere.
            ActiveSection = section;
            ActiveBande = band;
            PopupPoint = pt;
            for (QAction* a : PopMenu->actions()) {
                if (a->objectName() == QStringLiteral("Pop_Liste"))
                    a->setEnabled(section && IsCollapsedListSection(section));
                if (a->objectName() == QStringLiteral("Pop_PropBande"))
                    a->setEnabled(band != nullptr);
                if (a->objectName() == QStringLiteral("Pop_Coller"))
                    a->setEnabled(Globals().Clipboard && bt_Coller->isEnabled() && band);
            }
            PopMenu->setTitle(section ? section->Name : QString());
            PopMenu->popup(e->globalPosition().toPoint());
        }
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    int s, b;
    // Edges are ignored while a tool is armed, so an object can be placed right at the border of a
    // band without resizing it.
    if (ArmedTool() < 0 && !bt_Coller->Selected() && IsOnBandEdge(pt.y(), s, b)) {
        m_bandResize = true;
        m_resizeSection = s;
        m_resizeBand = b;
        m_focusY = -1;
        return;
    }
    m_handScroll = true;
    // The start is kept in screen coordinates, because the surface itself moves under the mouse
    // while it scrolls.
    m_handStart = e->globalPosition().toPoint();
    if (ArmedTool() < 0 && !bt_Coller->Selected())
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
}

// Moves the ruler marks, shows the resize outline or the cursor for an edge, and scrolls by hand.
// A label page has none of this, and with a tool armed only the ruler marks follow. During a drag
// of the handles the marks belong to HandlesMoved.
void TFConception::SurfaceMouseMove(const QPoint& pt, Qt::MouseButtons) {
    TPage* page = ActivePage();
    if (!page || page->Mode == 1)
        return;
    if (!Poignee1->Dragging()) {
        RulerH->SetMousePos(pt.x() + Pnl_ZUtil->x());
        RulerV->SetMousePos(pt.y() + Pnl_ZUtil->y());
    }
    if (ArmedTool() >= 0 || bt_Coller->Selected())
        return;
    if (m_bandResize) {
        RulerV->Color = Qt::yellow;
        RulerV->update();
        m_focusY = pt.y();
        Pnl_ZUtil->update();
    } else {
        if (RulerV->Color != QColor(Qt::white)) {
            RulerV->Color = Qt::white;
            RulerV->update();
        }
        int s, b;
        Pnl_ZUtil->setCursor(IsOnBandEdge(pt.y(), s, b) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
    // The page follows the mouse: moving 10 pixels left adds 10 to the scroll bar. The start is
    // set to the current point each time, so each step adds only the distance since the last one.
    if (m_handScroll) {
        const QPoint now = QCursor::pos();
        const QPoint d = m_handStart - now;
        ScrollBox->horizontalScrollBar()->setValue(ScrollBox->horizontalScrollBar()->value() +
                                                   d.x());
        ScrollBox->verticalScrollBar()->setValue(ScrollBox->verticalScrollBar()->value() + d.y());
        m_handStart = now;
    }
}

// Finishes what the press began. The scroll is ended first in every case, and the override cursor
// is taken off only if one was set, as it is not with an armed tool.
void TFConception::SurfaceMouseUp(QMouseEvent* e) {
    const QPoint pt = e->position().toPoint();
    const bool scrolled = m_handScroll;
    m_handScroll = false;
    if (scrolled && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (m_bandResize) {
        m_bandResize = false;
        m_focusY = -1;
        RulerV->Color = Qt::white;
        // The new height is the distance from the band's top to the mouse: a release at 8 cm in a
        // band starting at 5.5 asks for 2.5. SetBandHeight then applies the limits.
        SetBandHeight(m_resizeSection, m_resizeBand,
                      Cm(pt.y()) -
                          BandOffsetInPage(m_document, m_pageIndex, m_resizeSection, m_resizeBand));
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    const int tool = ArmedTool();
    if (tool >= 0) {
        // The tool is released before the object is made, because creating it can open dialogs and
        // can be refused; the cursor is back to normal either way.
        ReleaseTools();
        CreateObjectAt(pt, tool);
    } else if (bt_Coller->Selected()) {
        ReleaseTools();
        PasteObjectAt(pt);
    } else {
        Poignee1->DecrocheTout();
        ClearObjectFields();
    }
}

// Takes the mouse events of the object controls before they do, so that a click selects an object
// instead of placing a caret in its text. It also refreshes the captions when something on the
// surface moves and handles the double click on the status bar.
bool TFConception::eventFilter(QObject* watched, QEvent* event) {
    // The section captions keep clear of the objects: an object moved or resized moves them.
    if (Captions && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->parentWidget() == Pnl_ZUtil)
        Captions->update();
    if (watched == StatusBar && event->type() == QEvent::MouseButtonDblClick) {
        if (!m_document.Header.Title.isEmpty()) {
            const bool title = StatusBar->property("tag").toInt() == 1;
            StatusPanels[2]->setText(title ? m_param.ReportPath : m_document.Header.Title);
            StatusBar->setProperty("tag", title ? 0 : 1);
        }
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || watched == StatusBar)
        return QDialog::eventFilter(watched, event);
    // Climb to the object control (a text control's viewport reports its own events).
    QWidget* control = w;
    // Ends at the direct child of the surface that contains the widget, or at null for a widget
    // elsewhere. The handles and anything that is no object of the document keep their normal
    // handling.
    while (control && control->parentWidget() != Pnl_ZUtil)
        control = control->parentWidget();
    if (!control || control == Poignee1 || !m_document.FindObjetByControl(control))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (ArmedTool() >= 0 || bt_Coller->Selected()) {
            // A tool armed: the click goes to the surface beneath.
            const QPoint p = control->mapToParent(w->mapTo(control, me->position().toPoint()));
            // Tools act on the release of the button, so the press on an object is passed on as a
            // release, with its position converted to the surface. The tool therefore works over
            // existing objects too.
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), me->globalPosition(),
                           me->button(), Qt::NoButton, me->modifiers());
            SurfaceMouseUp(&up);
            return true;
        }
        lpSetFocus(control, me->button(), me->modifiers());
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(event);
        SurfaceMouseMove(control->mapToParent(w->mapTo(control, me->position().toPoint())),
                         me->buttons());
        // Moves are only observed and not consumed, for the rulers and cursor to follow over the
        // objects as over the bare surface.
        return false;
    }
    // The release and the double click are swallowed like the press, or the control would receive
    // only the second half of a click.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Keys

void TFConception::ArrowKey(int key, Qt::KeyboardModifiers mods) {
    if (Poignee1->Count() != 1 || !ActiveObjet)
        return;
    const double step = (mods & Qt::ControlModifier) ? 10.0 : 1.0;
    QDoubleSpinBox* field = nullptr;
    double delta = 0;
    if (mods & Qt::ShiftModifier) {
        field = (key == Qt::Key_Left || key == Qt::Key_Right) ? ed_Width : ed_Height;
        delta = (key == Qt::Key_Left || key == Qt::Key_Up) ? -step : step;
    } else {
        field = (key == Qt::Key_Left || key == Qt::Key_Right) ? ed_Left : ed_Top;
        delta = (key == Qt::Key_Left || key == Qt::Key_Up) ? -step : step;
    }
    const TPosField which = field == ed_Left    ? pfLeft
                            : field == ed_Top   ? pfTop
                            : field == ed_Width ? pfWidth
                                                : pfHeight;
    m_fillingFields = true;
    // The field's own maximum would cut the value early, so it is raised and PositionFieldChanged
    // applies the real limit. With a usable width of 19 cm and an object 4 wide at 149 mm,
    // Ctrl+Right asks for 159 and gets 150. The release of the key restores the maxima through
    // ShowSelectedObject.
    field->setMaximum(100000);
    field->setValue(field->value() + delta);
    m_fillingFields = false;
    PositionFieldChanged(which);
}

// Keys act on the selection: Ctrl by itself frees the object from its band, the arrows move it,
// Ctrl+Z and Ctrl+X undo and cut. Escape first releases an armed tool and closes the window only
// when there is none.
void TFConception::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Control && !e->isAutoRepeat()) {
        // While Ctrl is held the limits become the whole page and the handles turn red, so that
        // the object can be dragged into another band. The geometry is saved for HandlesMouseUp to
        // return to if the object does not fit there.
        if (Poignee1->Count() == 1 && !m_ctrlMove) {
            m_ctrlMove = true;
            m_ctrlSaved = Poignee1->Controls(0)->geometry();
            Poignee1->SetLimits(ActivePage()->DesignerRect.isEmpty()
                                    ? Pnl_ZUtil->rect()
                                    : QRect(QPoint(0, 0), ActivePage()->DesignerRect.size()));
            Poignee1->SetColor(Qt::red);
        }
        return;
    }
    if (key == Qt::Key_Escape) {
        if (ArmedTool() >= 0 || bt_Coller->Selected()) {
            ReleaseTools();
            return;
        }
        reject();
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        ArrowKey(key, e->modifiers());
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && key == Qt::Key_Z) {
        UndoMove();
        return;
    }
    if ((e->modifiers() & Qt::ControlModifier) && key == Qt::Key_X) {
        Obj_Couper->trigger();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFConception::keyReleaseEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Control && !e->isAutoRepeat()) {
        // Released during a drag, Ctrl keeps its effect: the mode then ends in HandlesMouseUp,
        // which still has to choose the band. Otherwise the limits and colour go back at once.
        if (!Poignee1->Dragging() && m_ctrlMove) {
            m_ctrlMove = false;
            Poignee1->SetLimits(m_bandLimits);
            Poignee1->SetColor(Qt::blue);
        }
        return;
    }
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        if (Poignee1->Count() == 1)
            ShowSelectedObject();
        else
            ClearObjectFields();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Life cycle and file commands

void TFConception::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_options.SavePosition) {
        registry::TRegistry key(registry::HKEY_CURRENT_USER);
        if (key.OpenKey(QStringLiteral("\\Software\\Quorvel\\reportgen\\Position"), false)) {
            auto flag = [&](const QString& n, bool d) { return key.ReadBool(n, d); };
            auto num = [&](const QString& n, int d) { return key.ReadInteger(n, d); };
            const bool max = flag(QStringLiteral("Maximisé"), true);
            const int top = num(QStringLiteral("Haut"), 0), left = num(QStringLiteral("Gauche"), 0);
            const int h = num(QStringLiteral("Hauteur"), 600),
                      w = num(QStringLiteral("Largeur"), 800);
            if (max) {
                showMaximized();
            } else {
                setGeometry(left, top, w, h);
            }
        }
    }
    ApplyOptions();
    InitPrinter(m_param);
    const TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    StatusPanels[0]->setText(printers.Selected ? printers.Selected->Name : QString());
}

// Carries the options to the window: the tools menu, the grid of the handles and the side of the
// explorer. It runs at each showing and after the options dialog, so the menu is emptied before it
// is filled.
void TFConception::ApplyOptions() {
    MenuOutils->clear();
    for (int i = 0; i < 10; ++i) {
        const St_Tool& t = m_options.Tools[i];
        // The first entry without a name ends the list, so the entries after a gap do not appear.
        // A separator is an entry with "-" as its path, and it needs a name too.
        if (t.Name.isEmpty())
            break;
        if (t.Path == QStringLiteral("-")) {
            MenuOutils->addSeparator();
            continue;
        }
        QAction* a = MenuOutils->addAction(t.Name);
        a->setObjectName(QStringLiteral("Option%1").arg(i));
        const QString path = t.Path;
        connect(a, &QAction::triggered, this, [path] {
            // The file is looked for when the tool is chosen and not when the menu is built, so a
            // program installed or removed in between is judged by its present state.
            const QFileInfo info(path);
            if (!info.exists()) {
                dialogs::MessageDlg(
                    QStringLiteral("Le Fichier ") + path +
                        QStringLiteral("\rest introuvable.\rVérifiez les paramètres."),
                    dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
                return;
            }
            // Started directly in its folder: no shell between us and the program.
            if (!QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath()))
                dialogs::MessageDlg(QStringLiteral("Erreur lors de l'exécution de \r") + path,
                                    dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        });
    }
    MenuOutils->menuAction()->setVisible(!MenuOutils->actions().isEmpty());
    // The steps are in millimetres, so 5 becomes Px(0.5), held between 1 and 40 pixels. Without
    // the active grid the step is one pixel, which means free movement. Drawing the grid is a
    // separate option, read in DrawPage.
    if (m_options.GridActive) {
        Poignee1->SetGridX(std::clamp(Px(m_options.GridX / 10.0), 1, 40));
        Poignee1->SetGridY(std::clamp(Px(m_options.GridY / 10.0), 1, 40));
    } else {
        Poignee1->SetGridX(1);
        Poignee1->SetGridY(1);
    }
    const Qt::DockWidgetArea area =
        m_options.ExplorerPosition == 1 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
    // Position 1 stands for left and 0 for the place where the user left the panel; any other
    // value docks it at the right. With 0 the panel is docked here only if it has no place yet.
    if (m_options.ExplorerPosition != 0 || Frame->dockWidgetArea(ToolBar) == Qt::NoDockWidgetArea)
        Frame->addDockWidget(area, ToolBar);
    // Reads back what CanClose stored: the left side, or the geometry of a floating panel. Without
    // the key the panel stays where it is.
    if (m_options.ExplorerPosition == 0) {
        registry::TRegistry key(registry::HKEY_CURRENT_USER);
        if (key.OpenKey(QStringLiteral("\\Software\\Quorvel\\reportgen\\Explorateur"), false) &&
            key.ValueExists(QStringLiteral("DockedTo"))) {
            const QString dock = key.ReadString(QStringLiteral("DockedTo"));
            if (dock == QStringLiteral("DockSiteL"))
                Frame->addDockWidget(Qt::LeftDockWidgetArea, ToolBar);
            else if (dock.isEmpty() && key.ValueExists(QStringLiteral("Left"))) {
                ToolBar->setFloating(true);
                ToolBar->setGeometry(key.ReadInteger(QStringLiteral("Left"), 0),
                                     key.ReadInteger(QStringLiteral("Top"), 0),
                                     key.ReadInteger(QStringLiteral("Width"), 205),
                                     key.ReadInteger(QStringLiteral("Height"), 530));
            }
        }
    }
    ToolBar->setVisible(bt_Expl->Selected());
    Pnl_ZUtil->update();
}

// Asks the questions that can stop the window from closing and, once they are passed, stores the
// positions. False leaves the window open and m_closing unset. After true, m_closing keeps reject
// and closeEvent from asking a second time.
bool TFConception::CanClose() {
    const bool ask = m_options.ConfirmExit || (m_options.ConfirmExitUnsaved && m_document.Modified);
    if (ask &&
        dialogs::MessageDlg(QStringLiteral("Souhaitez-vous vraiment quitter l'application ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return false;
    if (m_param.IsDesignMode()) {
        if (!ConfirmSaveChanges(m_document, std::function<bool()>([this] { return SaveReport(); })))
            return false;
        // Reached also when the user chose not to save; the mark is cleared so that the same
        // changes are not asked about again.
        m_document.Modified = false;
    }
    m_closing = true;
    if (m_options.SavePosition) {
        registry::TRegistry key(registry::HKEY_CURRENT_USER);
        if (key.OpenKey(QStringLiteral("\\Software\\Quorvel\\reportgen\\Position"), true)) {
            key.WriteBool(QStringLiteral("Maximisé"), isMaximized());
            key.WriteInteger(QStringLiteral("Haut"), y());
            key.WriteInteger(QStringLiteral("Gauche"), x());
            key.WriteInteger(QStringLiteral("Hauteur"), height());
            key.WriteInteger(QStringLiteral("Largeur"), width());
        }
    }
    // The explorer's place is stored only when the option leaves it to the user. A floating panel
    // is saved with its geometry, a docked one with its side.
    if (m_options.ExplorerPosition == 0) {
        registry::TRegistry key(registry::HKEY_CURRENT_USER);
        if (key.OpenKey(QStringLiteral("\\Software\\Quorvel\\reportgen\\Explorateur"), true)) {
            if (ToolBar->isFloating()) {
                key.WriteString(QStringLiteral("DockedTo"), QString());
                key.WriteInteger(QStringLiteral("Left"), ToolBar->x());
                key.WriteInteger(QStringLiteral("Top"), ToolBar->y());
                key.WriteInteger(QStringLiteral("Width"), ToolBar->width());
                key.WriteInteger(QStringLiteral("Height"), ToolBar->height());
            } else {
                key.WriteString(QStringLiteral("DockedTo"),
                                Frame->dockWidgetArea(ToolBar) == Qt::LeftDockWidgetArea
                                    ? QStringLiteral("DockSiteL")
                                    : QStringLiteral("DockSiteR"));
                key.WriteInteger(QStringLiteral("DockLine"), 0);
                key.WriteInteger(QStringLiteral("DockPos"), 0);
            }
        }
    }
    return true;
}

// The close button, the Quit command and Escape all end here. QDialog's own close handling calls
// reject too, so the flag lets that call through without repeating the questions.
void TFConception::reject() {
    if (m_closing) {
        QDialog::reject();
        return;
    }
    if (CanClose())
        QDialog::reject();
}

void TFConception::closeEvent(QCloseEvent* e) {
    if (m_closing || CanClose()) {
        m_closing = true;
        e->accept();
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

// Writes the report, asking first for a file name when it has none of its own. False when the user
// cancels the name or the write fails; ConfirmSaveChanges receives this method, so its callers
// depend on that result before they discard the document.
bool TFConception::SaveReport() {
    if (m_options.InfoOnSave) {
        TFinfos dialog(this, m_document, m_data);
        InitForm(m_param, &dialog);
        dialog.exec();
    }
    // A new report is named by the user before it is written: its proposed name would land in
    // the library's folder, and the next new report would silently replace it.
    if (m_param.ReportPath.isEmpty() || m_untitled) {
        dialogs::TSaveDialog save;
        save.Filter = QStringLiteral("Document reportgen (*.eta)|*.eta");
        save.DefaultExt = QStringLiteral("eta");
        save.OverwritePrompt = true;
        // An unnamed report starts in the user's documents, not in the library's folder.
        save.InitialDir = m_untitled ? QString() : dialogs::ReportFolder(m_param.ReportPath);
        save.FileName = QFileInfo(m_param.ReportPath).fileName();
        if (!save.Execute(this))
            return false;
        m_param.ReportPath = save.FileName;
        StatusPanels[2]->setText(m_param.ReportPath);
    }
    m_param.BackupFile();
    const bool saved = SauveETA(m_document, m_param.ReportPath, m_param);
    // A report whose write failed stays untitled, so that the next attempt asks for the name
    // again.
    if (saved)
        m_untitled = false;
    return saved;
}

// The new path is set and the untitled mark cleared before SaveReport runs; otherwise it would
// open a second file dialog.
void TFConception::SaveAs() {
    dialogs::TSaveDialog save;
    save.Filter = QStringLiteral("Document reportgen (*.eta)|*.eta");
    save.DefaultExt = QStringLiteral("eta");
    save.OverwritePrompt = true;
    save.InitialDir = dialogs::ReportFolder(m_param.ReportPath);
    if (!save.Execute(this))
        return;
    m_param.ReportPath = save.FileName;
    m_untitled = false;
    SaveReport();
    UpdateStatusTitle();
}

// Replaces the document without asking; the button's handler has already offered to save. The
// handles, controls and list rows go first because they point to objects of the old document.
void TFConception::NewDocument() {
    Poignee1->DecrocheTout();
    FreeControls();
    Li_Objets->clear();
    m_document.NewReport(m_param);
    m_untitled = m_param.HasDroit(QStringLiteral("ChangeNom"));
    GetReportFileName(m_param, Globals().LibraryFolder);
    StatusPanels[2]->setText(m_param.ReportPath);
    ShowPage(0);
}

// The window lets go of the old document before OuvreETA loads into it. The page is shown even if
// the load fails, since the controls are already gone and the surface would stay empty.
void TFConception::OpenReport() {
    if (!ConfirmSaveChanges(m_document, std::function<bool()>([this] { return SaveReport(); })))
        return;
    dialogs::TOpenDialog open;
    open.Filter = QStringLiteral("Etats reportgen (*.eta)|*.eta|Etats fusionnés (*.fus)|*.fus");
    open.DefaultExt = QStringLiteral("eta");
    open.FileMustExist = true;
    open.InitialDir = dialogs::ReportFolder(m_param.ReportPath);
    if (!open.Execute(this))
        return;
    Poignee1->DecrocheTout();
    FreeControls();
    Li_Objets->clear();
    const bool ok = OuvreETA(m_document, open.FileName, m_param);
    if (ok)
        m_untitled = false;
    if (ok && m_options.InfoOnOpen) {
        SetModified(m_param.KeepEtaFileName);
        TFinfos dialog(this, m_document, m_data);
        InitForm(m_param, &dialog);
        dialog.exec();
    }
    ShowPage(0);
}

QString DeveloperUserName() {
    registry::TRegistry key(registry::HKEY_CURRENT_USER);
    const QString name = QStringLiteral("Utilisateur développeur");
    if (key.OpenKey(kOptionsKey + QStringLiteral("Options"), true)) {
        if (!key.ValueExists(name)) {
            // A default that cannot be written must not stop the help command, so the error is
            // dropped and the value is read all the same.
            try {
                key.WriteString(name, QStringLiteral("DOR714-ID"));
            } catch (...) {
            }
        }
        return key.ReadString(name);
    }
    return QStringLiteral("DOR714-ID");
}

// Opens the manual from the library's folder, and does nothing when the file is absent. For the
// user whose name is stored in the options key it switches the interface language instead and
// shows the language in the title bar.
void TFConception::ManualCommand() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    if (user.left(256) != DeveloperUserName()) {
        const QString manual = Globals().LibraryFolder + QStringLiteral("reportgen.pdf");
        if (QFileInfo::exists(manual))
            QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
        return;
    }
    Localizer().ToggleLanguage();
    setWindowTitle(Localizer().Language() +
                   (Localizer().IsFrench() ? QStringLiteral(" IsFrench") : QString()));
}

// The frame is disabled while the merge runs, so the user cannot edit the document at the same
// time. Without a handler, which RunDesigner sets, the command has no effect.
void TFConception::MergeCommand() {
    if (!MergeHandler)
        return;
    Frame->setEnabled(false);
    MergeHandler();
    Frame->setEnabled(true);
}

// Hands the active object to the editor of its kind. The name can change there, so the row and the
// tooltip are refreshed afterwards; the row is found by pointer, as its text is still the old
// name. ShowSelectedObject searches the list by text and needs the two to agree.
void TFConception::EditActiveObjet() {
    if (!ActiveObjet)
        return;
    TObjet& o = *ActiveObjet;
    TObjetEditContext context;
    context.Document = &m_document;
    context.Section = m_document.SectionOf(o);
    context.Parent = this;
    context.ActiveSection = &ActiveSection;
    KindOf(o).Edit(o, context);
    for (int i = 0; i < Li_Objets->count(); ++i)
        if (Li_Objets->item(i)->data(Qt::UserRole).value<void*>() == &o)
            Li_Objets->item(i)->setText(o.Name);
    if (auto* w = qobject_cast<QWidget*>(o.DesignerControl))
        w->setToolTip(o.Name);
}

// Always takes the first control, since the list shrinks with each one released; the loop ends
// when none is left. The handles release a control before its object is deleted.
void TFConception::DeleteSelected() {
    while (Poignee1->HasControls()) {
        QWidget* c = Poignee1->Controls(0);
        QApplication::processEvents();
        Poignee1->Decroche(c);
        DeleteObjet(c);
    }
    ClearObjectFields();
    Poignee1->DecrocheTout();
    Pnl_ZUtil->update();
}

// Fills the clipboard kept in Globals() and not a reference to the object, so the copy can be
// pasted on another page or after another report is opened.
void TFConception::CopySelected() {
    if (!ActiveObjet)
        return;
    auto& clip = Globals().Clipboard;
    if (!clip)
        clip = std::make_unique<TObjet>();
    clip->Assign(*ActiveObjet);
    bt_Coller->setEnabled(true);
    Obj_Coller->setEnabled(true);
}

// The order of selection matters: the object attached first is the reference, and its band's
// height is the limit for the whole group. The model is changed first and the controls follow.
void TFConception::RunArrange(TArrange how) {
    if (!Poignee1->HasControls())
        return;
    SetModified(true);
    std::vector<TObjet*> objets;
    for (int i = 0; i < Poignee1->Count(); ++i)
        if (TObjet* o = m_document.FindObjetByControl(Poignee1->Controls(i)))
            objets.push_back(o);
    if (objets.empty())
        return;
    const TBande* band = m_document.BandOf(*objets.front());
    ArrangeObjets(how, objets, UsableWidth(*ActivePage()), band ? band->Height : 0);
    for (TObjet* o : objets)
        ObjetFieldsToControl(*o);
    Poignee1->Recadre();
}

// ---------------------------------------------------------------------------------------------
// Pages and sections

void TFConception::NewNormalPage() {
    TPage& active = *ActivePage();
    auto page = std::make_unique<TPage>();
    page->Orientation = active.Orientation;
    page->PaperWidth = active.PaperWidth;
    page->PaperHeight = active.PaperHeight;
    page->LeftMargin = active.LeftMargin;
    page->RightMargin = active.RightMargin;
    page->TopMargin = active.TopMargin;
    page->BottomMargin = active.BottomMargin;
    TFPropPage dialog(this, *page);
    InitForm(m_param, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int at = AskInsertionIndex();
    SetModified(true);
    page->PaperWidth = dialog.sa_PapL->value();
    page->PaperHeight = dialog.sa_PapH->value();
    page->Orientation = dialog.rb_Paysage->isChecked() ? 1 : 0;
    page->TopMargin = dialog.sa_MH->value();
    page->BottomMargin = dialog.sa_MB->value();
    page->LeftMargin = dialog.sa_MG->value();
    page->RightMargin = dialog.sa_MD->value();
    m_document.Pages.insert(m_document.Pages.begin() + at, std::move(page));
    ShowPage(at);
}

// Does more than ask: when the answer is yes it has already made room for the page, so the caller
// must insert one at the index returned. On page index 1 of 3, yes returns 1, moves objects of
// pages 1 and 2 to 2 and 3, and turns "Page 2" into "Page 3" in the conditions. No returns 3 and
// changes nothing.
int TFConception::AskInsertionIndex() {
    int at = int(m_document.Pages.size());
    if (dialogs::MessageDlg(
            QStringLiteral("Souhaitez-vous insérer la nouvelle page\r\navant la page courante ?"),
            dialogs::mtConfirmation, dialogs::mbYesNo) == dialogs::mrYes) {
        at = m_pageIndex;
        for (auto& o : m_document.Objets)
            if (o->PageIndex >= at)
                ++o->PageIndex;
        RenumberPageTargets(m_document, at, 1);
    }
    return at;
}

// Labels are printed from a list, so the command stops when the application has passed none. The
// page gets one list section without breaks, holding one band as high as the label.
void TFConception::NewLabelPage() {
    if (m_data.Lists.empty()) {
        dialogs::MessageDlg(QStringLiteral("Aucune liste n'a été transmise par l'application.\r\n"
                                           "L'édition d'étiquettes est impossible"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    auto page = std::make_unique<TPage>();
    page->Mode = 1;
    page->LabelWidth = 7.0;
    page->LabelHeight = 3.7;
    TFEtiquette dialog(this, m_data);
    InitForm(m_param, &dialog);
    dialog.Initialise(*page);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int at = AskInsertionIndex();
    page->PaperWidth = dialog.sa_PapL->value();
    page->PaperHeight = dialog.sa_PapH->value();
    page->Orientation = dialog.rb_Paysage->isChecked() ? 1 : 0;
    page->TopMargin = dialog.sp_Top->value();
    page->LeftMargin = dialog.sp_Left->value();
    page->LabelWidth = dialog.sp_Width->value();
    page->LabelHeight = dialog.sp_Height->value();
    // On a label page the right and bottom margin fields hold the horizontal and vertical spacing
    // between labels; the code that reads margins must look at the page's mode first.
    page->RightMargin = dialog.sp_SpaceH->value();
    page->BottomMargin = dialog.sp_SpaceV->value();
    TSection* section = page->AddSection();
    section->Name = QStringLiteral("Etiquette");
    section->Kind = skList;
    section->BreakLevels = 0;
    section->ListName = dialog.co_Liste->currentText();
    TBande* band = section->AddBand();
    band->Name = QStringLiteral("Etiquette");
    band->Height = page->LabelHeight;
    band->FixedSize = true;
    band->Breakable = false;
    band->PageBreakBefore = false;
    m_document.Pages.insert(m_document.Pages.begin() + at, std::move(page));
    SetModified(true);
    ShowPage(at);
}

// Turns a document page into a label sheet or back. The sections are thrown away and replaced by a
// single one, so a page that still has objects is refused: their section and band indexes would
// lose their meaning. The defaults set here stay if the dialog that follows is cancelled.
void TFConception::SwitchPageMode() {
    TPage* page = ActivePage();
    if (!page)
        return;
    for (const auto& o : m_document.Objets)
        if (o->PageIndex == m_pageIndex) {
            dialogs::MessageDlg(QStringLiteral("Vous ne pouvez pas changer de mode pour une page\r\n"
                                               "contenant des objets"),
                                dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
            return;
        }
    const bool toDocument = page->Mode == 1;
    if (!toDocument && m_data.Lists.empty()) {
        dialogs::MessageDlg(QStringLiteral("Aucune liste n'a été transmise par l'application.\r\n"
                                           "La conception d'étiquettes est impossible !"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    const QString question =
        toDocument ? QStringLiteral("Souhaitez-vous transformer cette\r\n"
                                    "planche d'étiquettes en document ?")
                   : QStringLiteral("Souhaitez-vous transformer ce\r\n"
                                    "document en planche d'étiquettes ?");
    if (dialogs::MessageDlg(question, dialogs::mtConfirmation, dialogs::mbYesNo) !=
        dialogs::mrYes)
        return;
    SetModified(true);
    page->Sections.clear();
    TSection* section = page->AddSection();
    section->Height = 5.6;
    TBande* band = section->AddBand();
    band->Height = 5.6;
    page->PaperWidth = 21.0;
    page->PaperHeight = 29.7;
    if (toDocument) {
        section->Kind = skNormal;
        section->Name = QStringLiteral("Corps");
        band->Name = QStringLiteral("Corps");
        page->LabelWidth = 0.0;
        page->LabelHeight = 0.0;
        page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 1.0;
        page->Mode = 0;
        EditPageProperties();
    } else {
        section->Kind = skList;
        section->Name = QStringLiteral("Etiquette");
        band->Name = QStringLiteral("Etiquette");
        page->LabelWidth = 9.0;
        page->LabelHeight = 5.6;
        page->LeftMargin = 1.0;
        page->TopMargin = 1.2;
        page->RightMargin = 1.0; // horizontal spacing on a label sheet
        page->BottomMargin = 0.0; // vertical spacing
        page->Mode = 1;
        EditLabelPage();
    }
    UpdatePageLayout(*page);
    ShowPage(m_pageIndex);
}

// Checks the whole new format before writing any of it, so a refusal leaves the page as it was. On
// 21 cm paper with margins of 1 and 1 the width is 19; an object at 12 that is 8 wide ends at 20
// and stops the change.
void TFConception::EditPageProperties() {
    TPage& p = *ActivePage();
    TFPropPage dialog(this, p);
    InitForm(m_param, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const double width = dialog.sa_PapL->value();
    const double height = dialog.sa_PapH->value();
    const double top = dialog.sa_MH->value(), bottom = dialog.sa_MB->value();
    const double left = dialog.sa_MG->value(), right = dialog.sa_MD->value();
    for (const auto& o : m_document.Objets)
        if (o->PageIndex == m_pageIndex && width - right - left < o->Left + o->Width) {
            dialogs::MessageDlg(QStringLiteral("La position / taille de certains objets est\r\n"
                                               "incompatible avec les formats de page "
                                               "sélectionnés.\r\nL'opération est annulée."),
                                dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
            return;
        }
    // The heights are counted as in FreePageHeight, but against the values of the dialog, which
    // the page does not hold yet.
    double used = 0.0;
    for (const auto& section : p.Sections)
        used += IsCollapsedListSection(section.get()) ? 1.0 : section->BandsHeight();
    if (used > height - top - bottom) {
        dialogs::MessageDlg(QStringLiteral("La taille des sections est incompatible avec\r\n"
                                           "les formats de page sélectionnés.\r\n"
                                           "L'opération a été annulée."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    SetModified(true);
    p.PaperWidth = width;
    p.PaperHeight = height;
    p.LeftMargin = left;
    p.TopMargin = top;
    p.RightMargin = right;
    p.BottomMargin = bottom;
    p.Orientation = dialog.rb_Paysage->isChecked() ? 1 : 0;
    p.Visible = dialog.cb_Visible->isChecked();
    UpdatePageLayout(p);
    ShowPage(m_pageIndex);
}

// The label's height is also the height of the sheet's section and of its band, so all three are
// written together; the band would otherwise no longer fill the label.
void TFConception::EditLabelPage() {
    TPage& p = *ActivePage();
    TFEtiquette dialog(this, m_data);
    InitForm(m_param, &dialog);
    dialog.Initialise(p);
    if (dialog.exec() == QDialog::Accepted) {
        p.PaperWidth = dialog.sa_PapL->value();
        p.PaperHeight = dialog.sa_PapH->value();
        p.Orientation = dialog.rb_Paysage->isChecked() ? 1 : 0;
        p.TopMargin = dialog.sp_Top->value();
        p.LeftMargin = dialog.sp_Left->value();
        p.LabelWidth = dialog.sp_Width->value();
        p.LabelHeight = dialog.sp_Height->value();
        p.RightMargin = dialog.sp_SpaceH->value();
        p.BottomMargin = dialog.sp_SpaceV->value();
        if (!p.Sections.empty()) {
            TSection& s = *p.Sections[0];
            s.ListName = dialog.co_Liste->currentText();
            s.Height = p.LabelHeight;
            if (!s.Bands.empty())
                s.Bands[0]->Height = p.LabelHeight;
        }
        SetModified(true);
    }
    UpdatePageLayout(p);
    ShowPage(m_pageIndex);
}

// The copy goes to the end of the document, so no other page changes its number. Each object
// copied gets a caption and identifier of its own and joins the document before the next is named,
// which lets the next name take it into account.
void TFConception::DuplicatePage() {
    if (dialogs::MessageDlg(QStringLiteral("Confirmez-vous la création d'une nouvelle page\r\n"
                                           "identique à celle-ci ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return;
    auto copy = std::make_unique<TPage>();
    copy->Assign(*ActivePage());
    m_document.Pages.push_back(std::move(copy));
    const int target = int(m_document.Pages.size()) - 1;
    // Source caption of each copy, for the anchors below.
    std::vector<std::pair<TObjet*, QString>> copies;
    // The count is taken before the loop because the loop adds to the same list; read afresh each
    // time, it would also walk over the new copies.
    const size_t count = m_document.Objets.size();
    for (size_t i = 0; i < count; ++i) {
        TObjet& source = *m_document.Objets[i];
        if (source.PageIndex != m_pageIndex)
            continue;
        auto o = std::make_unique<TObjet>();
        o->Assign(source);
        o->Identifier = NewObjetName(m_document, CopyKindOf(source).BaseName());
        o->Name = MakeCopyCaption(m_document, source.Name);
        o->PageIndex = target;
        copies.emplace_back(o.get(), source.Name);
        m_document.Objets.push_back(std::move(o));
    }
    for (auto& [objet, sourceName] : copies) {
        // An anchor refers to another object by caption. If A is anchored on B, the copy of A has
        // to name the copy of B and not B itself, which stays on the first page. This needs a
        // second pass, since B may be copied after A. An anchor whose object was not copied keeps
        // its text.
        if (objet->Anchor == kNoAnchor)
            continue;
        for (auto& [other, otherSource] : copies)
            if (other != objet && otherSource.compare(objet->Anchor, Qt::CaseInsensitive) == 0) {
                objet->Anchor = other->Name;
                break;
            }
    }
    SetModified(true);
    ShowPage(target);
}

// The last remaining page cannot be deleted. The controls are freed while their objects still
// exist, then the objects go, and the later pages move down by one in the objects and in the
// conditions: deleting index 1 makes page index 2 into 1 and "Page 3" into "Page 2".
void TFConception::DeletePage() {
    if (m_document.Pages.size() <= 1) {
        dialogs::MessageDlg(QStringLiteral("Impossible de supprimer la seule page de l'état."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    if (dialogs::MessageDlg(
            QStringLiteral("Voulez-vous supprimer la page %1 ?").arg(m_pageIndex + 1),
            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return;
    const int index = m_pageIndex;
    Poignee1->DecrocheTout();
    FreeControls();
    auto& list = m_document.Objets;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [index](auto& o) { return o->PageIndex == index; }),
               list.end());
    for (auto& o : list)
        if (o->PageIndex > index)
            --o->PageIndex;
    RenumberPageTargets(m_document, index + 1, -1);
    m_document.Pages.erase(m_document.Pages.begin() + index);
    SetModified(true);
    ShowPage(std::min(index, int(m_document.Pages.size()) - 1));
}

// Exchanges the page with its neighbour, -1 for the one before and 1 for the one after; nothing
// happens at either end. The objects and the conditions follow in the same exchange, and the view
// stays on the page that moved.
void TFConception::MovePage(int delta) {
    const int to = m_pageIndex + delta;
    if (to < 0 || to >= int(m_document.Pages.size()))
        return;
    std::swap(m_document.Pages[m_pageIndex], m_document.Pages[to]);
    for (auto& o : m_document.Objets) {
        if (o->PageIndex == m_pageIndex)
            o->PageIndex = to;
        else if (o->PageIndex == to)
            o->PageIndex = m_pageIndex;
    }
    SwapPageTargets(m_document, m_pageIndex, to);
    SetModified(true);
    ShowPage(to);
}

// Proposes, creates and places a new section. At least 1 cm must be left on the page, because the
// bands of an ordinary section start with that height.
void TFConception::NewSection() {
    TPage& page = *ActivePage();
    double used = 0.0;
    for (const auto& s : page.Sections)
        used += s->Kind == skList ? 1.0 : s->BandsHeight();
    if (used > page.PaperHeight - page.TopMargin - page.BottomMargin - 1.0) {
        dialogs::MessageDlg(QStringLiteral("Il ne reste plus assez d'espace sur la page en cours\r"
                                           "pour insérer une nouvelle section.\r"
                                           "Réduisez-en une, puis réessayez."),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    TFSection dialog(this, m_document, page, m_data);
    InitForm(m_param, &dialog);
    TSection fresh;
    fresh.Kind = skNormal;
    // Takes the first free number: with "Section 1" and "Section 3" present it proposes "Section
    // 2". The loop ends because a page has a limited number of sections.
    for (int n = 1;; ++n) {
        const QString caption = QStringLiteral("Section %1").arg(n);
        bool taken = false;
        for (const auto& s : page.Sections)
            taken |= SameTextAscii(s->Name, caption);
        if (!taken) {
            fresh.Name = caption;
            break;
        }
    }
    dialog.Initialise(fresh);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int kind = dialog.Kind();
    auto section = std::make_unique<TSection>();
    section->Name = dialog.ed_NomSec->text().trimmed();
    section->Kind = kind;
    section->Visible = dialog.cb_Visible->isChecked();
    if (kind == skList) {
        section->ListName = dialog.ChosenList();
        section->BreakLevels = dialog.CheckedBreaks();
    }
    CreateSectionBands(*section, 1.0);
    // Header first, footer last, the others before the footer.
    int at = int(page.Sections.size());
    if (kind == skPageHeader)
        at = 0;
    else if (kind != skPageFooter && !page.Sections.empty() &&
             page.Sections.back()->Kind == skPageFooter)
        at = int(page.Sections.size()) - 1;
    // Objects in the sections from the insertion point on are moved up by one first, as they know
    // their section only by index: with at = 1, an object of section 1 belongs to section 2
    // afterwards.
    for (auto& o : m_document.Objets)
        if (o->PageIndex == m_pageIndex && o->SectionIndex >= at)
            ++o->SectionIndex;
    page.Sections.insert(page.Sections.begin() + at, std::move(section));
    SetModified(true);
    ShowPage(m_pageIndex);
}

// Replaces all the bands of a section. An ordinary one gets a single band with the section's name
// and the given height; headers and footers are of fixed size. A list section ignores the height
// and gets its own set, or no band at all when its list is unknown.
void TFConception::CreateSectionBands(TSection& section, double height) {
    section.Bands.clear();
    if (section.Kind != skList) {
        TBande* band = section.AddBand();
        band->Name = section.Name;
        band->Height = height;
        band->FixedSize = section.Kind == skPageHeader || section.Kind == skPageFooter;
        return;
    }
    const TListe* liste = m_data.FindListe(section.ListName);
    if (!liste)
        return;
    // No more levels than the list has breaks. The bands are nested: start of the list, the starts
    // of the breaks from first to last, the detail, the ends in reverse order and the end of the
    // list. Two levels give 2 x 2 + 3 = 7 bands.
    const int levels = std::min(section.BreakLevels, int(liste->Breaks.size()));
    section.BreakLevels = levels;
    auto add = [&](const QString& name) {
        TBande* band = section.AddBand();
        band->Name = name;
        band->Height = 0.8;
    };
    add(QStringLiteral("Début de Liste "));
    for (int i = 0; i < levels; ++i)
        add(QStringLiteral("Début ") + GetRuptureName(*liste, i));
    add(QStringLiteral("Liste "));
    for (int i = levels - 1; i >= 0; --i)
        add(QStringLiteral("Fin ") + GetRuptureName(*liste, i));
    add(QStringLiteral("Fin de Liste "));
}

// Applies the dialog to the active section. The name is changed in the conditions too, as they
// find a section by name, and a change of kind builds new bands because each kind has its own set.
// Leaving the list kind clears the list's name and its levels.
void TFConception::EditSectionProperties() {
    if (!ActiveSection)
        return;
    TPage& page = *ActivePage();
    TFSection dialog(this, m_document, page, m_data);
    InitForm(m_param, &dialog);
    dialog.Initialise(*ActiveSection);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int previous = ActiveSection->Kind;
    const QString old = ActiveSection->Name;
    const QString name = dialog.ed_NomSec->text().trimmed();
    ActiveSection->Name = name;
    ActiveSection->Visible = dialog.cb_Visible->isChecked();
    const int kind = dialog.Kind();
    ActiveSection->Kind = kind;
    if (kind == skList) {
        ActiveSection->ListName = dialog.ChosenList();
        // A section that becomes a list gets its bands rebuilt below, levels included.
        if (previous == skList)
            SetBreakLevels(m_document, m_data, *ActiveSection, dialog.CheckedBreaks(),
                           ConfirmBreakLevelRemoval);
        else
            ActiveSection->BreakLevels = dialog.CheckedBreaks();
    } else {
        ActiveSection->ListName.clear();
        ActiveSection->BreakLevels = 0;
    }
    if (old != name)
        RenameSectionTargets(m_document, m_pageIndex, old, name);
    if (kind != previous) {
        CreateSectionBands(*ActiveSection, 1.0);
        RepositionObjects();
    }
    SetModified(true);
    ShowPage(m_pageIndex);
}

// An empty name is ignored and the old one kept, while the other settings still apply. The
// conditions are then searched with the section's current name, which EditSectionProperties keeps
// equal to the one in their paths.
void TFConception::EditBandProperties() {
    if (!ActiveSection || !ActiveBande)
        return;
    TFPropBande dialog(this, *ActivePage(), *ActiveSection, *ActiveBande);
    InitForm(m_param, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString old = ActiveBande->Name;
    const QString name = dialog.sa_Nom->text().trimmed();
    if (!name.isEmpty())
        ActiveBande->Name = name;
    ActiveBande->Borders = dialog.Borders;
    ActiveBande->Visible = dialog.cb_Visible->isChecked();
    ActiveBande->FixedSize = dialog.cb_TailleFixe->isChecked();
    ActiveBande->RepeatToPageEnd = dialog.cb_EndPage->isChecked();
    ActiveBande->Breakable = dialog.cb_seccable->isChecked();
    ActiveBande->PageBreakBefore = dialog.cb_SautPage->isChecked();
    ActiveBande->NoBreakFirstTime = dialog.cbSDPNotFirst->isChecked();
    ActiveBande->StartOnOddPage = dialog.cbSDPDouble->isChecked();
    ActiveBande->RepeatOnEachPage = dialog.cbRepeat->isChecked();
    if (!name.isEmpty() && old != name)
        RenameBandTargets(m_document, m_pageIndex, ActiveSection->Name, old, name);
    SetModified(true);
    ShowPage(m_pageIndex);
}

// Deletes a section with its objects after asking; the window for deleting several sections calls
// it for each one. False when the index is out of range or the user refuses, with nothing changed.
bool TFConception::DeleteSection(int index) {
    TPage& page = *ActivePage();
    if (index < 0 || index >= int(page.Sections.size()))
        return false;
    const int pageIndex = m_pageIndex;
    auto& list = m_document.Objets;
    const bool hasObjets = std::any_of(list.begin(), list.end(), [&](auto& o) {
        return o->PageIndex == pageIndex && o->SectionIndex == index;
    });
    if (hasObjets &&
        dialogs::MessageDlg(
            QStringLiteral("Cette section contient des objets, qui seront également\r\n"
                           "Supprimés.\r\nConfirmez-vous leur suppression ?"),
            dialogs::mtConfirmation, dialogs::mbYesNo) != dialogs::mrYes)
        return false;
    // The controls go before their objects, and the objects before the later ones are shifted, or
    // the two groups could no longer be told apart by index. The active section and band are set
    // to null because they may point to what was just deleted.
    Poignee1->DecrocheTout();
    FreeControls();
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](auto& o) { return o->PageIndex == pageIndex && o->SectionIndex == index; }),
               list.end());
    ShiftObjetsAfterSection(m_document, pageIndex, index);
    page.Sections.erase(page.Sections.begin() + index);
    ActiveSection = nullptr;
    ActiveBande = nullptr;
    SetModified(true);
    ShowPage(m_pageIndex);
    return true;
}

void TFConception::DeleteSectionsCommand() {
    TFSupSec dialog(this, *ActivePage(), [this](int i) { return DeleteSection(i); });
    InitForm(m_param, &dialog);
    if (dialog.exec() == QDialog::Accepted) {
        SetModified(true);
        Pnl_ZUtil->update();
    }
}

// ---------------------------------------------------------------------------------------------

int RunDesigner(bool withWizard, const std::function<void()>& merge) {
    TParam& param = *Globals().Param;
    TFConception* window =
        CreateForm<TFConception>(param, Document(), ReportData(), param, Options());
    window->MergeHandler = merge;
    const QString shot = ScreenshotPath();
    if (!shot.isEmpty()) {
        // Screenshot mode: the first painted picture is written, then the window closes as
        // through its close button.
        QTimer::singleShot(300, window, [window, shot] {
            // With the wizard on top, the picture is the wizard's; it is cancelled first.
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The wizard opens 10 ms after the start and this runs at 300, so it may be the window
            // in front. It has to be dismissed first, since its own modal loop would otherwise
            // keep the designer from closing.
            if (top && top != window) {
                dialogs::windowPicture(top).save(shot);
                top->reject();
            } else {
                dialogs::windowPicture(window).save(shot);
            }
            window->bt_Ferme->Click();
        });
    }
    const int result = withWizard ? window->ShowWithWizard() : window->exec();
    delete window;
    return result;
}

} // namespace reportgen
