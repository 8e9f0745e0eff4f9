/*
 * Runs the settings window of a chart or pyramid drawn from a query's result file, paired with a
 * preview window. Open reads the result columns, fills the controls from the stored chart or from
 * a proposed default, and then draws. User changes run handlers that pass titles and options to
 * Data, which holds pointers to the preview's chart and pyramid. Choices of column, interval and
 * value list reach the drawing only through RefreshData, which copies the controls into m_chart
 * and reloads. Two flags tie it together: m_loading silences handlers while code fills the
 * controls, and Modified makes closing ask whether to save.
 */
#include "UGraph.h"

#include "UChart.h"
#include "UExtStringGrid.h"
#include "UGraphView.h"
#include "UPyramidGraph.h"
#include "UReqStruct.h"
#include "UReqText.h"
#include "URuntime.h"
#include "UStartup.h"
#include "UValPos.h"

#include "Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace querydesk {

namespace {

// The position in this list is the chart type: CB_Type's index is what gets stored in TypeGraph
// and passed to SetKind. Keep the order, add nothing in the middle, and keep "Pyramide" at the
// index TGraphInfo::kPyramid.
const QStringList kKinds = {"Ligne Rapide", "Ligne", "Ligne Horizontale", "Barre",
                            "Barre Horizontale", "Aire", "Camembert", "Point", "Pyramide"};
// Unlike the kinds, a mark is stored and looked up by its exact text, so rewording an entry leaves
// charts saved with the old wording with no mark selected.
const QStringList kMarks = {"Aucune", "Valeur", "Pourcentage", "Label", "Label & Pourcentage",
                            "Label & Valeur"};

// Options travel to Data as text, with "-1" for true and "0" for false.
QString boolText(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

// The range is set before the value because setValue clamps to the current range, and Qt's default
// stops at 99. The default minimum lets range bounds be negative; the heights and lines per page
// pass 0 instead.
QSpinBox* spin(QWidget* parent, int value, int min = -9999) {
    auto* s = new QSpinBox(parent);
    s->setRange(min, 99999);
    s->setValue(value);
    return s;
}

QComboBox* list(QWidget* parent, const QStringList& items = {}) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// A blank or non-numeric cell reads as 0, which the interval checks below use to mean "not filled
// in".
int cellInt(const TExtStringGrid* g, int column, int row) {
    return g->Cell(column, row).trimmed().toInt();
}

} // namespace

// The order matters: build() makes the controls, then the preview is created and Data is pointed
// at it, and only then are the change signals tied to Modified. The initial values set in build()
// therefore do not count as changes by the user.
TF_Graph::TF_Graph(TReqStruct& query, TGraphInfo& chart, TProgramState& state, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_query(query), m_chart(chart), m_state(state), m_main(mainWindow) {
    // Closing only hides the window; whoever created it still owns it and can read its state
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("Graphique");
    setFixedSize(471, 520);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 231, 200));
    setPalette(pal);
    build();
    View = new TF_GraphView(this);
    Data.Chart = View->Chart1;
    Data.Pyramid = View->Pyramid;
    // Neither window has a close box in reach on every screen: Escape closes the pair.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(View)})
        connect(new QShortcut(QKeySequence(Qt::Key_Escape), w), &QShortcut::activated, this,
                &QWidget::close);
    // Any change of a setting by the user, so that closing does not throw it away unasked.
    auto touched = [this] {
        // Filling the controls from code emits the same signals as typing, so changes made under
        // m_loading are not counted.
        if (!m_loading)
            Modified = true;
    };
    // findChildren searches the whole tree below this window, so controls on both stacked pages
    // are covered, including the page not shown. It sees only what exists now: a control created
    // later needs its own connection.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, touched);
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, touched);
    for (QCheckBox* c : findChildren<QCheckBox*>())
        connect(c, &QCheckBox::toggled, this, touched);
    for (QSpinBox* b : findChildren<QSpinBox*>())
        connect(b, &QSpinBox::valueChanged, this, touched);
    connect(IntervalGrid, &QTableWidget::cellChanged, this, touched);
}

TF_Graph::~TF_Graph() {
    // Deleting a QObject takes it off its parent's child list, so the base destructor does not
    // delete the preview a second time.
    delete View;
}

// Creates each control with its starting value first and connects the signals at the end, so that
// setting those values runs no handler. This is needed because View does not exist yet and several
// handlers use it.
void TF_Graph::build() {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto tool = [&](const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    Bt_Quitter = tool("Quitter", "Quitter");
    Bt_Save = tool("Enregistrer", "Enregisrter");
    Bt_Refresh = tool("Actualiser", "Actualiser");
    Bt_Clear = tool("Supprimer", "Supprimer le graphique et fermer");
    LabelEffect1 = new QLabel("Générateur de graphique", this);
    QFont tf = LabelEffect1->font();
    tf.setBold(true);
    tf.setPointSize(10);
    LabelEffect1->setFont(tf);
    LabelEffect1->setStyleSheet("color: maroon");
    // Lets eventFilter see double clicks on the heading, since a QLabel has no click signal.
    LabelEffect1->installEventFilter(this);
    bar->addStretch();
    LabelEffect1->setAlignment(Qt::AlignCenter);
    v->addWidget(LabelEffect1);
    v->addLayout(bar);

    auto* top = new QGridLayout;
    CB_Type = list(this, kKinds);
    Ch_Titre = new QLineEdit(this);
    top->addWidget(new QLabel("Type de graphique", this), 0, 0);
    top->addWidget(CB_Type, 0, 1);
    top->addWidget(new QLabel("Titre", this), 1, 0);
    top->addWidget(Ch_Titre, 1, 1);
    v->addLayout(top);

    // Page 0 holds the charts and page 1 the pyramid. CB_TypeChange selects them by these numbers,
    // so the order of the addWidget calls must stay.
    Pages = new QStackedWidget(this);
    // Charts 0-7.
    auto* chartPage = new QWidget(Pages);
    auto* cg = new QGridLayout(chartPage);
    CB_Abs = list(chartPage);
    CB_Val = list(chartPage);
    ch_TitreAbs = new QLineEdit(chartPage);
    Ch_TitreVal = new QLineEdit(chartPage);
    cg->addWidget(new QLabel("Donnée", chartPage), 0, 0);
    cg->addWidget(CB_Abs, 0, 1);
    cg->addWidget(new QLabel("Libellé", chartPage), 1, 0);
    cg->addWidget(ch_TitreAbs, 1, 1);
    cg->addWidget(new QLabel("Valeur", chartPage), 2, 0);
    cg->addWidget(CB_Val, 2, 1);
    cg->addWidget(new QLabel("Libellé", chartPage), 3, 0);
    cg->addWidget(Ch_TitreVal, 3, 1);
    auto* options = new QGroupBox("Options", chartPage);
    auto* og = new QGridLayout(options);
    Cb_Legend = new QCheckBox("Légende", options);
    Cb_Legend->setChecked(true);
    CB_3D = new QCheckBox("3D", options);
    CB_3D->setChecked(true);
    Cb_ShowPage = new QCheckBox("Afficher le numéro d'écran", options);
    Cb_Marque = list(options, kMarks);
    RxNbPoints = spin(options, 0);
    og->addWidget(Cb_Legend, 0, 0);
    og->addWidget(CB_3D, 0, 1);
    og->addWidget(Cb_ShowPage, 1, 0, 1, 2);
    og->addWidget(new QLabel("Etiquettes", options), 2, 0);
    og->addWidget(Cb_Marque, 2, 1);
    og->addWidget(new QLabel("Graphe par écran", options), 3, 0);
    og->addWidget(RxNbPoints, 3, 1);
    cg->addWidget(options, 4, 0, 1, 2);
    cg->setRowStretch(5, 1);
    Pages->addWidget(chartPage);

    // The pyramid.
    auto* pyr = new QWidget(Pages);
    auto* pg = new QGridLayout(pyr);
    pg->setVerticalSpacing(3);
    CB_Data = list(pyr);
    CB_Value = list(pyr);
    CB_Repart = list(pyr);
    Lib_Age = new QLabel("(Age)", pyr);
    Lib_Count = new QLabel("(Count)", pyr);
    Lib_Sexe = new QLabel("(Sexe)", pyr);
    pg->addWidget(new QLabel("Donnée", pyr), 0, 0);
    pg->addWidget(CB_Data, 0, 1, 1, 3);
    pg->addWidget(Lib_Age, 0, 4);
    pg->addWidget(new QLabel("Valeur", pyr), 1, 0);
    pg->addWidget(CB_Value, 1, 1, 1, 3);
    pg->addWidget(Lib_Count, 1, 4);
    pg->addWidget(new QLabel("Répartition", pyr), 2, 0);
    pg->addWidget(CB_Repart, 2, 1, 1, 3);
    pg->addWidget(Lib_Sexe, 2, 4);
    Ch_LeftTitle = new QLineEdit(pyr);
    Ch_RightTitle = new QLineEdit(pyr);
    CB_LeftChoise = list(pyr);
    CB_RightChoise = list(pyr);
    // Makes the "..." button for one side; tag 1 fills the left choice and tag 2 the right one. It
    // starts disabled and CB_RepartChange enables it once the chosen column turns out to have no
    // fixed list of labels.
    auto listButton = [&](int tag) {
        auto* b = new QToolButton(pyr);
        b->setText("...");
        b->setToolTip("Liste des valeurs possibles");
        b->setCursor(Qt::PointingHandCursor);
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, tag] { Bt_ListeClick(tag); });
        return b;
    };
    Bt_Liste1 = listButton(1);
    Bt_Liste2 = listButton(2);
    pg->addWidget(new QLabel("Gauche", pyr), 3, 1);
    pg->addWidget(new QLabel("Droite", pyr), 3, 3);
    pg->addWidget(new QLabel("Titre", pyr), 4, 0);
    pg->addWidget(Ch_LeftTitle, 4, 1, 1, 2);
    pg->addWidget(Ch_RightTitle, 4, 3, 1, 2);
    pg->addWidget(new QLabel("Choix", pyr), 5, 0);
    auto* l1 = new QHBoxLayout;
    l1->addWidget(CB_LeftChoise, 1);
    l1->addWidget(Bt_Liste1);
    auto* l2 = new QHBoxLayout;
    l2->addWidget(CB_RightChoise, 1);
    l2->addWidget(Bt_Liste2);
    pg->addLayout(l1, 5, 1, 1, 2);
    pg->addLayout(l2, 5, 3, 1, 2);

    auto* range = new QGroupBox(pyr);
    auto* rg = new QGridLayout(range);
    CB_RangeType = list(range, {"Telles quelles", "Entre 2 valeurs", "Par intervalles"});
    RxRangeStart = spin(range, 0);
    RxRangeEnd = spin(range, 0);
    IntervalGrid = new TExtStringGrid(range);
    IntervalGrid->setColumnCount(2);
    IntervalGrid->setRowCount(2);
    IntervalGrid->horizontalHeader()->hide();
    IntervalGrid->verticalHeader()->setDefaultSectionSize(15);
    IntervalGrid->setColumnWidth(0, 50);
    IntervalGrid->setColumnWidth(1, 50);
    IntervalGrid->setFixedSize(180, 103);
    // The grid asks these two handlers when a cell is entered or left, and their last argument
    // says whether the move is allowed. Together they keep the intervals increasing and joined end
    // to start.
    IntervalGrid->OnCellEnter = [this](QObject*, int c, int r, bool& ok) { IntervalCellEnter(c, r, ok); };
    IntervalGrid->OnCellExit = [this](QObject*, int c, int r, bool& ok) { IntervalCellExit(c, r, ok); };
    Bt_17_120 = new QToolButton(range);
    Bt_17_120->setText("17-120");
    rg->addWidget(new QLabel("Données", range), 0, 0);
    rg->addWidget(CB_RangeType, 0, 1, 1, 3);
    rg->addWidget(new QLabel("De", range), 1, 0);
    rg->addWidget(RxRangeStart, 1, 1);
    rg->addWidget(new QLabel("à", range), 1, 2);
    rg->addWidget(RxRangeEnd, 1, 3);
    rg->addWidget(IntervalGrid, 2, 1, 1, 3);
    rg->addWidget(Bt_17_120, 2, 0, Qt::AlignTop);
    pg->addWidget(range, 6, 0, 1, 5);

    auto* show = new QGroupBox(pyr);
    auto* sg = new QGridLayout(show);
    CB_PagingType = list(show, {"Hauteur barre fixe multipage", "Ajuster à une page",
                                "Hauteur barre fixe sur une page"});
    RxLineHeight = spin(show, 30, 0);
    RxBarHeight = spin(show, 25, 0);
    RxLinePerPage = spin(show, 0, 0);
    CB_ShowValue = new QCheckBox("Afficher la valeur", show);
    CB_ShowMiddleAxis = new QCheckBox("Afficher l'axe des données", show);
    CB_ShowPageNumber = new QCheckBox("Afficher le nombre de pages", show);
    for (QCheckBox* c : {CB_ShowValue, CB_ShowMiddleAxis, CB_ShowPageNumber})
        c->setChecked(true);
    sg->addWidget(new QLabel("Affichage", show), 0, 0);
    sg->addWidget(CB_PagingType, 0, 1, 1, 3);
    sg->addWidget(new QLabel("Hauteur des lignes", show), 1, 0);
    sg->addWidget(RxLineHeight, 1, 1);
    sg->addWidget(new QLabel("Hauteur des barres", show), 1, 2);
    sg->addWidget(RxBarHeight, 1, 3);
    sg->addWidget(new QLabel("Nbre de ligne par page", show), 2, 0);
    sg->addWidget(RxLinePerPage, 2, 1);
    sg->addWidget(CB_ShowValue, 3, 0, 1, 2);
    sg->addWidget(CB_ShowMiddleAxis, 3, 2, 1, 2);
    sg->addWidget(CB_ShowPageNumber, 4, 0, 1, 2);
    pg->addWidget(show, 7, 0, 1, 5);
    Pages->addWidget(pyr);
    v->addWidget(Pages, 1);

    // The visibility of these developer controls is settled once, here, while eventFilter reads
    // the switch again at each double click.
    const bool dev = m_state.DeveloperSwitch;
    for (QWidget* w : {static_cast<QWidget*>(Bt_17_120), static_cast<QWidget*>(Lib_Age),
                       static_cast<QWidget*>(Lib_Count), static_cast<QWidget*>(Lib_Sexe)})
        w->setVisible(dev);

    connect(Bt_Quitter, &QToolButton::clicked, this, &QWidget::close);
    connect(Bt_Save, &QToolButton::clicked, this, [this] { Bt_SaveClick(); });
    connect(Bt_Refresh, &QToolButton::clicked, this, [this] { RefreshData(); });
    connect(Bt_Clear, &QToolButton::clicked, this, [this] { Bt_ClearClick(); });
    connect(Bt_17_120, &QToolButton::clicked, this, [this] { Bt_17_120Click(); });
    // activated fires only when the user picks an entry, not on setCurrentIndex. Code that changes
    // one of these combos must therefore call the handler itself, as Open and LoadSettings do. The
    // textChanged, toggled and valueChanged signals fire in both cases, which is why handlers
    // behind them may need the m_loading test.
    connect(CB_Type, &QComboBox::activated, this, [this] { CB_TypeChange(); });
    for (QLineEdit* e : {Ch_Titre, Ch_LeftTitle, Ch_RightTitle})
        connect(e, &QLineEdit::textChanged, this, [this] { TitlesChange(); });
    // The axis titles change on a click in them.
    ch_TitreAbs->installEventFilter(this);
    // Typing in the two axis titles does not redraw the chart; the text is taken over at the next
    // mouse press in either field, or along with a change of another title.
    Ch_TitreVal->installEventFilter(this);
    for (QCheckBox* c : {Cb_Legend, CB_3D, Cb_ShowPage})
        connect(c, &QCheckBox::toggled, this, [this] { ChartOptionChange(); });
    connect(Cb_Marque, &QComboBox::activated, this, [this] { ChartOptionChange(); });
    connect(RxNbPoints, &QSpinBox::valueChanged, this, [this] { ChartOptionChange(); });
    for (QSpinBox* s : {RxLineHeight, RxBarHeight, RxLinePerPage})
        connect(s, &QSpinBox::valueChanged, this, [this] { PyramidOptionChange(); });
    for (QCheckBox* c : {CB_ShowValue, CB_ShowMiddleAxis, CB_ShowPageNumber})
        connect(c, &QCheckBox::toggled, this, [this] { PyramidOptionChange(); });
    connect(CB_RangeType, &QComboBox::activated, this, [this] { CB_RangeTypeChange(); });
    connect(CB_PagingType, &QComboBox::activated, this, [this] { CB_PagingTypeChange(); });
    connect(CB_Repart, &QComboBox::activated, this, [this] { CB_RepartChange(); });
    connect(RxRangeStart, &QSpinBox::valueChanged, this, [this] { RxRangeStartChange(); });
    // Starts on "Barre". No activated signal follows, which matters here because CB_TypeChange
    // would use View before it is created.
    CB_Type->setCurrentIndex(3);
    // Brings the controls in line with the first range type: both bounds disabled and the interval
    // grid hidden.
    CB_RangeTypeChange();
}

// Acts on the watched events but passes them on to the base class, so the click still places the
// cursor in the title field.
bool TF_Graph::eventFilter(QObject* o, QEvent* e) {
    if ((o == ch_TitreAbs || o == Ch_TitreVal) && e->type() == QEvent::MouseButtonPress)
        TitlesChange();
    // In developer mode, a double click on the heading switches the preview chart's interactive
    // state on or off.
    if (o == LabelEffect1 && e->type() == QEvent::MouseButtonDblClick && m_state.DeveloperSwitch)
        View->Chart1->setInteractive(!View->Chart1->isInteractive());
    return QWidget::eventFilter(o, e);
}

void TF_Graph::error(const QString& text) {
    ShowInfo("Erreur", text);
}

// Prepares both windows for one result file. It returns false only when the columns cannot be
// read; when no default chart can be proposed it explains why and still returns true, so that the
// user can choose the columns. Call it once per window, because column names are added to the
// lists without clearing them first.
bool TF_Graph::Open(const QString& resultFile) {
    ResultFile = resultFile;
    // Disabling the main window makes this one behave as modal without a nested event loop. Each
    // way out must enable it again: the failure branch below and closeEvent.
    if (m_main) {
        m_main->setEnabled(false);
        move(0, m_main->y());
    }
    // Stays on until the controls hold a consistent state, so the option handlers do not push
    // half-filled settings to the preview.
    m_loading = true;
    if (!Data.LoadFields(resultFile)) {
        // The main window is not left disabled behind a file that cannot be read.
        m_loading = false;
        if (m_main)
            m_main->setEnabled(true);
        error(Data.LastError);
        return false;
    }
    for (int i = 0; i < Data.Columns.Count(); ++i) {
        TChamp& c = *Data.Columns.Items[size_t(i)];
        CB_Abs->addItem(c.Name);
        CB_Data->addItem(c.Name);
        CB_Repart->addItem(c.Name);
        // Result column i is paired with the i-th shown field of the query, so both must be in the
        // same order. A column without a field gets the id "-1".
        c.Field = m_query.ShownField(i);
        c.FieldId = c.Field ? c.Field->Id : QStringLiteral("-1");
        const QString op = c.Field ? c.Field->Operation : QString();
        // A column can be plotted as a value if it is numeric or computed. A text field with the
        // operation "Compte" qualifies; the same field with "Regroupement" or with no operation
        // does not.
        c.IsValue = c.Letter == u'N' || (!op.isEmpty() && op != "Regroupement");
        if (c.IsValue) {
            CB_Val->addItem(c.Name);
            CB_Value->addItem(c.Name);
        }
    }
    // Qt selects the first entry when items are added to an empty combo. Going back to -1 keeps
    // "nothing chosen" distinct, which IsComplete and the default below rely on.
    for (QComboBox* c : {CB_Abs, CB_Data, CB_Repart, CB_Val, CB_Value})
        c->setCurrentIndex(-1);
    // The query's title is the starting title; LoadSettings replaces it when a complete chart is
    // stored.
    Ch_Titre->setText(QueryTitle);
    bool ok = true;
    if (m_chart.IsComplete())
        LoadSettings();
    else if (CB_Val->count() > 0 && CB_Abs->count() > 0) {
        CB_Val->setCurrentIndex(0);
        // The loop does not stop at a match, so the last column with a different name becomes the
        // label. With columns A, B and C where only B is a value, B is plotted against C. If the
        // value column is the only one, the index stays at -1 and no default is proposed.
        for (int i = 0; i < CB_Abs->count(); ++i)
            if (CB_Abs->itemText(i) != CB_Val->currentText())
                CB_Abs->setCurrentIndex(i);
        CB_Type->setCurrentIndex(3);
        CB_TypeChange();
        if (CB_Abs->currentIndex() < 0 || CB_Val->currentIndex() < 0)
            ok = false;
        else
            StoreSettings();
    } else
        ok = false;
    m_loading = false;
    if (!ok) {
        // Say what the default lacks, so that the clerk knows what to add to the query.
        QString lack;
        if (CB_Val->count() == 0)
            lack = QString::fromUtf8("\r\nIl faut une colonne de valeurs : un champ numérique, "
                                     "ou un champ avec une opération (Compte, Somme, Moyenne, "
                                     "Max, Min).");
        else if (CB_Abs->currentIndex() < 0 || CB_Abs->currentText() == CB_Val->currentText())
            lack = QString::fromUtf8("\r\nIl faut une autre colonne pour les libellés.");
        error("Impossible de trouver une configuration par défaut" + lack);
    }
    Data.ApplyGraphInfo(m_chart, &m_query);
    if (QScreen* s = screen() ? screen() : QApplication::primaryScreen()) {
        // The pair is centred, but this window never starts left of the screen (a scaled
        // screen is narrower than the pair), nor does it reach below it.
        const QRect area = s->availableGeometry();
        // The window goes where the pair would be centred. On a 1920 pixel wide area with an 800
        // pixel preview, (1920 - 471 - 800) / 2 gives 324. On 1024 pixels the result is negative
        // and qMax keeps the left edge of the area.
        move(qMax(area.left(), area.left() + (area.width() - width() - View->width()) / 2), y());
        dialogs::FitToScreen(this);
    }
    // Data already has the settings from ApplyGraphInfo at this point. The rows are loaded next,
    // then drawn, and the options are applied to the filled chart before the status is refreshed.
    // RefreshData keeps the same order.
    Data.LoadData(resultFile);
    Data.FillChart();
    Data.ApplyChartOptions();
    View->UpdateStatus();
    Modified = false; // the stored settings, or the default proposed for them
    return true;
}

// Finds the column by field id and then selects it by name. If the field is no longer in the query
// the combo is left as it was, which after Open's reset means empty, so IsComplete will ask for a
// choice.
void TF_Graph::selectById(QComboBox* combo, const QString& id) {
    const TChamp* c = Data.Columns.FindById(id);
    if (!c)
        return;
    const int i = combo->findText(c->Name, Qt::MatchExactly);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

// An editable combo takes any text, even one missing from its list. A fixed one accepts only an
// exact entry, and an unknown text leaves it with no selection.
void TF_Graph::SelectComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly));
}

void TF_Graph::LoadSettings() {
    // The former value is put back at the end rather than false, because Open calls this while it
    // is still loading itself.
    const bool was = m_loading;
    m_loading = true;
    const TGraphInfo g = m_chart;
    Ch_Titre->setText(g.Title);
    CB_Type->setCurrentIndex(qBound(0, g.TypeGraph, 8));
    // The preview gets its stored size back; StoreSettings saves the size the user left it at.
    View->resize(g.ChartWidth, g.ChartHeight);
    CB_TypeChange();
    if (g.TypeGraph == TGraphInfo::kPyramid) {
        selectById(CB_Data, g.IDData);
        selectById(CB_Value, g.IDValue);
        selectById(CB_Repart, g.IDRepart);
        // Must come after CB_Repart is selected and before the two choices are set: it empties
        // both choice lists and decides whether they are editable, which SelectComboText depends
        // on.
        CB_RepartChange();
        Ch_LeftTitle->setText(g.LeftTitle);
        Ch_RightTitle->setText(g.RightTitle);
        SelectComboText(CB_RightChoise, g.RightChoise);
        SelectComboText(CB_LeftChoise, g.LeftChoise);
        CB_RangeType->setCurrentIndex(qBound(0, g.RangeType, 2));
        RxRangeStart->setValue(g.RangeStart);
        RxRangeEnd->setValue(g.RangeEnd);
        IntervalGrid->SetAsString(g.RangeList);
        CB_PagingType->setCurrentIndex(qBound(0, g.PagingType, 2));
        RxLineHeight->setValue(g.LineHeight);
        RxBarHeight->setValue(g.BarHeight);
        RxLinePerPage->setValue(g.LinePerPage);
        CB_ShowValue->setChecked(g.ShowValue);
        CB_ShowMiddleAxis->setChecked(g.ShowMiddleAxis);
        CB_ShowPageNumber->setChecked(g.ShowPageNumber);
        // Setting the combos from code does not run their handlers, so the enabled states for
        // range and paging are brought up to date by hand.
        CB_RangeTypeChange();
        CB_PagingTypeChange();
    } else {
        selectById(CB_Abs, g.IDAbs);
        ch_TitreAbs->setText(g.LibAbs);
        selectById(CB_Val, g.IDVal);
        Ch_TitreVal->setText(g.LibVal);
        Cb_Legend->setChecked(g.ShowLegend);
        CB_3D->setChecked(g.Is3D);
        Cb_ShowPage->setChecked(g.AffNumPage);
        Cb_Marque->setCurrentIndex(Cb_Marque->findText(g.Marque, Qt::MatchExactly));
        RxNbPoints->setValue(g.NbGraph);
    }
    m_loading = was;
}

// Returns "-1" for an empty or unknown name, the same id that Open gives a column without a query
// field.
QString TF_Graph::FieldIdOfColumn(const QString& name) const {
    const TChamp* c = Data.Columns.FindByName(name);
    return c && !name.isEmpty() ? c->FieldId : QStringLiteral("-1");
}

// Copies the controls into m_chart, in memory only; Bt_SaveClick does the writing. It does not
// check that the choices are complete, so callers test that first.
void TF_Graph::StoreSettings() {
    TGraphInfo& g = m_chart;
    // Clearing first matters when the type has changed: only the ids of the current kind are
    // filled in below, so those of the other kind do not linger beside them.
    g.ClearIds();
    g.Title = Ch_Titre->text();
    g.TypeGraph = CB_Type->currentIndex();
    g.ChartHeight = View->height();
    g.ChartWidth = View->width();
    if (g.TypeGraph == TGraphInfo::kPyramid) {
        g.IDData = FieldIdOfColumn(CB_Data->currentText());
        g.IDValue = FieldIdOfColumn(CB_Value->currentText());
        g.IDRepart = FieldIdOfColumn(CB_Repart->currentText());
        g.LeftTitle = Ch_LeftTitle->text();
        g.RightTitle = Ch_RightTitle->text();
        g.LeftChoise = CB_LeftChoise->currentText();
        g.RightChoise = CB_RightChoise->currentText();
        g.RangeType = CB_RangeType->currentIndex();
        g.RangeStart = RxRangeStart->value();
        g.RangeEnd = RxRangeEnd->value();
        // Unfinished intervals are dropped from the visible grid too, so what is stored matches
        // what the user sees.
        IntervalGrid->DeleteIncompleteRows();
        g.RangeList = IntervalGrid->AsString();
        g.PagingType = CB_PagingType->currentIndex();
        g.LineHeight = RxLineHeight->value();
        g.BarHeight = RxBarHeight->value();
        g.LinePerPage = RxLinePerPage->value();
        g.ShowValue = CB_ShowValue->isChecked();
        g.ShowMiddleAxis = CB_ShowMiddleAxis->isChecked();
        g.ShowPageNumber = CB_ShowPageNumber->isChecked();
    } else {
        g.IDAbs = FieldIdOfColumn(CB_Abs->currentText());
        g.LibAbs = ch_TitreAbs->text();
        g.IDVal = FieldIdOfColumn(CB_Val->currentText());
        g.LibVal = Ch_TitreVal->text();
        g.ShowLegend = Cb_Legend->isChecked();
        g.Is3D = CB_3D->isChecked();
        g.AffNumPage = Cb_ShowPage->isChecked();
        g.Marque = Cb_Marque->currentText();
        g.NbGraph = RxNbPoints->value();
    }
}

// Judges the controls, whereas m_chart.IsComplete() in Open judges the stored chart. It shows a
// message itself on failure, so callers simply return.
bool TF_Graph::IsComplete() {
    const bool ok = CB_Type->currentIndex() == TGraphInfo::kPyramid
                        ? CB_Data->currentIndex() >= 0 && CB_Value->currentIndex() >= 0 &&
                              CB_Repart->currentIndex() >= 0
                        : CB_Abs->currentIndex() >= 0 && CB_Val->currentIndex() >= 0;
    if (!ok)
        error("Configuration incomplète");
    return ok;
}

// Sends all five titles at once, whichever was edited. It has no m_loading test, so the titles set
// while opening reach Data straight away.
void TF_Graph::TitlesChange() {
    Data.Title = Ch_Titre->text();
    Data.BottomTitle = ch_TitreAbs->text();
    Data.LeftTitle = Ch_TitreVal->text();
    Data.PyramidLeftTitle = Ch_LeftTitle->text();
    Data.PyramidRightTitle = Ch_RightTitle->text();
    Data.ApplyTitles();
}

void TF_Graph::ChartOptionChange() {
    if (m_loading)
        return;
    // Correcting a negative number changes the spin box, which runs this handler again in a nested
    // call. That call already applies 0, and the outer one then repeats it with the same values.
    if (RxNbPoints->value() < 0)
        RxNbPoints->setValue(0);
    Data.SetOption("Légende", boolText(Cb_Legend->isChecked()));
    Data.SetOption("3D", boolText(CB_3D->isChecked()));
    Data.SetOption("Marque", Cb_Marque->currentText());
    Data.SetOption("Page", boolText(Cb_ShowPage->isChecked()));
    Data.SetOption("NbGraph", QString::number(RxNbPoints->value()));
    Data.ApplyChartOptions();
    View->UpdateStatus();
}

// Sends every pyramid option on each change, so Data does not depend on which control moved.
// CB_PagingTypeChange also ends here.
void TF_Graph::PyramidOptionChange() {
    if (m_loading)
        return;
    Data.SetOption("PagingType", QString::number(CB_PagingType->currentIndex()));
    Data.SetOption("LineHeight", QString::number(RxLineHeight->value()));
    Data.SetOption("BarHeight", QString::number(RxBarHeight->value()));
    Data.SetOption("LinePerPage", QString::number(RxLinePerPage->value()));
    Data.SetOption("ShowValue", boolText(CB_ShowValue->isChecked()));
    Data.SetOption("ShowMiddleAxis", boolText(CB_ShowMiddleAxis->isChecked()));
    Data.SetOption("ShowPageNumber", boolText(CB_ShowPageNumber->isChecked()));
    Data.ApplyPyramidOptions();
    View->UpdateStatus();
}

// Turns the settings page and the preview page together, so that both windows show the same kind.
// The pyramid also needs its range and paging states refreshed, while a chart only needs its kind.
void TF_Graph::CB_TypeChange() {
    const int kind = CB_Type->currentIndex();
    if (kind == TGraphInfo::kPyramid) {
        Pages->setCurrentIndex(1);
        View->PageControl->setCurrentIndex(1);
        CB_RangeTypeChange();
        CB_PagingTypeChange();
    } else {
        Pages->setCurrentIndex(0);
        View->PageControl->setCurrentIndex(0);
        View->Chart1->SetKind(kind);
    }
}

// "Telles quelles" (0) uses no bounds, "Entre 2 valeurs" (1) uses both, and "Par intervalles" (2)
// uses the start alone, since the upper bounds are then typed in the grid.
void TF_Graph::CB_RangeTypeChange() {
    const int t = CB_RangeType->currentIndex();
    RxRangeStart->setEnabled(t == 1 || t == 2);
    RxRangeEnd->setEnabled(t == 1);
    IntervalGrid->setVisible(t == 2);
}

// Fitting to one page (1) disables both heights, and lines per page can be entered only for a
// single page with fixed bars (2). The alignment of the preview is set even while loading, but the
// options are not sent then.
void TF_Graph::CB_PagingTypeChange() {
    const int t = CB_PagingType->currentIndex();
    RxLineHeight->setEnabled(t != 1);
    RxBarHeight->setEnabled(t != 1);
    RxLinePerPage->setEnabled(t == 2);
    View->SetPyramidTopAligned(t == 2);
    PyramidOptionChange();
}

// A coded field offers its labels as a closed list on both sides. For other columns the lists are
// empty, free text is allowed and the "..." buttons help to find a value. Both choices are cleared
// first, because values of the former column mean nothing for the new one.
void TF_Graph::CB_RepartChange() {
    CB_LeftChoise->clear();
    CB_RightChoise->clear();
    const TChamp* c = Data.Columns.FindByName(CB_Repart->currentText());
    bool coded = false;
    if (c && c->Field) {
        const TCommObj field = m_query.Resolve(*c->Field);
        if (field.IsCoded) {
            coded = true;
            QStringList labels;
            field.Labels(labels);
            CB_LeftChoise->addItems(labels);
            CB_RightChoise->addItems(labels);
        }
    }
    CB_LeftChoise->setEditable(!coded);
    CB_RightChoise->setEditable(!coded);
    Bt_Liste1->setEnabled(!coded);
    Bt_Liste2->setEnabled(!coded);
}

// Needs a column tied to a query field and an open connection, and otherwise does nothing.
// setEditText has an effect only on an editable combo, which holds here because the buttons are
// enabled only in that case.
void TF_Graph::Bt_ListeClick(int tag) {
    const TChamp* c = Data.Columns.FindByName(CB_Repart->currentText());
    if (!c || !c->Field || !Connection)
        return;
    TF_ValPos values(*m_query.Param, m_query.Kind, *Connection, this);
    // Loading the values can throw; the message is shown and the dialog is never opened, leaving
    // the current choice untouched.
    try {
        values.ChargeValeurs(c->Field->Source);
    } catch (const std::exception& e) {
        error(QString::fromUtf8(e.what()));
        return;
    }
    if (values.exec() == QDialog::Accepted)
        (tag == 1 ? CB_LeftChoise : CB_RightChoise)->setEditText(values.Value);
}

// Each interval starts where the previous one ends, so a new start makes the whole list obsolete.
// With a start of 18 the grid restarts with 18 as the first lower bound and an empty upper one.
// The m_loading test keeps stored intervals from being wiped.
void TF_Graph::RxRangeStartChange() {
    if (CB_RangeType->currentIndex() != 2 || m_loading)
        return;
    IntervalGrid->ClearCells();
    IntervalGrid->setRowCount(2);
    IntervalGrid->SetCell(0, 0, QString::number(RxRangeStart->value()));
    IntervalGrid->SetCell(1, 0, {});
    // QTableWidget takes the row first, while SetCell takes the column first: this puts the cursor
    // on the first upper bound.
    IntervalGrid->setCurrentCell(0, 1);
}

// Fills in nine ready-made intervals as lower and upper pairs, 17 to 30, 31 to 40 and so on up to
// 101 to 120. Each starts one above the previous end, as IntervalCellEnter expects.
void TF_Graph::Bt_17_120Click() {
    IntervalGrid->SetAsString("17,30,31,40,41,50,51,60,61,70,71,80,81,90,91,100,101,120");
}

// Sets the lower bound of a row from the row above, so the user types only upper bounds. The first
// row has nothing above it and can always be entered.
void TF_Graph::IntervalCellEnter(int, int row, bool& allowed) {
    if (row <= 0) {
        allowed = true;
        return;
    }
    const int s = cellInt(IntervalGrid, 0, row);
    const int ps = cellInt(IntervalGrid, 0, row - 1), pe = cellInt(IntervalGrid, 1, row - 1);
    // The row no longer follows on from the one above. If 17-30 becomes 17-35 and the next row was
    // 31-40, then 31 differs from 36: the rows below are deleted, 40 is erased and the row
    // restarts at 36.
    if (s != pe + 1) {
        IntervalGrid->DeleteRowsFrom(row + 1);
        IntervalGrid->SetCell(1, row, {});
    }
    // The row above must be a finished interval. The second test is needed for negative starts:
    // with -5 and a blank upper bound, -5 < 0 alone would let the user go on.
    allowed = ps < pe && pe != 0;
    if (allowed)
        IntervalGrid->SetCell(0, row, QString::number(pe + 1));
}

// Leaving is never refused. An interval whose upper bound is not above its lower one, such as
// 17-17, loses that upper bound along with the next row's start, and IntervalCellEnter then blocks
// the next row until it is filled in.
void TF_Graph::IntervalCellExit(int, int row, bool& allowed) {
    allowed = true;
    if (row < 0)
        return;
    if (cellInt(IntervalGrid, 0, row) >= cellInt(IntervalGrid, 1, row)) {
        IntervalGrid->SetCell(1, row, {});
        if (row + 1 < IntervalGrid->rowCount())
            IntervalGrid->SetCell(0, row + 1, {});
    }
}

// Redraws from the current choices without saving them, so Modified keeps its value. When loading
// fails, the preview is still updated before the message is shown.
bool TF_Graph::RefreshData() {
    if (!IsComplete())
        return false;
    StoreSettings();
    Data.ApplyGraphInfo(m_chart, &m_query);
    const bool ok = Data.LoadData(ResultFile);
    Data.FillChart();
    Data.ApplyChartOptions();
    View->UpdateStatus();
    if (!ok)
        error(Data.LastError);
    return ok;
}

// Returns true only once the chart has been written. closeEvent relies on this to stay open after
// a failed save, and Modified is kept in that case.
bool TF_Graph::Bt_SaveClick() {
    if (!IsComplete())
        return false;
    StoreSettings();
    if (!StoreContent)
        return false;
    const TGraphInfo g = m_chart;
    // StoreContent receives a function from the stored bytes to the new ones, so the chart is
    // merged into what is stored at that moment. The function captures its own copy of the
    // settings and does not depend on this window.
    if (!StoreContent([g](const QByteArray& stored) { return MergeChartSection(stored, g); }))
        return false;
    Modified = false;
    return true;
}

// Modified has to be reset before close(): otherwise closeEvent would ask about saving, and a Yes
// would write the removed chart back.
bool TF_Graph::Bt_ClearClick() {
    m_chart.ClearIds();
    bool ok = false;
    if (StoreContent)
        ok = StoreContent([](const QByteArray& stored) { return EraseChartSection(stored); });
    Modified = false; // the chart is gone: nothing left to ask about
    close();
    return ok;
}

// Keeps the preview attached to this window while it is dragged.
void TF_Graph::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    View->FollowSettings();
}

void TF_Graph::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A window manager frames this window without moving it, activates it once framed, and
    // may have mapped the preview at the size it had before it was fitted: the preview is
    // fitted again beside the frame.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && View->isVisible())
        View->FitBesideSettings();
}

void TF_Graph::closeEvent(QCloseEvent* e) {
    if (Modified) {
        const int answer = dialogs::MessageDlgCaption(
            "Confirmation", "Voulez-vous enregistrer les modifications apportées au graphique ?",
            dialogs::mtConfirmation, dialogs::mbYesNoCancel, dialogs::mbYes, this);
        // No goes on without saving. Yes goes on only if the save succeeds, and the save is
        // attempted for that answer alone. Cancel or a failed save keeps both windows open, with
        // the main window still disabled.
        if (answer != dialogs::mrNo && (answer != dialogs::mrYes || !Bt_SaveClick())) {
            e->ignore();
            return;
        }
        // The window object survives closing, so the flag is cleared to keep a later close from
        // asking again.
        Modified = false;
    }
    if (DeleteTempFiles)
        DeleteTempFiles();
    // The preview has no life of its own: Escape in either window comes through here, and the main
    // window is enabled before this one disappears so that it can take over.
    View->close();
    if (m_main)
        m_main->setEnabled(true);
    e->accept();
}

} // namespace querydesk
