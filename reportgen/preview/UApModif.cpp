/*
 * Shows a merged page as an editable sheet and writes its changes back into the merge's files.
 * ShowPage loads Page and builds a widget for each object, tied to it by PreviewControl. Presses
 * on those widgets pass through eventFilter to Poignee1, which selects, moves and sizes them;
 * WriteBack then turns their pixels into centimetres in Page. SavePage hands Page to
 * SaveMergedPage, which works under the lock shared with the merge thread. Modified decides
 * whether leaving a page asks first, and merge progress arrives as window messages.
 */
#include "UApModif.h"

#include "UEdit.h"

#include "ImgPanel.h"
#include "NumEdit.h"
#include "Poignee.h"
#include "Ruler.h"
#include "UApercu.h"
#include "UDesignerForms.h"
#include "UGlobals.h"
#include "UImpression.h"
#include "UParam.h"
#include "URoutines.h"
#include "URunState.h"
#include "UThreadFusion.h"
#include "UReportServices.h"
#include "UTrace.h"

#include "Dialogs.h"
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>

namespace reportgen {

namespace {

const QColor kBarColour(57, 125, 188);
constexpr int kBorder = 20;

// Returns a reference to the one static slot, so the getter and the setter below share it. It is
// null while no window is registered.
TFApModif*& Current() {
    static TFApModif* window = nullptr;
    return window;
}

// The designer's object editor, outside design mode, unless a host installs another.
TMergedTextEditor& TextEditor() {
    static TMergedTextEditor editor = &EditMergedText;
    return editor;
}

TParam& Param() {
    return *Globals().Param;
}

// White text on the dark bar: the pointer over the button keeps the bar's dark ground, where a
// raised button of the style would turn light under the white text.
const char kBarButtonStyle[] =
    "QToolButton { color: white; font-weight: bold; background: transparent;"
    " border: 1px solid transparent; border-radius: 2px; padding: 0 3px; }"
    " QToolButton:hover { background: rgba(0, 0, 0, 70); border-color: white; }"
    " QToolButton:pressed { background: rgba(0, 0, 0, 120); }";

QToolButton* Button(QWidget* parent, const QString& name, const QString& hint,
                    const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setAutoRaise(true);
    b->setStyleSheet(QString::fromLatin1(kBarButtonStyle));
    return b;
}

// Null means that the widget stands for no object of the page, which eventFilter relies on to
// recognise a text control's viewport. The pointer belongs to the page and ends with its objects.
TObjetFus* ObjetOf(TPageFus& page, const QObject* control) {
    for (auto& band : page.Bandes)
        for (auto& o : band->Objets)
            if (o->PreviewControl == control)
                return o.get();
    return nullptr;
}

} // namespace

TFApModif* FApModif() {
    return Current();
}

void SetFApModif(TFApModif* window) {
    Current() = window;
}

void SetMergedTextEditor(TMergedTextEditor editor) {
    TextEditor() = std::move(editor);
}

// ---------------------------------------------------------------------------------------------

bool SaveMergedPage(TFusionFolder& folder, int pageIndex, const TPageFus& page, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Compressed before the lock is taken, so the merge thread is not held up by it, and a failure
    // here has touched no file.
    const QByteArray stream = CompressPage(page);
    if (stream.isEmpty())
        return fail(QStringLiteral("Erreur d'écriture de flux...\nConsultez le fichier journal."));
    // The merge thread takes the same lock for each packet it writes.
    QMutexLocker locker(&folder.Lock);
    QFile catalogue(folder.CataloguePath());
    if (!catalogue.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Erreur de Lecture du catalogue...\nConsultez le fichier journal."));
    QByteArray entries = catalogue.readAll();
    catalogue.close();
    // The division drops an incomplete entry at the end of the catalogue.
    const int count = int(entries.size() / 6);
    if (pageIndex < 0 || pageIndex >= count)
        return fail(QStringLiteral("Erreur de Lecture du catalogue...\nConsultez le fichier journal."));
    // Both readers trust k to be below count. They read entries, which stays unchanged throughout,
    // so the loop further down computes from the old offsets while it fills newEntries.
    auto fileOf = [&](int k) { return qFromLittleEndian<quint16>(entries.constData() + k * 6); };
    auto offsetOf = [&](int k) { return qFromLittleEndian<qint32>(entries.constData() + k * 6 + 2); };
    const quint16 number = fileOf(pageIndex);
    const qint32 offset = offsetOf(pageIndex);
    const QString path = folder.PageFilePath(number);
    QFile pageFile(path);
    if (!pageFile.exists())
        return fail(QStringLiteral("Problème lors de la lecture du fichier temporaire."));
    if (!pageFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Erreur de Lecture de fichier temporaire...\nConsultez le fichier journal."));
    const QByteArray old = pageFile.readAll();
    pageFile.close();
    // The old stream ends where the next page of the same file begins, or at the end of the file
    // when the next entry names another file or there is none. This relies on the pages of a file
    // following one another in the catalogue.
    qint64 end = old.size();
    if (pageIndex + 1 < count && fileOf(pageIndex + 1) == number)
        end = offsetOf(pageIndex + 1);
    // A damaged catalogue must not make the cuts below fall outside the file. An old stream of no
    // length, with end equal to offset, is accepted.
    if (offset < 12 || offset > old.size() || end < offset || end > old.size())
        return fail(QStringLiteral("Erreur de Lecture du catalogue...\nConsultez le fichier journal."));
    QByteArray bytes = old.left(offset);
    bytes += stream;
    bytes += old.mid(end);
    // Negative when the page has shrunk. An old stream from 100 to 400 replaced by 250 bytes gives
    // 250 - 300 = -50, so the next page moves from 400 to 350.
    const qint64 delta = qint64(stream.size()) - (end - offset);
    // Later pages of the same file move by delta; pages of other files keep their entries.
    QByteArray newEntries = entries;
    for (int k = pageIndex + 1; k < count; ++k)
        if (fileOf(k) == number)
            qToLittleEndian<qint32>(qint32(offsetOf(k) + delta), newEntries.data() + k * 6 + 2);
    // QSaveFile writes beside the target and replaces it on commit, so a failed write leaves the
    // old file whole. With the direct fallback off, it fails rather than write over the original
    // in place.
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("Erreur d'écriture de flux...\nConsultez le fichier journal."));
    // The offsets stay the same when the stream kept its length or no later page shares the file,
    // and then the catalogue needs no writing.
    if (newEntries != entries) {
        QSaveFile cat(folder.CataloguePath());
        cat.setDirectWriteFallback(false);
        if (!cat.open(QIODevice::WriteOnly) || cat.write(newEntries) != newEntries.size() ||
            !cat.commit())
            return fail(
                QStringLiteral("Erreur d'écriture du catalogue...\nConsultez le fichier journal."));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

TZoneUtile::TZoneUtile(TFApModif* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setObjectName(QStringLiteral("Pnl_ZUtil"));
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change when the pointer passes over a band edge.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

// Accepts one pixel on either side: an edge at 100 answers for 99 to 101.
bool TZoneUtile::IsOnBandEdge(int y) const {
    for (int edge : m_owner->BandEdges())
        if (y >= edge - 1 && y <= edge + 1)
            return true;
    return false;
}

// Each band fills the space between the previous edge and its own, with the hatch direction
// alternating so that neighbours stay distinct. Edges of 100 and 250 give one rectangle from 0 to
// 100 and another from 100 to 250.
void TZoneUtile::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    const QColor hatch(255, 218, 218);
    int top = 0;
    const std::vector<int> edges = m_owner->BandEdges();
    for (size_t i = 0; i < edges.size(); ++i) {
        p.setPen(hatch);
        p.setBrush(QBrush(hatch, i % 2 == 0 ? Qt::FDiagPattern : Qt::BDiagPattern));
        p.drawRect(QRect(0, top, width() - 1, edges[i] - top));
        top = edges[i];
    }
}

void TZoneUtile::mouseMoveEvent(QMouseEvent* event) {
    setCursor(IsOnBandEdge(int(event->position().y())) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

// Presses on objects are consumed by the window's eventFilter, so one that arrives here fell on
// empty paper and clears the selection.
void TZoneUtile::mousePressEvent(QMouseEvent*) {
    m_owner->Poignee1->DecrocheTout();
}

// ---------------------------------------------------------------------------------------------

TFApModif::TFApModif(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FApModif"));
    setWindowTitle(QStringLiteral("Aperçu modifiable"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    InitForm(Param(), this);
    resize(1100, 820);
    // Used for both axes in all conversions between centimetres and pixels, so that objects,
    // rulers and band edges agree.
    m_dpi = logicalDpiX();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PageScroller"));
    bar->setFixedHeight(32);
    bar->setAutoFillBackground(true);
    QPalette bp = bar->palette();
    bp.setColor(QPalette::Window, kBarColour);
    bar->setPalette(bp);
    auto* bl = new QHBoxLayout(bar);
    bl->setContentsMargins(3, 1, 3, 1);
    bt_Enreg = Button(bar, QStringLiteral("bt_Enreg"),
                      QStringLiteral("Enregistrer le document fusionné"), QStringLiteral("Enregistrer"));
    btFirst = Button(bar, QStringLiteral("btFirst"), QStringLiteral("Accéder à la première page"),
                     QStringLiteral("|<"));
    btPrev = Button(bar, QStringLiteral("btPrev"), QStringLiteral("Accéder à la page précédente"),
                    QStringLiteral("<"));
    nmPage = new TNumEdit(bar);
    nmPage->setObjectName(QStringLiteral("nmPage"));
    nmPage->setFixedWidth(50);
    nmPage->SetMinValue(1);
    nmPage->SetUseMin(true);
    nmPage->SetUseMax(true);
    btNext = Button(bar, QStringLiteral("btNext"), QStringLiteral("Accéder à la page suivante"),
                    QStringLiteral(">"));
    btLast = Button(bar, QStringLiteral("btLast"), QStringLiteral("Accéder à la dernière page"),
                    QStringLiteral(">|"));
    bt_Apercu = Button(bar, QStringLiteral("bt_Apercu"), QStringLiteral("Afficher l'aperçu"),
                       QStringLiteral("Aperçu"));
    Bt_EditObj = Button(bar, QStringLiteral("Bt_EditObj"), QStringLiteral("Editer l'objet"),
                        QStringLiteral("Editer"));
    Bt_SupObj = Button(bar, QStringLiteral("Bt_SupObj"), QStringLiteral("Supprimer l'objet sélectionné"),
                       QStringLiteral("Supprimer"));
    for (QWidget* w : std::initializer_list<QWidget*>{bt_Enreg, btFirst, btPrev, nmPage, btNext,
                                                      btLast, bt_Apercu, Bt_EditObj, Bt_SupObj})
        bl->addWidget(w);
    bl->addStretch();
    layout->addWidget(bar);
    // There is no page yet: ShowPage turns the navigation on, and selecting a single object turns
    // on the two object commands.
    for (QToolButton* b : {btFirst, btPrev, btNext, btLast, Bt_EditObj, Bt_SupObj})
        b->setEnabled(false);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setAlignment(Qt::AlignCenter);
    // Created without a parent; the scroll area takes ownership at setWidget.
    Pnl_Fond = new QWidget;
    Pnl_Fond->setObjectName(QStringLiteral("Pnl_Fond"));
    RulerH = new TRuler(Pnl_Fond);
    RulerH->setObjectName(QStringLiteral("RulerH"));
    RulerH->SetKind(rbHorizontal);
    RulerV = new TRuler(Pnl_Fond);
    RulerV->setObjectName(QStringLiteral("RulerV"));
    RulerV->SetKind(rbVertical);
    for (TRuler* r : {RulerH, RulerV}) {
        r->BaseExtent = 254;
        r->ScaleExtent = 254;
        r->SetScaleDivision(25);
        r->SetScaleInterval(100);
        r->SetScaleUnit(100);
    }
    Pnl_Feuille = new QFrame(Pnl_Fond);
    Pnl_Feuille->setObjectName(QStringLiteral("Pnl_Feuille"));
    static_cast<QFrame*>(Pnl_Feuille)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Pnl_Feuille->setAutoFillBackground(true);
    QPalette fp = Pnl_Feuille->palette();
    fp.setColor(QPalette::Window, QColor(228, 228, 228));
    Pnl_Feuille->setPalette(fp);
    Pnl_ZUtil = new TZoneUtile(this, Pnl_Feuille);
    ScrollBox->setWidget(Pnl_Fond);
    layout->addWidget(ScrollBox, 1);

    // A child of the same zone as the object controls, so its coordinates and theirs have the same
    // origin.
    Poignee1 = new TPoignee(Pnl_ZUtil);
    Poignee1->setObjectName(QStringLiteral("Poignee1"));
    Poignee1->SetColor(Qt::blue);
    Poignee1->SetGridX(1);
    Poignee1->SetGridY(1);
    Poignee1->Container = Pnl_ZUtil;
    Poignee1->DrawLines = true;
    Poignee1->KeepRatio = false;
    Poignee1->setEnabled(false);
    Poignee1->hide();
    // Edit and Delete are offered for a single object. A second one added with Shift turns them
    // off again, and the keyboard follows the same state.
    Poignee1->OnAccroche = [this](TPoignee* h, QWidget*&) {
        if (h->Count() == 1) {
            h->setToolTip(h->Controls(0)->toolTip());
            EnableObjectCommands(true);
        } else {
            h->setToolTip(QStringLiteral("Groupe de %1 objets").arg(h->Count()));
            EnableObjectCommands(false);
        }
        h->KeepFocus = false;
    };
    Poignee1->OnDecroche = [this](TPoignee* h) {
        if (h->HasControls())
            EnableObjectCommands(false);
        h->KeepFocus = false;
    };
    // A move marks the page as changed at once, but positions are copied into Page only when the
    // button is released, by WriteBack.
    Poignee1->OnDeplace = [this](TPoignee*, QRect&, QRect&) { Modified = true; };
    Poignee1->OnMouseUp = [this](TPoignee*, QMouseEvent*) { WriteBack(); };
    Poignee1->OnDblClick = [this](TPoignee* h) {
        if (h->Count() == 1)
            EditObject();
    };

    auto* status = new QWidget(this);
    status->setAutoFillBackground(true);
    QPalette sp = status->palette();
    sp.setColor(QPalette::Window, kBarColour);
    status->setPalette(sp);
    status->setFixedHeight(24);
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(0, 0, 0, 0);
    const int widths[3] = {250, 250, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(status);
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setStyleSheet(
            QStringLiteral("color: white; font-weight: bold; padding-left: 4px;"));
        sl->addWidget(StatusPanels[i]);
    }
    StatusPanels[3] = new QLabel(status);
    sl->addStretch();
    bt_Ferme = Button(status, QStringLiteral("bt_Ferme"), QString(), QStringLiteral("Quitter l'aperçu"));
    sl->addWidget(bt_Ferme);
    layout->addWidget(status);

    connect(bt_Enreg, &QToolButton::clicked, this, [this] { SavePage(); });
    connect(btFirst, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(btPrev, &QToolButton::clicked, this, [this] {
        // nmPage counts from 1 and CurrentPage from 0. On the first page the value stays 1, the
        // comparison finds the page already shown, and nothing is loaded again.
        nmPage->SetValue(qMax(1, nmPage->Value() - 1));
        if (nmPage->Value() - 1 != CurrentPage)
            ShowPage(nmPage->Value() - 1);
    });
    connect(btNext, &QToolButton::clicked, this, [this] {
        // Bounded by the live count of written pages, which a running merge can still raise,
        // rather than by the last maximum given to nmPage.
        nmPage->SetValue(qMin(RunState().PagesWritten.load(), nmPage->Value() + 1));
        if (nmPage->Value() - 1 != CurrentPage)
            ShowPage(nmPage->Value() - 1);
    });
    connect(btLast, &QToolButton::clicked, this, [this] { ShowPage(nmPage->MaxValue() - 1); });
    nmPage->OnValidate = [this](TNumEdit* e) { ShowPage(e->Value() - 1); };
    connect(bt_Apercu, &QToolButton::clicked, this, [this] { OpenPreview(); });
    connect(Bt_EditObj, &QToolButton::clicked, this, [this] { EditObject(); });
    connect(Bt_SupObj, &QToolButton::clicked, this, [this] { DeleteObjects(); });
    connect(bt_Ferme, &QToolButton::clicked, this, [this] { done(QDialog::Accepted); });

    m_handle = winmsg::RegisterWindow(
        this, [this](winmsg::UINT msg, winmsg::WPARAM w, winmsg::LPARAM l) -> winmsg::LRESULT {
            // The merge posts this message with a step in w and its number in l; WMFusionProgress
            // sorts the steps.
            if (msg != winmsg::WM_USER + 1)
                return 0;
            WMFusionProgress(int(w), int(l));
            return 1;
        });
    Modified = false;
    nmPage->SetMaxValue(qMax(1, RunState().PagesWritten.load()));
    SetFApModif(this);
    // An open preview window remains the target of the progress messages; otherwise they come
    // here.
    if (!FApercu())
        PreviewMessageTarget() = m_handle;
    // With no merge running, no progress message will fill these two panels, so they receive their
    // final texts now.
    if (!RunState().Merging) {
        StatusPanels[0]->setText(QStringLiteral("Fusion terminée."));
        StatusPanels[1]->setText(
            QStringLiteral("Pages fusionnées : %1").arg(RunState().PagesMerged.load()));
    }
    dialogs::FitToScreen(this);
}

// The selection goes first, while the widgets and buttons that its callbacks use still exist; Qt
// deletes the child widgets after this body.
TFApModif::~TFApModif() {
    Poignee1->DecrocheTout();
    winmsg::UnregisterWindow(m_handle);
    // Another window may have registered itself since, and then its entry is left alone.
    if (FApModif() == this)
        SetFApModif(nullptr);
    // The handle is no longer registered, so progress messages return to the preview window if
    // there is one, or to nobody.
    if (PreviewMessageTarget() == m_handle)
        PreviewMessageTarget() = FApercu() ? FApercu()->Handle() : 0;
}

// Adds up in centimetres and converts each total, so rounding does not build up from band to band.
// At 96 dpi, bands of 3 and 4 cm end at 113 and 265 pixels.
std::vector<int> TFApModif::BandEdges() const {
    std::vector<int> edges;
    double total = 0;
    for (const auto& band : Page.Bandes) {
        total += band->Height;
        edges.push_back(CmToPixels(m_dpi, total));
    }
    return edges;
}

// Reads CurrentPage and the maximum of nmPage, so both must be up to date before the call. With 5
// pages, Next and Last work up to CurrentPage 3 and stop at 4.
void TFApModif::EnableNavigation(bool on) {
    nmPage->setEnabled(on);
    btFirst->setEnabled(on && CurrentPage > 0);
    btPrev->setEnabled(on && CurrentPage > 0);
    btNext->setEnabled(on && CurrentPage < nmPage->MaxValue() - 1);
    btLast->setEnabled(on && CurrentPage < nmPage->MaxValue() - 1);
}

void TFApModif::EnableObjectCommands(bool on) {
    Bt_EditObj->setEnabled(on);
    Bt_SupObj->setEnabled(on);
}

// True means that the caller may leave the page. Yes gives the result of the save, so a failed
// write keeps the user here; No only forgets the flag, since the page is about to be reloaded or
// closed.
bool TFApModif::ConfirmPageChange() {
    if (!Modified)
        return true;
    const int answer = dialogs::MessageDlg(
        QStringLiteral("Voulez-vous enregistrer les modifications apportées à\r\ncette page ?"),
        dialogs::mtConfirmation, dialogs::mbYesNoCancel, 0, this);
    if (answer == dialogs::mrCancel)
        return false;
    if (answer == dialogs::mrYes)
        return SavePage();
    Modified = false;
    return true;
}

// Takes an index counted from 0. Nothing changes if the user cancels the question about unsaved
// work.
void TFApModif::ShowPage(int page) {
    if (!ConfirmPageChange())
        return;
    EnableNavigation(false);
    // Poignee1 holds pointers to the controls deleted just below, so it must let them go first.
    Poignee1->DecrocheTout();
    // Painting stays off until the new page is complete, so that no half-built sheet appears.
    setUpdatesEnabled(false);
    Page.LoadFromFile(RunState().Folder, page); // an unreadable page shows as an empty sheet
    for (QWidget* c : m_controls)
        delete c;
    m_controls.clear();
    const int w = CmToPixels(m_dpi, Page.PaperWidth), h = CmToPixels(m_dpi, Page.PaperHeight);
    const int ruler = 20;
    // Room for the sheet, a border on both sides and one ruler. For a sheet 21 cm wide at 96 dpi
    // that is 794 + 40 + 20 = 854 pixels.
    Pnl_Fond->resize(w + 2 * kBorder + ruler, h + 2 * kBorder + ruler);
    Pnl_Feuille->setGeometry(ruler + kBorder, ruler + kBorder, w, h);
    Pnl_ZUtil->setGeometry(CmToPixels(m_dpi, Page.LeftMargin), CmToPixels(m_dpi, Page.TopMargin),
                           w - CmToPixels(m_dpi, Page.LeftMargin + Page.RightMargin),
                           h - CmToPixels(m_dpi, Page.TopMargin + Page.BottomMargin));
    RulerH->setGeometry(ruler + kBorder, 0, Pnl_Feuille->width(), ruler);
    RulerV->setGeometry(0, ruler + kBorder, ruler, Pnl_Feuille->height());
    // Objects keep their Top relative to their band, and this is the height in pixels of the bands
    // already passed.
    int offset = 0;
    int counter = 0;
    for (auto& band : Page.Bandes) {
        for (auto& o : band->Objets) {
            ++counter;
            CreateObjectControl(*o, offset);
            if (!m_controls.empty())
                m_controls.back()->setObjectName(QStringLiteral("Objet%1").arg(counter));
        }
        offset += CmToPixels(m_dpi, band->Height);
    }
    // The handles were created before these controls and would otherwise lie underneath them.
    Poignee1->raise();
    // Set before the navigation is enabled again, because the state of the buttons is worked out
    // from it.
    CurrentPage = page;
    setUpdatesEnabled(true);
    nmPage->SetValue(page + 1);
    Pnl_ZUtil->update();
    EnableNavigation(true);
}

// Makes the widget that stands for one object. Text becomes an inert QTextEdit, anything else an
// image panel, and both are placed in pixels from the top of the page's useful zone.
void TFApModif::CreateObjectControl(TObjetFus& objet, int bandOffset) {
    const QRect r(CmToPixels(m_dpi, objet.Left), CmToPixels(m_dpi, objet.Top) + bandOffset,
                  CmToPixels(m_dpi, objet.Width), CmToPixels(m_dpi, objet.Height));
    QWidget* control = nullptr;
    if (objet.Kind == fkText) {
        auto* edit = new QTextEdit(Pnl_ZUtil);
        edit->setReadOnly(true);
        // The text is only shown here; without this a click would place a cursor or select words
        // instead of selecting the object.
        edit->setTextInteractionFlags(Qt::NoTextInteraction);
        edit->setLineWrapMode(QTextEdit::WidgetWidth);
        edit->setFrameShape(QFrame::NoFrame);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->viewport()->setCursor(Qt::ArrowCursor);
        richtext::ReadRtf(*edit->document(), objet.Text);
        edit->document()->documentLayout()->setPaintDevice(nullptr);
        // A text edit receives its mouse events on the viewport, not on itself, so the filter has
        // to sit there as well.
        edit->viewport()->installEventFilter(this);
        control = edit;
    } else {
        auto* panel = new TImgPanel(Pnl_ZUtil);
        panel->CentreH = objet.CenterH;
        panel->CentreV = objet.CenterV;
        // 0 keeps the picture's own size and 2 only shrinks it; any other value stretches.
        panel->ImageMode = objet.FitMode == 0 ? imNormal : objet.FitMode == 2 ? imReduceOnly : imStretch;
        panel->ImageKeepRatio = objet.KeepProportions;
        panel->AutoSize = objet.AutoSize;
        panel->ResolX = m_dpi;
        panel->ResolY = m_dpi;
        if (objet.Kind == fkPicture) {
            // QBuffer needs an array it may modify, and this copy outlives it in the block.
            QByteArray bytes = objet.Picture;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            panel->LoadPicFromStream(buffer); // a picture that cannot be read leaves it empty
        } else {
            // A bar code shows as it prints.
            QImage picture(qMax(1, r.width()), qMax(1, r.height()), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter p(&picture);
            // Drawn from a copy moved to the origin, because the picture covers just this object;
            // the page's own position must not change.
            TObjetFus copy;
            copy.Assign(objet);
            copy.BarCodeType = objet.BarCodeType;
            copy.Left = copy.Top = 0;
            DrawObjetFus(copy, p, m_dpi, m_dpi, 0, 0, 1.0);
            // Painting has to be over before the image is passed on.
            p.end();
            panel->SetPicture(picture);
        }
        panel->installEventFilter(this);
        control = panel;
    }
    control->setGeometry(r);
    control->setToolTip(objet.Name);
    control->installEventFilter(this);
    control->show();
    // The panel has its final size only after setGeometry, and the picture is fitted to that size.
    if (auto* panel = qobject_cast<TImgPanel*>(control))
        panel->UpdateImage();
    // This link is how ObjetOf and FindObjectBand get from a widget back to its data, and
    // m_controls is the list that ShowPage deletes from.
    objet.PreviewControl = control;
    m_controls.push_back(control);
}

// Returns the band's index and gives the height above it in centimetres. With bands of 3 and 4 cm,
// an object of the second gives 1 and 3; an unknown control gives -1 and 0.
int TFApModif::FindObjectBand(const QWidget* control, double& bandTop) const {
    double top = 0;
    for (size_t i = 0; i < Page.Bandes.size(); ++i) {
        for (const auto& o : Page.Bandes[i]->Objets)
            if (o->PreviewControl == control) {
                bandTop = top;
                return int(i);
            }
        top += Page.Bandes[i]->Height;
    }
    bandTop = 0;
    return -1;
}

void TFApModif::ObjectMouseDown(QWidget* control, Qt::KeyboardModifiers modifiers) {
    // A plain click starts a new selection, while Shift adds to the present one.
    if (!(modifiers & Qt::ShiftModifier))
        Poignee1->DecrocheTout();
    double bandTop = 0;
    const int band = FindObjectBand(control, bandTop);
    if (band < 0)
        return;
    // Positions are stored relative to a band, so a selection spread over several bands is locked:
    // it can be seen as a group but not moved. Within one band, the limits keep the objects inside
    // that band's rectangle.
    bool otherBand = false;
    for (int i = 0; i < Poignee1->Count(); ++i) {
        double t = 0;
        if (FindObjectBand(Poignee1->Controls(i), t) != band)
            otherBand = true;
    }
    Poignee1->SetLocked(otherBand);
    if (otherBand)
        Poignee1->SetLimits(QRect());
    else
        Poignee1->SetLimits(QRect(0, CmToPixels(m_dpi, bandTop), Pnl_ZUtil->width(),
                                  CmToPixels(m_dpi, Page.Bandes[size_t(band)]->Height)));
    // The constructor leaves the handles disabled, so they are enabled before the control is
    // attached.
    Poignee1->setEnabled(true);
    Poignee1->Accroche(control);
}

// Copies the geometry of the selected controls into their objects. One band top serves for all of
// them, because a selection across bands is locked and returns at once. At 96 dpi, a control at
// 189 pixels in a band starting at 3 cm gets a Top of about 5 - 3 = 2 cm.
void TFApModif::WriteBack() {
    if (Poignee1->Locked() || !Poignee1->HasControls())
        return;
    double bandTop = 0;
    FindObjectBand(Poignee1->Controls(0), bandTop);
    for (int i = 0; i < Poignee1->Count(); ++i) {
        QWidget* c = Poignee1->Controls(i);
        TObjetFus* o = ObjetOf(Page, c);
        if (!o)
            continue;
        o->Left = PixelsToCm(c->x(), m_dpi);
        o->Top = PixelsToCm(c->y(), m_dpi) - bandTop;
        o->Width = PixelsToCm(c->width(), m_dpi);
        o->Height = PixelsToCm(c->height(), m_dpi);
    }
}

// Takes over presses on object controls and lets all other events through. Returning true stops
// the press there; if it went on to the zone behind, TZoneUtile would clear the selection just
// made.
bool TFApModif::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    QWidget* control = qobject_cast<QWidget*>(watched);
    if (control && !ObjetOf(Page, control) && control->parentWidget())
        control = control->parentWidget(); // the text control's viewport
    if (!control || !ObjetOf(Page, control))
        return false;
    ObjectMouseDown(control, static_cast<QMouseEvent*>(event)->modifiers());
    return true;
}

void TFApModif::keyReleaseEvent(QKeyEvent* event) {
    // Follows the button's state, so the key does nothing without a selection or with a group.
    if (event->key() == Qt::Key_Delete && Bt_SupObj->isEnabled()) {
        DeleteObjects();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void TFApModif::EditObject() {
    if (Poignee1->Count() != 1)
        return;
    // The cast gives null for image panels, which leaves o null as well.
    auto* edit = qobject_cast<QTextEdit*>(Poignee1->Controls(0));
    TObjetFus* o = edit ? ObjetOf(Page, edit) : nullptr;
    if (!o)
        return; // pictures have no edit
    if (!TextEditor()) {
        dialogs::MessageDlg(
            QStringLiteral("L'éditeur d'objet n'est pas encore disponible dans cette version."),
            dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    // The editor works on a copy, so cancelling leaves the object's text as it was. The width
    // passed is the paper between its side margins, in centimetres.
    QByteArray rtf = o->Text;
    if (!TextEditor()(rtf, Page.PaperWidth - Page.LeftMargin - Page.RightMargin, this))
        return;
    o->Text = rtf;
    // The widget holds its own document and would go on showing the old text.
    richtext::ReadRtf(*edit->document(), rtf);
    Modified = true;
}

void TFApModif::DeleteObjects() {
    // Takes the first control each time, because detaching it shortens the list.
    while (Poignee1->HasControls()) {
        QWidget* c = Poignee1->Controls(0);
        QApplication::processEvents();
        // The control is detached from the handles, its object leaves the page and its pointer
        // leaves m_controls before the widget is deleted; a pointer left in that list would be
        // deleted a second time by ShowPage.
        Poignee1->Decroche(c);
        Page.RemoveControlObjects(c);
        m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), c), m_controls.end());
        delete c;
    }
    EnableObjectCommands(false);
    Poignee1->DecrocheTout();
    Modified = true;
}

// True when there was nothing to save or the write succeeded. After a failure Modified stays set,
// so the question comes back at the next attempt to leave.
bool TFApModif::SavePage() {
    if (!Modified)
        return true;
    QString error;
    if (!SaveMergedPage(RunState().Folder, CurrentPage, Page, &error)) {
        // The changes stay on screen, still to be saved.
        LogError(QStringLiteral("TFApModif.SavePage - ") + error);
        dialogs::MessageDlg(error, dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return false;
    }
    Modified = false;
    // Reached only after a successful write, so the archive is made from the folder with the new
    // page in it.
    ArchiveFusion(Param(), RunState().Folder.Path(), false);
    return true;
}

void TFApModif::WMFusionProgress(int wParam, int lParam) {
    switch (wParam) {
    case 1:
        // The maximum grows while the merge writes pages, so Next and Last may become available on
        // what was the last page.
        nmPage->SetMaxValue(lParam);
        EnableNavigation(true);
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

void TFApModif::OpenPreview() {
    // The preview is opened on the folder, not on Page, so changes are written first, without the
    // question that a page change asks. If that fails, no preview opens.
    if (!SavePage())
        return;
    // exec runs its own event loop, and the disabled button prevents a second preview from being
    // started meanwhile.
    bt_Apercu->setEnabled(false);
    TFApercu* preview = CreateForm<TFApercu>(Param());
    preview->MontreApercu(CurrentPage, false);
    preview->exec();
    delete preview;
    bt_Apercu->setEnabled(true);
}

// QDialog sends Escape and the closing of the window through here too, so no way of leaving the
// dialog skips the question; Cancel keeps it open.
void TFApModif::done(int result) {
    // Leaving with unsaved changes asks as a page change does.
    if (!ConfirmPageChange())
        return;
    QDialog::done(result);
}

void TFApModif::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Corrects the position only during the first two seconds after showing; later the user may
    // drag the window partly off the screen. Before the first show the timer is not valid and
    // nothing is done.
    if (m_shown.isValid() && !m_shown.hasExpired(2000))
        KeepInsideScreen(this);
}

void TFApModif::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_shown.start();
    // Normally empty. With a path set, the window saves its own picture after 200 ms, which leaves
    // time for painting, and then closes through its button. Naming this window as the context
    // cancels the timer if it is destroyed earlier.
    const QString shot = PreviewScreenshotPath(0);
    if (!shot.isEmpty())
        QTimer::singleShot(200, this, [this] {
            dialogs::windowPicture(this).save(PreviewScreenshotPath(0));
            bt_Ferme->click();
        });
}

} // namespace reportgen
