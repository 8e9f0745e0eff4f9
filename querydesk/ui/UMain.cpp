/*
 * Runs the main window, where queries are opened, created, edited, saved, printed and previewed.
 * Current is the entry in hand, Param its dictionary, Query its fields and conditions, QueryText
 * its options and chart. Grid rows hold pointers into Query, so an edit changes the model and then
 * the cells, with m_filling set to keep the cell signals quiet. Opening or creating a query loads
 * the dictionary before the query, then calls ShowQuery and RefreshCommands. State.EditMode is
 * filled while a query is edited, and a failed save leaves it so.
 */
#include "UMain.h"

#include "ExtPanel.h"
#include "UEntryLoad.h"
#include "QrvMsg.h"
#include "UCollections.h"
#include "UImport.h"
#include "URacc.h"
#include "UGame.h"
#include "UGraph.h"
#include "UGraphView.h"
#include "UCondNiv3.h"
#include "UInfo.h"
#include "UApropos.h"
#include "UExec.h"
#include "UApercu.h"
#include "UEtats.h"
#include "USqlExec.h"
#include "UQuestions.h"
#include "URuntime.h"
#include "USelParam.h"
#include "UStyledText.h"
#include "UTreeFunc.h"
#include "UTri.h"

#include "Dialogs.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace querydesk {

namespace {

// Both roles sit on the item of column 1 and hold plain pointers to the row's field and condition
// block. FieldOfRow and BlockOfRow read them back, so the pointers move with the item when rows
// are exchanged.
constexpr int kFieldRole = Qt::UserRole + 1;
constexpr int kBlockRole = Qt::UserRole + 2;

QColor windowsColour(quint32 v) { return ColorFromWindows(v); }

// Our own small pictures, drawn once.
QIcon glyph(const QString& text, const QColor& back) {
    QPixmap p(22, 22);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(back);
    g.setPen(back.darker(160));
    g.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    g.setPen(Qt::white);
    // The letters start at 8 points and lose one point at a time, down to 5, until the text fits
    // in 17 of the tile's 22 pixels.
    QFont f("DejaVu Sans", 8, QFont::Bold);
    // "SQL" at the letters' size ran over both edges of its tile.
    while (f.pointSize() > 5 && QFontMetrics(f).horizontalAdvance(text) > 17)
        f.setPointSize(f.pointSize() - 1);
    g.setFont(f);
    g.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, text);
    return QIcon(p);
}

QIcon conditionPicture() {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(230, 160, 20));
    g.setPen(QColor(140, 90, 0));
    g.drawEllipse(QRectF(1, 1, 12, 12));
    g.setPen(Qt::white);
    g.setFont(QFont("DejaVu Sans", 7, QFont::Bold));
    g.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, "?");
    return QIcon(p);
}

QIcon sortButtonPicture() {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(60, 90, 150));
    g.setPen(Qt::NoPen);
    g.drawPolygon(QPolygonF({QPointF(1, 5), QPointF(6, 0), QPointF(11, 5)}));
    g.drawPolygon(QPolygonF({QPointF(1, 7), QPointF(11, 7), QPointF(6, 12)}));
    return QIcon(p);
}

QImage aboutPicture() {
    QImage img(360, 180, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(0, 0, 0, 180);
    grad.setColorAt(0, QColor(200, 220, 180));
    grad.setColorAt(1, QColor(150, 185, 130));
    g.setBrush(grad);
    g.setPen(QPen(QColor(90, 120, 70), 2));
    g.drawRoundedRect(QRectF(2, 2, 356, 176), 18, 18);
    g.setPen(QColor(40, 60, 30));
    g.setFont(QFont("DejaVu Sans", 20, QFont::Bold));
    g.drawText(QRect(0, 40, 360, 50), Qt::AlignCenter, "querydesk");
    g.setFont(QFont("DejaVu Sans", 11));
    g.drawText(QRect(0, 95, 360, 30), Qt::AlignCenter, "Générateur de requêtes");
    return img;
}

// The print choice pictures: table, chart, both.
QIcon printPicture(int n) {
    static const char* texts[] = {"T", "G", "TG"};
    // The index is clamped to the three texts, so an odd print choice still gets a picture.
    return glyph(texts[qBound(0, n, 2)], QColor(70, 110, 160));
}

// The client area paints the about picture while no query is shown.
class MainClient : public QWidget {
public:
    explicit MainClient(QWidget* parent) : QWidget(parent), m_picture(aboutPicture()) {
        setAutoFillBackground(true);
    }
    // Set by the window once the panel exists. While it is null or hidden the picture is painted;
    // once the panel is visible it covers this area and painting is skipped.
    QWidget* Panel = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (Panel && Panel->isVisible())
            return;
        QPainter g(this);
        g.drawImage((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
    }

private:
    QImage m_picture;
};

// Drop-down lists of the sort and operation columns.
class ComboDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The delegate serves columns 3 and 4 of the grid: column 3 gets the sort labels, anything
    // else the operation labels.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* c = new QComboBox(parent);
        c->addItems(index.column() == 3 ? SortLabels() : OperationLabels());
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* c = static_cast<QComboBox*>(editor);
        // A text that is not in the list gives -1, raised to 0, so the editor opens on the first
        // choice.
        c->setCurrentIndex(qMax(0, c->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Writing to the model raises itemChanged in the grid, and that handler passes the choice
        // on to SetSort or SetOperation.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

QToolButton* toolButton(QToolBar* bar, const char* name, const QString& hint, const QIcon& icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

QToolButton* smallButton(QWidget* parent, const char* name, const QString& hint, const QString& text,
                         const QColor& colour) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(glyph(text, colour));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Current points to Blank, a member of the window, from the start. Later code still has to test
// it, because a query that could not be read or was deleted leaves it null.
TF_Main::TF_Main(TProgramState& state, TTableList& tables, TEntryStore& store, QWidget* parent)
    : QMainWindow(parent), State(state), Tables(tables), Store(store), Param(tables),
      Query(Param, state.Kind) {
    setObjectName("F_Main");
    build();
    resetBlank();
    Current = &Blank;
}

TF_Main::~TF_Main() = default;

// Blank stands in for a query that is not stored yet. Where Current points to it, an Id of -1
// tells the commands that there is nothing stored to print, copy or link to.
void TF_Main::resetBlank() {
    Blank = TBaseInfo{};
    Blank.Type = "R";
    Blank.Modifier = State.UserName;
    Blank.Level = State.ConditionLevel;
}

void TF_Main::build() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowsColour(13166320));
    setPalette(pal);
    setMinimumSize(300, 50);
    resize(960, 640);

    const QColor bandColour(200, 220, 180);
    // Captures bandColour by reference, so the helper is for use inside build alone.
    auto band = [&](const char* name) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setIconSize(QSize(22, 22));
        bar->setStyleSheet(QString("QToolBar { background: %1; border: 0; }").arg(bandColour.name()));
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    Menu_Load = band("Menu_Load");
    Bt_Quitter = toolButton(Menu_Load, "Bt_Quitter", "Quitter", glyph("Q", QColor(160, 60, 60)));
    Bt_Ouvrir = toolButton(Menu_Load, "Bt_Ouvrir", "Ouvrir une requête", glyph("O", QColor(60, 120, 60)));
    Bt_Nouveau = toolButton(Menu_Load, "Bt_Nouveau", "Créer une requête", glyph("N", QColor(60, 120, 60)));
    BT_Modif = toolButton(Menu_Load, "BT_Modif", "Modifier la requête", glyph("M", QColor(60, 120, 60)));
    Bt_Supprime = toolButton(Menu_Load, "Bt_Supprime", "Supprimer une requête", glyph("S", QColor(160, 60, 60)));
    Bt_Exec = toolButton(Menu_Load, "Bt_Exec", "Imprimer", printPicture(0));
    PopupMenuImp = new QMenu(this);
    PopupMenuImp->setObjectName("PopupMenuImp");
    auto* group = new QActionGroup(this);
    const QStringList choices = {"Imprimer tableau", "Imprimer graphique", "Imprimer tableau et graphique"};
    for (int i = 0; i < choices.size(); ++i) {
        QAction* a = PopupMenuImp->addAction(choices[i]);
        a->setCheckable(true);
        a->setChecked(i == 0);
        group->addAction(a);
        PrintChoices << a;
        connect(a, &QAction::triggered, this, [this, i] { SetPrintChoice(i); });
    }
    PopupMenuImp->addSeparator();
    Mi_Graph = PopupMenuImp->addAction("Configuration du graphique");
    connect(Mi_Graph, &QAction::triggered, this, [this] { Mi_GraphClick(); });
    Bt_Exec->setMenu(PopupMenuImp);
    Bt_Exec->setPopupMode(QToolButton::MenuButtonPopup);
    Bt_ExecPlus = toolButton(Menu_Load, "Bt_ExecPlus", "Gestion des documents", glyph("D", QColor(70, 110, 160)));
    Bt_ExecSQL = toolButton(Menu_Load, "Bt_ExecSQL", "Voir la rêquete SQL", glyph("SQL", QColor(70, 110, 160)));
    Bt_Aprecu = toolButton(Menu_Load, "Bt_Aprecu", "Aperçu sans mise en forme", glyph("A", QColor(70, 110, 160)));
    Bt_Racc = toolButton(Menu_Load, "Bt_Racc", "Créer le raccourci", glyph("R", QColor(110, 90, 150)));
    Bt_copie = toolButton(Menu_Load, "Bt_copie", "Dupliquer la requête", glyph("C", QColor(110, 90, 150)));
    Bt_Collection = toolButton(Menu_Load, "Bt_Collection", "Gestion des collections", glyph("L", QColor(110, 90, 150)));
    Bt_Import = toolButton(Menu_Load, "Bt_Import", "Import / Export", glyph("I", QColor(110, 90, 150)));
    // The filter lets eventFilter swallow the second click of a double click. It accepts objects
    // whose parent is Menu_Load, so the buttons must be direct children of that bar.
    for (QToolButton* b : Menu_Load->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        b->installEventFilter(this);

    Menu_Save = band("Menu_Save");
    Bt_Annuler = toolButton(Menu_Save, "Bt_Annuler", "Annuler", glyph("X", QColor(160, 60, 60)));
    Bt_Annuler->setText("Annuler");
    Bt_Annuler->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Bt_Enreg = toolButton(Menu_Save, "Bt_Enreg", "Enregistrer", glyph("E", QColor(60, 120, 60)));
    Bt_Enreg->setText("Enregistrer");
    Bt_Enreg->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Menu_Save->hide();

    Panel_Apropos = band("Panel_Apropos");
    CanvasPanel = new commun::TExtPanel(Panel_Apropos);
    CanvasPanel->setObjectName("CanvasPanel");
    CanvasPanel->setFixedSize(160, 24);
    // The dot is drawn while the timer runs, and FormCreate starts the timer for a developer's
    // name, so for other users the strip stays empty.
    CanvasPanel->OnPaint = [this](commun::TExtPanel* p) {
        if (!StripTimer->isActive())
            return;
        QPainter g(p);
        g.setBrush(StripDir ? QColor(60, 120, 60) : QColor(70, 110, 160));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRect(StripPos, 1, 22, 22));
    };
    Panel_Apropos->addWidget(CanvasPanel);
    Bt_Apropos = toolButton(Panel_Apropos, "Bt_Apropos", "A Propos", glyph("?", QColor(70, 110, 160)));
    Bt_Test = toolButton(Panel_Apropos, "Bt_Test", "Test", glyph("T", QColor(120, 120, 120)));
    StripTimer = new QTimer(this);
    StripTimer->setInterval(40);
    connect(StripTimer, &QTimer::timeout, this, &TF_Main::animateStrip);

    // The client area.
    auto* client = new MainClient(this);
    setCentralWidget(client);
    auto* clientLay = new QVBoxLayout(client);
    clientLay->setContentsMargins(0, 0, 0, 0);
    Panel_Main = new QWidget(client);
    Panel_Main->setObjectName("Panel_Main");
    client->Panel = Panel_Main;
    clientLay->addWidget(Panel_Main);
    auto* mainLay = new QHBoxLayout(Panel_Main);
    mainLay->setContentsMargins(2, 2, 2, 2);
    Split_Left = new QSplitter(Qt::Horizontal, Panel_Main);
    mainLay->addWidget(Split_Left);

    auto* left = new QWidget(Split_Left);
    left->setMinimumWidth(200);
    auto* leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(2, 2, 2, 2);
    leftLay->addWidget(new QLabel("Ensemble", left));
    Lib_Ensemble = new QLabel(left);
    Lib_Ensemble->setObjectName("Lib_Ensemble");
    QFont bold = Lib_Ensemble->font();
    bold.setBold(true);
    Lib_Ensemble->setFont(bold);
    leftLay->addWidget(Lib_Ensemble);
    auto* infoRow = new QHBoxLayout;
    infoRow->addWidget(new QLabel("Informations disponibles", left), 1);
    Bt_AddChamp = smallButton(left, "Bt_AddChamp", "Ajouter l'information", "+", QColor(60, 120, 60));
    infoRow->addWidget(Bt_AddChamp);
    leftLay->addLayout(infoRow);
    Tw_Info = new QTreeWidget(left);
    Tw_Info->setObjectName("Tw_Info");
    Tw_Info->setHeaderHidden(true);
    Tw_Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLay->addWidget(Tw_Info, 1);

    auto* right = new QWidget(Split_Left);
    auto* rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(2, 2, 2, 2);
    auto* head = new QHBoxLayout;
    Bt_info = smallButton(right, "Bt_info", "Information requête", "i", QColor(70, 110, 160));
    head->addWidget(Bt_info);
    Lib_Req = new QLabel("Titre de la requête ", right);
    Lib_Req->setObjectName("Lib_Req");
    QFont titleFont = Lib_Req->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    Lib_Req->setFont(titleFont);
    head->addWidget(Lib_Req, 1);
    rightLay->addLayout(head);
    auto* selRow = new QHBoxLayout;
    selRow->addWidget(new QLabel("Informations sélectionnées", right));
    Bt_Up = smallButton(right, "Bt_Up", "Monter", "\u25B2", QColor(90, 90, 90));
    Bt_Down = smallButton(right, "Bt_Down", "Descendre", "\u25BC", QColor(90, 90, 90));
    Bt_SuppChamp = smallButton(right, "Bt_SuppChamp", "Retirer l'information", "-", QColor(160, 60, 60));
    selRow->addWidget(Bt_Up);
    selRow->addWidget(Bt_Down);
    selRow->addWidget(Bt_SuppChamp);
    selRow->addStretch();
    rightLay->addLayout(selRow);
    auto* optRow = new QHBoxLayout;
    Cb_ImpMode = new QComboBox(right);
    Cb_ImpMode->setObjectName("Cb_ImpMode");
    Cb_ImpMode->addItems({"Aperçu avant impression", "Aperçu modifiable", "Impression directe"});
    optRow->addWidget(Cb_ImpMode);
    CB_Distinct = new QCheckBox("Masquer les doublons", right);
    CB_Distinct->setObjectName("CB_Distinct");
    optRow->addWidget(CB_Distinct);
    cbMaxResult = new QCheckBox("Limiter le résultat à", right);
    cbMaxResult->setObjectName("cbMaxResult");
    optRow->addWidget(cbMaxResult);
    rxMaxResult = new QSpinBox(right);
    rxMaxResult->setObjectName("rxMaxResult");
    // 0 stands for no limit: ShowQuery ticks the box beside it when the stored value is not 0.
    rxMaxResult->setRange(0, 999999);
    rxMaxResult->setValue(3);
    optRow->addWidget(rxMaxResult);
    optRow->addWidget(new QLabel("lignes", right));
    optRow->addStretch();
    rightLay->addLayout(optRow);

    Split_Cond = new QSplitter(Qt::Vertical, right);
    rightLay->addWidget(Split_Cond, 1);
    auto* gridHost = new QWidget(Split_Cond);
    buildGrid(gridHost);
    auto* condHost = new QWidget(Split_Cond);
    condHost->setMinimumHeight(52);
    auto* condLay = new QVBoxLayout(condHost);
    condLay->setContentsMargins(0, 2, 0, 0);
    auto* condRow = new QHBoxLayout;
    condRow->addWidget(new QLabel("Conditions", condHost));
    Bt_MajCond = smallButton(condHost, "Bt_MajCond", "Modifier les conditions", "C", QColor(60, 120, 60));
    Bt_SupCond = smallButton(condHost, "Bt_SupCond", "Supprimer les conditions", "-", QColor(160, 60, 60));
    condRow->addWidget(Bt_MajCond);
    condRow->addWidget(Bt_SupCond);
    auto* rg = new QGroupBox(condHost);
    rg->setObjectName("Rg_OUET");
    auto* rgLay = new QHBoxLayout(rg);
    rgLay->setContentsMargins(4, 0, 4, 0);
    Rb_Ou = new QRadioButton("OU", rg);
    Rb_Et = new QRadioButton("ET", rg);
    Rb_Et->setChecked(true);
    rgLay->addWidget(Rb_Ou);
    rgLay->addWidget(Rb_Et);
    Rg_OUET = new QButtonGroup(this);
    // The ids are the connector values of the model, 0 for OU and 1 for ET; SetConnector receives
    // them unchanged.
    Rg_OUET->addButton(Rb_Ou, 0);
    Rg_OUET->addButton(Rb_Et, 1);
    condRow->addWidget(rg);
    CB_AffCond = new QComboBox(condHost);
    CB_AffCond->setObjectName("CB_AffCond");
    CB_AffCond->addItems({"Afficher les conditions sur le champ courant", "Afficher toutes les conditions"});
    condRow->addWidget(CB_AffCond, 1);
    condLay->addLayout(condRow);
    RichEdit_Cond = new QTextEdit(condHost);
    RichEdit_Cond->setObjectName("RichEdit_Cond");
    RichEdit_Cond->setReadOnly(true);
    condLay->addWidget(RichEdit_Cond, 1);
    Split_Cond->setStretchFactor(0, 3);
    Split_Cond->setStretchFactor(1, 1);
    Split_Left->setStretchFactor(1, 1);
    Split_Left->setSizes({200, 740});
    // Hidden until a query is opened, created or edited, so the client area shows the about
    // picture at first.
    Panel_Main->hide();

    connect(Bt_Quitter, &QToolButton::clicked, this, &QWidget::close);
    connect(Bt_Ouvrir, &QToolButton::clicked, this, &TF_Main::Bt_OuvrirClick);
    connect(Bt_Nouveau, &QToolButton::clicked, this, &TF_Main::Bt_NouveauClick);
    connect(BT_Modif, &QToolButton::clicked, this, &TF_Main::BT_ModifClick);
    connect(Bt_Supprime, &QToolButton::clicked, this, &TF_Main::Bt_SupprimeClick);
    connect(Bt_Enreg, &QToolButton::clicked, this, [this] { Bt_EnregClick(); });
    connect(Bt_Annuler, &QToolButton::clicked, this, &TF_Main::Bt_AnnulerClick);
    connect(Bt_copie, &QToolButton::clicked, this, &TF_Main::Bt_copieClick);
    connect(Bt_info, &QToolButton::clicked, this, [this] {
        Bt_infoClick();
        RefreshCommands();
    });
    connect(Bt_Exec, &QToolButton::clicked, this, [this] { Bt_ExecClick(); });
    connect(Bt_ExecPlus, &QToolButton::clicked, this, [this] { Bt_ExecPlusClick(); });
    connect(Bt_ExecSQL, &QToolButton::clicked, this, [this] { Bt_ExecSQLClick(); });
    connect(Bt_Aprecu, &QToolButton::clicked, this, [this] { Bt_AprecuClick(); });
    connect(Bt_Racc, &QToolButton::clicked, this, [this] { Bt_RaccClick(); });
    connect(Bt_Collection, &QToolButton::clicked, this, [this] { Bt_CollectionClick(); });
    connect(Bt_Import, &QToolButton::clicked, this, [this] { Bt_ImportClick(); });
    connect(Bt_Apropos, &QToolButton::clicked, this, [this] { Bt_AproposClick(); });
    connect(Bt_Test, &QToolButton::clicked, this,
            [this] { dialogs::ShowMessage(State.UsedViews.join("\n"), this); });
    // clicked and activated, unlike the toggled and changed signals, are not raised by code that
    // sets a value. ShowQuery can therefore fill these boxes without writing back to the entry.
    connect(CB_Distinct, &QCheckBox::clicked, this, [this](bool on) {
        if (Current)
            Current->Distinct = on;
    });
    connect(Cb_ImpMode, &QComboBox::activated, this, [this](int i) {
        if (Current)
            Current->ImpMode = i;
    });
    // Unticking writes 0, the value for no limit, and locks the number. Ticking unlocks it and
    // leaves its value alone.
    connect(cbMaxResult, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            rxMaxResult->setValue(0);
        rxMaxResult->setEnabled(on && cbMaxResult->isEnabled());
    });
    connect(Bt_AddChamp, &QToolButton::clicked, this, &TF_Main::AddSelectedInformation);
    // The tree stays usable when no query is being edited, so a double click follows the state of
    // the add button.
    connect(Tw_Info, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!Bt_AddChamp->isEnabled())
            return;
        AddSelectedInformation();
        RefreshCommands();
    });
    connect(Bt_Up, &QToolButton::clicked, this, [this] { MoveRow(0); });
    connect(Bt_Down, &QToolButton::clicked, this, [this] { MoveRow(1); });
    connect(Bt_SuppChamp, &QToolButton::clicked, this, &TF_Main::RemoveCurrentField);
    connect(Bt_MajCond, &QToolButton::clicked, this, &TF_Main::Bt_MajCondClick);
    connect(Bt_SupCond, &QToolButton::clicked, this, &TF_Main::Bt_SupCondClick);
    connect(Rg_OUET, &QButtonGroup::idClicked, this, &TF_Main::SetConnector);
    connect(CB_AffCond, &QComboBox::activated, this, [this] {
        ShowConditions();
        RefreshCommands();
    });
    // After the layout: its minimum size counts too.
    dialogs::FitToScreen(this);
}

void TF_Main::buildGrid(QWidget* host) {
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    // The grid keeps at least one row. With no field that row is empty and has no field pointer,
    // and AddFieldRow fills it before it inserts others.
    Grid_Champ = new QTableWidget(1, 6, host);
    Grid_Champ->setObjectName("Grid_Champ");
    Grid_Champ->setFont(QFont("DejaVu Sans", 8));
    const QStringList heads = {"Aff", "Informations", "?", "Tri", "Opération", "Rupture"};
    const int widths[] = {26, 217, 35, 85, 85, 64};
    for (int c = 0; c < 6; ++c) {
        auto* h = new QTableWidgetItem(heads[c]);
        h->setTextAlignment(Qt::AlignCenter);
        if (c == 3 || c == 4)
            h->setIcon(sortButtonPicture());
        Grid_Champ->setHorizontalHeaderItem(c, h);
        Grid_Champ->setColumnWidth(c, widths[c]);
    }
    Grid_Champ->verticalHeader()->hide();
    Grid_Champ->verticalHeader()->setDefaultSectionSize(18);
    Grid_Champ->horizontalHeader()->setStretchLastSection(false);
    Grid_Champ->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger may open an editor, so the item flags set by paintRow are what really decides
    // which cells can be edited.
    Grid_Champ->setEditTriggers(QAbstractItemView::AllEditTriggers);
    Grid_Champ->setItemDelegateForColumn(3, new ComboDelegate(Grid_Champ));
    Grid_Champ->setItemDelegateForColumn(4, new ComboDelegate(Grid_Champ));
    // The sort and operation columns hold their longest choice ("Regroupement") whole, shown
    // and in their list.
    for (int c : {3, 4}) {
        // A throwaway list box measures the longest label in the grid's font. The column takes the
        // larger of that width and 85.
        QComboBox measure;
        measure.setFont(Grid_Champ->font());
        measure.addItems(c == 3 ? SortLabels() : OperationLabels());
        Grid_Champ->setColumnWidth(c, qMax(widths[c], measure.sizeHint().width()));
    }
    Grid_Champ->installEventFilter(this);
    lay->addWidget(Grid_Champ, 1);

    Panel_Warrning = new QWidget(host);
    Panel_Warrning->setObjectName("Panel_Warrning");
    Panel_Warrning->setAutoFillBackground(true);
    QPalette wp = Panel_Warrning->palette();
    wp.setColor(QPalette::Window, Qt::white);
    Panel_Warrning->setPalette(wp);
    auto* wl = new QHBoxLayout(Panel_Warrning);
    auto* pic = new QLabel(Panel_Warrning);
    pic->setPixmap(glyph("!", QColor(200, 40, 40)).pixmap(22, 22));
    wl->addWidget(pic);
    wl->addWidget(new QLabel("Les rubriques signalées en rouge interdisent l'utilisation des tris, "
                             "conditions et opérations.\nL'option de masquage des doublons n'est pas "
                             "utilisable.",
                             Panel_Warrning),
                  1);
    Panel_Warrning->hide();
    lay->addWidget(Panel_Warrning);

    Grid_Popup = new QMenu(this);
    Grid_Popup->setObjectName("Grid_Popup");
    connect(Grid_Popup->addAction("Effacer les critères de tri"), &QAction::triggered, this, &TF_Main::ClearSorts);
    connect(Grid_Popup->addAction("Effacer les critères d'opération"), &QAction::triggered, this,
            &TF_Main::ClearOperations);
    connect(Grid_Popup->addAction("Completer les critères d'opération (Regroupement)"), &QAction::triggered,
            this, &TF_Main::CompleteGrouping);
    connect(Grid_Popup->addAction("Effacer les ruptures"), &QAction::triggered, this, &TF_Main::ClearBreaks);
    Grid_Champ->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu needs edit mode and at least one field, even if the policy set by RefreshCommands
    // is out of date.
    connect(Grid_Champ, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (Grid_Champ->contextMenuPolicy() == Qt::CustomContextMenu && editing() && !Query.Fields.empty())
            Grid_Popup->popup(Grid_Champ->viewport()->mapToGlobal(p));
    });

    // Handles changes made by the user. Code that writes to cells sets m_filling first; otherwise
    // SetSort, for example, would be entered again by its own setText.
    connect(Grid_Champ, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        const int row = item->row();
        switch (item->column()) {
        case 0:
            SetDisplayed(row, item->checkState() == Qt::Checked);
            break;
        case 5:
            SetBreak(row, item->checkState() == Qt::Checked);
            break;
        case 3:
            SetSort(row, item->text());
            break;
        case 4:
            SetOperation(row, item->text());
            break;
        default:
            break;
        }
    });
    connect(Grid_Champ->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == 3 || c == 4)
            HeaderButtonClick(c);
    });
    connect(Grid_Champ, &QTableWidget::cellClicked, this, [this](int row, int) {
        ShowConditions();
        SelectRow(row);
        RefreshCommands();
    });
}

// Two events are swallowed: mouse buttons on the main tool bar within one double-click interval
// after it came back, and the Delete key in the grid. Delete is eaten even when removal is
// disabled, so it never reaches a cell.
bool TF_Main::eventFilter(QObject* o, QEvent* e) {
    const QEvent::Type t = e->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
         t == QEvent::MouseButtonDblClick) &&
        m_loadBandBack.isValid() &&
        !m_loadBandBack.hasExpired(QApplication::doubleClickInterval()) && o->parent() == Menu_Load)
        return true;
    if (o == Grid_Champ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        if (Bt_SuppChamp->isEnabled())
            RemoveCurrentField();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void TF_Main::message(const QString& caption, const QString& text) {
    dialogs::MessageDlgCaption(caption, text, dialogs::mtInformation, {dialogs::mbOK}, dialogs::mbOK, this);
}

void TF_Main::missing(const QString& command) {
    if (OnMissingWindow)
        OnMissingWindow(command);
    message(command, "Cette commande n'est pas encore disponible dans cette version de querydesk.");
}

// Messages the model kept while reading (values it could not use) go to the user once.
void TF_Main::showModelMessages() {
    if (!Query.Messages.isEmpty())
        ShowInfo("Attention", Query.Messages.join("\r\n"));
    Query.Messages.clear();
    if (!Param.Messages.isEmpty())
        ShowInfo("Attention", Param.Messages.join("\r\n"));
    Param.Messages.clear();
}

// Creates the print engine and the runs once, then reads the tables, parameters and queries.
// Returns false when the tables are missing, and FormActivate then closes the window.
bool TF_Main::FormCreate() {
    setWindowTitle("querydesk");
    if (!Reportgen) {
        Reportgen = std::make_unique<TReportgen>(ReportLibrary);
        Reportgen->Window = 0;
        if (!UnderDebugger())
            Reportgen->LoadPrinters();
        // The schema name goes on without its final dot: a prefix of "abc." becomes "abc", and an
        // empty one stays empty.
        QString schema = State.SchemaPrefix;
        if (schema.endsWith('.'))
            schema.chop(1);
        // Without a connection Runs stays null, so the commands that print, import or draw test it
        // before use.
        if (Tables.Connection()) {
            Runs = std::make_unique<TFonctEtat>(*Tables.Connection(), *Reportgen, State, schema);
            Runs->ChartPages = RenderChartPages;
            // A collection is built from the stored lists, while any other entry is built with the
            // query model and text held by this window.
            Runs->BuildEntryData = [this](const TBaseInfo& entry, bool wizard, int content) {
                if (entry.Type == "C")
                    return Runs->BuildCollectionData(entry, Store, Queries, Params, Tables, wizard,
                                                     content);
                return Runs->BuildQueryData(entry, Query, QueryText, wizard, content);
            };
            // The questions window needs this window as its parent, so the runs ask through this
            // callback. Mi_GraphClick replaces it for a moment.
            Runs->Ask = [this](const std::vector<TSimpleCond*>& conditions) {
                return AskQuestions(conditions, Reportgen.get(), Tables.Connection(), this);
            };
        }
    }
    Panel_Main->hide();
    const bool developer = IsDeveloperName(State.UserName);
    if (developer) {
        CanvasPanel->SetColor(QColor(200, 220, 180));
        StripTimer->start();
    }
    // The wait box stays up while the lists are read and is removed before anything else can ask
    // for input.
    TQrvMsg::Instance().Wait("Chargement ...", "Chargement de la liste des tables");
    bool noQuery = false;
    const TListLoad load = LoadStartupLists(Tables, Store, Params, Queries, State, &noQuery);
    TQrvMsg::Instance().StopWait();
    TablesOk = load != TListLoad::TablesMissing;
    if (load == TListLoad::Loaded && noQuery)
        QApplication::beep();
    resetBlank();
    Current = &Blank;
    RefreshCommands();
    return TablesOk;
}

void TF_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        // Runs after the show event has finished, because FormActivate may close the window. The
        // flag above keeps later shows from starting it again.
        QTimer::singleShot(0, this, &TF_Main::FormActivate);
    }
}

// Missing tables close the window at once. Otherwise the options are read on the first activation
// of the program, and a run that is already done closes the window.
void TF_Main::FormActivate() {
    if (!TablesOk) {
        close();
        return;
    }
    if (State.FirstActivation) {
        State.FirstActivation = false;
        ReadOptions(State.InfoOpen);
        if (State.RunDone)
            close();
    }
}

QByteArray TF_Main::editedText() {
    if (!Current)
        return {};
    // Written as a save would write it, the field ids put back after.
    std::vector<QString> ids;
    for (const auto& f : Query.Fields)
        ids.push_back(f->Id);
    // Works on a copy, so comparing the query does not carry the options of the widgets into
    // QueryText before a save.
    TQueryText text = QueryText;
    text.Options.ImpMode = Cb_ImpMode->currentIndex();
    text.Options.Distinct = CB_Distinct->isChecked();
    text.Options.MaxResult = rxMaxResult->value();
    QByteArray written = WriteQueryText(Query, text);
    for (size_t i = 0; i < ids.size(); ++i)
        Query.Fields[i]->Id = ids[i];
    // The title and description are not in the query text; adding them makes a change in the
    // information window count as a change of the query.
    written += '\n' + Current->Title.toUtf8() + '\n' + Current->Description.toUtf8();
    return written;
}

void TF_Main::beginEdit() {
    // Must run once the widgets show the query, since editedText reads its options from them.
    // Taken too early, the snapshot would make an untouched query look changed.
    m_editStart = editedText();
}

bool TF_Main::QueryChanged() {
    // The comparison is on the written bytes, so an edit that was put back, such as a sort set and
    // then removed, can count as no change.
    return editing() && editedText() != m_editStart;
}

void TF_Main::closeEvent(QCloseEvent* e) {
    // Nothing is asked outside edit mode, nor when the tables are missing: FormActivate must be
    // able to close the window without a question.
    if (editing() && TablesOk) {
        bool leave;
        if (QueryChanged()) {
            // A changed query is not lost without a word: saved, left, or kept open.
            const int answer = dialogs::MessageDlgCaption(
                "Confirmation",
                "Voulez-vous enregistrer les modifications apportées à la requête ?",
                dialogs::mtConfirmation, dialogs::mbYesNoCancel, dialogs::mbYes, this);
            // No leaves without saving, and Yes leaves if the save succeeded. Cancel, or a save
            // that was refused or failed, keeps the window and the edit open.
            leave = answer == dialogs::mrNo || (answer == dialogs::mrYes && Bt_EnregClick());
        } else {
            leave =
                dialogs::MessageDlgCaption("Confirmation", "Voulez-vous quitter l'application ?",
                                           dialogs::mtConfirmation, dialogs::mbYesNo,
                                           dialogs::mbYes, this) == dialogs::mrYes;
        }
        if (!leave) {
            e->ignore();
            return;
        }
    }
    StripTimer->stop();
    e->accept();
}

// The strip is 160 wide, so max is 130. Moving right from 130 gives 132, which turns the direction
// round and is set back to 130; moving left from 0 turns in the same way at -2.
void TF_Main::animateStrip() {
    StripPos += StripDir ? 2 : -2;
    const int max = CanvasPanel->width() - 30;
    if (StripPos < 0 || StripPos > max)
        StripDir = 1 - StripDir;
    StripPos = qBound(0, StripPos, max);
    CanvasPanel->update();
}

// Returns true when the run reports 1. With no stored query in hand the selection window comes
// first, and closing it without a choice ends the command.
bool TF_Main::Bt_ExecClick() {
    if (!Runs)
        return false;
    // No stored query yet: the user chooses one first, and the window comes back to its blank
    // entry afterwards, the model keeping the printed query.
    const bool fromSelection = !Current || Current->Id == -1;
    if (fromSelection)
        Bt_OuvrirClick();
    if (!Current || Current->Id == -1)
        return false;
    const int content = qBound(0, Bt_Exec->property("tag").toInt(), 2);
    // The window takes no input during the run: the callback works on Current, Query and QueryText
    // by reference, and a click must not change them meanwhile.
    setEnabled(false);
    Runs->PrintDocument(nullptr, *Current, Current->ImpMode, content, [this](bool wizard, int c) {
        return Runs->BuildQueryData(*Current, Query, QueryText, wizard, c);
    });
    setEnabled(true);
    showModelMessages();
    if (fromSelection) {
        resetBlank();
        Current = &Blank;
        ShowQuery();
        RefreshCommands();
    }
    return Runs->LastRunResult == 1;
}

// Builds the result file of the current query and opens the chart settings on it. Returns null
// when the query is not stored, the questions are cancelled, no result file comes out or the file
// cannot be opened.
TF_Graph* TF_Main::Mi_GraphClick() {
    if (!Runs || !Current || Current->Id == -1)
        return nullptr;
    // The run-time questions come before the wait box: no input reaches a box under it.
    if (Runs->Ask && !CollectQuestions(Query, Runs->Ask))
        return nullptr;
    Reportgen->SetEntry(Current->Type, Current->Signature);
    Reportgen->Reset();
    TQrvMsg::Instance().Wait("Création de la liste", "Veuillez patienter...");
    Reportgen->Mode = 0;
    // Emptied before the run, so the test below cannot take the file of an earlier run for this
    // one's.
    Runs->LastResultFile.clear();
    const auto ask =
        std::exchange(Runs->Ask, [](const std::vector<TSimpleCond*>&) { return true; });
    const bool built = Runs->BuildQueryData(*Current, Query, QueryText, false, 0);
    Runs->Ask = ask;
    TQrvMsg::Instance().StopWait();
    showModelMessages();
    if (!built || Runs->LastResultFile.isEmpty())
        return nullptr;
    // One chart window at a time. It keeps references to Query and QueryText.Chart, so changes
    // made there appear in this window's model, and both objects must outlive it.
    delete GraphWindow;
    GraphWindow = new TF_Graph(Query, QueryText.Chart, State, this);
    GraphWindow->setAttribute(Qt::WA_DeleteOnClose);
    GraphWindow->Connection = Tables.Connection();
    GraphWindow->QueryTitle = Current->Title;
    GraphWindow->DeleteTempFiles = [this] { Reportgen->DeleteTempFiles(); };
    // The change is applied to the content read from the store, not to the model in memory, so
    // saving a chart does not store other edits along with it.
    GraphWindow->StoreContent = [this](const std::function<QByteArray(const QByteArray&)>& change) {
        const auto stored = Store.ReadContent(*Current);
        if (!stored)
            return false;
        const QByteArray text = change(*stored);
        if (!SaveEntry(Store, *Current, text, State)) {
            message("Erreur", "Erreur lors de l'enregistrement de la requête\r" + Store.LastError);
            return false;
        }
        return true;
    };
    if (!GraphWindow->Open(Runs->LastResultFile)) {
        delete GraphWindow;
        return nullptr;
    }
    // Both windows must be visible before the fitting, because FitBesideSettings does nothing
    // while the settings window is hidden.
    GraphWindow->View->show();
    GraphWindow->show();
    GraphWindow->View->FitBesideSettings();
    return GraphWindow;
}

// Gives the SELECT text of the current model, asking the run-time questions first. The text is
// empty without a connection or when the questions are cancelled, and callers take that as a
// reason to stop.
QString TF_Main::CurrentSql() {
    if (!Tables.Connection())
        return {};
    if (Runs && Runs->Ask && !CollectQuestions(Query, Runs->Ask))
        return {};
    TSqlExec exec(*Tables.Connection(), State.TempFolder);
    TSelectOptions options;
    options.Distinct = QueryText.Options.Distinct;
    // Some SQL may have to run while the text is built, hence the callback. State.UsedViews,
    // passed along here, is the list shown by the Test button.
    const QString sql = BuildSelectSql(
        Query, options, [&](const QString& s) { return exec.RunSql(s, "Exec"); }, &State.UsedViews);
    showModelMessages();
    return sql;
}

void TF_Main::Bt_ExecSQLClick() {
    const QString sql = CurrentSql();
    if (sql.isEmpty())
        return;
    TF_Exec view(Current ? Current->Title : QString(), this);
    view.SetSql(sql);
    // Printing from the SQL window uses mode 0, the preview, and content 0, the table, whatever is
    // chosen in the main window.
    view.OnPrint = [this] {
        if (Runs && Current && Current->Id != -1)
            Runs->PrintDocument(nullptr, *Current, 0, 0, [this](bool wizard, int c) {
                return Runs->BuildQueryData(*Current, Query, QueryText, wizard, c);
            });
    };
    // When OnDialog is set it takes the place of exec and receives the window itself. The window
    // lives on the stack, so the function must be done with it when it returns. The other commands
    // follow the same pattern.
    if (OnDialog)
        OnDialog(&view);
    else
        view.exec();
}

void TF_Main::Bt_ExecPlusClick() {
    if (!Runs || !Current || Current->Id == -1)
        return;
    TF_Etats documents(*Runs, this);
    // The documents window starts from the print choice kept in the button's tag: 0 table, 1
    // chart, 2 both.
    documents.Content = qBound(0, Bt_Exec->property("tag").toInt(), 2);
    documents.Open(*Current);
    if (OnDialog)
        OnDialog(&documents);
    else
        documents.exec();
}

void TF_Main::ShowShortcut(const TBaseInfo& entry) {
    TF_Racc window(entry, State, this);
    if (OnDialog)
        OnDialog(&window);
    else
        window.exec();
}

void TF_Main::Bt_RaccClick() {
    if (Current && Current->Id != -1)
        ShowShortcut(*Current);
}

void TF_Main::Bt_ImportClick() {
    if (!Runs)
        return;
    TF_Import window(Store, *Runs, Queries, Params, State, Query.Level, this);
    window.OnImported = [this] {
        // The parameter files and the queries are read again. The open query's fields point
        // into the dictionary being replaced: it is closed first, then a stored one is reopened
        // on the new dictionary; a new one, never stored, stays closed.
        const bool blank = Current == &Blank;
        const int id = Current && !blank ? Current->Id : -1;
        // The code is copied now, because CurrentParam points into Params, which is emptied below.
        const QString paramCode = CurrentParam ? CurrentParam->Code : QString();
        Query.Clear();
        QueryText = TQueryText{};
        CurrentParam = nullptr;
        Current = nullptr;
        Params.clear();
        Queries.clear();
        Store.LoadEntries("PG", Params);
        Store.LoadEntries("R", Queries);
        // The entries are new objects after the reload, so the open query is found again by its
        // id. OpenQuery then reloads its dictionary, and nothing below is needed.
        for (const auto& q : Queries)
            if (id != -1 && q->Id == id) {
                OpenQuery(q.get());
                return;
            }
        resetBlank();
        Current = &Blank;
        // With no stored query to reopen, the parameter file that was in use is looked up by its
        // code, ignoring case, so the tree of informations still has something to show.
        Param.Clear();
        for (const auto& p : Params)
            if (!paramCode.isEmpty() && p->Type == "P" &&
                p->Code.compare(paramCode, Qt::CaseInsensitive) == 0) {
                loadParam(p.get(), true);
                Query.Param = &Param;
                break;
            }
        FillInformationTree();
        ShowQuery();
        RefreshCommands();
    };
    if (OnDialog)
        OnDialog(&window);
    else
        window.exec();
}

void TF_Main::Bt_CollectionClick() {
    TF_Collection collections(Store, Queries, State, Runs.get(), this);
    // Runs may be null without a connection, and the build then simply reports false.
    collections.BuildData = [this](const TBaseInfo& entry, bool wizard, int content) {
        return Runs && Runs->BuildCollectionData(entry, Store, Queries, Params, Tables, wizard, content);
    };
    collections.OnDialog = OnDialog;
    collections.OnShortcut = [this](const TBaseInfo& entry) { ShowShortcut(entry); };
    if (OnDialog)
        OnDialog(&collections);
    else
        collections.exec();
}

void TF_Main::Bt_AprecuClick() {
    const QString sql = CurrentSql();
    if (sql.isEmpty() || !Tables.Connection())
        return;
    // The preview runs the same text that the SQL window would show, so both agree on the
    // questions already answered in CurrentSql.
    TF_Apercu preview(*Tables.Connection(), Query, State, this);
    preview.ShowResult(sql);
    if (OnDialog)
        OnDialog(&preview);
    else
        preview.exec();
}

void TF_Main::Bt_AproposClick() {
    TFApropos box(QCoreApplication::applicationFilePath(),
                  QCoreApplication::applicationDirPath() + "/reportgen.so", this);
    if (OnDialog)
        OnDialog(&box);
    else
        box.exec();
}

// The tag is where the print, document and chart commands read the choice from. A number outside
// the menu still gets a clamped picture but ticks no entry.
void TF_Main::SetPrintChoice(int n) {
    Bt_Exec->setProperty("tag", n);
    Bt_Exec->setIcon(printPicture(n));
    if (n >= 0 && n < PrintChoices.size())
        PrintChoices[n]->setChecked(true);
}

void TF_Main::swapBands(bool edit) {
    // Read before the bars change. isVisibleTo tells whether the bar would show with its window,
    // so the answer does not depend on the window being on screen.
    const bool back = !edit && Menu_Save->isVisibleTo(this);
    Menu_Load->setVisible(!edit);
    Menu_Save->setVisible(edit);
    // The commands come back where Enregistrer and Annuler stood: the second click of a double
    // click on those must not start the command under it.
    if (back)
        m_loadBandBack.start();
}

// Loads a parameter file into Param and makes it the current one, even if reading fails. A null
// entry is treated as a failed read. On failure Param is emptied and ParamLoaded becomes false,
// which disables the commands that need a dictionary.
bool TF_Main::loadParam(TBaseInfo* param, bool withConstants) {
    CurrentParam = param;
    TQrvMsg::Instance().Wait("Chargement du fichier de paramètres", param ? param->Title : QString());
    bool ok = false;
    if (param) {
        // Opening a query goes through LoadParamEntry with the whole list of parameters. A new
        // query takes the other path, where the file's own text is read and its format flag is
        // copied to the state.
        if (withConstants)
            ok = LoadParamEntry(Store, *param, Params, Param, State);
        else {
            const auto text = Store.ReadContent(*param);
            if (text) {
                Param.Clear();
                Param.LoadFromText(*text);
                State.FormatConflict = Param.FormatChanged;
                ok = true;
            }
        }
    }
    // The wait box goes before the message, which could not be answered under it.
    TQrvMsg::Instance().StopWait();
    if (!ok) {
        message("ERREUR", "Le fichier de paramètres a été modifié manuellement\rLe fichier n'a pas été chargé");
        State.ParamLoaded = false;
        Param.Clear();
    }
    return ok;
}

// The dictionary and its tree come first, then the query that refers to them. On failure the grid
// is empty and Current is null, yet the panel is still shown and the window returns to its view
// mode.
bool TF_Main::OpenQuery(TBaseInfo* query) {
    if (!query)
        return false;
    // Assumed true here; loadParam or a failed query read sets it to false, and RefreshCommands
    // then turns the commands off.
    State.ParamLoaded = true;
    Grid_Champ->setUpdatesEnabled(false);
    Current = query;
    loadParam(FindParamOf(Params, *query), true);
    FillInformationTree();
    bool mismatch = false;
    Query.Clear();
    QueryText = TQueryText{};
    TQrvMsg::Instance().Wait("Chargement du fichier de requête", query->Title);
    const bool ok = LoadQueryEntry(Store, *query, Query, QueryText, State, &mismatch);
    TQrvMsg::Instance().StopWait();
    if (!ok) {
        message("ERREUR", "Le fichier de requête a été modifié manuellement\rLe fichier n'a pas été chargé");
        State.ParamLoaded = false;
        Query.Clear();
        // Nothing of this query is left to save over its stored row.
        Current = nullptr;
    } else if (!QueryText.FormatChanged) {
        // A query whose format has not changed lifts a conflict noted during loading, which would
        // otherwise disable most commands.
        State.FormatConflict = false;
    }
    showModelMessages();
    ShowQuery();
    Panel_Main->show();
    State.EditMode.clear();
    swapBands(false);
    Grid_Champ->setUpdatesEnabled(true);
    RefreshCommands();
    return ok;
}

void TF_Main::Bt_OuvrirClick() {
    if (TQrvMsg::Instance().Busy())
        return;
    TF_SelParam sel(Params, Queries, &Store, this);
    sel.Mode = "Req";
    State.ParamLoaded = true;
    // Both ways give the dialog's result: OnDialog is run for its effect and the result is read
    // afterwards, while exec returns it directly.
    const int answer = OnDialog ? (OnDialog(&sel), sel.result()) : sel.exec();
    if (answer == QDialog::Accepted && sel.PickedQuery)
        OpenQuery(sel.PickedQuery);
    RefreshCommands();
}

// Starts a new query on the given parameter file, in edit mode from the first moment. The entry is
// Blank until Bt_EnregClick has stored it and moved it to the list.
bool TF_Main::CreateQuery(TBaseInfo* param) {
    if (!param)
        return false;
    State.ParamLoaded = true;
    loadParam(param, false);
    Query.Param = &Param;
    Query.Clear();
    Query.Level = State.ConditionLevel;
    QueryText = TQueryText{};
    resetBlank();
    Current = &Blank;
    Current->Created = QDate::currentDate();
    State.FormatConflict = false;
    FillInformationTree();
    ShowQuery();
    Panel_Main->show();
    State.EditMode = "Nouveau";
    swapBands(true);
    RefreshCommands();
    // The snapshot follows ShowQuery, which fills the widgets it reads, and precedes the
    // information window, so a title typed there already counts as a change.
    beginEdit();
    if (State.InfoOpen)
        Bt_infoClick();
    return true;
}

void TF_Main::Bt_NouveauClick() {
    TF_SelParam sel(Params, Queries, &Store, this);
    sel.Mode = "Param";
    State.ParamLoaded = true;
    if (sel.exec() == QDialog::Accepted && sel.PickedParam)
        CreateQuery(sel.PickedParam);
    else
        refreshGrid();
    RefreshCommands();
}

void TF_Main::BT_ModifClick() {
    Panel_Main->show();
    State.EditMode = "Modif";
    swapBands(true);
    RefreshCommands();
    // Taken after the switch to edit mode, with the stored query still on display, so the
    // comparison on closing starts from the stored state.
    beginEdit();
}

// At least one field must be shown, and the shown fields must either all have an operation or all
// have none. A shown with "Regroupement" and B shown without is refused; with B hidden it passes.
bool TF_Main::CheckQueryFields() {
    bool anyShown = false, withOp = false, withoutOp = false;
    for (const auto& f : Query.Fields) {
        if (!f->Shown)
            continue;
        anyShown = true;
        (f->Operation.isEmpty() ? withoutOp : withOp) = true;
    }
    if (!anyShown) {
        message("Affichage", "Aucune information à afficher.");
        return false;
    }
    if (withOp && withoutOp) {
        message("Opérations", "Certaines informations n'ont pas d'opération de regroupemment");
        return false;
    }
    return true;
}

// The options come from Current, so callers copy the widgets into it first. Reports a failure to
// the user and returns false.
bool TF_Main::saveQueryText() {
    QueryText.Options.ImpMode = Current->ImpMode;
    QueryText.Options.Distinct = Current->Distinct;
    QueryText.Options.MaxResult = Current->MaxResult;
    const QByteArray text = WriteQueryText(Query, QueryText);
    if (SaveEntry(Store, *Current, text, State))
        return true;
    message("Erreur", "Erreur lors de l'enregistrement de la requête\r" + Store.LastError);
    return false;
}

// Returns true once the query is stored. Each false return happens before the switch of tool bars,
// so the edit stays open and closeEvent keeps the window.
bool TF_Main::Bt_EnregClick() {
    if (!Current)
        return false;
    refreshGrid();
    // Moving to the label column makes the table commit a list still open in a sort or operation
    // cell, so the choice is in the model before it is written.
    Grid_Champ->setCurrentCell(Grid_Champ->currentRow(), 1);
    auto untitled = [this] {
        return Current->Title.isEmpty() || Current->Title.compare("sans titre", Qt::CaseInsensitive) == 0;
    };
    if (untitled()) {
        message("Information obligatoire", "Veuillez donner un titre à votre requête");
        Bt_infoClick();
        // Tested again, because the information window may have been cancelled.
        if (untitled())
            return false;
    }
    if (!CheckQueryFields())
        return false;
    // The entry is tied to its parameter file by these two values, and they are refreshed on each
    // save. Without a current file the old ones stay.
    if (CurrentParam) {
        Current->Code = CurrentParam->Code;
        Current->Signature = CurrentParam->Signature;
    }
    Current->Level = Query.Level;
    Current->ImpMode = Cb_ImpMode->currentIndex();
    Current->Distinct = CB_Distinct->isChecked();
    Current->MaxResult = rxMaxResult->value();
    Current->Modified = QDate::currentDate();
    if (Current->Modifier.isEmpty())
        Current->Modifier = State.UserName;
    // Not stored: the edit stays open rather than look saved.
    if (!saveQueryText())
        return false;
    // Once stored, Blank has a real id. It is copied to the list and Current moved to that copy
    // before Blank is reset; resetting first would wipe the entry just saved.
    if (State.EditMode == "Nouveau" && Current == &Blank && Blank.Id != -1) {
        Queries.push_back(std::make_unique<TBaseInfo>(Blank));
        Current = Queries.back().get();
        resetBlank();
    }
    swapBands(false);
    State.EditMode.clear();
    ShowQuery();
    RefreshCommands();
    return true;
}

// A query that was never stored is dropped and the window returns to the blank entry. A stored one
// is read again, so the store is what restores it; if that fails Current becomes null and nothing
// can be saved over the row.
void TF_Main::Bt_AnnulerClick() {
    refreshGrid();
    if (dialogs::MessageDlgCaption("ATTENTION", "Voulez-vous annuler les modifications effectuées ?",
                                   dialogs::mtConfirmation, dialogs::mbYesNo, dialogs::mbYes,
                                   this) != dialogs::mrYes)
        return;
    if (!Current || Current->Id == -1) {
        resetBlank();
        Current = &Blank;
        Query.Clear();
    } else {
        Query.Clear();
        QueryText = TQueryText{};
        if (!LoadQueryEntry(Store, *Current, Query, QueryText, State)) {
            message("ERREUR", "Le fichier de requête a été modifié manuellement\rLe fichier n'a pas été chargé");
            Query.Clear();
            Current = nullptr;
        }
    }
    ShowQuery();
    swapBands(false);
    State.EditMode.clear();
    RefreshCommands();
}

void TF_Main::Bt_SupprimeClick() {
    TF_SelParam sel(Params, Queries, &Store, this);
    sel.Mode = "Sup";
    // The pointer is compared with Current to learn whether the open query is the one removed. If
    // so the model is emptied and Current cleared before the redraw, which would otherwise use the
    // entry.
    sel.OnDeleted = [this](const TBaseInfo* removed) {
        if (removed && removed == Current) {
            Query.Clear();
            Current = nullptr;
        }
        ShowQuery();
        RefreshCommands();
    };
    sel.exec();
    ShowQuery();
    RefreshCommands();
}

// Stores the open query a second time under "Copie de " and its title, then copies its documents.
// The copy becomes the current query, with the present user as author and today as both dates.
void TF_Main::Bt_copieClick() {
    if (!Current || Current->Id == -1)
        return;
    const QString title = Current->Title;
    // Taken before Current moves to the copy, because the documents are still filed under the old
    // id.
    const int oldId = Current->Id;
    auto copy = std::make_unique<TBaseInfo>();
    copy->Type = "R";
    if (CurrentParam) {
        copy->Code = CurrentParam->Code;
        copy->Signature = CurrentParam->Signature;
    }
    copy->Level = Query.Level;
    copy->Title = "Copie de " + title;
    copy->ImpMode = Cb_ImpMode->currentIndex();
    copy->Created = copy->Modified = QDate::currentDate();
    copy->Author = copy->Modifier = State.UserName;
    copy->Distinct = CB_Distinct->isChecked();
    copy->MaxResult = rxMaxResult->value();
    Current = copy.get();
    saveQueryText();
    // Moving the unique_ptr hands over ownership without moving the entry, so Current stays valid.
    Queries.push_back(std::move(copy));
    resetBlank();
    Store.CopyQueryDocuments(oldId, Current->Id);
    FillInformationTree();
    ShowQuery();
    message("Copie", "Copie de " + title + " terminée.");
    RefreshCommands();
}

void TF_Main::Bt_infoClick() {
    if (!Current)
        return;
    TF_Info info(this);
    info.OnGame = [this](const QString& title) {
        TF_Game game(this);
        game.SetTitle(title);
        if (OnDialog)
            OnDialog(&game);
        else
            game.exec();
    };
    info.ChargeInfo(*Current);
    info.exec();
    // Read again after the window closes, because its option box writes the setting at once, even
    // when the window is cancelled.
    ReadOptions(State.InfoOpen);
    Lib_Req->setText(Current->Title);
}

void TF_Main::FillInformationTree() {
    Lib_Ensemble->setText(CurrentParam ? CurrentParam->Title : QString());
    std::vector<std::pair<QString, QVariant>> entries;
    // The nodes point to references the window keeps as long as the tree.
    Tw_Info->clear();
    m_treeRefs.clear();
    auto add = [&](const QString& label, TSourceKind kind, const void* object) {
        // Each reference has its own allocation, so the address stored in a tree node stays valid
        // while the vector grows.
        m_treeRefs.push_back(std::make_unique<TSourceRef>(TSourceRef{kind, object}));
        entries.emplace_back(label, QVariant::fromValue<void*>(m_treeRefs.back().get()));
    };
    for (const auto& i : Param.Informations)
        add(i->Label, TSourceKind::Information, i.get());
    for (const auto& v : Param.Views)
        for (const auto& f : v->Fields)
            add(f->Label, TSourceKind::ViewField, f.get());
    for (const auto& f : Param.Functions)
        add(f->Label, TSourceKind::Function, f.get());
    Tw_Info->setUpdatesEnabled(false);
    BuildPathTree(Tw_Info, true, entries, Param.Separator.isEmpty() ? ":" : Param.Separator, true);
    // Colours by kind of node (selected nodes keep the default ones).
    std::function<void(QTreeWidgetItem*)> colour = [&](QTreeWidgetItem* n) {
        // Nodes without a reference, such as those that merely group others, keep the default
        // colour, and their children are still visited.
        if (auto* r = static_cast<TSourceRef*>(n->data(0, kObjectRole).value<void*>())) {
            QColor c;
            if (r->Kind == TSourceKind::ViewField)
                c = QColor(128, 0, 0);
            else if (r->Kind == TSourceKind::Function)
                c = QColor(0, 128, 0);
            else if (r->Kind == TSourceKind::Constant)
                c = QColor(0, 0, 255);
            else if (r->Kind == TSourceKind::Information) {
                // The first match wins: unusable before long text, long text before a name ending
                // in CODE in capitals.
                const auto* i = static_cast<const TIniInfo*>(r->Object);
                if (i->Unusable)
                    c = QColor(255, 0, 0);
                else if (i->LongText)
                    c = QColor(128, 128, 128);
                else if (i->Name.endsWith("CODE"))
                    c = QColor(128, 0, 128);
            }
            if (c.isValid())
                n->setForeground(0, c);
        }
        for (int k = 0; k < n->childCount(); ++k)
            colour(n->child(k));
    };
    for (int k = 0; k < Tw_Info->topLevelItemCount(); ++k)
        colour(Tw_Info->topLevelItem(k));
    Tw_Info->setUpdatesEnabled(true);
}

// Blocks refer to their field by address. Null means that the field has no block yet, and
// AddFieldRow then creates one.
TCondBlock* TF_Main::findConditionOf(const TReqChampInfo* field) const {
    for (const auto& b : Query.Conditions)
        if (b->Field == field)
            return b.get();
    return nullptr;
}

// Rebuilds the window from Current and Query; call it after either was replaced, since the grid's
// pointers belong to the old content. Without a current entry the title and options take fixed
// defaults.
void TF_Main::ShowQuery() {
    if (Current) {
        Lib_Req->setText(Current->Title);
        CB_Distinct->setChecked(Current->Distinct);
        rxMaxResult->setValue(Current->MaxResult);
        cbMaxResult->setChecked(Current->MaxResult != 0);
    } else {
        Lib_Req->setText("Sans titre");
        CB_Distinct->setChecked(true);
        rxMaxResult->setValue(0);
        cbMaxResult->setChecked(false);
    }
    m_filling = true;
    Grid_Champ->clearContents();
    Grid_Champ->setRowCount(1);
    m_filling = false;
    const QSignalBlocker block(Rg_OUET);
    for (const auto& f : Query.Fields) {
        // The OU and ET buttons show one connector for the whole query; with several blocks the
        // last one visited sets them.
        TCondBlock* b = findConditionOf(f.get());
        if (b)
            (b->ConnectorOfBlock() == 0 ? Rb_Ou : Rb_Et)->setChecked(true);
        AddFieldRow(f->Source, f.get(), b);
    }
    // The stored mode is clamped to the three entries of the list.
    Cb_ImpMode->setCurrentIndex(Current ? qBound(0, Current->ImpMode, 2) : 0);
    UpdateWarningPanel();
    refreshGrid();
    // The conditions shown are this query's, even when it has none.
    ShowConditions();
}

// Null for the empty row and for a row number outside the grid, so callers test the result instead
// of the row.
TReqChampInfo* TF_Main::FieldOfRow(int row) const {
    auto* it = Grid_Champ->item(row, 1);
    return it ? static_cast<TReqChampInfo*>(it->data(kFieldRole).value<void*>()) : nullptr;
}

TCondBlock* TF_Main::BlockOfRow(int row) const {
    auto* it = Grid_Champ->item(row, 1);
    return it ? static_cast<TCondBlock*>(it->data(kBlockRole).value<void*>()) : nullptr;
}

int TF_Main::rowOfField(const TReqChampInfo* field) const {
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        if (FieldOfRow(r) == field)
            return r;
    return -1;
}

// Adds a row for a field that is already in the query, or, when field is null, adds the field to
// the query as well. An empty source is ignored, and so is an unusable information unless a format
// conflict is being shown.
void TF_Main::AddFieldRow(const TSourceRef& information, TReqChampInfo* field, TCondBlock* block) {
    if (!information)
        return;
    if (information.Kind == TSourceKind::Information &&
        static_cast<const TIniInfo*>(information.Object)->Unusable && !State.FormatConflict)
        return;
    m_filling = true;
    // The last row is reused while it has no field. The first field goes into row 0 of the one-row
    // grid; for the second, row 0 is taken, so row 1 is inserted.
    int row = Grid_Champ->rowCount() - 1;
    if (FieldOfRow(row)) {
        Grid_Champ->insertRow(++row);
    }
    auto set = [&](int c, QTableWidgetItem* it) { Grid_Champ->setItem(row, c, it); };
    auto* shown = new QTableWidgetItem;
    shown->setCheckState(Qt::Checked);
    set(0, shown);
    auto* label = new QTableWidgetItem(Query.Resolve(information).Label);
    set(1, label);
    set(2, new QTableWidgetItem);
    set(3, new QTableWidgetItem);
    set(4, new QTableWidgetItem);
    auto* brk = new QTableWidgetItem;
    brk->setCheckState(Qt::Unchecked);
    set(5, brk);
    if (field) {
        shown->setCheckState(field->Shown ? Qt::Checked : Qt::Unchecked);
        brk->setCheckState(field->Break ? Qt::Checked : Qt::Unchecked);
        Grid_Champ->item(row, 3)->setText(field->Sort);
        Grid_Champ->item(row, 4)->setText(field->Operation);
    } else {
        field = &Query.AddField(information);
        // Hiding duplicates cannot be used with long texts, as the warning panel says, so adding
        // one switches the option off in the box and in the entry.
        if (field->LongText) {
            CB_Distinct->setChecked(false);
            if (Current)
                Current->Distinct = false;
        }
        CB_Distinct->setEnabled(!field->LongText);
    }
    label->setData(kFieldRole, QVariant::fromValue<void*>(field));
    // Each row needs a block, even an empty one, because CanSelect and the conditions editor rely
    // on it.
    if (!block)
        block = &Query.AddCondition(field);
    label->setData(kBlockRole, QVariant::fromValue<void*>(block));
    if (block->ConditionCount() > 0)
        Grid_Champ->item(row, 2)->setIcon(conditionPicture());
    m_filling = false;
    paintRow(row);
}

// Sets colours and flags of one row from its field and creates missing cells. m_filling is a plain
// flag, not a counter, and is false on return, so this must not be called in the middle of a
// filling section.
void TF_Main::paintRow(int row) {
    m_filling = true;
    TReqChampInfo* f = FieldOfRow(row);
    const QColor band = row % 2 ? palette().color(QPalette::Base) : windowsColour(0xE1FFFF);
    for (int c = 0; c < 6; ++c) {
        QTableWidgetItem* it = Grid_Champ->item(row, c);
        if (!it) {
            it = new QTableWidgetItem;
            Grid_Champ->setItem(row, c, it);
        }
        it->setBackground(f && f->Changed ? QColor(192, 192, 192) : band);
        it->setForeground(f && f->LongText ? QColor(255, 0, 0) : QColor(0, 0, 0));
        if (c == 0 || c == 5 || c == 2)
            it->setTextAlignment(Qt::AlignCenter);
        Qt::ItemFlags fl = Qt::ItemIsEnabled;
        if (CanSelect(row, c))
            fl |= Qt::ItemIsSelectable;
        // Both check boxes need a field. One that cannot be changed now loses its enabled flag,
        // which greys it and blocks the click.
        if (f && (c == 0 || c == 5)) {
            fl |= Qt::ItemIsUserCheckable;
            if (!CanEdit(row, c))
                fl &= ~Qt::ItemIsEnabled;
        }
        if ((c == 3 || c == 4) && CanEdit(row, c))
            fl |= Qt::ItemIsEditable;
        it->setFlags(fl);
    }
    m_filling = false;
}

// Nothing can be edited outside edit mode or in the empty row. A long text takes no sort or
// operation, and a break needs a field that is both shown and sorted.
bool TF_Main::CanEdit(int row, int column) const {
    TReqChampInfo* f = FieldOfRow(row);
    if (!editing() || !f)
        return false;
    if (column == 0)
        return true;
    if (column == 3 || column == 4)
        return !f->LongText;
    if (column == 5)
        return f->Shown && !f->Sort.isEmpty();
    return false;
}

// When viewing, the label column alone can be selected. When editing, the label, sort and
// operation columns can, provided the row has a block.
bool TF_Main::CanSelect(int row, int column) const {
    if (!editing())
        return column == 1;
    if (!BlockOfRow(row))
        return false;
    return column != 0 && column != 2 && column != 5;
}

void TF_Main::refreshGrid() {
    Grid_Champ->setUpdatesEnabled(false);
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        paintRow(r);
    Grid_Champ->setUpdatesEnabled(true);
}

void TF_Main::UpdateWarningPanel() {
    bool any = false;
    for (const auto& f : Query.Fields)
        any = any || f->LongText;
    Panel_Warrning->setVisible(any);
}

void TF_Main::AddSelectedInformation() {
    QTreeWidgetItem* node = Tw_Info->currentItem();
    if (!node)
        return;
    // A node that merely groups others holds no reference and adds nothing.
    auto* r = static_cast<TSourceRef*>(node->data(0, kObjectRole).value<void*>());
    if (!r)
        return;
    AddFieldRow(*r, nullptr, nullptr);
    UpdateWarningPanel();
}

// With no current cell the table gives -1, read here as row 0. The grid keeps at least one row, so
// the result can be passed to FieldOfRow and BlockOfRow.
int TF_Main::CurrentRow() const { return qMax(0, Grid_Champ->currentRow()); }

void TF_Main::SelectRow(int row) {
    if (row >= 0 && row < Grid_Champ->rowCount())
        Grid_Champ->setCurrentCell(row, 1);
}

// 0 moves the row up, anything else down. Both rows must hold a field, so the first row cannot go
// up nor the last one down.
void TF_Main::MoveRow(int tag) {
    const int row = CurrentRow();
    const int target = tag == 0 ? row - 1 : row + 1;
    if (target < 0 || target >= Grid_Champ->rowCount() || !FieldOfRow(row) || !FieldOfRow(target))
        return;
    Grid_Champ->setUpdatesEnabled(false);
    m_filling = true;
    for (int c = 0; c < 6; ++c) {
        // takeItem gives the cell up without deleting it, so the two rows trade their items
        // together with the field and block pointers on the labels.
        QTableWidgetItem* a = Grid_Champ->takeItem(row, c);
        QTableWidgetItem* b = Grid_Champ->takeItem(target, c);
        Grid_Champ->setItem(row, c, b);
        Grid_Champ->setItem(target, c, a);
    }
    m_filling = false;
    auto indexOf = [this](const TReqChampInfo* f) {
        for (size_t i = 0; i < Query.Fields.size(); ++i)
            if (Query.Fields[i].get() == f)
                return int(i);
        return -1;
    };
    // The model follows the grid. An exchange is the same in either order, so it does not matter
    // that the rows have already traded places.
    Query.ExchangeFields(indexOf(FieldOfRow(row)), indexOf(FieldOfRow(target)));
    paintRow(row);
    paintRow(target);
    Grid_Champ->setUpdatesEnabled(true);
    SelectRow(target);
    RefreshCommands();
}

void TF_Main::RemoveCurrentField() {
    const int row = CurrentRow();
    TReqChampInfo* f = FieldOfRow(row);
    if (!f)
        return;
    Query.RemoveField(f); // its sort and grouping places and its block go with it
    m_filling = true;
    // The row still points to the field just removed, so it must go before refreshGrid reads it. A
    // sole row is replaced by an empty one, because AddFieldRow expects a last row to look at.
    if (Grid_Champ->rowCount() > 1)
        Grid_Champ->removeRow(row);
    else {
        Grid_Champ->clearContents();
        Grid_Champ->setRowCount(1);
    }
    m_filling = false;
    refreshGrid();
    RefreshCommands();
    UpdateWarningPanel();
}

// A hidden field cannot carry a break, so hiding it takes the break off, which also takes it off
// the fields sorted after it.
void TF_Main::SetDisplayed(int row, bool shown) {
    TReqChampInfo* f = FieldOfRow(row);
    if (!f)
        return;
    f->Shown = shown;
    m_filling = true;
    Grid_Champ->item(row, 0)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    if (!shown && f->Break)
        SetBreak(row, false);
    refreshGrid();
}

// Breaks always cover the leading part of the sort order. With the order A, B, C, setting B also
// sets A, and clearing B also clears C. A field outside the sort order changes alone.
void TF_Main::SetBreak(int row, bool on) {
    TReqChampInfo* f = FieldOfRow(row);
    if (!f)
        return;
    auto setOne = [this](TReqChampInfo* field, bool value) {
        field->Break = value;
        const int r = rowOfField(field);
        if (r >= 0) {
            m_filling = true;
            Grid_Champ->item(r, 5)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
            m_filling = false;
        }
    };
    setOne(f, on);
    const auto& order = Query.SortOrder;
    const auto at = std::find(order.begin(), order.end(), f);
    if (at == order.end())
        return;
    const long c = at - order.begin();
    // A break implies breaks on every field sorted before it.
    for (long e = 0; e < long(order.size()); ++e) {
        if (on && e < c)
            setOne(order[size_t(e)], true);
        else if (!on && e > c)
            setOne(order[size_t(e)], false);
    }
}

// A field that is already sorted keeps its place when its direction changes; a newly sorted one
// goes to the end. An empty text removes the sort.
void TF_Main::SetSort(int row, const QString& sort) {
    TReqChampInfo* f = FieldOfRow(row);
    if (!f)
        return;
    f->Sort = sort;
    m_filling = true;
    Grid_Champ->item(row, 3)->setText(sort);
    m_filling = false;
    auto& order = Query.SortOrder;
    if (sort.isEmpty()) {
        // Must come before the erase: SetBreak needs the field's place in the order to clear the
        // breaks after it.
        if (f->Break)
            SetBreak(row, false);
        std::erase(order, f);
    } else if (std::find(order.begin(), order.end(), f) == order.end())
        order.push_back(f);
    refreshGrid();
}

// The grouping order holds the fields whose operation is exactly "Regroupement"; any other choice,
// or none, takes the field out of it.
void TF_Main::SetOperation(int row, const QString& operation) {
    TReqChampInfo* f = FieldOfRow(row);
    if (!f)
        return;
    f->Operation = operation;
    m_filling = true;
    Grid_Champ->item(row, 4)->setText(operation);
    m_filling = false;
    auto& order = Query.OperationOrder;
    if (operation == "Regroupement") {
        if (std::find(order.begin(), order.end(), f) == order.end())
            order.push_back(f);
    } else
        std::erase(order, f);
}

// An order needs at least two fields to arrange, otherwise a message replaces the window. The
// order can also be looked at outside edit mode, which is passed on to the window.
void TF_Main::HeaderButtonClick(int column) {
    if (column == 3 && Query.SortOrder.size() < 2) {
        message("Tri", "Aucune information à trier");
        return;
    }
    if (column == 4 && Query.OperationOrder.size() < 2) {
        message("Tri regroupement", "Aucune information à trier");
        return;
    }
    if (column == 3 || column == 4) {
        TF_Tri order(Query, editing(), this);
        order.ChargeOrdre(column == 3 ? "Tri" : "Groupe");
        order.exec();
    }
}

// Each removal goes through SetSort, so breaks and the sort order are kept in step with the cells.
void TF_Main::ClearSorts() {
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        if (TReqChampInfo* f = FieldOfRow(r); f && !f->Sort.isEmpty())
            SetSort(r, {});
}

void TF_Main::ClearOperations() {
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        if (TReqChampInfo* f = FieldOfRow(r); f && !f->Operation.isEmpty())
            SetOperation(r, {});
}

// Fills the gaps alone: a field that already has an operation keeps it, so one with a sum stays a
// sum while the others group.
void TF_Main::CompleteGrouping() {
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        if (TReqChampInfo* f = FieldOfRow(r); f && f->Operation.isEmpty())
            SetOperation(r, "Regroupement");
}

// Clears the field and the cell directly. As all rows lose their break, the chain that SetBreak
// follows is not needed.
void TF_Main::ClearBreaks() {
    m_filling = true;
    for (int r = 0; r < Grid_Champ->rowCount(); ++r)
        if (TReqChampInfo* f = FieldOfRow(r)) {
            f->Break = false;
            Grid_Champ->item(r, 5)->setCheckState(Qt::Unchecked);
        }
    m_filling = false;
}

// The editor opens when the query's level is 3 and the row has both a field and a block; in other
// cases the text and the commands are just refreshed.
void TF_Main::Bt_MajCondClick() {
    const int row = CurrentRow();
    TCondBlock* b = BlockOfRow(row);
    if (Query.Level == 3 && b && FieldOfRow(row)) {
        TF_CondNiv3 editor(Query, *b, Tables.Connection(), this);
        editor.InitChamp(FieldOfRow(row), Rg_OUET->checkedId() == 0 ? 0 : 1, true);
        editor.exec();
        // The picture in column 2 depends on the count after the edit, so removing the last
        // condition in the editor also removes the mark.
        Grid_Champ->item(row, 2)->setIcon(b->ConditionCount() > 0 ? conditionPicture() : QIcon());
    }
    ShowConditions();
    RefreshCommands();
}

// Empties the block of the current row but keeps the block itself, because the row's label still
// points to it and new conditions go there.
void TF_Main::Bt_SupCondClick() {
    const int row = CurrentRow();
    TCondBlock* b = BlockOfRow(row);
    if (!b)
        return;
    for (auto& l : b->Lists)
        l->Conditions.clear();
    // A complex block loses its lists too; a simple one keeps them empty, ready for new
    // conditions.
    if (b->Complex)
        b->Lists.clear();
    Grid_Champ->item(row, 2)->setIcon(QIcon());
    if (Query.Conditions.empty())
        RichEdit_Cond->clear();
    ShowConditions();
    RefreshCommands();
}

// Sets the connector on all blocks. The lists inside a complex block keep their own, since there
// they were chosen one by one.
void TF_Main::SetConnector(int connector) {
    for (auto& b : Query.Conditions) {
        b->Connector = connector;
        if (!b->Complex)
            for (auto& l : b->Lists)
                l->Connector = connector;
    }
    ShowConditions();
}

// Shows the conditions of the current row or, with the second choice, of the whole query. Below
// level 3 the text is that of the block's first list, and a block without lists gives none.
void TF_Main::ShowConditions() {
    RichEdit_Cond->clear();
    QTextDocument& doc = *RichEdit_Cond->document();
    const bool all = CB_AffCond->currentIndex() == 1;
    const bool complex = Query.Level == 3;
    auto textOf = [complex](const TCondBlock& b) {
        if (complex)
            return b.DisplayText();
        return b.Lists.empty() ? QString() : b.Lists.front()->DisplayText();
    };
    if (!all) {
        if (TCondBlock* b = BlockOfRow(CurrentRow())) {
            const QString t = textOf(*b);
            if (!t.isEmpty())
                AddStyledLine(doc, t);
        }
        return;
    }
    // The flag, not the position, tells whether a link word is needed. With blocks A, an empty one
    // and C joined by "et", the lines are "A" and "et C"; if A is empty too, C stands without a
    // link.
    bool first = true;
    for (const auto& b : Query.Conditions) {
        const QString t = textOf(*b);
        if (t.isEmpty())
            continue;
        const QString link = b->ConnectorOfBlock() == 0 ? "ou" : "et";
        if (first)
            AddStyledLine(doc, t);
        else if (complex)
            AddStyledLine(doc, kStyleGreen + link + kStyleBlack + " " + t);
        else
            AddStyledLine(doc, link + " " + t);
        first = false;
    }
}

// Brings the buttons and boxes in line with the state. It does not run by itself, so code that
// changes Current, the edit mode, the fields or the conditions calls it at the end.
void TF_Main::RefreshCommands() {
    // A tool bar shows its widgets through their actions.
    for (QAction* a : Panel_Apropos->actions())
        if (Panel_Apropos->widgetForAction(a) == Bt_Test)
            a->setVisible(State.DeveloperSwitch);
    const bool edit = editing();
    const bool stored = Current && Current->Id != -1;
    // When the entries cannot be read or a format conflict is noted, the other branch turns off
    // the commands that open, change or run a query, while import and collections keep their
    // state.
    if (State.EntriesReadable && !State.FormatConflict) {
        Mi_Graph->setEnabled(stored);
        Bt_Exec->setEnabled(!edit && State.ParamLoaded);
        for (QToolButton* b : {Bt_ExecPlus, Bt_ExecSQL, Bt_Aprecu, BT_Modif, Bt_Racc, Bt_copie})
            b->setEnabled(!edit && State.ParamLoaded && stored);
        Cb_ImpMode->setEnabled(Current != nullptr);
        cbMaxResult->setEnabled(edit);
        Bt_AddChamp->setEnabled(edit);
        Bt_info->setEnabled(edit);
        // Reads the box enabled a few lines above, so it has to stay after it.
        rxMaxResult->setEnabled(cbMaxResult->isEnabled() && cbMaxResult->isChecked());
        // The field grid and the conditions.
        const int row = CurrentRow();
        TReqChampInfo* f = FieldOfRow(row);
        Bt_SuppChamp->setEnabled(edit && !Query.Fields.empty());
        // Both arrows reuse the state just given to the remove button, then stop at the first and
        // last row.
        Bt_Up->setEnabled(Bt_SuppChamp->isEnabled() && row > 0);
        Bt_Down->setEnabled(Bt_SuppChamp->isEnabled() && row < Grid_Champ->rowCount() - 1);
        Bt_MajCond->setEnabled(edit && f && !f->LongText);
        TCondBlock* b = BlockOfRow(row);
        Bt_SupCond->setEnabled(edit && b && b->ConditionCount() > 0);
        // The parent of the radio button is the frame around OU and ET, so both are switched
        // together. With no condition in the query there is nothing to connect.
        Rb_Ou->parentWidget()->setEnabled(edit && CountConditions(Query) > 0);
        Grid_Champ->setContextMenuPolicy(edit && !Query.Fields.empty() ? Qt::CustomContextMenu
                                                                       : Qt::NoContextMenu);
        // The print choice follows the chart on each refresh: table and chart together when the
        // chart settings are complete, the table alone otherwise.
        SetPrintChoice(QueryText.Chart.IsComplete() ? 2 : 0);
        refreshGrid();
    } else {
        for (QToolButton* b : {Bt_Ouvrir, Bt_Nouveau, BT_Modif, Bt_Supprime, Bt_Exec, Bt_Aprecu,
                               Bt_ExecPlus, Bt_ExecSQL, Bt_Racc, Bt_copie})
            b->setEnabled(false);
    }
}

} // namespace querydesk
