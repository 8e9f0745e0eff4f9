/*
 * Shows the pages of a merged document one at a time as a zoomable picture, with thumbnails,
 * printing and exports around it. Navigation, zoom and thumbnail clicks all end in MontreApercu,
 * which loads the page from the run's folder, draws it into SheetPicture and puts that picture on
 * the sheet. While a merge runs, messages sent to the registered window handle reach
 * WMFusionProgress, which raises the page limit and adds thumbnail rows. PageCourante counts from
 * 0, nmPage and the page lists from 1. The constructor registers the window and its
 * application-wide key filter, and the destructor must undo both.
 */
#include "UApercu.h"

#include "NumEdit.h"
#include "UApModif.h"
#include "UDesignerForms.h"
#include "UExtra.h"
#include "UFConfPDF.h"
#include "UFExport.h"
#include "UGlobals.h"
#include "UImpression.h"
#include "UMail.h"
#include "UOptions.h"
#include "UPageFus.h"
#include "UParam.h"
#include "UPdf.h"
#include "UPrintersInfo.h"
#include "UReportError.h"
#include "URoutines.h"
#include "URunState.h"
#include "UStatus.h"
#include "UTrace.h"
#include "UTroubleshooting.h"

#include "Dialogs.h"
#include "Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace reportgen {

namespace {
// A status panel keeps its width while there is room and gives it up on a narrow screen, down to
// its text's.
class ShrinkingPanel : public QLabel {
public:
    ShrinkingPanel(int width, QWidget* parent) : QLabel(parent), m_width(width) {
        setMaximumWidth(width);
    }
    // The preferred width is the panel's own and not the text's, so that a longer message does not
    // push the neighbouring panels aside.
    QSize sizeHint() const override { return {m_width, QLabel::sizeHint().height()}; }
    // The text's width is capped at the panel's: in a panel of 120, a text needing 80 pixels
    // reports 80 and one needing 200 reports 120. Without the cap the minimum could exceed the
    // maximum width. The height is left as the label gives it.
    QSize minimumSizeHint() const override {
        return QLabel::minimumSizeHint().boundedTo({m_width, QWIDGETSIZE_MAX});
    }

private:
    int m_width;
};

const QColor kBarColour(57, 125, 188);
// Margin in pixels on each side of the page inside pnl_Feuille. It does not follow the zoom;
// SheetWidth and SheetHeight include it twice, and FitPage takes it off again.
constexpr int kSheetBorder = 20;

// Holds the one current preview. It is returned by reference so that SetFApercu can assign through
// it; null while no preview exists.
TFApercu*& Current() {
    static TFApercu* window = nullptr;
    return window;
}

TParam& Param() {
    return *Globals().Param;
}

int Written() {
    return RunState().PagesWritten.load();
}

// Index from 0 of the last page that is both merged and written: 12 merged and 10 written give 9.
// With no page ready the result is -1, so a range starting at 0 is empty.
int LastPrintable() {
    return qMin(RunState().PagesMerged.load(), RunState().PagesWritten.load()) - 1;
}

// Returns true, after telling the user, when the station has no printer; the print commands then
// stop before they touch any setting.
bool NoPrinter() {
    if (!GlobalObjects().PrintersInfo().IsEmpty())
        return false;
    dialogs::MessageDlg(QStringLiteral("Aucune imprimante n'est définie sur ce poste !"),
                        dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
    return true;
}

// Halves to even, as the page sizes of the sheet are rounded.
int RoundEven(double v) {
    // nearbyint follows the current rounding mode, which is half to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return int(std::nearbyint(v));
}

QString OptionsKey() {
    return kOptionsKey + QStringLiteral("Options");
}

// Paints a thumbnail row from its row number alone; the list items themselves carry no text or
// picture. The owner is also the QObject parent, which frees the delegate, since the list view
// does not take ownership of it.
class TThumbDelegate : public QStyledItemDelegate {
public:
    explicit TThumbDelegate(TFApercu* owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int i = index.row();
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? QColor(166, 210, 255) : option.palette.base().color());
        // The picture is asked for at paint time, so a page's thumbnail is built when its row
        // first comes into view. A null image means the page could not be loaded, and the row then
        // shows its caption only.
        const QImage thumb = m_owner->Thumb(i);
        if (!thumb.isNull()) {
            const int x = option.rect.left() + (option.rect.width() - thumb.width()) / 2;
            // The lowest 24 pixels are kept for the caption and the picture is centred in the
            // rest: in a row of 150, a thumbnail 120 high gets 3 pixels above and below.
            const int y = option.rect.top() + (option.rect.height() - 24 - thumb.height()) / 2;
            p->drawImage(QPoint(x, y), thumb);
        }
        p->setPen(Qt::black);
        p->drawText(QRect(option.rect.left(), option.rect.bottom() - 24, option.rect.width(), 20),
                    Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Page %1").arg(i + 1));
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.base().color(), 1, Qt::DotLine));
            // drawRect with a pen one pixel wide reaches one pixel past the rectangle's size, so
            // the right and bottom edges are pulled in to stay inside the row.
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }
    // The same size for every row, as setUniformItemSizes on the list requires. BuildThumb derives
    // its portrait height from this 150, so the two must change together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, 150);
    }

private:
    TFApercu* m_owner;
};

// White text on the dark bar: the pointer over the button keeps the bar's dark ground, where a
// raised button of the style would turn light under the white text.
const char kBarButtonStyle[] =
    "QToolButton { color: white; font-weight: bold; background: transparent;"
    " border: 1px solid transparent; border-radius: 2px; padding: 0 3px; }"
    " QToolButton:hover { background: rgba(0, 0, 0, 70); border-color: white; }"
    " QToolButton:pressed { background: rgba(0, 0, 0, 120); }";

QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& hint,
                        const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setAutoRaise(true);
    b->setFixedHeight(31);
    return b;
}

} // namespace

// Goes to the next multiple of 25 above the zoom, also from a value between steps left by a fit
// command: 100 gives 125, 110 gives 125, 290 gives 300. From 300 upwards the zoom is returned
// unchanged.
int PreviewZoomIn(int zoom) {
    return zoom >= 300 ? zoom : (zoom / 25 + 1) * 25;
}

// Integer division finds the step and one is taken off, but never below the first step: 100 gives
// 75, and 40 gives 25 because qMax lifts 0 to 1. At 25 or less the zoom is returned unchanged.
int PreviewZoomOut(int zoom) {
    return zoom <= 25 ? zoom : qMax(zoom / 25 - 1, 1) * 25;
}

// The width of a vertical scroll bar is set aside before the ratio is taken: a client of 1017 with
// a bar of 17 and a sheet of 800 gives 125. The result is truncated and is not held to the 25 to
// 300 range of the zoom buttons. An unknown sheet width gives 100.
int PreviewFitWidth(int clientWidth, int scrollBarSize, int sheetWidth) {
    if (sheetWidth <= 0)
        return 100;
    return int((clientWidth - scrollBarSize) * 100.0 / sheetWidth);
}

// The tighter of the two ratios decides, so that both directions fit: a client of 900 x 600 and a
// sheet of 800 x 1200 give 1.125 and 0.5, hence 50. Truncation rounds towards the smaller page.
int PreviewFitPage(int clientWidth, int clientHeight, int sheetWidth, int sheetHeight) {
    if (sheetWidth <= 0 || sheetHeight <= 0)
        return 100;
    const float x = qMin(float(clientHeight) / float(sheetHeight),
                         float(clientWidth) / float(sheetWidth));
    return int(x * 100.0f);
}

TFApercu* FApercu() {
    return Current();
}

// Changes only the pointer. The constructor and destructor call RefreshMessageTarget afterwards,
// otherwise progress messages would keep going to the previous window.
void SetFApercu(TFApercu* window) {
    Current() = window;
}

// Handle of the window that receives the merge's progress messages, 0 when there is none. It is
// atomic so that another thread can read it while windows open and close.
std::atomic<winmsg::HWND>& PreviewMessageTarget() {
    static std::atomic<winmsg::HWND> target{0};
    return target;
}

namespace {
// The preview takes precedence over the editable page window; when the preview closes, the
// messages go to the other window if it is open, else the target becomes 0.
void RefreshMessageTarget() {
    winmsg::HWND h = 0;
    if (FApercu())
        h = FApercu()->Handle();
    else if (FApModif())
        h = FApModif()->Handle();
    PreviewMessageTarget() = h;
}
} // namespace

// Sets the final texts directly on the widgets of whichever windows are open, so it has to run on
// the GUI thread. UpdateThumbs then adds the rows for the pages merged since the last progress
// message.
void PreviewsMergeEnded(int pagesMerged) {
    const QString done = QStringLiteral("Fusion terminée.");
    const QString count = QStringLiteral("Pages fusionnées : %1").arg(pagesMerged);
    if (TFApModif* m = FApModif()) {
        m->StatusPanels[0]->setText(done);
        m->StatusPanels[1]->setText(count);
    }
    if (TFApercu* a = FApercu()) {
        a->StatusPanels[0]->setText(done);
        a->StatusPanels[1]->setText(count);
        a->UpdateThumbs();
    }
}

// The first page uses the variable's path as it stands and later pages get their number from 1
// before the extension: with /tmp/shot.png, page 1 gives /tmp/shot-2.png. An empty result means
// that screenshot mode is off.
QString PreviewScreenshotPath(int page) {
    const QString shot = qEnvironmentVariable("KALMORA_SCREENSHOT");
    if (shot.isEmpty() || page == 0)
        return shot;
    const QFileInfo info(shot);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-%1.").arg(page + 1) +
           info.suffix();
}

// ---------------------------------------------------------------------------------------------

TFApercu::TFApercu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FApercu"));
    setWindowTitle(QStringLiteral("Aperçu"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    TParam& p = Param();
    InitForm(p, this);
    resize(1100, 820);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The tool bar lives in a main window of its own: on a narrow screen what does not fit goes
    // behind its extension button instead of widening the window.
    auto* frame = new QMainWindow(nullptr, Qt::Widget);
    // QMainWindow makes itself a top-level window in its constructor; setting the parent
    // afterwards clears that window type, so the frame is laid out inside the dialog as an
    // ordinary child.
    frame->setParent(this);
    frame->setObjectName(QStringLiteral("PreviewFrame"));
    layout->addWidget(frame, 1);
    auto* bar = new QToolBar(frame);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    // No fixed height: the bar grows downwards when its extension button opens it.
    bar->setAutoFillBackground(true);
    QPalette bp = bar->palette();
    bp.setColor(QPalette::Window, QColor(214, 226, 240));
    bar->setPalette(bp);
    bt_Impr = ToolButton(bar, QStringLiteral("bt_Impr"), QStringLiteral("Imprimer la page courante"),
                         QStringLiteral("Imprimer"));
    bt_Impr2 = ToolButton(bar, QStringLiteral("bt_Impr2"), QStringLiteral("Imprimer tout et quitter"),
                          QStringLiteral("Tout"));
    btImpr3 = ToolButton(bar, QStringLiteral("btImpr3"),
                         QStringLiteral("Imprimer avec configuration de l'imprimante"),
                         QStringLiteral("Imprimer..."));
    btExportExt = ToolButton(bar, QStringLiteral("btExportExt"), QString(), QStringLiteral("Exporter"));
    // This button stays hidden and is not added to the bar. Its "tag" property holds the export
    // kind last chosen, which SaveOptions stores and RestoreExportChoice reads back.
    btExport = ToolButton(bar, QStringLiteral("btExport"), QString(), QString());
    btExport->hide();
    btFirst = ToolButton(bar, QStringLiteral("btFirst"), QStringLiteral("Visualiser la première page"),
                         QStringLiteral("|<"));
    btPrev = ToolButton(bar, QStringLiteral("btPrev"), QStringLiteral("Visualiser la page précédente"),
                        QStringLiteral("<"));
    nmPage = new TNumEdit(bar);
    nmPage->setObjectName(QStringLiteral("nmPage"));
    nmPage->setFixedWidth(50);
    // The field shows pages counted from 1. Its maximum is set further down from the pages already
    // written and is raised by WMFusionProgress.
    nmPage->SetMinValue(1);
    nmPage->SetUseMin(true);
    nmPage->SetUseMax(true);
    btNext = ToolButton(bar, QStringLiteral("btNext"), QStringLiteral("Visualiser la page suivante"),
                        QStringLiteral(">"));
    btLast = ToolButton(bar, QStringLiteral("btLast"), QStringLiteral("Visualiser la dernière page"),
                        QStringLiteral(">|"));
    bt_ZoomOut = ToolButton(bar, QStringLiteral("bt_ZoomOut"), QStringLiteral("Zoom Arrière"),
                            QStringLiteral("-"));
    stZoom = new QLabel(QStringLiteral("100 %"), bar);
    stZoom->setObjectName(QStringLiteral("stZoom"));
    stZoom->setFixedWidth(50);
    stZoom->setAlignment(Qt::AlignCenter);
    bt_ZoomIn = ToolButton(bar, QStringLiteral("bt_ZoomIn"), QStringLiteral("Zoom Avant"),
                           QStringLiteral("+"));
    bt_LargPage = ToolButton(bar, QStringLiteral("bt_LargPage"),
                             QStringLiteral("Adapter à la largeur de la page"), QStringLiteral("<->"));
    bt_PageEntiere = ToolButton(bar, QStringLiteral("bt_PageEntiere"),
                                QStringLiteral("Adapter à la page entière"), QStringLiteral("[ ]"));
    cb_Smooth = new QCheckBox(QStringLiteral("Images lissées"), bar);
    cb_Smooth->setObjectName(QStringLiteral("cb_Smooth"));
    // Disabled until a page has been drawn; the drawing then decides through the SmoothCheckBox
    // callback whether the box can be used.
    cb_Smooth->setEnabled(false);
    btDepann = ToolButton(bar, QStringLiteral("btDepann"), QString(), QStringLiteral("&Dépannage"));
    bt_Aide = ToolButton(bar, QStringLiteral("bt_Aide"), QString(), QStringLiteral("&Aide"));
    bt_Aide->setCheckable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Impr, bt_Impr2, btImpr3, btExportExt,
                                                      btFirst, btPrev, nmPage, btNext, btLast,
                                                      bt_ZoomOut, stZoom, bt_ZoomIn, bt_LargPage,
                                                      bt_PageEntiere})
        bar->addWidget(w);
    auto* spacer = new QWidget(bar);
    // The expanding blank takes up the spare width and so pushes the widgets added after it to the
    // right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(cb_Smooth);
    bar->addWidget(btDepann);
    bar->addWidget(bt_Aide);
    frame->addToolBar(Qt::TopToolBarArea, bar);

    auto* centre = new QWidget(frame);
    centre->setObjectName(QStringLiteral("PreviewCentre"));
    auto* middle = new QHBoxLayout(centre);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    PnlThumb = new QWidget(centre);
    PnlThumb->setObjectName(QStringLiteral("PnlThumb"));
    PnlThumb->setFixedWidth(121);
    auto* tl = new QVBoxLayout(PnlThumb);
    tl->setContentsMargins(0, 0, 0, 0);
    lbThumb = new QListWidget(PnlThumb);
    lbThumb->setObjectName(QStringLiteral("lbThumb"));
    lbThumb->setFrameShape(QFrame::NoFrame);
    lbThumb->setUniformItemSizes(true);
    lbThumb->setItemDelegate(new TThumbDelegate(this));
    tl->addWidget(lbThumb);
    PnlThumb->hide();
    middle->addWidget(PnlThumb);

    ScrollBox = new QScrollArea(centre);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The sheet keeps the size MontreApercu gives it. If the area resized its widget, a zoomed
    // page would be squeezed into the view instead of scrolling.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignCenter);
    pnl_Feuille = new QWidget;
    pnl_Feuille->setObjectName(QStringLiteral("pnl_Feuille"));
    auto* fl = new QVBoxLayout(pnl_Feuille);
    fl->setContentsMargins(kSheetBorder, kSheetBorder, kSheetBorder, kSheetBorder);
    Im_Feuille = new QLabel(pnl_Feuille);
    Im_Feuille->setObjectName(QStringLiteral("Im_Feuille"));
    fl->addWidget(Im_Feuille);
    ScrollBox->setWidget(pnl_Feuille);
    // The label's mouse events come to eventFilter, which turns a drag on the page into scrolling.
    Im_Feuille->installEventFilter(this);
    middle->addWidget(ScrollBox, 1);
    li_Aide = new QListWidget(centre);
    li_Aide->setObjectName(QStringLiteral("li_Aide"));
    li_Aide->setFixedWidth(260);
    const char* help[][2] = {{"+", "Zoom +"},
                             {"-", "Zoom -"},
                             {"*", "Zoom 100%"},
                             {"Flèches", "Déplacer la page"},
                             {"Début", "Coin supérieur gauche"},
                             {"Fin", "Coin inférieur droit"},
                             {"Pg préc.", "Vers le haut"},
                             {"Pg suiv.", "Vers le bas"},
                             {"Ctrl + Pg préc.", "Page précédente"},
                             {"Ctrl + Pg suiv.", "Page suivante"},
                             {"Echap.", "Quitter l'aperçu"}};
    for (const auto& line : help)
        li_Aide->addItem(QString::fromUtf8(line[0]) + u'\t' + QString::fromUtf8(line[1]));
    li_Aide->hide();
    middle->addWidget(li_Aide);
    frame->setCentralWidget(centre);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setAutoFillBackground(true);
    QPalette sp = status->palette();
    sp.setColor(QPalette::Window, kBarColour);
    status->setPalette(sp);
    status->setFixedHeight(24);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(0, 0, 0, 0);
    const int widths[3] = {120, 300, 400};
    // Panel 0 shows the state of the merge, panel 1 the page count and panel 2 the version.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new ShrinkingPanel(widths[i], status);
        StatusPanels[i]->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));
        StatusPanels[i]->setStyleSheet(QStringLiteral("color: white; padding-left: 4px;"));
        StatusPanels[i]->setAlignment(i == 2 ? Qt::AlignRight | Qt::AlignVCenter
                                             : Qt::AlignCenter);
        sl->addWidget(StatusPanels[i]);
    }
    // The fourth slot holds a label too, so that every entry of StatusPanels points to a widget;
    // it is given no place in the layout.
    StatusPanels[3] = new QLabel(status);
    sl->addStretch();
    bt_Ferme = ToolButton(status, QStringLiteral("bt_Ferme"), QString(),
                          QStringLiteral("Quitter l'aperçu"));
    bt_Ferme->setFixedHeight(22);
    bt_Ferme->setStyleSheet(QString::fromLatin1(kBarButtonStyle));
    sl->addWidget(bt_Ferme);
    layout->addWidget(status);

    PopExport = new QMenu(this);
    PopExport->setObjectName(QStringLiteral("PopExport"));
    const char* items[4][2] = {
        {"Exporter en image", "Exporter l'image de l'aperçu"},
        {"Exporter en PDF", "Exporter l'aperçu au format Acrobat PDF"},
        {"Envoyer le PDF par mail", "Expédier l'aperçu par mail, sous forme de fichier Acrobat PDF"},
        {"Exporter en Fichier texte", "Exporter les données au format texte"}};
    // The PDF writer is built in: its two items are always there.
    m_exportVisible[3] = !ReportData().Lists.empty();
    // The index is the same number everywhere: position in the menu, action data, "tag" of
    // btExport, slot in m_exportVisible and case in RunExport. Reordering the items means changing
    // all of them, and would also change the meaning of a choice already stored in the registry.
    for (int kind = 0; kind < 4; ++kind) {
        QAction* a = PopExport->addAction(QString::fromUtf8(items[kind][0]));
        a->setToolTip(QString::fromUtf8(items[kind][1]));
        a->setData(kind);
        a->setVisible(m_exportVisible[kind]);
        connect(a, &QAction::triggered, this, [this, kind] {
            // Tested before the tag is set, so that this branch leaves the remembered export
            // choice as it was.
            if (kind == 3 && ExtraRequested()) {
                ShowExtra();
                return;
            }
            btExport->setProperty("tag", kind);
            RunExport(kind);
        });
    }

    connect(bt_Impr, &QToolButton::clicked, this, &TFApercu::PrintCurrent);
    connect(bt_Impr2, &QToolButton::clicked, this, &TFApercu::PrintAllAndQuit);
    connect(btImpr3, &QToolButton::clicked, this, &TFApercu::PrintWithDialog);
    connect(btExportExt, &QToolButton::clicked, this,
            [this] { PopExport->popup(btExportExt->mapToGlobal(QPoint(0, 0))); });
    connect(btExport, &QToolButton::clicked, this,
            [this] { RunExport(btExport->property("tag").toInt()); });
    connect(btFirst, &QToolButton::clicked, this, [this] { MontreApercu(0, false); });
    connect(btPrev, &QToolButton::clicked, this, [this] { MontreApercu(PageCourante - 1, false); });
    connect(btNext, &QToolButton::clicked, this, [this] { MontreApercu(PageCourante + 1, false); });
    // MaxValue is a page number from 1, so the last index is one less.
    connect(btLast, &QToolButton::clicked, this,
            [this] { MontreApercu(nmPage->MaxValue() - 1, false); });
    nmPage->OnValidate = [this](TNumEdit* e) { MontreApercu(e->Value() - 1, false); };
    connect(bt_ZoomIn, &QToolButton::clicked, this, &TFApercu::ZoomIn);
    connect(bt_ZoomOut, &QToolButton::clicked, this, &TFApercu::ZoomOut);
    connect(bt_LargPage, &QToolButton::clicked, this, &TFApercu::FitWidth);
    connect(bt_PageEntiere, &QToolButton::clicked, this, &TFApercu::FitPage);
    // Connected to clicked, which setChecked does not emit: restoring the stored state at the end
    // of the constructor therefore draws no page.
    connect(cb_Smooth, &QCheckBox::clicked, this, [this] { MontreApercu(PageCourante, false); });
    connect(btDepann, &QToolButton::clicked, this, [] { RunTroubleshooting(); });
    connect(bt_Aide, &QToolButton::toggled, li_Aide, &QWidget::setVisible);
    connect(bt_Ferme, &QToolButton::clicked, this, &QDialog::accept);
    connect(lbThumb, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = lbThumb->row(item);
        // A click on the page already shown does not redraw it. The row that MontreApercu selects
        // by itself does not come through here either, because setCurrentRow emits no itemClicked.
        if (index != PageCourante) {
            WriteTrace(QStringLiteral("TFApercu.lbThumbClick MontreApercu %1").arg(index));
            MontreApercu(index, false);
        }
    });

    // The handler answers one message, WM_USER + 1, and returns 0 for the others. It captures this
    // window, so the handle has to be unregistered before the window is gone.
    m_handle = winmsg::RegisterWindow(
        this, [this](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
            if (msg != winmsg::WM_USER + 1)
                return 0;
            WMFusionProgress(int(w), int(l));
            return 1;
        });
    // The order matters: the handle must exist and this window must be the current one before
    // RefreshMessageTarget reads FApercu()->Handle().
    SetFApercu(this);
    RefreshMessageTarget();

    // A stored zoom of 0 means that the zoom is not remembered: the preview starts at 100 and
    // SaveOptions leaves the stored value alone.
    const int remembered = Options().PreviewZoom;
    Zoom = remembered != 0 ? remembered : 100;
    ShowZoom();
    // A window opened when no merge is running fills in the final texts itself, the same ones that
    // PreviewsMergeEnded gives to windows already open.
    if (!RunState().Merging) {
        StatusPanels[0]->setText(QStringLiteral("Fusion terminée."));
        StatusPanels[1]->setText(
            QStringLiteral("Pages fusionnées : %1").arg(RunState().PagesMerged.load()));
    }
    if (p.Thumbnails) {
        doUpdateThumbs(Written());
        PnlThumb->show();
    }
    StatusPanels[2]->setText(QStringLiteral("reportgen ") + GetVersionText());
    // With no page written yet the maximum is still 1, so that it never falls below the field's
    // minimum.
    nmPage->SetMaxValue(qMax(1, Written()));
    // Needs the menu and m_exportVisible, both filled above: the stored choice is checked against
    // them.
    RestoreExportChoice();
    cb_Smooth->setChecked(p.SmoothPreview);
    // Installed on the application so that the preview's keys work whichever of its controls has
    // the focus. The destructor removes it first.
    qApp->installEventFilter(this);
    // The page scrolls by itself and the bars shrink: the window needs only its minimum.
    dialogs::FitToScreen(this, dialogs::FitContent::Minimum);
}

TFApercu::~TFApercu() {
    qApp->removeEventFilter(this);
    if (Param().Thumbnails)
        WriteTrace(QStringLiteral("doFreeThumbs ..."));
    m_thumbs.clear();
    winmsg::UnregisterWindow(m_handle);
    // Clears the pointer only if it still means this window, so that another preview set as
    // current in the meantime stays current.
    if (FApercu() == this)
        SetFApercu(nullptr);
    // Runs after the pointer is cleared, so that the target moves to the editable page window or
    // to 0 and not to the handle just unregistered.
    RefreshMessageTarget();
}

void TFApercu::ShowZoom() {
    stZoom->setText(QStringLiteral("%1 %").arg(Zoom));
}

// The back buttons are off on the first page and the forward buttons on the last: with a maximum
// of 10, btNext and btLast are disabled at index 9. The state depends on PageCourante and on the
// field's maximum, so it has to be called again after either changes.
void TFApercu::EnableNavigation(bool on) {
    nmPage->setEnabled(on);
    btFirst->setEnabled(on && PageCourante > 0);
    btPrev->setEnabled(on && PageCourante > 0);
    btNext->setEnabled(on && PageCourante < nmPage->MaxValue() - 1);
    btLast->setEnabled(on && PageCourante < nmPage->MaxValue() - 1);
    for (QToolButton* b : {bt_ZoomIn, bt_ZoomOut, bt_LargPage, bt_PageEntiere})
        b->setEnabled(on);
}

// Loads and draws the page with this index from 0, then brings the page field, the thumbnail
// selection and the buttons into line. With showModal it also runs the dialog and returns only
// when the user closes it. If the page cannot be loaded nothing is drawn and no dialog is run.
void TFApercu::MontreApercu(int page, bool showModal) {
    // Navigation and zoom are off while the page is loaded and drawn, and come back in the second
    // call below.
    EnableNavigation(false);
    PageCourante = page;
    TPageFus fus;
    if (!fus.LoadFromFile(RunState().Folder, page))
        return;
    WriteTrace(QStringLiteral("TFApercu.MontreApercu %1").arg(page));
    // Painting is held back until the new picture, the label size and the panel size agree;
    // otherwise the steps in between would show.
    setUpdatesEnabled(false);
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    const int w = CmToPixels(dpiX, fus.PaperWidth), h = CmToPixels(dpiY, fus.PaperHeight);
    // Size at 100 %, borders included and whatever the current zoom. The fit commands compute from
    // it, so it always describes the last page loaded.
    SheetWidth = w + 2 * kSheetBorder;
    SheetHeight = h + 2 * kSheetBorder;
    // The zoom applies to the page only and 3 pixels are then added: a width of 794 at 125 % is
    // 992.5, rounded to the even 992, so the picture is 995 wide. FitPage counts the same 3
    // pixels.
    const int iw = RoundEven(w * Zoom / 100.0) + 3, ih = RoundEven(h * Zoom / 100.0) + 3;
    SheetPicture = QImage(iw, ih, QImage::Format_RGB32);
    SheetPicture.fill(Qt::white);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The painter lives in a block of its own so that it has finished with SheetPicture before
        // the image is turned into a pixmap.
        QPainter painter(&SheetPicture);
        TDrawPageOptions options = RunDrawOptions();
        options.SmoothCheckBox = [this](bool enabled) { cb_Smooth->setEnabled(enabled); };
        DrawPageFus(fus, painter, SheetPicture.rect(), dpiX, dpiY, 0, 0, true, Zoom, false, false,
                    options);
    }
    Im_Feuille->setPixmap(QPixmap::fromImage(SheetPicture));
    // The label takes the exact picture size first; adjustSize then makes the panel that size plus
    // its borders, which is what the scroll area uses for its ranges.
    Im_Feuille->setFixedSize(SheetPicture.size());
    pnl_Feuille->adjustSize();
    CenterSheet();
    setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    nmPage->SetValue(page + 1);
    // The number is left selected so that typing replaces it.
    nmPage->selectAll();
    // While a merge runs, the list may not have a row for this page yet; the selection is then
    // left alone.
    if (lbThumb->isVisible() && lbThumb->currentRow() != page && page < lbThumb->count())
        lbThumb->setCurrentRow(page);
    EnableNavigation(true);
    if (showModal)
        exec();
}

void TFApercu::CenterSheet() {
    // The scroll area centres the sheet while it fits and scrolls it otherwise; the buttons on
    // the right follow the tool bar's layout.
    ScrollBox->setAlignment(Qt::AlignCenter);
}

void TFApercu::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    CenterSheet();
}

// Moves a window that sticks out back inside the usable area of its screen. A window wider or
// higher than that area is left where it is, since no position could hold it.
void KeepInsideScreen(QWidget* window) {
    QScreen* on = window->screen();
    if (!on)
        return;
    const QRect area = on->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame) || frame.width() > area.width() || frame.height() > area.height())
        return;
    // QRect::right() is the last pixel inside, hence the + 1: on an area from 0 to 1919, a frame
    // 1100 wide placed at 1000 moves to 1920 - 1100 = 820.
    const int x = qBound(area.left(), frame.left(), area.right() + 1 - frame.width());
    const int y = qBound(area.top(), frame.top(), area.bottom() + 1 - frame.height());
    window->move(x, y);
}

void TFApercu::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Corrects only moves within two seconds of showing, which covers the window manager's
    // placement; later the user may drag the window partly off the screen. The correction's own
    // move event ends the cycle, because the frame is then inside.
    if (m_shown.isValid() && !m_shown.hasExpired(2000))
        KeepInsideScreen(this);
}

void TFApercu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_shown.start();
    CenterSheet();
    const QString shot = PreviewScreenshotPath(0);
    if (!shot.isEmpty()) {
        // Screenshot mode: the first two pages, then the quit button.
        QTimer::singleShot(200, this, [this] {
            dialogs::windowPicture(this).save(PreviewScreenshotPath(0));
            // The second picture is taken only if the document has a page of index 1.
            if (nmPage->MaxValue() > 1) {
                MontreApercu(1, false);
                dialogs::windowPicture(this).save(PreviewScreenshotPath(1));
            }
            bt_Ferme->click();
        });
    }
}

void TFApercu::done(int result) {
    // Every way out (quit button, Escape, the window's close box) keeps the choices.
    SaveOptions();
    QDialog::done(result);
}

// Runs once per window thanks to m_saved, even if done is called again.
void TFApercu::SaveOptions() {
    if (m_saved)
        return;
    m_saved = true;
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (reg.OpenKey(OptionsKey(), true)) {
            reg.WriteInteger(QStringLiteral("Export"), btExport->property("tag").toInt());
            // Both the registry and the options in memory get the zoom; the latter is what the
            // next preview of this run reads in its constructor. A value of 0 turns the
            // remembering off and is kept.
            if (Options().PreviewZoom != 0) {
                reg.WriteInteger(QStringLiteral("Zoom Apercu"), Zoom);
                Options().PreviewZoom = Zoom;
            }
            reg.CloseKey();
        }
    } catch (const std::exception&) {
        // The remembered choices are a comfort; a registry that cannot be written is ignored.
    }
}

// Puts the stored export kind back on btExport. A missing value, an unreadable registry, a number
// out of range or an item not visible in this report all fall back to 0, the image: a stored 3
// does so when the report has no lists.
void TFApercu::RestoreExportChoice() {
    int kind = 0;
    try {
        registry::TRegistry reg(registry::HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(OptionsKey()))
            kind = reg.ReadInteger(QStringLiteral("Export"), 0);
    } catch (const std::exception&) {
        kind = 0;
    }
    // The range is tested first, because the number is then used as an index into m_exportVisible
    // and the menu's actions.
    if (kind < 0 || kind > 3 || !m_exportVisible[kind])
        kind = 0;
    btExport->setProperty("tag", kind);
    QAction* a = PopExport->actions().at(kind);
    btExport->setText(a->text());
    btExport->setToolTip(a->toolTip());
}

// The page is drawn again at the new zoom and not scaled from the picture on view, so it stays
// sharp. At the limit nothing is redrawn.
void TFApercu::ZoomIn() {
    if (Zoom >= 300)
        return;
    Zoom = PreviewZoomIn(Zoom);
    ShowZoom();
    MontreApercu(PageCourante, false);
}

void TFApercu::ZoomOut() {
    if (Zoom <= 25)
        return;
    Zoom = PreviewZoomOut(Zoom);
    ShowZoom();
    MontreApercu(PageCourante, false);
}

// SheetWidth comes from the page drawn last, borders included. The scroll bar's width is always
// taken off, so the page still fits across when its height brings up the vertical bar.
void TFApercu::FitWidth() {
    Zoom = PreviewFitWidth(ScrollBox->viewport()->width(),
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent), SheetWidth);
    ShowZoom();
    MontreApercu(PageCourante, false);
}

void TFApercu::FitPage() {
    // The sheet's border and frame around the zoomed page keep their size at every zoom: the
    // page itself fits in what is left, so that no scroll bar appears.
    const QSize client = ScrollBox->maximumViewportSize();
    // 43 pixels in all. With a view of 900 x 1166 and a page of 794 x 1123, 857 x 1123 remains and
    // the zoom is 100; the sheet is then 1123 + 43 = 1166 high, exactly the view.
    const int frame = 2 * kSheetBorder + 3;
    Zoom = PreviewFitPage(client.width() - frame, client.height() - frame,
                          SheetWidth - 2 * kSheetBorder, SheetHeight - 2 * kSheetBorder);
    setWindowTitle(windowTitle() + QStringLiteral(" *"));
    ShowZoom();
    MontreApercu(PageCourante, false);
}

// Returns true when the key was used, which stops it from reaching the control that has the focus.
// Paging goes through the buttons, so their enabled state is the only check on the first and last
// page.
bool TFApercu::HandleKey(QKeyEvent* e) {
    QScrollBar* h = ScrollBox->horizontalScrollBar();
    QScrollBar* v = ScrollBox->verticalScrollBar();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // The +, - and * commands are taken from the numeric keypad only; the same characters from the
    // main keys go on to the control with the focus.
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Leaves through the quit button, so that Escape accepts the dialog just as a click does.
        bt_Ferme->click();
        return true;
    case Qt::Key_PageUp:
        if (ctrl) {
            if (btPrev->isEnabled())
                btPrev->click();
        } else {
            // The scroll bar clamps the value to its range, so no limit has to be checked here or
            // in the cases below.
            v->setValue(v->value() - ScrollBox->viewport()->height());
        }
        return true;
    case Qt::Key_PageDown:
        if (ctrl) {
            if (btNext->isEnabled())
                btNext->click();
        } else {
            v->setValue(v->value() + ScrollBox->viewport()->height());
        }
        return true;
    case Qt::Key_Home:
        h->setValue(0);
        v->setValue(0);
        return true;
    case Qt::Key_End:
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Asterisk:
        // Goes straight back to 100 % from any zoom. The two buttons are enabled only outside
        // MontreApercu's drawing, so the key is not taken while a page is being prepared.
        if (keypad && bt_ZoomIn->isEnabled() && bt_ZoomOut->isEnabled()) {
            Zoom = 100;
            ShowZoom();
            bt_ZoomIn->setEnabled(false);
            bt_ZoomOut->setEnabled(false);
            MontreApercu(PageCourante, false);
            bt_ZoomIn->setEnabled(true);
            bt_ZoomOut->setEnabled(true);
            return true;
        }
        return false;
    case Qt::Key_Plus:
        if (keypad && bt_ZoomIn->isEnabled()) {
            bt_ZoomIn->click();
            return true;
        }
        return false;
    case Qt::Key_Minus:
        if (keypad && bt_ZoomOut->isEnabled()) {
            bt_ZoomOut->click();
            return true;
        }
        return false;
    case Qt::Key_F1:
        bt_Aide->click();
        return true;
    default:
        return false;
    }
}

// Serves two registrations: the application's, for the keys of the whole window, and the sheet
// label's, for dragging. Returning true ends the event's delivery.
bool TFApercu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Key events also pass through objects that are not widgets; the cast gives null for them
        // and they go on untouched. isAncestorOf covers only widgets of this same window, so
        // dialogs opened over the preview keep their own keys.
        auto* w = qobject_cast<QWidget*>(watched);
        // The window sees the keys before its controls (the page field keeps its digits).
        if (w && (w == this || isAncestorOf(w))) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (w == nmPage && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9)
                return false;
            return HandleKey(key);
        }
        return false;
    }
    if (watched != Im_Feuille)
        return false;
    // Only the sheet's mouse events are read as such.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* m = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        Dragging = true;
        DragOrigin = m->position().toPoint();
        Im_Feuille->setCursor(Qt::SizeAllCursor);
        return true;
    case QEvent::MouseMove:
        if (Dragging) {
            // Positions are relative to the label, which itself moves as the area scrolls. Grabbed
            // at x = 200 with the pointer now at 170, the bar advances by 30, the label shifts 30
            // to the left and the pointer is over 200 again.
            const QPoint at = m->position().toPoint();
            QScrollBar* h = ScrollBox->horizontalScrollBar();
            QScrollBar* v = ScrollBox->verticalScrollBar();
            // The origin stays: the sheet moves under the pointer, so the grabbed point follows.
            h->setValue(h->value() + (DragOrigin.x() - at.x()));
            v->setValue(v->value() + (DragOrigin.y() - at.y()));
        }
        return true;
    case QEvent::MouseButtonRelease:
        Dragging = false;
        Im_Feuille->unsetCursor();
        return true;
    default:
        return false;
    }
}

// ---- thumbnails

void TFApercu::doUpdateThumbs(int n) {
    WriteTrace(QStringLiteral("doUpdateThumbs ...%1 to %2").arg(lbThumb->count()).arg(n));
    // Rows and m_thumbs grow together, so row i always has its slot i; the slots start as null
    // images. Rows are only added: with 3 rows, n = 5 adds two and n = 2 adds none.
    while (lbThumb->count() < n) {
        lbThumb->addItem(QString());
        m_thumbs.emplace_back();
    }
}

void TFApercu::UpdateThumbs() {
    if (Param().Thumbnails)
        doUpdateThumbs(RunState().PagesMerged.load());
}

// Returns the thumbnail of page i, building it on first use and keeping it for the life of the
// window. An index outside the slots gives a null image.
QImage TFApercu::Thumb(int i) {
    if (i < 0 || size_t(i) >= m_thumbs.size())
        return {};
    // A page that could not be loaded leaves its slot null, so the next paint of the row tries
    // again; this lets a thumbnail appear once its page can be read.
    if (m_thumbs[size_t(i)].isNull())
        m_thumbs[size_t(i)] = BuildThumb(i);
    return m_thumbs[size_t(i)];
}

// Draws the whole page at 100 % and reduces the result with smoothing. This costs a full page
// drawing, which is why Thumb keeps the picture.
QImage TFApercu::BuildThumb(int i) {
    WriteTrace(QStringLiteral("TFApercu.BuildThumb %1").arg(i));
    TPageFus fus;
    if (!fus.LoadFromFile(RunState().Folder, i))
        return {};
    const int dpi = logicalDpiX();
    QImage full(CmToPixels(dpi, fus.PaperWidth), CmToPixels(dpi, fus.PaperHeight),
                QImage::Format_RGB32);
    full.fill(Qt::white);
    {
        QPainter painter(&full);
        DrawPageFus(fus, painter, full.rect(), dpi, dpi, 0, 0, true, 100, false, false,
                    RunDrawOptions());
    }
    const bool landscape = fus.PaperWidth > fus.PaperHeight;
    // A landscape page is fitted to the width of the list, since at the fixed height it would be
    // too wide: a viewport of 121 gives a thumbnail 109 wide. qMax keeps the width positive when
    // the viewport is very narrow.
    if (landscape)
        return full.scaledToWidth(qMax(1, lbThumb->viewport()->width() - 12),
                                  Qt::SmoothTransformation);
    // The row height of TThumbDelegate less 30, of which the caption takes 24.
    return full.scaledToHeight(150 - 30, Qt::SmoothTransformation);
}

// ---- progress

void TFApercu::WMFusionProgress(int wParam, int lParam) {
    // Messages that arrive while the window is not shown are dropped; the constructor has already
    // taken the page limit from the pages written.
    if (!isVisible())
        return;
    switch (wParam) {
    case 1:
        // The new maximum must be set before EnableNavigation, which compares the current page
        // with it: a user waiting on the last page gets the forward buttons as soon as one more
        // page is there.
        nmPage->SetMaxValue(lParam);
        EnableNavigation(true);
        if (Param().Thumbnails)
            doUpdateThumbs(lParam);
        break;
    case 2:
        StatusPanels[0]->setText(QStringLiteral("Fusion en cours..."));
        break;
    case 3:
        StatusPanels[1]->setText(QStringLiteral("Page en cours de fusion : %1").arg(lParam));
        break;
    default:
        break;
    }
}

// ---- printing

void TFApercu::PrintCurrent() {
    if (NoPrinter())
        return;
    TParam& p = Param();
    WriteTrace(QStringLiteral("Aperçu -> Impression d'une page - Nombre d'exemplaires : %1")
                   .arg(p.Copies));
    InitPrinter(p);
    try {
        // First and last page are the same index, so one page is printed. An exception ends in the
        // report and the preview stays open.
        ImprimePages(PageCourante, PageCourante, 0);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
}

void TFApercu::PrintAllAndQuit() {
    if (NoPrinter())
        return;
    TParam& p = Param();
    // Empties the page list so that no earlier choice of pages narrows the complete printing.
    p.PageList.clear();
    WriteTrace(QStringLiteral("Aperçu -> Impression complète - Nombre d'exemplaires : %1")
                   .arg(p.Copies));
    InitPrinter(p);
    try {
        ImprimePages(0, LastPrintable(), 0);
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
    // The preview closes whether the printing succeeded or its error was reported. Without a
    // printer the method has already returned and the window stays open.
    accept();
}

void TFApercu::PrintWithDialog() {
    if (NoPrinter())
        return;
    TParam& p = Param();
    WriteTrace(QStringLiteral("Aperçu -> Impression paramétrée, Exemplaires : %1").arg(p.Copies));
    InitPrinter(p);
    p.PageList.clear();
    QPrinter printer;
    // The dialog counts pages from 1. qMax keeps the range valid when no page has been written
    // yet, and the copy count is held to at least 1 in the same way.
    printer.setFromTo(1, qMax(1, Written()));
    printer.setCopyCount(qMax(1, p.Copies));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, qMax(1, Written()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The dialog's "selection" choice stands here for the page on view, as the switch below shows.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    WriteTrace(QStringLiteral("Paramètres d'impression - MinPage : %1, MaxPage:%2, Copies : %3")
                   .arg(1)
                   .arg(Written())
                   .arg(p.Copies));
    WriteTrace(QStringLiteral("Ouverture de la fenêtre de configuration de l'imprimante"));
    if (dialog.exec() != QDialog::Accepted) {
        WriteTrace(
            QStringLiteral("Ouverture de la fenêtre de configuration de l'imprimante -> Annulé"));
        return;
    }
    WriteTrace(QStringLiteral("Ouverture de la fenêtre de configuration de l'imprimante -> Validé"));
    WriteTrace(QStringLiteral("Paramètres d'impression - FromPage : %1, ToPage : %2, Copies : %3")
                   .arg(printer.fromPage())
                   .arg(printer.toPage())
                   .arg(printer.copyCount()));
    try {
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::Selection:
            PrintCurrent();
            break;
        case QAbstractPrintDialog::PageRange:
            // Back from page numbers to indexes: a choice of 2 to 4 prints indexes 1 to 3.
            ImprimePages(printer.fromPage() - 1, printer.toPage() - 1, printer.copyCount());
            break;
        default:
            // The end is read after the dialog has closed, so pages written while it was open are
            // printed too.
            ImprimePages(0, LastPrintable(), printer.copyCount());
            break;
        }
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
}

// ---- exports

void TFApercu::RunExport(int kind) {
    switch (kind) {
    case 0:
        ExportImage();
        break;
    case 1:
        ExportPdf();
        break;
    case 2:
        ExportPdfMail();
        break;
    case 3:
        ExportText();
        break;
    default:
        break;
    }
}

// Saves SheetPicture, that is the current page at the zoom on view; a larger zoom therefore gives
// an image with more pixels.
void TFApercu::ExportImage() {
    dialogs::TSaveDialog dialog;
    dialog.Title = QStringLiteral("Enregistrement de l'image de l'aperçu");
    dialog.Filter = QStringLiteral("Jpeg (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmaps (*.bmp)|*.bmp");
    dialog.DefaultExt = QStringLiteral("jpg");
    dialog.OverwritePrompt = true;
    dialog.InitialDir = dialogs::ReportFolder(Param().ReportPath);
    if (!dialog.Execute(this))
        return;
    QString file = dialog.FileName;
    // FilterIndex counts from 1, so 2 is the bitmap filter. The filter decides the format whatever
    // extension was typed, and an extension is added only when the name has none.
    if (dialog.FilterIndex == 2) {
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".bmp");
        SheetPicture.convertToFormat(QImage::Format_RGB888).save(file, "BMP");
    } else {
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".jpg");
        SheetPicture.save(file, "JPEG", 95);
    }
}

// Writes the pages from the first to the last printable one into file. The result is false when
// the file was made but could not be opened afterwards; a failure to make it is thrown as
// EReportgenError, the one type the two callers catch.
bool TFApercu::ToPdf(const QString& file) {
    TParam& p = Param();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        WriteTrace(QStringLiteral("Création du fichier Pdf en cours ..."));
        std::unique_ptr<TPdfPrinter> pdf = CreatePdfPrinter(file);
        WriteTrace(QStringLiteral("Création du fichier Pdf terminé"));
        pdf->OpenAfter = p.OpenPdfAfter;
        pdf->BeginDoc();
        VersPdf(*pdf, 0, LastPrintable());
        pdf->EndDoc();
        // The wait cursor is restored on both ways out, since override cursors are stacked and one
        // left behind would stay on the whole application.
        QApplication::restoreOverrideCursor();
        return !pdf->OpenFailed;
    } catch (const std::exception&) {
        QApplication::restoreOverrideCursor();
        throw EReportgenError(QStringLiteral("Erreur lors de la création du fichier Acrobat®"));
    }
}

void TFApercu::ExportPdf() {
    TParam& p = Param();
    TFConfPDF* conf = CreateForm<TFConfPDF>(p, p);
    const bool ok = conf->exec() == QDialog::Accepted;
    if (!ok) {
        delete conf;
        return;
    }
    // The quality and page list are shared run settings: they are changed for this export and put
    // back after success and after an error alike.
    const int savedQuality = p.JpegQuality;
    // The page list serves this export only: a later print of the current page prints it.
    const QList<int> savedPages = p.PageList;
    // Page numbers from 1. The list stays empty when neither the current page nor a list of pages
    // was chosen.
    QList<int> pages;
    if (conf->rbCourante->isChecked())
        pages = {PageCourante + 1};
    else if (conf->rbPages->isChecked())
        pages = ParsePageList(conf->edPages->text());
    p.OpenPdfAfter = conf->cbAuto->isChecked();
    // Read now, because the configuration window is deleted before the save dialog opens.
    const int quality = conf->Quality();
    delete conf;
    dialogs::TSaveDialog dialog;
    dialog.FileName = p.PdfName.isEmpty() ? QStringLiteral("Fusion.pdf") : p.PdfName;
    dialog.Filter = QStringLiteral("Documents Acrobat® (*.pdf)|*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.OverwritePrompt = true;
    dialog.InitialDir = dialogs::ReportFolder(p.ReportPath);
    if (!dialog.Execute(this))
        return;
    QString file = dialog.FileName;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // Set only once the save dialog is confirmed, so that cancelling it leaves the quality and the
    // page list as they were.
    p.JpegQuality = quality;
    p.PageList = pages;
    try {
        const bool opened = ToPdf(file);
        // Restored before the message box, which keeps running events while it is open.
        p.PageList = savedPages;
        p.JpegQuality = savedQuality;
        if (opened)
            dialogs::MessageDlg(QStringLiteral("Le fichier Acrobat® a été créé"),
                                dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK}, 0,
                                this);
        else
            dialogs::MessageDlg(QStringLiteral("Le fichier Acrobat® a été créé, mais il n'a pas "
                                               "pu être ouvert :\r\n") +
                                    file,
                                dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
    } catch (const EReportgenError& e) {
        p.PageList = savedPages;
        p.JpegQuality = savedQuality;
        dialogs::MessageDlg(e.Message(), dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0,
                            this);
    }
}

void TFApercu::ExportPdfMail() {
    TParam& p = Param();
    const QFileInfo named(p.PdfName);
    QString folder = named.path();
    // A bare name has "." as its path: "Facture.pdf" therefore goes to the temporary folder under
    // its own name, as does a name whose folder does not exist. The temporary folder of the
    // parameters comes before the general one.
    if (p.PdfName.isEmpty() || folder == QLatin1String(".") || !QFileInfo(folder).isDir())
        folder = p.TemporaryFolder.isEmpty() ? Globals().TempBaseFolder : p.TemporaryFolder;
    // With no name configured the attachment is called Document, and the missing extension is
    // added below to give Document.pdf.
    QString file = QDir(folder).filePath(named.fileName().isEmpty() ? QStringLiteral("Document")
                                                                    : named.fileName());
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    const int savedQuality = p.JpegQuality;
    const bool savedOpen = p.OpenPdfAfter;
    const QString savedCurrent = QDir::currentPath();
    // The mailed file is written at quality 50 and is not opened afterwards. Both settings are put
    // back at the end, whether or not the mail was sent.
    p.JpegQuality = 50;
    p.OpenPdfAfter = false;
    try {
        ToPdf(file);
        WriteTrace(QStringLiteral("TFApercu.ExportPdfMail ToPdf OK Sending mail"));
        // Reached only if the file was made: an exception from ToPdf goes straight to the message.
        SendFileByMail(p.Mail.Subject, p.Mail.Body, file, p.Mail.ToAddress, p.Mail.ToName);
        WriteTrace(QStringLiteral("TFApercu.ExportPdfMail ToPdf OK Sending mail done"));
    } catch (const EReportgenError& e) {
        dialogs::MessageDlg(e.Message(), dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0,
                            this);
    }
    p.JpegQuality = savedQuality;
    p.OpenPdfAfter = savedOpen;
    // Puts the current directory back to what it was before the export, so that relative paths
    // used later still resolve as before.
    QDir::setCurrent(savedCurrent);
}

void TFApercu::ExportText() {
    // The menu hides this item when there are no lists, but RunExport can also be reached through
    // btExport, so the test is repeated here.
    if (ReportData().Lists.empty())
        return;
    TParam& p = Param();
    TFExport* window = CreateForm<TFExport>(p, ReportData(), p, TFExport::StartFolder());
    window->exec();
    delete window;
}

// ---- hidden game

bool TFApercu::ExtraRequested() const {
    // True when the bar stands exactly one step before its end: with a maximum of 400 and a step
    // of 20, at 380. A bar with nothing to scroll never counts.
    auto atEnd = [](const QScrollBar* bar) {
        return bar->maximum() > 0 && bar->value() == bar->maximum() - bar->singleStep();
    };
    // All the conditions must hold together: zoom at 125 %, 2 in the page field, smoothing ticked,
    // both bars one step from their end and the help list open. End, then Left and Up once each,
    // puts the bars there.
    return stZoom->text() == QLatin1String("125 %") && nmPage->Value() == 2 &&
           cb_Smooth->isChecked() && atEnd(ScrollBox->horizontalScrollBar()) &&
           atEnd(ScrollBox->verticalScrollBar()) && li_Aide->isVisible();
}

void TFApercu::ShowExtra() {
    TFExtra* game = CreateForm<TFExtra>(Param(), Param());
    game->exec();
    delete game;
}

} // namespace reportgen
