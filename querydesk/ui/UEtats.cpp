/*
 * Shows the documents of one entry in a grid where row r stands for Documents[r], and lets the
 * user create, edit, copy, delete, import and run them. Open must come first: it sets the entry
 * that LoadGrid reads and that the save, copy and import handlers dereference. Edits stay in the
 * grid's widgets until ReadGrid copies them into the documents, which happens only after
 * CheckNames accepts the names. EditMode decides which button panel is visible and whether the
 * cells accept input. Validating, cancelling, deleting, copying and importing all end in LoadGrid,
 * which rebuilds both Documents and the rows.
 */
#include "UEtats.h"

#include "URuntime.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace querydesk {

namespace {
// The order matches the header captions and the width tables, and setEditable loops from
// ColPrinter to ColCopies, so those three must stay adjacent.
enum { ColDefault, ColName, ColPrinter, ColTray, ColCopies };

// Null when the cell holds no widget or one that is not a combo box, as in the blank row shown for
// an empty list.
QComboBox* combo(QTableWidget* g, int row, int col) {
    return qobject_cast<QComboBox*>(g->cellWidget(row, col));
}
} // namespace

// The dialog keeps a reference to runs, which must outlive it. The widgets belong to their Qt
// parents, so nothing here is deleted by hand.
TF_Etats::TF_Etats(TFonctEtat& runs, QWidget* parent) : QDialog(parent), m_runs(runs) {
    setObjectName("F_Etats");
    setWindowTitle("Gestion des états");
    resize(640, 360);
    auto* v = new QVBoxLayout(this);
    Lib_Req = new QLabel(this);
    QFont f = Lib_Req->font();
    f.setBold(true);
    Lib_Req->setFont(f);
    v->addWidget(Lib_Req);
    Grid_Etat = new QTableWidget(0, 5, this);
    Grid_Etat->setHorizontalHeaderLabels({"Par défaut", "Document", "Imprimante", "Bac", "Exemplaires"});
    const int widths[] = {61, 217, 138, 115, 62};
    for (int c = 0; c < 5; ++c)
        Grid_Etat->setColumnWidth(c, widths[c]);
    Grid_Etat->verticalHeader()->hide();
    Grid_Etat->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid_Etat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(Grid_Etat, 1);
    Panel_Normal = new QWidget(this);
    auto* n = new QHBoxLayout(Panel_Normal);
    Bt_Exec = new QPushButton("Exécuter", Panel_Normal);
    Bt_New = new QPushButton("Nouveau", Panel_Normal);
    Bt_Modif = new QPushButton("Modifier", Panel_Normal);
    Bt_Sup = new QPushButton("Supprimer", Panel_Normal);
    Bt_Copie = new QPushButton("Copier", Panel_Normal);
    CB_Tab = new QCheckBox("Tableau", Panel_Normal);
    CB_Graph = new QCheckBox("Graphique", Panel_Normal);
    CB_Conception = new QCheckBox("Mode Conception", Panel_Normal);
    // The list type is spelled out because buttons and check boxes have no common pointer type
    // that the compiler would deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Bt_Exec, Bt_New, Bt_Modif, Bt_Sup, Bt_Copie,
                                                      CB_Tab, CB_Graph, CB_Conception})
        n->addWidget(w);
    Panel_Edit = new QWidget(this);
    auto* e = new QHBoxLayout(Panel_Edit);
    Bt_Valide = new QPushButton("Valider", Panel_Edit);
    Bt_Cancel = new QPushButton("Annuler", Panel_Edit);
    Bt_Import = new QPushButton("Importer", Panel_Edit);
    Bt_Import->setToolTip("Importer un fichier Eta");
    e->addWidget(Bt_Valide);
    e->addWidget(Bt_Cancel);
    e->addWidget(Bt_Import);
    e->addStretch();
    v->addWidget(Panel_Normal);
    v->addWidget(Panel_Edit);
    Bt_Quitter = new QPushButton("Fermer", this);
    v->addWidget(Bt_Quitter, 0, Qt::AlignRight);

    connect(Bt_Exec, &QPushButton::clicked, this, &TF_Etats::Bt_ExecClick);
    connect(Bt_New, &QPushButton::clicked, this, &TF_Etats::Bt_NewClick);
    connect(Bt_Modif, &QPushButton::clicked, this, &TF_Etats::Bt_ModifClick);
    connect(Bt_Sup, &QPushButton::clicked, this, &TF_Etats::Bt_SupClick);
    connect(Bt_Copie, &QPushButton::clicked, this, &TF_Etats::Bt_CopieClick);
    connect(Bt_Valide, &QPushButton::clicked, this, &TF_Etats::Bt_ValideClick);
    connect(Bt_Cancel, &QPushButton::clicked, this, &TF_Etats::Bt_CancelClick);
    connect(Bt_Import, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, {}, {}, "*.eta");
        if (!file.isEmpty())
            ImportFile(file);
    });
    connect(Bt_Quitter, &QPushButton::clicked, this, &QDialog::reject);
    // At least one of the two contents stays checked.
    connect(CB_Tab, &QCheckBox::toggled, this, [this](bool on) { if (!on && !CB_Graph->isChecked()) CB_Graph->setChecked(true); });
    // Mirror of the handler above. The forced setChecked emits toggled(true), which both handlers
    // ignore, so they cannot call each other endlessly.
    connect(CB_Graph, &QCheckBox::toggled, this, [this](bool on) { if (!on && !CB_Tab->isChecked()) CB_Tab->setChecked(true); });
    connect(Grid_Etat, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == ColDefault && EditMode)
            CheckDefault(row);
        UpdateButtons();
    });
    // Moving from row 1, column 2 to row 3, column 0 lands on row 3, column 2; with no previous
    // column (-1) it lands on the name. The inner setCurrentCell emits this signal again, but with
    // a column other than 0, so it stops there.
    connect(Grid_Etat, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prow, int pcol) {
        // The selection never rests on the check boxes.
        if (col == ColDefault && row >= 0)
            Grid_Etat->setCurrentCell(row, pcol > 0 ? pcol : ColName);
        (void)prow;
        UpdateButtons();
    });
}

TF_Etats::~TF_Etats() = default;

// Keeps the address of the entry, not a copy: the caller must keep it alive as long as the dialog
// may use it.
void TF_Etats::Open(const TBaseInfo& entry) {
    m_entry = &entry;
    Lib_Req->setText(entry.Title);
    LoadGrid();
}

void TF_Etats::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Measured again with the style's fonts, known once shown.
    fitColumns();
    // Content 0 ticks the table, 1 the graph and 2 both; Bt_ExecClick turns the boxes back into
    // the same numbers. This runs at each show event, so ticks made before it are replaced.
    CB_Tab->setChecked(Content == 0 || Content == 2);
    CB_Graph->setChecked(Content == 1 || Content == 2);
}

// Fills an existing row from d, without storing anything back. The printer and tray lists must
// both be in the grid before fillTrays, which finds them through their cells.
void TF_Etats::putRow(int row, TEtat& d) {
    auto* def = new QTableWidgetItem;
    // Without the selectable and editable flags the cell can be ticked, but not selected or typed
    // into.
    def->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    def->setCheckState(d.Default ? Qt::Checked : Qt::Unchecked);
    Grid_Etat->setItem(row, ColDefault, def);
    Grid_Etat->setItem(row, ColName, new QTableWidgetItem(d.Name));
    auto* printers = new QComboBox;
    printers->addItem(kDefaultPrinter);
    printers->addItems(m_runs.Reportgen.Printers.Names);
    // A stored printer missing from the known names is still offered; otherwise the list would
    // show another one and ReadGrid would save that instead.
    if (printers->findText(d.Printer) < 0)
        printers->addItem(d.Printer);
    printers->setCurrentText(d.Printer);
    Grid_Etat->setCellWidget(row, ColPrinter, printers);
    auto* trays = new QComboBox;
    Grid_Etat->setCellWidget(row, ColTray, trays);
    // Resets the tray list for the chosen printer, so the stored tray can only be added and
    // selected afterwards.
    fillTrays(row);
    if (trays->findText(d.Tray) < 0)
        trays->addItem(d.Tray);
    trays->setCurrentText(d.Tray);
    auto* copies = new QSpinBox;
    copies->setMinimum(1);
    copies->setMaximum(99);
    // A stored count of 0 becomes 1, and the spin box caps anything above 99 at 99; ReadGrid then
    // takes over the corrected number.
    copies->setValue(qMax(1, d.Copies));
    Grid_Etat->setCellWidget(row, ColCopies, copies);
    // The activated signal comes only from a choice by the user, so the setCurrentText calls here
    // and in SetRowPrinter do not start it. The row is searched by widget, which spares the
    // handler a captured row number.
    connect(printers, &QComboBox::activated, this, [this, printers] {
        for (int r = 0; r < Grid_Etat->rowCount(); ++r)
            if (Grid_Etat->cellWidget(r, ColPrinter) == printers)
                SetRowPrinter(r, printers->currentText());
    });
}

// Offers the trays of the row's printer, preceded by kDefaultTray unless they include
// kPrinterTray. An unknown printer has no trays, which leaves kDefaultTray alone. The previous
// choice is lost in clear, so the callers select a tray afterwards.
void TF_Etats::fillTrays(int row) {
    QComboBox* trays = combo(Grid_Etat, row, ColTray);
    QComboBox* printer = combo(Grid_Etat, row, ColPrinter);
    if (!trays || !printer)
        return;
    trays->clear();
    QStringList list;
    if (const TImprimante* p = m_runs.Reportgen.Printers.Find(printer->currentText()))
        list = p->Trays;
    if (!list.contains(kPrinterTray))
        trays->addItem(kDefaultTray);
    trays->addItems(list);
}

// Changes the printer of a row and resets its tray, since the old tray may not exist on the new
// printer. A known printer without kPrinterTray gets kDefaultTray; one that has it, or an unknown
// printer, gets kPrinterTray. For the unknown printer fillTrays has not listed that tray, so it is
// added here.
void TF_Etats::SetRowPrinter(int row, const QString& printer) {
    QComboBox* p = combo(Grid_Etat, row, ColPrinter);
    if (!p)
        return;
    p->setCurrentText(printer);
    fillTrays(row);
    const TImprimante* known = m_runs.Reportgen.Printers.Find(printer);
    const QString tray = known && !known->Trays.contains(kPrinterTray) ? kDefaultTray : kPrinterTray;
    QComboBox* t = combo(Grid_Etat, row, ColTray);
    if (t->findText(tray) < 0)
        t->addItem(tray);
    t->setCurrentText(tray);
    fitColumns();
}

// Opens or locks all rows at once. A document marked Standard keeps its name locked even in edit
// mode, while its printer, tray and copies can still be changed.
void TF_Etats::setEditable(bool on) {
    for (int r = 0; r < Grid_Etat->rowCount(); ++r) {
        // The grid keeps one row even without documents, so the row number is checked before it is
        // used as an index.
        const TEtat* d = r < int(Documents.size()) ? Documents[r].get() : nullptr;
        if (QTableWidgetItem* name = Grid_Etat->item(r, ColName)) {
            const bool editable = on && d && !d->Standard;
            name->setFlags(editable ? name->flags() | Qt::ItemIsEditable : name->flags() & ~Qt::ItemIsEditable);
        }
        for (int c = ColPrinter; c <= ColCopies; ++c)
            if (QWidget* w = Grid_Etat->cellWidget(r, c))
                w->setEnabled(on);
    }
    Grid_Etat->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

// Rebuilds Documents and the rows from the store, dropping whatever was not saved. Pointers
// obtained from CurrentDocument are dead after this call.
void TF_Etats::LoadGrid() {
    // Emptied before the rows go: shrinking the grid can change the current cell and so reach
    // UpdateButtons, which then finds no document rather than one from the old list.
    Documents.clear();
    // Rows beyond the first disappear with their widgets. Row 0 survives and is cleared by hand,
    // or it would still show the last document when the new list is empty.
    Grid_Etat->setRowCount(1);
    for (int c = 0; c < 5; ++c) {
        Grid_Etat->removeCellWidget(0, c);
        Grid_Etat->setItem(0, c, nullptr);
    }
    if (m_entry)
        for (TEtat& d : m_runs.ListDocuments(m_entry->Id)) {
            // The copy starts without change marks, so Bt_ValideClick writes only what was edited
            // since loading.
            d.ClearChanges();
            Documents.push_back(std::make_unique<TEtat>(d));
        }
    Grid_Etat->setRowCount(qMax(1, int(Documents.size())));
    for (int r = 0; r < int(Documents.size()); ++r)
        putRow(r, *Documents[r]);
    setEditable(EditMode);
    Grid_Etat->setCurrentCell(0, ColName);
    fitColumns();
    UpdateButtons();
}

// Takes, for each column, the largest of the drawn width, the caption's hint and the hints of the
// cell widgets: 138 drawn with a combo box asking for 170 gives 170. Plain text cells are not
// measured, so a long document name does not widen its column. It has to run again after lists are
// refilled.
void TF_Etats::fitColumns() {
    // The drawn widths, widened where a caption or a list's longest choice would be cut
    // ("Exemplaires", "Imprimante par défaut").
    const int widths[] = {61, 217, 138, 115, 62};
    for (int c = 0; c < 5; ++c) {
        int wide = qMax(widths[c], Grid_Etat->horizontalHeader()->sectionSizeHint(c));
        for (int r = 0; r < Grid_Etat->rowCount(); ++r)
            if (QWidget* cell = Grid_Etat->cellWidget(r, c))
                wide = qMax(wide, cell->sizeHint().width());
        Grid_Etat->setColumnWidth(c, wide);
    }
}

int TF_Etats::CurrentRowIndex() const {
    return Grid_Etat->currentRow();
}

// Null when no row is current or when it is the blank row of an empty list. Documents owns the
// result.
TEtat* TF_Etats::CurrentDocument() const {
    const int r = CurrentRowIndex();
    return r >= 0 && r < int(Documents.size()) ? Documents[r].get() : nullptr;
}

// The explicit update is needed because Qt emits no change signal when the cell is already the
// current one.
void TF_Etats::SelectRow(int row) {
    Grid_Etat->setCurrentCell(row, ColName);
    UpdateButtons();
}

void TF_Etats::UpdateButtons() {
    Panel_Edit->setVisible(EditMode);
    Panel_Normal->setVisible(!EditMode);
    const TEtat* d = CurrentDocument();
    Bt_New->setEnabled(!EditMode);
    for (QPushButton* b : {Bt_Modif, Bt_Sup, Bt_Exec, Bt_Copie})
        b->setEnabled(d != nullptr);
    CB_Conception->setEnabled(!(d && d->Standard));
    // Must follow the loop above, which has just enabled the delete button for whatever document
    // is current.
    if (d && d->Standard)
        Bt_Sup->setEnabled(false);
}

// Returns the name itself if free, else the first free numbered form: with "Bilan" and "Bilan (1)"
// present, "Bilan" gives "Bilan (2)". Case is ignored, as in CheckNames. It compares the names
// held in Documents, not text still being typed in the grid.
QString TF_Etats::UniqueName(const QString& name) const {
    auto taken = [&](const QString& n) {
        for (const auto& d : Documents)
            if (d->Name.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    for (int i = 1;; ++i)
        if (!taken(QString("%1 (%2)").arg(name).arg(i)))
            return QString("%1 (%2)").arg(name).arg(i);
}

// Adds a document in memory only and opens its name for typing; Bt_ValideClick stores it, and
// cancelling makes it vanish with the reload.
void TF_Etats::Bt_NewClick() {
    EditMode = true;
    auto d = std::make_unique<TEtat>();
    d->Name = UniqueName("Nouveau document");
    // The first document of an entry becomes its default.
    d->Default = Documents.empty();
    const int row = int(Documents.size());
    // With no documents, row is 0 and the blank row is reused; with three, row is 3 and a fourth
    // row is added.
    if (row >= Grid_Etat->rowCount())
        Grid_Etat->setRowCount(row + 1);
    // Pushed before setEditable, which needs the document at this row to unlock its name.
    Documents.push_back(std::move(d));
    putRow(row, *Documents.back());
    fitColumns();
    setEditable(true);
    SelectRow(row);
    Grid_Etat->editItem(Grid_Etat->item(row, ColName));
}

// Opens every row for editing, not just the current one. The name editor starts only if
// setEditable left that name editable.
void TF_Etats::Bt_ModifClick() {
    EditMode = true;
    setEditable(true);
    UpdateButtons();
    if (QTableWidgetItem* it = Grid_Etat->item(CurrentRowIndex(), ColName))
        if (it->flags() & Qt::ItemIsEditable)
            Grid_Etat->editItem(it);
}

// Sets every row, so exactly one box ends up ticked; clicking the box that is already ticked
// leaves it ticked.
void TF_Etats::CheckDefault(int row) {
    for (int r = 0; r < int(Documents.size()); ++r)
        if (QTableWidgetItem* it = Grid_Etat->item(r, ColDefault))
            it->setCheckState(r == row ? Qt::Checked : Qt::Unchecked);
}

// Checks the trimmed names in the grid, so it must run before ReadGrid copies them. Case is
// ignored: "Bilan" followed by " bilan" is refused, and the later cell is emptied for a new entry.
// It stops at the first problem.
bool TF_Etats::CheckNames() {
    QStringList seen;
    for (int r = 0; r < int(Documents.size()); ++r) {
        QTableWidgetItem* it = Grid_Etat->item(r, ColName);
        const QString name = it ? it->text().trimmed() : QString();
        if (name.isEmpty()) {
            ShowMessageText(TMessageKind::Error, "Erreur", "Veuillez saisir un nom de document");
            return false;
        }
        for (const QString& s : seen)
            if (s.compare(name, Qt::CaseInsensitive) == 0) {
                ShowMessageText(TMessageKind::Error, "Erreur", "Ce nom de document existe déjà");
                it->setText(QString());
                return false;
            }
        seen << name;
    }
    return true;
}

// Relies on putRow having filled each document's row, since items and widgets are used without a
// null check. Values go through the setters; Bt_ValideClick then looks at Modified and
// NameChanged.
void TF_Etats::ReadGrid() {
    for (int r = 0; r < int(Documents.size()); ++r) {
        TEtat& d = *Documents[r];
        d.SetDefault(Grid_Etat->item(r, ColDefault)->checkState() == Qt::Checked);
        d.SetName(Grid_Etat->item(r, ColName)->text().trimmed());
        d.SetPrinter(combo(Grid_Etat, r, ColPrinter)->currentText());
        d.SetTray(combo(Grid_Etat, r, ColTray)->currentText());
        d.SetCopies(qobject_cast<QSpinBox*>(Grid_Etat->cellWidget(r, ColCopies))->value());
    }
}

// Returns false only when CheckNames refuses, leaving edit mode on. A creation that fails or is
// cancelled is reported, but the other documents are still processed and the result is true.
bool TF_Etats::Bt_ValideClick() {
    if (!CheckNames())
        return false;
    ReadGrid();
    bool refill = false;
    for (auto& doc : Documents) {
        TEtat& d = *doc;
        // An Id of -1 marks a document that has no stored record yet.
        if (d.Id == -1) {
            const int r = m_runs.CreateDocumentWithWizard(d, *m_entry, Content, [this](bool wizard, int content) {
                return m_runs.BuildEntryData ? m_runs.BuildEntryData(*m_entry, wizard, content) : false;
            });
            // 1 means created, 0 an error, and any other value that the user gave up.
            if (r != 1) {
                if (r == 0)
                    ShowMessageText(TMessageKind::Error, "Erreur", "Erreur lors de la sauvegarde de l'etat");
                else
                    ShowInfo("Annulation", "La création de l'état a été annulée");
                QFile::remove(m_runs.Reportgen.ReportPath);
                // An Id other than -1 here means a record was made before the creation stopped, so
                // it is removed as well.
                if (d.Id != -1)
                    m_runs.DeleteDocument(d);
                refill = true;
            }
        } else {
            if (d.Modified)
                m_runs.UpdateDocument(d);
            // The report carries the name as its title, so a rename loads it, changes the title
            // and saves it again. LoadDocument comes first, and if it fails the report is left
            // alone.
            if (d.NameChanged && m_runs.LoadDocument(d)) {
                m_runs.PrepareRun(d, 0);
                m_runs.Reportgen.Infos.Title = d.Name;
                m_runs.Reportgen.WriteInfos();
                m_runs.SaveDocument(d, m_entry->Id);
                m_runs.UpdateDocument(d);
            }
        }
        d.ClearChanges();
    }
    // Read before LoadGrid, which moves the selection to row 0.
    const int row = CurrentRowIndex();
    EditMode = false;
    LoadGrid();
    (void)refill;
    // A cancelled creation leaves fewer rows: from row 3 of 4, a reload to 3 rows selects row 2.
    SelectRow(qMin(row, Grid_Etat->rowCount() - 1));
    return true;
}

void TF_Etats::Bt_CancelClick() {
    if (dialogs::MessageDlgCaption("Annulation", "Voulez-vous annuler les modifications ?",
                                   dialogs::mtConfirmation, {dialogs::mbYes, dialogs::mbNo},
                                   dialogs::mbNo, this) != dialogs::mrYes)
        return;
    EditMode = false;
    LoadGrid();
}

void TF_Etats::Bt_SupClick() {
    TEtat* d = CurrentDocument();
    if (!d)
        return;
    QString text = "Voulez-vous supprimer le document " + d->Name + " ?";
    if (d->Default)
        text = "Attention " + d->Name + " est le document par défaut !\r\n\r\n" + text;
    if (dialogs::MessageDlgCaption("Suppression", text, dialogs::mtConfirmation,
                                   {dialogs::mbYes, dialogs::mbNo}, dialogs::mbNo, this) != dialogs::mrYes)
        return;
    // Saved now because LoadGrid destroys the object d points to.
    const bool wasDefault = d->Default;
    m_runs.DeleteDocument(*d);
    LoadGrid();
    // Deleting the default document passes that role to the first remaining one; the second reload
    // shows its tick.
    if (wasDefault && !Documents.empty()) {
        Documents.front()->SetDefault(true);
        m_runs.UpdateDocument(*Documents.front());
        LoadGrid();
    }
}

// Copies the stored report under a free name: the source is loaded, its settings go to the copy,
// and the title is rewritten before saving. If loading fails, ok stays false and the error is
// shown.
void TF_Etats::Bt_CopieClick() {
    TEtat* d = CurrentDocument();
    if (!d)
        return;
    const QString name = UniqueName(d->Name), old = d->Name;
    bool ok = false;
    TEtat copy;
    if (m_runs.LoadDocument(*d)) {
        copy.CopyFrom(*d, name);
        m_runs.PrepareRun(copy, 0);
        m_runs.Reportgen.Infos.Title = name;
        m_runs.Reportgen.WriteInfos();
        ok = m_runs.SaveDocument(copy, m_entry->Id);
    }
    if (ok)
        ShowInfo("Copie", "Le document " + old + " à été copié ");
    else
        ShowMessageText(TMessageKind::Error, "Erreur", "Erreur lors de la copie du document " + old);
    LoadGrid();
    // The reload built new objects, so the copy is found again by its Id.
    for (int r = 0; r < int(Documents.size()); ++r)
        if (ok && Documents[r]->Id == copy.Id)
            SelectRow(r);
}

void TF_Etats::ImportFile(const QString& path) {
    if (!CheckNames())
        return;
    ReadGrid();
    if (TEtat* d = CurrentDocument()) {
        m_runs.SaveDocument(*d, m_entry->Id, path);
        m_runs.UpdateDocument(*d);
    }
    const int row = CurrentRowIndex();
    EditMode = false;
    LoadGrid();
    // Kept within the grid at both ends: no current row (-1) selects row 0.
    SelectRow(qMax(0, qMin(row, Grid_Etat->rowCount() - 1)));
}

void TF_Etats::Bt_ExecClick() {
    TEtat* d = CurrentDocument();
    if (!d || !m_entry)
        return;
    // Design mode replaces the entry's own ImpMode with 3.
    const int mode = CB_Conception->isChecked() ? 3 : m_entry->ImpMode;
    const int content = CB_Tab->isChecked() && CB_Graph->isChecked() ? 2 : CB_Tab->isChecked() ? 0 : 1;
    const int row = CurrentRowIndex();
    if (m_runs.PrintDocument(d, *m_entry, mode, content, [this](bool wizard, int c) {
            return m_runs.BuildEntryData ? m_runs.BuildEntryData(*m_entry, wizard, c) : false;
        }))
        Grid_Etat->item(row, ColName)->setText(d->Name);
    // Design mode holds for one run and must be ticked again for the next.
    CB_Conception->setChecked(false);
}

} // namespace querydesk
