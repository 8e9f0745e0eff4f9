/*
 * Builds the options dialog and keeps its controls, the St_Options in m_options and the registry
 * in step. Control handlers write into m_options as soon as the user changes something, so saving
 * mostly has to store what is already there. The tool table is the exception: its rows reach
 * m_options only when SaveToRegistry copies them. Filling goes the other way, from m_options to
 * the controls, under m_loading so that the handlers ignore the signals it causes. Since m_options
 * has already changed by the time the user cancels, Cancel reloads it instead of just closing.
 */
#include "UFOptions.h"

#include "ColorBtn.h"
#include "UDesignerDialog.h"

#include "Dialogs.h"
#include "Registry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reportgen {

namespace {

// Serves both as the text shown in the name column and as the marker by which the table code
// recognises a separator row. It is also written to the registry as part of the entry's name, so
// changing it would turn stored separators into ordinary entries.
const QString kSeparator = QStringLiteral("< Séparateur >");

// Trims the folder and ends it with a slash unless it already ends with either kind: " C:/Bib "
// gives "C:/Bib/", while "D:\Bib\" stays as it is. An empty folder stays empty, as a lone "/"
// would mean the root. Applying it twice changes nothing more, which the handlers of sa_Bib rely
// on.
QString WithSlash(QString folder) {
    folder = folder.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

// A cell that never received an item, such as one in a freshly inserted row, has a null item and
// reads as empty text.
QString CellText(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text() : QString();
}

} // namespace

// Builds the four tabs and the button row, then fills the controls and connects them last. The Qt
// parents own the widgets, so nothing is deleted by hand.
TFOptions::TFOptions(QWidget* parent, St_Options& options, const QString& libraryFolder)
    : QDialog(parent), m_options(options), m_libraryFolder(libraryFolder) {
    setWindowTitle(QStringLiteral("Options"));
    auto* layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    layout->addWidget(Tabs);

    // Général
    auto* general = new QWidget(Tabs);
    auto* g = new QVBoxLayout(general);
    cb_EnregPos = new QCheckBox(QStringLiteral("Enregistrer taille et position en quittant"), general);
    cb_ZoomAp = new QCheckBox(QStringLiteral("Se souvenir du zoom de l'aperçu"), general);
    cb_ImpReperes = new QCheckBox(QStringLiteral("Imprimer les repères de pliage (enveloppes 22 x 11)"), general);
    cb_InfoImgAbs = new QCheckBox(QStringLiteral("Message si une image n'a pas été trouvée"), general);
    cb_InfoImgAbs->hide();
    for (QCheckBox* c : {cb_EnregPos, cb_ZoomAp, cb_ImpReperes})
        g->addWidget(c);
    auto* infos = new QGroupBox(QStringLiteral("Afficher les informations de l'état"), general);
    auto* il = new QHBoxLayout(infos);
    cb_InfoOuv = new QCheckBox(QStringLiteral("à l'ouverture"), infos);
    cb_InfoEnreg = new QCheckBox(QStringLiteral("à l'enregistrement"), infos);
    il->addWidget(cb_InfoOuv);
    il->addWidget(cb_InfoEnreg);
    g->addWidget(infos);
    auto* expl = new QGroupBox(QStringLiteral("Explorateur d'objets"), general);
    auto* el = new QHBoxLayout(expl);
    rb_ExplGauche = new QRadioButton(QStringLiteral("à gauche"), expl);
    rb_ExplDroite = new QRadioButton(QStringLiteral("à droite"), expl);
    rb_ExplFlottant = new QRadioButton(QStringLiteral("Enregistrer la position"), expl);
    for (QRadioButton* r : {rb_ExplGauche, rb_ExplDroite, rb_ExplFlottant})
        el->addWidget(r);
    g->addWidget(expl);
    auto* grid = new QGroupBox(QStringLiteral("Grille"), general);
    auto* gl = new QGridLayout(grid);
    cb_Grille = new QCheckBox(QStringLiteral("Grille magnétique"), grid);
    cb_GrilleVis = new QCheckBox(QStringLiteral("visible"), grid);
    sa_GrilleX = new QSpinBox(grid);
    sa_GrilleY = new QSpinBox(grid);
    // The spin boxes clamp what they are given, so a stored step of 1 is displayed as 2 and one of
    // 15 as 10.
    for (QSpinBox* s : {sa_GrilleX, sa_GrilleY}) {
        s->setRange(2, 10);
        s->setSuffix(QStringLiteral(" mm"));
    }
    gl->addWidget(cb_Grille, 0, 0);
    gl->addWidget(cb_GrilleVis, 0, 1);
    gl->addWidget(new QLabel(QStringLiteral("Pas horizontal :"), grid), 1, 0);
    gl->addWidget(sa_GrilleX, 1, 1);
    gl->addWidget(new QLabel(QStringLiteral("Pas vertical :"), grid), 2, 0);
    gl->addWidget(sa_GrilleY, 2, 1);
    g->addWidget(grid);
    auto* form = new QFormLayout;
    sa_TailleI = new QSpinBox(general);
    sa_TailleI->setRange(0, 100);
    sa_TailleI->setSuffix(QStringLiteral(" mm"));
    form->addRow(QStringLiteral("Taille maxi des objets insécables :"), sa_TailleI);
    auto* bib = new QHBoxLayout;
    sa_Bib = new QLineEdit(general);
    TColorBtn* btBib = ToolButton(general, QStringLiteral("DOSSIER"), QStringLiteral("Sélectionnez le répertoire où sera stockée la bibliothèque"));
    bib->addWidget(sa_Bib);
    bib->addWidget(btBib);
    form->addRow(QStringLiteral("Bibliothèque :"), bib);
    g->addLayout(form);
    g->addStretch();
    Tabs->addTab(general, QStringLiteral("Général"));
    // setText emits textChanged but not textEdited, so the chosen folder reaches m_options through
    // the textChanged handler set in Connect. A cancelled selection leaves the field alone.
    connect(btBib, &TColorBtn::clicked, this, [this] {
        QString folder;
        if (dialogs::SelectDirectory(QStringLiteral("Sélectionnez le répertoire où sera stockée la bibliothèque"),
                                     sa_Bib->text(), folder, this))
            sa_Bib->setText(WithSlash(folder));
    });

    // Confirmer...
    auto* confirm = new QWidget(Tabs);
    auto* c = new QVBoxLayout(confirm);
    cb_ConfQuit = new QCheckBox(QStringLiteral("Avant de quitter"), confirm);
    cb_ConfModif = new QCheckBox(QStringLiteral("Uniquement en cas de modifications"), confirm);
    cb_ConfInsObjBib = new QCheckBox(QStringLiteral("L'insertion d'objets dans la bibliothèque"), confirm);
    cb_ConfSupObjBib = new QCheckBox(QStringLiteral("La suppression d'objets de la bibliothèque"), confirm);
    cb_ConfSupObjDoc = new QCheckBox(QStringLiteral("La suppression d'objets du document"), confirm);
    cb_ConfModChamp = new QCheckBox(QStringLiteral("La modification des champs dans les objets"), confirm);
    cb_ConfSupChamp = new QCheckBox(QStringLiteral("La suppression des champs dans les objets"), confirm);
    c->addWidget(cb_ConfQuit);
    cb_ConfModif->setContentsMargins(20, 0, 0, 0);
    c->addWidget(cb_ConfModif);
    for (QCheckBox* b : {cb_ConfInsObjBib, cb_ConfSupObjBib, cb_ConfSupObjDoc, cb_ConfModChamp, cb_ConfSupChamp})
        c->addWidget(b);
    c->addStretch();
    Tabs->addTab(confirm, QStringLiteral("Confirmer..."));

    // Editeur
    auto* editor = new QWidget(Tabs);
    auto* e = new QFormLayout(editor);
    bt_Police = new QPushButton(editor);
    bt_Police->setToolTip(QStringLiteral("Police par défaut"));
    co_Alignement = new QComboBox(editor);
    // The index in this list is the value stored in ParagraphAlignment, from 0 for left to 3 for
    // justified. Reordering the items would change the meaning of options already saved.
    co_Alignement->addItems({QStringLiteral("à Gauche"), QStringLiteral("Centré"),
                             QStringLiteral("à Droite"), QStringLiteral("Justifié")});
    cb_AffFinPar = new QCheckBox(QStringLiteral("Affichage des marques de fin de paragraphe"), editor);
    e->addRow(QStringLiteral("Police par défaut :"), bt_Police);
    e->addRow(QStringLiteral("Alignement par défaut :"), co_Alignement);
    e->addRow(cb_AffFinPar);
    Tabs->addTab(editor, QStringLiteral("Editeur"));
    // No control holds the font itself, so the answer goes straight into m_options.DefaultFont and
    // ShowFont refreshes the button from there. When the font dialog is cancelled, ok is false and
    // nothing is touched. The colour is not part of this choice and keeps its value.
    connect(bt_Police, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QFont f(m_options.DefaultFont.Name, m_options.DefaultFont.Size);
        f.setBold(m_options.DefaultFont.Bold);
        f.setItalic(m_options.DefaultFont.Italic);
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QStringLiteral("Police par défaut"));
        if (!ok)
            return;
        m_options.DefaultFont.Name = chosen.family();
        m_options.DefaultFont.Size = chosen.pointSize();
        m_options.DefaultFont.Bold = chosen.bold();
        m_options.DefaultFont.Italic = chosen.italic();
        m_options.DefaultFont.Underline = chosen.underline();
        m_options.DefaultFont.StrikeOut = chosen.strikeOut();
        m_changed = true;
        ShowFont();
    });

    // Outils
    auto* tools = new QWidget(Tabs);
    auto* t = new QHBoxLayout(tools);
    // The table keeps at least one row: when no tool exists it holds a single blank one, which
    // InsertTool fills in place.
    gr_Options = new QTableWidget(1, 2, tools);
    gr_Options->horizontalHeader()->hide();
    gr_Options->verticalHeader()->hide();
    gr_Options->setColumnWidth(0, 113);
    gr_Options->setColumnWidth(1, 235);
    gr_Options->verticalHeader()->setDefaultSectionSize(16);
    gr_Options->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells can't be typed into, so names and paths change only through the side buttons and their
    // checks.
    gr_Options->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->addWidget(gr_Options);
    auto* side = new QVBoxLayout;
    // The order matters: the connections below reach each button by its position in this list.
    const QList<QPair<QString, QString>> commands = {
        {QStringLiteral("AJOUTER"), QStringLiteral("Insérer un élément")},
        {QStringLiteral("SEPARATEUR"), QStringLiteral("Insérer un séparateur")},
        {QStringLiteral("SUPPRIMER"), QStringLiteral("Supprimer l'élément")},
        {QStringLiteral("MODIFIER"), QStringLiteral("Modifier l'élément")},
        {QStringLiteral("HAUT"), QStringLiteral("Monter l'élément")},
        {QStringLiteral("BAS"), QStringLiteral("Descendre l'élément")}};
    QList<TColorBtn*> buttons;
    for (const auto& cmd : commands) {
        buttons << ToolButton(tools, cmd.first, cmd.second);
        side->addWidget(buttons.back());
    }
    side->addStretch();
    t->addLayout(side);
    Tabs->addTab(tools, QStringLiteral("Outils"));
    connect(buttons[0], &TColorBtn::clicked, this, &TFOptions::InsertTool);
    connect(buttons[1], &TColorBtn::clicked, this, &TFOptions::InsertSeparator);
    connect(buttons[2], &TColorBtn::clicked, this, &TFOptions::DeleteTool);
    connect(buttons[3], &TColorBtn::clicked, this, &TFOptions::ModifyTool);
    // The step is added to the row number, so -1 moves an entry up and 1 moves it down.
    connect(buttons[4], &TColorBtn::clicked, this, [this] { MoveTool(-1); });
    connect(buttons[5], &TColorBtn::clicked, this, [this] { MoveTool(1); });

    auto* row = new QHBoxLayout;
    bt_Defaut = DialogButton(this, QStringLiteral("&Défaut"), QString(), QStringLiteral("Rétablir les valeurs par défaut"));
    bt_Enreg = DialogButton(this, QStringLiteral("&Enregistrer"), QStringLiteral("VALIDER"), QStringLiteral("Enregistrer les options"));
    bt_Annuler = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler les modifications"));
    bt_Annuler->SetCancel(true);
    row->addWidget(bt_Defaut);
    row->addStretch();
    row->addWidget(bt_Enreg);
    row->addWidget(bt_Annuler);
    layout->addLayout(row);
    // SaveToRegistry has to run before the dialog closes, because only it takes the tool rows out
    // of the table.
    connect(bt_Enreg, &TColorBtn::clicked, this, [this] {
        SaveToRegistry();
        accept();
    });
    connect(bt_Annuler, &TColorBtn::clicked, this, &TFOptions::Cancel);
    connect(bt_Defaut, &TColorBtn::clicked, this, &TFOptions::Defaults);

    // Filled before Connect, so the first fill meets no handlers at all. The m_loading flag covers
    // the later fill made by Defaults, when the handlers are in place.
    LoadControls();
    Connect();
    m_changed = false;
    Tabs->setCurrentIndex(0);
}

// The button shows the default font's family, bold and italic, with a text such as "Arial, 12 pt".
// The size is only written, not applied, so that a large default font doesn't swell the button.
void TFOptions::ShowFont() {
    bt_Police->setText(QStringLiteral("%1, %2 pt").arg(m_options.DefaultFont.Name).arg(m_options.DefaultFont.Size));
    QFont f(m_options.DefaultFont.Name);
    f.setBold(m_options.DefaultFont.Bold);
    f.setItalic(m_options.DefaultFont.Italic);
    bt_Police->setFont(f);
}

// Shows m_options in all the controls, and may run again on a dialog already in use. While
// m_loading is set, the handlers leave m_options alone; otherwise merely displaying a value could
// write it back altered, for example after a spin box has clamped it.
void TFOptions::LoadControls() {
    m_loading = true;
    const St_Options& o = m_options;
    cb_EnregPos->setChecked(o.SavePosition);
    // The box only tells zero from non-zero: a zoom of 75 shows as ticked and stays 75 as long as
    // the user doesn't toggle the box.
    cb_ZoomAp->setChecked(o.PreviewZoom != 0);
    cb_ImpReperes->setChecked(o.FoldingGuides);
    cb_InfoOuv->setChecked(o.InfoOnOpen);
    cb_InfoEnreg->setChecked(o.InfoOnSave);
    // Qt refuses to uncheck the checked button of an exclusive group, so a setChecked(false) on it
    // does nothing. Going from position 1 to 2, the first call is ignored and the second one,
    // setting rb_ExplDroite, releases rb_ExplGauche.
    rb_ExplGauche->setChecked(o.ExplorerPosition == 1);
    rb_ExplDroite->setChecked(o.ExplorerPosition == 2);
    rb_ExplFlottant->setChecked(o.ExplorerPosition == 0);
    cb_Grille->setChecked(o.GridActive);
    cb_GrilleVis->setChecked(o.GridVisible);
    sa_GrilleX->setValue(o.GridX);
    sa_GrilleY->setValue(o.GridY);
    sa_TailleI->setValue(o.UnbreakableSize);
    sa_Bib->setText(o.LibraryFolder);
    cb_ConfQuit->setChecked(o.ConfirmExit);
    cb_ConfModif->setChecked(o.ConfirmExitUnsaved);
    cb_ConfInsObjBib->setChecked(o.ConfirmLibraryInsert);
    cb_ConfSupObjBib->setChecked(o.ConfirmLibraryDelete);
    cb_ConfSupObjDoc->setChecked(o.ConfirmObjetDelete);
    cb_ConfModChamp->setChecked(o.ConfirmFieldChange);
    cb_ConfSupChamp->setChecked(o.ConfirmFieldDelete);
    // An out-of-range index would leave the combo box with no selection; a stored 7 is therefore
    // shown as 3 and a -1 as 0.
    co_Alignement->setCurrentIndex(std::clamp(o.ParagraphAlignment, 0, 3));
    cb_AffFinPar->setChecked(o.ParagraphMarks);
    ShowFont();
    // Drops the rows of an earlier fill and puts blank items in the one that remains, so that an
    // empty tool list still leaves a row to insert into.
    gr_Options->setRowCount(1);
    gr_Options->setItem(0, 0, new QTableWidgetItem());
    gr_Options->setItem(0, 1, new QTableWidgetItem());
    int row = 0;
    for (const St_Tool& tool : o.Tools) {
        // The first empty name ends the list: with names in entries 0, 1 and 3, only the first two
        // are shown.
        if (tool.Name.isEmpty())
            break;
        // The first tool reuses the blank row; from the second on, row equals the row count and a
        // new row is appended.
        if (row >= gr_Options->rowCount())
            gr_Options->insertRow(row);
        // The hint of a row is its program's path.
        auto* name = new QTableWidgetItem(tool.Name);
        auto* path = new QTableWidgetItem(tool.Path);
        name->setToolTip(tool.Path);
        path->setToolTip(tool.Path);
        gr_Options->setItem(row, 0, name);
        gr_Options->setItem(row, 1, path);
        ++row;
    }
    m_loading = false;
}

// Links each control to its option. The handlers outlive this call, so they take the local lambdas
// by copy; a capture by reference would dangle as soon as Connect returns.
void TFOptions::Connect() {
    auto changed = [this] {
        if (!m_loading)
            m_changed = true;
    };
    // Takes a box and a small setter, so that the guard against loading and the marking of changes
    // are written once for all the check boxes.
    auto check = [this, changed](QCheckBox* box, auto setter) {
        connect(box, &QCheckBox::toggled, this, [this, changed, setter](bool on) {
            if (m_loading)
                return;
            setter(m_options, on);
            changed();
        });
    };
    check(cb_EnregPos, [](St_Options& o, bool v) { o.SavePosition = v; });
    // Zero stands for a zoom that isn't remembered and ticking starts again from 100, so unticking
    // and reticking replaces a remembered 75 with 100.
    check(cb_ZoomAp, [](St_Options& o, bool v) { o.PreviewZoom = v ? 100 : 0; });
    check(cb_ImpReperes, [](St_Options& o, bool v) { o.FoldingGuides = v; });
    check(cb_InfoOuv, [](St_Options& o, bool v) { o.InfoOnOpen = v; });
    check(cb_InfoEnreg, [](St_Options& o, bool v) { o.InfoOnSave = v; });
    check(cb_Grille, [](St_Options& o, bool v) { o.GridActive = v; });
    check(cb_GrilleVis, [](St_Options& o, bool v) { o.GridVisible = v; });
    check(cb_ConfQuit, [](St_Options& o, bool v) { o.ConfirmExit = v; });
    check(cb_ConfModif, [](St_Options& o, bool v) { o.ConfirmExitUnsaved = v; });
    check(cb_ConfInsObjBib, [](St_Options& o, bool v) { o.ConfirmLibraryInsert = v; });
    check(cb_ConfSupObjBib, [](St_Options& o, bool v) { o.ConfirmLibraryDelete = v; });
    check(cb_ConfSupObjDoc, [](St_Options& o, bool v) { o.ConfirmObjetDelete = v; });
    check(cb_ConfModChamp, [](St_Options& o, bool v) { o.ConfirmFieldChange = v; });
    check(cb_ConfSupChamp, [](St_Options& o, bool v) { o.ConfirmFieldDelete = v; });
    check(cb_AffFinPar, [](St_Options& o, bool v) { o.ParagraphMarks = v; });
    // A change of choice emits toggled twice, once from the button released and once from the one
    // checked. Testing "on" keeps only the latter: going from right to left, rb_ExplDroite is
    // ignored and rb_ExplGauche stores 1.
    for (auto [button, value] : {std::pair{rb_ExplGauche, 1}, std::pair{rb_ExplDroite, 2},
                                 std::pair{rb_ExplFlottant, 0}})
        connect(button, &QRadioButton::toggled, this, [this, changed, value = value](bool on) {
            if (on && !m_loading) {
                m_options.ExplorerPosition = value;
                changed();
            }
        });
    connect(sa_GrilleX, &QSpinBox::valueChanged, this, [this, changed](int v) { if (!m_loading) { m_options.GridX = v; changed(); } });
    connect(sa_GrilleY, &QSpinBox::valueChanged, this, [this, changed](int v) { if (!m_loading) { m_options.GridY = v; changed(); } });
    connect(sa_TailleI, &QSpinBox::valueChanged, this, [this, changed](int v) { if (!m_loading) { m_options.UnbreakableSize = v; changed(); } });
    connect(co_Alignement, &QComboBox::currentIndexChanged, this, [this, changed](int v) { if (!m_loading) { m_options.ParagraphAlignment = v; changed(); } });
    // Runs only for the user's own typing. The option gets its final slash at each keystroke while
    // the field keeps the raw text, as rewriting it here would disturb the cursor and the typing.
    connect(sa_Bib, &QLineEdit::textEdited, this, [this, changed](const QString& t) {
        m_options.LibraryFolder = WithSlash(t);
        changed();
    });
    // Once the entry is finished the field itself can be normalised, so that it shows exactly what
    // the option holds.
    connect(sa_Bib, &QLineEdit::editingFinished, this, [this] {
        sa_Bib->setText(WithSlash(sa_Bib->text()));
        m_options.LibraryFolder = sa_Bib->text();
    });
    // Also covers text set by code, which textEdited doesn't report, such as the folder picked
    // with the button. During a fill m_loading keeps it from rewriting the option.
    connect(sa_Bib, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_loading)
            m_options.LibraryFolder = WithSlash(t);
    });
}

// Counts the rows that have a name. Separators count towards the limit of ten, while the blank row
// of an empty list doesn't.
int TFOptions::ToolRows() const {
    int n = 0;
    for (int r = 0; r < gr_Options->rowCount(); ++r)
        if (!CellText(gr_Options, r, 0).isEmpty())
            ++n;
    return n;
}

// Both tests are needed: on Unix, directories usually carry the execute permission too, and isFile
// rules them out. A path that doesn't exist fails as well.
bool TFOptions::IsProgram(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Asks for a program, then for its name. The two output arguments are set only when it returns
// true; a cancelled dialog or a file that can't be run returns false and leaves them unchanged.
bool TFOptions::AskTool(QString& name, QString& path, const QString& proposedName) {
    dialogs::TOpenDialog open;
    open.Filter = QStringLiteral("Programmes|*|Tous les fichiers|*");
    open.FileMustExist = true;
    if (!open.Execute(this))
        return false;
    const QString file = open.FileName;
    if (!IsProgram(file)) {
        // The message names the extension, or the whole file name when there is none: ".txt" for
        // "notes.txt", "README" for "README".
        const QString ext = QFileInfo(file).suffix().isEmpty() ? QFileInfo(file).fileName()
                                                                : QLatin1Char('.') + QFileInfo(file).suffix();
        dialogs::MessageDlg(ext + QStringLiteral(" n'est pas un type de fichier valide"),
                            dialogs::mtError, {dialogs::mbOK}, 0, this);
        return false;
    }
    // A new entry is offered the file name without its last extension, "calc.v2" for
    // "calc.v2.exe"; an entry being modified is offered its current name.
    QString proposed = proposedName.isEmpty() ? QFileInfo(file).completeBaseName() : proposedName;
    // Asks again until the name isn't blank or the user cancels. A blank name can't be accepted
    // because the table and the stored list take an empty name for a free place.
    for (;;) {
        QString answer = proposed;
        if (!dialogs::InputQuery(QStringLiteral("Nom de l'option"),
                                 QStringLiteral("Saisissez le nom de cette option :"), answer, false, this))
            return false;
        if (!answer.trimmed().isEmpty()) {
            name = answer.trimmed();
            path = file;
            return true;
        }
    }
}

// Puts the new tool above the current row, or in the blank row when the list is empty. The limit
// is tested first, so the user isn't asked for a file that couldn't be added.
void TFOptions::InsertTool() {
    if (ToolRows() >= 10) {
        dialogs::MessageDlg(QStringLiteral("Vous ne pouvez insérer plus de 10 options."),
                            dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        return;
    }
    QString name, path;
    if (!AskTool(name, path, QString()))
        return;
    // currentRow is -1 when no cell is current, and the tool then goes to the top. Only a named
    // row is pushed down: in an empty list, row 0 is simply filled, which leaves no blank row
    // behind it.
    int row = std::max(0, gr_Options->currentRow());
    if (!CellText(gr_Options, row, 0).isEmpty())
        gr_Options->insertRow(row);
    gr_Options->setItem(row, 0, new QTableWidgetItem(name));
    gr_Options->setItem(row, 1, new QTableWidgetItem(path));
    gr_Options->item(row, 0)->setToolTip(path);
    gr_Options->item(row, 1)->setToolTip(path);
    gr_Options->setCurrentCell(row, 0);
    m_changed = true;
}

// Inserts a separator above the current row. It does nothing on the first row, on a blank row or
// next to another separator on either side of the insertion point.
void TFOptions::InsertSeparator() {
    const int row = gr_Options->currentRow();
    // The test on row comes first so that row - 1 is a valid row in the last comparison.
    if (row <= 0 || CellText(gr_Options, row, 0).isEmpty() ||
        CellText(gr_Options, row, 0) == kSeparator || CellText(gr_Options, row - 1, 0) == kSeparator)
        return;
    if (ToolRows() >= 10) {
        dialogs::MessageDlg(QStringLiteral("Vous ne pouvez insérer plus de 10 options."),
                            dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        return;
    }
    // The current cell moves down with its tool. With A and B listed and B current, the result is
    // A, separator, B with B still current, so a second click finds the separator just above and
    // does nothing.
    gr_Options->insertRow(row);
    gr_Options->setItem(row, 0, new QTableWidgetItem(kSeparator));
    gr_Options->setItem(row, 1, new QTableWidgetItem(QStringLiteral("-")));
    m_changed = true;
}

void TFOptions::DeleteTool() {
    const int row = std::max(0, gr_Options->currentRow());
    // The last row is emptied, not removed. With no row at all, InsertTool would read an empty
    // name, skip insertRow, and then call setToolTip on a null item.
    if (gr_Options->rowCount() <= 1) {
        gr_Options->setItem(0, 0, new QTableWidgetItem());
        gr_Options->setItem(0, 1, new QTableWidgetItem());
    } else {
        gr_Options->removeRow(row);
    }
    m_changed = true;
}

// Asks for both the program and the name again, and replaces the row only if AskTool succeeds.
// Separators and the blank row have no program to modify.
void TFOptions::ModifyTool() {
    const int row = gr_Options->currentRow();
    if (row < 0 || CellText(gr_Options, row, 0).isEmpty() || CellText(gr_Options, row, 0) == kSeparator)
        return;
    QString name, path;
    if (!AskTool(name, path, CellText(gr_Options, row, 0)))
        return;
    gr_Options->setItem(row, 0, new QTableWidgetItem(name));
    gr_Options->setItem(row, 1, new QTableWidgetItem(path));
    m_changed = true;
}

void TFOptions::MoveTool(int step) {
    // With no current row, row is -1 and a step of 1 would give the valid target 0, so row has to
    // be tested as well as the target.
    const int row = gr_Options->currentRow(), to = row + step;
    if (row < 0 || to < 0 || to >= gr_Options->rowCount())
        return;
    for (int c = 0; c < 2; ++c) {
        // takeItem releases the items from the table before they are exchanged. setItem deletes
        // the item it replaces and refuses one the table already owns, so setting them directly
        // would lose an entry. The tooltips travel with the items.
        QTableWidgetItem* a = gr_Options->takeItem(row, c);
        QTableWidgetItem* b = gr_Options->takeItem(to, c);
        gr_Options->setItem(row, c, b);
        gr_Options->setItem(to, c, a);
    }
    // The selection follows the moved entry, so repeated clicks keep moving the same one.
    gr_Options->setCurrentCell(to, 0);
}

// Copies the tool table into m_options, then writes the options section by section. The value
// names, with their accents, dots and spelling, are the keys of settings already stored on users'
// machines; altering one would leave its old value behind under the former name.
void TFOptions::SaveToRegistry() {
    St_Options& o = m_options;
    for (int r = 0; r < 10; ++r) {
        // All ten entries are rewritten, and those beyond the last row are emptied. With three
        // rows left, entries 3 to 9 are cleared, so deleted tools don't linger in m_options.
        o.Tools[size_t(r)].Name = r < gr_Options->rowCount() ? CellText(gr_Options, r, 0) : QString();
        o.Tools[size_t(r)].Path = r < gr_Options->rowCount() ? CellText(gr_Options, r, 1) : QString();
    }
    // A registry error stops the writing where it occurs and is shown to the user, not passed on
    // to the caller. Sections written before it stay written.
    try {
        registry::TRegistry reg;
        // The writes name no section themselves and go to the key opened last, so each group must
        // stay under its own open call.
        auto open = [&](const QString& section) { reg.OpenKey(kOptionsKey + section, true); };
        open(QStringLiteral("Options"));
        reg.WriteBool(QStringLiteral("Enreg. Position"), o.SavePosition);
        reg.WriteInteger(QStringLiteral("Zoom Apercu"), o.PreviewZoom);
        reg.WriteBool(QStringLiteral("Impression Repères"), o.FoldingGuides);
        reg.WriteBool(QStringLiteral("Infos Ouverture"), o.InfoOnOpen);
        reg.WriteBool(QStringLiteral("Infos Enreg."), o.InfoOnSave);
        reg.WriteInteger(QStringLiteral("Position Explorateur"), o.ExplorerPosition);
        reg.WriteBool(QStringLiteral("Grille Active"), o.GridActive);
        reg.WriteBool(QStringLiteral("Grille Visible"), o.GridVisible);
        reg.WriteInteger(QStringLiteral("Grille X"), o.GridX);
        reg.WriteInteger(QStringLiteral("Grille Y"), o.GridY);
        reg.WriteInteger(QStringLiteral("Objet Inseccable"), o.UnbreakableSize);
        open(QStringLiteral("Confirmations"));
        reg.WriteBool(QStringLiteral("Sortie"), o.ConfirmExit);
        reg.WriteBool(QStringLiteral("Sortie sans enreg."), o.ConfirmExitUnsaved);
        reg.WriteBool(QStringLiteral("Insertion Bib."), o.ConfirmLibraryInsert);
        reg.WriteBool(QStringLiteral("Suppression Bib."), o.ConfirmLibraryDelete);
        reg.WriteBool(QStringLiteral("Suppression Objet"), o.ConfirmObjetDelete);
        reg.WriteBool(QStringLiteral("Modification Champ"), o.ConfirmFieldChange);
        reg.WriteBool(QStringLiteral("Suppression Champ"), o.ConfirmFieldDelete);
        open(QStringLiteral("Police par défaut"));
        reg.WriteString(QStringLiteral("Nom"), o.DefaultFont.Name);
        reg.WriteInteger(QStringLiteral("Taille"), o.DefaultFont.Size);
        reg.WriteInteger(QStringLiteral("Couleur"), o.DefaultFont.Colour);
        reg.WriteBool(QStringLiteral("Gras"), o.DefaultFont.Bold);
        reg.WriteBool(QStringLiteral("Italique"), o.DefaultFont.Italic);
        reg.WriteBool(QStringLiteral("Souligné"), o.DefaultFont.Underline);
        reg.WriteBool(QStringLiteral("Barré"), o.DefaultFont.StrikeOut);
        open(QStringLiteral("Paragraphes"));
        reg.WriteInteger(QStringLiteral("Alignement"), o.ParagraphAlignment);
        reg.WriteBool(QStringLiteral("Marques de Fin"), o.ParagraphMarks);
        open(QStringLiteral("Bibliothèque"));
        reg.WriteString(QStringLiteral("Chemin"), o.LibraryFolder);
        open(QStringLiteral("Menus"));
        // The old entries go first because the value names contain the row number. Without this, a
        // tool "Calc" moved from row 2 to row 1 would be stored as both "2Calc" and "1Calc". It
        // must follow the opening of "Menus", or it would empty another section.
        for (const QString& name : reg.GetValueNames())
            reg.DeleteValue(name);
        // The row number in front keeps the order and makes the names distinct, so two separators
        // in rows 1 and 3 can both be stored. Ten rows at most means that the prefix is a single
        // digit.
        for (int r = 0; r < 10; ++r)
            if (!o.Tools[size_t(r)].Name.isEmpty())
                reg.WriteString(QString::number(r) + o.Tools[size_t(r)].Name, o.Tools[size_t(r)].Path);
    } catch (const registry::RegistryError& e) {
        dialogs::MessageDlg(e.message(), dialogs::mtError, {dialogs::mbOK}, 0, this);
    }
}

// The handlers have already written the user's changes into m_options, so rejecting alone wouldn't
// undo them; LoadOptions fills it again first.
void TFOptions::Cancel() {
    LoadOptions(m_options, m_libraryFolder);
    reject();
}

// After confirmation, resets the options, stores them at once and closes the dialog, so there is
// no later chance to cancel.
void TFOptions::Defaults() {
    if (dialogs::MessageDlg(QStringLiteral("Voulez-vous rétablir les paramètres par défaut ?"),
                            dialogs::mtConfirmation, dialogs::mbYesNo, 0, this) != dialogs::mrYes)
        return;
    St_Options& o = m_options;
    // These two settings are kept across the reset, which replaces the whole structure; they must
    // be read before the assignment.
    const int zoom = o.PreviewZoom;
    const bool guides = o.FoldingGuides;
    o = St_Options();
    o.PreviewZoom = zoom;
    o.FoldingGuides = guides;
    o.LibraryFolder = WithSlash(QCoreApplication::applicationDirPath());
    cb_InfoImgAbs->setChecked(false);
    // Must come before SaveToRegistry, which takes the tools from the table: with the old rows
    // still displayed, saving would copy them back over the defaults.
    LoadControls();
    SaveToRegistry();
    accept();
}

} // namespace reportgen
