/*
 * Builds and drives the main window, which finds the applications recorded in the connected
 * database, shows the outdated ones with their release notes and runs their updaters. Initialise
 * does the detection in a fixed order: it fills the catalogue from the database, then the
 * application list from the catalogue, then the descriptions from the list. Bt_UpdateClick carries
 * out the run: it asks for consent, checks rights, takes the site lock, backs up file databases,
 * inserts queued application rows and launches the updaters one after another. Updaters report
 * through two row models, AppRows and LogRows, which the window registers with TMaj and mirrors
 * into list boxes; LogRows later feeds the printed report. List items hold raw pointers to
 * catalogue records, so those records must outlive the list.
 */
#include "UMain.h"

#include "UOracleSynonyme.h"

#include "Dialogs.h"
#include "ImgBtn.h"
#include "RtlOwnFile.h"
#include "UApplications.h"
#include "UCatalogue.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDialog.h"
#include "UFonctions.h"
#include "UMaj.h"
#include "UMajRegistry.h"
#include "UMiseEnGarde.h"
#include "UOptions.h"
#include "UOracleSynonyme.h"
#include "UPrivateFile.h"
#include "UReportgen.h"
#include "URequete.h"
#include "URunConnexion.h"
#include "USiteLock.h"
#include "USplash.h"
#include "UWaitingThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace dbupgrade {

// The code below tests these pointers for null before using them. FMain is reset by the destructor
// of the window it points to.
TFMain* FMain = nullptr;
commun::TFDialog* FDialog = nullptr;
commun::TReportgen* Reportgen = nullptr;

namespace {

// Both roles sit on column 0 of an lvAppli item. The picture number is stored beside the icon
// because a QIcon cannot be turned back into its index, and PictureOf needs that index.
constexpr int kRecordRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;

// Tracing must not interrupt the work it describes, so a standard exception from it is dropped
// here, and a call made without Fonctions does nothing. writeLog follows the same rule.
void trace(const QString& text) {
    if (Fonctions)
        try {
            Fonctions->Trace(text);
        } catch (const std::exception&) {
        }
}
void indent() {
    if (Fonctions)
        Fonctions->Indent();
}
void unindent() {
    if (Fonctions)
        Fonctions->Unindent();
}
void writeLog(const QString& message, const QString& detail = {}) {
    if (Fonctions)
        try {
            Fonctions->WriteLog(message, detail);
        } catch (const std::exception&) {
        }
}

// Without Options the answer is false, which means a real run that writes to the database.
bool isScriptOnly() {
    return Options && Options->ScriptOnly;
}
bool isTestMode() {
    return Fonctions && Fonctions->IsTestMode();
}

// Trimming removes the blanks that pad a fixed-width column; with them, exact comparisons such as
// the one with "03", or the search by code in SiteUnchangedSinceDetection, would fail. Pass false
// to keep the value as stored.
QString valueText(const TRequete& q, const char* field, bool trim = true) {
    const QString v = q.FieldValue(QLatin1String(field)).toString();
    return trim ? v.trimmed() : v;
}

// The index is a contract shared by ImageList, the row statuses and PictureOf. Changing the order
// here changes the meaning of every number passed to SetRowStatus and of the test for picture 0 in
// FillDescriptionListBox.
QPixmap statePicture(int index) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2);
    switch (index) {
    case 0: // update available: blue arrow
        p.setBrush(QColor(30, 110, 210));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(pen);
        p.drawLine(8, 4, 8, 11);
        p.drawLine(5, 8, 8, 11);
        p.drawLine(11, 8, 8, 11);
        break;
    case 1: // ok: green tick
        p.setBrush(QColor(40, 160, 60));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(pen);
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 12, 5);
        break;
    case 2: // warning: orange
        p.setBrush(QColor(240, 160, 30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(pen);
        p.drawLine(8, 4, 8, 9);
        p.drawPoint(8, 12);
        break;
    case 3: // error or not updatable: red cross
        p.setBrush(QColor(210, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        p.setPen(pen);
        p.drawLine(5, 5, 11, 11);
        p.drawLine(11, 5, 5, 11);
        break;
    default: // product title
        p.setBrush(QColor(56, 128, 191));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(2, 2, 12, 12, 2, 2);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(5, 6, 11, 6);
        p.drawLine(5, 9, 11, 9);
        break;
    }
    return pm;
}

// The image starts with undefined pixels, so the gradient has to cover the whole rectangle.
QImage bandPicture(const QSize& size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(31, 78, 140));
    g.setColorAt(1, QColor(84, 150, 210));
    p.fillRect(img.rect(), g);
    return img;
}

QWidget* header(QWidget* parent, const QString& text, const QPixmap& picture) {
    auto* w = new QWidget(parent);
    w->setFixedHeight(24);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(8, 2, 8, 2);
    auto* pic = new QLabel(w);
    pic->setPixmap(picture);
    auto* lb = new QLabel(text, w);
    QFont f = lb->font();
    f.setBold(true);
    lb->setFont(f);
    l->addWidget(pic);
    l->addWidget(lb, 1);
    return w;
}

// The bitmap strip is cut for this exact width. Code that resizes the button afterwards must set a
// new strip, as Initialise does for Bt_Update.
commun::TImgBtn* button(QWidget* parent, const QString& caption, int width,
                        const QString& hint = {}) {
    auto* b = new commun::TImgBtn(parent);
    b->SetBitmaps(commun::TImgBtn::DefaultStrip(QSize(width, 24)));
    b->resize(width, 24);
    b->SetCaption(caption);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->FontColor = QColor(91, 91, 91);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// A plain child widget does not paint its own Window colour unless autoFillBackground is on, so
// setting the palette alone would show nothing.
void setBackground(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// True when a question should go through the dialogs layer instead of a real form: a responder is
// installed, there is no widget application, or the platform plugin has no visible screen. The
// application test comes before the platform test, since the platform name means something only
// once a GUI application exists.
bool DialogsRouted() {
    if (dialogs::responder())
        return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Uses the shared dialog when there is one, otherwise a temporary one that lives for this call. In
// this code kind 0 goes with questions whose answer is compared with mrYes, and kind 2 with
// messages whose result is ignored.
int ShowDialog(int kind, const QString& title, const QString& message) {
    if (FDialog)
        return FDialog->Execute(kind, title, message);
    commun::TFDialog dialog;
    return dialog.Execute(kind, title, message);
}

// Builds both panels in the same rectangle under the banner and hides PanelUpdate, so one is seen
// at a time. It reads nothing from the database; Initialise does that and has to be called
// afterwards.
TFMain::TFMain(TRunConnexion& run, QWidget* parent) : QWidget(parent), run_(run) {
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("Mise à jour de base"));
    setFixedSize(720, 524);
    if (Options)
        Options->ApplyToForm(this);
    // Read after ApplyToForm, so that the panels take the colour the form has once the options are
    // applied.
    const QColor colour = palette().color(QPalette::Window);
    // Appended in index order, which makes position i in the list the picture that statePicture(i)
    // draws.
    for (int i = 0; i < 5; ++i)
        ImageList.Images << statePicture(i);

    PanelTop = new QWidget(this);
    PanelTop->setGeometry(0, 0, 720, 41);
    auto* band = new QLabel(PanelTop);
    band->setGeometry(0, 0, 720, 41);
    band->setScaledContents(true);
    band->setPixmap(QPixmap::fromImage(bandPicture(QSize(720, 41))));
    LbTitle = new QLabel(QStringLiteral("MISE A JOUR DE LA BASE DE DONNEES"), PanelTop);
    LbTitle->setGeometry(0, 0, 720, 41);
    LbTitle->setAlignment(Qt::AlignCenter);
    QFont tf = LbTitle->font();
    tf.setBold(true);
    tf.setPixelSize(16);
    LbTitle->setFont(tf);
    LbTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // Selection panel.
    PanelSelection = new QWidget(this);
    PanelSelection->setGeometry(0, 41, 720, 524 - 41);
    setBackground(PanelSelection, colour);
    auto* sl = new QVBoxLayout(PanelSelection);
    sl->setContentsMargins(8, 4, 8, 6);
    sl->setSpacing(4);
    sl->addWidget(header(PanelSelection,
                         QStringLiteral("Détail des applications qui seront mises à jour."),
                         statePicture(4)));
    lvAppli = new QTreeWidget(PanelSelection);
    lvAppli->setObjectName(QStringLiteral("lvAppli"));
    lvAppli->setColumnCount(5);
    lvAppli->setHeaderLabels({QString(), QStringLiteral("Application"),
                              QStringLiteral("Version actuelle"),
                              QStringLiteral("Version disponible"), QStringLiteral("Statut")});
    lvAppli->setRootIsDecorated(false);
    lvAppli->setSortingEnabled(false);
    lvAppli->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAppli->setSelectionMode(QAbstractItemView::NoSelection);
    lvAppli->setFocusPolicy(Qt::NoFocus);
    lvAppli->setColumnWidth(0, 24);
    lvAppli->setColumnWidth(1, 150);
    lvAppli->setColumnWidth(2, 130);
    lvAppli->setColumnWidth(3, 130);
    lvAppli->header()->setStretchLastSection(true);
    lvAppli->header()->setSectionsClickable(false);
    lvAppli->setUniformRowHeights(true);
    // The height grows by 18 for each product added by AddAppliToListView. LstDetail, the one
    // widget of this panel with a stretch factor, gives up the space.
    lvAppli->setFixedHeight(lvHeight_);
    connect(lvAppli, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem*) { lvAppli->clearSelection(); }); // lvAppliSelectItem
    sl->addWidget(lvAppli);
    auto* lbDesc = new QLabel(QStringLiteral("Description des mises à jour."), PanelSelection);
    QFont bf = lbDesc->font();
    bf.setBold(true);
    lbDesc->setFont(bf);
    sl->addWidget(lbDesc);
    LstDetail = new commun::TRowListBox(PanelSelection);
    LstDetail->setObjectName(QStringLiteral("LstDetail"));
    LstDetail->Images = &ImageList;
    sl->addWidget(LstDetail, 1);
    auto* controls = new QWidget(PanelSelection);
    controls->setFixedHeight(30);
    sl->addWidget(controls);
    bt_Aide = button(controls, QStringLiteral("Aide..."), 80,
                     QStringLiteral("Ouvre la documentation pdf de l'application"));
    bt_Aide->move(0, 3);
    bt_TestFOracle = button(controls, QStringLiteral("TEST FOracle"), 100,
                            QStringLiteral("Test de creation de synonyme"));
    bt_TestFOracle->move(88, 3);
    cb_ScriptOnly = new QCheckBox(QStringLiteral("ScriptOnly"), controls);
    cb_ScriptOnly->setToolTip(
        QStringLiteral("Mettre  '-Script=1' en Ligne de commande pour l'activer automatiquement."));
    cb_ScriptOnly->move(198, 7);
    Bt_Quit = button(controls, QStringLiteral("&Quitter"), 90);
    // 704 is the 720-pixel form less the two 8-pixel margins. Quitter therefore starts at 614 and
    // Mettre à jour at 496; the latter ends at 606, which leaves a gap of 8.
    Bt_Quit->move(704 - 90, 3);
    Bt_Update = button(controls, QStringLiteral("&Mettre à jour"), 110);
    Bt_Update->move(704 - 90 - 8 - 110, 3);
    // Stays hidden until FillApplicationListView finds an outdated product.
    Bt_Update->hide();
    connect(bt_Aide, &commun::TImgBtn::clicked, this, &TFMain::bt_AideClick);
    connect(Bt_Quit, &commun::TImgBtn::clicked, this, &TFMain::Bt_CloseClick);
    connect(Bt_Update, &commun::TImgBtn::clicked, this, [this] { Bt_UpdateClick(); });
    connect(cb_ScriptOnly, &QCheckBox::clicked, this, &TFMain::cb_ScriptOnlyClick);
    connect(bt_TestFOracle, &commun::TImgBtn::clicked, this, &TFMain::bt_TestFOracleClick);
    // Kept as a function object so that it can be replaced or emptied; both callers test it before
    // calling. The form is modal, so the caller waits until it is closed.
    OpenSynonymForm = [this](const QStringList& tables) {
        TOracleSynonyme form(run_, this);
        form.SetTables(tables);
        form.exec();
    };
    bt_TestFOracle->hide();
    cb_ScriptOnly->hide();

    // Update panel.
    PanelUpdate = new QWidget(this);
    PanelUpdate->setGeometry(0, 41, 720, 524 - 41);
    setBackground(PanelUpdate, colour);
    auto* ul = new QVBoxLayout(PanelUpdate);
    ul->setContentsMargins(8, 4, 8, 6);
    ul->setSpacing(4);
    ul->addWidget(
        header(PanelUpdate, QStringLiteral("Processus de mise à jour..."), statePicture(4)));
    LstAppli = new commun::TRowListBox(PanelUpdate);
    LstAppli->setObjectName(QStringLiteral("LstAppli"));
    LstAppli->Images = &ImageList;
    // 4 pixels is the height of the empty list, the same floor that the AppRows repaint below
    // applies.
    LstAppli->setFixedHeight(4);
    ul->addWidget(LstAppli);
    LstUpdate = new commun::TRowListBox(PanelUpdate);
    LstUpdate->setObjectName(QStringLiteral("LstUpdate"));
    LstUpdate->Images = &ImageList;
    ul->addWidget(LstUpdate, 1);
    auto* bottom = new QWidget(PanelUpdate);
    bottom->setFixedHeight(30);
    auto* bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    PanelProgress = new QWidget(bottom);
    PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    setBackground(PanelProgress, colour);
    bl->addWidget(PanelProgress, 1);
    auto* printHolder = new QWidget(bottom);
    printHolder->setFixedSize(200, 30);
    Bt_Print = button(printHolder, QStringLiteral("&Imprimer"), 90);
    Bt_Print->move(0, 3);
    Bt_Close = button(printHolder, QStringLiteral("&Fermer"), 90);
    Bt_Close->move(100, 3);
    // Both buttons stay disabled until Bt_UpdateClick reaches its end, when the log is complete
    // and the window may be closed.
    Bt_Print->SetEnabled(false);
    Bt_Close->SetEnabled(false);
    bl->addWidget(printHolder);
    ul->addWidget(bottom);
    connect(Bt_Print, &commun::TImgBtn::clicked, this, &TFMain::Bt_PrintClick);
    connect(Bt_Close, &commun::TImgBtn::clicked, this, &TFMain::Bt_CloseClick);
    PanelUpdate->hide();

    // The models know nothing of widgets and reach them through these callbacks. The application
    // list is also resized to its visible rows: 3 rows of 16 pixels would give 3 * 16 + 4 = 52.
    AppRows.Repaint = [this] {
        LstAppli->setFixedHeight(qMax(4, AppRows.VisibleItems * LstAppli->ItemHeight + 4));
        syncRows(AppRows, LstAppli);
    };
    AppRows.ScrollTo = [this](int i) { LstAppli->SetTopIndex(i); };
    LogRows.Repaint = [this] { syncRows(LogRows, LstUpdate); };
    // The rows are copied first because the model may have grown since the last repaint, and row i
    // must exist in the box before it can become the top one.
    LogRows.ScrollTo = [this](int i) {
        syncRows(LogRows, LstUpdate);
        LstUpdate->SetTopIndex(i);
    };
    // TMaj keeps plain pointers to these members, and updaters write through them. They must be
    // registered before a run, and the destructor takes them back.
    TMaj::SetLogList(&LogRows);
    TMaj::SetApplicationList(&AppRows);

    if (isTestMode()) {
        bt_TestFOracle->show();
        cb_ScriptOnly->show();
        cb_ScriptOnly->setChecked(isScriptOnly());
    }
    // On a short screen (a scaled one) the form is made shorter, not scrolled: its lists
    // scroll, and the buttons under them stay in view.
    if (QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const int room = on->availableGeometry().height() - 48; // the window manager's frame
        // The panels' minimum wins over the room available. With 500 pixels available, room is
        // 452; if the panels need 300, the minimum is 341 and the form becomes 452 high. If they
        // need 450, it becomes 491 even though that exceeds the room. At 524 or more nothing
        // changes.
        const int tall = qMax(minimumPanelHeight() + 41, qMin(524, room));
        if (tall < 524)
            setFixedSize(720, tall);
    }
    dialogs::FitToScreen(this);
}

// Takes the larger of the two minimums because the panels share one rectangle and the form keeps
// its size when Bt_UpdateClick swaps them.
int TFMain::minimumPanelHeight() const {
    int need = 0;
    for (QWidget* panel : {PanelSelection, PanelUpdate})
        need = qMax(need, panel->layout()->minimumSize().height());
    return need;
}

TFMain::~TFMain() {
    // The waiting animation goes first because it was given PanelProgress, a child widget that the
    // base class destroys later.
    WaitingThread.reset();
    // The registrations are withdrawn only if they still point to this window's models, so that
    // lists registered since by someone else are left in place.
    if (TMaj::LogList == &LogRows)
        TMaj::SetLogList(nullptr);
    if (TMaj::ApplicationList == &AppRows)
        TMaj::SetApplicationList(nullptr);
    if (FMain == this)
        FMain = nullptr;
}

// Copies the model into the box by index: existing items are overwritten, and missing ones are
// created. Nothing is removed, so a box row beyond the model's count stays as it was.
void TFMain::syncRows(TMajRowList& rows, commun::TRowListBox* box) {
    for (int i = 0; i < rows.Count(); ++i) {
        const TMajRow& r = rows.Rows[size_t(i)];
        commun::TlistBoxItem* item = i < box->Count() ? box->Row(i) : nullptr;
        if (!item) {
            item = new commun::TlistBoxItem(quint8(r.Kind), r.Text);
            box->AddRow(r.Text, item);
        }
        item->Kind = quint8(r.Kind);
        item->Text = r.Text;
        item->Image = r.ImageIndex;
        item->Progress = r.Progress;
        item->Running = r.Running;
        item->Details = r.Details;
        // Only status rows and rows given a status show a status picture.
        item->Status = qint8((r.Kind == 5 || r.Status != 0) ? r.Status : -1);
    }
    // The items were changed in place, which does not by itself make the box redraw.
    box->viewport()->update();
}

// Runs the detection once the window is built. The three filling steps depend on each other: the
// list shows what the search put in the catalogue, and the descriptions are chosen from the
// pictures in the list.
void TFMain::Initialise() {
    trace(QStringLiteral("TFMain.Initialise"));
    indent();
    if (FSplash)
        FSplash->ShowChecking();
    // Ownership of the tables is checked for Oracle alone; the other database kinds go straight to
    // the detection.
    if (run_.Connexion && run_.Connexion->TypeBase == ado::tbOracle) {
        trace(QStringLiteral("tbOracle --> CheckOwner"));
        if (!CheckOwner()) {
            ShowDialog(2, QStringLiteral("Traitement interrompu."),
                       QStringLiteral("\r\nVous n'êtes pas le propriétaire des tables."));
            // The window is not closed here. The flag skips the detection below, and changeEvent
            // closes the window once it becomes active.
            CloseOnActivate = true;
        } else {
            trace(QStringLiteral("CheckOwner OK"));
        }
    }
    if (!CloseOnActivate) {
        if (FSplash)
            FSplash->ShowLoading();
        SearchApplicationFromDatabase();
        FillApplicationListView();
        FillDescriptionListBox();
    }
    if (isScriptOnly()) {
        Bt_Update->SetCaption(QStringLiteral("Générer le script"));
        // Moves the left edge 20 pixels to the left and widens by 20, so the right edge stays put:
        // x 496 and width 110 become x 476 and width 130, both ending at 606. The strip is then
        // rebuilt for the new size.
        Bt_Update->setGeometry(Bt_Update->x() - 20, Bt_Update->y(), Bt_Update->width() + 20,
                               Bt_Update->height());
        Bt_Update->SetBitmaps(commun::TImgBtn::DefaultStrip(Bt_Update->size()));
        setWindowTitle(windowTitle() + QStringLiteral(" - SCRIPT"));
    }
    unindent();
}

// Without a connection the answer is false, which Initialise treats as not being the owner.
bool TFMain::CheckOwner() const {
    return run_.Connexion && run_.Connexion->Owner == run_.Connexion->Schema;
}

// Looks for each known table layout in turn and passes the codes and versions it finds to the
// catalogue. It writes nothing to the database: products that have no application row yet are
// queued in PendingInsertions. A layout that is absent is skipped, and an error message in one of
// them does not stop the search of those after it.
void TFMain::SearchApplicationFromDatabase() {
    trace(QStringLiteral("TFMain.SearchApplicationFromDatabase"));
    indent();
    // Emptied first, so that a second detection does not queue the same product twice.
    PendingInsertions.clear();
    TApplications* catalogue = Applications;
    auto tableExists = [this](const char* name) {
        return run_.Connexion && run_.Connexion->TableExists(QLatin1String(name));
    };
    auto set = [&](const QString& code, const QString& prg, const QString& bd) {
        if (catalogue)
            catalogue->SetApplication(code, prg, bd);
    };
    // The catalogue can hold a product that this database does not contain, so finding the record
    // is not enough: its Found flag must be set too.
    auto found = [&](const char* code) {
        const TDbupgradeApplication* r =
            catalogue ? catalogue->FindByCode(QLatin1String(code)) : nullptr;
        return r && r->Found;
    };
    // 1. shared layout
    if (tableExists("VQ_APPLI")) {
        const QString sql =
            QStringLiteral("SELECT ID_APPLI,CODE,NOM,PROG,VERSION_PRG,VERSION_BD FROM VQ_APPLI");
        trace(QStringLiteral("VQ_APPLI"));
        indent();
        trace(QStringLiteral("Avant TRequete.Create"));
        {
            // The block ends the query before the trace that follows it and before the next table
            // is examined.
            TRequete q(run_);
            trace(QStringLiteral("Après TRequete.Create"));
            trace(QStringLiteral("Avant Execute ") + sql);
            q.SetSql(sql);
            if (q.Execute()) {
                trace(QStringLiteral("Après Execute OK ") + sql);
                for (; !q.Eof(); q.Next())
                    set(valueText(q, "CODE"), valueText(q, "VERSION_PRG"),
                        valueText(q, "VERSION_BD"));
            }
            trace(QStringLiteral("Avant FreeAndNil de la requête"));
        }
        unindent();
    }
    // 2. older layout
    if (tableExists("APPLI")) {
        trace(QStringLiteral("APPLI"));
        // A SELECT that names a missing column fails as a whole, so both columns are checked
        // first. Without them, one version read from RES_PARAM is applied to all the rows of
        // APPLI.
        const bool hasVersions =
            TMaj::ColumnExists(run_, QStringLiteral("APPLI"), QStringLiteral("VERSION_PRG")) &&
            TMaj::ColumnExists(run_, QStringLiteral("APPLI"), QStringLiteral("VERSION_BD"));
        if (hasVersions) {
            TRequete q(run_);
            q.SetSql(
                QStringLiteral("SELECT APPLI_AP,DESAPPLI_AP,VERSION_PRG,VERSION_BD FROM APPLI"));
            if (q.Execute())
                for (; !q.Eof(); q.Next())
                    set(valueText(q, "APPLI_AP"), valueText(q, "VERSION_PRG"),
                        valueText(q, "VERSION_BD"));
        } else if (tableExists("RES_PARAM")) {
            QString program, version;
            bool ended = false;
            {
                TRequete q(run_);
                q.SetSql(QStringLiteral("SELECT VERSIONBD FROM RES_PARAM"));
                if (q.Execute() && !q.Eof()) {
                    version = valueText(q, "VERSIONBD");
                    // "03" is the one value with a known program version. Another value shows the
                    // message and sets ended, so that no APPLI row is read. If RES_PARAM has no
                    // row, there is no message, and the products are set with empty versions.
                    if (version == QLatin1String("03")) {
                        program = QStringLiteral("01.XX.03");
                    } else {
                        ShowDialog(
                            2, QStringLiteral("Erreur"),
                            QStringLiteral("La base de données ne semble pas être à jour. ") +
                                version +
                                QStringLiteral("\r\n\r\nVeuillez lancer l'application "
                                               "dbupgrade.exe au préalable pour essayer "
                                               "de résoudre ce problème."));
                        ended = true;
                    }
                }
            }
            if (!ended) {
                TRequete q(run_);
                q.SetSql(QStringLiteral("SELECT APPLI_AP,DESAPPLI_AP FROM APPLI"));
                if (q.Execute())
                    for (; !q.Eof(); q.Next())
                        set(valueText(q, "APPLI_AP"), program, version);
            }
        } else {
            ShowDialog(2, QStringLiteral("Erreur"),
                       QStringLiteral("La base de données ne semble pas être à jour. \r\n\r\n"
                                      "Veuillez lancer l'application dbupgrade.exe au préalable "
                                      "pour essayer de résoudre ce problème."));
        }
    }
    // 3-5. products older than the application table
    if (tableExists("RQ_FIC")) {
        trace(QStringLiteral("RQ_FIC"));
        if (!found("RQ")) {
            set(QStringLiteral("RQ"), QStringLiteral("2.0.2.0"), QStringLiteral("01"));
            // Queued, not inserted: the user has not agreed to anything yet and no copy has been
            // made. insertPendingApplications writes the row later.
            PendingInsertions.push_back({QStringLiteral("RQ"), QStringLiteral("querydeskV2"),
                                         QStringLiteral("2.0.2.0"), QStringLiteral("01")});
        }
    }
    if (tableExists("RG_ZUZOV") && !found("REG")) {
        set(QStringLiteral("REG"), QStringLiteral("01.00.00"), QStringLiteral("01"));
        PendingInsertions.push_back({QStringLiteral("REG"), QStringLiteral("Zavid"),
                                     QStringLiteral("01.00.00"), QStringLiteral("01")});
    }
    if (tableExists("FRT_MSG")) {
        trace(QStringLiteral("FRT_MSG"));
        // Unlike RQ and REG, this product is not queued, so insertPendingApplications writes no
        // row for it.
        if (!found("FRT"))
            set(QStringLiteral("FRT"), QStringLiteral("01.00.01"), QStringLiteral("01"));
    }
    // 6. older civil-status layout, values taken as they are
    if (tableExists("EC_PARAM")) {
        trace(QStringLiteral("EC_PARAM"));
        // The two versions come from different tables, hence two queries. A query that fails or
        // finds no row leaves its version empty, and the product is set all the same.
        QString program, version;
        {
            TRequete q(run_);
            q.SetSql(QStringLiteral(
                "SELECT LIBELLE,VALEUR,DETAIL FROM PARAMS WHERE LIBELLE = 'VER_APP' "));
            if (q.Execute() && !q.Eof())
                program = valueText(q, "VALEUR", false);
        }
        {
            TRequete q(run_);
            q.SetSql(QStringLiteral("SELECT VERSIONBD FROM EC_PARAM WHERE CODE_COM_Z = 'A0' "));
            if (q.Execute() && !q.Eof())
                version = valueText(q, "VERSIONBD", false);
        }
        set(QStringLiteral("CODE"), program, version);
    }
    // Products found whose updater this build does not carry.
    if (catalogue)
        for (const auto& r : catalogue->Items)
            if (r->Found && r->State == StateAppOlder && !FindUpdaterClass(r->Code)) {
                // An early notice in the log. The product stays in the list as outdated, and
                // LaunchUpdate reports it again in the run's own log.
                trace(QStringLiteral("Programme de mise à jour absent : ") + r->Code);
                writeLog(QStringLiteral("Programme de mise à jour absent pour l'application ") +
                         r->Name + QStringLiteral(" (") + r->Code + u')');
            }
    unindent();
}

// Lists the products found, then decides between offering the update and explaining why there is
// none.
void TFMain::FillApplicationListView() {
    trace(QStringLiteral("TFMain.FillApplicationListView"));
    if (!Applications)
        return;
    for (const auto& r : Applications->Items) {
        if (!r->Found)
            continue;
        if (r->State != StateUnknown)
            Applications->ModifyDependentApps(r->DependentApps);
        AddAppliToListView(*r);
    }
    // This test has a loop of its own because the first loop passes each known product's dependent
    // applications to the catalogue. Run afterwards, it sees the states as they stand once that
    // has been done for all of them.
    bool older = false;
    for (const auto& r : Applications->Items)
        older = older || r->State == StateAppOlder;
    Bt_Update->setVisible(older);
    if (older)
        return;
    // An empty list means no product was recognised, which points to the connection settings. A
    // list with rows and nothing outdated means there is nothing to do.
    if (lvAppli->topLevelItemCount() == 0) {
        LstDetail->AddRow(
            QString(),
            new commun::TlistBoxItem(1, QStringLiteral(" Aucune application n'a été détectée.")));
        LstDetail->AddRow(QStringLiteral(" Veuillez vérifier les paramètres de connexion."));
    } else {
        LstDetail->AddRow(QString(),
                          new commun::TlistBoxItem(
                              1, QStringLiteral(" Aucune mise à jour nécessaire ou disponible ")));
    }
}

void TFMain::AddAppliToListView(TDbupgradeApplication& record) {
    auto* item = new QTreeWidgetItem(lvAppli);
    lvHeight_ += 18;
    lvAppli->setFixedHeight(lvHeight_);
    item->setText(1, record.Name);
    // Stores the record's address, not a copy. ListedApplications hands this pointer back to the
    // update, so the record must not move or be freed while the list shows it.
    item->setData(0, kRecordRole, QVariant::fromValue(static_cast<void*>(&record)));
    auto versions = [](const QString& program, const QString& db) {
        return program.left(6) + QStringLiteral("xx / ") + db;
    };
    item->setText(2, versions(record.DbProgramVersion, record.DbVersion));
    item->setText(3, versions(record.ProgramVersion, record.TargetDbVersion));
    QString status;
    // The red cross is the starting value and stays for StateBadDbupgrade and for states not
    // listed below. Picture 0 must remain reserved for StateAppOlder, because
    // FillDescriptionListBox selects on it.
    int picture = 3;
    switch (record.State) {
    case StateAppOk:
        status = QStringLiteral("OK");
        picture = 1;
        break;
    case StateAppOlder:
        status = QStringLiteral("Mise à jour disponible");
        picture = 0;
        break;
    case StateAppMoreRecent:
        status = QStringLiteral("Application plus récente");
        picture = 1;
        break;
    case StateBadDbupgrade:
        status = QStringLiteral("Ce dbupgrade ne gère pas cette version !!!");
        break;
    default:
        status = QStringLiteral("???");
        break;
    }
    item->setText(4, status);
    item->setData(0, kPictureRole, picture);
    item->setIcon(0, QIcon(ImageList.Images.at(picture)));
}

// Returns the records in display order, so position i here matches item i in PictureOf.
QList<TDbupgradeApplication*> TFMain::ListedApplications() const {
    QList<TDbupgradeApplication*> list;
    for (int i = 0; i < lvAppli->topLevelItemCount(); ++i)
        list << static_cast<TDbupgradeApplication*>(
            lvAppli->topLevelItem(i)->data(0, kRecordRole).value<void*>());
    return list;
}

// topLevelItem returns null for an index out of range, which gives -1, a value no picture has.
int TFMain::PictureOf(int item) const {
    const QTreeWidgetItem* it = lvAppli->topLevelItem(item);
    return it ? it->data(0, kPictureRole).toInt() : -1;
}

// Picture 0 is given to outdated products alone, so release notes are added for those that will be
// updated.
void TFMain::FillDescriptionListBox() {
    trace(QStringLiteral("TFMain.FillDescriptionListBox"));
    const auto records = ListedApplications();
    for (int i = 0; i < records.size(); ++i)
        if (PictureOf(i) == 0)
            AddDescriptionToListBox(*records.at(i));
}

void TFMain::AddDescriptionToListBox(TDbupgradeApplication& record) {
    // Starts just after the installed version. With DbVersion "03" and a target of "06", the notes
    // shown are 4, 5 and 6. Text that is not a number converts to 0, so the list then starts at
    // version 1.
    const std::vector<TDescription*> list = record.GetAllDescription(record.DbVersion.toInt() + 1);
    if (list.empty())
        return;
    LstDetail->AddRow(record.Name, new commun::TlistBoxItem(1, record.Name, 4));
    const int target = record.TargetDbVersion.toInt();
    for (size_t i = 0; i < list.size(); ++i) {
        const TDescription* d = list[i];
        // Skips instead of stopping, so the result does not depend on the order of the list. The
        // target can be lower than the last described version, and notes beyond it would announce
        // changes that this run does not make.
        if (d->Version > target)
            continue;
        const QString heading = QStringLiteral("Version ") + QString::number(d->Version);
        LstDetail->AddRow(heading, new commun::TlistBoxItem(2, heading));
        for (const QString& line : d->Lines) {
            const QString text = QStringLiteral(" - ") + line;
            LstDetail->AddRow(text, new commun::TlistBoxItem(3, text));
        }
        if (i + 1 < list.size())
            LstDetail->AddRow(QString());
    }
    LstDetail->AddRow(QString(), new commun::TlistBoxItem(4, QString()));
}

// Shows each outdated product with its old and new versions and asks for consent. Both routes
// reduce the answer to mrYes or mrCancel, so closing the form in another way counts as a refusal.
int TFMain::ConfirmUpdate() {
    QStringList lines;
    for (TDbupgradeApplication* r : ListedApplications())
        if (r->State == StateAppOlder)
            lines << r->Name + QStringLiteral(" - ") + r->DbProgramVersion + u'/' + r->DbVersion +
                         QStringLiteral(" >> ") + r->ProgramVersion + u'/' + r->TargetDbVersion;
    if (DialogsRouted()) {
        dialogs::Request q;
        q.title = QStringLiteral("MISE EN GARDE");
        q.text = lines.join(u'\n');
        q.icon = dialogs::Icon::Warning;
        q.buttons = {QStringLiteral("< &Poursuivre >"), QStringLiteral("< &Arrêter >")};
        // The results match the buttons by position. Cancel is the default, so an answer that was
        // not chosen does not start an update.
        q.results = {dialogs::mrYes, dialogs::mrCancel};
        q.defaultResult = dialogs::mrCancel;
        const int r = dialogs::ask(q, this).result;
        return r == dialogs::mrYes ? dialogs::mrYes : dialogs::mrCancel;
    }
    TFMiseEnGarde form(this);
    form.SetApplications(lines);
    const int r = form.exec();
    return r == dialogs::mrYes ? dialogs::mrYes : dialogs::mrCancel;
}

// Checks the file permissions first, then asks the engine. On refusal, reason receives a fragment
// that the caller puts into a longer sentence, which is why it has neither capital nor full stop.
// An ado::Error during the engine test does not refuse the run. The connection must exist;
// BackupBeforeUpdate checks that before calling.
bool TFMain::SqliteWritable(QString& reason) const {
    const QFileInfo file(run_.Connexion->DataSource);
    const QFileInfo folder(file.absolutePath());
    // SQLite needs the file and its folder (journal files) to write.
    if (!file.isWritable() || !folder.isWritable()) {
        reason = !file.isWritable() ? QStringLiteral("le fichier est en lecture seule")
                                    : QStringLiteral("son dossier est en lecture seule");
        return false;
    }
    // The engine's own answer: a write lock cannot be taken on a file it opened read-only.
    try {
        QSqlQuery q(run_.Data->ADOCnx.database());
        // IMMEDIATE takes the write lock at once, whereas a plain BEGIN waits for the first write
        // and would succeed on a read-only file. Nothing is modified by the test.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            // SQLITE_BUSY (5) and SQLITE_LOCKED (6): another program holds the file, which is
            // not read only.
            const QString code = q.lastError().nativeErrorCode();
            reason =
                code == QLatin1String("5") || code == QLatin1String("6") ||
                        q.lastError().text().contains(QLatin1String("locked"), Qt::CaseInsensitive)
                    ? QStringLiteral("un autre programme la tient verrouillée en écriture "
                                     "(fermez-le puis relancez la mise à jour)")
                    : QStringLiteral("le moteur de base de données l'a ouverte en lecture "
                                     "seule");
            return false;
        }
        // Gives the lock back. An open transaction would also make the VACUUM in
        // CopySqliteDatabase fail, since SQLite refuses it inside one.
        q.exec(QStringLiteral("ROLLBACK"));
    } catch (const ado::Error&) {
    }
    return true;
}

// True means the update may go on, not that a copy exists. It is also returned for server
// databases, for script-only runs, when the copy is declined in test mode and when the user
// accepts to continue without one.
bool TFMain::BackupBeforeUpdate() {
    // A script-only run sends nothing to the database: there is nothing to copy.
    if (!run_.Connexion || !ado::isFileKind(run_.Connexion->TypeBase) || isScriptOnly())
        return true;
    if (run_.Connexion->TypeBase == ado::tbSQLite && !isScriptOnly()) {
        QString reason;
        if (!SqliteWritable(reason)) {
            ShowDialog(2, QStringLiteral("Erreur"),
                       QStringLiteral("La base de données ") + run_.Connexion->DataSource +
                           QStringLiteral(" ne peut pas être modifiée : ") + reason +
                           QStringLiteral(".\r\nLa mise à jour est impossible. Aucune copie n'a "
                                          "été faite."));
            return false;
        }
    }
    // In test mode the copy is a choice, and declining it lets the update continue. Otherwise the
    // message merely announces it.
    if (isTestMode()) {
        if (ShowDialog(0, QStringLiteral("Sauvegarde"),
                       QStringLiteral("Une copie de la base de données va être réalisée.\r\n\r\n"
                                      "Voulez vous effectuer la sauvegarde ? (ou pas).")) !=
            dialogs::mrYes)
            return true;
    } else {
        ShowDialog(2, QStringLiteral("Sauvegarde"),
                   QStringLiteral("Une copie de la base de données va être réalisée.\r\n\r\n"
                                  "Ce traitement peut durer plusieurs minutes selon la taille de "
                                  "la base.\r\n\r\nMerci de ne pas interrompre le traitement et "
                                  "de ne pas couper l'alimentation."));
    }
    // srStop and srContinueWithoutCopy carry an answer the user has already given about disk
    // space, so they return at once. srCopyFailed has asked nothing yet and leads to the question
    // below.
    switch (SaveDatabase()) {
    case srCopyMade:
    case srContinueWithoutCopy:
        return true;
    case srStop:
        return false;
    case srCopyFailed:
        break;
    }
    return ShowDialog(0, QString(),
                      QStringLiteral("Attention !!!\r\n\r\nUne erreur s'est produite lors de la "
                                     "sauvegarde de la base de données.\r\nSouhaitez-vous "
                                     "poursuivre la mise à jour sans sauvegarde ?")) ==
           dialogs::mrYes;
}

// Builds a name that is not in use yet. The folder must end with a separator because the name is
// appended directly. For a ".sqlite" file the first copy is SvgData_yyyyMMdd.sqlite, the next one
// that day SvgData_yyyyMMdd_2.sqlite, then _3.
QString TFMain::BackupFileName(const QString& folder, const QString& databaseFile,
                               const QDate& date, int databaseKind) {
    // Access copies keep their ".mdb"; other file databases keep their own extension.
    QString ext = QFileInfo(databaseFile).suffix();
    // A file without a suffix gets "db", which avoids a name ending in a dot.
    ext = ext.isEmpty() ? QStringLiteral("db") : ext;
    if (databaseKind == ado::tbAccess)
        ext = QStringLiteral("mdb");
    const QString base =
        folder + QStringLiteral("SvgData_") + date.toString(QStringLiteral("yyyyMMdd"));
    QString name = base + u'.' + ext;
    // A second run on the same day keeps the copy taken before the first one.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'_' + QString::number(n) + u'.' + ext;
    return name;
}

// Makes the copy and says how it ended. LastBackupFile is set only after a complete copy, so a
// failure leaves its previous value.
TFMain::TSaveResult TFMain::SaveDatabase() {
    const QString source = run_.Connexion ? run_.Connexion->DataSource : QString();
    const QFileInfo file(source);
    if (source.isEmpty() || !file.exists())
        return srCopyFailed;
    // The folder is joined to names by plain concatenation, so the fallback adds the final slash
    // itself.
    const QString programFolder = Fonctions ? Fonctions->ProgramFolder : QDir::currentPath() + u'/';
    const QStorageInfo storage(programFolder);
    // If the volume cannot be identified, the space test is skipped and the copy is attempted.
    // Free space equal to the file size is accepted.
    if (storage.isValid() && storage.bytesAvailable() < file.size()) {
        const int r = ShowDialog(0, QString(),
                                 QStringLiteral("L'espace disque est insuffisant pour effectuer la "
                                                "sauvegarde.\r\nSouhaitez-vous poursuivre la mise "
                                                "à jour sans sauvegarde ?"));
        return r == dialogs::mrYes ? srContinueWithoutCopy : srStop;
    }
    const QString folder = programFolder + QStringLiteral("DatabaseBackup/");
    // The program folder is every station's: a planted link or someone else's folder under
    // this name would receive the site's data.
    if (!QDir().mkpath(programFolder) || !rtl::MakeOwnFolder(folder.chopped(1)))
        return srCopyFailed;
    const QString target =
        BackupFileName(folder, source, QDate::currentDate(), run_.Connexion->TypeBase);
    // SQLite goes through its engine because recent changes may still be in a separate log file,
    // which a plain file copy would miss. Other file databases are copied as files.
    const bool copied = run_.Connexion->TypeBase == ado::tbSQLite
                            ? CopySqliteDatabase(target)
                            : cFonctions::CopyFileForced(source, target, true);
    if (!copied)
        return srCopyFailed;
    LastBackupFile = target;
    writeLog(QStringLiteral("Sauvegarde de la base de données"), target);
    ShowDialog(2, QStringLiteral("Sauvegarde"),
               QStringLiteral("La base de données a été sauvegardée.\r\n\r\nRépertoire :\r\n") +
                   folder + QStringLiteral("\r\n\r\nFichier : \r\n") +
                   QFileInfo(target).fileName());
    return srCopyMade;
}

// Works in three stages that share ok: create the file, let the engine fill it, then read it back.
// A failure skips the stages after it, and the end of the method removes the file and logs the
// reason.
bool TFMain::CopySqliteDatabase(const QString& target) {
    // The engine writes the copy, with what is still in the write-ahead log; the file is made
    // owner-only before it holds anything.
    QString error;
    bool ok = CreatePrivateFile(target, &error);
    if (ok)
        try {
            QSqlQuery q(run_.Data->ADOCnx.database());
            // VACUUM INTO accepts a target that exists as long as it is empty, which is why the
            // file can be created beforehand. Binding the path avoids having to escape a quote in
            // the folder name.
            ok = q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(target);
            ok = ok && q.exec();
            if (!ok)
                error = q.lastError().text();
        } catch (const ado::Error& e) {
            ok = false;
            error = e.message();
        }
    // A copy is only a copy once it opens and reads whole.
    if (ok) {
        // A connection name of its own keeps the check apart from the connection used for the
        // update.
        const QString name = QStringLiteral("dbupgrade_backup_check");
        {
            // db and q live in this inner block because removeDatabase requires that no object
            // still uses the connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(target);
            // Read-only, so that the check can neither create a missing file nor alter the copy.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            ok = db.open();
            if (ok) {
                QSqlQuery q(db);
                // quick_check returns one row with "ok" for a sound file and rows of problems
                // otherwise. Opening alone proves little, since SQLite reads hardly anything until
                // the first query.
                ok = q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
                     q.value(0).toString() == QLatin1String("ok");
                if (!ok)
                    error = QStringLiteral("la copie ne se relit pas");
            } else {
                error = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (!ok) {
        // A partial file left here would look like a valid backup, and BackupFileName would number
        // the next copy after it.
        QFile::remove(target);
        writeLog(QStringLiteral("Echec de la sauvegarde de la base de données"),
                 target + QStringLiteral(" : ") + error);
    }
    return ok;
}

// Must run after SiteUnchangedSinceDetection, which uses the queue to recognise products that had
// no row at detection, and before the updaters start.
void TFMain::insertPendingApplications() {
    // Written only once the user has accepted the run and the copy is made, never in
    // script-only mode.
    if (isScriptOnly())
        return;
    for (const TPendingApplication& p : PendingInsertions)
        TMaj::InsertApplication(run_, p.Code, p.Name, p.ProgramVersion, p.DbVersion);
    // Cleared so that a later call does not insert the same rows again.
    PendingInsertions.clear();
    if (run_.Connexion)
        run_.Connexion->RefreshTables();
}

// Updates one product and returns 0 for success, 1 for success with remarks or 2 for an error. A
// missing updater gives 1, so the other products are still processed.
quint8 TFMain::LaunchUpdate(TDbupgradeApplication& record) {
    const TRecordRun run(record, run_);
    std::unique_ptr<TMaj> updater = CreateUpdater(record);
    if (!updater) {
        const int title = TMaj::AddLogRow(1, record.Name);
        const int row = TMaj::AddStatusRow(
            QStringLiteral("Le programme de mise à jour de cette application n'est pas "
                           "disponible dans ce dbupgrade."));
        // Both the message and the product title get the orange picture, so that the warning also
        // shows on the heading.
        TMaj::SetRowStatus(row, 2);
        TMaj::SetRowStatus(title, 2);
        TMaj::AddLogRow(4, QString());
        writeLog(QStringLiteral("Programme de mise à jour absent pour l'application ") +
                 record.Name + QStringLiteral(" (") + record.Code + u')');
        return 1;
    }
    const quint8 result = updater->RunUpdate();
    // Gathered before the updater is destroyed and accumulated over the products, so that the
    // synonym form is offered once for the whole run.
    NewObjects << updater->CreatedObjects;
    return result;
}

// Returns 0, 1 or 2 once the updaters have run, one of the RunRefused codes when a check refuses
// the run, and -1 when another call is active, the user declines or the lock cannot be taken. The
// order of steps matters: nothing is written to the tables before consent, the rights check, the
// lock and the backup.
int TFMain::Bt_UpdateClick() {
    // The dialogs and processEvents below let the event loop run, so a second click can arrive in
    // the middle of a run. closeEvent reads the same flag.
    if (running_)
        return -1;
    running_ = true;
    // Clears the flag on every way out, early returns included; otherwise the window could no
    // longer be closed.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{running_};
    // As the unattended run: a version asked below the site's updates none of the products,
    // before any question or copy.
    if (Applications)
        if (const QStringList below = VersionsBelowSite(*Applications); !below.isEmpty()) {
            const QString text = below.join(QStringLiteral("\r\n")) +
                                 QStringLiteral("\r\nAucune modification n'a été faite.");
            writeLog(QStringLiteral("Erreur de ligne de commande"), text);
            ShowDialog(2, QStringLiteral("Erreur"), text);
            return RunRefusedRequest;
        }
    if (ConfirmUpdate() != dialogs::mrYes)
        return -1;
    // Before the first statement (the copy included): the login must be able to change the
    // tables, and no other run may be updating the site.
    TSiteLock lock;
    // A script-only run does not alter the tables, so it needs neither the rights nor the lock.
    if (!isScriptOnly() && run_.Data && run_.Data->ADOCnx.isOpen() && run_.Connexion) {
        // An empty string means no problem. The owner's role is taken only after the rights check
        // has passed, and its own message, if there is one, then goes through the same refusal.
        QString rights = run_.Connexion->AlterRightsProblem();
        // What the run creates belongs to the tables' owner, whichever member of its role runs.
        if (rights.isEmpty())
            rights = run_.Connexion->TakeTablesOwnerRole();
        if (!rights.isEmpty()) {
            writeLog(QStringLiteral("Mise à jour refusée"), rights);
            ShowDialog(2, QStringLiteral("Erreur"), rights);
            return RunRefusedRights;
        }
        QString refusal;
        // The order of the two tests is needed: versions are re-read once the lock is held, so
        // that another run using the lock cannot change them between the comparison and the
        // update. Whichever test fails fills refusal.
        if (!lock.Acquire(run_.Data->ADOCnx, run_.Connexion->Schema, run_.Connexion->DataSource,
                          &refusal) ||
            !SiteUnchangedSinceDetection(refusal)) {
            writeLog(QStringLiteral("Mise à jour refusée"), refusal);
            ShowDialog(2, QStringLiteral("Erreur"), refusal);
            // A lock that could not be taken (full disk, read-only medium) is no other run.
            return lock.Held() || lock.HeldElsewhere() ? int(RunRefusedLocked) : -1;
        }
    }
    if (!BackupBeforeUpdate())
        return -1;
    insertPendingApplications();
    // From here the run is committed to the progress panel: the selection panel is not shown again
    // and the button stays disabled.
    Bt_Update->SetEnabled(false);
    PanelSelection->hide();
    PanelUpdate->show();
    WaitingThread = std::make_unique<commun::TWaitingThread>(PanelProgress, true);
    WaitingThread->SetSpeed(3);
    WaitingThread->SetSegments(8);
    WaitingThread->Text = QStringLiteral("Merci de patienter durant la mise à jour...");
    WaitingThread->Start();
    quint8 result = 0;
    // Products held at the version asked for say so in the report.
    for (TDbupgradeApplication* record : ListedApplications())
        if (record->TargetHeld) {
            // A product kept back at a requested version would otherwise leave no mark in the log.
            // Status 1 is the green tick, since holding it is what was asked for.
            const int title = TMaj::AddLogRow(1, record->Name);
            TMaj::SetRowStatus(TMaj::AddStatusRow(u' ' + record->HeldTargetText()), 1);
            TMaj::SetRowStatus(title, 1);
            TMaj::AddLogRow(4, QString());
        }
    try {
        for (TDbupgradeApplication* record : ListedApplications()) {
            // Lets the window repaint between two products; running_ turns away the clicks and
            // close requests that this also delivers.
            QCoreApplication::processEvents();
            if (record->State != StateAppOlder)
                continue;
            result = TMaj::CombineResults(result, LaunchUpdate(*record));
            // An error stops the remaining products, while a result of 1 lets them continue.
            if (result == 2)
                break;
        }
    } catch (const std::exception& e) {
        // An exception ends the loop as an error instead of leaving the method, so the final
        // message still appears and the report can be printed. Logging has its own try for the
        // same reason.
        result = 2;
        if (Fonctions)
            try {
                Fonctions->LogError(QString::fromUtf8(e.what()),
                                    QStringLiteral("TFMain.Bt_UpdateClick"));
            } catch (const std::exception&) {
            }
    }
    // The animation ends before the synonym form and the final message open.
    WaitingThread.reset();
    if (run_.Connexion && OffersSynonyms(result, NewObjects, run_.Connexion->TypeBase) &&
        OpenSynonymForm)
        OpenSynonymForm(NewObjects);
    QString text = isScriptOnly() ? QStringLiteral("Scripts générés ")
                                  : QStringLiteral("Mise à jour terminée ");
    if (result == 0)
        text += QStringLiteral("avec succès.\r\n");
    else if (result == 1)
        text += QStringLiteral("avec succès.\r\n\r\nVous pouvez imprimer le rapport pour plus "
                               "d'informations.");
    else
        text += QStringLiteral("avec erreur !!!.\r\n\r\nVous pouvez imprimer le rapport pour plus "
                               "d'informations.");
    ShowDialog(2, QStringLiteral("Information"), text);
    Bt_Print->SetEnabled(true);
    Bt_Close->SetEnabled(true);
    return result;
}

// Compares the versions now in the database with those read at detection, for the outdated
// products. If "05" was read and the table now says "06", another station has updated the site and
// the run is refused. A table or row that cannot be read does not count as a change.
bool TFMain::SiteUnchangedSinceDetection(QString& reason) const {
    if (!run_.Connexion)
        return true;
    const bool newer = run_.Connexion->TableExists(QStringLiteral("VQ_APPLI"));
    if (!newer && !run_.Connexion->TableExists(QStringLiteral("APPLI")))
        return true;
    std::map<QString, QString> versions;
    // The alias gives both layouts the same column name, so one loop reads either. VQ_APPLI is
    // preferred when both tables exist.
    TRequete q(run_, newer ? QStringLiteral("SELECT CODE, VERSION_BD FROM VQ_APPLI")
                           : QStringLiteral("SELECT APPLI_AP AS CODE, VERSION_BD FROM APPLI"));
    // The failure is an expected case: an older APPLI table may have no VERSION_BD column.
    q.ShowErrors = false;
    if (!q.Execute())
        return true; // the detection read the same table: the run meets what it met
    for (; !q.Eof(); q.Next())
        versions[valueText(q, "CODE")] = valueText(q, "VERSION_BD");
    for (TDbupgradeApplication* record : ListedApplications()) {
        if (record->State != StateAppOlder)
            continue;
        const auto it = versions.find(record->Code);
        const bool pending = std::any_of(PendingInsertions.begin(), PendingInsertions.end(),
                                         [&](const auto& p) { return p.Code == record->Code; });
        // Two kinds of change count. A product queued for insertion had no row at detection, so
        // finding one now means somebody else added it. For the others, the stored version must
        // still equal the one detected.
        if ((pending && it != versions.end()) ||
            (!pending && it != versions.end() && it->second != record->DbVersion)) {
            reason = QStringLiteral("La base de données a été mise à jour par un autre poste "
                                    "depuis son ouverture (") +
                     record->Name + QStringLiteral(" : version ") + it->second +
                     QStringLiteral(", ") + record->DbVersion +
                     QStringLiteral(" à l'ouverture) : cette mise à jour est refusée et aucune "
                                    "modification n'a été faite. Relancez le programme.");
            return false;
        }
    }
    return true;
}

// Synonyms let other Oracle users name the new objects without the owner's prefix, so they are
// offered for that kind alone. A run with remarks qualifies; a failed one or one that created
// nothing does not.
bool TFMain::OffersSynonyms(int result, const QStringList& newObjects, int databaseKind) {
    return result != 2 && !newObjects.isEmpty() && databaseKind == ado::tbOracle;
}

void TFMain::bt_TestFOracleClick() {
    if (OpenSynonymForm)
        OpenSynonymForm({QStringLiteral("Table1"), QStringLiteral("Table2"),
                         QStringLiteral("Table3"), QStringLiteral("Table4"),
                         QStringLiteral("Table5")});
}

// Turns the log into a list for the report. The columns are declared and closed before the first
// row, and values are added in column order. Without a report generator it does nothing.
void TFMain::BuildUpdateReport() {
    if (!Reportgen)
        return;
    Reportgen->Reset();
    Reportgen->OpenList(QStringLiteral("Rapport"));
    Reportgen->AddColumn(QStringLiteral("C"), QStringLiteral("Type"));
    Reportgen->AddColumn(QStringLiteral("C"), QStringLiteral("Texte"));
    Reportgen->AddColumn(QStringLiteral("C"), QStringLiteral("Commentaire"));
    Reportgen->AddColumn(QStringLiteral("C"), QStringLiteral("Statut"));
    Reportgen->AddColumn(QStringLiteral("N"), QStringLiteral("Rupture"));
    Reportgen->AddColumn(QStringLiteral("R"), QStringLiteral("Rupture"));
    Reportgen->EndColumns();
    auto addRow = [](const TMajRow& r, const QString& detail, int index) {
        Reportgen->NewRow();
        Reportgen->AddValue(QString::number(r.Kind));
        Reportgen->AddValue(r.Text);
        Reportgen->AddValue(detail);
        Reportgen->AddValue(QString::number((r.Kind == 5 || r.Status != 0) ? r.Status : -1));
        // The log row's index is repeated on each of its lines. A row with three details gives
        // three report lines with the same number, which keeps them recognisable as one group.
        Reportgen->AddValue(QString::number(index));
    };
    for (int i = 0; i < LogRows.Count(); ++i) {
        const TMajRow& r = LogRows.Rows[size_t(i)];
        // A row without details still needs its line; the loop below would not produce any for it.
        if (r.Details.isEmpty())
            addRow(r, QString(), i);
        for (const QString& d : r.Details)
            addRow(r, d, i);
    }
    Reportgen->CloseList();
}

void TFMain::Bt_PrintClick() {
    // The list is rebuilt on every click, so a second print starts from a clean Reset. An
    // exception while building it is shown, and no report is run.
    try {
        BuildUpdateReport();
    } catch (const std::exception& e) {
        ShowDialog(2, QStringLiteral("Erreur"), QString::fromUtf8(e.what()));
        return;
    }
    if (!Reportgen || !Fonctions)
        return;
    Reportgen->Run(isTestMode() ? 3 : 1,
                   Fonctions->ProgramFolder + QStringLiteral("dbupgrade_Rapport.eta"), 1, QString(),
                   QString());
}

void TFMain::Bt_CloseClick() {
    // Goes through closeEvent, so both buttons that lead here are ignored while a run is active.
    close();
}

void TFMain::bt_AideClick() {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("dbupgrade.pdf"))));
}

// Takes effect at once because isScriptOnly reads the option at each use. The connected signal
// comes from user clicks, so the setChecked call in the constructor does not reach this method.
void TFMain::cb_ScriptOnlyClick() {
    if (Options)
        Options->ScriptOnly = cb_ScriptOnly->isChecked();
}

// Completes the refusal made in Initialise: the window closes itself the first time it becomes
// active with CloseOnActivate set.
void TFMain::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && CloseOnActivate)
        close();
}

void TFMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The panels are placed by hand and belong to no layout of the form, so they have to follow
    // its height here. At 524 pixels they are 483 high; on a short screen they shrink with the
    // form.
    for (QWidget* panel : {PanelSelection, PanelUpdate})
        panel->setGeometry(0, 41, 720, height() - 41);
    LstDetail->viewport()->update();
}

void TFMain::closeEvent(QCloseEvent* e) {
    // Covers the whole of Bt_UpdateClick, its questions included. Closing during that time would
    // take away the window whose lists the updaters are still writing to.
    if (running_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace dbupgrade
